// The simulated run-time libraries, shared by the simulated calls made
// through the functions looked up in them.
#ifndef PLATFORM_SIM_SIM_LIBRARIES_H_
#define PLATFORM_SIM_SIM_LIBRARIES_H_

#include "platform/platform.h"

namespace sim {

// Whether `function`, as plat::LibraryFunction gave it, is the export
// `name`.
bool IsExport(plat::LibraryFunctionAddress function, const char* name);

}  // namespace sim

#endif  // PLATFORM_SIM_SIM_LIBRARIES_H_

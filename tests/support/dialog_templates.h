// The program's dialog resources for the simulated machine.
#ifndef TESTS_SUPPORT_DIALOG_TEMPLATES_H_
#define TESTS_SUPPORT_DIALOG_TEMPLATES_H_

#include "platform/sim/sim_machine.h"

namespace sim {

// Gives `machine` the dialogs of resources/setup.rc (101 to 105): each one's
// caption at load and its controls in template order.
void LoadProgramDialogs(SimMachine& machine);

}  // namespace sim

#endif  // TESTS_SUPPORT_DIALOG_TEMPLATES_H_

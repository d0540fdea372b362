// The program's dialog resources for the simulated machine.
#ifndef TESTS_SUPPORT_DIALOG_TEMPLATES_H_
#define TESTS_SUPPORT_DIALOG_TEMPLATES_H_

#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"

namespace sim {

// The controls of dialog `resourceId` as the program's resources define
// them, and its caption at load; none for an unknown ID.
std::vector<SimControl> DialogTemplate(int resourceId, std::string* caption);

// Gives `machine` the dialogs 101 to 105 of the program.
void LoadProgramDialogs(SimMachine& machine);

}  // namespace sim

#endif  // TESTS_SUPPORT_DIALOG_TEMPLATES_H_

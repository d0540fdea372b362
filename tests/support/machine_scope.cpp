/*
 * Loads the program's dialogs into a new machine and resets process state on entry and again
 * before the machine is freed.
 */
#include "tests/support/machine_scope.h"

#include "driver/setup_main.h"
#include "tests/support/dialog_templates.h"

LenientMachineScope::LenientMachineScope() : machine_(new sim::SimMachine) {
  sim::LoadProgramDialogs(*machine_);
  ResetProcessState();
}

LenientMachineScope::~LenientMachineScope() {
  ResetProcessState();
  machine_.reset();
}

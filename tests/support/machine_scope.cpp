#include "tests/support/machine_scope.h"

#include "driver/setup_main.h"
#include "tests/support/dialog_templates.h"

MachineScope::MachineScope() : machine_(new sim::SimMachine) {
  sim::LoadProgramDialogs(*machine_);
  ResetProcessState();
}

MachineScope::~MachineScope() {
  ResetProcessState();
  machine_.reset();
}

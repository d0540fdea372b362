// One simulated machine for one test, with the program's process-wide
// state put back to its start values before and after.
#ifndef TESTS_SUPPORT_MACHINE_SCOPE_H_
#define TESTS_SUPPORT_MACHINE_SCOPE_H_

#include <memory>

#include "platform/sim/sim_machine.h"

class MachineScope {
 public:
  MachineScope();
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

  sim::SimMachine& machine() { return *machine_; }
  sim::SimMachine* operator->() { return machine_.get(); }

 private:
  std::unique_ptr<sim::SimMachine> machine_;
};

#endif  // TESTS_SUPPORT_MACHINE_SCOPE_H_

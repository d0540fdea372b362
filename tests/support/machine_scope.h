// One simulated machine for one test, with the program's process-wide
// state put back to its start values before and after.
#ifndef TESTS_SUPPORT_MACHINE_SCOPE_H_
#define TESTS_SUPPORT_MACHINE_SCOPE_H_

#include <memory>

#include "platform/sim/sim_machine.h"

// The machine and the process state alone, without judging the scripted
// user: for the benchmarks, which ask no questions worth scripting and do
// not link GoogleTest.
class LenientMachineScope {
 public:
  LenientMachineScope();
  ~LenientMachineScope();
  LenientMachineScope(const LenientMachineScope&) = delete;
  LenientMachineScope& operator=(const LenientMachineScope&) = delete;

  sim::SimMachine& machine() { return *machine_; }
  sim::SimMachine* operator->() { return machine_.get(); }

 private:
  std::unique_ptr<sim::SimMachine> machine_;
};

// What a test uses: at the end of the scope every complaint of the scripted
// user (a question the test did not script or scripted otherwise, a step
// never asked) fails the running test.
class MachineScope : public LenientMachineScope {
 public:
  MachineScope() = default;
  ~MachineScope();
};

#endif  // TESTS_SUPPORT_MACHINE_SCOPE_H_

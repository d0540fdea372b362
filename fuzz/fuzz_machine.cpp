#include <cstdlib>

#include "fuzz/fuzz_targets.h"
#include "tests/support/machine_scope.h"

namespace {

LenientMachineScope* g_scope = nullptr;

// Removes the machine and its host folder when the process ends, also when
// libFuzzer ends it.
void EndFuzzMachine() {
  delete g_scope;
  g_scope = nullptr;
}

}  // namespace

sim::SimMachine& FuzzMachine() {
  if (!g_scope) {
    g_scope = new LenientMachineScope;
    (*g_scope)->AddDrive('C');
    std::atexit(EndFuzzMachine);
  }
  sim::SimMachine& machine = g_scope->machine();
  // Message boxes pile up over millions of inputs otherwise.
  machine.user.messages.clear();
  machine.user.violations.clear();
  return machine;
}

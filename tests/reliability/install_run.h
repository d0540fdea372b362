// One run of the representative install through SetupMain, with the user
// scripted for the ending expected, and the checks of what it left: the
// messages and their order around the rollback, and the machine.
#ifndef TESTS_RELIABILITY_INSTALL_RUN_H_
#define TESTS_RELIABILITY_INSTALL_RUN_H_

#include <vector>

#include "platform/sim/sim_machine.h"
#include "tests/reliability/fault_outcomes.h"
#include "tests/reliability/install_scenario.h"
#include "tests/support/machine_snapshot.h"

// The machine before and after a clean run, and the clean run's trace and
// number of pumps inside the progress dialog.
struct CleanRun {
  MachineSnapshot before;
  MachineSnapshot after;
  std::vector<sim::Operation> trace;
  int progressPumps = 0;
};
CleanRun RunClean(Scenario scenario);

// Scripts the user of `machine` (prepared for `scenario`) for a clean
// install through SetupMain: the options dialog and the closing message.
void ScriptCleanInstall(sim::SimMachine& machine, Scenario scenario);

// How a run is disturbed: the Nth failable operation fails, or the user
// cancels (and confirms) at the Nth pump of the progress dialog.
struct Disturbance {
  int failOperation = 0;
  int cancelAtPump = 0;
};

// Runs the install on a fresh machine of `scenario` with `disturbance`,
// expecting `expected`, and checks everything against `clean` through
// GoogleTest. The simulated user's complaints fail the test too.
void RunAndCheck(Scenario scenario, const CleanRun& clean,
                 const Outcome& expected, const Disturbance& disturbance);

#endif  // TESTS_RELIABILITY_INSTALL_RUN_H_

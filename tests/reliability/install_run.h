// One run of the representative install through SetupMain, with a player
// who answers every question, and the judgement of what it left: what the
// player saw (every question in order, and where the rollback began) and
// the machine.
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

// Installs cleanly on `machine` (prepared for `scenario`) through SetupMain,
// the player seeing what a clean install shows; returns the number of pumps
// inside the progress dialog.
int InstallCleanly(sim::SimMachine& machine, Scenario scenario);

// How a run is disturbed: the Nth failable operation fails, or the user
// cancels (and confirms) at the Nth pump of the progress dialog.
struct Disturbance {
  int failOperation = 0;
  int cancelAtPump = 0;
};

// Runs the install on a fresh machine of `scenario` with `disturbance` and
// returns which of `possible` it ended as. When none, the test fails with
// what the run departed in from each. The simulated user's complaints fail
// the test too.
std::vector<size_t> RunAndJudge(Scenario scenario, const CleanRun& clean,
                                const std::vector<Outcome>& possible,
                                const Disturbance& disturbance);

#endif  // TESTS_RELIABILITY_INSTALL_RUN_H_

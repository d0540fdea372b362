// What the install of install_scenario.h is to do when one platform
// operation of its clean run fails: the ending the user sees, and what the
// machine then holds. The operation that failed is known by its kind, its
// subject and the operations around it in the clean run's trace (the same
// status query serves several callers; what follows it tells which).
#ifndef TESTS_RELIABILITY_FAULT_OUTCOMES_H_
#define TESTS_RELIABILITY_FAULT_OUTCOMES_H_

#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "tests/reliability/install_scenario.h"
#include "tests/support/machine_snapshot.h"

enum class Ending {
  kSilent,          // nothing shown: no setup mutex, or no options dialog
  kScriptRefused,   // the loader's message about setup.dat
  kNoScript,        // the source prompt, which the user cancels
  kStartRefused,    // the desktop user's folders cannot be found
  kOptionsRefused,  // the options dialog says why; the user cancels it
  kFailed,          // the failure message, then the rollback
  kCancelled,  // the rollback, then "インストールを中止しました。"
  kInstalled,  // "インストールが終了しました。"
};

struct Outcome {
  Ending ending = Ending::kInstalled;
  // kScriptRefused, kOptionsRefused, kFailed: the message; kCancelled by
  // a media prompt: the prompt.
  std::string message;
  // The options dialog asks to create a target it could not examine.
  bool asksToCreateTarget = false;
  // kInstalled: the earlier install's own items are named by no log any
  // more (its log could not be examined and is replaced).
  bool earlierItemsUnlogged = false;
  // kFailed: the earlier log could not be read; it was not merged, so the
  // rollback leaves the earlier install.
  bool earlierLogKept = false;
  // kInstalled: snapshot lines by which the machine differs from a clean
  // install ("- name", "~ name").
  std::vector<std::string> deviations;
};

// The outcome when operation `index` (0-based) of the clean run `trace`
// fails. `before` is the machine before the run, `clean` after a clean run.
Outcome ExpectedOutcome(const std::vector<sim::Operation>& trace, size_t index,
                        Scenario scenario, const MachineSnapshot& before,
                        const MachineSnapshot& clean);

// A readable name of an operation, for failure reports.
std::string DescribeOperation(const sim::Operation& operation);

#endif  // TESTS_RELIABILITY_FAULT_OUTCOMES_H_

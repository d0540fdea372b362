// What the install of install_scenario.h may show when one platform
// operation of its clean run fails: the ending the user sees, and what the
// machine then holds. The operation that failed is known by its kind, its
// subject and the dialog open at the time, never by its place in the run: a
// query that several steps make (the same status query serves the options
// dialog, the look for a source on its medium and the copy itself) may end
// as any of them, and a suite checks that every ending offered is seen.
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

// The outcomes that `failed`, one operation of the clean run `trace`, may
// lead to. `trace` is taken as the set of what the clean run did, never in
// its order; `before` is the machine before the run, `clean` after it.
std::vector<Outcome> PossibleOutcomes(const sim::Operation& failed,
                                      const std::vector<sim::Operation>& trace,
                                      Scenario scenario,
                                      const MachineSnapshot& before,
                                      const MachineSnapshot& clean);

// Readable names, for failure reports and for telling outcomes apart.
std::string DescribeOperation(const sim::Operation& operation);
std::string DescribeOutcome(const Outcome& outcome);

#endif  // TESTS_RELIABILITY_FAULT_OUTCOMES_H_

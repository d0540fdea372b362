#include "tests/reliability/install_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/setup_main.h"
#include "install/uninstall_log.h"
#include "removal/removal_engine.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"

namespace {

const char kCaption[] = "インストール";
const char kStopQuestion[] = "インストールを中止しますか？";
const char kStopped[] = "インストールを中止しました。";
const char kFinished[] = "インストールが終了しました。";
const char kNoScriptPrompt[] =
    "setup.datが見つかりません。\r\nインストール元を指定してください。\r\n"
    "通常はCD/DVDドライブを指定してます。";
const char kSourceTitle[] = "インストール元を指定してください";
const char kRollback[] = "rollback";

// What the player sees, a line each: a question with the dialog it belongs
// to (0: none), and where the rollback begins.
std::string Shown(const char* what, const std::string& text, int owner) {
  return std::string(what) + " \"" + text + "\" owner " + std::to_string(owner);
}
std::string Box(const std::string& text, unsigned style, int owner = 0,
                const std::string& caption = kCaption) {
  return Shown("message", text, owner) + " caption \"" + caption +
         "\" style " + std::to_string(style);
}

int OwnerOf(sim::SimMachine& m, plat::Window window) {
  if (!window) return 0;
  sim::SimDialog* dialog = m.DialogOf(window);
  return dialog ? dialog->resourceId : -1;
}

// A player who wants the game: he creates the target, goes on in the
// options dialog (cancelling it when it refuses), cancels a prompt for a
// disc he has not got and notes all he is shown. At pump `cancelAtPump` of
// the progress dialog he clicks Cancel and confirms.
struct Player {
  std::vector<std::string> seen;
  int pumps = 0;
  int cancelAtPump = 0;
};

void Play(sim::SimMachine& m, Player* p) {
  m.user.answerEveryMessage = [&m, p](const sim::MessageRecord& asked) {
    p->seen.push_back(
        Box(asked.text, asked.style, OwnerOf(m, asked.owner), asked.caption));
    const unsigned buttons = asked.style & 0x0F;
    return buttons == plat::kMbYesNo      ? plat::kIdYes
           : buttons == plat::kMbOkCancel ? plat::kIdCancel
                                          : plat::kIdOk;
  };
  m.user.answerEveryFolder = [&m, p](plat::Window owner,
                                     const std::string& title, std::string*) {
    p->seen.push_back(Shown("folder", title, OwnerOf(m, owner)));
    return false;
  };
  m.user.actInEveryDialog = [&m, p](sim::SimDialog& d) {
    p->seen.push_back(Shown("dialog", std::to_string(d.resourceId),
                            OwnerOf(m, d.owner)));
    d.Click(IDOK);
    if (!d.ended) d.Click(IDCANCEL);
  };
  m.onPump = [&m, p] {
    sim::SimDialog* d = m.OpenDialog();
    if (!d) return;
    if (d->resourceId == IDD_INSTALL_PROGRESS && ++p->pumps == p->cancelAtPump) {
      d->Click(IDCANCEL);
    }
    if (d->resourceId == IDD_ROLLBACK &&
        std::count(p->seen.begin(), p->seen.end(), kRollback) == 0) {
      p->seen.push_back(kRollback);
    }
  };
}

void StopPlaying(sim::SimMachine& m) {
  m.user.answerEveryMessage = nullptr;
  m.user.answerEveryFolder = nullptr;
  m.user.actInEveryDialog = nullptr;
  m.onPump = nullptr;
}

// What the player is to see when the run ends as `expected`: the failure
// told before the rollback, a cancel after it.
std::vector<std::string> ExpectedSight(Scenario scenario,
                                       const Outcome& expected, bool cancels) {
  std::vector<std::string> seen;
  switch (expected.ending) {
    case Ending::kSilent:
      return seen;
    case Ending::kScriptRefused:
    case Ending::kStartRefused:
      return {Box(expected.message, plat::kMbIconWarning)};
    case Ending::kNoScript:
      return {Box(kNoScriptPrompt, plat::kMbIconInformation),
              Shown("folder", kSourceTitle, 0),
              Box(kStopped, plat::kMbIconInformation)};
    default:
      break;
  }
  seen.push_back(Shown("dialog", std::to_string(IDD_INSTALL_OPTIONS), 0));
  const bool refused = expected.ending == Ending::kOptionsRefused;
  const bool noSpace =
      refused && expected.message == "ディスクの空き容量が不足しています。";
  if ((scenario == Scenario::kNewFolder || expected.asksToCreateTarget) &&
      !noSpace) {
    seen.push_back(Box(kCreateTarget, plat::kMbYesNo, IDD_INSTALL_OPTIONS));
  }
  switch (expected.ending) {
    case Ending::kOptionsRefused:
      seen.push_back(Box(expected.message, plat::kMbIconInformation,
                         IDD_INSTALL_OPTIONS));
      break;
    case Ending::kFailed:
      seen.push_back(Box(expected.message, plat::kMbIconWarning));
      // A rollback of an empty log has no step to pump at.
      if (!expected.earlierLogKept) seen.push_back(kRollback);
      break;
    case Ending::kCancelled:
      seen.push_back(cancels ? Box(kStopQuestion, plat::kMbYesNo)
                             : Box(expected.message,
                                   plat::kMbOkCancel | plat::kMbIconWarning,
                                   IDD_INSTALL_PROGRESS));
      seen.push_back(kRollback);
      seen.push_back(Box(kStopped, plat::kMbIconInformation));
      break;
    default:
      seen.push_back(Box(kFinished, plat::kMbIconInformation));
      break;
  }
  return seen;
}

// Notes `what` differed when `actual` is not `expected`.
void Compare(const char* what, const std::vector<std::string>& expected,
             const std::vector<std::string>& actual,
             std::vector<std::string>* problems) {
  if (expected == actual) return;
  std::string text = std::string(what) + ":\n      expected:";
  for (const std::string& line : expected) text += "\n        " + line;
  text += "\n      actual:";
  for (const std::string& line : actual) text += "\n        " + line;
  problems->push_back(text);
}

// Lines of `lines` that are not in `allowed`.
std::vector<std::string> Without(std::vector<std::string> lines,
                                 const std::vector<std::string>& allowed) {
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&allowed](const std::string& line) {
                               return std::count(allowed.begin(), allowed.end(),
                                                 line) > 0;
                             }),
              lines.end());
  return lines;
}

std::string Sha256Text(const std::string& bytes) {
  unsigned char digest[plat::kSha256Size];
  if (plat::Sha256(bytes.data(), bytes.size(), digest) != 0) return "";
  std::string text;
  for (unsigned char byte : digest) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 15];
  }
  return text;
}

// The install's own times (the log, the shortcuts) are those of the run.
MachineSnapshot WithoutRunTimes(MachineSnapshot snapshot,
                                const MachineSnapshot& before) {
  for (auto& item : snapshot) {
    const std::string& name = item.first;
    if (before.count(name)) continue;
    auto endsWith = [&name](const std::string& tail) {
      return name.size() >= tail.size() &&
             name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith(".lnk") || endsWith(".url") || name == kTargetLog) {
      item.second.modified = 0;
    }
  }
  if (snapshot.count(kTargetLog)) snapshot[kTargetLog].modified = 0;
  // The seal follows the log's bytes: what counts is that it is the log's.
  auto seal = snapshot.find(kSealValue);
  if (seal != snapshot.end()) {
    seal->second.bytes = snapshot.count(kTargetLog) &&
                                 seal->second.bytes ==
                                     Sha256Text(snapshot[kTargetLog].bytes)
                             ? "the log's"
                             : "stale";
  }
  return snapshot;
}

// What the run left, as differences: from the machine before it, from a
// clean install, and, once everything the new log names is removed, from
// the machine before it.
struct Left {
  std::vector<std::string> sinceBefore;
  std::vector<std::string> againstClean;
  std::vector<std::string> emptiedSinceBefore;
};

// What a rollback, or the removal of everything a log names, is to leave.
void CompareRolledBack(const char* what, const std::vector<std::string>& left,
                       Scenario scenario, bool earlierItemsUnlogged,
                       bool earlierLogKept, std::vector<std::string>* problems) {
  std::vector<std::string> removed =
      earlierLogKept         ? std::vector<std::string>()
      : earlierItemsUnlogged ? UnloggedEarlierRemovals(scenario)
                             : EarlierInstallRemovals(scenario);
  Compare(what, removed, Without(left, AllowedLeftovers(scenario)), problems);
}

// What the player saw and what the run left against what `outcome` shows
// and leaves.
std::vector<std::string> Judge(Scenario scenario, const Outcome& outcome,
                               bool cancels,
                               const std::vector<std::string>& seen,
                               const Left& left) {
  std::vector<std::string> problems;
  Compare("what the player saw", ExpectedSight(scenario, outcome, cancels),
          seen, &problems);
  if (!problems.empty()) return problems;
  switch (outcome.ending) {
    case Ending::kFailed:
    case Ending::kCancelled:
      CompareRolledBack("what the rollback left", left.sinceBefore, scenario,
                        false, outcome.earlierLogKept, &problems);
      break;
    case Ending::kInstalled: {
      std::vector<std::string> deviations = outcome.deviations;
      // In name order, as the differences come.
      std::sort(deviations.begin(), deviations.end(),
                [](const std::string& a, const std::string& b) {
                  return a.substr(2) < b.substr(2);
                });
      Compare("the install against a clean one", deviations,
              left.againstClean, &problems);
      // What the new log names is all the install added: removing it
      // leaves what a rollback leaves.
      CompareRolledBack("what removing the new log's items left",
                        left.emptiedSinceBefore, scenario,
                        outcome.earlierItemsUnlogged, false, &problems);
      break;
    }
    default:
      Compare("what the run changed", {}, left.sinceBefore, &problems);
      break;
  }
  return problems;
}

}  // namespace

int InstallCleanly(sim::SimMachine& machine, Scenario scenario) {
  Player player;
  Play(machine, &player);
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_EQ(ExpectedSight(scenario, Outcome(), false), player.seen);
  StopPlaying(machine);
  return player.pumps;
}

CleanRun RunClean(Scenario scenario) {
  CleanRun clean;
  MachineScope m;
  PrepareMachine(m.machine(), scenario);
  clean.before = TakeSnapshot(m.machine());
  clean.progressPumps = InstallCleanly(m.machine(), scenario);
  clean.after = TakeSnapshot(m.machine());
  clean.trace = m->operations;
  return clean;
}

std::vector<size_t> RunAndJudge(Scenario scenario, const CleanRun& clean,
                                const std::vector<Outcome>& possible,
                                const Disturbance& disturbance) {
  Player player;  // outlives the machine that calls on it
  MachineScope m;
  PrepareMachine(m.machine(), scenario);
  player.cancelAtPump = disturbance.cancelAtPump;
  Play(m.machine(), &player);
  m->FailNthOperation(disturbance.failOperation);
  EXPECT_EQ(0, SetupMain(""));
  if (disturbance.failOperation > 0) {
    // The run went as the clean one up to the operation that failed.
    size_t n = static_cast<size_t>(disturbance.failOperation);
    EXPECT_GE(m->operations.size(), n);
    if (m->operations.size() < n) return {};
    const sim::Operation& failed = m->operations[n - 1];
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(DescribeOperation(clean.trace[n - 1]), DescribeOperation(failed));
  }
  EXPECT_GE(player.pumps, disturbance.cancelAtPump);

  const MachineSnapshot now = TakeSnapshot(m.machine());
  Left left;
  left.sinceBefore = SnapshotDifferences(clean.before, now);
  if (!player.seen.empty() &&
      player.seen.back() == Box(kFinished, plat::kMbIconInformation)) {
    left.againstClean =
        SnapshotDifferences(WithoutRunTimes(clean.after, clean.before),
                            WithoutRunTimes(now, clean.before));
    ClearUninstallLog();
    EXPECT_EQ(0, LoadUninstallLog(kTargetLog));
    RemoveLoggedItems(nullptr, 0);
    left.emptiedSinceBefore =
        SnapshotDifferences(clean.before, TakeSnapshot(m.machine()));
  }
  std::vector<size_t> matched;
  std::string report;
  for (size_t k = 0; k < possible.size(); ++k) {
    std::vector<std::string> problems =
        Judge(scenario, possible[k], disturbance.cancelAtPump > 0, player.seen,
              left);
    if (problems.empty()) matched.push_back(k);
    report += "\n  as " + DescribeOutcome(possible[k]) + ":";
    for (const std::string& problem : problems) report += "\n    " + problem;
  }
  if (matched.empty()) ADD_FAILURE() << "the run ended as none of" << report;
  return matched;
}

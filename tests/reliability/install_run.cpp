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

sim::Message Box(const std::string& text, unsigned style,
                 sim::Owner owner = nullptr) {
  return {text, kCaption, style, owner};
}

// The options dialog: the target created on request, a refusal answered by
// cancelling the dialog.
void ScriptOptions(sim::SimMachine& m, Scenario scenario,
                   const Outcome& expected) {
  m.user.Expect(sim::ModalDialog{IDD_INSTALL_OPTIONS, nullptr})
      .Do([&m, scenario, expected](sim::SimDialog& d) {
        bool refused = expected.ending == Ending::kOptionsRefused;
        bool noSpace = refused && expected.message ==
                                      "ディスクの空き容量が不足しています。";
        if ((scenario == Scenario::kNewFolder || expected.asksToCreateTarget) &&
            !noSpace) {
          m.user.Expect(Box(kCreateTarget, plat::kMbYesNo, &d))
              .Answer(plat::kIdYes);
        }
        if (refused) {
          m.user.Expect(Box(expected.message, plat::kMbIconInformation, &d));
        }
        d.Click(IDOK);
        if (!d.ended) d.Click(IDCANCEL);
      });
}

// Every question of the run, in order, with the user's answers.
void ScriptUser(sim::SimMachine& m, Scenario scenario, const Outcome& expected,
                bool cancels) {
  switch (expected.ending) {
    case Ending::kSilent:
      return;
    case Ending::kScriptRefused:
    case Ending::kStartRefused:
      m.user.Expect(Box(expected.message, plat::kMbIconWarning));
      return;
    case Ending::kNoScript:
      m.user.Expect(Box(kNoScriptPrompt, plat::kMbIconInformation));
      m.user
          .Expect(
              sim::FolderBrowser{"インストール元を指定してください", nullptr})
          .Cancel();
      m.user.Expect(Box(kStopped, plat::kMbIconInformation));
      return;
    default:
      break;
  }
  ScriptOptions(m, scenario, expected);
  switch (expected.ending) {
    case Ending::kFailed:
      m.user.Expect(Box(expected.message, plat::kMbIconWarning));
      break;
    case Ending::kCancelled:
      if (cancels) {
        m.user.Expect(Box(kStopQuestion, plat::kMbYesNo)).Answer(plat::kIdYes);
      } else {
        m.user
            .Expect(Box(expected.message,
                        plat::kMbOkCancel | plat::kMbIconWarning,
                        sim::kOpenDialog))
            .Answer(plat::kIdCancel);
      }
      m.user.Expect(Box(kStopped, plat::kMbIconInformation));
      break;
    case Ending::kInstalled:
      m.user.Expect(Box(kFinished, plat::kMbIconInformation));
      break;
    default:
      break;
  }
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
  return snapshot;
}

// What a rollback, or the removal of everything a log names, is to leave.
void ExpectRolledBack(const MachineSnapshot& before, const MachineSnapshot& now,
                      Scenario scenario, bool earlierItemsUnlogged,
                      bool earlierLogKept = false) {
  std::vector<std::string> removed =
      earlierLogKept         ? std::vector<std::string>()
      : earlierItemsUnlogged ? UnloggedEarlierRemovals(scenario)
                             : EarlierInstallRemovals(scenario);
  EXPECT_EQ(removed, Without(SnapshotDifferences(before, now),
                             AllowedLeftovers(scenario)));
}

}  // namespace

void ScriptCleanInstall(sim::SimMachine& machine, Scenario scenario) {
  ScriptUser(machine, scenario, Outcome(), false);
}

CleanRun RunClean(Scenario scenario) {
  CleanRun clean;
  MachineScope m;
  PrepareMachine(m.machine(), scenario);
  clean.before = TakeSnapshot(m.machine());
  ScriptUser(m.machine(), scenario, Outcome(), false);
  m->onPump = [&m, &clean] {
    sim::SimDialog* d = m->OpenDialog();
    if (d && d->resourceId == IDD_INSTALL_PROGRESS) ++clean.progressPumps;
  };
  EXPECT_EQ(0, SetupMain(""));
  clean.after = TakeSnapshot(m.machine());
  clean.trace = m->operations;
  return clean;
}

void RunAndCheck(Scenario scenario, const CleanRun& clean,
                 const Outcome& expected, const Disturbance& disturbance) {
  MachineScope m;
  PrepareMachine(m.machine(), scenario);
  bool cancels = disturbance.cancelAtPump > 0;
  ScriptUser(m.machine(), scenario, expected, cancels);
  m->FailNthOperation(disturbance.failOperation);
  int pumps = 0;
  int messagesAtRollback = -1;
  m->onPump = [&] {
    sim::SimDialog* d = m->OpenDialog();
    if (!d) return;
    if (d->resourceId == IDD_INSTALL_PROGRESS &&
        ++pumps == disturbance.cancelAtPump) {
      d->Click(IDCANCEL);
    }
    if (d->resourceId == IDD_ROLLBACK && messagesAtRollback < 0) {
      messagesAtRollback = static_cast<int>(m->user.messages.size());
    }
  };
  EXPECT_EQ(0, SetupMain(""));
  if (disturbance.failOperation > 0) {
    // The run went as the clean one up to the operation that failed.
    size_t n = static_cast<size_t>(disturbance.failOperation);
    ASSERT_GE(m->operations.size(), n);
    const sim::Operation& failed = m->operations[n - 1];
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(DescribeOperation(clean.trace[n - 1]), DescribeOperation(failed));
  }
  EXPECT_GE(pumps, disturbance.cancelAtPump);

  // The failure is told before the rollback; a cancel after it.
  int shown = static_cast<int>(m->user.messages.size());
  switch (expected.ending) {
    case Ending::kFailed:
      // A rollback of an empty log has no step to pump at.
      EXPECT_EQ(expected.earlierLogKept ? -1 : shown, messagesAtRollback)
          << "failure message, then rollback";
      break;
    case Ending::kCancelled:
      EXPECT_EQ(shown - 1, messagesAtRollback) << "rollback, then the message";
      break;
    default:
      EXPECT_EQ(-1, messagesAtRollback) << "no rollback";
      break;
  }

  MachineSnapshot after = TakeSnapshot(m.machine());
  switch (expected.ending) {
    case Ending::kFailed:
    case Ending::kCancelled:
      ExpectRolledBack(clean.before, after, scenario, false,
                       expected.earlierLogKept);
      break;
    case Ending::kInstalled: {
      std::vector<std::string> deviations = expected.deviations;
      // In name order, as the differences come.
      std::sort(deviations.begin(), deviations.end(),
                [](const std::string& a, const std::string& b) {
                  return a.substr(2) < b.substr(2);
                });
      EXPECT_EQ(deviations,
                SnapshotDifferences(WithoutRunTimes(clean.after, clean.before),
                                    WithoutRunTimes(after, clean.before)));
      // What the new log names is all the install added: removing it
      // leaves what a rollback leaves.
      ClearUninstallLog();
      ASSERT_EQ(0, LoadUninstallLog(kTargetLog));
      RemoveLoggedItems(nullptr, 0);
      ExpectRolledBack(clean.before, TakeSnapshot(m.machine()), scenario,
                       expected.earlierItemsUnlogged);
      break;
    }
    default:
      EXPECT_EQ(std::vector<std::string>(),
                SnapshotDifferences(clean.before, after));
      break;
  }
}

#include "tests/reliability/uninstall_run.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/log_record_kinds.h"
#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/reliability/fault_outcomes.h"
#include "tests/reliability/install_run.h"
#include "tests/support/machine_scope.h"

using sim::Fault;

namespace {

const std::string kUninstaller = std::string(kTargetDir) + "\\uinst.exe";
const char kTempDir[] = "C:\\Temp";
// The copy lies in a folder of its own, whose name differs from run to run.
const char kCopyFolders[] = "C:\\Temp\\torvane_";
const char kCopyName[] = "\\uinst_torvane.exe";
bool IsOfTheCopy(const std::string& path) {
  return path.rfind(kCopyFolders, 0) == 0;
}
bool IsTheCopy(const std::string& path) {
  return IsOfTheCopy(path) && path.size() > sizeof kCopyName &&
         path.compare(path.size() - (sizeof kCopyName - 1), std::string::npos,
                      kCopyName) == 0;
}
const char kCaption[] = "サンプル アンインストール";
const char kDefaultCaption[] = "torvane　アンインストール";
const char kQuestion[] = "サンプルをアンインストールします。";
const char kNoCopy[] =
    "アンインストール一時ファイルを作成できません。\r\n"
    "\"C:\\Temp\"が書き込み可能なフォルダではありません。\r\n"
    "一部のファイルが削除できない場合がありますが\r\n"
    "このままアンインストールを実行しますか？";
const char kNoLogMessage[] = "アンインストール情報が見つかりません。";
const char kFinished[] = "アンインストールが終了しました。";
const char kFilesLeft[] =
    "アンインストールが終了しました。\n削除できなかったファイルがあります。";
const char kChangedLog[] =
    "アンインストールが終了しました。\n"
    "アンインストール情報がインストール後に変更されていたため、\n"
    "ゲームのフォルダの外にあるものは削除していません。";

sim::Message Box(const std::string& text, const char* caption,
                 unsigned style = plat::kMbIconInformation) {
  return {text, caption, style, nullptr};
}

// The game installed cleanly, and the player's saves: one the OPTFILE
// pattern names, one it does not.
void InstallAndPlay(sim::SimMachine& m, Scenario scenario) {
  PrepareMachine(m, scenario);
  m.environment["TMP"] = kTempDir;
  std::filesystem::create_directories(m.HostPath(kTempDir));
  InstallCleanly(m, scenario);
  const std::string save = std::string(kTargetDir) + "\\save\\";
  m.WriteFile(save + "slot2.sav", "another saved game");
  m.WriteFile(save + "options.ini", "the player's options");
}

void ScriptUninstall(sim::SimMachine& m, const UninstallCase& c,
                     const UninstallOutcome& expected) {
  if (expected.inPlace) {
    m.user
        .Expect(Box(kNoCopy, kDefaultCaption,
                    plat::kMbYesNo | plat::kMbIconWarning))
        .Answer(plat::kIdYes);
  }
  switch (expected.ending) {
    case UninstallEnding::kSilent:
      return;
    case UninstallEnding::kNoLog:
      m.user.Expect(Box(kNoLogMessage, kDefaultCaption));
      return;
    default:
      break;
  }
  const bool yes = expected.ending != UninstallEnding::kDeclined;
  m.user.Expect(sim::ModalDialog{IDD_UNINSTALL_CONFIRM, nullptr})
      .Do([c, yes](sim::SimDialog& d) {
        EXPECT_EQ(kQuestion, d.Text(IDC_UNINSTALL_TEXT));
        if (c.removeSaves) d.Click(IDC_REMOVE_SAVES);
        d.Click(yes ? IDOK : IDCANCEL);
      });
  if (!yes) return;
  m.user.Expect(Box(expected.ending == UninstallEnding::kFilesLeft ? kFilesLeft
                    : expected.ending == UninstallEnding::kChanged ? kChangedLog
                                                                   : kFinished,
                    kCaption));
}

// Starts uinst.exe from the installed folder; when it hands over, starts
// its copy with the argument text it was given. Returns the number of
// failable operations before the hand-over.
size_t Uninstall(sim::SimMachine& m) {
  const size_t start = m.operations.size();
  m.programPath = kUninstaller;
  EXPECT_EQ(0, SetupMain(""));
  const size_t handOver = m.operations.size() - start;
  if (m.started.empty()) return handOver;
  const sim::StartedProcess copy = m.started.back();
  EXPECT_TRUE(IsTheCopy(copy.application)) << copy.application;
  m.programPath = copy.application;
  EXPECT_EQ(0, SetupMain(copy.arguments.c_str()));
  return handOver;
}

// The records of the installed uinst.dat, "letter+text".
std::vector<std::string> LogRecords(const MachineSnapshot& installed) {
  std::vector<std::string> records;
  const std::string& bytes = installed.at(kTargetLog).bytes;
  for (size_t at = 0; at < bytes.size() && bytes[at];) {
    size_t end = bytes.find('\0', at);
    if (end == std::string::npos) end = bytes.size();
    records.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return records;
}

bool IsFile(const MachineSnapshot& s, const std::string& name) {
  auto it = s.find(name);
  return it != s.end() && it->second.kind == SnapshotItem::kFile;
}

// The snapshot names an uninstall may take away, and of them the files
// whose deletion it is to report when it fails.
struct Named {
  std::set<std::string> items;
  std::set<std::string> files;
};

Named NamedByLog(const MachineSnapshot& installed, bool removeSaves) {
  Named named;
  for (const std::string& record : LogRecords(installed)) {
    const std::string text = record.substr(1);
    switch (KindOf(record.c_str())) {
      case RecordKind::kFile:
        named.items.insert(text);
        named.files.insert(text);
        // The log's seal, and the installer's keys above it, go with it.
        for (const auto& item : installed) {
          if (text == kTargetLog && item.first.rfind(kSealKeys, 0) == 0) {
            named.items.insert(item.first);
          }
        }
        break;
      case RecordKind::kFolder:
        named.items.insert(text);
        break;
      case RecordKind::kKey:
        // The key and its values.
        for (const auto& item : installed) {
          if (item.first == text || item.first.rfind(text + " [", 0) == 0) {
            named.items.insert(item.first);
          }
        }
        break;
      case RecordKind::kSaveData: {
        if (!IsFile(installed, text)) named.items.insert(text);  // a folder
        if (!removeSaves) break;
        size_t cut = text.rfind('\\');
        std::string folder = text.substr(0, cut + 1);
        std::string pattern = text.substr(cut + 1);
        for (const auto& item : installed) {
          const std::string& name = item.first;
          if (name.rfind(folder, 0) != 0 || !IsFile(installed, name)) continue;
          std::string leaf = name.substr(folder.size());
          if (leaf.find('\\') == std::string::npos &&
              fnmatch(pattern.c_str(), leaf.c_str(), FNM_CASEFOLD) == 0) {
            named.items.insert(name);
            named.files.insert(name);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return named;
}

void CheckMachine(const MachineSnapshot& installed, const MachineSnapshot& now,
                  bool removeSaves, UninstallEnding ending) {
  const Named named = NamedByLog(installed, removeSaves);
  std::vector<std::string> lost, added, left;
  for (const auto& item : installed) {
    auto it = now.find(item.first);
    bool kept = it != now.end() && it->second == item.second;
    if (!kept && !named.items.count(item.first)) lost.push_back(item.first);
  }
  for (const auto& item : now) {
    if (!installed.count(item.first) && !IsOfTheCopy(item.first)) {
      added.push_back(item.first);
    }
  }
  for (const std::string& file : named.files) {
    if (now.count(file)) left.push_back(file);
  }
  EXPECT_EQ(std::vector<std::string>(), lost) << "gone, but named by no log";
  EXPECT_EQ(std::vector<std::string>(), added);
  switch (ending) {
    case UninstallEnding::kFinished:
      EXPECT_EQ(std::vector<std::string>(), left) << "said all was removed";
      break;
    case UninstallEnding::kFilesLeft:
      break;
    case UninstallEnding::kChanged:
      // Only the game's folder was emptied: the shortcuts stay.
      for (const std::string& file : named.files) {
        if (file.rfind(std::string(kTargetDir) + "\\", 0) != 0) {
          EXPECT_EQ(1u, now.count(file)) << file;
        }
      }
      break;
    default:
      // It ended before removing anything; the copy may have been made.
      MachineSnapshot withoutCopy;
      for (const auto& item : now) {
        if (!IsOfTheCopy(item.first)) withoutCopy.insert(item);
      }
      EXPECT_EQ(std::vector<std::string>(),
                SnapshotDifferences(installed, withoutCopy));
      break;
  }
}

}  // namespace

CleanUninstall RunCleanUninstall(const UninstallCase& c) {
  CleanUninstall clean;
  MachineScope m;
  InstallAndPlay(m.machine(), c.scenario);
  clean.installed = TakeSnapshot(m.machine());
  const size_t start = m->operations.size();
  ScriptUninstall(m.machine(), c, UninstallOutcome());
  clean.handOverOperations = Uninstall(m.machine());
  EXPECT_EQ(1u, m->started.size());
  clean.trace.assign(m->operations.begin() + static_cast<long>(start),
                     m->operations.end());
  CheckMachine(clean.installed, TakeSnapshot(m.machine()), c.removeSaves,
               UninstallEnding::kFinished);
  return clean;
}

UninstallOutcome ExpectedUninstallOutcome(const CleanUninstall& clean,
                                          size_t index) {
  const sim::Operation& op = clean.trace[index];
  UninstallOutcome outcome;
  if (index < clean.handOverOperations) {
    // Once the copy is made, only its start can fail: the run ends.
    if (op.fault == Fault::kProcessStart ||
        (op.fault == Fault::kFileStatus && IsTheCopy(op.subject))) {
      outcome.ending = UninstallEnding::kSilent;
      return outcome;
    }
    // The copy's time is a courtesy: it is made without. A folder name
    // taken: the next one is made. An unanswered version query counts as
    // the NT family's.
    if (op.fault == Fault::kFileTimes || op.fault == Fault::kMakeDirectory ||
        op.fault == Fault::kVersion) {
      return outcome;
    }
    // No copy: in place, uinst.exe cannot delete its own file.
    outcome.inPlace = true;
    outcome.ending = UninstallEnding::kFilesLeft;
    return outcome;
  }
  // Before the question: reading the log and copying its records.
  if (op.dialog == 0 &&
      (op.subject == kTargetLog || op.fault == Fault::kAllocate)) {
    outcome.ending = UninstallEnding::kNoLog;  // the log or its records
  } else if (op.fault == Fault::kDialogCreate) {
    outcome.ending = UninstallEnding::kSilent;
  } else if (op.fault == Fault::kRemoveFile) {
    outcome.ending = UninstallEnding::kFilesLeft;
  } else if (op.fault == Fault::kDigest) {
    // A seal that cannot be checked is taken for one that differs.
    outcome.ending = UninstallEnding::kChanged;
  }
  // Anything else is absorbed: the game counts as not running, a registry
  // key or the copy's own deletion at the next start is silently left.
  return outcome;
}

void RunUninstallAndCheck(const UninstallCase& c, const CleanUninstall& clean,
                          const UninstallOutcome& expected, int failOperation) {
  MachineScope m;
  InstallAndPlay(m.machine(), c.scenario);
  // The install's own times differ from run to run: this run's machine.
  const MachineSnapshot installed = TakeSnapshot(m.machine());
  ScriptUninstall(m.machine(), c, expected);
  m->FailNthOperation(failOperation);
  const size_t start = m->operations.size();
  Uninstall(m.machine());
  if (failOperation > 0) {
    // The run went as the clean one up to the operation that failed.
    size_t n = start + static_cast<size_t>(failOperation);
    ASSERT_GE(m->operations.size(), n);
    EXPECT_TRUE(m->operations[n - 1].failed);
    EXPECT_EQ(DescribeOperation(clean.trace[n - start - 1]),
              DescribeOperation(m->operations[n - 1]));
  }
  CheckMachine(installed, TakeSnapshot(m.machine()), c.removeSaves,
               expected.ending);
}

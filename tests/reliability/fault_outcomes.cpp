#include "tests/reliability/fault_outcomes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "resources/resource_ids.h"

using sim::Fault;
using sim::Operation;

namespace {

const char kFailedMessage[] = "インストール中にエラーが発生しました。";
const char kMediaDetail[] = "(メディア読み込み中)\r\n";
const char kWriteDetail[] = "(書き込み中)\r\n";
const char kRegistryDetail[] = "(レジストリ登録中)";
const char kScript[] = "C:\\Setup\\setup.dat";

std::string Quoted(const std::string& path, const char* text) {
  return "\"" + path + "\"" + text;
}

Outcome Failed(const char* detail, const std::string& text) {
  Outcome outcome;
  outcome.ending = Ending::kFailed;
  outcome.message = std::string(kFailedMessage) + detail + text;
  return outcome;
}
Outcome ReadFailed(const std::string& text) {
  return Failed(kMediaDetail, text);
}
Outcome WriteFailed(const std::string& text) {
  return Failed(kWriteDetail, text);
}

Outcome Ends(Ending ending, const std::string& message = "") {
  Outcome outcome;
  outcome.ending = ending;
  outcome.message = message;
  return outcome;
}

Outcome Installed(std::vector<std::string> deviations = {}) {
  Outcome outcome;
  outcome.deviations = std::move(deviations);
  return outcome;
}

// The earlier log could not be examined: taken for missing, the new log
// replaces it.
Outcome EarlierLogLost(Scenario scenario) {
  if (scenario == Scenario::kNewFolder) return Installed();
  Outcome outcome = Installed({"~ " + std::string(kTargetLog)});
  outcome.earlierItemsUnlogged = true;
  return outcome;
}

// The earlier log is there but cannot be read whole: nothing is copied.
Outcome EarlierLogUnread() {
  Outcome outcome = WriteFailed(Quoted(kTargetLog, "に書き込めません。"));
  outcome.earlierLogKept = true;
  return outcome;
}

bool IsSource(const std::string& path) {
  return path.compare(0, strlen(kSetupFolder), kSetupFolder) == 0 ||
         path.compare(0, 3, "F:\\") == 0;
}

bool Is(const std::vector<Operation>& trace, size_t i, Fault fault,
        const std::string& subject = "") {
  return i < trace.size() && trace[i].fault == fault &&
         (subject.empty() || trace[i].subject == subject);
}

// The paths that exist when operation `index` runs: what was there before
// and what the run has made until then.
std::set<std::string> ExistingAt(const std::vector<Operation>& trace,
                                 size_t index, const MachineSnapshot& before) {
  std::set<std::string> paths;
  for (const auto& item : before) paths.insert(item.first);
  for (size_t i = 0; i < index; ++i) {
    const Operation& op = trace[i];
    if (op.fault == Fault::kMakeDirectory ||
        (op.fault == Fault::kFileOpen && op.detail == "create")) {
      paths.insert(op.subject);
    }
  }
  return paths;
}

// A status query that fails makes an existing path look missing.
Outcome StatusFails(const std::vector<Operation>& trace, size_t i,
                    Scenario scenario, const MachineSnapshot& before) {
  const Operation& op = trace[i];
  std::set<std::string> existing = ExistingAt(trace, i, before);
  if (!existing.count(op.subject)) return Installed();
  if (op.subject == kTargetLog) return EarlierLogLost(scenario);
  if (op.dialog == IDD_INSTALL_OPTIONS) {
    if (op.subject != kTargetDir) {
      // A level of the target taken for missing cannot be made.
      return Ends(Ending::kOptionsRefused, "ディレクトリが作成できません。");
    }
    bool made = false;
    for (size_t j = 0; j < i; ++j) {
      made = made || trace[j].fault == Fault::kMakeDirectory;
    }
    if (made) {
      return Ends(Ending::kOptionsRefused,
                  std::string(kTargetDir) + "はディレクトリではありません。");
    }
    Outcome outcome = Installed();
    outcome.asksToCreateTarget = true;
    return outcome;
  }
  if (IsSource(op.subject)) {
    // The copy routine's own query comes right before it opens the source;
    // the one before it looks for the source on its medium.
    if (Is(trace, i + 1, Fault::kFileOpen, op.subject)) {
      return ReadFailed(Quoted(op.subject, "を読み込めません。"));
    }
    return Ends(Ending::kCancelled, "サンプル ディスク1をセットしてください");
  }
  // A destination's folder taken for missing is made level by level, each
  // found present; a level of a folder being made is made again and fails.
  if (Is(trace, i + 1, Fault::kFileStatus) &&
      Is(trace, i + 2, Fault::kFileOpen, trace[i + 1].subject)) {
    return Installed();
  }
  return WriteFailed(Quoted(op.subject, "を作成できません。"));
}

// A heap block is refused: what the block was for is told by its
// neighbours.
Outcome AllocationFails(const std::vector<Operation>& trace, size_t i,
                        const std::vector<std::string>& earlierRecords) {
  const Operation& op = trace[i];
  if (op.dialog == 0) return Ends(Ending::kNoScript);
  const Operation& previous = trace[i - 1];
  if (previous.fault == Fault::kMakeDirectory) {
    if (op.dialog == IDD_INSTALL_OPTIONS) {
      return Ends(Ending::kOptionsRefused, "ディレクトリが作成できません。");
    }
    return WriteFailed(Quoted(previous.subject, "を作成できません。"));
  }
  if (previous.fault == Fault::kFileStatus && previous.subject == kTargetLog) {
    return EarlierLogUnread();  // the whole earlier log
  }
  // The records of the earlier log, one block each, in file order.
  size_t first = i;
  while (first > 0 && trace[first - 1].fault == Fault::kAllocate) --first;
  if (first > 0 && trace[first - 1].fault == Fault::kFileRead &&
      trace[first - 1].subject == kTargetLog && i - first < earlierRecords.size()) {
    return EarlierLogUnread();
  }
  if (previous.fault == Fault::kFileOpen) {
    return WriteFailed(Quoted(previous.subject, "に書き込めません。"));
  }
  if (previous.fault == Fault::kShortcutSave) {
    return WriteFailed(Quoted(previous.subject, "を作成できません。"));
  }
  // A key is recorded once it is made.
  if (previous.fault == Fault::kRegistryCreate) {
    return Failed(kRegistryDetail, "");
  }
  // The save stage's records come before the log file is made.
  return WriteFailed(Quoted(kTargetLog, "を作成できません。"));
}

// Without COM: no start-menu folder, no shortcut, and a log without them.
std::vector<std::string> WithoutShortcuts(const MachineSnapshot& before,
                                          const MachineSnapshot& clean) {
  std::vector<std::string> lines;
  const std::string menuRoot = "C:\\Start\\Programs\\Torvane";
  for (const auto& item : clean) {
    const std::string& name = item.first;
    if (before.count(name)) continue;
    if (name.compare(0, menuRoot.size(), menuRoot) == 0 ||
        name == kDesktopLink) {
      lines.push_back("- " + name);
    }
  }
  lines.push_back("~ " + std::string(kTargetLog));
  return lines;
}

// The step of the desktop user's discovery that failed. His folders are
// asked in a fixed order: saved games, desktop, programs, local data.
std::string DesktopUserStage(const std::vector<Operation>& trace, size_t i) {
  switch (trace[i].fault) {
    case Fault::kShellProcess:
      return "シェルの確認";
    case Fault::kProcessToken:
      return "シェル情報の取得";
    case Fault::kTokenDuplicate:
      return "シェル情報の複製";
    default:
      break;
  }
  size_t query = 0;
  for (size_t j = 0; j <= i; ++j)
    query += trace[j].fault == Fault::kKnownFolder;
  const char* const kStages[] = {
      "ゲームフォルダの取得", "デスクトップフォルダの取得",
      "スタートメニューフォルダの取得", "スタートメニューフォルダの取得"};
  return query <= 4 ? kStages[query - 1] : "ユーザーフォルダの取得";
}

}  // namespace

Outcome ExpectedOutcome(const std::vector<Operation>& trace, size_t i,
                        Scenario scenario, const MachineSnapshot& before,
                        const MachineSnapshot& clean) {
  const Operation& op = trace[i];
  const std::string& subject = op.subject;
  switch (op.fault) {
    case Fault::kMutexCreate:
      // The product's own mutex is claimed without looking at the result.
      return subject == "CSETUP_MUTEX" ? Ends(Ending::kSilent) : Installed();
    case Fault::kFileSize:
      // Examined as empty, read as empty: no version, a damaged script.
      return Ends(Ending::kScriptRefused, "setup.datが正しくありません。");
    case Fault::kAllocate:
      return AllocationFails(trace, i, EarlierLogRecords(scenario));
    case Fault::kFileOpen:
      if (subject == kScript) return Ends(Ending::kNoScript);
      if (subject == kTargetLog) {
        return op.detail == "read"
                   ? EarlierLogUnread()
                   : WriteFailed(Quoted(subject, "を作成できません。"));
      }
      return op.detail == "read"
                 ? ReadFailed(Quoted(subject, "を読み込めません。"))
                 : WriteFailed(Quoted(subject, "に書き込めません。"));
    case Fault::kFileStatus:
      return StatusFails(trace, i, scenario, before);
    case Fault::kFileRead:
      if (subject == kTargetLog) return EarlierLogUnread();
      return ReadFailed(Quoted(subject, "の読み込み中。"));
    case Fault::kFileWrite:
      return WriteFailed(Quoted(subject, subject == kTargetLog
                                             ? "に書き込めません。"
                                             : "に書き込み中。"));
    case Fault::kFileTimes:
      // The copy is whole whether or not the file system takes its times;
      // an appended piece gives the file its times again.
      for (size_t j = i + 1; j < trace.size(); ++j) {
        if (Is(trace, j, Fault::kFileTimes, subject)) return Installed();
      }
      return Installed({"~ " + subject});
    case Fault::kMakeDirectory:
      if (op.dialog == IDD_INSTALL_OPTIONS) {
        return Ends(Ending::kOptionsRefused, "ディレクトリが作成できません。");
      }
      return WriteFailed(Quoted(subject, "を作成できません。"));
    case Fault::kVersion:
      // Taken for an old system, the folders come out the same.
    case Fault::kWindowsDirectory:
      // Unknown, it refuses no target and no save data of this install.
      return Installed();
    case Fault::kFreeSpace:
      return Ends(Ending::kOptionsRefused,
                  "ディスクの空き容量が不足しています。");
    case Fault::kVolumeLabel:
      return Ends(Ending::kCancelled, "サンプル ディスク2をセットしてください");
    case Fault::kRegistryOpen:
    case Fault::kRegistryCreate:
      return Failed(kRegistryDetail, "");
    case Fault::kRegistrySet: {
      // A value that cannot be set does not fail the install; an earlier
      // value stays.
      const std::string value = subject + " [" + op.detail + "]";
      auto earlier = before.find(value);
      if (earlier == before.end()) return Installed({"- " + value});
      return earlier->second == clean.at(value) ? Installed()
                                                : Installed({"~ " + value});
    }
    case Fault::kComInit:
      return Installed(WithoutShortcuts(before, clean));
    case Fault::kShortcutSave:
      return WriteFailed(Quoted(subject, "を作成できません。"));
    case Fault::kDialogCreate:
      // The options dialog cannot be shown: as if it were cancelled, the
      // run ends without a word before anything is made.
      return Ends(Ending::kSilent);
    case Fault::kShellProcess:
    case Fault::kProcessToken:
    case Fault::kTokenDuplicate:
    case Fault::kKnownFolder:
      return Ends(Ending::kStartRefused,
                  DesktopUserStage(trace, i) +
                      "に失敗しました。\r\nインストールを実行できません。");
    default:
      ADD_FAILURE() << "no outcome known for " << DescribeOperation(op);
      return Installed();
  }
}

std::string DescribeOperation(const Operation& op) {
  static const char* const kNames[] = {
      "allocate",      "file open",     "file size",       "file status",
      "mutex create",  "free space",    "version",         "windows directory",
      "file read",     "file write",    "file times",      "make directory",
      "remove file",   "volume label",  "registry open",   "registry create",
      "registry set",  "COM init",      "shortcut save",   "process snapshot",
      "shell process", "process token", "token duplicate", "known folder",
      "process start", "token start",   "dialog create",   "rename file"};
  static_assert(
      sizeof kNames / sizeof kNames[0] == static_cast<size_t>(Fault::kCount),
      "a name for every fault");
  std::string text = kNames[static_cast<int>(op.fault)];
  if (!op.subject.empty()) text += " " + op.subject;
  if (!op.detail.empty()) text += " (" + op.detail + ")";
  text += op.dialog ? " in dialog " + std::to_string(op.dialog) : "";
  return text;
}

#include "tests/reliability/fault_outcomes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/programs_list.h"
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

// The prompt for the disc a source lies on.
std::string DiscPrompt(const std::string& source) {
  return source.compare(0, 3, "F:\\") == 0
             ? "サンプル ディスク2をセットしてください"
             : "サンプル ディスク1をセットしてください";
}

bool MakesFoldersInOptions(const std::vector<Operation>& trace) {
  for (const Operation& op : trace) {
    if (op.fault == Fault::kMakeDirectory && op.dialog == IDD_INSTALL_OPTIONS)
      return true;
  }
  return false;
}

// A status query that fails makes an existing path look missing. The
// options dialog asks before and after it makes the target's levels; the
// copy looks for a source on its medium (a prompt when it seems absent) and
// queries it again before the open; a destination's folder taken for
// missing is made level by level, each found present, unless the level
// itself is being made.
std::vector<Outcome> StatusFails(const Operation& op,
                                 const std::vector<Operation>& trace,
                                 const MachineSnapshot& before,
                                 const MachineSnapshot& clean) {
  const std::string& path = op.subject;
  const bool existed = before.count(path) > 0;
  if (!existed && !clean.count(path)) return {Installed()};  // missing anyway
  // An earlier log the system cannot tell about is no missing one.
  if (path == kTargetLog) return {existed ? EarlierLogUnread() : Installed()};
  if (op.dialog == IDD_INSTALL_OPTIONS) {
    std::vector<Outcome> outcomes;
    if (!existed) outcomes.push_back(Installed());  // asked before it is made
    if (path != kTargetDir) {
      outcomes.push_back(
          Ends(Ending::kOptionsRefused, "ディレクトリが作成できません。"));
      return outcomes;
    }
    if (existed) {
      outcomes.push_back(Installed());
      outcomes.back().asksToCreateTarget = true;
    }
    if (MakesFoldersInOptions(trace)) {
      outcomes.push_back(
          Ends(Ending::kOptionsRefused,
               std::string(kTargetDir) + "はディレクトリではありません。"));
    }
    return outcomes;
  }
  if (IsSource(path)) {
    return {Ends(Ending::kCancelled, DiscPrompt(path)),
            ReadFailed(Quoted(path, "を読み込めません。"))};
  }
  return {Installed(), WriteFailed(Quoted(path, "を作成できません。"))};
}

// A heap block is refused: the script's, a record of the uninstall log for
// something just made or opened, of the earlier log, or of a key.
std::vector<Outcome> AllocationFails(const Operation& op,
                                     const std::vector<Operation>& trace,
                                     Scenario scenario) {
  if (op.dialog == 0) return {Ends(Ending::kNoScript)};
  if (op.dialog == IDD_INSTALL_OPTIONS) {
    return {Ends(Ending::kOptionsRefused, "ディレクトリが作成できません。")};
  }
  // The save stage's records come before the log file is made.
  std::vector<Outcome> outcomes = {
      Failed(kRegistryDetail, ""),
      WriteFailed(Quoted(kTargetLog, "を作成できません。"))};
  if (scenario == Scenario::kOverEarlierInstall) {
    outcomes.push_back(EarlierLogUnread());
  }
  for (const Operation& made : trace) {
    if (made.dialog != IDD_INSTALL_PROGRESS) continue;
    if (made.fault == Fault::kMakeDirectory ||
        made.fault == Fault::kShortcutSave) {
      outcomes.push_back(WriteFailed(Quoted(made.subject, "を作成できません。")));
    } else if (made.fault == Fault::kFileOpen && made.detail != "read" &&
               made.subject != kTargetLog) {
      outcomes.push_back(WriteFailed(Quoted(made.subject, "に書き込めません。")));
    }
  }
  return outcomes;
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

Outcome StartRefused(const std::string& stage) {
  return Ends(Ending::kStartRefused,
              stage + "に失敗しました。\r\nインストールを実行できません。");
}

}  // namespace

std::vector<Outcome> PossibleOutcomes(const Operation& op,
                                      const std::vector<Operation>& trace,
                                      Scenario scenario,
                                      const MachineSnapshot& before,
                                      const MachineSnapshot& clean) {
  const std::string& subject = op.subject;
  switch (op.fault) {
    case Fault::kMutexCreate:
      // The product's own mutex is claimed without looking at the result.
      return {subject == "CSETUP_MUTEX" ? Ends(Ending::kSilent) : Installed()};
    case Fault::kFileSize:
      // Examined as empty, read as empty: no version, a damaged script.
      return {Ends(Ending::kScriptRefused, "setup.datが正しくありません。")};
    case Fault::kAllocate:
      return AllocationFails(op, trace, scenario);
    case Fault::kFileOpen:
      if (subject == kScript) return {Ends(Ending::kNoScript)};
      if (subject == kTargetLog) {
        return {op.detail == "read"
                    ? EarlierLogUnread()
                    : WriteFailed(Quoted(subject, "を作成できません。"))};
      }
      return {op.detail == "read"
                  ? ReadFailed(Quoted(subject, "を読み込めません。"))
                  : WriteFailed(Quoted(subject, "に書き込めません。"))};
    case Fault::kFileStatus:
      return StatusFails(op, trace, before, clean);
    case Fault::kFileRead:
      if (subject == kTargetLog) return {EarlierLogUnread()};
      return {ReadFailed(Quoted(subject, "の読み込み中。"))};
    case Fault::kFileWrite:
      return {WriteFailed(Quoted(subject, subject == kTargetLog
                                              ? "に書き込めません。"
                                              : "に書き込み中。"))};
    case Fault::kFileTimes:
      // The copy is whole whether or not the file system takes its times;
      // an appended piece gives the file its times again.
      return {Installed({"~ " + subject}), Installed()};
    case Fault::kMakeDirectory:
      if (op.dialog == IDD_INSTALL_OPTIONS) {
        return {Ends(Ending::kOptionsRefused, "ディレクトリが作成できません。")};
      }
      return {WriteFailed(Quoted(subject, "を作成できません。"))};
    case Fault::kVersion:
      // Taken for an old system, the folders come out the same.
    case Fault::kWindowsDirectory:
      // Unknown, it refuses no target and no save data of this install.
      return {Installed()};
    case Fault::kFreeSpace:
      return {Ends(Ending::kOptionsRefused,
                   "ディスクの空き容量が不足しています。")};
    case Fault::kVolumeLabel:
      return {Ends(Ending::kCancelled, DiscPrompt("F:\\"))};
    case Fault::kRegistryOpen:
      // The machine's folders unread refuse no folder of this install.
      if (subject.rfind("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows", 0) == 0) {
        return {Installed()};
      }
      // Not looked into, the earlier log counts as unsealed, which it is.
      if (subject.rfind(kSealKeys, 0) == 0) return {Installed()};
      return {Failed(kRegistryDetail, "")};
    case Fault::kRegistryCreate:
      return {Failed(kRegistryDetail, "")};
    case Fault::kDigest: {
      // No digest, no seal: the install is as on a system without one.
      std::vector<std::string> unsealed;
      for (const auto& item : clean) {
        if (item.first.rfind(kSealKeys, 0) == 0) unsealed.push_back("- " + item.first);
      }
      return {Installed(unsealed)};
    }
    case Fault::kRegistrySet: {
      // The entry in the list of installed programs is whole or none.
      if (subject.compare(0, strlen(kProgramsListKey), kProgramsListKey) == 0) {
        return {Failed(kRegistryDetail, "")};
      }
      // A log without its seal would lose the game's own records.
      if (subject.rfind(kSealKeys, 0) == 0) return {Failed(kRegistryDetail, "")};
      // A value that cannot be set does not fail the install; an earlier
      // value stays.
      const std::string value = subject + " [" + op.detail + "]";
      auto earlier = before.find(value);
      if (earlier == before.end()) return {Installed({"- " + value})};
      return {earlier->second == clean.at(value) ? Installed()
                                                 : Installed({"~ " + value})};
    }
    case Fault::kComInit:
      return {Installed(WithoutShortcuts(before, clean))};
    case Fault::kShortcutSave:
      return {WriteFailed(Quoted(subject, "を作成できません。"))};
    case Fault::kDialogCreate:
      // The options dialog cannot be shown: as if it were cancelled, the
      // run ends without a word before anything is made.
      return {Ends(Ending::kSilent)};
    case Fault::kShellProcess:
      return {StartRefused("シェルの確認")};
    case Fault::kProcessToken:
      return {StartRefused("シェル情報の取得")};
    case Fault::kTokenDuplicate:
      return {StartRefused("シェル情報の複製")};
    case Fault::kKnownFolder:
      // His saved games, desktop, programs and local data folders.
      return {StartRefused("ゲームフォルダの取得"),
              StartRefused("デスクトップフォルダの取得"),
              StartRefused("スタートメニューフォルダの取得"),
              StartRefused("ユーザーフォルダの取得")};
    default:
      ADD_FAILURE() << "no outcome known for " << DescribeOperation(op);
      return {};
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
      "process start", "token start",   "dialog create",   "rename file",
      "digest"};
  static_assert(
      sizeof kNames / sizeof kNames[0] == static_cast<size_t>(Fault::kCount),
      "a name for every fault");
  std::string text = kNames[static_cast<int>(op.fault)];
  if (!op.subject.empty()) text += " " + op.subject;
  if (!op.detail.empty()) text += " (" + op.detail + ")";
  text += op.dialog ? " in dialog " + std::to_string(op.dialog) : "";
  return text;
}

std::string DescribeOutcome(const Outcome& outcome) {
  static const char* const kEndings[] = {
      "silent",           "script refused", "no script", "start refused",
      "options refused",  "failed",         "cancelled", "installed"};
  std::string text = kEndings[static_cast<int>(outcome.ending)];
  if (!outcome.message.empty()) text += " \"" + outcome.message + "\"";
  if (outcome.asksToCreateTarget) text += ", asks to create the target";
  if (outcome.earlierItemsUnlogged) text += ", earlier items unlogged";
  if (outcome.earlierLogKept) text += ", earlier log kept";
  for (const std::string& line : outcome.deviations) text += ", " + line;
  return text;
}

#include "base/foreign_records.h"

#include <cctype>
#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/log_record_kinds.h"
#include "base/programs_list.h"
#include "base/registry_roots.h"
#include "base/safe_paths.h"

namespace {

// A user's classes, mounted as a hive of its own, hold what
// Software\Classes shows; a 32-bit program's view of Software lies below
// Wow6432Node.
const char kClassesHiveSuffix[] = "_Classes";
const char kClasses[] = "Software\\Classes\\";
const char kWow64[] = "Software\\Wow6432Node\\";
const char kSoftware[] = "Software\\";

// Keys every Windows has, below any hive. A record of one of them, of a key
// below one, or of a key above one is foreign.
const char* const kSystemKeys[] = {
    "SYSTEM",  // services, Session Manager, every control set
    "Software\\Policies",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies",
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
    "Software\\Classes\\exefile\\shell\\open\\command",
    "Software\\Classes\\batfile\\shell\\open\\command",
    "Software\\Classes\\comfile\\shell\\open\\command",
    "Software\\Classes\\cmdfile\\shell\\open\\command",
};

// Keys below which every program registers: a log that no seal vouches
// for may not name them. Services lie below SYSTEM, which no log may name.
// The list of installed programs as a key below its hive.
constexpr const char* kProgramsList = kProgramsListKey + sizeof kLocalMachineRoot - 1;
const char* const kSharedPlaces[] = {
    kProgramsList,
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Software\\Classes\\CLSID",
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution "
    "Options",
};
// A file type's verbs: Software\Classes\<type>\shell.
const char kShellVerbs[] = "shell";

const char kChangedOutside[] =
    "outside the log's folder, and the log changed after its install";
const char kChangedKey[] = "a key, and the log changed after its install";
const char kUnsealedPlace[] =
    "a place every program registers in, and the log has no seal";
const char kUnsealedDesktop[] =
    "in a folder on the desktop, and the log has no seal";
const char kUnsealedSaveData[] =
    "right in a save-data folder, and the log has no seal";
const char kOutsideFile[] =
    "outside the log's folder, the start menu and the desktop";
const char kOutsideFolder[] =
    "neither in nor above the log's folder, the start menu and the "
    "save-data folders";
const char kOutsideSaveData[] =
    "outside the log's folder and the save-data folders";
const char kInWindows[] = "inside the Windows folder";
const char kSystemKey[] = "a key every Windows has";
const char kEmptyKeyName[] = "an empty key name";
const char kWildcards[] = "a wildcard in a file or folder record";

bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The first backslash of `text`, by character: a name such as ソフト or
// ゲーム表 ends in a 0x5C second byte. nullptr when there is none.
const char* FindBackslash(const char* text) {
  for (; *text; text = NextChar(text)) {
    if (*text == '\\') return text;
  }
  return nullptr;
}

// True when one of the names of `rest` is empty: two backslashes in a row,
// or one at its end.
bool HasEmptyName(const char* rest) {
  for (const char* cut = FindBackslash(rest); cut; cut = FindBackslash(cut + 1)) {
    if (cut[1] == '\0' || cut[1] == '\\') return true;
  }
  return false;
}

bool InWindows(const char* path, const LogRoots& r) {
  return IsPathWithin(path, r.windows) || IsPathWithin(path, r.system);
}

// The folder `path` lies in (its text up to the last backslash).
void ParentOf(const char* path, char* parent, size_t size) {
  const char* cut = FindLastBackslash(path);
  CopyTextPart(parent, size, path, cut ? static_cast<size_t>(cut - path) : 0);
}

const char* FileReason(const char* path, const LogRoots& r) {
  if (strpbrk(path, "*?")) return kWildcards;
  if (const char* why = PathProblem(path, kPlainPath)) return why;
  if (!r.userFoldersInWindows && InWindows(path, r)) return kInWindows;
  const bool inLog = IsPathWithin(path, r.logFolder);
  if (r.seal == LogSeal::kChanged && !inLog) return kChangedOutside;
  if (r.seal == LogSeal::kNone && !inLog && !IsPathWithin(path, r.startMenu) &&
      IsPathWithin(path, r.desktop)) {
    char parent[kLogRecordSize];
    ParentOf(path, parent, sizeof parent);
    if (!SamePathText(parent, r.desktop)) return kUnsealedDesktop;
  }
  // The start menu and the desktop of the Windows 95 family lie inside
  // the Windows folder.
  if (IsPathWithin(path, r.startMenu) || IsPathWithin(path, r.desktop)) {
    return nullptr;
  }
  if (InWindows(path, r)) return kInWindows;
  return IsPathWithin(path, r.logFolder) ? nullptr : kOutsideFile;
}

// `path` is `root` or lies below or above it: the directory creators
// record the levels they make above a folder that was missing (the
// options dialog those above the target).
bool OnTheWay(const char* path, const char* root) {
  return IsPathWithin(path, root) || IsPathWithin(root, path);
}

const char* FolderReason(const char* path, const LogRoots& r) {
  if (strpbrk(path, "*?")) return kWildcards;
  if (const char* why = PathProblem(path, kPlainPath)) return why;
  if (!r.userFoldersInWindows && InWindows(path, r)) return kInWindows;
  if (r.seal == LogSeal::kChanged && !IsPathWithin(path, r.logFolder)) {
    return kChangedOutside;
  }
  if (IsPathWithin(path, r.startMenu)) return nullptr;
  if (InWindows(path, r)) return kInWindows;
  return OnTheWay(path, r.startMenu) || OnTheWay(path, r.logFolder) ||
                 OnTheWay(path, r.savedGames) || OnTheWay(path, r.appData)
             ? nullptr
             : kOutsideFolder;
}

const char* SaveDataReason(const char* path, const LogRoots& r) {
  if (const char* why = PathProblem(path, kPatternPath)) return why;
  // What is deleted lies in `subject`: a pattern's folder, or the path.
  char subject[kLogRecordSize];
  CopyText(subject, sizeof subject, path);
  if (strpbrk(path, "*?")) {
    ParentOf(path, subject, sizeof subject);
    if (PathProblem(subject, kPlainPath)) return "a pattern in a drive root";
    if (strlen(subject) + 1 < kMinPatternFolder) {
      return "a pattern whose folder is shorter than the guard";
    }
  }
  if (InWindows(path, r)) return kInWindows;
  if (IsPathWithin(path, r.logFolder)) return nullptr;
  if (r.seal == LogSeal::kChanged) return kChangedOutside;
  if (!IsPathWithin(path, r.savedGames) && !IsPathWithin(path, r.appData)) {
    return kOutsideSaveData;
  }
  // Other programs keep their data in the save-data folders too: without a
  // seal only a folder of the game's own below them is the game's.
  if (r.seal == LogSeal::kNone && (SamePathText(subject, r.savedGames) ||
                                   SamePathText(subject, r.appData))) {
    return kUnsealedSaveData;
  }
  return nullptr;
}

// Whether `logical` is an entry of the list of installed programs in the
// form this installer names its own (base/programs_list.h).
bool IsOwnProgramsEntry(const char* logical) {
  if (!StartsWithNoCase(logical, kProgramsList)) return false;
  const char* name = logical + strlen(kProgramsList);
  if (*name++ != '\\' || !StartsWithNoCase(name, kProgramsEntryPrefix)) return false;
  const char* digits = name + strlen(kProgramsEntryPrefix);
  for (int i = 0; i < kProgramsEntryDigits; ++i) {
    if (!isxdigit(static_cast<unsigned char>(digits[i]))) return false;
  }
  return digits[kProgramsEntryDigits] == '\0';
}

// Whether the logical key (below its hive, as Software of the native view
// names it) is or lies below a place every program registers in.
bool InSharedPlace(const char* logical) {
  if (IsOwnProgramsEntry(logical)) return false;
  for (const char* place : kSharedPlaces) {
    if (NamesWithin(logical, place)) return true;
  }
  if (!StartsWithNoCase(logical, kClasses)) return false;
  const char* verbs = FindBackslash(logical + strlen(kClasses));
  return verbs && NamesWithin(verbs + 1, kShellVerbs);
}

}  // namespace

const char* ForeignKeyReason(const char* key, LogSeal seal) {
  const char* rest;
  bool classesHive = false;
  if (StartsWith(key, kCurrentUserRoot)) {
    rest = key + strlen(kCurrentUserRoot);
  } else if (StartsWith(key, kLocalMachineRoot)) {
    rest = key + strlen(kLocalMachineRoot);
  } else if (StartsWith(key, kUsersRoot)) {
    const char* hive = key + strlen(kUsersRoot);
    const char* end = FindBackslash(hive);
    if (!end) return "a hive";
    char name[kLogRecordSize];
    size_t length = CopyTextPart(name, sizeof name, hive,
                                 static_cast<size_t>(end - hive));
    size_t suffix = strlen(kClassesHiveSuffix);
    classesHive = length >= suffix &&
                  EqualsNoCase(name + length - suffix, kClassesHiveSuffix);
    rest = end + 1;
  } else {
    return nullptr;
  }
  if (!*rest) return "a hive";
  if (rest[0] == '\\' || HasEmptyName(rest)) return kEmptyKeyName;
  if (!FindBackslash(rest)) return "a key right below a hive";

  // The key as Software of the native view names it.
  char logical[sizeof kClasses + kLogRecordSize];
  CopyText(logical, sizeof logical, classesHive ? kClasses : "");
  AppendText(logical, sizeof logical, rest);
  if (StartsWithNoCase(logical, kWow64)) {
    memmove(logical + strlen(kSoftware), logical + strlen(kWow64),
            strlen(logical + strlen(kWow64)) + 1);
  }
  for (const char* system : kSystemKeys) {
    if (NamesWithin(logical, system) || NamesWithin(system, logical)) {
      return kSystemKey;
    }
  }
  if (seal == LogSeal::kChanged) return kChangedKey;
  return seal == LogSeal::kNone && InSharedPlace(logical) ? kUnsealedPlace
                                                          : nullptr;
}

const char* RegistryEntryReason(const char* key) {
  if (!StartsWith(key, kCurrentUserRoot) && !StartsWith(key, kLocalMachineRoot)) {
    return nullptr;
  }
  // An empty name could reach such a key under another spelling.
  const char* why = ForeignKeyReason(key);
  return why == kSystemKey || why == kEmptyKeyName ? why : nullptr;
}

const char* ForeignRecordReason(const char* record, const LogRoots& roots) {
  const char* text = record + 1;
  switch (KindOf(record)) {
    case RecordKind::kFile: return FileReason(text, roots);
    case RecordKind::kFolder: return FolderReason(text, roots);
    case RecordKind::kSaveData: return SaveDataReason(text, roots);
    case RecordKind::kKey: return ForeignKeyReason(text, roots.seal);
    default: return nullptr;
  }
}

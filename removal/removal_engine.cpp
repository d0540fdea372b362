#include "removal/removal_engine.h"

#include <cstdint>
#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/log_record_kinds.h"
#include "base/foreign_records.h"
#include "base/install_state.h"
#include "base/registry_roots.h"
#include "base/safe_paths.h"
#include "install/log_seal.h"
#include "install/paths.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"

namespace {

// The progress bar's range: 0 to this.
constexpr int kPercent = 100;

// Roots of the recorded key paths.
const struct {
  const char* prefix;
  plat::RegRoot root;
} kKeyRoots[] = {
    {kCurrentUserRoot, plat::RegRoot::kCurrentUser},
    {kLocalMachineRoot, plat::RegRoot::kLocalMachine},
    {kUsersRoot, plat::RegRoot::kUsers},
};

// One walk of the log: the step counter and what each finished step does.
struct Removal {
  plat::Window window;
  int showProgress;
  int steps;

  void FinishStep() {
    ++steps;
    if (showProgress) SetRemovalProgress(window, steps, LogRecordCount());
    if (window) plat::PumpMessages(window);
  }
};

// A file reached through a link is another's: it stays, and counts as
// left.
void DeleteFileOrNote(const char* path) {
  if (PassesThroughLink(path) || plat::RemoveFile(path) != 0) FilesLeft = 1;
}

// A folder below a link is another's; one that is itself a link goes as a
// link (its target is never emptied: what lies in it passes through it).
void RemoveFolder(const char* path) {
  char parent[kLogRecordSize];
  const char* cut = FindLastBackslash(path);
  CopyTextPart(parent, sizeof parent, path, cut ? static_cast<size_t>(cut - path) : 0);
  if (PassesThroughLink(parent)) {
    FilesLeft = 1;
  } else {
    plat::RemoveEmptyDirectory(path);
  }
}

// Each record's hash with ASCII letters folded: records that name one
// path in other letter case share it, so a failed deletion is compared
// with few others.
uint32_t g_foldedHashes[kMaxLogRecords];
// Whether each record is foreign, judged once before the walks.
bool g_foreign[kMaxLogRecords];

// Judges every record read from a file; the machine's folders are asked
// only when there is one.
void JudgeRecords(int count) {
  MachineLogRoots roots;
  bool rootsFound = false;
  for (int i = 0; i < count; ++i) {
    g_foreign[i] = false;
    if (!LogRecordFromFile(i)) continue;
    if (!rootsFound) {
      FindLogRoots(&roots);
      roots.roots.seal = LoadedLogSeal();
      rootsFound = true;
    }
    g_foreign[i] = ForeignRecordReason(LogRecordAt(i), roots.roots) != nullptr;
  }
}

uint32_t FoldedHash(const char* record) {
  uint32_t hash = 2166136261u;
  for (const char* p = record; *p; ++p) {
    char c = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

// Whether a record after `index` (walked before it) names the same file in
// other letter case: its deletion took this one too.
bool DeletedBefore(int index, const char* record) {
  for (int i = LogRecordCount() - 1; i > index; --i) {
    if (g_foldedHashes[i] != g_foldedHashes[index]) continue;
    const char* other = LogRecordAt(i);
    if (other[0] == record[0] && SamePathText(other + 1, record + 1)) {
      return true;
    }
  }
  return false;
}

// The seal of the log in TargetDir goes with the log: once the list's own
// record of that file has been acted on and the file is gone. Another
// log's seal is never touched.
void RemoveSealOfRemovedLog(int count) {
  char log[kTextSize];
  TargetLogPath(log);
  for (int i = 0; i < count; ++i) {
    const char* record = LogRecordAt(i);
    if (KindOf(record) == RecordKind::kFile && !g_foreign[i] &&
        SamePathText(record + 1, log)) {
      if (!PathExists(log)) RemoveLogSeal(log);
      return;
    }
  }
}

void RemoveSaveDataItem(const char* text) {
  if (!RemoveSaveData || IsDirectoryPath(text)) return;
  // A missing save file is no failure: the player may never have saved.
  if (PathExists(text)) {
    DeleteFileOrNote(text);
  } else if (strchr(text, '*')) {
    DeleteMatchingFiles(text);
  }
}

}  // namespace

void RemoveLoggedItems(plat::Window window, int showProgress) {
  // What the log names but could not hold, and what this installer could
  // never have made where the log lies (a planted or damaged log), is
  // passed over and counted as left.
  FilesLeft = LogRecordsPassedOver() ? 1 : 0;
  Removal removal{window, showProgress, 0};
  const int count = LogRecordCount();
  JudgeRecords(count);

  for (int i = count - 1; i >= 0; --i) {
    const char* record = LogRecordAt(i);
    if (KindOf(record) != RecordKind::kKey) continue;
    if (g_foreign[i]) {
      FilesLeft = 1;
    } else {
      DeleteRegistryKey(record + 1);
    }
    removal.FinishStep();
  }
  for (int i = 0; i < count; ++i) g_foldedHashes[i] = FoldedHash(LogRecordAt(i));
  for (int i = count - 1; i >= 0; --i) {
    const char* record = LogRecordAt(i);
    if (KindOf(record) != RecordKind::kFile) continue;
    if (g_foreign[i]) {
      FilesLeft = 1;
    } else if (const int reach = ReachOf(record + 1); reach == plat::kReachLink) {
      FilesLeft = 1;
    } else if ((reach == plat::kReachMissing || plat::RemoveFile(record + 1) != 0) &&
               !DeletedBefore(i, record)) {
      // A file already gone is known from the look at its levels.
      FilesLeft = 1;
    }
    removal.FinishStep();
  }
  RemoveSealOfRemovedLog(count);
  for (int i = count - 1; i >= 0; --i) {
    const char* record = LogRecordAt(i);
    if (KindOf(record) != RecordKind::kSaveData) continue;
    // Save data is left anyway unless the player asked for its removal.
    if (!g_foreign[i]) {
      RemoveSaveDataItem(record + 1);
    } else if (RemoveSaveData) {
      FilesLeft = 1;
    }
    removal.FinishStep();
  }
  // Directories were recorded parent first, so backwards the deepest goes
  // first and its parent is empty by its turn. A save-data folder goes
  // whether or not its files were deleted: only an empty one can.
  for (int i = count - 1; i >= 0; --i) {
    if (window) plat::PumpMessages(window);
    const char* record = LogRecordAt(i);
    const RecordKind kind = KindOf(record);
    if (kind != RecordKind::kFolder && kind != RecordKind::kSaveData) continue;
    if (g_foreign[i]) {
      if (kind == RecordKind::kFolder) FilesLeft = 1;
      continue;
    }
    if (kind == RecordKind::kFolder || IsDirectoryPath(record + 1)) {
      RemoveFolder(record + 1);
      removal.FinishStep();
    }
  }
  ClearUninstallLog();
}

void DeleteRegistryKey(const char* keyPath) {
  // By character: a key named ソフト or ゲーム表 ends in a 0x5C byte.
  const char* cut = FindLastBackslash(keyPath);
  // A path that ends in a backslash names no leaf; deleting "" would take
  // the parent key itself.
  if (!cut || cut[1] == '\0') return;
  const size_t parentLength = static_cast<size_t>(cut - keyPath);
  for (const auto& root : kKeyRoots) {
    const size_t prefixLength = strlen(root.prefix);
    if (parentLength < prefixLength ||
        strncmp(keyPath, root.prefix, prefixLength) != 0) {
      continue;
    }
    char parent[kLogRecordSize];
    size_t subkeyLength = parentLength - prefixLength;
    if (subkeyLength >= sizeof parent) return;
    memcpy(parent, keyPath + prefixLength, subkeyLength);
    parent[subkeyLength] = '\0';
    plat::RegKey key;
    if (plat::RegistryOpen(plat::RegistryRoot(root.root), parent,
                           plat::kKeyReadWrite, &key) != 0) {
      return;
    }
    // A key with subkeys holds what no record names (the Windows 95
    // family would delete them with it): it stays, and so does one that
    // cannot be looked into.
    plat::RegKey leaf;
    char subkey[2];
    bool keyless = false;
    if (plat::RegistryOpen(key, cut + 1, plat::kKeyRead, &leaf) == 0) {
      keyless = plat::RegistryEnumKey(leaf, 0, subkey, sizeof subkey) != 0;
      plat::RegistryClose(leaf);
    }
    if (keyless) plat::RegistryDeleteKey(key, cut + 1);
    plat::RegistryClose(key);
    return;
  }
}

void DeleteMatchingFiles(const char* pattern) {
  // Whole characters: a byte-wise cut inside a double-byte name would put
  // the found names behind the wrong folder, naming other files.
  const char* cut = FindLastBackslash(pattern);
  if (!cut) return;
  const size_t folderLength = static_cast<size_t>(cut - pattern) + 1;
  if (folderLength < kMinPatternFolder) return;

  plat::FoundFile found;
  plat::Search search = plat::FindFirst(pattern, &found);
  if (!search) return;
  do {
    // The search matches the 8.3 alias too (notes.saved is NOTES~1.SAV
    // to "*.sav"): only a long name of the pattern is save data.
    if (found.directory || !MatchesPattern(cut + 1, found.name)) continue;
    // A name that does not fit beside its folder in a system path cannot
    // be deleted by that path: it stays, and counts as left.
    char path[kPathSize];
    if (folderLength + strlen(found.name) >= sizeof path) {
      FilesLeft = 1;
      continue;
    }
    memcpy(path, pattern, folderLength);
    strcpy(path + folderLength, found.name);
    DeleteFileOrNote(path);
  } while (plat::FindNext(search, &found));
  plat::FindEnd(search);
}

void SetRemovalProgress(plat::Window window, int done, int total) {
  if (!window || total == 0) return;
  // Wide enough that no step count overflows; the position is the same.
  int64_t position = static_cast<int64_t>(done) * kPercent / total;
  plat::SetProgressPosition(window, IDC_PROGRESS,
                            static_cast<int>(position));
}

int CreateDirectoriesOrRollBack(const char* path) {
  if (CreateDirectoryTree(path) == 0) return 0;
  RemoveLoggedItems(nullptr, 0);
  return -1;
}

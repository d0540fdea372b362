#include "removal/removal_engine.h"

#include <cstdint>
#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "install/paths.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"

namespace {

// The progress bar of the uninstall dialog.
constexpr int kProgressControl = 1000;
// A pattern's folder, backslash included, must be kMinPatternFolder long,
// so that no pattern reaches into a drive root or a short top-level folder.
constexpr int kPercent = 100;

// Roots of the recorded key paths, matched with their backslash and in
// exact case.
const struct {
  const char* prefix;
  plat::RegRoot root;
} kKeyRoots[] = {
    {"HKEY_CURRENT_USER\\", plat::RegRoot::kCurrentUser},
    {"HKEY_LOCAL_MACHINE\\", plat::RegRoot::kLocalMachine},
    {"HKEY_USERS\\", plat::RegRoot::kUsers},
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

void DeleteFileOrNote(const char* path) {
  if (plat::RemoveFile(path) != 0) FilesLeft = 1;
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
  FilesLeft = 0;
  Removal removal{window, showProgress, 0};
  const int count = LogRecordCount();

  for (int i = count - 1; i >= 0; --i) {
    const char* record = LogRecordAt(i);
    if (record[0] != 'R') continue;
    DeleteRegistryKey(record + 1);
    removal.FinishStep();
  }
  for (int i = count - 1; i >= 0; --i) {
    const char* record = LogRecordAt(i);
    if (record[0] != 'F') continue;
    DeleteFileOrNote(record + 1);
    removal.FinishStep();
  }
  for (int i = count - 1; i >= 0; --i) {
    const char* record = LogRecordAt(i);
    if (record[0] != 'O') continue;
    RemoveSaveDataItem(record + 1);
    removal.FinishStep();
  }
  // Directories were recorded parent first, so backwards the deepest goes
  // first and its parent is empty by its turn. A save-data folder goes
  // whether or not its files were deleted: only an empty one can.
  for (int i = count - 1; i >= 0; --i) {
    if (window) plat::PumpMessages(window);
    const char* record = LogRecordAt(i);
    if (record[0] == 'D' || (record[0] == 'O' && IsDirectoryPath(record + 1))) {
      plat::RemoveEmptyDirectory(record + 1);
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
    plat::RegistryDeleteKey(key, cut + 1);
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
    if (found.directory) continue;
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
  plat::SetProgressPosition(window, kProgressControl,
                            static_cast<int>(position));
}

int CreateDirectoriesOrRollBack(const char* path) {
  if (CreateDirectoryTree(path) == 0) return 0;
  RemoveLoggedItems(nullptr, 0);
  return -1;
}

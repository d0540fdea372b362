/*
 * Tests paths and creates directory trees one level at a time, logging each new level in the
 * uninstall log. CreateLevels walks the path by whole characters, so a trail byte 0x5C is never
 * taken for a separator. It hands each prefix that ends at a backslash, and the full path when
 * asked, to MakeLevel. MakeLevel skips what already exists, then makes and records the rest.
 * ReachOf picks the deepest install folder holding a path before asking the platform about links.
 */
#include "install/paths.h"

#include <cstring>
#include <initializer_list>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/safe_paths.h"
#include "install/install_errors.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"

namespace {

// Makes the directory `path` unless it is one already.
int MakeLevel(const char* path) {
  // Existing directories and drive roots are neither made nor logged, so a tree under an existing
  // folder records only its new levels.
  if (IsDirectoryPath(path)) return 0;
  bool made = plat::MakeDirectory(path) == 0;
  if (made && AddLogRecord(RecordKind::kFolder, path) == kLogRefused) {
    // A level that no record names would never be removed again.
    plat::RemoveEmptyDirectory(path);
    made = false;
  }
  if (!made) {
    FormatText(InstallContext.ErrorText, kTextSize, kCannotCreate, path);
    return -1;
  }
  return 0;
}

// Every level ending before a backslash of `path`, and `path` itself when
// `whole` is set.
int CreateLevels(const char* path, bool whole) {
  char prefix[kTextSize];
  size_t length = strlen(path);
  // A path longer than the buffer is cut at a whole character, so no prefix ends inside a
  // double-byte character.
  if (length >= sizeof prefix) length = WholeCharLength(path, sizeof prefix - 1);
  for (size_t i = 0; i < length; i += CharLength(path + i)) {
    // The prefix stops before the backslash: for "C:\A\B", i=2 gives "C:", a root that is skipped,
    // and i=4 gives "C:\A".
    if (path[i] != '\\') continue;
    CopyTextPart(prefix, sizeof prefix, path, i);
    if (MakeLevel(prefix) != 0) return -1;
  }
  if (!whole) return 0;
  CopyTextPart(prefix, sizeof prefix, path, length);
  return MakeLevel(prefix);
}

}  // namespace

bool IsDirectoryPath(const char* path) {
  // A drive root answers true without asking the file system, so "Q:\" counts as a directory even
  // without a drive Q.
  if (path[0] && path[1] == ':' &&
      (path[2] == '\0' || (path[2] == '\\' && path[3] == '\0'))) {
    return true;
  }
  plat::FileStatus status;
  return plat::GetFileStatus(path, &status) == 0 && status.directory;
}

bool PathExists(const char* path) {
  plat::FileStatus status;
  return plat::GetFileStatus(path, &status) == 0;
}

bool ParentDirectoryMissing(const char* path) {
  char parent[kTextSize];
  const char* cut = FindLastBackslash(path);
  CopyTextPart(parent, sizeof parent, path,
               cut ? static_cast<size_t>(cut - path) : 0);
  return !IsDirectoryPath(parent);
}

int ReachOf(const char* path) {
  const InstallContextRecord& c = InstallContext;
  const char* root = nullptr;
  for (const char* folder : {c.TargetDir, c.StartMenuDir, c.DesktopDir,
                             c.SaveGameDir, c.AppDataDir}) {
    // The longest holding folder wins, which is the deepest one when the install folders nest.
    if (IsPathWithin(path, folder) && (!root || strlen(folder) > strlen(root))) {
      root = folder;
    }
  }
  return root ? plat::LeadsThroughLink(root, path) : plat::kReachPlain;
}

bool PassesThroughLink(const char* path) { return ReachOf(path) == plat::kReachLink; }

int CreateDirectoryTree(const char* path) { return CreateLevels(path, true); }

int CreateParentDirectories(const char* path) {
  return CreateLevels(path, false);
}

/*
 * Derives the install folder from the script's TARGETDIR key and keeps the disk-space line.
 * RecomputeTargetDir expands the key into TargetDir and replaces a path longer than
 * kMaxTargetLength with kTargetTooDeep. For a drive-letter path, it formats DiskSpaceText from
 * RequiredMB and FreeSpaceMB. FreeSpaceMB caches one answer per drive-letter byte, and
 * ResetTargetDir forgets that answer.
 */
#include "install/target_dir.h"

#include <cstdio>
#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "platform/platform.h"
#include "script/expand.h"
#include "script/install_types.h"

const char kTargetTooDeep[] = "インストール先が深すぎます";
char DiskSpaceText[kNameSize];

namespace {

// The last free-space answer: the drive letter asked (0: none yet) and its
// megabytes free.
char g_freeSpaceDrive = 0;
unsigned g_freeSpaceMB = 0;

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void ResetTargetDir() {
  DiskSpaceText[0] = '\0';
  g_freeSpaceDrive = 0;
  g_freeSpaceMB = 0;
}

bool StartsWithDriveLetter(const char* path) {
  return IsAsciiLetter(path[0]) && path[1] == ':';
}

void DriveRootOf(const char* path, char root[4]) {
  root[0] = path[0];
  root[1] = ':';
  root[2] = '\\';
  root[3] = '\0';
}

unsigned RequiredMB() {
  unsigned kb = static_cast<unsigned>(InstallTypeTable[SelectedInstallType].TotalSize);
  // Rounds KiB up to whole MiB and adds 4. For example, 1025 KiB becomes (2048 >> 10) + 4 = 6.
  return ((kb + 1023u) >> 10) + 4u;
}

unsigned FreeSpaceMB(const char* path) {
  // A path not of the form "X:\" gets the cached value unchanged, which is 0 before any query.
  if (path[0] == '\0' || path[1] != ':' || path[2] != '\\') {
    return g_freeSpaceMB;
  }
  // Byte comparison: "c" and "C" count as different drives.
  if (path[0] == g_freeSpaceDrive) return g_freeSpaceMB;
  // The letter is cached before the query, so a failed query also caches 0 for that letter.
  g_freeSpaceDrive = path[0];
  char root[4];
  DriveRootOf(path, root);
  uint64_t bytes = 0;
  if (plat::FreeBytesAvailable(root, &bytes) == 0) {
    g_freeSpaceMB = static_cast<unsigned>(bytes >> 20);
  } else {
    g_freeSpaceMB = 0;
  }
  return g_freeSpaceMB;
}

void FormatSpaceLine() {
  snprintf(DiskSpaceText, sizeof DiskSpaceText, "HDD要:%uM HDD空き:%uM",
           RequiredMB(), FreeSpaceMB(InstallContext.TargetDir));
}

void RecomputeTargetDir() {
  char* target = InstallContext.TargetDir;
  ExpandKey(target, kTextSize, "TARGETDIR");
  if (strlen(target) > kMaxTargetLength) {
    CopyText(target, kTextSize, kTargetTooDeep);
  } else if (StartsWithDriveLetter(target)) {
    // StartsWithDriveLetter does not require the backslash, so "C:x" formats a line whose free
    // value comes from the cache.
    FormatSpaceLine();
  }
}

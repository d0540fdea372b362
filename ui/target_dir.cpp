// The install directory of the options dialog: how it is derived from the
// chosen folder, the space it needs, and the checks before the install.
#include <cstdio>
#include <cstring>

#include "base/bounds.h"
#include "base/install_state.h"
#include "base/safe_paths.h"
#include "base/cp932.h"
#include "platform/platform.h"
#include "removal/removal_engine.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "ui/options_dialog.h"

namespace {

const char kTooDeep[] = "インストール先が深すぎます";
// Install directories longer than kMaxTargetLength are refused: deeper
// paths leave too little of the system's 260 bytes for the game's own files.

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsWithDriveLetter(const char* path) {
  return IsAsciiLetter(path[0]) && path[1] == ':';
}

// The root "X:\" of the drive a path lies on.
void DriveRootOf(const char* path, char root[4]) {
  root[0] = path[0];
  root[1] = ':';
  root[2] = '\\';
  root[3] = '\0';
}

int Tell(plat::Window dialog, const char* format, unsigned style) {
  char text[kTextSize];
  FormatText(text, sizeof text, format, InstallContext.TargetDir);
  return plat::ShowMessage(dialog, text, kSetupCaption, style);
}

bool IsDriveRoot(const char* path) {
  size_t n = strlen(path);
  return (n == 2 || (n == 3 && path[2] == '\\')) && StartsWithDriveLetter(path);
}

// A drive root, the Windows folder, the system folder and what lies below
// them hold what the system owns: an install there would overwrite it, and
// its rollback or uninstall remove it. So does a path that does not say
// plainly where it leads.
bool HoldsWhatTheSystemOwns(const char* target) {
  if (PathProblem(target, kPlainPath)) return true;
  char folder[kPathSize];
  if (plat::WindowsDirectory(folder, sizeof folder) > 0 &&
      IsPathWithin(target, folder)) {
    return true;
  }
  return plat::SystemDirectory(folder, sizeof folder) > 0 &&
         IsPathWithin(target, folder);
}

}  // namespace

unsigned RequiredMB() {
  unsigned kb = static_cast<unsigned>(InstallTypeTable[SelectedInstallType].TotalSize);
  return ((kb + 1023u) >> 10) + 4u;
}

unsigned FreeSpaceMB(const char* path) {
  if (path[0] == '\0' || path[1] != ':' || path[2] != '\\') {
    return FreeSpaceCachedMB;
  }
  // Byte comparison: "c" and "C" count as different drives.
  if (path[0] == FreeSpaceDrive) return FreeSpaceCachedMB;
  FreeSpaceDrive = path[0];
  char root[4];
  DriveRootOf(path, root);
  uint64_t bytes = 0;
  if (plat::FreeBytesAvailable(root, &bytes) == 0) {
    FreeSpaceCachedMB = static_cast<unsigned>(bytes >> 20);
  } else {
    FreeSpaceCachedMB = 0;
  }
  return FreeSpaceCachedMB;
}

void FormatSpaceLine() {
  snprintf(DiskSpaceText, sizeof DiskSpaceText, "HDD要:%uM HDD空き:%uM",
           RequiredMB(), FreeSpaceMB(InstallContext.TargetDir));
}

void RecomputeTargetDir() {
  char* target = InstallContext.TargetDir;
  ExpandKey(target, kTextSize, "TARGETDIR");
  if (strlen(target) > kMaxTargetLength) {
    CopyText(target, kTextSize, kTooDeep);
  } else if (StartsWithDriveLetter(target)) {
    FormatSpaceLine();
  }
}

int ValidateTargetDir(plat::Window dialog) {
  const char* target = InstallContext.TargetDir;
  if (!StartsWithDriveLetter(target) || target[2] != '\\' ||
      HoldsWhatTheSystemOwns(target)) {
    if (strcmp(target, kTooDeep) == 0) {
      plat::ShowMessage(dialog, kTooDeep, kSetupCaption, plat::kMbIconInformation);
    } else {
      Tell(dialog, "%sにはインストールできません。", plat::kMbIconInformation);
    }
    return 0;
  }
  char root[4];
  DriveRootOf(target, root);
  int type = plat::DriveTypeOf(root);
  if (type == plat::kDriveCdrom) {
    Tell(dialog, "%sにはインストールできません。", plat::kMbIconInformation);
    return 0;
  }
  if (type != plat::kDriveFixed &&
      Tell(dialog,
           "内蔵ハードディスク以外にインストールすることはお勧めしません。\n"
           "%sにインストールしますか？",
           plat::kMbIconWarning | plat::kMbYesNo) != plat::kIdYes) {
    return 0;
  }
  if (FreeSpaceMB(target) < RequiredMB()) {
    plat::ShowMessage(dialog, "ディスクの空き容量が不足しています。",
                      kSetupCaption, plat::kMbIconInformation);
    return 0;
  }
  int kind = IsDriveRoot(target) ? plat::kPathDirectory : plat::PathKind(target);
  if (kind == plat::kPathMissing) {
    if (Tell(dialog, "%sは存在していません。作成しますか？", plat::kMbYesNo) !=
        plat::kIdYes) {
      return 0;
    }
    // Each level made is logged, so a later rollback or uninstall removes
    // it; a failed creation has already removed the levels it made.
    if (CreateDirectoriesOrRollBack(target) != 0) {
      plat::ShowMessage(dialog, "ディレクトリが作成できません。", kSetupCaption,
                        plat::kMbIconInformation);
      return 0;
    }
    kind = plat::PathKind(target);
    // A target made and then refused is not left behind.
    if (kind != plat::kPathDirectory) RemoveLoggedItems(nullptr, 0);
  }
  if (kind != plat::kPathDirectory) {
    Tell(dialog, "%sはディレクトリではありません。", plat::kMbIconInformation);
    return 0;
  }
  return 1;
}

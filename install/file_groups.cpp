// The copy stage's walk over the file groups: entries parsed, directories
// made, sources found on their media, files copied.
#include "install/file_groups.h"

#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/safe_paths.h"
#include "install/file_copy.h"
#include "install/install_errors.h"
#include "install/media.h"
#include "install/paths.h"
#include "resources/resource_ids.h"
#include "script/expand.h"
#include "script/group_entry.h"
#include "script/install_types.h"
#include "script/setup_script.h"

const char kUninstallerName[] = "uinst.exe";

namespace {

// dest (kTextSize) = root + '\' + name. True when it fits a path.
bool JoinPath(char* dest, const char* root, const char* name) {
  CopyText(dest, kTextSize, root);
  AppendText(dest, kTextSize, "\\");
  AppendText(dest, kTextSize, name);
  return strlen(dest) <= kPathMax;
}

// A directory creator failed; it has named the level in ErrorText.
int DirectoryFailed() {
  ErrorClass = kErrorWrite;
  InstallStatus = kStatusFailed;
  return 1;
}

// A destination of the stage lies inside the target directory; a folder
// that a reference names may lie in a save-data folder instead. The loader
// has refused scripts that name others; this holds what references give.
// Beside it, no destination may lead through a link that someone put into
// those folders: the copy would write where that link points.
bool MayCreate(const char* path, bool saveData) {
  const InstallContextRecord& c = InstallContext;
  if (PathProblem(path, kPlainPath)) return false;
  return IsPathWithin(path, c.TargetDir) ||
         (saveData && (IsPathWithin(path, c.SaveGameDir) ||
                       IsPathWithin(path, c.AppDataDir)));
}

int CopyDirectoryEntry(const GroupEntry& entry, char* destination,
                       bool fits) {
  bool named = entry.source[0] == '<';
  if (named) {
    ExpandText(destination, kTextSize, entry.source);
    fits = strlen(destination) <= kPathMax;
  }
  if (!fits || entry.sourceCut || !MayCreate(destination, named) ||
      PassesThroughLink(destination)) {
    FailStage(kErrorWrite, kCannotCreate, destination);
    return 1;
  }
  return CreateDirectoryTree(destination) == 0 ? 0 : DirectoryFailed();
}

// Finds the source, on its medium if need be, and copies it.
int CopyFileEntry(plat::Window window, const GroupEntry& entry,
                  const char* destination, bool append) {
  InstallContextRecord& c = InstallContext;
  char sourcePath[kTextSize];
  bool fits = BuildSourcePath(sourcePath, entry.source, c.SourceSubdir) == 0;
  if (fits && !PathExists(sourcePath)) {
    int found = PromptForMedia(entry.mediumKey, window);
    if (found == kMediaCancelled) {
      InstallStatus = kStatusCancelled;
      return 1;
    }
    // No MEDIA key: nowhere else to look, so the source cannot be read.
    if (found == kMediaUnknown) {
      FailStage(kErrorMediaRead, kCannotOpenSource, sourcePath);
      return 1;
    }
    // The disc's files lie under its root.
    CopyText(c.SourceDir, kTextSize, MediaDrive);
    fits = BuildSourcePath(sourcePath, entry.source, "") == 0;
  }
  if (!fits || entry.sourceCut) {
    FailStage(kErrorMediaRead, kCannotOpenSource, sourcePath);
    return 1;
  }
  if (ParentDirectoryMissing(destination) &&
      CreateParentDirectories(destination) != 0) {
    return DirectoryFailed();
  }
  plat::SetItemText(window, IDC_CURRENT_FILE, destination);
  if (CopyFileChecked(sourcePath, destination, window,
                      append ? CopyMode::Append : CopyMode::NewFile, entry.checksum) != 0) {
    InstallStatus = kStatusFailed;
    return 1;
  }
  return 0;
}

int CopyEntry(plat::Window window, GroupEntry& entry) {
  // The medium prefix is gone, so a colon here starts the destination.
  bool append = false;
  const char* name = DestinationOf(entry.source, &append);
  entry.source[strcspn(entry.source, ":")] = '\0';
  char destination[kTextSize];
  bool fits = JoinPath(destination, InstallContext.TargetDir, name);
  if (entry.size[0] == '-') {
    return CopyDirectoryEntry(entry, destination, fits);
  }
  if (!fits || !MayCreate(destination, false) || PassesThroughLink(destination)) {
    FailStage(kErrorWrite, kCannotOpenTarget, destination);
    return 1;
  }
  return CopyFileEntry(window, entry, destination, append);
}

}  // namespace

int BuildSourcePath(char* out, const char* source, const char* subfolder) {
  CopyText(out, kTextSize, InstallContext.SourceDir);
  if (subfolder[0]) {
    const char* rest = subfolder;
    if (rest[0] == '.' && rest[1] == '.') {
      // Up one level. A folder such as 表 ends in 0x5C and is no separator.
      if (char* cut = FindLastBackslash(out)) *cut = '\0';
      rest += 2;
      if (*rest == '\\') ++rest;
    }
    if (*rest) {
      AppendText(out, kTextSize, "\\");
      AppendText(out, kTextSize, rest);
    }
  }
  AppendText(out, kTextSize, "\\");
  AppendText(out, kTextSize, source);
  return strlen(out) <= kPathMax ? 0 : -1;
}

int CopyFileGroups(plat::Window window, int typeIndex) {
  InstallContextRecord& c = InstallContext;
  static const InstallType kNoType = {};
  const InstallType& type =
      typeIndex >= 0 && typeIndex < kMaxInstallTypes
          ? InstallTypeTable[typeIndex] : kNoType;
  CopyProgressTotal = type.TotalSize > 0 ? type.TotalSize : 1;
  CopyProgressDone = kNothingCounted;

  char ownPath[kPathSize];
  if (plat::OwnProgramPath(ownPath, sizeof ownPath) == 0) ownPath[0] = '\0';
  char uninstaller[kTextSize];
  if (!JoinPath(uninstaller, c.TargetDir, kUninstallerName) ||
      PassesThroughLink(uninstaller)) {
    FailStage(kErrorWrite, kCannotOpenTarget, uninstaller);
    return 1;
  }
  if (CopyFileChecked(ownPath, uninstaller, window, CopyMode::NewFile, nullptr) != 0) {
    InstallStatus = kStatusFailed;
    return 1;
  }
  CopyProgressDone = 0;

  for (const char* key : type.GroupKeys) {
    if (!key[0]) continue;
    const char* value = LookupKey(key);
    if (!value) continue;
    while (*value) {
      if (InstallStatus != kStatusOk) return -1;
      GroupEntry entry;
      value = ParseGroupEntry(value, &entry);
      if (int result = CopyEntry(window, entry)) return result;
    }
  }
  return 0;
}

// Removal of everything the uninstall log records: registry keys, files,
// save data and directories. It serves the uninstaller (with the progress
// bar of its dialog), the rollback of a cancelled or failed install, and
// the options dialog's creation of the target directory.
//
// The engine never asks and never reports: every platform failure is
// absorbed, and only a file that could not be deleted leaves a trace, in
// FilesLeft. After every call the log is empty.
#ifndef REMOVAL_REMOVAL_ENGINE_H_
#define REMOVAL_REMOVAL_ENGINE_H_

#include "platform/platform.h"

// Removes what the log holds, in four passes over it, each from the last
// record to the first: R keys, F files, O save data (only when
// RemoveSaveData is set), then D directories and O directories when empty.
// A file or folder whose path leads through a link below the folder it
// lies in (the target, the start menu, the desktop, a save-data folder)
// stays and counts as left; a folder that is itself a link goes as one.
// `window` (or nullptr) gets its messages pumped between steps; with
// `showProgress` set its progress bar follows the steps.
void RemoveLoggedItems(plat::Window window, int showProgress);

// Deletes the last key of a full key path that begins with
// "HKEY_CURRENT_USER\", "HKEY_LOCAL_MACHINE\" or "HKEY_USERS\" (exact
// case). A key right below a root is never deleted.
void DeleteRegistryKey(const char* keyPath);

// Deletes the files (not the folders) whose long names match the wildcards
// of the pattern's last component, in that one folder; a match reached
// through a link stays and counts as left. Folders shorter than 10 bytes
// with their backslash ("C:\Games\" is 9) are left alone.
void DeleteMatchingFiles(const char* pattern);

// Sets the progress bar of `window` to done * 100 / total; nothing without
// a window or with a total of 0.
void SetRemovalProgress(plat::Window window, int done, int total);

// Creates the directory `path` with every missing level. 0 when it exists
// afterwards; -1 after a failure, once everything in the log (the levels
// made so far among it) has been removed again.
int CreateDirectoriesOrRollBack(const char* path);

#endif  // REMOVAL_REMOVAL_ENGINE_H_

// The desktop user of an elevated install on Vista and later: the account
// whose shell owns the desktop, which need not be the one the setup runs
// under. His folders and registry hive take the place of the running
// account's, and the game starts under his token.
#ifndef ENVIRONMENT_DESKTOP_USER_H_
#define ENVIRONMENT_DESKTOP_USER_H_

#include <cstddef>

// Takes SaveGameDir, StartMenuDir, AppDataDir and DesktopDir from the
// desktop user and, when he is not the running account, his security
// identifier into UserHive; sets DesktopUserLaunch when the running account
// is an administrator. Sets SystemDrive when the environment lacks it.
// A folder that lies where none of his may (install/machine_folders.h) is
// emptied and fails the stage of its query. 0, or -1 with the failed
// stage's name in ErrorText.
int FindDesktopUserFolders();

// 0 when a profile of the system's profile list has exactly `path` as its
// folder (byte for byte, environment references not expanded); `path` (of
// `size` bytes) then holds the profile's key name, the user's security
// identifier. -1 otherwise, `path` unchanged.
int FindUserProfile(char* path, size_t size);

// Starts `program` (nullptr: the first word of `commandLine` names it)
// with `commandLine` (nullptr: none) under a primary token of the desktop
// shell's process, with that user's environment; the program inherits the
// current directory. 0 when it was started, -1 otherwise. Nothing is
// shown.
int LaunchAsDesktopUser(const char* program, const char* commandLine = nullptr);

#endif  // ENVIRONMENT_DESKTOP_USER_H_

// The folders of the machine that belong to no one player: the system's,
// the programs', the all-users and public profiles, the Users folder and
// every account's profile. A player's folder may lie in none of them but
// his own profile, and no install takes one of them whole. Each is found
// from what only administrators set (the Windows directory and
// HKEY_LOCAL_MACHINE), never from a player's registry or environment: a
// stored %SystemDrive% is the Windows folder's drive.
#ifndef INSTALL_MACHINE_FOLDERS_H_
#define INSTALL_MACHINE_FOLDERS_H_

#include "base/bounds.h"

// Below HKEY_LOCAL_MACHINE: the Users, ProgramData, Public and Default
// folders, and a key for each account's profile.
constexpr char kProfileListKey[] =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// Each folder the system does not tell stays empty: nothing lies in it.
struct MachineFolders {
  char windows[kPathSize];
  char system[kPathSize];
  char programFiles[kPathSize];     // the native programs folder
  char programFilesX86[kPathSize];  // 64-bit Windows: the 32-bit one
  char programData[kPathSize];      // the all-users profile, start menu included
  char publicProfile[kPathSize];
  char profiles[kPathSize];         // the Users folder
  char defaultProfile[kPathSize];   // what every new account starts from
};
void FindMachineFolders(MachineFolders* out);

// Why `folder`, found for the desktop user whose profile is `ownProfile`,
// cannot be his: not a plain path (a drive root included), in the Windows
// or system folder, a programs folder, the all-users or public profile, or
// another account's profile. nullptr when it can.
const char* PlayerFolderProblem(const char* folder, const char* ownProfile,
                                const MachineFolders& m);

// Whether `target` (a path of base/safe_paths.h) is a programs folder itself, the all-users or public
// profile, the Users folder, or the root of any account's profile: folders
// whose whole content belongs to others.
bool IsSharedFolder(const char* target, const MachineFolders& m);

#endif  // INSTALL_MACHINE_FOLDERS_H_

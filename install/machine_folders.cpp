/*
 * Finds the folders that belong to Windows or to all users and judges a chosen folder against
 * them. FindMachineFolders fills a MachineFolders once, leaving each path empty when it cannot be
 * read; PlayerFolderProblem and IsSharedFolder then take that record, and both also look through
 * the profiles listed under kProfileListKey by way of AnyProfile until one matches. A path read
 * from the registry is expanded only for a leading %SystemDrive%, which takes the drive letter of
 * the Windows folder.
 */
#include "install/machine_folders.h"

#include <cstring>

#include "base/cp932.h"
#include "base/safe_paths.h"
#include "platform/platform.h"

namespace {

const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char kSystemDrive[] = "%SystemDrive%";

// A path value of `key` into `out` (kPathSize bytes), a leading
// %SystemDrive% taken as the drive of `windows`. Empty when the value is
// missing, too long, or holds another reference.
void ReadPathValue(plat::RegKey key, const char* name, const char* windows,
                   char* out) {
  // Cleared first so that every early return leaves an empty path.
  out[0] = '\0';
  char value[kTextSize];
  if (plat::RegistryQueryText(key, name, value, sizeof value) != 0) return;
  char drive[3] = "";
  const char* rest = value;
  // Matched without regard to case: "%systemdrive%\ProgramData" with windows "C:\Windows" gives
  // "C:\ProgramData".
  if (StartsWithNoCase(value, kSystemDrive)) {
    // With no Windows folder known there is no drive to put in, so the value stays empty.
    if (!windows[0]) return;
    drive[0] = windows[0];
    drive[1] = ':';
    rest += strlen(kSystemDrive);
  }
  // Any other reference, such as a second %...%, is not expanded and leaves the path empty, as
  // does a result longer than kPathMax.
  if (strchr(rest, '%') || strlen(drive) + strlen(rest) > kPathMax) return;
  CopyText(out, kPathSize, drive);
  AppendText(out, kPathSize, rest);
}

void ReadMachineKey(const char* subkey, unsigned access,
                    const char* const* names, char* const* outs, int count,
                    const char* windows) {
  plat::RegKey key;
  if (plat::RegistryOpen(plat::RegistryRoot(plat::RegRoot::kLocalMachine),
                         subkey, access, &key) != 0) {
    return;
  }
  // A key that cannot be opened leaves every output as the caller had it, which is empty after
  // FindMachineFolders' memset.
  for (int i = 0; i < count; ++i) ReadPathValue(key, names[i], windows, outs[i]);
  plat::RegistryClose(key);
}

// Whether `test` holds for the folder of some account's profile.
template <typename Test>
bool AnyProfile(const char* windows, Test test) {
  plat::RegKey list;
  if (plat::RegistryOpen(plat::RegistryRoot(plat::RegRoot::kLocalMachine),
                         kProfileListKey, plat::kKeyRead, &list) != 0) {
    return false;
  }
  bool found = false;
  char name[kProfileNameSize];
  // Stops at the first profile that passes `test`, or when enumeration fails, which also ends the
  // list.
  for (unsigned i = 0;
       !found && plat::RegistryEnumKey(list, i, name, sizeof name) == 0; ++i) {
    plat::RegKey profile;
    if (plat::RegistryOpen(list, name, plat::kKeyRead, &profile) != 0) continue;
    char folder[kPathSize];
    ReadPathValue(profile, "ProfileImagePath", windows, folder);
    plat::RegistryClose(profile);
    // A profile whose path could not be read is skipped, not tested as an empty path.
    found = folder[0] && test(folder);
  }
  plat::RegistryClose(list);
  return found;
}

}  // namespace

void FindMachineFolders(MachineFolders* out) {
  // Zeroing first makes every folder that is not found an empty string.
  memset(out, 0, sizeof *out);
  // A return of 0 counts as failure and leaves the Windows folder empty, and with it any
  // %SystemDrive% expansion.
  if (plat::WindowsDirectory(out->windows, sizeof out->windows) == 0) {
    out->windows[0] = '\0';
  }
  if (plat::SystemDirectory(out->system, sizeof out->system) == 0) {
    out->system[0] = '\0';
  }
  // The native view: a 32-bit program's own would name the 32-bit folder
  // twice.
  const char* const programs[] = {"ProgramFilesDir", "ProgramFilesDir (x86)"};
  char* const programOuts[] = {out->programFiles, out->programFilesX86};
  ReadMachineKey(kCurrentVersionKey, plat::kKeyRead | plat::kKeyNativeView,
                 programs, programOuts, 2, out->windows);
  const char* const shared[] = {"ProgramData", "Public", "ProfilesDirectory",
                                "Default"};
  char* const sharedOuts[] = {out->programData, out->publicProfile,
                              out->profiles, out->defaultProfile};
  ReadMachineKey(kProfileListKey, plat::kKeyRead, shared, sharedOuts, 4,
                 out->windows);
}

const char* PlayerFolderProblem(const char* folder, const char* ownProfile,
                                const MachineFolders& m) {
  // The order matters: system folders reject even a folder inside the player's own profile, and
  // the own-profile check comes before the profiles folder, so "C:\Users\me\Game" passes although
  // it lies within "C:\Users".
  if (PathProblem(folder, kPlainPath)) return "no plain path";
  const char* const others[] = {m.windows,         m.system,
                                m.programFiles,    m.programFilesX86,
                                m.programData,     m.publicProfile,
                                m.defaultProfile};
  for (const char* other : others) {
    if (IsPathWithin(folder, other)) return "a folder of the system or of all users";
  }
  if (IsPathWithin(folder, ownProfile)) return nullptr;
  if (IsPathWithin(folder, m.profiles) ||
      AnyProfile(m.windows, [folder](const char* profile) {
        return IsPathWithin(folder, profile);
      })) {
    return "another account's profile";
  }
  return nullptr;
}

// Unlike PlayerFolderProblem this asks for the folder itself, not a folder within it: "C:\Program
// Files" counts, "C:\Program Files\Game" does not, and the Windows and system folders are not in
// the list.
bool IsSharedFolder(const char* target, const MachineFolders& m) {
  const char* const shared[] = {m.programFiles,  m.programFilesX86,
                                m.programData,   m.publicProfile,
                                m.profiles,      m.defaultProfile};
  for (const char* folder : shared) {
    if (SamePathText(target, folder)) return true;
  }
  return AnyProfile(m.windows, [target](const char* profile) {
    return SamePathText(target, profile);
  });
}

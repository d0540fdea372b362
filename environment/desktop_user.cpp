#include "environment/desktop_user.h"

#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "install/machine_folders.h"
#include "platform/platform.h"

namespace {

// The desktop shell's window class; its process carries the desktop user's
// token.
const char kShellWindowClass[] = "Progman";

// Stage names: the failure message begins with the one that failed.
const char kStageShell[] = "シェルの確認";
const char kStageShellToken[] = "シェル情報の取得";
const char kStageDuplicate[] = "シェル情報の複製";
const char kStageFolderService[] = "フォルダの確認";
const char kStageSavedGames[] = "ゲームフォルダの取得";
const char kStageDesktop[] = "デスクトップフォルダの取得";
const char kStageStartMenu[] = "スタートメニューフォルダの取得";
const char kStageProfile[] = "ユーザーフォルダの取得";
const char kStageHive[] = "ログインユーザーのレジストリ確認";

// A primary token of the desktop shell's process, or nullptr with the
// failed stage in *stage. The intermediate handles are closed.
plat::Handle BorrowShellToken(const char** stage) {
  plat::Handle process = plat::OpenWindowProcess(kShellWindowClass);
  if (!process) {
    *stage = kStageShell;
    return nullptr;
  }
  plat::Handle token = plat::OpenProcessAccessToken(process);
  plat::CloseKernelHandle(process);
  if (!token) {
    *stage = kStageShellToken;
    return nullptr;
  }
  plat::Handle primary = plat::DuplicatePrimaryToken(token);
  plat::CloseKernelHandle(token);
  if (!primary) *stage = kStageDuplicate;
  return primary;
}

// Programs started later inherit this environment; some expect SystemDrive.
void EnsureSystemDrive() {
  char value[kTextSize];
  if (plat::ReadEnvironment("SystemDrive", value, sizeof value)) return;
  if (!plat::ReadEnvironment("HOMEDRIVE", value, sizeof value) || !value[0]) {
    CopyText(value, sizeof value, "C:");
  }
  plat::WriteEnvironment("SystemDrive", value);
}

struct FolderQuery {
  plat::KnownFolder folder;
  char* dest;
  const char* stage;
};

// The desktop user's folders through his `token`, his profile's folder
// into `profile` (kTextSize bytes). nullptr on success, else the stage
// that failed.
const char* QueryFolders(plat::Handle token, char* profile) {
  InstallContextRecord& c = InstallContext;
  char folder[kTextSize];
  const FolderQuery queries[] = {
      {plat::KnownFolder::kSavedGames, c.SaveGameDir, kStageSavedGames},
      {plat::KnownFolder::kDesktop, folder, kStageDesktop},
      {plat::KnownFolder::kPrograms, c.StartMenuDir, kStageStartMenu},
      {plat::KnownFolder::kLocalAppData, c.AppDataDir, kStageStartMenu},
  };
  for (const FolderQuery& step : queries) {
    if (plat::KnownFolderPath(step.folder, token, step.dest, kTextSize) != 0) {
      return step.stage;
    }
  }
  if (plat::KnownFolderPath(plat::KnownFolder::kProfile, token, profile,
                            kTextSize) != 0) {
    return kStageProfile;
  }
  // The running account's own desktop: he sits at the desktop himself.
  if (strcmp(folder, c.DesktopDir) == 0) return nullptr;

  CopyText(c.DesktopDir, kTextSize, folder);
  CopyText(folder, sizeof folder, profile);
  if (FindUserProfile(folder, sizeof folder) != 0) return kStageHive;
  CopyText(c.UserHive, sizeof c.UserHive, folder);
  return nullptr;
}

// The player points his folders anywhere through his own registry; the
// install writes and the uninstaller deletes in them with an
// administrator's rights. Each that lies where his may not (see
// install/machine_folders.h) is emptied, so that it names nothing; the
// stage of the first such, or nullptr.
const char* RefuseForeignFolders(const char* profile) {
  MachineFolders machine;
  FindMachineFolders(&machine);
  InstallContextRecord& c = InstallContext;
  const FolderQuery found[] = {
      {plat::KnownFolder::kSavedGames, c.SaveGameDir, kStageSavedGames},
      {plat::KnownFolder::kDesktop, c.DesktopDir, kStageDesktop},
      {plat::KnownFolder::kPrograms, c.StartMenuDir, kStageStartMenu},
      {plat::KnownFolder::kLocalAppData, c.AppDataDir, kStageStartMenu},
  };
  const char* refused = nullptr;
  for (const FolderQuery& f : found) {
    if (!f.dest[0] || !PlayerFolderProblem(f.dest, profile, machine)) continue;
    f.dest[0] = '\0';
    if (!refused) refused = f.stage;
  }
  return refused;
}

}  // namespace

int FindDesktopUserFolders() {
  EnsureSystemDrive();
  const char* failed = nullptr;
  char profile[kTextSize] = "";
  plat::Handle token = BorrowShellToken(&failed);
  if (token) {
    failed = plat::HasSource(plat::Source::kKnownFolders)
                 ? QueryFolders(token, profile)
                 : kStageFolderService;
    // Whatever the folders gave: an administrator starts the game under
    // the desktop user's token rather than his own.
    if (plat::UserIsAdministrator()) DesktopUserLaunch = 1;
    plat::CloseKernelHandle(token);
  }
  // Without the desktop user's profile, the folders left are the running
  // account's: they may lie in his.
  if (!profile[0] && plat::KnownFolderPath(plat::KnownFolder::kProfile, nullptr,
                                           profile, sizeof profile) != 0) {
    profile[0] = '\0';
  }
  const char* refused = RefuseForeignFolders(profile);
  if (!failed) failed = refused;
  if (failed) {
    CopyText(InstallContext.ErrorText, kTextSize, failed);
    return -1;
  }
  return 0;
}

int FindUserProfile(char* path, size_t size) {
  // A profile whose folder cannot be read must not match an empty path.
  if (!path[0]) return -1;
  plat::RegKey list;
  if (plat::RegistryOpen(plat::RegistryRoot(plat::RegRoot::kLocalMachine),
                         kProfileListKey, plat::kKeyRead, &list) != 0) {
    return -1;
  }
  char name[kProfileNameSize];
  for (unsigned index = 0;
       plat::RegistryEnumKey(list, index, name, sizeof name) == 0; ++index) {
    plat::RegKey profile;
    if (plat::RegistryOpen(list, name, plat::kKeyRead, &profile) != 0) continue;
    // As stored: a folder written with %SystemDrive% matches nothing.
    char folder[kProfileNameSize];
    if (plat::RegistryQueryText(profile, "ProfileImagePath", folder,
                                sizeof folder) != 0) {
      folder[0] = '\0';
    }
    plat::RegistryClose(profile);
    if (strcmp(folder, path) == 0) {
      CopyText(path, size, name);
      plat::RegistryClose(list);
      return 0;
    }
  }
  plat::RegistryClose(list);
  return -1;
}

int LaunchAsDesktopUser(const char* program, const char* commandLine) {
  // Older systems have no start under another token.
  if (!plat::HasSource(plat::Source::kTokenStart)) return -1;
  const char* failed = nullptr;
  plat::Handle token = BorrowShellToken(&failed);
  if (!token) return -1;
  // The game gets the desktop user's environment (his profile, his temp
  // folder), not this account's; where userenv cannot make it, this
  // process's own.
  plat::EnvironmentBlock environment = plat::CreateUserEnvironment(token);
  int result =
      plat::StartProcessWithToken(token, program, commandLine, environment);
  if (environment) plat::DestroyUserEnvironment(environment);
  plat::CloseKernelHandle(token);
  return result;
}

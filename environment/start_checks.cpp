#include "environment/start_checks.h"

#include <cstring>

#include "base/install_state.h"
#include "base/cp932.h"
#include "environment/desktop_user.h"
#include "install/target_dir.h"
#include "platform/platform.h"
#include "script/expand.h"

namespace {

// Vista: the setup may run elevated under another account than the desktop
// user's.
const unsigned kFirstDesktopUserMajor = 6;

void FindProgramFiles(const plat::VersionInfo& version) {
  char* dest = InstallContext.ProgramFilesDir;
  char path[kPathSize];
  if (version.major >= 5 && plat::ShellFolderPath(plat::kCsidlProgramFiles, path)) {
    CopyText(dest, kTextSize, path);
    return;
  }
  // The Windows directory's drive letter with the usual folder name.
  if (plat::WindowsDirectory(path, sizeof path) > 0) {
    path[1] = '\0';
    CopyText(dest, kTextSize, path);
    AppendText(dest, kTextSize, ":\\Program Files");
  } else {
    CopyText(dest, kTextSize, "C:\\Program Files");
  }
}

// A shell folder, or on the NT family HOMEDRIVE + HOMEPATH + `homeSuffix`
// when both are set; otherwise the buffer keeps what it held.
void FindNtFolder(int csidl, char* dest, const char* homeSuffix) {
  char path[kPathSize];
  if (plat::ShellFolderPath(csidl, path)) {
    CopyText(dest, kTextSize, path);
    return;
  }
  char drive[kTextSize];
  char home[kTextSize];
  if (plat::ReadEnvironment("HOMEDRIVE", drive, sizeof drive) &&
      plat::ReadEnvironment("HOMEPATH", home, sizeof home)) {
    CopyText(dest, kTextSize, drive);
    AppendText(dest, kTextSize, home);
    AppendText(dest, kTextSize, homeSuffix);
  }
}

void Find95Folder(int csidl, char* dest, const char* fallback) {
  char path[kPathSize];
  CopyText(dest, kTextSize, plat::ShellFolderPath(csidl, path) ? path : fallback);
}

}  // namespace

int FindUserFolders() {
  plat::VersionInfo version = {0, 0, 0};
  plat::QueryVersion(&version);
  FindProgramFiles(version);

  if (version.platformId == plat::kPlatformWindows9x) {
    Find95Folder(plat::kCsidlPrograms, InstallContext.StartMenuDir,
                 "C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ");
    Find95Folder(plat::kCsidlDesktopDirectory, InstallContext.DesktopDir,
                 "C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ");
  } else {
    FindNtFolder(plat::kCsidlPrograms, InstallContext.StartMenuDir,
                 "\\スタート メニュー\\プログラム");
    FindNtFolder(plat::kCsidlDesktopDirectory, InstallContext.DesktopDir,
                 "\\デスクトップ");
    if (version.major >= kFirstDesktopUserMajor) {
      return FindDesktopUserFolders();
    }
  }
  return 0;
}

int RunStartChecks() {
  if (FindUserFolders() != 0) {
    char message[kTextSize];
    FormatText(message, sizeof message,
               "%sに失敗しました。\r\nインストールを実行できません。",
               InstallContext.ErrorText);
    plat::ShowMessage(nullptr, message, kSetupCaption, plat::kMbIconWarning);
    return -1;
  }

  // The script's folders may refer to the ones found above.
  ExpandKey(InstallContext.SelectDir, kTextSize, "SELECTDIR");
  ExpandKey(InstallContext.TargetDir, kTextSize, "TARGETDIR");
  RecomputeTargetDir();
  ExpandKey(InstallContext.MenuDir, kTextSize, "MENUDIR");
  return 0;
}

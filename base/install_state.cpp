#include "base/install_state.h"

#include <cstring>

#include "base/cp932.h"

const char kSetupCaption[] = "インストール";

int InstallStatus = kStatusOk;
int ErrorClass = kErrorNone;
InstallContextRecord InstallContext;

int OptionsAccepted = 0;
char UninstallCaption[kTextSize];
int DesktopShortcutState = kDesktopShortcutWanted;
int RemoveSaveData = 0;
int FilesLeft = 0;
int DesktopUserLaunch = 0;
int InstallTypeCount = -1;

void ResetInstallState() {
  InstallStatus = kStatusOk;
  ErrorClass = kErrorNone;
  memset(&InstallContext, 0, sizeof InstallContext);
  // "?" until the desktop user's application-data folder is known; a save
  // path that expands to something beginning with it is skipped.
  CopyText(InstallContext.AppDataDir, kTextSize, "?");
  OptionsAccepted = 0;
  CopyText(UninstallCaption, kTextSize, "torvane　アンインストール");
  DesktopShortcutState = kDesktopShortcutWanted;
  RemoveSaveData = 0;
  FilesLeft = 0;
  DesktopUserLaunch = 0;
  InstallTypeCount = -1;
}

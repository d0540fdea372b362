// Setup mode: the straight road from the single-instance mutex to the end of
// the install. Every message box here is captioned "インストール" and has no
// owner.
#include <cstring>

#include "driver/command_line.h"
#include "base/install_state.h"
#include "driver/messages.h"
#include "driver/post_install_actions.h"
#include "driver/setup_mode.h"
#include "driver/setup_main.h"
#include "driver/temp_copy.h"
#include "base/cp932.h"
#include "environment/start_checks.h"
#include "install/install_job.h"
#include "install/media.h"
#include "platform/platform.h"
#include "removal/removal_engine.h"
#include "resources/resource_ids.h"
#include "script/expand.h"
#include "script/setup_dat_format.h"
#include "script/setup_script.h"
#include "ui/install_progress.h"
#include "ui/options_dialog.h"
#include "ui/window_helpers.h"

namespace {

// A chosen drive root such as "E:\" loses its backslash: the loader appends
// one itself before the file name.
void TrimDriveRoot(char* path) {
  if (strlen(path) == 3 && path[1] == ':' && path[2] == '\\') path[2] = '\0';
}

// Asks for another source folder while the loaded one offers no install
// type. Returns false when the run is to end (cancel, or a refused script).
bool FindSourceWithScript() {
  while (InstallTypeCount <= 0) {
    SetupMessage(
        "setup.datが見つかりません。\r\nインストール元を指定してください。\r\n"
        "通常はCD/DVDドライブを指定してます。",
        plat::kMbIconInformation);
    if (!BrowseForFolder(nullptr, InstallContext.SourceDir,
                         "インストール元を指定してください")) {
      SetupMessage("インストールを中止しました。", plat::kMbIconInformation);
      return false;
    }
    TrimDriveRoot(InstallContext.SourceDir);
    InstallTypeCount = LoadSetupScript(kScriptFileName);
    if (InstallTypeCount == -2) return false;
  }
  return true;
}

// The failure message chosen by ErrorClass.
void ShowFailure() {
  char message[kTextSize];
  switch (ErrorClass) {
    case kErrorRegistry:
      CopyText(message, sizeof message,
               "インストール中にエラーが発生しました。(レジストリ登録中)");
      break;
    case kErrorMediaRead:
      FormatText(message, sizeof message,
                 "インストール中にエラーが発生しました。(メディア読み込み中)\r\n%s",
                 InstallContext.ErrorText);
      break;
    case kErrorWrite:
      FormatText(message, sizeof message,
                 "インストール中にエラーが発生しました。(書き込み中)\r\n%s",
                 InstallContext.ErrorText);
      break;
    default:
      CopyText(message, sizeof message, "インストール中にエラーが発生しました。");
      break;
  }
  SetupMessage(message, plat::kMbIconWarning);
}

// Removes what the log holds (this install's items and those of an earlier
// log it extended) inside the rollback notice.
void RollBack() {
  plat::Window notice = OpenInstallProgress(IDD_ROLLBACK);
  RemoveLoggedItems(notice, 0);
  plat::DestroyDialog(notice);
}

}  // namespace

SetupExit RunSetupMode() {
  InstallContextRecord& c = InstallContext;

  if (!ClaimMutex("CSETUP_MUTEX")) return SetupExit::kNormal;
  InstallTypeCount = -1;

  // A setup of several discs started from a CD-ROM drive hands over to a
  // copy in a temporary folder, so the drive is free for the disc changes.
  if (SetupCopyMode == 0 && IsCdromDrive(c.ProgramDir[0])) {
    InstallTypeCount = LoadSetupScript(kScriptFileName);
    if (InstallTypeCount == -2) return SetupExit::kNormal;
    if (CountMedia() > 1) {
      if (HandOverToTempCopy(kSetupCopyName, CallerLaunch
                                                 ? kCallerSetupCopyArguments
                                                 : kSetupCopyArguments) != 0) {
        char message[kTextSize];
        FormatText(message, sizeof message,
                   "セットアップ一時ファイルを作成できません。\r\n\"%s\"が"
                   "書き込み可能なフォルダではありません。\r\n"
                   "環境変数 TMP を確認してください。",
                   c.ErrorText);
        SetupMessage(message, plat::kMbIconWarning);
      }
      return SetupExit::kNormal;
    }
  }
  // The copy removes itself at the next start; "-C" asks no removal.
  if (SetupCopyMode == 1) ScheduleOwnDeletion();

  if (InstallTypeCount < 0) {
    InstallTypeCount = LoadSetupScript(kScriptFileName);
    if (InstallTypeCount == -2) return SetupExit::kNormal;
  }
  if (!FindSourceWithScript()) return SetupExit::kNormal;

  if (RunStartChecks() != 0) return SetupExit::kNormal;

  // A second product mutex; an existing one does not stop the install.
  if (const char* name = LookupKey("INST_MUTEX,")) ClaimMutex(name);

  ExpandKey(c.SourceSubdir, kTextSize, "MESSAGE");
  if (c.SourceSubdir[0]) {
    ConvertLineBreaks(c.SourceSubdir);
    if (SetupMessage(c.SourceSubdir, plat::kMbYesNo) != plat::kIdYes) {
      return SetupExit::kNormal;
    }
  }
  ExpandKey(c.SourceSubdir, kTextSize, "INSTFROM");

  RunOptionsDialog();
  if (!OptionsAccepted) return SetupExit::kNormal;

  c.ErrorText[0] = '\0';
  plat::Window progress = OpenInstallProgress(IDD_INSTALL_PROGRESS);
  ErrorClass = kErrorNone;
  RunInstallJob(progress);
  plat::DestroyDialog(progress);

  if (InstallStatus == kStatusCancelled) {
    RollBack();
    SetupMessage("インストールを中止しました。", plat::kMbIconInformation);
    return SetupExit::kNormal;
  }
  if (InstallStatus != kStatusOk) {
    // The user reads what failed before the evidence is removed.
    ShowFailure();
    RollBack();
    return SetupExit::kNormal;
  }
  int launched = RunPostInstallActions();
  if (launched != kNoGameToStart) return static_cast<SetupExit>(launched);
  SetupMessage("インストールが終了しました。", plat::kMbIconInformation);
  return SetupExit::kNormal;
}

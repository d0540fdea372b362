// Uninstall mode: from the hand-over to a temporary copy to the closing
// message. Every message box here is captioned with UninstallCaption and
// has no owner.
#include "base/cp932.h"
#include "base/install_state.h"
#include "driver/command_line.h"
#include "driver/messages.h"
#include "driver/uninstall_mode.h"
#include "driver/setup_main.h"
#include "driver/temp_copy.h"
#include "environment/start_checks.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"
#include "removal/removal_engine.h"
#include "removal/running_program.h"
#include "resources/resource_ids.h"
#include "ui/uninstall_dialogs.h"

namespace {

// The run goes on from the folder it empties only when the user agrees.
bool MayGoOnInPlace() {
  char message[kTextSize];
  FormatText(message, sizeof message,
             "アンインストール一時ファイルを作成できません。\r\n"
             "\"%s\"が書き込み可能なフォルダではありません。\r\n"
             "一部のファイルが削除できない場合がありますが\r\n"
             "このままアンインストールを実行しますか？",
             InstallContext.ErrorText);
  if (UninstallMessage(message, plat::kMbYesNo | plat::kMbIconWarning) ==
      plat::kIdYes) {
    return true;
  }
  UninstallMessage("アンインストールを中止します。", plat::kMbIconInformation);
  return false;
}

// Whether the game named by the log's main-program record runs; without
// that record nothing is checked.
bool GameIsRunning() {
  char* name = InstallContext.SourceSubdir;
  if (FindLogRecord(RecordKind::kProgram, name) != 0) return false;
  AppendText(name, kTextSize, ".exe");
  return IsProgramRunning(name) != 0;
}

}  // namespace

SetupExit RunUninstallMode() {
  InstallContextRecord& c = InstallContext;

  // The copy empties the folder this program lies in.
  if (!UninstallCopy) {
    if (HandOverToTempCopy(kUninstallCopyName, kUninstallCopyArguments) == 0) {
      return SetupExit::kNormal;
    }
    if (!MayGoOnInPlace()) return SetupExit::kNormal;
  }

  if (LoadUninstallLog(c.SourceDir) != 0) {
    UninstallMessage("アンインストール情報が見つかりません。",
                     plat::kMbIconInformation);
    return SetupExit::kNormal;
  }
  // What the log may name: the tree of the folder it lies in, the start
  // menu, the desktop and the save-data folders; the removal passes over
  // the rest. A folder not found names nothing.
  CopyText(c.TargetDir, kTextSize, c.SourceDir);
  if (char* cut = FindLastBackslash(c.TargetDir)) *cut = '\0';
  FindUserFolders();
  if (FindLogRecord(RecordKind::kCaption, c.TitleText) == 0) {
    CopyText(UninstallCaption, kTextSize, c.TitleText);
  }
  if (GameIsRunning()) {
    UninstallMessage("本体プログラムが実行中です。アンインストールできません。",
                     plat::kMbIconInformation);
    return SetupExit::kNormal;
  }

  // Only "はい" answers the question: a dialog that could not be shown
  // removes nothing.
  InstallStatus = kStatusCancelled;
  plat::RunModalDialog(IDD_UNINSTALL_CONFIRM, nullptr, &UninstallConfirmProc);
  if (InstallStatus != kStatusOk) return SetupExit::kNormal;

  plat::Window progress = plat::CreateModelessDialog(
      IDD_UNINSTALL_PROGRESS, nullptr, &UninstallProgressProc);
  plat::SetCaption(progress, UninstallCaption);
  plat::ShowDialog(progress);
  FilesLeft = 0;
  const bool changed = LoadedLogSeal() == LogSeal::kChanged;
  RemoveLoggedItems(progress, 1);

  // The running file cannot delete itself: the next start does. For the
  // temporary copy that is the copy.
  ScheduleOwnDeletion();
  plat::DestroyDialog(progress);

  // A log changed after its install named what it may not be trusted
  // with: the player learns that only the game's folder was emptied.
  const char* closing =
      changed ? "アンインストールが終了しました。\n"
                "アンインストール情報がインストール後に変更されていたため、\n"
                "ゲームのフォルダの外にあるものは削除していません。"
      : FilesLeft ? "アンインストールが終了しました。\n"
                    "削除できなかったファイルがあります。"
                  : "アンインストールが終了しました。";
  UninstallMessage(closing, plat::kMbIconInformation);
  return SetupExit::kNormal;
}

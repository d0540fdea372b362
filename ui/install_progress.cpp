#include "ui/install_progress.h"

#include "base/cp932.h"
#include "base/install_state.h"
#include "resources/resource_ids.h"
#include "script/expand.h"
#include "ui/window_helpers.h"

namespace {

int OnInit(plat::Window dialog) {
  ExpandKey(InstallContext.TitleText, kTextSize, "TITLE");
  AppendText(InstallContext.TitleText, kTextSize, "　インストール");
  plat::SetCaption(dialog, InstallContext.TitleText);
  CenterWindow(dialog);
  return 1;
}

// The question is asked from inside an engine's message pump; a second
// cancel while it is open, or after a Yes, asks nothing more.
int OnCommand(plat::Window, int id, int) {
  if (id != IDCANCEL) return 0;
  if (CancelQuestionOpen) return 1;
  CancelQuestionOpen = 1;
  if (plat::ShowMessage(nullptr, "インストールを中止しますか？", kSetupCaption,
                        plat::kMbYesNo) == plat::kIdYes) {
    InstallStatus = kStatusCancelled;
  } else {
    CancelQuestionOpen = 0;
  }
  return 1;
}

}  // namespace

int CancelQuestionOpen = 0;

void ResetInstallProgress() { CancelQuestionOpen = 0; }

const plat::DialogHandler InstallProgressProc = {OnInit, OnCommand};

plat::Window OpenInstallProgress(int resourceId) {
  plat::Window dialog =
      plat::CreateModelessDialog(resourceId, nullptr, &InstallProgressProc);
  plat::ShowDialog(dialog);
  return dialog;
}

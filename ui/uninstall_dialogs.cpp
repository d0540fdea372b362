/*
 * Handlers for the uninstall question dialog and the uninstall progress dialog, each exported as a
 * DialogHandler pair made of an init function and a command function. When the question dialog
 * opens, it takes its text from the uninstall log and its caption from UninstallCaption, then
 * centres itself. Its command handler stores the answer in InstallStatus and RemoveSaveData, which
 * the caller reads once the modal loop has returned.
 */
#include "ui/uninstall_dialogs.h"

#include "base/install_state.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "ui/window_helpers.h"

namespace {

int OnConfirmInit(plat::Window dialog) {
  InstallContextRecord& c = InstallContext;
  // A zero return means a question record was found and copied into TitleText; on any other return
  // the template's own question stays in place.
  if (FindLogRecord(RecordKind::kQuestion, c.TitleText) == 0) {
    plat::SetItemText(dialog, IDC_UNINSTALL_TEXT, c.TitleText);
  }
  // Without save data there is nothing for the box to decide.
  char saveData[kTextSize];
  if (FindLogRecord(RecordKind::kSaveData, saveData) != 0) {
    plat::CloseItem(dialog, IDC_REMOVE_SAVES);
  }
  plat::SetCaption(dialog, UninstallCaption);
  CenterWindow(dialog);
  return 1;
}

int OnConfirmCommand(plat::Window dialog, int id, int) {
  if (id == IDOK) {
    InstallStatus = kStatusOk;
    // A removed box reads as unticked.
    RemoveSaveData = plat::IsItemChecked(dialog, IDC_REMOVE_SAVES);
    plat::EndModalDialog(dialog, IDOK);
    return 1;
  }
  if (id == IDCANCEL) {
    InstallStatus = kStatusCancelled;
    plat::EndModalDialog(dialog, IDCANCEL);
    return 1;
  }
  return 0;
}

int OnProgressInit(plat::Window dialog) {
  CenterWindow(dialog);
  return 1;
}

// Esc arrives as the cancel command; taken and ignored.
int OnProgressCommand(plat::Window, int id, int) { return id == IDCANCEL; }

}  // namespace

const plat::DialogHandler UninstallConfirmProc = {OnConfirmInit,
                                                  OnConfirmCommand};
const plat::DialogHandler UninstallProgressProc = {OnProgressInit,
                                                   OnProgressCommand};

#include "ui/options_dialog.h"

#include "base/install_state.h"
#include "base/cp932.h"
#include "resources/resource_ids.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "ui/window_helpers.h"

namespace {

// The type buttons, bound to install types 0 to 3.
const int kTypeButtons[kOfferedTypes] = {IDC_TYPE0, IDC_TYPE1, IDC_TYPE2,
                                         IDC_TYPE3};

void ShowTargetAndSpace(plat::Window dialog) {
  plat::SetItemText(dialog, IDC_TARGET_DIR, InstallContext.TargetDir);
  plat::SetItemText(dialog, IDC_DISK_SPACE, DiskSpaceText);
}

int OnInit(plat::Window dialog) {
  ExpandKey(InstallContext.TitleText, kTextSize, "TITLE");
  AppendText(InstallContext.TitleText, kTextSize, "　インストール");
  plat::SetCaption(dialog, InstallContext.TitleText);
  CenterWindow(dialog);
  SelectInstallType(dialog, IDC_TYPE0);
  plat::SetItemText(dialog, IDC_SELECT_DIR, InstallContext.SelectDir);
  ShowTargetAndSpace(dialog);

  // Buttons without a type go; the script numbers its types from 0 without
  // gaps, and types 4 to 9 are never offered.
  for (int i = kOfferedTypes - 1; i >= 1; --i) {
    if (InstallTypeCount < i + 1) plat::CloseItem(dialog, kTypeButtons[i]);
  }
  for (int i = 0; i < kOfferedTypes; ++i) {
    if (InstallTypeCount > i) {
      plat::SetItemText(dialog, kTypeButtons[i], InstallTypeTable[i].Name);
    }
  }
  if (DesktopShortcutState) plat::SetItemChecked(dialog, IDC_DESKTOP_SHORTCUT, 1);
  BringToForeground(dialog);
  return 1;  // let the system place the focus
}

int OnCommand(plat::Window dialog, int id, int code) {
  switch (id) {
    case IDOK:
      if (code != plat::kBnClicked) return 0;
      DesktopShortcutState = plat::IsItemChecked(dialog, IDC_DESKTOP_SHORTCUT);
      if (ValidateTargetDir(dialog)) {
        OptionsAccepted = 1;
        plat::EndModalDialog(dialog, IDOK);
      }
      return 1;
    case IDCANCEL:
      plat::EndModalDialog(dialog, IDCANCEL);
      return 1;
    case IDC_TYPE0:
    case IDC_TYPE1:
    case IDC_TYPE2:
    case IDC_TYPE3:
      if (code != plat::kBnClicked) return 0;
      SelectInstallType(dialog, id);
      return 1;
    case IDC_BROWSE:
      if (code != plat::kBnClicked) return 0;
      if (BrowseForFolder(dialog, InstallContext.SelectDir, "インストール先")) {
        RecomputeTargetDir();
        plat::SetItemText(dialog, IDC_SELECT_DIR, InstallContext.SelectDir);
        ShowTargetAndSpace(dialog);
      }
      return 1;
    case IDC_SELECT_DIR:
      // Any notification of the edit box: TargetDir follows every keystroke.
      plat::GetItemText(dialog, IDC_SELECT_DIR, InstallContext.SelectDir,
                        kPathSize);
      RecomputeTargetDir();
      ShowTargetAndSpace(dialog);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

const plat::DialogHandler OptionsDialogProc = {OnInit, OnCommand};

void RunOptionsDialog() {
  plat::RunModalDialog(IDD_INSTALL_OPTIONS, nullptr, &OptionsDialogProc);
}

void SelectInstallType(plat::Window dialog, int buttonId) {
  for (int i = 0; i < kOfferedTypes; ++i) {
    int checked = kTypeButtons[i] == buttonId;
    plat::SetItemChecked(dialog, kTypeButtons[i], checked);
    if (checked) SelectedInstallType = i;
  }
  plat::SetItemText(dialog, IDC_DESCRIPTION,
                    InstallTypeTable[SelectedInstallType].Description);
  FormatSpaceLine();
  plat::SetItemText(dialog, IDC_DISK_SPACE, DiskSpaceText);
}

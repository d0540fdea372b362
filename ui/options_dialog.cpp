#include "ui/options_dialog.h"

#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/safe_paths.h"
#include "install/machine_folders.h"
#include "install/target_dir.h"
#include "removal/removal_engine.h"
#include "resources/resource_ids.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "ui/window_helpers.h"

namespace {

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
  const int offered = OfferedTypeCount(InstallTypeCount);
  for (int i = kOfferedTypes - 1; i >= 1; --i) {
    if (i >= offered) plat::CloseItem(dialog, kInstallTypeButtons[i]);
  }
  for (int i = 0; i < offered; ++i) {
    plat::SetItemText(dialog, kInstallTypeButtons[i], InstallTypeTable[i].Name);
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

int Tell(plat::Window dialog, const char* format, unsigned style) {
  char text[kTextSize];
  FormatText(text, sizeof text, format, InstallContext.TargetDir);
  return plat::ShowMessage(dialog, text, kSetupCaption, style);
}

// A drive root, the Windows folder, the system folder and what lies below
// them hold what the system owns: an install there would overwrite it, and
// its rollback or uninstall remove it. So does a path that does not say
// plainly where it leads. A programs folder, the all-users or public
// profile, the Users folder or a profile taken whole would make the log's
// folder all of it (an earlier uinst.dat planted there is merged).
bool HoldsWhatTheSystemOwns(const char* target) {
  if (PathProblem(target, kPlainPath)) return true;
  MachineFolders machine;
  FindMachineFolders(&machine);
  return IsPathWithin(target, machine.windows) ||
         IsPathWithin(target, machine.system) || IsSharedFolder(target, machine);
}

}  // namespace

const int kInstallTypeButtons[kOfferedTypes] = {IDC_TYPE0, IDC_TYPE1, IDC_TYPE2,
                                                IDC_TYPE3};

const plat::DialogHandler OptionsDialogProc = {OnInit, OnCommand};

void RunOptionsDialog() {
  plat::RunModalDialog(IDD_INSTALL_OPTIONS, nullptr, &OptionsDialogProc);
}

void SelectInstallType(plat::Window dialog, int buttonId) {
  for (int i = 0; i < kOfferedTypes; ++i) {
    int checked = kInstallTypeButtons[i] == buttonId;
    plat::SetItemChecked(dialog, kInstallTypeButtons[i], checked);
    if (checked) SelectedInstallType = i;
  }
  plat::SetItemText(dialog, IDC_DESCRIPTION,
                    InstallTypeTable[SelectedInstallType].Description);
  FormatSpaceLine();
  plat::SetItemText(dialog, IDC_DISK_SPACE, DiskSpaceText);
}

int ValidateTargetDir(plat::Window dialog) {
  const char* target = InstallContext.TargetDir;
  if (!StartsWithDriveLetter(target) || target[2] != '\\' ||
      HoldsWhatTheSystemOwns(target)) {
    if (strcmp(target, kTargetTooDeep) == 0) {
      plat::ShowMessage(dialog, kTargetTooDeep, kSetupCaption, plat::kMbIconInformation);
    } else {
      Tell(dialog, "%sにはインストールできません。", plat::kMbIconInformation);
    }
    return 0;
  }
  char root[4];
  DriveRootOf(target, root);
  int type = plat::DriveTypeOf(root);
  if (type == plat::kDriveCdrom) {
    Tell(dialog, "%sにはインストールできません。", plat::kMbIconInformation);
    return 0;
  }
  if (type != plat::kDriveFixed &&
      Tell(dialog,
           "内蔵ハードディスク以外にインストールすることはお勧めしません。\n"
           "%sにインストールしますか？",
           plat::kMbIconWarning | plat::kMbYesNo) != plat::kIdYes) {
    return 0;
  }
  if (FreeSpaceMB(target) < RequiredMB()) {
    plat::ShowMessage(dialog, "ディスクの空き容量が不足しています。",
                      kSetupCaption, plat::kMbIconInformation);
    return 0;
  }
  // A drive root never gets here: it was refused above.
  int kind = plat::PathKind(target);
  if (kind == plat::kPathMissing) {
    if (Tell(dialog, "%sは存在していません。作成しますか？", plat::kMbYesNo) !=
        plat::kIdYes) {
      return 0;
    }
    // Each level made is logged, so a later rollback or uninstall removes
    // it; a failed creation has already removed the levels it made.
    if (CreateDirectoriesOrRollBack(target) != 0) {
      plat::ShowMessage(dialog, "ディレクトリが作成できません。", kSetupCaption,
                        plat::kMbIconInformation);
      return 0;
    }
    kind = plat::PathKind(target);
    // A target made and then refused is not left behind.
    if (kind != plat::kPathDirectory) RemoveLoggedItems(nullptr, 0);
  }
  if (kind != plat::kPathDirectory) {
    Tell(dialog, "%sはディレクトリではありません。", plat::kMbIconInformation);
    return 0;
  }
  return 1;
}

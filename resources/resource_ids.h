// Identifiers of the program's dialogs and their controls. Shared by the
// resource script and the dialog logic; plain #defines so windres reads it.
#ifndef RESOURCES_RESOURCE_IDS_H_
#define RESOURCES_RESOURCE_IDS_H_

// Dialogs.
#define IDD_INSTALL_PROGRESS 101   // copy progress
#define IDD_INSTALL_OPTIONS 102    // target, install type, desktop shortcut
#define IDD_ROLLBACK 103           // notice while an install is rolled back
#define IDD_UNINSTALL_CONFIRM 104  // question before an uninstall
#define IDD_UNINSTALL_PROGRESS 105 // uninstall progress

// Standard buttons.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

// Controls.
#define IDC_PROGRESS 1000      // progress bar (101, 105)
#define IDC_BROWSE 1001        // "change target" button (102)
#define IDC_TYPE0 1002         // install type radio buttons (102)
#define IDC_TYPE1 1003
#define IDC_TYPE2 1004
#define IDC_SELECT_DIR 1005    // edit box with the chosen folder (102)
#define IDC_TARGET_DIR 1006    // the derived install directory (102)
#define IDC_DESCRIPTION 1007   // description of the selected type (102)
#define IDC_DISK_SPACE 1008    // required and free space (102)
#define IDC_CURRENT_FILE 1009  // file being copied (101)
#define IDC_TYPE3 1009         // fourth install type button (102)
#define IDC_STAGE 1010         // stage text (101, 105)
#define IDC_UNINSTALL_TEXT 1011  // the uninstall question (104)
#define IDC_REMOVE_SAVES 1012    // "delete save data too" box (104)
#define IDC_DESKTOP_SHORTCUT 1013  // desktop shortcut box (102)

#endif  // RESOURCES_RESOURCE_IDS_H_

// The install options dialog: target folder, install type, desktop shortcut.
#ifndef UI_OPTIONS_DIALOG_H_
#define UI_OPTIONS_DIALOG_H_

#include "base/bounds.h"
#include "platform/platform.h"

// The dialog's logic; the system's dialog procedure forwards to it.
extern const plat::DialogHandler OptionsDialogProc;

// The type buttons, bound to install types 0 to 3.
extern const int kInstallTypeButtons[kOfferedTypes];

// Shows the dialog modally without owner. Afterwards OptionsAccepted tells
// whether the user started the install.
void RunOptionsDialog();

// Checks the given type button, unchecks the others, and shows that type's
// description and the disk-space line.
void SelectInstallType(plat::Window dialog, int buttonId);

// 1 when the install may start into TargetDir, 0 when the dialog is to stay
// open (after telling the user why).
int ValidateTargetDir(plat::Window dialog);

#endif  // UI_OPTIONS_DIALOG_H_

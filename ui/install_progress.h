// The dialogs that accompany an install: the copy progress (101) and the
// notice while a cancelled or failed install is rolled back (103).
#ifndef UI_INSTALL_PROGRESS_H_
#define UI_INSTALL_PROGRESS_H_

#include "platform/platform.h"

// One procedure serves both dialogs. On opening it captions the dialog with
// the script's TITLE and centres it; the cancel command (the button of 101,
// or Esc) asks whether to stop, and Yes sets InstallStatus to cancelled.
// The engines that run inside the dialog write its controls themselves.
extern const plat::DialogHandler InstallProgressProc;

// Dialog `resourceId` made modeless without owner and shown; the driver
// destroys it when its engine returns.
plat::Window OpenInstallProgress(int resourceId);

// 1 while the cancel question is open, and after its Yes.
extern int CancelQuestionOpen;
// Closes the question's flag (a fresh process).
void ResetInstallProgress();

#endif  // UI_INSTALL_PROGRESS_H_

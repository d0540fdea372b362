// The dialogs of an uninstall: the question before it (104), with the box
// that deletes the save data too, and the progress while it runs (105).
#ifndef UI_UNINSTALL_DIALOGS_H_
#define UI_UNINSTALL_DIALOGS_H_

#include "platform/platform.h"

// Dialog 104. On opening it shows the log's uninstall text ("T") in place
// of the template's question, removes the save-data box when the log has no
// save data ("O"), takes UninstallCaption as caption and centres itself.
// "はい" sets InstallStatus to 0 and RemoveSaveData to the box's state;
// "いいえ", Esc and the close box set InstallStatus to cancelled.
extern const plat::DialogHandler UninstallConfirmProc;

// Dialog 105: centred on opening; Esc does nothing, so the removal running
// inside it cannot be interrupted.
extern const plat::DialogHandler UninstallProgressProc;

#endif  // UI_UNINSTALL_DIALOGS_H_

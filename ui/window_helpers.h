// Window operations shared by every dialog.
#ifndef UI_WINDOW_HELPERS_H_
#define UI_WINDOW_HELPERS_H_

#include "platform/platform.h"

// Centres `window` over its owner, or over the desktop when it has none,
// without resizing, reordering or activating it.
void CenterWindow(plat::Window window);
// Makes `window` the foreground window even when another thread's window is
// in front, by sharing that thread's input for the moment of the switch.
void BringToForeground(plat::Window window);
// The shell's folder browser. Returns 1 with the chosen folder in `buffer`
// (260 bytes), 0 on cancel with the buffer unchanged.
int BrowseForFolder(plat::Window owner, char* buffer, const char* title);

#endif  // UI_WINDOW_HELPERS_H_

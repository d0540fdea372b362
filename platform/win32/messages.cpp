// Message boxes and the message pump.
#include "platform/win32/win32_common.h"

namespace plat {

int ShowMessage(Window owner, const char* text, const char* caption,
                unsigned style) {
  return MessageBoxA(win32::AsHwnd(owner), text, caption, style);
}

void PumpMessages(Window window) {
  HWND dialog = win32::AsHwnd(window);
  MSG msg;
  while (PeekMessageA(&msg, dialog, 0, 0, PM_REMOVE)) {
    // The dialog gets the first look so that Esc and Enter become commands.
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace plat

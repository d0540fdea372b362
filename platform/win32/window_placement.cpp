// Window placement and the foreground switch.
#include "platform/win32/win32_common.h"

namespace plat {

int GetWindowRectangle(Window window, Rect* rect) {
  RECT r;
  // Screen coordinates of the whole window, frame included.
  if (!GetWindowRect(win32::AsHwnd(window), &r)) return -1;
  rect->left = r.left;
  rect->top = r.top;
  rect->right = r.right;
  rect->bottom = r.bottom;
  return 0;
}

Window OwnerOf(Window window) {
  return GetWindow(win32::AsHwnd(window), GW_OWNER);
}

Window DesktopWindow() { return GetDesktopWindow(); }

void MoveWindowTo(Window window, long left, long top) {
  // SWP_NOSIZE makes the zero width and height ignored; z-order and activation stay as they were.
  SetWindowPos(win32::AsHwnd(window), nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

unsigned long ForegroundThread() {
  // A null foreground window gives thread id 0.
  return GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
}

unsigned long CurrentThread() { return GetCurrentThreadId(); }

void AttachInput(unsigned long fromThread, unsigned long toThread, int attach) {
  // The two threads share input state until the same call is made again with attach zero.
  AttachThreadInput(fromThread, toThread, attach ? TRUE : FALSE);
}

void SetForeground(Window window) { SetForegroundWindow(win32::AsHwnd(window)); }

}  // namespace plat

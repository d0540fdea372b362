/*
 * Window helpers on the plat layer: centring a window over its owner, forcing it to the
 * foreground, and running the folder browser into a caller's buffer.
 */
#include "ui/window_helpers.h"

#include "base/install_state.h"
#include "base/cp932.h"

void CenterWindow(plat::Window window) {
  plat::Rect self;
  plat::Rect outer;
  plat::Window owner = plat::OwnerOf(window);
  if (!owner) owner = plat::DesktopWindow();
  if (plat::GetWindowRectangle(window, &self) != 0 ||
      plat::GetWindowRectangle(owner, &outer) != 0) {
    return;
  }
  long width = self.right - self.left;
  long height = self.bottom - self.top;
  // Signed division, truncating toward zero, as a window larger than its
  // owner must move left and up.
  long left = outer.left + ((outer.right - outer.left) - width) / 2;
  long top = outer.top + ((outer.bottom - outer.top) - height) / 2;
  plat::MoveWindowTo(window, left, top);
}

void BringToForeground(plat::Window window) {
  unsigned long foreground = plat::ForegroundThread();
  unsigned long self = plat::CurrentThread();
  // Joining this thread's input to the foreground thread's lets the switch take effect; the join
  // is undone right after it.
  plat::AttachInput(self, foreground, 1);
  plat::SetForeground(window);
  plat::AttachInput(self, foreground, 0);
}

int BrowseForFolder(plat::Window owner, char* buffer, const char* title) {
  char chosen[kPathSize];
  if (!plat::BrowseFolder(owner, title, chosen)) return 0;
  // CopyText bounds the copy to kPathSize, so a longer choice is cut to fit the buffer.
  CopyText(buffer, kPathSize, chosen);
  return 1;
}

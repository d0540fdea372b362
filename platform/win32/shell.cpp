// Shell folders and the folder browser.
#include "platform/win32/win32_common.h"

#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>

namespace plat {
namespace {

// Greys the first command of the browser's system menu once it stands.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM) {
  if (message == BFFM_INITIALIZED) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu) {
      UINT first = GetMenuItemID(menu, 0);
      EnableMenuItem(menu, first, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  return 0;
}

}  // namespace

int ShellFolderPath(int csidl, char* buffer) {
  return SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE) ? 1 : 0;
}

int BrowseFolder(Window owner, const char* title, char* buffer) {
  // The browser's shell objects need COM on this thread.
  HRESULT ole = OleInitialize(nullptr);

  char displayName[MAX_PATH];
  BROWSEINFOA info;
  ZeroMemory(&info, sizeof info);
  info.hwndOwner = win32::AsHwnd(owner);
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = displayName;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseCallback;

  int chosen = 0;
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (item) {
    char path[MAX_PATH];
    // An item without a file-system path counts as no choice, so the
    // caller's buffer stays as it was.
    if (SHGetPathFromIDListA(item, path)) {
      CopyText(buffer, MAX_PATH, path);
      chosen = 1;
    }
    CoTaskMemFree(item);
  }

  if (SUCCEEDED(ole)) OleUninitialize();
  return chosen;
}

}  // namespace plat

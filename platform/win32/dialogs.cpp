// Dialogs from the program's resources and their controls.
#include "platform/win32/win32_common.h"

#include <commctrl.h>

namespace plat {
namespace {

// The one dialog procedure of every dialog: it keeps the handler that the
// creator passed and forwards to it. Everything else is the dialog
// manager's.
INT_PTR CALLBACK ForwardingDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before onInit runs: setting a control's text there already
    // sends notifications back here.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const DialogHandler* handler = reinterpret_cast<const DialogHandler*>(lParam);
    if (handler && handler->onInit) return handler->onInit(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const DialogHandler* handler = reinterpret_cast<const DialogHandler*>(
        GetWindowLongPtrA(dialog, DWLP_USER));
    if (handler && handler->onCommand) {
      return handler->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    }
  }
  return FALSE;
}

// The progress bars need their window class registered before the first
// dialog that holds one is made. comctl32 is no known library, so it is
// loaded from the system folder by its path, never found beside the
// program; InitCommonControlsEx is missing from the oldest versions.
typedef BOOL(WINAPI* InitExFunction)(const INITCOMMONCONTROLSEX*);
typedef void(WINAPI* InitFunction)();
void RegisterCommonControls() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE comctl = win32::LoadSystemLibrary("comctl32.dll");
  if (!comctl) return;
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS;
  auto initEx = reinterpret_cast<InitExFunction>(reinterpret_cast<void*>(
      GetProcAddress(comctl, "InitCommonControlsEx")));
  if (initEx && initEx(&controls)) return;
  auto init = reinterpret_cast<InitFunction>(reinterpret_cast<void*>(
      GetProcAddress(comctl, "InitCommonControls")));
  if (init) init();
}

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

}  // namespace

intptr_t RunModalDialog(int resourceId, Window owner,
                        const DialogHandler* handler) {
  RegisterCommonControls();
  return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(resourceId),
                         win32::AsHwnd(owner), ForwardingDialogProc,
                         reinterpret_cast<LPARAM>(handler));
}

Window CreateModelessDialog(int resourceId, Window owner,
                            const DialogHandler* handler) {
  RegisterCommonControls();
  return CreateDialogParamA(ProgramInstance(), MAKEINTRESOURCEA(resourceId),
                            win32::AsHwnd(owner), ForwardingDialogProc,
                            reinterpret_cast<LPARAM>(handler));
}

void ShowDialog(Window dialog) {
  ShowWindow(win32::AsHwnd(dialog), SW_SHOW);
  // Painted now, not only at the engine's first pump.
  UpdateWindow(win32::AsHwnd(dialog));
}

void DestroyDialog(Window dialog) { DestroyWindow(win32::AsHwnd(dialog)); }

void EndModalDialog(Window dialog, intptr_t result) {
  EndDialog(win32::AsHwnd(dialog), result);
}

void SetCaption(Window window, const char* text) {
  SetWindowTextA(win32::AsHwnd(window), text);
}

void SetItemText(Window dialog, int controlId, const char* text) {
  SetDlgItemTextA(win32::AsHwnd(dialog), controlId, text);
}

size_t GetItemText(Window dialog, int controlId, char* buffer, size_t size) {
  if (size == 0) return 0;
  buffer[0] = '\0';
  UINT n = GetDlgItemTextA(win32::AsHwnd(dialog), controlId, buffer,
                           win32::AsInt(size));
  return n < size ? n : size - 1;
}

int IsItemChecked(Window dialog, int controlId) {
  return SendDlgItemMessageA(win32::AsHwnd(dialog), controlId, BM_GETCHECK, 0,
                             0) == BST_CHECKED
             ? 1
             : 0;
}

void SetItemChecked(Window dialog, int controlId, int checked) {
  SendDlgItemMessageA(win32::AsHwnd(dialog), controlId, BM_SETCHECK,
                      checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CloseItem(Window dialog, int controlId) {
  HWND control = GetDlgItem(win32::AsHwnd(dialog), controlId);
  if (control) SendMessageA(control, WM_CLOSE, 0, 0);
}

void SetProgressPosition(Window dialog, int controlId, int percent) {
  SendDlgItemMessageA(win32::AsHwnd(dialog), controlId, PBM_SETPOS,
                      static_cast<WPARAM>(percent), 0);
}

}  // namespace plat

// The installer looks the desktop shell up by its window class; Wine has no
// such window, so one hidden window of that class stands in for it.
#include "uia.h"

namespace uia {
namespace {

LRESULT CALLBACK ProgmanProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(h, m, w, l);
}

}  // namespace

DWORD WINAPI RunProgman(void* ready) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProgmanProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Progman";
  RegisterClassW(&wc);
  HWND h = CreateWindowExW(0, L"Progman", L"Program Manager", WS_POPUP, 0, 0,
                           0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  if (ready) SetEvent((HANDLE)ready);
  if (!h) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void StartProgman() {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(CreateThread(nullptr, 0, RunProgman, ready, 0, nullptr));
  WaitForSingleObject(ready, 5000);
  CloseHandle(ready);
  if (!FindWindowA("Progman", nullptr)) throw Failure{"no Progman window"};
}

}  // namespace uia

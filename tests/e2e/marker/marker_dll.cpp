// A library planted where a hostile player can put one (beside a program,
// in TMP): when a process maps it, it writes "<its own path>.loaded" with
// the path of that process, so a scenario can tell from outside who loaded
// it. It exports the functions the planted names are asked for, doing
// nothing.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char path[MAX_PATH + 8];
  char program[MAX_PATH];
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  lstrcatA(path, ".loaded");
  DWORD m = GetModuleFileNameA(nullptr, program, sizeof program);
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  DWORD written;
  WriteFile(file, program, m, &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
  return TRUE;
}

extern "C" {
__declspec(dllexport) void WINAPI InitCommonControls() {}
__declspec(dllexport) BOOL WINAPI InitCommonControlsEx(const void*) { return FALSE; }
__declspec(dllexport) INT WINAPI VDMEnumTaskWOWEx(DWORD, void*, LPARAM) { return 0; }
}

// Libraries come from the system folder only. The program runs as an
// administrator while its own folder (a player's download, a temp folder)
// and the current folder may belong to the player: a library found there
// would run with the administrator's rights.
#include "platform/win32/win32_common.h"

namespace plat {
namespace win32 {
namespace {

// Not in every SDK's headers: Windows 8, and 7 or Vista with KB2533623.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
typedef BOOL(WINAPI* SetDefaultDllDirectoriesFunction)(DWORD);
typedef BOOL(WINAPI* SetDllDirectoryFunction)(const char*);

}  // namespace

FARPROC LinkedFunction(const char* library, const char* name) {
  // Mapped already: asked for, never searched.
  HMODULE module = GetModuleHandleA(library);
  return module ? GetProcAddress(module, name) : nullptr;
}

void RestrictLibrarySearch() {
  auto setDefault = LinkedCall<SetDefaultDllDirectoriesFunction>(
      "kernel32.dll", "SetDefaultDllDirectories");
  if (setDefault && setDefault(kSearchSystem32)) return;
  // XP SP1 on: at least the current folder leaves the search.
  auto setDirectory =
      LinkedCall<SetDllDirectoryFunction>("kernel32.dll", "SetDllDirectoryA");
  if (setDirectory) setDirectory("");
}

HMODULE LoadSystemLibrary(const char* name) {
  char path[MAX_PATH];
  UINT n = GetSystemDirectoryA(path, sizeof path);
  // A cut path would name another file.
  if (n == 0 || n + 1 + lstrlenA(name) >= sizeof path) return nullptr;
  lstrcatA(path, "\\");
  lstrcatA(path, name);
  // The altered search looks for the library's own imports beside it, in
  // the system folder, not beside the program.
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace win32
}  // namespace plat

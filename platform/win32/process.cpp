// The running process: its path, directory, environment, the system version,
// named mutexes and heap blocks.
#include "platform/win32/win32_common.h"

namespace plat {

size_t OwnProgramPath(char* buffer, size_t size) {
  if (size == 0) return 0;
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A full buffer means a cut path that older systems leave unterminated.
  if (n == 0 || n >= sizeof path) {
    buffer[0] = '\0';
    return 0;
  }
  return CopyText(buffer, size, path);
}

int ChangeDirectory(const char* path) {
  return SetCurrentDirectoryA(path) ? 0 : -1;
}

int ReadEnvironment(const char* name, char* buffer, size_t size) {
  char small[MAX_PATH];
  SetLastError(ERROR_SUCCESS);
  DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
  if (n == 0) {
    // Zero is also the length of a variable that is set but empty.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return 0;
    if (size) buffer[0] = '\0';
    return 1;
  }
  if (n < sizeof small) {
    CopyText(buffer, size, small);
    return 1;
  }
  // Longer than a path: n is the room it needs, NUL included.
  char* whole = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, n));
  if (!whole) return 0;
  DWORD got = GetEnvironmentVariableA(name, whole, n);
  int set = 0;
  if (got > 0 && got < n) {
    CopyText(buffer, size, whole);
    set = 1;
  }
  HeapFree(GetProcessHeap(), 0, whole);
  return set;
}

int QueryVersion(VersionInfo* info) {
  OSVERSIONINFOA version;
  ZeroMemory(&version, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return -1;
  info->major = version.dwMajorVersion;
  info->minor = version.dwMinorVersion;
  info->platformId = version.dwPlatformId;
  return 0;
}

Handle CreateNamedMutex(const char* name, bool* alreadyExisted) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  // Read at once: any later call may overwrite the last error.
  DWORD error = GetLastError();
  if (!mutex) return nullptr;
  *alreadyExisted = (error == ERROR_ALREADY_EXISTS);
  return mutex;
}

void CloseKernelHandle(Handle handle) {
  if (handle) CloseHandle(handle);
}

void* AllocateBlock(size_t size) {
  return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void FreeBlock(void* block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace plat

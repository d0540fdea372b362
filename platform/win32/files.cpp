// Files, deletion at the next start, drives and the Windows directory.
#include "platform/win32/win32_common.h"

namespace plat {

// Returns -1 both for a path that cannot be queried and for a folder, so a non-negative value is
// always a file's size.
int64_t FileSizeOf(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Only a failed open returns -1; a read that fails later ends the loop, and the bytes read so far
// are returned.
int64_t ReadFileStart(const char* path, void* buffer, size_t size) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  char* at = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < size) {
    DWORD want = win32::AsDword(size - total);
    DWORD got = 0;
    if (!ReadFile(file, at + total, want, &got, nullptr) || got == 0) break;
    total += got;
  }
  CloseHandle(file);
  return static_cast<int64_t>(total);
}

size_t ShortPathOf(const char* path, char* buffer, size_t size) {
  char shortPath[MAX_PATH];
  DWORD n = GetShortPathNameA(path, shortPath, sizeof shortPath);
  // A cut path would name another file.
  if (n == 0 || n >= sizeof shortPath || n >= size) return 0;
  return CopyText(buffer, size, shortPath);
}

int ScheduleRemovalAtReboot(const char* path) {
  return MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : -1;
}

int DriveTypeOf(const char* root) { return static_cast<int>(GetDriveTypeA(root)); }

// Reports the bytes available to the calling user, which quotas can make smaller than the volume's
// total free space.
int FreeBytesAvailable(const char* root, uint64_t* bytes) {
  ULARGE_INTEGER available;
  ULARGE_INTEGER total;
  ULARGE_INTEGER free;
  if (!GetDiskFreeSpaceExA(root, &available, &total, &free)) return -1;
  *bytes = available.QuadPart;
  return 0;
}

size_t WindowsDirectory(char* buffer, size_t size) {
  char path[MAX_PATH];
  UINT n = GetWindowsDirectoryA(path, sizeof path);
  // A result of MAX_PATH or more is the size the path would need, so such a path is refused and 0
  // is returned.
  if (n == 0 || n >= sizeof path) return 0;
  return CopyText(buffer, size, path);
}

size_t SystemDirectory(char* buffer, size_t size) {
  char path[MAX_PATH];
  UINT n = GetSystemDirectoryA(path, sizeof path);
  if (n == 0 || n >= sizeof path) return 0;
  return CopyText(buffer, size, path);
}

}  // namespace plat

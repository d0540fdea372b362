// Open files, file status and times, directories, directory searches and
// volume labels.
#include "platform/win32/win32_common.h"

namespace plat {
namespace {

// Joins the two 32-bit halves of a FILETIME into one 64-bit count of 100-nanosecond ticks, so a
// high word of 1 and a low word of 2 give 0x100000002.
uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Splits a tick count back into the two halves, the inverse of Ticks, so a value read by
// GetFileStatus can be handed back to SetFileTimes unchanged.
FILETIME AsFiletime(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

// GetFileStatus uses this to refuse a pattern with '*' or '?', so that a pattern is never reported
// as one file's status.
bool HasWildcard(const char* path) {
  for (const char* p = path; *p; ++p) {
    if (*p == '*' || *p == '?') return true;
  }
  return false;
}

// One directory search, kept on the process heap and handed out as the opaque Search; FindNext
// refills data in place, and FindEnd releases both the find handle and the block.
struct OpenSearch {
  HANDLE handle;
  WIN32_FIND_DATAA data;
};

void Take(const WIN32_FIND_DATAA& data, FoundFile* found) {
  CopyText(found->name, sizeof found->name, data.cFileName);
  found->directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// kRead asks for read access and every other mode for write access; only kCreate makes or empties
// the file, while kRead and kAppend need it to exist already. Other openers may read the file
// while it is open, but not write it.
File FileOpen(const char* path, OpenMode mode) {
  DWORD access = mode == OpenMode::kRead ? GENERIC_READ : GENERIC_WRITE;
  DWORD disposition = mode == OpenMode::kCreate ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE file = CreateFileA(path, access, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // INVALID_SET_FILE_POINTER can also be the low half of a real position, so only a set last error
  // counts as a failed move to the end.
  if (mode == OpenMode::kAppend &&
      SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
      GetLastError() != NO_ERROR) {
    CloseHandle(file);
    return nullptr;
  }
  return file;
}

// Reads until the buffer is full or ReadFile reports no more bytes, so a short count means end of
// file; any failed read returns -1, even after bytes have arrived.
int64_t FileRead(File file, void* buffer, size_t size) {
  char* at = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(file, at + total, win32::AsDword(size - total), &got,
                  nullptr)) {
      return -1;
    }
    if (got == 0) break;
    total += got;
  }
  return static_cast<int64_t>(total);
}

// Stops at the first failed or zero-byte write, so a total below size is how the caller learns the
// write fell short.
size_t FileWrite(File file, const void* bytes, size_t size) {
  const char* at = static_cast<const char*>(bytes);
  size_t total = 0;
  while (total < size) {
    DWORD put = 0;
    if (!WriteFile(file, at + total, win32::AsDword(size - total), &put,
                   nullptr) ||
        put == 0) {
      break;
    }
    total += put;
  }
  return total;
}

void FileClose(File file) {
  if (file) CloseHandle(file);
}

int GetFileStatus(const char* path, FileStatus* status) {
  if (HasWildcard(path)) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  status->directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A folder reports size 0; a file's size joins the high and low halves, so 1 and 5 give
  // 4294967301 bytes.
  status->size = status->directory
                     ? 0
                     : (static_cast<int64_t>(data.nFileSizeHigh) << 32) |
                           data.nFileSizeLow;
  status->modified = Ticks(data.ftLastWriteTime);
  return 0;
}

int SetFileTimes(const char* path, uint64_t accessed, uint64_t modified) {
  HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  FILETIME access = AsFiletime(accessed), write = AsFiletime(modified);
  // The null creation time leaves that time as it was; only the access and write times change.
  BOOL ok = SetFileTime(file, nullptr, &access, &write);
  CloseHandle(file);
  return ok ? 0 : -1;
}

int SetNormalAttributes(const char* path) {
  return SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL) ? 0 : -1;
}

int MakeDirectory(const char* path) {
  return CreateDirectoryA(path, nullptr) ? 0 : -1;
}

int RemoveEmptyDirectory(const char* path) {
  return RemoveDirectoryA(path) ? 0 : -1;
}

int RemoveFile(const char* path) { return DeleteFileA(path) ? 0 : -1; }

int RenameFile(const char* from, const char* to) {
  return MoveFileA(from, to) ? 0 : -1;
}

// When the search cannot start, the block is freed here and null is returned; otherwise the caller
// must end the search with FindEnd.
Search FindFirst(const char* pattern, FoundFile* found) {
  OpenSearch* search =
      static_cast<OpenSearch*>(HeapAlloc(GetProcessHeap(), 0, sizeof(OpenSearch)));
  if (!search) return nullptr;
  search->handle = FindFirstFileA(pattern, &search->data);
  if (search->handle == INVALID_HANDLE_VALUE) {
    HeapFree(GetProcessHeap(), 0, search);
    return nullptr;
  }
  Take(search->data, found);
  return search;
}

// Returns 0 both when no entries are left and when the search fails.
int FindNext(Search handle, FoundFile* found) {
  OpenSearch* search = static_cast<OpenSearch*>(handle);
  if (!FindNextFileA(search->handle, &search->data)) return 0;
  Take(search->data, found);
  return 1;
}

// A null handle is accepted, so a failed FindFirst needs no separate check.
void FindEnd(Search handle) {
  if (!handle) return;
  OpenSearch* search = static_cast<OpenSearch*>(handle);
  FindClose(search->handle);
  HeapFree(GetProcessHeap(), 0, search);
}

int VolumeLabel(const char* root, char* buffer, size_t size) {
  // The name buffer of 100 bytes is what the media check has always used.
  char name[100];
  if (!GetVolumeInformationA(root, name, sizeof name, nullptr, nullptr,
                             nullptr, nullptr, 0)) {
    return -1;
  }
  // The label is copied only after the call succeeds; on failure the caller's buffer is left
  // untouched.
  CopyText(buffer, size, name);
  return 0;
}

}  // namespace plat

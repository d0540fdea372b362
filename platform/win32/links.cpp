// Whether a path leads through a link: the attributes of each level (every
// NT system), then the final path of what it opens (Vista on).
#include <cstring>

#include "platform/win32/win32_common.h"

namespace plat {
namespace {

typedef DWORD(WINAPI* FinalPathFunction)(HANDLE, LPSTR, DWORD, DWORD);

// Where the system places what `path` opens, as a DOS path ("\\?\C:\...");
// false when it cannot tell.
bool FinalPathOf(const char* path, char* out, DWORD size) {
  FinalPathFunction finalPath =
      win32::SourceCall<FinalPathFunction>(Source::kFinalPath, 0);
  if (!finalPath) return false;
  // Opened for its attributes alone, sharing everything: nobody's use of
  // the file is disturbed. A folder opens only with backup semantics.
  HANDLE handle = CreateFileA(
      path, FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD length = finalPath(handle, out, size, 0);
  CloseHandle(handle);
  return length > 0 && length < size;
}

}  // namespace

int LeadsThroughLink(const char* root, const char* path) {
  const size_t rootLength = strlen(root);
  if (strlen(path) <= rootLength) return kReachPlain;
  char level[MAX_PATH];
  for (const char* p = path + rootLength + 1;; p = NextChar(p)) {
    if (*p && *p != '\\') continue;
    size_t length = static_cast<size_t>(p - path);
    if (length >= sizeof level) return kReachMissing;
    memcpy(level, path, length);
    level[length] = '\0';
    DWORD attributes = GetFileAttributesA(level);
    if (attributes == INVALID_FILE_ATTRIBUTES) return kReachMissing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return kReachLink;
    if (!*p) break;
  }
  // Wine shows a host link to a file as a plain file, and opens its
  // target: what the path opens must lie where the root's names lead.
  char rootFinal[MAX_PATH + 8], pathFinal[MAX_PATH + 8];
  if (!FinalPathOf(root, rootFinal, sizeof rootFinal) ||
      !FinalPathOf(path, pathFinal, sizeof pathFinal)) {
    return kReachPlain;
  }
  size_t finalLength = strlen(rootFinal);
  if (finalLength > 0 && rootFinal[finalLength - 1] == '\\') --finalLength;
  bool elsewhere = strlen(pathFinal) < finalLength ||
                   strncmp(pathFinal, rootFinal, finalLength) != 0 ||
                   CompareNoCase(pathFinal + finalLength, path + rootLength) != 0;
  return elsewhere ? kReachLink : kReachPlain;
}

}  // namespace plat

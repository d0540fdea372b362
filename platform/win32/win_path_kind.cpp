/*
 * Tells whether a path names a file, a directory or nothing, judged from its attributes.
 */
#include <windows.h>

#include "platform/platform.h"

namespace plat {

int PathKind(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  // Any failure, refused access included, counts as missing.
  if (attributes == INVALID_FILE_ATTRIBUTES) return kPathMissing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kPathDirectory : kPathFile;
}

bool PathAbsent(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
  // Only a not-found error means absent; a path that fails for another reason is not.
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace plat

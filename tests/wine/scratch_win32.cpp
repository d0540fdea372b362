// PlatformScratch on the real system: a folder in the temp folder and a key
// below HKEY_CURRENT_USER\Software, both removed with everything in them.
#include <windows.h>

#include <string>

#include "tests/support/scratch.h"

namespace {

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

struct PlatformScratch::Side {};

PlatformScratch::PlatformScratch() : side_(new Side) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string base = temp;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  folder_ = base + "\\scratch" + std::to_string(GetCurrentProcessId());
  RemoveTree(folder_);
  CreateDirectoryA(folder_.c_str(), nullptr);
  registryKey_ = "Software\\TorvaneScratch" + std::to_string(GetCurrentProcessId());
  RegDeleteTreeA(HKEY_CURRENT_USER, registryKey_.c_str());
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, registryKey_.c_str(), 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegCloseKey(key);
  }
}

PlatformScratch::~PlatformScratch() {
  RemoveTree(folder_);
  RegDeleteTreeA(HKEY_CURRENT_USER, registryKey_.c_str());
}

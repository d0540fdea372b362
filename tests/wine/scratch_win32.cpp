// PlatformScratch on the real system: a folder in the temp folder and a key
// below HKEY_CURRENT_USER\Software, both removed with everything in them.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace {

// Where the system keeps the moves and deletions of its next start: pairs
// of an NT path ("\??\C:\...") and a new one, empty for a deletion.
const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kPendingValue[] = "PendingFileRenameOperations";
const char kNtPrefix[] = "\\??\\";

// The value's strings, empty ones included; none when it is missing.
std::vector<std::string> PendingStrings() {
  std::vector<std::string> strings;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return strings;
  }
  DWORD size = 0;
  if (RegQueryValueExA(key, kPendingValue, nullptr, nullptr, nullptr, &size) ==
          ERROR_SUCCESS && size > 0) {
    std::string bytes(size, '\0');
    if (RegQueryValueExA(key, kPendingValue, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&bytes[0]), &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      // Each string ends in a NUL, an empty new name too; the list's own
      // closing NUL reads as one more empty string, which pairs with none.
      for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        strings.push_back(bytes.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  RegCloseKey(key);
  return strings;
}

// Withdraws the requests for paths below `folder`; the value goes when
// nothing is left in it.
void WithdrawPending(const std::string& folder) {
  std::vector<std::string> strings = PendingStrings();
  if (strings.empty()) return;
  std::string kept;
  bool changed = false;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (strings[i].compare(0, sizeof kNtPrefix - 1 + folder.size() + 1,
                           kNtPrefix + folder + "\\") == 0) {
      changed = true;
      continue;
    }
    kept += strings[i] + '\0' + strings[i + 1] + '\0';
  }
  if (!changed) return;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  if (kept.empty()) {
    RegDeleteValueA(key, kPendingValue);
  } else {
    kept += '\0';
    RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ,
                   reinterpret_cast<const BYTE*>(kept.data()),
                   static_cast<DWORD>(kept.size()));
  }
  RegCloseKey(key);
}

// Starts the host's /bin/PROGRAM in `folder`.
void RunHostProgram(const std::string& program, std::string arguments,
                    const std::string& folder) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  arguments = program + " " + arguments;
  if (CreateProcessA(("Z:\\bin\\" + program).c_str(), &arguments[0], nullptr, nullptr,
                     FALSE, 0, nullptr, folder.c_str(), &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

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
  static int made = 0;  // the last one's removal may still be under way
  folder_ = base + "\\scratch" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++made);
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
  WithdrawPending(folder_);
  RemoveTree(folder_);
  // No Windows call removes a link under Wine.
  RunHostProgram("rm", "-rf " + folder_.substr(folder_.rfind('\\') + 1),
                 folder_.substr(0, folder_.rfind('\\')));
  RegDeleteTreeA(HKEY_CURRENT_USER, registryKey_.c_str());
}

void PlatformScratch::MakeReadOnly(const std::string& path) const {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

// Wine 8 makes no link (CreateSymbolicLink does nothing); ln does.
void PlatformScratch::MakeLink(const std::string& link,
                               const std::string& target) const {
  RunHostProgram("ln", "-s " + target + " " + link, folder_);
  // Wine does not wait for a host program to end.
  for (int i = 0; i < 100; ++i, Sleep(50)) {
    if (GetFileAttributesA(Path(link).c_str()) != INVALID_FILE_ATTRIBUTES) break;
  }
}

std::vector<std::string> PlatformScratch::PendingRemovals() const {
  std::vector<std::string> strings = PendingStrings();
  std::vector<std::string> removals;
  const std::string prefix = kNtPrefix;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    if (strings[i + 1].empty() && strings[i].compare(0, prefix.size(), prefix) == 0) {
      removals.push_back(strings[i].substr(prefix.size()));
    }
  }
  return removals;
}

// The end-to-end tests' recorder, a Windows program built beside these.
void PlatformScratch::PlaceProgram(const std::string& path) const {
  std::string recorder = "Z:" RECORDER_EXE;
  for (char& c : recorder) c = c == '/' ? '\\' : c;
  CopyFileA(recorder.c_str(), path.c_str(), FALSE);
}

// The recorder's notes, taken away once read; it runs on its own, so they
// are waited for.
std::vector<std::string> PlatformScratch::Received(const std::string& path) const {
  std::string notes = path.substr(0, path.rfind('.')) + ".rec";
  std::vector<std::string> received;
  for (int wait = 0; wait < 100 && received.empty(); ++wait, Sleep(100)) {
    HANDLE file = CreateFileA(notes.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    char bytes[4096];
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    std::string text(bytes, got);
    // The lines "args: " and "argv: ".
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      if (text.compare(at, 2, "ar") == 0) received.push_back(text.substr(at + 6, end - at - 6));
    }
  }
  DeleteFileA(notes.c_str());
  return received;
}

void PlatformScratch::SetExpandableText(const std::string& name,
                                        const std::string& data) const {
  RegSetKeyValueA(HKEY_CURRENT_USER, registryKey_.c_str(), name.c_str(), REG_EXPAND_SZ,
                  data.c_str(), static_cast<DWORD>(data.size() + 1));
}

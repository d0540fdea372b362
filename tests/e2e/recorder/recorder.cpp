// recorder: a stand-in for a program the installer starts (the game, a
// document viewer). It appends what it was started with to a file beside
// itself, named like it with the extension ".rec" (game.exe: game.rec):
//
//   cmd: COMMAND LINE
//   dir: CURRENT DIRECTORY
//   args: WINMAIN'S COMMAND LINE (what the C runtime leaves after the name)
//   argv: WORD (once for each word of argv)
//
// in code page 932, CR LF after each line, and ends with exit code 0. It
// opens no window.
#include <windows.h>

#include <string>

namespace {

std::string ToCp932(const std::wstring& text) {
  int size = WideCharToMultiByte(932, 0, text.c_str(), -1, nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(932, 0, text.c_str(), -1, &bytes[0], size, nullptr,
                      nullptr);
  bytes.resize(static_cast<size_t>(size) - 1);
  return bytes;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  wchar_t own[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::wstring record(own);
  size_t dot = record.find_last_of(L'.');
  if (dot != std::wstring::npos && record.find(L'\\', dot) == std::wstring::npos) {
    record.resize(dot);
  }
  record += L".rec";

  wchar_t directory[MAX_PATH];
  if (!GetCurrentDirectoryW(MAX_PATH, directory)) directory[0] = L'\0';
  std::string text = "cmd: " + ToCp932(GetCommandLineW()) + "\r\n" +
                     "dir: " + ToCp932(directory) + "\r\n" +
                     "args: " + ToCp932(arguments) + "\r\n";
  for (int i = 0; i < __argc; ++i) text += "argv: " + ToCp932(__wargv[i]) + "\r\n";

  HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  CloseHandle(file);
  return written == text.size() ? 0 : 1;
}

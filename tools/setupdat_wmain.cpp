// The entry point of the Windows build: wmain, which takes the arguments as
// UTF-16. setupdat prints UTF-8; on a console the output code page says so
// while it runs.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "tools/setupdat.h"

namespace {

std::string Utf8(const wchar_t* wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], length, nullptr, nullptr);
  utf8.pop_back();  // the NUL
  return utf8;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  // The bytes as written: no CR added before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const UINT consoleCodePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  int code = SetupdatMain(args, stdout, stderr);
  fflush(stdout);
  fflush(stderr);
  if (consoleCodePage) SetConsoleOutputCP(consoleCodePage);
  return code;
}

// uia: drives the installer's windows from the outside, for the end-to-end
// tests under Wine. A console program of its own, run in the same prefix as
// the program under test.
//
//   uia CMD ARGS...   one command (arguments are unescaped, see below)
//   uia run           commands from standard input, one per line; each reply
//                     ends with a line "@ok" or "@fail REASON"
//   uia progman       a stand-in desktop shell window until killed
//
// Texts are read from the windows as code page 932 bytes and printed as
// UTF-8; expected texts are given in UTF-8. In both, \r \n \t \" and \\ are
// escapes (a backslash before anything else is itself), so CR LF is visible
// and Windows paths read naturally.
//
// Its commands, with those the scenario runner does itself on the host,
// are the scenarios' vocabulary: tests/e2e/commands.txt, side "uia".

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "uia.h"
#include "uia_text.h"

namespace uia {
namespace {

int RunFromInput() {
  if (GetACP() != 932)
    Out("warning: the ANSI code page is " + std::to_string(GetACP()) +
        ", not 932: texts will be wrong");
  Interpreter interpreter;
  char line[8192];
  int failures = 0;
  while (fgets(line, sizeof line, stdin)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    std::vector<std::string> words = SplitLine(s);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "quit") break;
    try {
      interpreter.Execute(words);
      Out("@ok");
    } catch (const Failure& f) {
      ++failures;
      Out("@fail " + f.reason);
    }
  }
  return failures ? 1 : 0;
}

// The wide command line, so UTF-8 arguments survive any ANSI code page.
std::vector<std::string> Arguments() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(UnescapeArgument(WideToUtf8(argv[i])));
  LocalFree(argv);
  return words;
}

}  // namespace
}  // namespace uia

int main() {
  using namespace uia;
  // Replies are UTF-8 bytes with their own line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  std::vector<std::string> words = Arguments();
  if (words.empty()) {
    Out("usage: uia run | uia progman | uia COMMAND ARGS...");
    return 2;
  }
  if (words[0] == "run") return RunFromInput();
  if (words[0] == "progman") {
    Out("progman ready");
    return (int)RunProgman(nullptr);
  }
  try {
    Interpreter().Execute(words);
    return 0;
  } catch (const Failure& f) {
    Out("@fail " + f.reason);
    return 1;
  }
}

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
// Commands (S is seconds, ID a control identifier):
//   acp                               print the ANSI code page
//   progman                           own a "Progman" window on a thread
//   start NAME PATH [ARGTEXT]         start a program, remembered as NAME
//   exit NAME CODE [timeout=S] [nowindow]
//                                     wait for NAME to end with CODE;
//                                     nowindow: it must open no new window
//   attach NAME IMAGE [timeout=S]     wait for a process of file name IMAGE
//                                     that no NAME stands for yet (a copy
//                                     the program started), remember it as
//                                     NAME and print its command line
//   expect-command-line NAME T        compare NAME's command line
//   alive NAME                        NAME is still running
//   kill NAME                         terminate NAME
//   wait-window [caption=T] [caption*=T] [class=C] [has=CLASS] [proc=NAME]
//               [timeout=S] [quiet]   wait for a visible, enabled top-level
//                                     window and make it the current one
//   windows                           list every visible top-level window
//   expect-text T                     compare the message text
//                                     (expectations wait up to 3 s for
//                                     the value to come)
//   expect-control ID T               compare a control's text
//   expect-no-control ID              the current window has no such control
//   expect-checked ID 0|1
//   click ID                          post BM_CLICK to the control
//   command ID                        post WM_COMMAND/BN_CLICKED to the window
//                                     (also for an ID without a control, as
//                                     the Esc key sends IDCANCEL)
//   check ID                          click until the box is ticked
//   answer ok|cancel|yes|no|ID        press a button and wait for the
//                                     window to close
//   wait-gone [timeout=S]             wait until the current window is gone
//   browse-select PATH                select PATH in the folder browser
//   wait-no-process IMAGE [timeout=S] no process of that file name is left
//   remount X: HOSTPATH               the CD-ROM drive X: shows another
//                                     host folder (a disc change; Wine's
//                                     mount manager reads its label again)
//   link PATH                         load a .lnk through the shell's link
//                                     object and print what it holds
//   expect-link PATH TARGET ARGS DIR  and compare target, arguments and
//                                     working directory
//   move X Y                          move the current window (uncovers
//                                     what lies behind it for a screenshot)
//   stopwatch                         print the seconds since the last one
//                                     (the first one starts it)
//   selftest                          check the quoting and conversions
//   setenv NAME VALUE                 set a variable that programs started
//                                     from now on inherit (TMP, for one)
//   sleep MS
//   quit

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

// The commands of uia (listed at the head of uia.cpp).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "uia.h"
#include "uia_text.h"

namespace uia {
namespace {

// Expectations wait this long: a posted click takes effect only when the
// program under test gets to it.
const double kExpectSeconds = 3;

// How long a wait has lasted so far.
class Stopwatch {
 public:
  // The unsigned subtraction stays right across a wrap of the tick count: a start of 0xFFFFFF00
  // and a current count of 0x100 give 512 ms.
  bool Over(double seconds) const {
    return GetTickCount() - start_ > seconds * 1000;
  }

 private:
  DWORD start_ = GetTickCount();
};

// True when `w` is `prefix` followed by a value, which goes to *value.
bool OptionValue(const std::string& w, const std::string& prefix,
                 std::string* value) {
  // A word shorter than the prefix compares unequal and is rejected; "timeout=" alone matches with
  // an empty value.
  if (w.compare(0, prefix.size(), prefix) != 0) return false;
  *value = w.substr(prefix.size());
  return true;
}

// The first "timeout=" word wins. atof turns a value that is not a number into 0, so the wait ends
// at its first check; "timeout=2.5" gives 2.5 seconds.
double SecondsOption(const std::vector<std::string>& words, double fallback) {
  std::string value;
  for (const std::string& w : words)
    if (OptionValue(w, "timeout=", &value)) return atof(value.c_str());
  return fallback;
}

// `text` matches `pattern`, where each '*' stands for any run of bytes
// (a name the program makes at random).
bool Matches(const char* text, const char* pattern) {
  // A '*' tries every split: it swallows no bytes, then one more on each turn, up to the text's
  // end. For "abc" against "a*c", after the 'a' the rest "c" is tried against "bc" and then
  // against "c", which matches.
  if (*pattern == '*') {
    for (const char* at = text;; ++at) {
      if (Matches(at, pattern + 1)) return true;
      if (!*at) return false;
    }
  }
  // With the pattern used up, the text must be used up as well.
  if (!*pattern) return !*text;
  // This also ends the walk when the text runs out first, because its NUL differs from any pattern
  // byte still left.
  return *text == *pattern && Matches(text + 1, pattern + 1);
}

// The search starts at 1, so the command name itself is never taken for a flag.
bool HasFlag(const std::vector<std::string>& words, const char* flag) {
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i] == flag) return true;
  return false;
}

// Any other word is read as a number, so a word that is not a number gives button 0.
int ButtonId(const std::string& name) {
  if (name == "ok") return IDOK;
  if (name == "cancel") return IDCANCEL;
  if (name == "yes") return IDYES;
  if (name == "no") return IDNO;
  return atoi(name.c_str());
}

// A clean run prints nothing. On failure the report is printed without its last byte, and the
// command fails with the count of failed cases.
void RunSelfTest() {
  std::string report;
  int failed = SelfTest(&report);
  if (!failed) return;
  Out(report.substr(0, report.size() - 1));
  throw Failure{std::to_string(failed) + " self-test case(s) failed"};
}

}  // namespace

// current_ is set by WaitWindow and cleared by WaitGone. A handle whose window has since been
// destroyed counts as no window.
HWND Interpreter::Current() {
  if (!current_ || !IsWindow(current_)) throw Failure{"no current window"};
  return current_;
}

// The id goes through atoi, so a word that is not a number looks up control 0.
HWND Interpreter::Control(const std::string& id) {
  HWND c = GetDlgItem(Current(), atoi(id.c_str()));
  if (!c) throw Failure{"the current window has no control " + id};
  return c;
}

// Names are given by "start" and "attach"; any other name throws.
Interpreter::Process& Interpreter::Named(const std::string& name) {
  auto it = processes_.find(name);
  if (it == processes_.end()) throw Failure{"no process named " + name};
  return it->second;
}

// read runs at least once and then every 20 ms until it returns the expected value or
// kExpectSeconds have passed. Only the last value read is printed.
template <typename Read>
void Interpreter::ExpectEqual(const std::string& what,
                              const std::string& expected, Read read) {
  Stopwatch watch;
  std::string actual;
  for (;;) {
    actual = read();
    if (actual == expected) return;
    if (watch.Over(kExpectSeconds)) break;
    Sleep(20);
  }
  Out("  expected " + what + " " + Quote(expected));
  Out("  actual   " + what + " " + Quote(actual));
  throw Failure{what + " differs"};
}

// The child's command line is the quoted path plus an optional fourth word, and its working
// directory is the program's folder. For example, "start g C:\x\game.exe -w" runs
// "\"C:\x\game.exe\" -w" in C:\x.
void Interpreter::Start(const std::vector<std::string>& words) {
  std::string commandLine = "\"" + words[2] + "\"";
  if (words.size() > 3) commandLine += " " + words[3];
  std::wstring cl = MultiToWide(commandLine, CP_UTF8);
  std::wstring exe = MultiToWide(words[2], CP_UTF8);
  std::wstring dir = exe.substr(0, exe.find_last_of(L'\\'));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(exe.c_str(), &cl[0], nullptr, nullptr, FALSE, 0,
                      nullptr, dir.c_str(), &si, &pi))
    throw Failure{"cannot start " + words[2] + " (error " +
                  std::to_string(GetLastError()) + ")"};
  // Only the process handle is kept; it is needed to wait for the exit and read the exit code.
  CloseHandle(pi.hThread);
  Process& p = processes_[words[1]];
  // Starting again under a name closes the earlier handle, and the name then refers to the new
  // process.
  if (p.handle) CloseHandle(p.handle);
  p.handle = pi.hProcess;
  p.pid = pi.dwProcessId;
  p.started = GetTickCount();
  Out("  started " + words[1] + " pid=" + std::to_string(p.pid));
}

// The pids of every named process are excluded, so a process already attached or started is never
// picked again.
void Interpreter::Attach(const std::vector<std::string>& words) {
  std::set<DWORD> known;
  for (const auto& named : processes_) known.insert(named.second.pid);
  Process p;
  p.handle = AttachProcess(words[2], SecondsOption(words, 10), known, &p.pid);
  p.started = GetTickCount();
  // The command line is read once, here; "expect-command-line" compares against this copy. Start
  // does not fill it.
  p.commandLine = CommandLineOf(p.handle);
  Process& slot = processes_[words[1]];
  if (slot.handle) CloseHandle(slot.handle);
  slot = p;
  Out("  attached " + words[1] + " pid=" + std::to_string(p.pid));
  Out("  command line " + Quote(p.commandLine));
}

// strtoul with base 0 also takes "0x10" as hex and "010" as octal 8.
void Interpreter::WaitExit(const std::vector<std::string>& words) {
  Process& p = Named(words[1]);
  DWORD expected = strtoul(words[2].c_str(), nullptr, 0);
  double seconds = SecondsOption(words, 10);
  bool noWindow = HasFlag(words, "nowindow");
  // Windows already open (a dialog being closed) do not count; a new one does.
  std::vector<HWND> before = TopLevelWindows();
  Stopwatch watch;
  for (;;) {
    if (noWindow) {
      for (HWND h : TopLevelWindows()) {
        if (ProcessOf(h) != p.pid) continue;
        if (std::find(before.begin(), before.end(), h) != before.end()) continue;
        Out("  " + DescribeWindow(h));
        throw Failure{words[1] + " showed a window"};
      }
    }
    // The 10 ms wait doubles as the poll interval for the window check.
    if (WaitForSingleObject(p.handle, 10) == WAIT_OBJECT_0) break;
    // The timeout is tested only after the wait, so a process that exits just at the limit still
    // passes.
    if (watch.Over(seconds)) throw Failure{words[1] + " is still running"};
  }
  DWORD code = 0;
  GetExitCodeProcess(p.handle, &code);
  char line[128];
  snprintf(line, sizeof line, "  %s exited with %lu after %.2f s",
           words[1].c_str(), (unsigned long)code,
           (GetTickCount() - p.started) / 1000.0);
  Out(line);
  // The line is printed first so that the log shows the actual code even when the check fails.
  if (code != expected) throw Failure{"unexpected exit code"};
}

// Options are checked before any wait, so a misspelt option or an unknown proc= name fails at
// once. Words the loop only validates (caption*=, class=, has=) fill the query. "timeout=" and
// "quiet" are read again below.
void Interpreter::WaitWindow(const std::vector<std::string>& words) {
  WindowQuery q;
  std::string value;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (OptionValue(w, "caption=", &q.caption)) {
      q.hasCaption = true;
    } else if (OptionValue(w, "proc=", &value)) {
      q.pid = Named(value).pid;
    } else if (w == "disabled") {
      q.includeDisabled = true;
    } else if (!OptionValue(w, "caption*=", &q.captionPart) &&
               !OptionValue(w, "class=", &q.cls) &&
               !OptionValue(w, "has=", &q.childClass) &&
               !OptionValue(w, "timeout=", &value) && w != "quiet") {
      throw Failure{"unknown wait-window option " + w};
    }
  }
  double seconds = SecondsOption(words, 10);
  Stopwatch watch;
  for (;;) {
    for (HWND h : TopLevelWindows()) {
      // The first match in the list becomes current_, the window that later commands act on.
      if (!Matches(h, q)) continue;
      current_ = h;
      Out(DescribeWindow(h));
      std::string text;
      if (MessageText(h, &text)) Out("  text " + Quote(text));
      if (!HasFlag(words, "quiet")) DumpControls(h);
      return;
    }
    if (watch.Over(seconds)) {
      // On timeout every top-level window is listed, so the log shows what appeared instead.
      Out("  no such window after " + std::to_string((int)seconds) + " s; visible now:");
      for (HWND h : TopLevelWindows()) Out("  " + DescribeWindow(h));
      throw Failure{"window not found"};
    }
    Sleep(20);
  }
}

// A window that is hidden counts as gone, just as a destroyed one does. current_ is cleared only
// when it is the window waited on.
void Interpreter::WaitGone(HWND h, double seconds) {
  Stopwatch watch;
  while (IsWindow(h) && IsWindowVisible(h)) {
    if (watch.Over(seconds)) throw Failure{"the window is still open"};
    Sleep(20);
  }
  if (h == current_) current_ = nullptr;
}

// One click is posted; the state may take a while to follow.
void Interpreter::SetCheck(const std::string& id, bool on) {
  // Exactly one click is posted, and only if the state differs; a second click would toggle the
  // box back. The state is then polled for up to 5 s.
  HWND c = Control(id);
  Stopwatch watch;
  bool clicked = false;
  for (;;) {
    bool checked = Send(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (checked == on) return;
    if (!clicked) {
      PostMessageW(c, BM_CLICK, 0, 0);
      clicked = true;
    }
    if (watch.Over(5)) throw Failure{"the box keeps its state"};
    Sleep(20);
  }
}

// The commands by name, each with the number of arguments it needs at
// least; what they do is told in tests/e2e/commands.txt.
void Interpreter::Execute(const std::vector<std::string>& words) {
  using Words = std::vector<std::string>;
  // arguments is the least number of words after the name.
  struct Command {
    const char* name;
    size_t arguments;
    void (*run)(Interpreter& in, const Words& w);
  };
  // The table is built once. A command is looked up by a linear search on its first word.
  static const Command kCommands[] = {
      {"acp", 0, [](Interpreter&, const Words&) { Out("  acp " + std::to_string(GetACP())); }},
      {"progman", 0, [](Interpreter&, const Words&) { StartProgman(); }},
      {"start", 2, [](Interpreter& in, const Words& w) { in.Start(w); }},
      {"attach", 2, [](Interpreter& in, const Words& w) { in.Attach(w); }},
      {"expect-command-line", 2,
       [](Interpreter& in, const Words& w) {
         if (Matches(in.Named(w[1]).commandLine.c_str(), w[2].c_str())) return;
         Out("  expected command line " + Quote(w[2]));
         throw Failure{"the command line differs"};
       }},
      {"exit", 2, [](Interpreter& in, const Words& w) { in.WaitExit(w); }},
      {"alive", 1,
       [](Interpreter& in, const Words& w) {
         // A zero timeout only tests whether the process has already ended.
         if (WaitForSingleObject(in.Named(w[1]).handle, 0) == WAIT_OBJECT_0)
           throw Failure{w[1] + " has ended"};
       }},
      {"kill", 1,
       [](Interpreter& in, const Words& w) { TerminateProcess(in.Named(w[1]).handle, 255); }},
      {"wait-window", 0, [](Interpreter& in, const Words& w) { in.WaitWindow(w); }},
      {"windows", 0,
       [](Interpreter&, const Words&) {
         for (HWND h : TopLevelWindows()) {
           Out(DescribeWindow(h));
           DumpControls(h);
         }
       }},
      {"expect-text", 1,
       [](Interpreter& in, const Words& w) {
         // The window is fixed once, and its text is read again on each poll.
         HWND h = in.Current();
         in.ExpectEqual("text", w[1], [&] {
           std::string text;
           MessageText(h, &text);
           return text;
         });
       }},
      {"expect-control", 2,
       [](Interpreter& in, const Words& w) {
         HWND c = in.Control(w[1]);
         in.ExpectEqual("control " + w[1], w[2], [&] { return WindowTextUtf8(c); });
       }},
      {"expect-no-control", 1,
       [](Interpreter& in, const Words& w) {
         HWND h = in.Current();
         // The control is looked up on each poll, so one that is destroyed or hidden later counts
         // as "none".
         in.ExpectEqual("control " + w[1], "none", [&] {
           HWND c = GetDlgItem(h, atoi(w[1].c_str()));
           return std::string(c && IsWindowVisible(c) ? "present" : "none");
         });
       }},
      {"expect-checked", 2,
       [](Interpreter& in, const Words& w) {
         HWND c = in.Control(w[1]);
         in.ExpectEqual("check of " + w[1], w[2], [&] {
           // The state is read as "1" or "0", so an indeterminate box reads "0".
           return std::string(Send(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0");
         });
       }},
      {"click", 1,
       [](Interpreter& in, const Words& w) { PostMessageW(in.Control(w[1]), BM_CLICK, 0, 0); }},
      // Without such a control the command comes as the dialog manager
      // sends it for Esc or Enter: no control handle.
      {"command", 1,
       [](Interpreter& in, const Words& w) {
         // The id is sent with BN_CLICKED to the window itself, not to the control.
         int id = atoi(w[1].c_str());
         HWND c = GetDlgItem(in.Current(), id);
         PostMessageW(in.Current(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)c);
       }},
      {"check", 1, [](Interpreter& in, const Words& w) { in.SetCheck(w[1], true); }},
      {"answer", 1,
       [](Interpreter& in, const Words& w) {
         // After the click, the command waits up to 5 s by default for the box to go.
         HWND box = in.Current();
         HWND button = GetDlgItem(box, ButtonId(w[1]));
         if (!button) throw Failure{"the window has no button " + w[1]};
         PostMessageW(button, BM_CLICK, 0, 0);
         in.WaitGone(box, SecondsOption(w, 5));
       }},
      // A window that has gone already is no failure.
      {"wait-gone", 0,
       [](Interpreter& in, const Words& w) {
         // This fails only when no window was ever made current or it was cleared; a window
         // already destroyed returns from WaitGone at once.
         if (!in.current_) throw Failure{"no current window"};
         in.WaitGone(in.current_, SecondsOption(w, 10));
       }},
      {"browse-select", 1,
       [](Interpreter& in, const Words& w) { BrowseSelect(in.Current(), w[1]); }},
      {"wait-no-process", 1,
       [](Interpreter&, const Words& w) { WaitNoProcess(w[1], SecondsOption(w, 10)); }},
      {"remount", 2, [](Interpreter&, const Words& w) { RemountCommand(w); }},
      {"link", 1, [](Interpreter&, const Words& w) { LinkCommand(w); }},
      {"expect-link", 4, [](Interpreter&, const Words& w) { LinkCommand(w); }},
      {"move", 2,
       [](Interpreter& in, const Words& w) {
         // Only the position changes; size, z-order and activation stay as they are.
         SetWindowPos(in.Current(), nullptr, atoi(w[1].c_str()), atoi(w[2].c_str()), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       }},
      // Seconds since the previous stopwatch; the first one starts it.
      {"stopwatch", 0,
       [](Interpreter&, const Words&) {
         // last is set on the first run, so the first stopwatch prints about 0.00 s.
         static DWORD last = GetTickCount();
         DWORD now = GetTickCount();
         char line[64];
         snprintf(line, sizeof line, "  stopwatch %.2f s", (now - last) / 1000.0);
         Out(line);
         last = now;
       }},
      {"selftest", 0, [](Interpreter&, const Words&) { RunSelfTest(); }},
      {"setenv", 2,
       [](Interpreter&, const Words& w) {
         // This changes this process's environment, which processes launched afterwards by "start"
         // inherit, since CreateProcessW gets no environment block.
         SetEnvironmentVariableW(MultiToWide(w[1], CP_UTF8).c_str(),
                                 MultiToWide(w[2], CP_UTF8).c_str());
       }},
      {"sleep", 1, [](Interpreter&, const Words& w) { Sleep(atoi(w[1].c_str())); }},
  };
  // words must not be empty. "exit game" has one word after the name but needs two, so it throws
  // "'exit' needs 2 argument(s)" before anything runs.
  for (const Command& command : kCommands) {
    if (words[0] != command.name) continue;
    if (words.size() < command.arguments + 1)
      throw Failure{"'" + words[0] + "' needs " + std::to_string(command.arguments) +
                    " argument(s)"};
    command.run(*this, words);
    return;
  }
  throw Failure{"unknown command " + words[0]};
}

}  // namespace uia

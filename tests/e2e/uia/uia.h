// What the parts of uia share: the failure of a command, the windows of the
// program under test, the folder browser, the stand-in shell and the
// interpreter of commands.
#ifndef TESTS_E2E_UIA_UIA_H_
#define TESTS_E2E_UIA_UIA_H_

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace uia {

// Ends the command; the reply's last line is "@fail REASON".
struct Failure {
  std::string reason;
};

// ---- windows (window_query.cpp) ----
// Messages to the program under test time out rather than hang uia.

DWORD ProcessOf(HWND h);
std::string WindowTextUtf8(HWND h);  // "" when the window does not answer
LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l);
HWND FindChildOfClass(HWND h, const char* cls);
// The message text of a message box or the title of the folder browser.
bool MessageText(HWND box, std::string* text);

// Visible top-level windows of other processes, in z order.
std::vector<HWND> TopLevelWindows();

struct WindowQuery {
  std::string caption;
  bool hasCaption = false;
  std::string captionPart;
  std::string cls;
  std::string childClass;
  DWORD pid = 0;
  bool includeDisabled = false;
};
bool Matches(HWND h, const WindowQuery& q);

// The lines of "windows", "dump" and "control".
std::string DescribeWindow(HWND h);
std::string DescribeControl(HWND c);
void DumpControls(HWND h);

// ---- folder browser (folder_browser.cpp) ----
void BrowseSelect(HWND browser, const std::string& pathUtf8);

// ---- stand-in shell (progman.cpp) ----
// Owns the window until it is destroyed; signals `ready` (an event) once it
// exists.
DWORD WINAPI RunProgman(void* ready);
// The same on a thread of this process, for the "progman" command.
void StartProgman();

// ---- shortcuts (shell_link.cpp) ----
struct LinkInfo {
  std::string target, arguments, workingDirectory;  // UTF-8
  int showCommand = 0;
};
// Loads a .lnk through the shell link object; throws Failure when it cannot.
LinkInfo LoadShellLink(const std::string& pathUtf8);
// The "link" and "expect-link" commands.
void LinkCommand(const std::vector<std::string>& words);

// ---- drives (drives.cpp) ----
// "remount X: HOSTPATH".
void RemountCommand(const std::vector<std::string>& words);

// ---- processes (processes.cpp) ----
// Waits up to `seconds` until no process of that file name is left.
void WaitNoProcess(const std::string& imageUtf8, double seconds);
// Waits up to `seconds` for a process of that file name whose id is not in
// `known`; opened for waiting and for reading its memory.
HANDLE AttachProcess(const std::string& imageUtf8, double seconds,
                     const std::set<DWORD>& known, DWORD* pid);
// The process's command line (UTF-8).
std::string CommandLineOf(HANDLE process);

// ---- commands (commands.cpp) ----
// Keeps the current window and the programs started from one command to
// the next.
class Interpreter {
 public:
  void Execute(const std::vector<std::string>& words);  // throws Failure

 private:
  struct Process {
    HANDLE handle = nullptr;
    DWORD pid = 0;
    DWORD started = 0;
    std::string commandLine;
  };

  HWND Current();
  HWND Control(const std::string& id);
  Process& Named(const std::string& name);
  template <typename Read>
  void ExpectEqual(const std::string& what, const std::string& expected,
                   Read read);
  void Start(const std::vector<std::string>& words);
  void Attach(const std::vector<std::string>& words);
  void WaitExit(const std::vector<std::string>& words);
  void WaitWindow(const std::vector<std::string>& words);
  void WaitGone(HWND h, double seconds);
  void SetCheck(const std::string& id, bool on);

  HWND current_ = nullptr;
  std::map<std::string, Process> processes_;
};

}  // namespace uia

#endif  // TESTS_E2E_UIA_UIA_H_

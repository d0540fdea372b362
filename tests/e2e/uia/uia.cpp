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
//   alive NAME                        NAME is still running
//   kill NAME                         terminate NAME
//   wait-window [caption=T] [caption*=T] [class=C] [has=CLASS] [proc=NAME]
//               [timeout=S] [quiet]   wait for a visible, enabled top-level
//                                     window and make it the current one
//   windows                           list every visible top-level window
//   dump                              list the current window's controls
//   expect-caption T                  (expectations wait up to 3 s for
//                                     the value to come)
//   text                              print the message text (non-icon static)
//   expect-text T                     compare the message text
//   control ID / expect-control ID T  read / compare a control's text
//   expect-checked ID 0|1
//   set-text ID T                     WM_SETTEXT (an edit sends EN_CHANGE)
//   click ID                          post BM_CLICK to the control
//   command ID                        post WM_COMMAND/BN_CLICKED to the window
//   check ID / uncheck ID             click until the box has that state
//   answer ok|cancel|yes|no|ID        press a button and wait for the
//                                     window to close
//   wait-gone [timeout=S]             wait until the current window is gone
//   browse-select PATH                select PATH in the folder browser
//   wait-no-process IMAGE [timeout=S] no process of that file name is left
//   find-class CLASS                  print the window FindWindow gives
//   drive X: / expect-drive X: TYPE [LABEL]
//                                     GetDriveType (5 is a CD-ROM) and label
//   selftest                          check the quoting and conversions
//   sleep MS
//   quit

#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- texts ----------------------------------------------------------------

std::string WideToUtf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0,
                              nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr,
                      nullptr);
  return s;
}

std::wstring MultiToWide(const std::string& s, UINT codePage) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(codePage, 0, s.data(), (int)s.size(), &w[0], n);
  return w;
}

std::string Cp932ToUtf8(const std::string& s) {
  return WideToUtf8(MultiToWide(s, 932));
}

std::string Utf8ToCp932(const std::string& s) {
  std::wstring w = MultiToWide(s, CP_UTF8);
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(932, 0, w.data(), (int)w.size(), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(932, 0, w.data(), (int)w.size(), &out[0], n, nullptr,
                      nullptr);
  return out;
}

bool IsEscapable(char c) {
  return c == 'r' || c == 'n' || c == 't' || c == '"' || c == '\\';
}

// Control characters become visible; a backslash is doubled only where it
// would otherwise read as an escape, so paths stay readable.
std::string Escape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '"') out += "\\\"";
    else if (c == '\\' && (i + 1 == s.size() || IsEscapable(s[i + 1])))
      out += "\\\\";
    else if ((unsigned char)c < 0x20) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", (unsigned char)c);
      out += hex;
    } else out += c;
  }
  return out;
}

std::string Quote(const std::string& s) { return "\"" + Escape(s) + "\""; }

// Splits a command line into words: blanks separate them, double quotes
// group (and may start inside a word, as in caption="a b"), and inside
// quotes the escapes apply.
std::vector<std::string> SplitLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '"') { quoted = !quoted; continue; }
      if (quoted && c == '\\' && i + 1 < line.size() && IsEscapable(line[i + 1])) {
        char e = line[++i];
        w += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
        continue;
      }
      w += c;
    }
    words.push_back(w);
  }
  return words;
}

// A command-line argument as given (already split by the caller's shell):
// only the escapes apply.
std::string UnescapeArgument(const std::string& a) {
  std::string w;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == '\\' && i + 1 < a.size() && IsEscapable(a[i + 1])) {
      char e = a[++i];
      w += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else {
      w += a[i];
    }
  }
  return w;
}

// The quoting rules are what every comparison rests on; "selftest" checks
// them on a table of cases. Returns the number of failed cases.
int SelfTest(std::string* report) {
  struct Split {
    const char* line;
    std::vector<std::string> words;
  };
  const Split splits[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"caption=\"a b\" x", {"caption=a b", "x"}},
      {"\"x\\r\\n\\t\\\"\\\\\"", {"x\r\n\t\"\\"}},
      {"\"C:\\Program Files\\x\"", {"C:\\Program Files\\x"}},
      {"C:\\new\\r", {"C:\\new\\r"}},  // unquoted: backslashes stay
      {"\"\"", {""}},
  };
  int failed = 0;
  for (const Split& c : splits) {
    if (SplitLine(c.line) == c.words) continue;
    ++failed;
    *report += std::string("  split ") + c.line + "\n";
  }
  // Every text, escaped and quoted, reads back as itself.
  const char* texts[] = {"", "plain", "a\r\nb", "C:\\Program Files\\", "C:\\new",
                         "q\"uote", "tab\tend\\", "\\\\server", "x\\\"y",
                         "\xe8\xa1\xa8\xe3\x82\xbd\\n"};
  for (const char* t : texts) {
    std::vector<std::string> back = SplitLine(Quote(t));
    if (back.size() == 1 && back[0] == t) continue;
    ++failed;
    *report += "  round trip " + Quote(t) + "\n";
  }
  if (UnescapeArgument("a\\r\\nb\\x") != "a\r\nb\\x") {
    ++failed;
    *report += "  argument escapes\n";
  }
  if (Cp932ToUtf8("\x95\x5c\x83\x5c") != "\xe8\xa1\xa8\xe3\x82\xbd" ||
      Utf8ToCp932("\xe8\xa1\xa8\xe3\x82\xbd") != "\x95\x5c\x83\x5c") {
    ++failed;
    *report += "  code page 932 conversion\n";
  }
  return failed;
}

// ---- output ---------------------------------------------------------------

void Out(const std::string& s) {
  fwrite(s.data(), 1, s.size(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

struct Failure {
  std::string reason;
};

// ---- window texts -----------------------------------------------------------

const UINT kMessageTimeoutMs = 5000;
const DWORD kExpectMs = 3000;

std::string WindowTextUtf8(HWND h) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutA(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &len))
    return std::string();
  std::string buf(len + 2, '\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(h, WM_GETTEXT, buf.size(), (LPARAM)&buf[0],
                           SMTO_ABORTIFHUNG, kMessageTimeoutMs, &got))
    return std::string();
  buf.resize(strnlen(buf.c_str(), buf.size()));
  return Cp932ToUtf8(buf);
}

std::string ClassOf(HWND h) {
  wchar_t cls[256] = {};
  GetClassNameW(h, cls, 256);
  return WideToUtf8(cls);
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> list;
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      (LPARAM)&list);
  return list;
}

bool IsIconStatic(HWND h) {
  LONG style = GetWindowLongW(h, GWL_STYLE);
  int type = style & SS_TYPEMASK;
  return type == SS_ICON || type == SS_BITMAP || type == SS_ENHMETAFILE;
}

// The text of a message box: its Static child that is not an icon (the
// system gives it the identifier 0xFFFF); the folder browser shows its title
// in the static 0x3742.
bool MessageText(HWND box, std::string* text) {
  for (HWND c : Children(box)) {
    if (_stricmp(ClassOf(c).c_str(), "Static") != 0 || IsIconStatic(c)) continue;
    int id = GetDlgCtrlID(c);
    if (id != 0xFFFF && id != 0x3742) continue;
    *text = WindowTextUtf8(c);
    return true;
  }
  return false;
}

bool IsButtonWithState(HWND h) {
  if (_stricmp(ClassOf(h).c_str(), "Button") != 0) return false;
  LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE;
}

LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(h, msg, w, l, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                           &result))
    throw Failure{"window does not answer"};
  return (LRESULT)result;
}

std::string DescribeControl(HWND c) {
  char head[64];
  int id = GetDlgCtrlID(c);
  snprintf(head, sizeof head, "  control %d ", id);
  std::string line = head + ClassOf(c);
  if (!(ClassOf(c) == "Static" && IsIconStatic(c)))
    line += " " + Quote(WindowTextUtf8(c));
  if (IsButtonWithState(c))
    line += Send(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [x]" : " [ ]";
  if (!IsWindowEnabled(c)) line += " (disabled)";
  return line;
}

std::string DescribeWindow(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  char head[64];
  snprintf(head, sizeof head, "window %p pid=%lu class=", (void*)h,
           (unsigned long)pid);
  return head + ClassOf(h) + " caption=" + Quote(WindowTextUtf8(h));
}

void DumpControls(HWND h) {
  for (HWND c : Children(h))
    if (IsWindowVisible(c)) Out(DescribeControl(c));
}

// ---- processes --------------------------------------------------------------

struct Process {
  HANDLE handle = nullptr;
  DWORD pid = 0;
  DWORD started = 0;
};

std::map<std::string, Process> processes;

Process& Named(const std::string& name) {
  auto it = processes.find(name);
  if (it == processes.end()) throw Failure{"no process named " + name};
  return it->second;
}

// ---- window search ----------------------------------------------------------

struct WindowQuery {
  std::string caption;
  bool hasCaption = false;
  std::string captionPart;
  std::string cls;
  std::string childClass;
  DWORD pid = 0;
  bool includeDisabled = false;
};

bool HasChildOfClass(HWND h, const std::string& cls) {
  for (HWND c : Children(h))
    if (_stricmp(ClassOf(c).c_str(), cls.c_str()) == 0) return true;
  return false;
}

// Visible top-level windows of other processes, in z order.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> list;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid != GetCurrentProcessId() && IsWindowVisible(h))
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      (LPARAM)&list);
  return list;
}

bool Matches(HWND h, const WindowQuery& q) {
  if (!q.includeDisabled && !IsWindowEnabled(h)) return false;
  if (q.pid) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != q.pid) return false;
  }
  if (!q.cls.empty() && _stricmp(ClassOf(h).c_str(), q.cls.c_str()) != 0)
    return false;
  if (q.hasCaption || !q.captionPart.empty()) {
    std::string caption = WindowTextUtf8(h);
    if (q.hasCaption && caption != q.caption) return false;
    if (!q.captionPart.empty() && caption.find(q.captionPart) == std::string::npos)
      return false;
  }
  if (!q.childClass.empty() && !HasChildOfClass(h, q.childClass)) return false;
  return true;
}

// ---- folder browser ---------------------------------------------------------

// Memory in another process, for the messages whose pointers the browser
// dereferences in its own address space.
class RemoteBlock {
 public:
  RemoteBlock(HWND window, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ |
                               PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                           FALSE, pid);
    if (!process_) throw Failure{"cannot open the browser's process"};
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE,
                              PAGE_READWRITE);
    if (!address_) {
      CloseHandle(process_);
      throw Failure{"cannot reserve memory in the browser's process"};
    }
  }
  ~RemoteBlock() {
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  void* address() const { return address_; }
  void Write(size_t offset, const void* data, size_t n) {
    SIZE_T done = 0;
    if (offset + n > size_ ||
        !WriteProcessMemory(process_, (char*)address_ + offset, data, n, &done))
      throw Failure{"cannot write into the browser's process"};
  }
  void Read(size_t offset, void* data, size_t n) {
    SIZE_T done = 0;
    if (offset + n > size_ ||
        !ReadProcessMemory(process_, (char*)address_ + offset, data, n, &done))
      throw Failure{"cannot read from the browser's process"};
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

HWND FindChildOfClass(HWND h, const char* cls) {
  for (HWND c : Children(h))
    if (_stricmp(ClassOf(c).c_str(), cls) == 0) return c;
  return nullptr;
}

// Reads a tree item's text through a TVITEMW placed in the tree's process.
std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  const size_t kChars = 260;
  RemoteBlock block(tree, sizeof(TVITEMW) + kChars * sizeof(wchar_t));
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = (LPWSTR)((char*)block.address() + sizeof(TVITEMW));
  tv.cchTextMax = kChars;
  block.Write(0, &tv, sizeof tv);
  Send(tree, TVM_GETITEMW, 0, (LPARAM)block.address());
  std::wstring text(kChars, L'\0');
  block.Read(sizeof(TVITEMW), &text[0], kChars * sizeof(wchar_t));
  text.resize(wcsnlen(text.c_str(), kChars));
  return text;
}

HTREEITEM TreeNext(HWND tree, HTREEITEM item, WPARAM relation) {
  return (HTREEITEM)Send(tree, TVM_GETNEXTITEM, relation, (LPARAM)item);
}

// The children of an item, after the browser has been made to fill them.
std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM item) {
  Send(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
  std::vector<HTREEITEM> list;
  for (HTREEITEM c = TreeNext(tree, item, TVGN_CHILD); c; c = TreeNext(tree, c, TVGN_NEXT))
    list.push_back(c);
  return list;
}

// A drive shows as "LABEL (D:)".
bool IsDriveItem(const std::wstring& text, const std::wstring& drive) {
  std::wstring tag = L"(" + drive + L")";
  return text.size() >= tag.size() &&
         _wcsicmp(text.c_str() + text.size() - tag.size(), tag.c_str()) == 0;
}

HTREEITEM FindDriveItem(HWND tree, const std::wstring& drive) {
  // Drives sit one or two levels below the root (the desktop, then the
  // computer); the root's children are searched before theirs.
  for (HTREEITEM root = TreeNext(tree, nullptr, TVGN_ROOT); root;
       root = TreeNext(tree, root, TVGN_NEXT)) {
    std::vector<HTREEITEM> level = TreeChildren(tree, root);
    for (HTREEITEM c : level)
      if (IsDriveItem(TreeItemText(tree, c), drive)) return c;
    for (HTREEITEM c : level) {
      for (HTREEITEM g : TreeChildren(tree, c))
        if (IsDriveItem(TreeItemText(tree, g), drive)) return g;
      Send(tree, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)c);
    }
  }
  return nullptr;
}

// The browser has no edit box, and its own BFFM_SETSELECTION walk proved
// unreliable under Wine (it compares item ids that include file times), so
// the tree is walked here by the names it shows: the drive item, then one
// folder name after the other, expanding each level. Selecting the item
// notifies the browser, whose OK button then returns that folder.
void BrowseSelect(HWND browser, const std::string& pathUtf8) {
  HWND tree = FindChildOfClass(browser, WC_TREEVIEWA);
  if (!tree) throw Failure{"the current window has no folder tree"};
  std::wstring path = MultiToWide(pathUtf8, CP_UTF8);
  if (path.size() < 2 || path[1] != L':') throw Failure{"not a drive path"};
  HTREEITEM item = FindDriveItem(tree, path.substr(0, 2));
  if (!item) throw Failure{"the browser shows no drive " + pathUtf8.substr(0, 2)};
  size_t pos = 2;
  while (pos < path.size()) {
    while (pos < path.size() && path[pos] == L'\\') ++pos;
    if (pos >= path.size()) break;
    size_t end = path.find(L'\\', pos);
    if (end == std::wstring::npos) end = path.size();
    std::wstring name = path.substr(pos, end - pos);
    pos = end;
    HTREEITEM found = nullptr;
    std::vector<HTREEITEM> children = TreeChildren(tree, item);
    for (HTREEITEM c : children)
      if (_wcsicmp(TreeItemText(tree, c).c_str(), name.c_str()) == 0) found = c;
    if (!found) {
      Out("  folders shown under " + Quote(WideToUtf8(TreeItemText(tree, item))) + ":");
      for (HTREEITEM c : children) Out("    " + Quote(WideToUtf8(TreeItemText(tree, c))));
      throw Failure{"the browser shows no folder " + Quote(WideToUtf8(name))};
    }
    item = found;
  }
  Send(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
  Send(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
  HTREEITEM caret = TreeNext(tree, nullptr, TVGN_CARET);
  if (caret != item) throw Failure{"the browser did not take the selection"};
  Out("  selected " + Quote(WideToUtf8(TreeItemText(tree, caret))));
}

// ---- stand-in shell ---------------------------------------------------------

LRESULT CALLBACK ProgmanProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(h, m, w, l);
}

// The installer looks the desktop shell up by its window class; Wine has no
// such window, so one hidden window of that class stands in for it.
DWORD WINAPI RunProgman(void* ready) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProgmanProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Progman";
  RegisterClassW(&wc);
  HWND h = CreateWindowExW(0, L"Progman", L"Program Manager", WS_POPUP, 0, 0,
                           0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  if (ready) SetEvent((HANDLE)ready);
  if (!h) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// ---- the interpreter --------------------------------------------------------

class Interpreter {
 public:
  // Runs one command; throws Failure.
  void Execute(const std::vector<std::string>& words);

 private:
  HWND Current() {
    if (!current_ || !IsWindow(current_)) throw Failure{"no current window"};
    return current_;
  }
  HWND Control(const std::string& id) {
    HWND c = GetDlgItem(Current(), atoi(id.c_str()));
    if (!c) throw Failure{"the current window has no control " + id};
    return c;
  }
  // Expectations are polled for a while: a posted click takes effect only
  // when the program under test gets to it.
  template <typename Read>
  void ExpectEqual(const std::string& what, const std::string& expected,
                   Read read) {
    DWORD start = GetTickCount();
    std::string actual;
    for (;;) {
      actual = read();
      if (actual == expected) return;
      if (GetTickCount() - start > kExpectMs) break;
      Sleep(20);
    }
    Out("  expected " + what + " " + Quote(expected));
    Out("  actual   " + what + " " + Quote(actual));
    throw Failure{what + " differs"};
  }
  void WaitWindow(const std::vector<std::string>& words);
  void WaitGone(HWND h, double seconds);
  void WaitExit(const std::vector<std::string>& words);
  void SetCheck(const std::string& id, bool on);

  HWND current_ = nullptr;
};

double SecondsOption(const std::vector<std::string>& words, double fallback) {
  for (const std::string& w : words)
    if (w.compare(0, 8, "timeout=") == 0) return atof(w.c_str() + 8);
  return fallback;
}

bool HasFlag(const std::vector<std::string>& words, const char* flag) {
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i] == flag) return true;
  return false;
}

void Need(const std::vector<std::string>& words, size_t n) {
  if (words.size() < n + 1)
    throw Failure{"'" + words[0] + "' needs " + std::to_string(n) + " argument(s)"};
}

void Interpreter::WaitWindow(const std::vector<std::string>& words) {
  WindowQuery q;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.compare(0, 8, "caption=") == 0) {
      q.caption = w.substr(8);
      q.hasCaption = true;
    } else if (w.compare(0, 9, "caption*=") == 0) {
      q.captionPart = w.substr(9);
    } else if (w.compare(0, 6, "class=") == 0) {
      q.cls = w.substr(6);
    } else if (w.compare(0, 4, "has=") == 0) {
      q.childClass = w.substr(4);
    } else if (w.compare(0, 5, "proc=") == 0) {
      q.pid = Named(w.substr(5)).pid;
    } else if (w == "disabled") {
      q.includeDisabled = true;
    } else if (w.compare(0, 8, "timeout=") != 0 && w != "quiet") {
      throw Failure{"unknown wait-window option " + w};
    }
  }
  double seconds = SecondsOption(words, 10);
  DWORD start = GetTickCount();
  for (;;) {
    for (HWND h : TopLevelWindows()) {
      if (!Matches(h, q)) continue;
      current_ = h;
      Out(DescribeWindow(h));
      std::string text;
      if (MessageText(h, &text)) Out("  text " + Quote(text));
      if (!HasFlag(words, "quiet")) DumpControls(h);
      return;
    }
    if (GetTickCount() - start > seconds * 1000) {
      Out("  no such window after " + std::to_string((int)seconds) + " s; visible now:");
      for (HWND h : TopLevelWindows()) Out("  " + DescribeWindow(h));
      throw Failure{"window not found"};
    }
    Sleep(20);
  }
}

void Interpreter::WaitGone(HWND h, double seconds) {
  DWORD start = GetTickCount();
  while (IsWindow(h) && IsWindowVisible(h)) {
    if (GetTickCount() - start > seconds * 1000)
      throw Failure{"the window is still open"};
    Sleep(20);
  }
  if (h == current_) current_ = nullptr;
}

void Interpreter::WaitExit(const std::vector<std::string>& words) {
  Need(words, 2);
  Process& p = Named(words[1]);
  DWORD expected = strtoul(words[2].c_str(), nullptr, 0);
  double seconds = SecondsOption(words, 10);
  bool noWindow = HasFlag(words, "nowindow");
  // Windows already open (a dialog being closed) do not count; a new one does.
  std::vector<HWND> before = TopLevelWindows();
  DWORD start = GetTickCount();
  for (;;) {
    if (noWindow) {
      for (HWND h : TopLevelWindows()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid != p.pid) continue;
        bool old = false;
        for (HWND b : before) old = old || b == h;
        if (old) continue;
        Out("  " + DescribeWindow(h));
        throw Failure{words[1] + " showed a window"};
      }
    }
    if (WaitForSingleObject(p.handle, 10) == WAIT_OBJECT_0) break;
    if (GetTickCount() - start > seconds * 1000)
      throw Failure{words[1] + " is still running"};
  }
  DWORD code = 0;
  GetExitCodeProcess(p.handle, &code);
  char line[128];
  snprintf(line, sizeof line, "  %s exited with %lu after %.2f s",
           words[1].c_str(), (unsigned long)code,
           (GetTickCount() - p.started) / 1000.0);
  Out(line);
  if (code != expected) throw Failure{"unexpected exit code"};
}

void Interpreter::SetCheck(const std::string& id, bool on) {
  HWND c = Control(id);
  DWORD start = GetTickCount();
  bool clicked = false;
  for (;;) {
    bool checked = Send(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (checked == on) return;
    if (!clicked) {
      PostMessageW(c, BM_CLICK, 0, 0);
      clicked = true;
    }
    if (GetTickCount() - start > 5000) throw Failure{"the box keeps its state"};
    Sleep(20);
  }
}

int ButtonId(const std::string& name) {
  if (name == "ok") return IDOK;
  if (name == "cancel") return IDCANCEL;
  if (name == "yes") return IDYES;
  if (name == "no") return IDNO;
  return atoi(name.c_str());
}

void Interpreter::Execute(const std::vector<std::string>& words) {
  const std::string& cmd = words[0];
  if (cmd == "acp") {
    Out("  acp " + std::to_string(GetACP()));
  } else if (cmd == "progman") {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, RunProgman, ready, 0, nullptr));
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
    if (!FindWindowA("Progman", nullptr)) throw Failure{"no Progman window"};
  } else if (cmd == "start") {
    Need(words, 2);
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
    CloseHandle(pi.hThread);
    Process& p = processes[words[1]];
    if (p.handle) CloseHandle(p.handle);
    p.handle = pi.hProcess;
    p.pid = pi.dwProcessId;
    p.started = GetTickCount();
    Out("  started " + words[1] + " pid=" + std::to_string(p.pid));
  } else if (cmd == "exit") {
    WaitExit(words);
  } else if (cmd == "alive") {
    Need(words, 1);
    if (WaitForSingleObject(Named(words[1]).handle, 0) == WAIT_OBJECT_0)
      throw Failure{words[1] + " has ended"};
  } else if (cmd == "kill") {
    Need(words, 1);
    TerminateProcess(Named(words[1]).handle, 255);
  } else if (cmd == "wait-window") {
    WaitWindow(words);
  } else if (cmd == "windows") {
    for (HWND h : TopLevelWindows()) {
      Out(DescribeWindow(h));
      DumpControls(h);
    }
  } else if (cmd == "dump") {
    Out(DescribeWindow(Current()));
    DumpControls(Current());
  } else if (cmd == "expect-caption") {
    Need(words, 1);
    HWND h = Current();
    ExpectEqual("caption", words[1], [&] { return WindowTextUtf8(h); });
  } else if (cmd == "text") {
    std::string text;
    if (!MessageText(Current(), &text)) throw Failure{"no message text"};
    Out("  text " + Quote(text));
  } else if (cmd == "expect-text") {
    Need(words, 1);
    HWND h = Current();
    ExpectEqual("text", words[1], [&] {
      std::string text;
      MessageText(h, &text);
      return text;
    });
  } else if (cmd == "control") {
    Need(words, 1);
    Out(DescribeControl(Control(words[1])));
  } else if (cmd == "expect-control") {
    Need(words, 2);
    HWND c = Control(words[1]);
    ExpectEqual("control " + words[1], words[2], [&] { return WindowTextUtf8(c); });
  } else if (cmd == "expect-checked") {
    Need(words, 2);
    HWND c = Control(words[1]);
    ExpectEqual("check of " + words[1], words[2], [&] {
      return std::string(Send(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0");
    });
  } else if (cmd == "set-text") {
    Need(words, 2);
    std::string bytes = Utf8ToCp932(words[2]);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(Control(words[1]), WM_SETTEXT, 0,
                             (LPARAM)bytes.c_str(), SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &result))
      throw Failure{"window does not answer"};
  } else if (cmd == "click") {
    Need(words, 1);
    PostMessageW(Control(words[1]), BM_CLICK, 0, 0);
  } else if (cmd == "command") {
    Need(words, 1);
    HWND c = Control(words[1]);
    PostMessageW(Current(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), BN_CLICKED),
                 (LPARAM)c);
  } else if (cmd == "check" || cmd == "uncheck") {
    Need(words, 1);
    SetCheck(words[1], cmd == "check");
  } else if (cmd == "answer") {
    Need(words, 1);
    HWND box = Current();
    HWND button = GetDlgItem(box, ButtonId(words[1]));
    if (!button) throw Failure{"the window has no button " + words[1]};
    PostMessageW(button, BM_CLICK, 0, 0);
    WaitGone(box, SecondsOption(words, 5));
  } else if (cmd == "wait-gone") {
    WaitGone(Current(), SecondsOption(words, 10));
  } else if (cmd == "browse-select") {
    Need(words, 1);
    BrowseSelect(Current(), words[1]);
  } else if (cmd == "wait-no-process") {
    Need(words, 1);
    std::wstring image = MultiToWide(words[1], CP_UTF8);
    DWORD start = GetTickCount();
    for (;;) {
      bool found = false;
      HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
      PROCESSENTRY32W pe = {};
      pe.dwSize = sizeof pe;
      for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
        if (_wcsicmp(pe.szExeFile, image.c_str()) == 0) found = true;
      CloseHandle(snap);
      if (!found) break;
      if (GetTickCount() - start > SecondsOption(words, 10) * 1000)
        throw Failure{words[1] + " is still running"};
      Sleep(50);
    }
  } else if (cmd == "find-class") {
    Need(words, 1);
    HWND h = FindWindowW(MultiToWide(words[1], CP_UTF8).c_str(), nullptr);
    Out(std::string("  ") + (h ? DescribeWindow(h) : "none"));
  } else if (cmd == "drive" || cmd == "expect-drive") {
    Need(words, cmd == "drive" ? 1 : 2);
    std::wstring root = MultiToWide(words[1].substr(0, 1), CP_UTF8) + L":\\";
    UINT type = GetDriveTypeW(root.c_str());
    wchar_t label[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr,
                               nullptr, nullptr, nullptr, 0))
      label[0] = 0;
    std::string got = std::to_string(type) + " " + WideToUtf8(label);
    Out("  drive " + words[1] + " type " + got);
    if (cmd == "expect-drive") {
      std::string want = words[2] + " " + (words.size() > 3 ? words[3] : "");
      if (words.size() <= 3) got = got.substr(0, got.find(' ') + 1);
      if (got != want) throw Failure{"the drive differs"};
    }
  } else if (cmd == "selftest") {
    std::string report;
    int failed = SelfTest(&report);
    if (failed) {
      Out(report.substr(0, report.size() - 1));
      throw Failure{std::to_string(failed) + " self-test case(s) failed"};
    }
  } else if (cmd == "sleep") {
    Need(words, 1);
    Sleep(atoi(words[1].c_str()));
  } else {
    throw Failure{"unknown command " + cmd};
  }
}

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

std::vector<std::string> Arguments() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(UnescapeArgument(WideToUtf8(argv[i])));
  LocalFree(argv);
  return words;
}

}  // namespace

int main() {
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

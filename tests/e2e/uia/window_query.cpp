// Reading, describing and finding the windows of the program under test.
#include "uia.h"

#include <cstdio>
#include <cstring>

#include "uia_text.h"

namespace uia {
namespace {

// Bounds every message sent to the program under test; with SMTO_ABORTIFHUNG a window judged hung
// returns at once instead of after the full wait.
const UINT kMessageTimeoutMs = 5000;

std::string ClassOf(HWND h) {
  wchar_t cls[256] = {};
  GetClassNameW(h, cls, 256);
  return WideToUtf8(cls);
}

// Class names are compared as the system does, without regard to case.
bool IsClass(HWND h, const char* cls) {
  return _stricmp(ClassOf(h).c_str(), cls) == 0;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> list;
  // EnumChildWindows walks all descendants, not only direct children, so FindChildOfClass,
  // MessageText and DumpControls also reach controls nested inside other controls.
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
  // Icon, bitmap and enhanced-metafile statics show an image, not text, so they are skipped when
  // looking for a text and get no quoted text in descriptions.
  int type = style & SS_TYPEMASK;
  return type == SS_ICON || type == SS_BITMAP || type == SS_ENHMETAFILE;
}

bool IsButtonWithState(HWND h) {
  if (!IsClass(h, "Button")) return false;
  // Push buttons and group boxes have no check state; only these six styles get a BM_GETCHECK
  // query.
  LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE;
}

}  // namespace

DWORD ProcessOf(HWND h) {
  DWORD pid = 0;
  // If the window is gone and the call fills nothing, pid stays 0.
  GetWindowThreadProcessId(h, &pid);
  return pid;
}

// The windows are ANSI windows of a code page 932 program: their texts are
// read as bytes, not through the wide messages.
std::string WindowTextUtf8(HWND h) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutA(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &len))
    return std::string();
  // WM_GETTEXT's count includes the terminator, so len plus 2 leaves room for it and a spare byte
  // even if the text grew between the two messages.
  std::string buf(len + 2, '\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(h, WM_GETTEXT, buf.size(), (LPARAM)&buf[0],
                           SMTO_ABORTIFHUNG, kMessageTimeoutMs, &got))
    return std::string();
  // The buffer is longer than the copied text; cutting at the first NUL keeps the padding out of
  // the conversion.
  buf.resize(strnlen(buf.c_str(), buf.size()));
  return Cp932ToUtf8(buf);
}

LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  // Unlike WindowTextUtf8, which returns empty, a window that does not answer here fails the whole
  // command.
  if (!SendMessageTimeoutW(h, msg, w, l, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                           &result))
    throw Failure{"window does not answer"};
  return (LRESULT)result;
}

HWND FindChildOfClass(HWND h, const char* cls) {
  for (HWND c : Children(h))
    if (IsClass(c, cls)) return c;
  return nullptr;
}

// A message box's text is its Static that is not an icon (the system gives
// it the identifier 0xFFFF); the folder browser shows its title in the
// static 0x3742.
bool MessageText(HWND box, std::string* text) {
  for (HWND c : Children(box)) {
    if (!IsClass(c, "Static") || IsIconStatic(c)) continue;
    int id = GetDlgCtrlID(c);
    // The first matching static wins; when none matches, *text is left untouched and false is
    // returned.
    if (id != 0xFFFF && id != 0x3742) continue;
    *text = WindowTextUtf8(c);
    return true;
  }
  return false;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> list;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        if (ProcessOf(h) != GetCurrentProcessId() && IsWindowVisible(h))
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      (LPARAM)&list);
  return list;
}

bool Matches(HWND h, const WindowQuery& q) {
  // A disabled window, such as an owner while its modal box is up, is skipped unless the query
  // asks for it.
  if (!q.includeDisabled && !IsWindowEnabled(h)) return false;
  if (q.pid && ProcessOf(h) != q.pid) return false;
  if (!q.cls.empty() && !IsClass(h, q.cls.c_str())) return false;
  // The text is read only when a caption condition is set, saving two messages per window.
  // caption="Setup" needs the exact text, while captionPart "Set" also matches "Setup".
  if (q.hasCaption || !q.captionPart.empty()) {
    std::string caption = WindowTextUtf8(h);
    if (q.hasCaption && caption != q.caption) return false;
    if (!q.captionPart.empty() && caption.find(q.captionPart) == std::string::npos)
      return false;
  }
  if (!q.childClass.empty() && !FindChildOfClass(h, q.childClass.c_str()))
    return false;
  return true;
}

std::string DescribeWindow(HWND h) {
  char head[64];
  snprintf(head, sizeof head, "window %p pid=%lu class=", (void*)h,
           (unsigned long)ProcessOf(h));
  return head + ClassOf(h) + " caption=" + Quote(WindowTextUtf8(h));
}

std::string DescribeControl(HWND c) {
  char head[64];
  snprintf(head, sizeof head, "  control %d ", GetDlgCtrlID(c));
  std::string cls = ClassOf(c);
  std::string line = head + cls;
  if (!(cls == "Static" && IsIconStatic(c)))
    line += " " + Quote(WindowTextUtf8(c));
  if (IsButtonWithState(c))
    line += Send(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? " [x]" : " [ ]";
  if (!IsWindowEnabled(c)) line += " (disabled)";
  return line;
}

void DumpControls(HWND h) {
  // Hidden controls are left out, nested ones included.
  for (HWND c : Children(h))
    if (IsWindowVisible(c)) Out(DescribeControl(c));
}

}  // namespace uia

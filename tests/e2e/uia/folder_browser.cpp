// "browse-select": choosing a folder in the system's folder browser.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "uia.h"
#include "uia_text.h"

namespace uia {
namespace {

// Memory in another process, for the messages whose pointers the browser
// dereferences in its own address space.
class RemoteBlock {
 public:
  RemoteBlock(HWND window, size_t size) : size_(size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ |
                               PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                           FALSE, ProcessOf(window));
    if (!process_) throw Failure{"cannot open the browser's process"};
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE,
                              PAGE_READWRITE);
    if (!address_) {
      CloseHandle(process_);
      throw Failure{"cannot reserve memory in the browser's process"};
    }
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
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

std::string QuotedItemText(HWND tree, HTREEITEM item) {
  return Quote(WideToUtf8(TreeItemText(tree, item)));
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

}  // namespace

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
      Out("  folders shown under " + QuotedItemText(tree, item) + ":");
      for (HTREEITEM c : children) Out("    " + QuotedItemText(tree, c));
      throw Failure{"the browser shows no folder " + Quote(WideToUtf8(name))};
    }
    item = found;
  }
  Send(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
  Send(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
  HTREEITEM caret = TreeNext(tree, nullptr, TVGN_CARET);
  if (caret != item) throw Failure{"the browser did not take the selection"};
  Out("  selected " + QuotedItemText(tree, caret));
}

}  // namespace uia

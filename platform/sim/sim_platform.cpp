// The plat:: operations over the current simulated machine.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::Fault;
using sim::SimDialog;
using sim::SimMachine;

namespace plat {
namespace {

// Each operation below reaches the machine through this at the time of the call, so all state it
// reads or changes belongs to whatever SimMachine::Current() yields then.
SimMachine& M() { return *SimMachine::Current(); }

// Cut as the real platform cuts: between whole characters.
void CopyOut(char* buffer, size_t size, const std::string& text) {
  CopyText(buffer, size, text.c_str());
}

// Callers treat a null result as a window with no dialog and then do nothing, or report failure.
SimDialog* Dialog(Window window) { return M().DialogOf(window); }

// The control of a live dialog, nullptr when either is missing.
sim::SimControl* Control(Window window, int controlId) {
  SimDialog* dialog = Dialog(window);
  return dialog ? dialog->Find(controlId) : nullptr;
}

// The machine keeps ownership in its dialogs list. The returned pointer doubles as the dialog's
// Window handle, and it stays valid across later push_backs because only the unique_ptr moves,
// never the dialog.
SimDialog* MakeDialog(int resourceId, Window owner,
                      const DialogHandler* handler, bool modal) {
  auto dialog = std::make_unique<SimDialog>();
  dialog->resourceId = resourceId;
  // A resource id with no registered resource still yields a dialog, one with an empty caption and
  // no controls.
  auto resource = M().dialogResources.find(resourceId);
  if (resource != M().dialogResources.end()) {
    dialog->caption = resource->second.caption;
    dialog->controls = resource->second.controls;
  }
  dialog->owner = owner;
  dialog->handler = handler;
  dialog->modal = modal;
  SimDialog* raw = dialog.get();
  M().dialogs.push_back(std::move(dialog));
  return raw;
}

}  // namespace

// Null text or caption reaches the user model as an empty string.
int ShowMessage(Window owner, const char* text, const char* caption,
                unsigned style) {
  return M().user.AskMessage(owner, text ? text : "", caption ? caption : "",
                             style);
}

size_t OwnProgramPath(char* buffer, size_t size) {
  // The returned length is that of the copy, so a cut path reports the shorter length.
  CopyOut(buffer, size, M().programPath);
  return strlen(buffer);
}

int ChangeDirectory(const char* path) {
  std::string host = M().HostPath(path);
  struct stat info;
  // An empty host path means the drive is unknown; files and missing paths fail too, leaving the
  // current directory unchanged.
  if (host.empty() || stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return -1;
  }
  std::string full = path;
  // Without a drive letter the path counts as relative and is stored unresolved: "..\\x" under
  // "C:\\work" becomes "C:\\work\\..\\x", and HostPath resolves the dots whenever it is used.
  if (full.size() < 2 || full[1] != ':') {
    full = M().currentDirectory + "\\" + full;
  }
  M().currentDirectory = full;
  return 0;
}

int ReadEnvironment(const char* name, char* buffer, size_t size) {
  auto it = M().environment.find(name);
  // An absent name returns 0 and leaves the buffer untouched.
  if (it == M().environment.end()) return 0;
  CopyOut(buffer, size, it->second);
  return 1;
}

int QueryVersion(VersionInfo* info) {
  // On an injected fault *info is left as it was.
  if (M().ShouldFail(Fault::kVersion)) return -1;
  *info = M().version;
  return 0;
}

Handle CreateNamedMutex(const char* name, bool* alreadyExisted) {
  if (M().ShouldFail(Fault::kMutexCreate, name)) return nullptr;
  *alreadyExisted = !M().mutexes.insert(name).second;
  // A handle of someone else's mutex is a token; closing it changes nothing.
  static char token;
  if (*alreadyExisted) return &token;
  // A new name gets a heap string whose address is the handle. CloseKernelHandle finds it in
  // madeMutexes and erases the name, so the name can be created again afterwards.
  auto made = std::make_unique<std::string>(name);
  Handle handle = made.get();
  M().madeMutexes[handle] = std::move(made);
  return handle;
}

void* AllocateBlock(size_t size) {
  // The fault is keyed by the size as decimal text, so a test can fail one particular allocation
  // size.
  if (M().ShouldFail(Fault::kAllocate, "", std::to_string(size))) {
    return nullptr;
  }
  // A zero-byte request asks malloc for one byte. liveBlocks counts only blocks actually returned,
  // and FreeBlock lowers it, so it returns to its start value when every block is freed.
  void* block = malloc(size ? size : 1);
  if (block) ++M().liveBlocks;
  return block;
}

void FreeBlock(void* block) {
  // Null is ignored without touching the count, matching AllocateBlock, which never counts a null
  // block.
  if (!block) return;
  --M().liveBlocks;
  free(block);
}

int64_t FileSizeOf(const char* path) {
  if (M().ShouldFail(Fault::kFileSize, path)) return -1;
  std::string host = M().HostPath(path);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return -1;
  }
  return static_cast<int64_t>(info.st_size);
}

int64_t ReadFileStart(const char* path, void* buffer, size_t size) {
  if (M().ShouldFail(Fault::kFileOpen, path, "read")) return -1;
  std::string host = M().HostPath(path);
  struct stat info;
  // A directory, an unknown drive or a stat failure all give -1 before any open.
  if (host.empty() || stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return -1;
  }
  FILE* file = fopen(host.c_str(), "rb");
  if (!file) return -1;
  // The result is the number of bytes read from the file's start; a file shorter than size gives
  // fewer, and size 0 reads nothing and returns 0.
  size_t got = size ? fread(buffer, 1, size, file) : 0;
  fclose(file);
  return static_cast<int64_t>(got);
}

int DriveTypeOf(const char* root) {
  // Only the letter and colon are checked; anything after root[1] is ignored.
  if (!root || !root[0] || root[1] != ':') return kDriveNoRootDir;
  sim::Drive* drive = M().DriveOf(root[0]);
  return drive ? drive->type : kDriveNoRootDir;
}

int FreeBytesAvailable(const char* root, uint64_t* bytes) {
  // The query is counted before the fault check and argument checks, so failing calls are counted
  // too.
  ++M().freeSpaceQueries;
  if (M().ShouldFail(Fault::kFreeSpace, root ? root : "")) return -1;
  if (!root || !root[0] || root[1] != ':') return -1;
  sim::Drive* drive = M().DriveOf(root[0]);
  if (!drive) return -1;
  *bytes = drive->freeBytes;
  return 0;
}

int ShellFolderPath(int csidl, char* buffer) {
  auto it = M().shellFolders.find(csidl);
  if (it == M().shellFolders.end()) return 0;
  // The caller's buffer must hold at least 260 bytes, the size CopyOut is given.
  CopyOut(buffer, 260, it->second);
  return 1;
}

size_t WindowsDirectory(char* buffer, size_t size) {
  // Returns 0 when the fault fires or no directory is set; SystemDirectory has no fault of its
  // own.
  if (M().ShouldFail(Fault::kWindowsDirectory)) return 0;
  if (M().windowsDirectory.empty()) return 0;
  CopyOut(buffer, size, M().windowsDirectory);
  return strlen(buffer);
}

size_t SystemDirectory(char* buffer, size_t size) {
  if (M().systemDirectory.empty()) return 0;
  CopyOut(buffer, size, M().systemDirectory);
  return strlen(buffer);
}

int BrowseFolder(Window owner, const char* title, char* buffer) {
  std::string path;
  // A declined browse returns 0 and leaves the buffer untouched.
  if (!M().user.AskFolder(owner, title ? title : "", &path)) return 0;
  CopyOut(buffer, 260, path);
  return 1;
}

intptr_t RunModalDialog(int resourceId, Window owner,
                        const DialogHandler* handler) {
  // The fault fires before the dialog is made, so a failed call adds nothing to the machine's
  // dialogs.
  if (M().ShouldFail(Fault::kDialogCreate)) return -1;
  SimDialog* dialog = MakeDialog(resourceId, owner, handler, true);
  dialog->visible = true;
  return M().user.RunModal(dialog);
}

Window CreateModelessDialog(int resourceId, Window owner,
                            const DialogHandler* handler) {
  // The dialog starts hidden until ShowDialog, but its onInit runs right away.
  SimDialog* dialog = MakeDialog(resourceId, owner, handler, false);
  if (handler && handler->onInit) handler->onInit(dialog);
  return dialog;
}

void ShowDialog(Window window) {
  if (SimDialog* dialog = Dialog(window)) dialog->visible = true;
}

void DestroyDialog(Window window) {
  // The dialog is only flagged; it stays in the machine's list.
  if (SimDialog* dialog = Dialog(window)) {
    dialog->visible = false;
    dialog->ended = true;
  }
}

void EndModalDialog(Window window, intptr_t result) {
  if (SimDialog* dialog = Dialog(window)) {
    // Unlike DestroyDialog, this leaves visible as it is.
    dialog->ended = true;
    dialog->result = result;
  }
}

void SetCaption(Window window, const char* text) {
  if (SimDialog* dialog = Dialog(window)) dialog->caption = text;
}

void SetItemText(Window window, int controlId, const char* text) {
  SimDialog* dialog = Dialog(window);
  if (!dialog) return;
  sim::SimControl* control = dialog->Find(controlId);
  if (!control) return;
  control->text = text;
  // As on Windows, setting a single-line edit box's text notifies the dialog.
  if (control->className == "Edit" && dialog->handler &&
      dialog->handler->onCommand) {
    // The text is stored first, so a handler that reads the item back sees the new value.
    dialog->handler->onCommand(dialog, controlId, kEnChange);
  }
}

size_t GetItemText(Window window, int controlId, char* buffer, size_t size) {
  SimDialog* dialog = Dialog(window);
  // A missing dialog reads as empty text. With size 0 the buffer is never read and 0 is returned.
  std::string text = dialog ? dialog->Text(controlId) : std::string();
  CopyOut(buffer, size, text);
  return size ? strlen(buffer) : 0;
}

int IsItemChecked(Window window, int controlId) {
  sim::SimControl* control = Control(window, controlId);
  return control && control->checked ? 1 : 0;
}

void SetItemChecked(Window window, int controlId, int checked) {
  if (sim::SimControl* control = Control(window, controlId)) {
    control->checked = checked ? 1 : 0;
  }
}

void CloseItem(Window window, int controlId) {
  SimDialog* dialog = Dialog(window);
  if (!dialog) return;
  // Only the first control with this id goes; erase invalidates the iterator, so the loop must
  // return at once.
  for (auto it = dialog->controls.begin(); it != dialog->controls.end(); ++it) {
    if (it->id == controlId) {
      dialog->controls.erase(it);
      return;
    }
  }
}

void SetProgressPosition(Window window, int controlId, int percent) {
  if (sim::SimControl* control = Control(window, controlId)) {
    // position holds the latest value, and positions keeps every call in order for a test to
    // inspect.
    control->position = percent;
    control->positions.push_back(percent);
  }
}

int GetWindowRectangle(Window window, Rect* rect) {
  // The desktop has a fixed 1024x768 rectangle and no dialog entry.
  if (window == DesktopWindow()) {
    *rect = Rect{0, 0, 1024, 768};
    return 0;
  }
  SimDialog* dialog = Dialog(window);
  if (!dialog) return -1;
  *rect = dialog->rect;
  return 0;
}

Window OwnerOf(Window window) {
  SimDialog* dialog = Dialog(window);
  return dialog ? dialog->owner : nullptr;
}

Window DesktopWindow() {
  // A function-local static's address gives a stable handle that no dialog pointer can equal.
  static char desktop;
  return &desktop;
}

void MoveWindowTo(Window window, long left, long top) {
  SimDialog* dialog = Dialog(window);
  if (!dialog) return;
  long width = dialog->rect.right - dialog->rect.left;
  long height = dialog->rect.bottom - dialog->rect.top;
  // The size is kept: {10,20,110,70} moved to (200,300) becomes {200,300,300,350}.
  dialog->rect = Rect{left, top, left + width, top + height};
}

// Both report thread 1, so the foreground thread always equals the current one, and the attach and
// foreground calls have nothing to do.
unsigned long ForegroundThread() { return 1; }
unsigned long CurrentThread() { return 1; }
void AttachInput(unsigned long, unsigned long, int) {}
void SetForeground(Window) {}

void PumpMessages(Window) {
  // The hook lets a test act while the code under test waits on messages; the window is ignored.
  if (M().onPump) M().onPump();
}

}  // namespace plat

namespace plat {

int PathKind(const char* path) {
  // What the system cannot examine counts as missing.
  if (SimMachine::Current()->ShouldFail(Fault::kFileStatus, path)) {
    return kPathMissing;
  }
  std::string host = SimMachine::Current()->HostPath(path);
  struct stat info;
  // An unknown drive or any stat failure counts as missing, and anything that is not a directory
  // counts as a file.
  if (host.empty() || stat(host.c_str(), &info) != 0) return kPathMissing;
  return S_ISDIR(info.st_mode) ? kPathDirectory : kPathFile;
}

bool PathAbsent(const char* path) {
  std::string host = SimMachine::Current()->HostPath(path);
  struct stat info;
  // lstat makes a dangling symbolic link count as present. Only ENOENT or ENOTDIR count as absent,
  // so EACCES or an unknown drive gives false.
  return !host.empty() && lstat(host.c_str(), &info) != 0 &&
         (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace plat

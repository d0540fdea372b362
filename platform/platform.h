// The operating-system operations the installer uses, declared once.
//
// Two implementations exist: platform/win32/ makes the real Win32 calls and is
// what setup.exe links; platform/sim/ is a simulated Windows on the host that
// the native tests drive. Nothing outside platform/ includes <windows.h>.
//
// Texts are code page 932 byte strings. Results follow the installer's own
// conventions (0 for success, -1 or 0 for failure as each function says); no
// exception ever crosses this boundary.
#ifndef PLATFORM_PLATFORM_H_
#define PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>

namespace plat {

// An opaque window handle (HWND on Win32). nullptr is "no window".
typedef void* Window;
// An opaque kernel object handle (a mutex).
typedef void* Handle;

// ---- message boxes ------------------------------------------------------
// Style bits and answers with the values Win32 gives them.
constexpr unsigned kMbOk = 0x00;
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Shows a message box and returns the button pressed (kIdOk, kIdYes, ...).
int ShowMessage(Window owner, const char* text, const char* caption,
                unsigned style);

// ---- process and environment ---------------------------------------------
// Full path of the running program, NUL-terminated and cut to `size` bytes.
// Returns its length, 0 on failure.
size_t OwnProgramPath(char* buffer, size_t size);
// Sets the process's current directory. 0 on success, -1 on failure.
int ChangeDirectory(const char* path);
// Copies an environment variable into `buffer` (cut to `size`).
// Returns 1 when it is set, 0 when it is not.
int ReadEnvironment(const char* name, char* buffer, size_t size);

struct VersionInfo {
  unsigned major;
  unsigned minor;
  unsigned platformId;  // 1: Windows 95 family, 2: NT family
};
// 0 on success, -1 on failure.
int QueryVersion(VersionInfo* info);

// Creates a named mutex, not initially owned. Returns nullptr when none could
// be made; otherwise the handle, with *alreadyExisted telling whether a
// mutex of that name existed before the call.
Handle CreateNamedMutex(const char* name, bool* alreadyExisted);
void CloseKernelHandle(Handle handle);

// ---- memory ---------------------------------------------------------------
// The few long-lived heap blocks go through here so tests can refuse them.
void* AllocateBlock(size_t size);
void FreeBlock(void* block);

// ---- files -----------------------------------------------------------------
// Size of the file at `path`, or -1 when it cannot be examined.
int64_t FileSizeOf(const char* path);
// Reads up to `size` bytes from the start of the file into `buffer`.
// Returns the number of bytes read, -1 when the file cannot be opened.
int64_t ReadFileStart(const char* path, void* buffer, size_t size);

// What lies at a path.
constexpr int kPathMissing = -1;
constexpr int kPathFile = 0;
constexpr int kPathDirectory = 1;
int PathKind(const char* path);

// ---- drives and folders ----------------------------------------------------
// Drive types with their Win32 values.
constexpr int kDriveUnknown = 0;
constexpr int kDriveNoRootDir = 1;
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
constexpr int kDriveRemote = 4;
constexpr int kDriveCdrom = 5;
constexpr int kDriveRamdisk = 6;
// Type of the drive whose root is `root` ("E:\").
int DriveTypeOf(const char* root);
// Free bytes available to the caller on the drive of `root`.
// 0 on success, -1 on failure.
int FreeBytesAvailable(const char* root, uint64_t* bytes);

// Shell folder identifiers with their CSIDL values.
constexpr int kCsidlPrograms = 2;
constexpr int kCsidlDesktopDirectory = 16;
constexpr int kCsidlProgramFiles = 38;
// Copies the path of a shell folder into a buffer of at least 260 bytes.
// 1 on success, 0 on failure (the buffer is then unspecified).
int ShellFolderPath(int csidl, char* buffer);
// The Windows directory, cut to `size` bytes; returns its length, 0 on
// failure.
size_t WindowsDirectory(char* buffer, size_t size);

// Opens the shell's folder browser owned by `owner`, rooted at the desktop,
// limited to file-system folders, with the first command of its system menu
// greyed. On a choice the path goes into `buffer` (260 bytes) and the result
// is 1; on cancel the buffer is unchanged and the result is 0.
int BrowseFolder(Window owner, const char* title, char* buffer);

// ---- windows and dialogs -------------------------------------------------
struct Rect {
  long left, top, right, bottom;
};

// What a dialog does, independent of how the system delivers it. The Win32
// dialog procedure only forwards to these; the simulated user calls them
// directly.
struct DialogHandler {
  // WM_INITDIALOG. The return value goes back to the system: nonzero lets it
  // place the focus.
  int (*onInit)(Window dialog);
  // WM_COMMAND with the control ID and notification code. Returns nonzero
  // when the command was handled.
  int (*onCommand)(Window dialog, int controlId, int notifyCode);
};

// Notification codes the handlers look at.
constexpr int kBnClicked = 0;
constexpr int kEnChange = 0x300;

// Runs dialog `resourceId` modally; returns what EndDialog was given, or -1
// when the dialog could not be made.
intptr_t RunModalDialog(int resourceId, Window owner,
                        const DialogHandler* handler);
// Creates dialog `resourceId` modeless and returns it, nullptr on failure.
Window CreateModelessDialog(int resourceId, Window owner,
                            const DialogHandler* handler);
void ShowDialog(Window dialog);
void DestroyDialog(Window dialog);
void EndModalDialog(Window dialog, intptr_t result);

void SetCaption(Window window, const char* text);
void SetItemText(Window dialog, int controlId, const char* text);
// Copies a control's text into `buffer`, cut to `size` bytes (NUL included).
// Returns the length copied.
size_t GetItemText(Window dialog, int controlId, char* buffer, size_t size);
// Check state of a button: 1 checked, 0 not (also for a missing control).
int IsItemChecked(Window dialog, int controlId);
void SetItemChecked(Window dialog, int controlId, int checked);
// Sends WM_CLOSE to a control, which destroys it.
void CloseItem(Window dialog, int controlId);
// Sets a progress bar's position (PBM_SETPOS).
void SetProgressPosition(Window dialog, int controlId, int percent);

// Window placement.
// 0 on success, -1 when the window is unknown.
int GetWindowRectangle(Window window, Rect* rect);
// The owner of `window`, or nullptr.
Window OwnerOf(Window window);
Window DesktopWindow();
// Moves without resizing, reordering or activating.
void MoveWindowTo(Window window, long left, long top);

// Foreground handling: the thread that owns the current foreground window,
// the calling thread, attaching input, and the switch itself.
unsigned long ForegroundThread();
unsigned long CurrentThread();
void AttachInput(unsigned long fromThread, unsigned long toThread, int attach);
void SetForeground(Window window);

// Removes and dispatches every queued message of the thread for `window`
// (all of the thread's when nullptr), giving the dialog the first look.
// Never waits.
void PumpMessages(Window window);

}  // namespace plat

#endif  // PLATFORM_PLATFORM_H_

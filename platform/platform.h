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
constexpr unsigned kMbOkCancel = 0x01;
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconError = 0x10;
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

// ---- run-time libraries and the process list -------------------------------
// A library loaded by name (HMODULE) and a function looked up in it by
// name (GetProcAddress), for functions that not every system has.
typedef void* Library;
typedef void* LibraryFunctionAddress;
// nullptr when the library cannot be loaded.
Library LoadLibraryNamed(const char* name);
// A library the process has loaded already (GetModuleHandleA): no new load,
// never released. nullptr when it is not loaded.
Library LoadedLibraryNamed(const char* name);
// nullptr when the library has no function of that exact name.
LibraryFunctionAddress LibraryFunction(Library library, const char* name);
void ReleaseLibrary(Library library);

// Calls through looked-up functions, each made with the function's own
// type. The caller chooses which function it hands over.
//
// EnumProcesses: fills `ids` (room for `bytes`) with the ids of all
// processes; 1 and the bytes used in *returned, 0 on failure.
int CallEnumProcesses(LibraryFunctionAddress function, uint32_t* ids,
                      uint32_t bytes, uint32_t* returned);
// A module handle of another process (HMODULE).
typedef void* Module;
// EnumProcessModules: the process's first modules into `modules` (room for
// `bytes`); 1 on success, 0 on failure.
int CallEnumProcessModules(LibraryFunctionAddress function, Handle process,
                           Module* modules, uint32_t bytes, uint32_t* needed);
// GetModuleBaseNameA: the module's file name into `name` of `size` bytes;
// its length, 0 on failure.
uint32_t CallGetModuleBaseName(LibraryFunctionAddress function, Handle process,
                               Module module, char* name, uint32_t size);
// CreateToolhelp32Snapshot: nullptr on failure; closed with
// CloseKernelHandle.
Handle CallCreateSnapshot(LibraryFunctionAddress function, uint32_t flags,
                          uint32_t processId);
// What a process entry of a snapshot tells.
struct ProcessEntry {
  uint32_t processId;
  char exeName[260];
};
// Process32First or Process32Next (the ANSI ones, which share one type):
// 1 with the entry, 0 when there is none.
int CallProcessEntry(LibraryFunctionAddress function, Handle snapshot,
                     ProcessEntry* entry);
// VDMEnumTaskWOWEx: calls `callback` with each 16-bit task of the virtual
// DOS machine process `processId` (its task handle and file name) until
// the callback returns nonzero. Returns what the function returns.
typedef int (*TaskCallback)(uint16_t task, const char* fileName,
                            void* context);
int CallVdmEnumTasks(LibraryFunctionAddress function, uint32_t processId,
                     TaskCallback callback, void* context);
// OpenProcess, not inheritable; nullptr on failure, else closed with
// CloseKernelHandle.
Handle OpenProcessById(unsigned access, uint32_t processId);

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

// Open files, read and written in binary mode. FileOpen returns nullptr
// when the file cannot be opened: kRead needs an existing file, kCreate
// creates or empties it, kAppend needs an existing file and writes at its
// end.
typedef void* File;
enum class OpenMode { kRead, kCreate, kAppend };
File FileOpen(const char* path, OpenMode mode);
// Bytes read (0 at the end of the file), -1 on a read error.
int64_t FileRead(File file, void* buffer, size_t size);
// Bytes written; fewer than `size` means the write failed.
size_t FileWrite(File file, const void* bytes, size_t size);
void FileClose(File file);

// What the file system tells about a path. Times count 100-nanosecond
// intervals since 1601 (a FILETIME). A path holding '?' or '*' never has a
// status.
struct FileStatus {
  int64_t size;
  uint64_t modified;
  bool directory;
};
// 0 on success, -1 when the path cannot be examined.
int GetFileStatus(const char* path, FileStatus* status);
// Sets a file's access and modification times. 0 on success, -1 on failure.
int SetFileTimes(const char* path, uint64_t accessed, uint64_t modified);
// Gives a file the plain attributes (FILE_ATTRIBUTE_NORMAL), so that a
// read-only or hidden file can be replaced or deleted.
int SetNormalAttributes(const char* path);

// One directory level, with default security. 0 on success, -1 on failure.
int MakeDirectory(const char* path);
// Removes a directory if it is empty. 0 on success, -1 on failure.
int RemoveEmptyDirectory(const char* path);
// Deletes a file. 0 on success, -1 on failure (missing, read-only, in use).
int RemoveFile(const char* path);
// Renames a file within its volume; the new name must not exist.
int RenameFile(const char* from, const char* to);

// A directory search for a pattern whose last component may hold '*' and
// '?'. FindFirst returns nullptr when nothing matches; FindNext 1 for the
// next match, 0 when there is none left.
typedef void* Search;
struct FoundFile {
  char name[260];
  bool directory;
};
Search FindFirst(const char* pattern, FoundFile* found);
int FindNext(Search search, FoundFile* found);
void FindEnd(Search search);

// ---- deletion at the next start --------------------------------------------
// The short (8.3) form of the existing `path` into `buffer` of `size` bytes.
// Returns its length; 0 when the path does not exist or its short form does
// not fit.
size_t ShortPathOf(const char* path, char* buffer, size_t size);
// Asks the system to delete the file at its next start (a delayed move
// without a new name; the NT family's way). 0 when the request is taken.
int ScheduleRemovalAtReboot(const char* path);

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

// The volume label of the drive whose root is `root` ("E:\"), cut to
// `size` bytes. 0 on success, -1 when the volume cannot be read.
int VolumeLabel(const char* root, char* buffer, size_t size);

// Shell folder identifiers with their CSIDL values.
constexpr int kCsidlPrograms = 2;
constexpr int kCsidlPersonal = 5;  // the documents folder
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

// ---- registry ----------------------------------------------------------------
// An open key (HKEY on Win32). The predefined roots come from RegistryRoot.
typedef void* RegKey;
enum class RegRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers };
RegKey RegistryRoot(RegRoot root);
// Access rights with their Win32 values.
constexpr unsigned kKeyRead = 0x20019;
constexpr unsigned kKeyReadWrite = 0x2001F;  // KEY_READ | KEY_WRITE
// Opens `subkey` below `parent`. 0 and the key in *key, or -1.
int RegistryOpen(RegKey parent, const char* subkey, unsigned access,
                 RegKey* key);
// Opens `subkey` below `parent` with full access, creating it and every
// missing key above it (empty class, no options, default security).
int RegistryCreate(RegKey parent, const char* subkey, RegKey* key);
// Sets a text value (REG_SZ, its length counted with the NUL); an empty name
// is the key's default value. 0 on success, -1 on failure.
int RegistrySetText(RegKey key, const char* name, const char* data);
// Reads a value as text into `buffer` of `size` bytes. The value with its
// NUL must fit `size` - 1 bytes (the last byte stays for the NUL of a value
// stored without one); -1 when it is missing or does not fit. Its registry
// type is not consulted.
int RegistryQueryText(RegKey key, const char* name, char* buffer, size_t size);
// Deletes `subkey` below `key` (on the NT family only a key without
// subkeys goes). 0 on success, -1 on failure.
int RegistryDeleteKey(RegKey key, const char* subkey);
// The name of subkey number `index` of `key`, cut to `size` bytes; -1 after
// the last one.
int RegistryEnumKey(RegKey key, unsigned index, char* buffer, size_t size);
void RegistryClose(RegKey key);

// ---- shell links -----------------------------------------------------------
// COM for the calling thread (apartment model). 0 when it may be used.
int InitializeCom();
void UninitializeCom();
// Saves a shortcut (.lnk) through the shell's link object and a .url file
// through its Internet shortcut object. The results are COM results:
// negative for failure.
long SaveShellLink(const char* file, const char* target,
                   const char* description, const char* arguments,
                   const char* workingDirectory, const char* iconPath,
                   int iconIndex, int showCommand);
long SaveInternetShortcut(const char* file, const char* url);

// ---- started programs -------------------------------------------------------
// Creation flags with their Win32 values.
constexpr unsigned kHighPriorityClass = 0x80;
constexpr unsigned kCreateUnicodeEnvironment = 0x400;
// Starts a program with CreateProcessA: `application` as the application
// name (nullptr: the command line's first word names the program), a copy
// of `commandLine`, no security attributes, `inheritHandles`, `flags`, the
// current environment and directory, and a zeroed STARTUPINFO with only its
// size set. The new process is not waited for; its handles are closed.
// 0 when the process was created, -1 when not.
int StartProcess(const char* application, const char* commandLine,
                 bool inheritHandles, unsigned flags);
// Sleeps for `milliseconds`.
void Pause(unsigned milliseconds);
// Ends the process at once with `code` (ExitProcess). On Win32 the call does
// not return; the simulation records the code and returns, and the caller
// then goes straight back to the entry point.
void EndProcess(unsigned code);
// Sets a variable of the process environment through the C library, which
// updates the system's copy too (what started programs inherit).
// 0 on success, -1 on failure.
int WriteEnvironment(const char* name, const char* value);

// ---- the desktop user ----------------------------------------------------------
// The process that owns the top-level window of class `windowClass`
// (FindWindowA without a title), opened with MAXIMUM_ALLOWED; nullptr when
// there is no such window or its process cannot be opened.
Handle OpenWindowProcess(const char* windowClass);
// The access token of `process`, opened with MAXIMUM_ALLOWED; nullptr on
// failure.
Handle OpenProcessAccessToken(Handle process);
// A primary token (TokenPrimary) duplicated from `token` with
// MAXIMUM_ALLOWED, no security attributes and the delegation level
// (SecurityDelegation); nullptr on failure.
Handle DuplicatePrimaryToken(Handle token);

enum class KnownFolder { kSavedGames, kDesktop, kPrograms, kLocalAppData, kProfile };
// SHGetKnownFolderPath: the folder of the user of `token` (flags 0),
// converted to code page 932 into `buffer` of `size` bytes. 0 on success;
// -1 when the query fails or the converted path does not fit, the buffer
// then unchanged.
int CallKnownFolderPath(LibraryFunctionAddress function, KnownFolder folder,
                        Handle token, char* buffer, size_t size);
// IsUserAnAdmin: nonzero when the running account is an administrator.
int CallIsUserAnAdmin(LibraryFunctionAddress function);
// CreateProcessWithTokenW: starts `program` (code page 932, converted for
// the call) under `token`: logon flags 0, the path as the application name
// and no command line, CREATE_UNICODE_ENVIRONMENT with this process's own
// environment block, the current directory, and a zeroed STARTUPINFOW with
// only its size set. The new process is not waited for. 0 when it was
// created, -1 when not (a path over 260 wide characters included).
int CallCreateProcessWithToken(LibraryFunctionAddress function, Handle token,
                               const char* program);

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

// The process, its environment and version, mutexes, the functions not
// every system has, the process list, started programs and the desktop user.
#ifndef PLATFORM_PROCESSES_H_
#define PLATFORM_PROCESSES_H_

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

namespace plat {

// ---- process and environment ---------------------------------------------
// Full path of the running program, NUL-terminated and cut to `size` bytes.
// Returns its length, 0 on failure.
size_t OwnProgramPath(char* buffer, size_t size);
// Sets the process's current directory. 0 on success, -1 on failure.
int ChangeDirectory(const char* path);
// Copies an environment variable into `buffer` (cut to `size`).
// Returns 1 when it is set, 0 when it is not.
int ReadEnvironment(const char* name, char* buffer, size_t size);

// The platform ids of VersionInfo.
constexpr unsigned kPlatformWindows9x = 1;  // Windows 95, 98 and Me
constexpr unsigned kPlatformNt = 2;
struct VersionInfo {
  unsigned major;
  unsigned minor;
  unsigned platformId;  // kPlatformWindows9x, kPlatformNt or another
};
// 0 on success, -1 on failure.
int QueryVersion(VersionInfo* info);

// Creates a named mutex, not initially owned. Returns nullptr when none could
// be made; otherwise the handle, with *alreadyExisted telling whether a
// mutex of that name existed before the call.
Handle CreateNamedMutex(const char* name, bool* alreadyExisted);
void CloseKernelHandle(Handle handle);

// ---- functions that not every system has -----------------------------------
// Each source is a few functions of one library, looked up by name when the
// source is first asked for and kept while the process runs. A source is
// absent when its library cannot be loaded or lacks one of its functions;
// a call into an absent source fails.
enum class Source {
  kToolhelp,         // Kernel32's process snapshots (9x, NT 5 on)
  kPsapi,            // PSAPI's process list (NT 4)
  kVdmTasks,         // VDMDBG's walk of the 16-bit tasks of an NTVDM.EXE
  kKnownFolders,     // shell32's SHGetKnownFolderPath (Vista on)
  kAdminTest,        // shell32's IsUserAnAdmin
  kTokenStart,       // CreateProcessWithTokenW of advapi32, already loaded
  kUserEnvironment,  // userenv's CreateEnvironmentBlock and its release
  kFinalPath,        // kernel32's GetFinalPathNameByHandleA (Vista on)
};
// Whether the system offers `source`.
bool HasSource(Source source);

// ---- the process list --------------------------------------------------------
// OpenProcess, not inheritable; nullptr on failure, else closed with
// CloseKernelHandle.
Handle OpenProcessById(unsigned access, uint32_t processId);
// PSAPI's EnumProcesses: fills `ids` (room for `bytes`) with the ids of all
// processes; 1 and the bytes used in *returned, 0 on failure.
int ListProcessIds(uint32_t* ids, uint32_t bytes, uint32_t* returned);
// PSAPI: the base name of the first module of `process` (GetModuleBaseNameA
// of EnumProcessModules' first) into `name` of `size` bytes; its length, or
// 0 with `name` empty when it cannot be had.
uint32_t FirstModuleName(Handle process, char* name, uint32_t size);
// Toolhelp: a snapshot of the processes (CreateToolhelp32Snapshot with
// TH32CS_SNAPPROCESS); nullptr on failure, else closed with
// CloseKernelHandle.
Handle SnapshotProcesses();
// What a process entry of a snapshot tells.
struct ProcessEntry {
  uint32_t processId;
  char exeName[260];
};
// Process32First when `first`, else Process32Next (the ANSI ones): 1 with
// the entry, 0 when there is none.
int SnapshotProcess(Handle snapshot, bool first, ProcessEntry* entry);
// VDMEnumTaskWOWEx: calls `callback` with each 16-bit task of the virtual
// DOS machine process `processId` (its task handle and file name) until
// the callback returns nonzero. Returns what the function returns.
typedef int (*TaskCallback)(uint16_t task, const char* fileName,
                            void* context);
int EnumerateVdmTasks(uint32_t processId, TaskCallback callback,
                      void* context);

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
// SHGetKnownFolderPath: the folder of the user of `token` (flags 0; the
// running account's when `token` is nullptr),
// converted to code page 932 into `buffer` of `size` bytes. 0 on success;
// -1 when the query fails or the converted path does not fit, the buffer
// then unchanged.
int KnownFolderPath(KnownFolder folder, Handle token, char* buffer,
                    size_t size);
// IsUserAnAdmin: nonzero when the running account is an administrator.
int UserIsAdministrator();
// CreateEnvironmentBlock: the environment of the user of `token`, from his
// profile and the system's variables, without this process's own. nullptr
// on failure; else released with DestroyUserEnvironment.
typedef void* EnvironmentBlock;
EnvironmentBlock CreateUserEnvironment(Handle token);
void DestroyUserEnvironment(EnvironmentBlock block);
// CreateProcessWithTokenW: starts a program under `token`: `application`
// (code page 932, converted for the call; nullptr: the command line's
// first word names it) with `commandLine` (nullptr: none), logon flags 0,
// CREATE_UNICODE_ENVIRONMENT with `environment` (this process's own block
// when nullptr), the current directory, and a zeroed STARTUPINFOW with
// only its size set. The new process is not waited for. 0 when it was
// created, -1 when not (a path over 260 or a command line over 255 wide
// characters included).
int StartProcessWithToken(Handle token, const char* application,
                          const char* commandLine,
                          EnvironmentBlock environment);

}  // namespace plat

#endif  // PLATFORM_PROCESSES_H_

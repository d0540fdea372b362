// The process, its environment and version, mutexes, run-time libraries,
// the process list, started programs and the desktop user.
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
// CreateEnvironmentBlock (userenv): the environment of the user of
// `token`, from his profile and the system's variables, without this
// process's own. nullptr on failure; else released with
// CallDestroyEnvironmentBlock.
typedef void* EnvironmentBlock;
EnvironmentBlock CallCreateEnvironmentBlock(LibraryFunctionAddress function,
                                            Handle token);
void CallDestroyEnvironmentBlock(LibraryFunctionAddress function,
                                 EnvironmentBlock block);
// CreateProcessWithTokenW: starts `program` (code page 932, converted for
// the call) under `token`: logon flags 0, the path as the application name
// and no command line, CREATE_UNICODE_ENVIRONMENT with `environment` (this
// process's own block when nullptr), the current directory, and a zeroed
// STARTUPINFOW with only its size set. The new process is not waited for.
// 0 when it was created, -1 when not (a path over 260 wide characters
// included).
int CallCreateProcessWithToken(LibraryFunctionAddress function, Handle token,
                               const char* program,
                               EnvironmentBlock environment);

}  // namespace plat

#endif  // PLATFORM_PROCESSES_H_

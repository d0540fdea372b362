// The process list through PSAPI or toolhelp, and the 16-bit tasks of a
// virtual DOS machine through VDMDBG, each called with its own Win32 type.
#include "platform/win32/win32_common.h"

#include <tlhelp32.h>

namespace plat {
namespace {

// Each signature must match the library function that sources.cpp looks up at that index, because
// the call goes through a cast pointer and a mismatch is not caught when compiling.
typedef BOOL(WINAPI* EnumProcessesFunction)(DWORD*, DWORD, DWORD*);
typedef BOOL(WINAPI* EnumProcessModulesFunction)(HANDLE, HMODULE*, DWORD,
                                                 DWORD*);
typedef DWORD(WINAPI* GetModuleBaseNameFunction)(HANDLE, HMODULE, LPSTR,
                                                 DWORD);
typedef HANDLE(WINAPI* CreateSnapshotFunction)(DWORD, DWORD);
// The ANSI entry, whatever UNICODE says.
typedef BOOL(WINAPI* ProcessEntryFunction)(HANDLE, tagPROCESSENTRY32*);
typedef BOOL(WINAPI* TaskEnumProc)(DWORD threadId, WORD module16, WORD task16,
                                   PSZ moduleName, PSZ fileName,
                                   LPARAM context);
typedef INT(WINAPI* VdmEnumTasksFunction)(DWORD, TaskEnumProc, LPARAM);

using win32::SourceCall;

// Carries the portable callback through VDMEnumTaskWOWEx.
struct TaskRelay {
  TaskCallback callback;
  void* context;
};

// Drops the thread and the two module arguments, passes a missing file name on as an empty string,
// and turns the callback's bool into a BOOL.
BOOL WINAPI RelayTask(DWORD, WORD, WORD task16, PSZ, PSZ fileName,
                      LPARAM context) {
  TaskRelay* relay = reinterpret_cast<TaskRelay*>(context);
  return relay->callback(task16, fileName ? fileName : "", relay->context)
             ? TRUE
             : FALSE;
}

}  // namespace

int ListProcessIds(uint32_t* ids, uint32_t bytes, uint32_t* returned) {
  static_assert(sizeof(DWORD) == sizeof(uint32_t), "process ids are DWORDs");
  // EnumProcesses fills at most `bytes` bytes of ids and puts in *returned the number of bytes it
  // used, so the id count is *returned divided by four.
  auto list = SourceCall<EnumProcessesFunction>(Source::kPsapi, 0);
  DWORD used = 0;
  if (!list || !list(reinterpret_cast<DWORD*>(ids), bytes, &used)) return 0;
  *returned = used;
  return 1;
}

uint32_t FirstModuleName(Handle process, char* name, uint32_t size) {
  // There is room for one module handle only. The call still succeeds with the first module, the
  // process's executable, and `needed` then tells how much room all of them would take.
  auto modules = SourceCall<EnumProcessModulesFunction>(Source::kPsapi, 1);
  auto baseName = SourceCall<GetModuleBaseNameFunction>(Source::kPsapi, 2);
  HMODULE module;
  DWORD needed = 0;
  DWORD length = 0;
  if (modules && baseName &&
      modules(static_cast<HANDLE>(process), &module, sizeof module, &needed)) {
    length = baseName(static_cast<HANDLE>(process), module, name, size);
  }
  // Any failure leaves an empty name and returns 0; otherwise the length comes back without the
  // NUL.
  if (length == 0 && size > 0) name[0] = '\0';
  return length;
}

Handle SnapshotProcesses() {
  auto create = SourceCall<CreateSnapshotFunction>(Source::kToolhelp, 0);
  // A missing toolhelp function and a failed snapshot both give nullptr, the single failure value
  // that callers test.
  HANDLE snapshot = create ? create(TH32CS_SNAPPROCESS, 0) : INVALID_HANDLE_VALUE;
  return snapshot == INVALID_HANDLE_VALUE ? nullptr : snapshot;
}

int SnapshotProcess(Handle snapshot, bool first, ProcessEntry* entry) {
  // Index 1 is Process32First and index 2 is Process32Next; either call needs dwSize set to the
  // structure's size first.
  auto read = SourceCall<ProcessEntryFunction>(Source::kToolhelp, first ? 1 : 2);
  tagPROCESSENTRY32 found;
  ZeroMemory(&found, sizeof found);
  found.dwSize = sizeof found;
  if (!read || !read(snapshot, &found)) return 0;
  entry->processId = found.th32ProcessID;
  found.szExeFile[sizeof found.szExeFile - 1] = '\0';
  CopyText(entry->exeName, sizeof entry->exeName, found.szExeFile);
  return 1;
}

int EnumerateVdmTasks(uint32_t processId, TaskCallback callback,
                      void* context) {
  auto enumerate = SourceCall<VdmEnumTasksFunction>(Source::kVdmTasks, 0);
  if (!enumerate) return 0;
  TaskRelay relay{callback, context};
  // The relay stays on this stack for the whole enumeration, which calls RelayTask before it
  // returns; the result is VDMEnumTaskWOWEx's own.
  return enumerate(processId, RelayTask, reinterpret_cast<LPARAM>(&relay));
}

Handle OpenProcessById(unsigned access, uint32_t processId) {
  return OpenProcess(access, FALSE, processId);
}

}  // namespace plat

// Run-time libraries and the calls through the process-list functions
// looked up in them, each made with its own Win32 type.
#include "platform/win32/win32_common.h"

#include <tlhelp32.h>

namespace plat {
namespace {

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

static_assert(sizeof(Module) == sizeof(HMODULE), "a module is an HMODULE");

template <typename Function>
Function As(LibraryFunctionAddress function) {
  return reinterpret_cast<Function>(function);
}

// Carries the portable callback through VDMEnumTaskWOWEx.
struct TaskRelay {
  TaskCallback callback;
  void* context;
};

BOOL WINAPI RelayTask(DWORD, WORD, WORD task16, PSZ, PSZ fileName,
                      LPARAM context) {
  TaskRelay* relay = reinterpret_cast<TaskRelay*>(context);
  return relay->callback(task16, fileName ? fileName : "", relay->context)
             ? TRUE
             : FALSE;
}

}  // namespace

Library LoadLibraryNamed(const char* name) { return LoadLibraryA(name); }

Library LoadedLibraryNamed(const char* name) { return GetModuleHandleA(name); }

LibraryFunctionAddress LibraryFunction(Library library, const char* name) {
  return reinterpret_cast<LibraryFunctionAddress>(
      GetProcAddress(static_cast<HMODULE>(library), name));
}

void ReleaseLibrary(Library library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

int CallEnumProcesses(LibraryFunctionAddress function, uint32_t* ids,
                      uint32_t bytes, uint32_t* returned) {
  static_assert(sizeof(DWORD) == sizeof(uint32_t), "process ids are DWORDs");
  DWORD used = 0;
  if (!As<EnumProcessesFunction>(function)(reinterpret_cast<DWORD*>(ids), bytes,
                                           &used)) {
    return 0;
  }
  *returned = used;
  return 1;
}

int CallEnumProcessModules(LibraryFunctionAddress function, Handle process,
                           Module* modules, uint32_t bytes, uint32_t* needed) {
  DWORD room = 0;
  BOOL ok = As<EnumProcessModulesFunction>(function)(
      process, reinterpret_cast<HMODULE*>(modules), bytes, &room);
  *needed = room;
  return ok ? 1 : 0;
}

uint32_t CallGetModuleBaseName(LibraryFunctionAddress function, Handle process,
                               Module module, char* name, uint32_t size) {
  return As<GetModuleBaseNameFunction>(function)(
      process, static_cast<HMODULE>(module), name, size);
}

Handle CallCreateSnapshot(LibraryFunctionAddress function, uint32_t flags,
                          uint32_t processId) {
  HANDLE snapshot = As<CreateSnapshotFunction>(function)(flags, processId);
  return snapshot == INVALID_HANDLE_VALUE ? nullptr : snapshot;
}

int CallProcessEntry(LibraryFunctionAddress function, Handle snapshot,
                     ProcessEntry* entry) {
  tagPROCESSENTRY32 found;
  ZeroMemory(&found, sizeof found);
  found.dwSize = sizeof found;
  if (!As<ProcessEntryFunction>(function)(snapshot, &found)) return 0;
  entry->processId = found.th32ProcessID;
  found.szExeFile[sizeof found.szExeFile - 1] = '\0';
  CopyText(entry->exeName, sizeof entry->exeName, found.szExeFile);
  return 1;
}

int CallVdmEnumTasks(LibraryFunctionAddress function, uint32_t processId,
                     TaskCallback callback, void* context) {
  TaskRelay relay{callback, context};
  return As<VdmEnumTasksFunction>(function)(
      processId, RelayTask, reinterpret_cast<LPARAM>(&relay));
}

Handle OpenProcessById(unsigned access, uint32_t processId) {
  return OpenProcess(access, FALSE, processId);
}

}  // namespace plat

// The run-time libraries of the simulated machine: which exist, what each
// exports, and which the process has loaded from its start.
#include "platform/sim/sim_libraries.h"

#include <cstring>
#include <string>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::SimMachine;

namespace plat {
namespace {

SimMachine& M() { return *SimMachine::Current(); }

// The libraries the machine has, and the functions each one exports. A
// function's address is its entry here.
struct Export {
  const char* library;
  const char* function;
};
const Export kExports[] = {
    {"PSAPI.DLL", "EnumProcesses"},
    {"PSAPI.DLL", "EnumProcessModules"},
    {"PSAPI.DLL", "GetModuleBaseNameA"},
    {"VDMDBG.DLL", "VDMEnumTaskWOWEx"},
    {"KERNEL32.DLL", "CreateToolhelp32Snapshot"},
    {"KERNEL32.DLL", "Process32First"},
    {"KERNEL32.DLL", "Process32Next"},
    {"SHELL32.DLL", "SHGetKnownFolderPath"},
    {"SHELL32.DLL", "IsUserAnAdmin"},
    {"ADVAPI32.DLL", "CreateProcessWithTokenW"},
    {"USERENV.DLL", "CreateEnvironmentBlock"},
    {"USERENV.DLL", "DestroyEnvironmentBlock"},
};

struct LoadedLibrary {
  std::string name;
};

// What the program links to: loaded before its first instruction.
LoadedLibrary g_linked[] = {{"KERNEL32.DLL"}, {"ADVAPI32.DLL"}};

bool IsLinked(Library library) {
  for (LoadedLibrary& linked : g_linked) {
    if (library == &linked) return true;
  }
  return false;
}

}  // namespace

Library LoadLibraryNamed(const char* name) {
  M().libraryLoads.push_back(name);
  if (M().missingLibraries.count(name)) return nullptr;
  for (const Export& entry : kExports) {
    if (EqualsNoCase(entry.library, name)) {
      ++M().loadedLibraries;
      return new LoadedLibrary{entry.library};
    }
  }
  return nullptr;
}

Library LoadedLibraryNamed(const char* name) {
  if (M().missingLibraries.count(name)) return nullptr;
  for (LoadedLibrary& linked : g_linked) {
    if (EqualsNoCase(linked.name.c_str(), name)) return &linked;
  }
  return nullptr;
}

LibraryFunctionAddress LibraryFunction(Library library, const char* name) {
  const LoadedLibrary* loaded = static_cast<const LoadedLibrary*>(library);
  if (!loaded || M().missingFunctions.count(name)) return nullptr;
  for (const Export& entry : kExports) {
    // Function names are matched exactly, as GetProcAddress does.
    if (loaded->name == entry.library && strcmp(entry.function, name) == 0) {
      return const_cast<Export*>(&entry);
    }
  }
  return nullptr;
}

void ReleaseLibrary(Library library) {
  // A linked library is never released; a slip here would count wrong.
  if (!library || IsLinked(library)) return;
  delete static_cast<LoadedLibrary*>(library);
  --M().loadedLibraries;
}

}  // namespace plat

namespace sim {

bool IsExport(plat::LibraryFunctionAddress function, const char* name) {
  const plat::Export* entry = static_cast<const plat::Export*>(function);
  return entry && strcmp(entry->function, name) == 0;
}

}  // namespace sim

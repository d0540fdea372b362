// The functions not every system has: each source's library is loaded and
// its functions looked up by name the first time it is asked for, and kept
// while the process runs.
#include "platform/win32/win32_common.h"

namespace plat {
namespace {

constexpr int kMostFunctions = 3;

struct SourceFunctions {
  const char* library;
  bool linked;  // the program links it: looked up, never loaded anew
  const char* functions[kMostFunctions];
};

// In the order of Source.
const SourceFunctions kSources[] = {
    {"Kernel32.DLL", false,
     {"CreateToolhelp32Snapshot", "Process32First", "Process32Next"}},
    {"PSAPI.DLL", false,
     {"EnumProcesses", "EnumProcessModules", "GetModuleBaseNameA"}},
    {"VDMDBG.DLL", false, {"VDMEnumTaskWOWEx"}},
    {"shell32.dll", false, {"SHGetKnownFolderPath"}},
    {"shell32.dll", false, {"IsUserAnAdmin"}},
    {"advapi32.dll", true, {"CreateProcessWithTokenW"}},
    {"userenv.dll", false, {"CreateEnvironmentBlock", "DestroyEnvironmentBlock"}},
    {"Kernel32.DLL", true, {"GetFinalPathNameByHandleA"}},
};
constexpr int kSourceCount = sizeof kSources / sizeof kSources[0];

struct FoundSource {
  bool asked;
  bool present;
  FARPROC functions[kMostFunctions];
};
FoundSource g_found[kSourceCount];

const FoundSource& Find(Source source) {
  FoundSource& found = g_found[static_cast<int>(source)];
  if (found.asked) return found;
  found.asked = true;
  const SourceFunctions& wanted = kSources[static_cast<int>(source)];
  HMODULE library = wanted.linked ? GetModuleHandleA(wanted.library)
                                  : win32::LoadSystemLibrary(wanted.library);
  if (!library) return found;
  found.present = true;
  for (int i = 0; i < kMostFunctions && wanted.functions[i]; ++i) {
    found.functions[i] = GetProcAddress(library, wanted.functions[i]);
    if (!found.functions[i]) found.present = false;
  }
  return found;
}

}  // namespace

bool HasSource(Source source) { return Find(source).present; }

namespace win32 {

FARPROC SourceFunction(Source source, int index) {
  const FoundSource& found = Find(source);
  return found.present ? found.functions[index] : nullptr;
}

}  // namespace win32
}  // namespace plat

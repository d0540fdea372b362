#include "removal/running_program.h"

#include "base/cp932.h"
#include "base/install_state.h"
#include "platform/platform.h"

namespace {

constexpr unsigned kNt4 = 4;
constexpr unsigned kNt5 = 5;
// PROCESS_QUERY_INFORMATION | PROCESS_VM_READ
constexpr unsigned kQueryAndRead = 0x410;
// The first process id block holds 256 ids; it doubles while it is full.
constexpr uint32_t kFirstIdBlock = 1024;
constexpr uint32_t kLargestIdBlock = 0x40000000;

const char kVdmProcess[] = "NTVDM.EXE";

// What the 16-bit task walk of one NTVDM.EXE carries.
struct TaskEnumContext {
  uint32_t processId;
  ProcessVisitor visitor;
  void* userData;
  int stop;
};

int VisitTask(uint16_t task, const char* fileName, void* context) {
  TaskEnumContext* walk = static_cast<TaskEnumContext*>(context);
  if (walk->visitor(walk->processId, task, fileName, walk->userData)) return 0;
  walk->stop = 1;
  return 1;  // ends the task enumeration
}

// Visits the tasks of a virtual DOS machine; true when the visitor said
// stop.
bool WalkTasks(uint32_t processId, ProcessVisitor visitor, void* userData) {
  TaskEnumContext walk{processId, visitor, userData, 0};
  plat::EnumerateVdmTasks(processId, VisitTask, &walk);
  return walk.stop != 0;
}

// The base name of the first module of a process, empty when it cannot be
// had (no rights to open the process, no module, no name).
void ProcessName(uint32_t processId, char* name, uint32_t size) {
  name[0] = '\0';
  plat::Handle process = plat::OpenProcessById(kQueryAndRead, processId);
  if (!process) return;
  plat::FirstModuleName(process, name, size);
  plat::CloseKernelHandle(process);
}

// NT 4: process ids from EnumProcesses, names from each first module.
void WalkPsapi(ProcessVisitor visitor, void* userData) {
  const bool psapi = plat::HasSource(plat::Source::kPsapi);
  const bool tasks = plat::HasSource(plat::Source::kVdmTasks);
  if (!psapi || !tasks) return;

  // A full block may have cut the list: ask again with twice the room.
  uint32_t size = kFirstIdBlock;
  uint32_t returned = 0;
  uint32_t* ids = nullptr;
  for (;;) {
    if (ids) {
      plat::FreeBlock(ids);
      if (size > kLargestIdBlock) return;
      size *= 2;
    }
    ids = static_cast<uint32_t*>(plat::AllocateBlock(size));
    if (!ids) return;
    if (!plat::ListProcessIds(ids, size, &returned)) {
      plat::FreeBlock(ids);
      return;
    }
    if (returned != size) break;
  }

  const uint32_t count = returned / sizeof *ids;
  for (uint32_t i = 0; i < count; ++i) {
    char name[kPathSize];
    ProcessName(ids[i], name, sizeof name);
    if (!visitor(ids[i], 0, name, userData)) break;
    if (EqualsNoCase(name, kVdmProcess) &&
        WalkTasks(ids[i], visitor, userData)) {
      break;
    }
  }
  plat::FreeBlock(ids);
}

// 9x and NT 5 on: a toolhelp snapshot of the processes. 0 when no
// snapshot could be taken.
int WalkToolhelp(bool nt, ProcessVisitor visitor, void* userData) {
  const bool toolhelp = plat::HasSource(plat::Source::kToolhelp);
  // 9x has no virtual DOS machine to look into.
  const bool tasks = nt && plat::HasSource(plat::Source::kVdmTasks);
  if (!toolhelp || (nt && !tasks)) return 1;

  plat::Handle snapshot = plat::SnapshotProcesses();
  if (!snapshot) return 0;
  plat::ProcessEntry entry;
  for (int more = plat::SnapshotProcess(snapshot, true, &entry); more;
       more = plat::SnapshotProcess(snapshot, false, &entry)) {
    if (!visitor(entry.processId, 0, entry.exeName, userData)) break;
    if (nt && EqualsNoCase(entry.exeName, kVdmProcess) &&
        WalkTasks(entry.processId, visitor, userData)) {
      break;
    }
  }
  plat::CloseKernelHandle(snapshot);
  return 1;
}

// The name IsProgramRunning looks for, and whether it was seen.
const char* g_target = nullptr;
int g_found = 0;

int MatchTarget(uint32_t, uint32_t, const char* exeName, void*) {
  // Toolhelp on 9x and the 16-bit task walk report full paths.
  const char* cut = FindLastBackslash(exeName);
  if (EqualsNoCase(g_target, cut ? cut + 1 : exeName)) g_found = 1;
  return 1;  // every process is visited, also after a match
}

}  // namespace

int EnumerateProcesses(ProcessVisitor visitor, void* userData) {
  plat::VersionInfo version;
  if (plat::QueryVersion(&version) != 0) return 0;
  if (version.platformId == plat::kPlatformNt && version.major == kNt4) {
    WalkPsapi(visitor, userData);
    return 1;
  }
  if (version.platformId == plat::kPlatformWindows9x ||
      (version.platformId == plat::kPlatformNt && version.major >= kNt5)) {
    return WalkToolhelp(version.platformId == plat::kPlatformNt, visitor, userData);
  }
  return 0;
}

int IsProgramRunning(const char* exeName) {
  g_target = exeName;
  g_found = 0;
  EnumerateProcesses(MatchTarget, nullptr);
  g_target = nullptr;
  return g_found;
}

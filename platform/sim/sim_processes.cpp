// The process list of the simulated machine, and which of the functions
// not every system has it offers.
#include <cstring>
#include <string>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::Fault;
using sim::SimMachine;
using sim::SimProcess;

namespace plat {
namespace {

SimMachine& M() { return *SimMachine::Current(); }

// A process handle (one process) or a snapshot (a copy of the list).
struct KernelObject {
  uint32_t processId = 0;
  std::vector<SimProcess> snapshot;
  size_t next = 0;
};

// What toolhelp and PSAPI report of an image: the 9x family's toolhelp
// its full path, the NT family only the file name.
std::string ReportedName(const std::string& image, bool fullPath) {
  const char* cut = FindLastBackslash(image.c_str());
  return fullPath || !cut ? image : std::string(cut + 1);
}

const SimProcess* FindProcess(uint32_t processId) {
  for (const SimProcess& process : M().processes) {
    if (process.id == processId) return &process;
  }
  return nullptr;
}

Handle NewHandle(KernelObject* object) {
  M().processHandles.insert(object);
  return object;
}

KernelObject* Object(Handle handle) {
  return M().processHandles.count(handle) ? static_cast<KernelObject*>(handle)
                                          : nullptr;
}

}  // namespace

bool HasSource(Source source) {
  M().sourcesAsked.push_back(source);
  return M().Offers(source);
}

int ListProcessIds(uint32_t* ids, uint32_t bytes, uint32_t* returned) {
  if (!M().Offers(Source::kPsapi)) return 0;
  M().processIdBlocks.push_back(bytes);
  uint32_t n = 0;
  for (const SimProcess& process : M().processes) {
    if ((n + 1) * sizeof *ids > bytes) break;
    ids[n++] = process.id;
  }
  *returned = n * sizeof *ids;
  return 1;
}

uint32_t FirstModuleName(Handle process, char* name, uint32_t size) {
  KernelObject* object = Object(process);
  const SimProcess* found = object ? FindProcess(object->processId) : nullptr;
  name[0] = '\0';
  if (!M().Offers(Source::kPsapi) || !found || found->name.empty()) return 0;
  return static_cast<uint32_t>(
      CopyText(name, size, ReportedName(found->name, false).c_str()));
}

Handle SnapshotProcesses() {
  if (!M().Offers(Source::kToolhelp) ||
      M().ShouldFail(Fault::kProcessSnapshot)) {
    return nullptr;
  }
  KernelObject* object = new KernelObject;
  object->snapshot = M().processes;
  return NewHandle(object);
}

int SnapshotProcess(Handle snapshot, bool first, ProcessEntry* entry) {
  KernelObject* object = Object(snapshot);
  if (!object) return 0;
  if (first) object->next = 0;
  if (object->next >= object->snapshot.size()) return 0;
  const SimProcess& process = object->snapshot[object->next++];
  entry->processId = process.id;
  const bool fullPath = M().version.platformId == kPlatformWindows9x;
  CopyText(entry->exeName, sizeof entry->exeName,
           ReportedName(process.name, fullPath).c_str());
  return 1;
}

int EnumerateVdmTasks(uint32_t processId, TaskCallback callback,
                      void* context) {
  const SimProcess* process = FindProcess(processId);
  if (!M().Offers(Source::kVdmTasks) || !process) return 0;
  int visited = 0;
  for (const sim::SimTask& task : process->tasks) {
    ++visited;
    if (callback(task.handle, task.fileName.c_str(), context)) break;
  }
  return visited;
}

Handle OpenProcessById(unsigned, uint32_t processId) {
  const SimProcess* process = FindProcess(processId);
  if (!process || !process->openable) return nullptr;
  KernelObject* object = new KernelObject;
  object->processId = processId;
  return NewHandle(object);
}

void CloseKernelHandle(Handle handle) {
  for (auto& folder : M().privateFolders) {
    if (&folder.second == handle) {
      folder.second = false;
      return;
    }
  }
  auto made = M().madeMutexes.find(handle);
  if (made != M().madeMutexes.end()) {
    M().mutexes.erase(*made->second);
    M().madeMutexes.erase(made);
    return;
  }
  // Handles of others' mutexes are tokens of no weight; only these and
  // the desktop user's process and token handles are counted.
  M().securityObjects.erase(handle);
  if (KernelObject* object = Object(handle)) {
    M().processHandles.erase(handle);
    delete object;
  }
}

}  // namespace plat

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "driver/setup_main.h"
#include "fuzz/fuzz_targets.h"
#include "platform/sim/sim_machine.h"

namespace {

sim::SimMachine* g_machine = nullptr;
std::string g_driveC;  // the host folder of drive C:

// Removes the machine and its host folder when the process ends, also when
// libFuzzer ends it.
void EndFuzzMachine() {
  ResetProcessState();
  delete g_machine;
  g_machine = nullptr;
}

}  // namespace

sim::SimMachine& FuzzMachine() {
  if (!g_machine) {
    g_machine = new sim::SimMachine;
    g_driveC = g_machine->AddDrive('C');
    std::atexit(EndFuzzMachine);
  }
  // Each input starts from the program's start values and no file on drive
  // C:, so that it replays alone as it ran. Removing the files is also
  // quicker than rewriting them in place, which on some file systems waits
  // for the disk; folders may stay.
  ResetProcessState();
  std::error_code ignored;
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(g_driveC, ignored)) {
    if (!entry.is_directory(ignored)) files.push_back(entry.path());
  }
  for (const auto& file : files) std::filesystem::remove(file, ignored);
  // What the machine notes of each run piles up over millions of inputs
  // otherwise, and an input that grows a list allocates without freeing,
  // which has libFuzzer scan the whole heap for leaks after it. Cleared
  // lists keep their room, so the next input allocates nothing for them.
  g_machine->user.messages.clear();
  g_machine->user.violations.clear();
  g_machine->operations.clear();
  g_machine->rebootRemovals.clear();
  g_machine->registry.clear();
  return *g_machine;
}

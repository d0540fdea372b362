// The removal engine against rm -rf: 20,000 logged files in 40 logged
// folders removed by RemoveLoggedItems, over rm -rf of the same tree.
#include <string>

#include "bench/bench_support.h"
#include "install/uninstall_log.h"
#include "removal/removal_engine.h"
#include "tests/support/machine_scope.h"

namespace {

const int kFiles = 20000;
const int kFolders = 40;

// The tree, made untimed; with `log` its items are recorded as an install
// records them, folders first.
void MakeTree(sim::SimMachine& m, bool log) {
  // The machine's notes of every operation, kept over the rounds, would
  // time their own growth.
  m.operations.clear();
  Shell("mkdir -p " + Quoted(m.HostPath("C:\\Game")));
  if (log) AddLogRecord(RecordKind::kFolder, "C:\\Game");
  for (int d = 0; d < kFolders; ++d) {
    std::string folder = "C:\\Game\\d" + std::to_string(d);
    Shell("mkdir -p " + Quoted(m.HostPath(folder)));
    if (log) AddLogRecord(RecordKind::kFolder, folder.c_str());
    for (int f = d; f < kFiles; f += kFolders) {
      std::string file = folder + "\\f" + std::to_string(f);
      m.WriteFile(file, "x");
      if (log) AddLogRecord(RecordKind::kFile, file.c_str());
    }
  }
}

}  // namespace

int main() {
  LenientMachineScope machine;
  machine->AddDrive('C');
  double ours = BestSeconds(3, [&] { MakeTree(machine.machine(), true); },
                            [] { RemoveLoggedItems(nullptr, 0); });
  std::string host = machine->HostPath("C:\\Game");
  double rm = BestSeconds(3, [&] { MakeTree(machine.machine(), false); },
                          [&] { Shell("rm -rf " + Quoted(host)); });
  if (machine->FileExists("C:\\Game")) return 1;
  Figure("remove_vs_rm", ours / rm);
  return 0;
}

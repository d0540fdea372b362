// The uninstall log at its limit of 20,000 records: loading a uinst.dat of
// 20,000 distinct records, and adding 20,000 records one by one, each in
// milliseconds (the best of several rounds).
#include <string>

#include "bench/bench_support.h"
#include "install/uninstall_log.h"
#include "tests/support/machine_scope.h"

int main() {
  LenientMachineScope machine;
  machine->AddDrive('C');
  std::string paths[kMaxLogRecords];
  std::string file;
  for (int i = 0; i < kMaxLogRecords; ++i) {
    paths[i] = "C:\\Program Files\\Torvane\\Game\\data\\stage" +
               std::to_string(i / 100) + "\\file" + std::to_string(i) + ".dat";
    file += "F" + paths[i] + '\0';
  }
  file += '\0';
  machine->WriteFile("C:\\Game\\uinst.dat", file);

  // The simulated machine notes every operation (for the fault suites);
  // notes kept over the rounds would time their own growth, not the log.
  auto clear = [&] {
    ClearUninstallLog();
    machine->operations.clear();
  };
  double load = BestSeconds(5, clear,
                            [] { LoadUninstallLog("C:\\Game\\uinst.dat"); });
  if (LogRecordCount() != kMaxLogRecords) return 1;
  double add = BestSeconds(5, clear, [&] {
    for (const std::string& path : paths) AddLogRecord(RecordKind::kFile, path.c_str());
  });
  if (LogRecordCount() != kMaxLogRecords) return 1;
  Figure("log_load_ms", load * 1000);
  Figure("log_add_ms", add * 1000);
  ClearUninstallLog();
  return 0;
}

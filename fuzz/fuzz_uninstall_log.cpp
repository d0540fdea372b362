// uinst.dat bytes through the log's loader, and the list written back.
//
// Input: the file. Whatever it holds, the list keeps its limits, and
// writing the list and loading what was written gives the same list.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

namespace {

std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::SimMachine& machine = FuzzMachine();
  machine.WriteFile("C:\\Game\\uinst.dat",
                    std::string(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(LoadUninstallLog("C:\\Game\\uinst.dat") == 0);
  FUZZ_CHECK(LogRecordCount() >= 0 && LogRecordCount() <= kMaxLogRecords);
  std::vector<std::string> loaded = Records();
  for (const std::string& record : loaded) {
    FUZZ_CHECK(!record.empty() && record.size() <= kLogTextMax + 1);
    char text[kLogRecordSize];
    FUZZ_CHECK(FindLogRecord(KindOf(record.c_str()), text) == 0);
    FUZZ_CHECK(strlen(text) <= kLogTextMax);
  }

  plat::File file = plat::FileOpen("C:\\Game\\again.dat", plat::OpenMode::kCreate);
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(WriteLogRecords(file) == 0);
  plat::FileClose(file);
  ClearUninstallLog();
  FUZZ_CHECK(LoadUninstallLog("C:\\Game\\again.dat") == 0);
  FUZZ_CHECK(Records() == loaded);
  ClearUninstallLog();
  return 0;
}

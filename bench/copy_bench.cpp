// The copy stage against cp on the same files, page cache warm:
//   copy_vs_cp        CopyFileChecked (a new file, checksum) of a 1 GiB file
//                     over cp of it
//   copy_small_vs_cp  CopyFileGroups of 10,000 files of 4 KiB over cp -r of
//                     the same tree
// Both sides run on the host folders of a simulated machine (TMPDIR).
#include <cstdio>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "bench/bench_support.h"
#include "install/file_copy.h"
#include "install/file_groups.h"
#include "install/uninstall_log.h"
#include "script/crc32.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const size_t kLargeSize = 1u << 30;
const int kSmallFiles = 10000;
const size_t kSmallSize = 4096;

std::string Hex(uint32_t crc) {
  char text[16];
  snprintf(text, sizeof text, "%X", crc);
  return text;
}


double LargeCopy(sim::SimMachine& m) {
  std::string block(1 << 20, '\0');
  uint32_t x = 7, crc = 0;
  for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  std::string host = m.HostPath("C:\\big.bin");
  FILE* out = fopen(host.c_str(), "wb");
  for (size_t done = 0; done < kLargeSize; done += block.size()) {
    fwrite(block.data(), 1, block.size(), out);
    crc = Crc32(crc, block.data(), block.size());
  }
  fclose(out);
  std::string checksum = Hex(crc);
  std::string target = m.HostPath("C:\\copy.bin");
  // One cp first, so that both sides read from a warm page cache.
  Shell("cp " + Quoted(host) + " " + Quoted(target));
  double ours = BestSeconds(3, [&] { remove(target.c_str()); }, [&] {
    if (CopyFileChecked("C:\\big.bin", "C:\\copy.bin", nullptr, CopyMode::NewFile,
                        checksum.c_str()) != 0) {
      fprintf(stderr, "copy_bench: the copy failed: %s\n", InstallContext.ErrorText);
    }
  });
  double cp = BestSeconds(3, [&] { remove(target.c_str()); },
                          [&] { Shell("cp " + Quoted(host) + " " + Quoted(target)); });
  remove(target.c_str());
  remove(host.c_str());
  ClearUninstallLog();
  return ours / cp;
}

double SmallCopies(sim::SimMachine& m) {
  std::vector<std::string> entries = {
      "INSTTYPE0,FILES,標準,d", "MEDIA0,disc,DISC"};
  std::string group = "FILES,";
  std::string bytes(kSmallSize, 'x');
  for (int i = 0; i < kSmallFiles; ++i) {
    std::string name = "d" + std::to_string(i / 500) + "\\f" + std::to_string(i);
    bytes[0] = static_cast<char>(i);
    m.WriteFile("C:\\src\\" + name, bytes);
    if (i) group += ",";
    group += name + "=4=" + Hex(Crc32(0, bytes.data(), bytes.size()));
  }
  entries.push_back(group);
  if (LoadScriptEntries(entries) != 1) return -1;
  m.WriteFile("C:\\setup\\setup.exe", "EXE");
  std::string source = m.HostPath("C:\\src"), target = m.HostPath("C:\\Game");
  auto clear = [&] {
    Shell("rm -rf " + Quoted(target));
    ClearUninstallLog();
    ResetCopyState();
    InstallStatus = kStatusOk;
    m.operations.clear();  // else the rounds time the notes' growth
  };
  double ours = BestSeconds(3, clear, [&] {
    CopyText(InstallContext.TargetDir, kTextSize, "C:\\Game");
    plat::MakeDirectory("C:\\Game");
    if (CopyFileGroups(nullptr, 0) != 0) {
      fprintf(stderr, "copy_bench: the stage failed: %s\n", InstallContext.ErrorText);
    }
  });
  double cp = BestSeconds(3, clear, [&] {
    Shell("cp -r " + Quoted(source) + " " + Quoted(target));
  });
  clear();
  return ours / cp;
}

}  // namespace

int main() {
  LenientMachineScope machine;
  machine->AddDrive('C');
  Figure("copy_vs_cp", LargeCopy(machine.machine()));
  Figure("copy_small_vs_cp", SmallCopies(machine.machine()));
  return 0;
}

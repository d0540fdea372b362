// Peak resident memory of a whole install job of a 1 GiB game on the
// simulated platform: 64 files of 16 MiB with checksums over two groups,
// shortcuts, registry values and the log. The copy goes through one static
// buffer, so the figure should not grow with the game.
//   install_peak_rss_mib  the process's peak resident set, in MiB
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "bench/bench_support.h"
#include "install/install_job.h"
#include "install/uninstall_log.h"
#include "script/crc32.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// 64 files of 16 MiB make the 1 GiB game.
const int kFiles = 64;
const size_t kFileSize = 16u << 20;

// Upper-case hexadecimal without leading zeros, as written into the group entries.
std::string Hex(uint32_t crc) {
  char text[16];
  snprintf(text, sizeof text, "%X", crc);
  return text;
}

}  // namespace

int main() {
  LenientMachineScope machine;
  machine->AddDrive('C');
  machine->AddDrive('E', plat::kDriveCdrom, "GAME");
  // One 1 MiB block is reused for every write, so the bench itself adds no memory per file.
  std::vector<char> block(1 << 20);
  std::string groups[2] = {"BASE,", "DATA,"};
  for (int i = 0; i < kFiles; ++i) {
    std::string name = "data\\part" + std::to_string(i) + ".bin";
    FILE* out = fopen(machine->HostPath("E:\\" + name).c_str(), "wb");
    // When the host file cannot be opened, the simulated machine's WriteFile creates it first and
    // the open is retried.
    if (!out) {
      machine->WriteFile("E:\\" + name, "");
      out = fopen(machine->HostPath("E:\\" + name).c_str(), "wb");
    }
    uint32_t crc = 0;
    for (size_t done = 0; done < kFileSize; done += block.size()) {
      // done is a multiple of 1 MiB, so done % 997 moves the changed byte between blocks and files
      // differ in content.
      block[done % 997] = static_cast<char>(i + done);
      fwrite(block.data(), 1, block.size(), out);
      // The CRC is carried over exactly the blocks written, giving the whole file's checksum.
      crc = Crc32(crc, block.data(), block.size());
    }
    fclose(out);
    // Even files go to BASE, odd ones to DATA, 32 each.
    std::string& group = groups[i % 2];
    // Each group starts as "BASE," or "DATA,", so a comma is added only before the second and
    // later files.
    if (group.back() != ',') group += ",";
    // The size is written in KiB: 16 MiB gives 16384.
    group += name + "=" + std::to_string(kFileSize / 1024) + "=" + Hex(crc);
  }
  machine->WriteFile("C:\\setup\\setup.exe", "EXE");
  std::vector<std::string> entries = {
      "INSTTYPE0,BASE+DATA,標準,すべて", "MEDIA0,ゲーム,GAME", groups[0],
      groups[1], "STARTPRG,ゲーム,x,<TARGETDIR>\\game.exe -full",
      "STARTURL,ホームページ,http://example.com/",
      "REG,HKEY_LOCAL_MACHINE\\Software\\Torvane\\Game,Path,<TARGETDIR>",
      "REG,HKEY_CURRENT_USER\\Software\\Torvane\\Game,Save,<TARGETDIR>\\save",
      "OPTFILE,save\\*.sav", "EXENAME,game", "UTITLE,ゲーム"};
  // One install type is expected; anything else ends the bench with 1.
  if (LoadScriptEntries(entries) != 1) return 1;
  machine->registry["HKEY_LOCAL_MACHINE\\Software"];
  machine->registry["HKEY_CURRENT_USER\\Software"];
  // E: is the CD-ROM drive labelled GAME, the label MEDIA0 names.
  CopyText(InstallContext.SourceDir, kTextSize, "E:");
  CopyText(InstallContext.TargetDir, kTextSize, "C:\\Program Files\\Game");
  CopyText(InstallContext.StartMenuDir, kTextSize, "C:\\Menu");
  CopyText(InstallContext.MenuDir, kTextSize, "C:\\Menu\\Game");
  CopyText(InstallContext.DesktopDir, kTextSize, "C:\\Desktop");
  plat::MakeDirectory("C:\\Program Files");
  plat::MakeDirectory("C:\\Program Files\\Game");
  plat::MakeDirectory("C:\\Desktop");

  RunInstallJob(nullptr);
  if (InstallStatus != kStatusOk) {
    fprintf(stderr, "install_bench: the install failed: %s\n",
            InstallContext.ErrorText);
    return 1;
  }
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB.
  Figure("install_peak_rss_mib", usage.ru_maxrss / 1024.0);
  ClearUninstallLog();
  return 0;
}

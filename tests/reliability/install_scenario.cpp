/*
 * Builds the simulated machine for the representative install and the differences it is expected
 * to leave. GameFiles holds each source file with its bytes, and Script writes setup.dat lines
 * that carry each file's size and CRC, so the script always matches the files that PrepareMachine
 * writes. PrepareMachine adds the drives, shell folders, setup folder, game files and the user's
 * own data. For kOverEarlierInstall it also adds an earlier install whose log is built from
 * EarlierLogRecords. The removal and leftover lists describe that prepared machine, so they must
 * change whenever PrepareMachine or EarlierLogRecords does.
 */
#include "tests/reliability/install_scenario.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "base/programs_list.h"
#include "script/crc32.h"
#include "tests/support/script_bytes.h"

const char kSetupFolder[] = "C:\\Setup";
const char kTargetDir[] = "C:\\Program Files\\Torvane\\Sample";
const char kMenuDir[] = "C:\\Start\\Programs\\Torvane\\Sample";
const char kDesktopLink[] = "C:\\Desk\\サンプル.lnk";
const char kTargetLog[] = "C:\\Program Files\\Torvane\\Sample\\uinst.dat";
const char kSealKeys[] = "HKEY_LOCAL_MACHINE\\Software\\torvane setup";
const char kSealValue[] =
    "HKEY_LOCAL_MACHINE\\Software\\torvane setup\\Seals\\"
    "C:/PROGRAM FILES/TORVANE/SAMPLE/UINST.DAT []";
const char kCreateTarget[] =
    "C:\\Program Files\\Torvane\\Sampleは存在していません。作成しますか？";

namespace {

// Small pieces keep a run to milliseconds; a copy's blocks are the file
// copy's own tests.
constexpr size_t kFirstPieceSize = 3000;

// `path` may lie on F:, the CD-ROM drive that PrepareMachine labels SAMPLE2, which is the label
// MEDIA1 gives the second disc.
struct GameFile {
  const char* path;  // where the setup finds it
  std::string bytes;
};

// Script's `entry` picks files by their index here, so reordering this list pairs script names
// with the wrong sizes and checksums.
std::vector<GameFile> GameFiles() {
  return {
      {"C:\\Setup\\data\\game.exe", "game program 1.0"},
      {"C:\\Setup\\data\\readme.txt", "read me first"},
      {"C:\\Setup\\data\\bin\\lib\\core.dll", "core library"},
      {"C:\\Setup\\data\\big1.bin", std::string(kFirstPieceSize, 'a')},
      {"C:\\Setup\\data\\big2.bin", "second piece"},
      {"F:\\movie.dat", "opening movie"},
  };
}

// size in KiB, rounded up, and the checksum: "=size=CRC".
std::string SizeAndCrc(const std::string& bytes) {
  // Room for '=', the up to 20 digits of a 64-bit size, '=', eight hex digits of the CRC and the
  // terminator.
  char text[40];
  // The size is rounded up to whole KiB: big1.bin's 3000 bytes give (3000+1023)/1024 = 2, a
  // 1024-byte file gives 1 and an empty one 0.
  snprintf(text, sizeof text, "=%zu=%X", (bytes.size() + 1023) / 1024,
           Crc32(0, bytes.data(), bytes.size()));
  return text;
}

std::vector<std::string> Script() {
  std::vector<GameFile> files = GameFiles();
  // Joins a script name to the size and checksum of files[i], for example "game.exe" with
  // files[0].
  auto entry = [&files](size_t i, const std::string& name) {
    return name + SizeAndCrc(files[i].bytes);
  };
  // Group B holds big1.bin and big2.bin as the two pieces of big.dat, and group C takes movie.dat
  // from medium 1, the disc in F:.
  return {
      "SETUPVER,12",
      "TITLE,サンプル",
      "SELECTDIR,<PROGRAMFILES>\\Torvane",
      "TARGETDIR,<SELECTDIR>\\Sample",
      "MENUDIR,<STARTMENU>\\Torvane\\Sample",
      "INSTFROM,data",
      "INST_MUTEX,TORVANE_SAMPLE",
      "INSTTYPE0,A+B+C,標準,すべてのファイル",
      "INSTTYPE1,A+B,最小,ムービーなし",
      "MEDIA0,サンプル ディスク1,SAMPLE1",
      "MEDIA1,サンプル ディスク2,SAMPLE2",
      "A," + entry(0, "game.exe") + "," + entry(1, "readme.txt"),
      "B,save=-," + entry(2, "bin\\lib\\core.dll") + "," +
          entry(3, "big1.bin:big.dat") + "," + entry(4, "big2.bin:+big.dat"),
      "C," + entry(5, "1:movie.dat"),
      "STARTPRG,サンプル,x,\"<TARGETDIR>\\game.exe\" -window",
      "STARTURL,ホームページ,http://example.com/sample/",
      "REG,HKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample,Path,<TARGETDIR>",
      "REG,HKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample,Version,1.0",
      "REG,?INSTTYPE1?HKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample,Minimal,1",
      "REG,HKEY_CURRENT_USER\\Software\\Torvane\\Sample,Volume,80",
      "REG,?INSTTYPE0?HKEY_CURRENT_USER\\Software\\Torvane\\Sample\\Movie,Play,"
      "1",
      "OPTFILE,save\\*.sav",
      "EXENAME,game",
      "UNINST,サンプルをアンインストールします。",
      "UTITLE,サンプル アンインストール",
  };
}

// Writes a file with a fixed modification time, so that every machine
// prepared alike has the same snapshot.
void Put(sim::SimMachine& m, const std::string& path,
         const std::string& bytes) {
  m.WriteFile(path, bytes);
  // A fixed time on every file keeps the snapshots of machines prepared alike equal, so a
  // comparison sees only what the run changed.
  const timespec kTime{1000000000, 0};
  const timespec times[2] = {kTime, kTime};
  utimensat(AT_FDCWD, m.HostPath(path).c_str(), times, 0);
}

// An uninstall log of the earlier install, records as "letter+text".
std::string LogBytes(const std::vector<std::string>& records) {
  // Each record ends in a NUL and one more NUL closes the log, so an empty record list gives a
  // single NUL byte.
  std::string bytes;
  for (const std::string& record : records) {
    bytes += record;
    bytes += '\0';
  }
  bytes += '\0';
  return bytes;
}

void PutEarlierInstall(sim::SimMachine& m) {
  const std::string t = kTargetDir;
  Put(m, t + "\\uinst.exe", "uninstaller 0.9");
  Put(m, t + "\\game.exe", "game program 0.9");
  Put(m, t + "\\old.dat", "only in 0.9");
  Put(m, t + "\\save\\slot1.sav", "the player's saved game");
  Put(m, kTargetLog,
      LogBytes(EarlierLogRecords(Scenario::kOverEarlierInstall)));
  // operator[] creates the key with no values, so this key exists before the run; for that reason
  // AllowedLeftovers leaves it out in this scenario.
  m.registry["HKEY_LOCAL_MACHINE\\Software\\Torvane"];
  auto& values =
      m.registry["HKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample"].values;
  values["Path"] = t;
  values["Version"] = "0.9";
}

}  // namespace

void PrepareMachine(sim::SimMachine& m, Scenario scenario) {
  m.AddDrive('C');
  // This label matches MEDIA1's SAMPLE2, so the second disc is found in F: without a prompt.
  m.AddDrive('F', plat::kDriveCdrom, "SAMPLE2");
  m.programPath = "C:\\Setup\\setup.exe";
  m.shellFolders[plat::kCsidlProgramFiles] = "C:\\Program Files";
  m.shellFolders[plat::kCsidlPrograms] = "C:\\Start\\Programs";
  m.shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
  Put(m, "C:\\Setup\\setup.exe", "setup program");
  Put(m, "C:\\Setup\\setup.dat", ScriptBytes(Script()));
  for (const GameFile& file : GameFiles()) Put(m, file.path, file.bytes);
  // What the user had before.
  Put(m, "C:\\Program Files\\Other\\other.exe", "another program");
  Put(m, "C:\\Start\\Programs\\Other\\Other.lnk", "another shortcut");
  Put(m, "C:\\Desk\\notes.txt", "the user's notes");
  // These parent keys exist before the run, so the install's added keys show up in the snapshot
  // below them.
  m.registry["HKEY_LOCAL_MACHINE\\Software"];
  m.registry["HKEY_LOCAL_MACHINE\\Software\\Other"].values["x"] = "1";
  m.registry["HKEY_CURRENT_USER\\Software"];
  m.registry["HKEY_CURRENT_USER\\Software\\Other"].values["y"] = "2";
  m.AddRegistryKey(kProgramsListKey);
  if (scenario == Scenario::kOverEarlierInstall) PutEarlierInstall(m);
}

std::vector<std::string> EarlierLogRecords(Scenario scenario) {
  if (scenario == Scenario::kNewFolder) return {};
  const std::string t = kTargetDir;
  // The records are in file order, and the last one names the log itself.
  return {"Tサンプル 0.9 をアンインストールします。",
          "Uサンプル 0.9",
          "DC:\\Program Files\\Torvane",
          "D" + t,
          "F" + t + "\\uinst.exe",
          "F" + t + "\\game.exe",
          "F" + t + "\\old.dat",
          "D" + t + "\\save",
          "RHKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample",
          "O" + t + "\\save\\*.sav",
          "Egame",
          "F" + t + "\\uinst.dat"};
}

std::vector<std::string> EarlierInstallRemovals(Scenario scenario) {
  if (scenario == Scenario::kNewFolder) return {};
  const std::string t = kTargetDir;
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample";
  // Compare checks vectors for equality, so these lines must stay in the name order that the
  // snapshot differences come in.
  return {"- " + t + "\\game.exe",
          "- " + t + "\\old.dat",
          "- " + t + "\\uinst.dat",
          "- " + t + "\\uinst.exe",
          "- " + key,
          "- " + key + " [Path]",
          "- " + key + " [Version]"};
}

std::vector<std::string> UnloggedEarlierRemovals(Scenario scenario) {
  if (scenario == Scenario::kNewFolder) return {};
  // The key was there, so this install did not record it: it stays, with
  // the value this install wrote into it; old.dat stays too.
  const std::string t = kTargetDir;
  // This list keeps the same name order as EarlierInstallRemovals, because Compare matches the
  // lines position by position.
  return {"- " + t + "\\game.exe", "- " + t + "\\uinst.dat", "- " + t + "\\uinst.exe",
          "~ HKEY_LOCAL_MACHINE\\Software\\Torvane\\Sample [Version]"};
}

std::vector<std::string> AllowedLeftovers(Scenario scenario) {
  // Neither scenario has this key beforehand, so a rollback or removal always leaves it behind.
  std::vector<std::string> keys = {"+ HKEY_CURRENT_USER\\Software\\Torvane"};
  // Over the earlier install this key was there before.
  if (scenario == Scenario::kNewFolder) {
    keys.push_back("+ HKEY_LOCAL_MACHINE\\Software\\Torvane");
  }
  return keys;
}

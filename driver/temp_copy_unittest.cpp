/*
 * Tests for the temp-copy search, each run on a fresh simulated machine from MachineScope. A case
 * sets up drive C, the program file, the environment, the platform version, folders and shell
 * folders, then calls CopySelfToTemp or HandOverToTempCopy. The checks cover the result, the
 * copy's path and bytes, ErrorText, whether the copy's folder is held private, and which programs
 * were started. The table test walks the candidate order. The other two tests check that a
 * read-only earlier copy is replaced on the 95 family, and that a file planted in TMP is never
 * used as the copy.
 */
#include "driver/temp_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "tests/support/machine_scope.h"

namespace {

const char kProgram[] = "C:\\Game\\uinst.exe";
const char kBytes[] = "the program's bytes";

// The n-th name of a copy's own folder on the simulated machine, whose
// generator counts bytes up from 0.
std::string Own(int n) {
  // The simulated generator counts bytes up from 0, so attempt n draws bytes 16n to 16n+15, taken
  // mod 256. Own(0) is therefore "\torvane_000102…0f" and Own(1) begins "\torvane_101112".
  static const char kDigits[] = "0123456789abcdef";
  std::string name = "\\torvane_";
  for (int i = 0; i < 16; ++i) {
    int byte = (16 * n + i) & 0xFF;
    name += kDigits[byte >> 4];
    name += kDigits[byte & 15];
  }
  return name;
}
// The path an NT-family case expects below its candidate: the first own-folder name, then the
// uninstaller copy's name.
const std::string kCopy = Own(0) + "\\uinst_torvane.exe";

// Creates each folder and its parents in the host directory that HostPath maps the simulated path
// to.
void MakeFolders(sim::SimMachine& m, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::filesystem::create_directories(m.HostPath(folder));
  }
}

TEST(CopySelfToTempTest, FirstCandidateThatTakesTheCopy) {
  // Longer than a candidate buffer, so TryVariableEntries passes it over. When it comes first,
  // ErrorText keeps only its first kTextSize-1 bytes.
  const std::string tooLong = "C:\\" + std::string(1100, 'x');
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> folders;  // the Windows directory is C:\WINDOWS
    const char* documents;             // nullptr: the shell has none
    std::string copy;                  // "": no candidate took it
    std::string firstTried;            // ErrorText after a failure
    // Left false, the machine is of the NT family, so the copy is expected in a new private
    // folder.
    bool windows9x = false;            // no security: no folder of its own
  } cases[] = {
      {"a missing first TMP entry is passed over",
       {{"TMP", "C:\\nope;C:\\tmp"}}, {"C:\\tmp"}, nullptr,
       "C:\\tmp" + kCopy, ""},
      {"a trailing backslash goes", {{"TMP", "C:\\tmp\\"}}, {"C:\\tmp"},
       nullptr, "C:\\tmp" + kCopy, ""},
      {"a folder name ending in the byte of a backslash keeps it",
       {{"TMP", "C:\\ソ"}}, {"C:\\ソ"}, nullptr, "C:\\ソ" + kCopy, ""},
      {"empty entries fail", {{"TMP", ";;C:\\tmp;"}}, {"C:\\tmp"}, nullptr,
       "C:\\tmp" + kCopy, ""},
      {"a drive root", {{"TMP", "C:"}}, {}, nullptr, "C:" + kCopy, ""},
      {"TEMP after TMP", {{"TMP", "C:\\nope"}, {"TEMP", "C:\\a;C:\\b"}},
       {"C:\\b"}, nullptr, "C:\\b" + kCopy, ""},
      {"an entry longer than the buffer is passed over",
       {{"TMP", tooLong + ";C:\\tmp"}}, {"C:\\tmp"}, nullptr,
       "C:\\tmp" + kCopy, ""},
      {"a name planted before is not ours: the next one is made",
       {{"TMP", "C:\\tmp"}}, {"C:\\tmp" + Own(0)}, nullptr,
       "C:\\tmp" + Own(1) + "\\uinst_torvane.exe", ""},
      {"a folder whose every new name is taken is passed over",
       {{"TMP", "C:\\busy;C:\\tmp"}},
       {"C:\\busy" + Own(0), "C:\\busy" + Own(1), "C:\\busy" + Own(2), "C:\\tmp"},
       nullptr, "C:\\tmp" + Own(3) + "\\uinst_torvane.exe", ""},
      {"TMP and TEMP unset: the Windows temp folder", {},
       {"C:\\WINDOWS\\temp"}, nullptr, "C:\\WINDOWS\\temp" + kCopy, ""},
      {"without it the Windows directory", {}, {"C:\\WINDOWS"}, nullptr,
       "C:\\WINDOWS" + kCopy, ""},
      {"the documents folder last", {{"TMP", "C:\\nope"}}, {"C:\\Docs"},
       "C:\\Docs", "C:\\Docs" + kCopy, ""},
      {"nothing usable: the first TMP entry, without its backslash",
       {{"TMP", ";C:\\nope\\;C:\\nope2"}, {"TEMP", "C:\\t"}}, {}, "C:\\Docs",
       "", "C:\\nope"},
      {"nothing usable: TEMP's first entry", {{"TEMP", "C:\\t1;C:\\t2"}}, {},
       nullptr, "", "C:\\t1"},
      {"nothing usable: the Windows folder", {}, {}, nullptr, "",
       "C:\\WINDOWS"},
      {"the copy's own failure text does not replace the folder",
       {{"TMP", "C:\\busy"}}, {"C:\\busy\\uinst_torvane.exe"}, nullptr, "",
       "C:\\busy", true},
      {"an over-long first entry is named by its beginning", {{"TMP", tooLong}},
       {}, nullptr, "", tooLong.substr(0, kTextSize - 1)},
      {"the 95 family: the copy lies in the folder itself", {{"TMP", "C:\\tmp"}},
       {"C:\\tmp"}, nullptr, "C:\\tmp\\uinst_torvane.exe", "", true},
  };
  // Cases such as "C:\busy" rely on the count carrying over between attempts. Three names taken
  // there use Own(0) to Own(2), so C:\tmp gets Own(3). In ";C:\nope\;…" the empty first entry is
  // never remembered, and the trailing backslash is cut before Remember.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile(kProgram, kBytes);
    m->environment = c.environment;
    // Major 4, minor 10, 95 family: WantsOwnFolder is false, so the copy lands in the candidate
    // itself.
    if (c.windows9x) m->version = {4, 10, plat::kPlatformWindows9x};
    MakeFolders(m.machine(), c.folders);
    if (c.documents) m->shellFolders[plat::kCsidlPersonal] = c.documents;
    char candidate[kTextSize];
    int result = CopySelfToTemp(candidate, kUninstallCopyName, kProgram);
    // A failed search is checked only by its result and by the folder ErrorText names.
    if (c.copy.empty()) {
      EXPECT_EQ(-1, result);
      EXPECT_EQ(c.firstTried, InstallContext.ErrorText);
      continue;
    }
    ASSERT_EQ(0, result);
    EXPECT_EQ(c.copy, candidate);
    EXPECT_EQ(kBytes, m->ReadFile(c.copy));
    // Its own folder is held until the copy has started.
    std::string folder = c.copy.substr(0, c.copy.rfind('\\'));
    // On NT the copy's folder must be marked private. The map's default of false covers the 95
    // family, where that folder is the candidate itself.
    EXPECT_EQ(!c.windows9x, m->privateFolders[folder]);
  }
}

TEST(CopySelfToTempTest, AReadOnlyEarlierCopyIsReplaced) {
  MachineScope m;
  // The 95 family, because only there is the fixed name in the candidate reused and its attributes
  // reset before copying.
  m->version = {4, 10, plat::kPlatformWindows9x};
  m->AddDrive('C');
  m->WriteFile(kProgram, kBytes);
  m->WriteFile("C:\\tmp\\setup_torvane.exe", "an earlier run's copy");
  // The host file is made read-only; the copy must still succeed and replace its bytes.
  chmod(m->HostPath("C:\\tmp\\setup_torvane.exe").c_str(), 0444);
  m->environment["TMP"] = "C:\\tmp";
  char candidate[kTextSize];
  ASSERT_EQ(0, CopySelfToTemp(candidate, kSetupCopyName, kProgram));
  EXPECT_STREQ("C:\\tmp\\setup_torvane.exe", candidate);
  EXPECT_EQ(kBytes, m->ReadFile(candidate));
}

// What a player can do to his TMP before and around the elevated copy.
TEST(CopySelfToTempTest, NothingPlantedInTmpBecomesTheCopy) {
  const char kPlanted[] = "C:\\tmp\\uinst_torvane.exe";
  const struct {
    const char* name;
    bool generator;
    std::string started;  // "": nothing is started
  } cases[] = {
      {"the copy goes into a new folder of its own, the planted file stays",
       true, "C:\\tmp" + kCopy},
      {"without the system's generator no guessable name is made", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile(kProgram, kBytes);
    m->WriteFile(kPlanted, "the player's program");
    m->environment["TMP"] = "C:\\tmp";
    // Without a generator, MakeOwnFolder fails at once for every candidate. There is no fallback
    // to the candidate itself, so nothing is copied or started.
    m->hasRandom = c.generator;
    // SelectDir is the file copied; SourceDir fills the argument format.
    CopyText(InstallContext.SelectDir, kTextSize, kProgram);
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\Game\\uinst.dat");
    int result = HandOverToTempCopy(kUninstallCopyName, kUninstallCopyArguments);
    // In both cases the planted file keeps its bytes, because the NT copy is never written under
    // the fixed name in TMP.
    EXPECT_EQ("the player's program", m->ReadFile(kPlanted));
    if (c.started.empty()) {
      EXPECT_EQ(-1, result);
      EXPECT_TRUE(m->started.empty());
      EXPECT_TRUE(m->privateFolders.empty());
      continue;
    }
    ASSERT_EQ(1u, m->started.size());
    EXPECT_EQ(c.started, m->started[0].application);
    // Held while the copy starts: it can be neither renamed away nor
    // removed, and the planted name is not its.
    std::string folder = c.started.substr(0, c.started.rfind('\\'));
    // The held folder cannot be renamed away while this process keeps its handle.
    EXPECT_EQ(-1, plat::RenameFile(folder.c_str(), "C:\\tmp\\mine"));
    EXPECT_TRUE(m->FileExists(c.started));
  }
}

}  // namespace

/*
 * Tests of the removal engine on a simulated machine. Each case builds files, folders or registry
 * keys, writes records into the uninstall log and runs RemoveLoggedItems or one of the helpers. It
 * then checks what stays and what goes, the value of FilesLeft, and that the log ends empty with
 * no search or key handle still open. RemoveSaveData, FilesLeft and InstallContext are globals the
 * engine reads or sets, so each case sets the ones it depends on.
 */
#include "removal/removal_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"

namespace {

// Records as "F" + text.
void Log(const std::vector<std::string>& records) {
  // KindOf reads the kind from the first character, so "FC:\G\a" is an F record for C:\G\a.
  for (const std::string& record : records) {
    AddLogRecord(KindOf(record.c_str()), record.c_str() + 1);
  }
}

// Files to create; a path ending in a backslash is an empty folder.
void Make(sim::SimMachine& m, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (path.back() == '\\') {
      // A trailing backslash makes an empty folder at the machine's host path, as with
      // "C:\G\save\".
      std::filesystem::create_directories(m.HostPath(path));
    } else {
      m.WriteFile(path, "x");
    }
  }
}

// Beside "C:\Games\Sample\save\" (21 bytes) the first name just fits a
// system path, the second does not.
const std::string kFits(238, 'n');
// 21 + 238 = 259 bytes still leaves room for the terminating NUL; 21 + 239 = 260 does not, so
// DeleteMatchingFiles skips that match and counts it as left.
const std::string kTooLong(239, 'n');

// No pass handles the E and T records, so they stay untouched. A folder that still holds files and
// cannot be removed never raises FilesLeft; a missing F file does, and a missing or unticked save
// file does not.
TEST(RemovalEngineTest, FilesSaveDataAndDirectories) {
  const struct {
    const char* what;
    std::vector<std::string> files, records;
    int saveData;
    std::vector<std::string> stay, gone;
    int filesLeft;
  } cases[] = {
      {"empty log", {"C:\\a"}, {}, 1, {"C:\\a"}, {}, 0},
      {"file", {"C:\\G\\a"}, {"FC:\\G\\a", "EGame", "TText"}, 0,
       {"C:\\G"}, {"C:\\G\\a"}, 0},
      {"file deleted by hand", {}, {"FC:\\G\\a"}, 0, {}, {}, 1},
      {"nested directories, deepest first",
       {"C:\\Games\\Sample\\Data\\x"},
       {"DC:\\Games", "DC:\\Games\\Sample", "DC:\\Games\\Sample\\Data",
        "FC:\\Games\\Sample\\Data\\x"},
       0, {"C:\\"}, {"C:\\Games"}, 0},
      {"parent with other files stays",
       {"C:\\Games\\old", "C:\\Games\\Sample\\x"},
       {"DC:\\Games", "DC:\\Games\\Sample", "FC:\\Games\\Sample\\x"}, 0,
       {"C:\\Games\\old"}, {"C:\\Games\\Sample"}, 0},
      {"save file stays unticked", {"C:\\G\\s.sav"}, {"OC:\\G\\s.sav"}, 0,
       {"C:\\G\\s.sav"}, {}, 0},
      {"save file goes ticked", {"C:\\G\\s.sav"}, {"OC:\\G\\s.sav"}, 1, {},
       {"C:\\G\\s.sav"}, 0},
      {"missing save file is no failure", {}, {"OC:\\G\\s.sav"}, 1, {}, {}, 0},
      {"empty save folder goes unticked", {"C:\\G\\save\\"},
       {"OC:\\G\\save"}, 0, {"C:\\G"}, {"C:\\G\\save"}, 0},
      {"save folder with files stays ticked", {"C:\\G\\save\\a"},
       {"OC:\\G\\save"}, 1, {"C:\\G\\save\\a"}, {}, 0},
      {"pattern, that folder only",
       {"C:\\Games\\Sample\\save\\1.dat", "C:\\Games\\Sample\\save\\2.DAT",
        "C:\\Games\\Sample\\save\\keep.txt",
        "C:\\Games\\Sample\\save\\sub.dat\\x.dat"},
       {"OC:\\Games\\Sample\\save\\*.dat"}, 1,
       {"C:\\Games\\Sample\\save\\keep.txt",
        "C:\\Games\\Sample\\save\\sub.dat\\x.dat"},
       {"C:\\Games\\Sample\\save\\1.dat", "C:\\Games\\Sample\\save\\2.DAT"},
       0},
      {"pattern folder under 10 bytes", {"C:\\Game\\a"}, {"OC:\\Game\\*.*"},
       1, {"C:\\Game\\a"}, {}, 0},
      {"pattern folder of 10 bytes", {"C:\\Games1\\a"},
       {"OC:\\Games1\\*.*"}, 1, {}, {"C:\\Games1\\a"}, 0},
      {"? without * matches nothing", {"C:\\Games\\Sample\\a1.dat"},
       {"OC:\\Games\\Sample\\a?.dat"}, 1, {"C:\\Games\\Sample\\a1.dat"}, {},
       0},
      // ソ ends in 0x5C: the folder ends at the real backslash, so only the
      // matching file goes and "ソソフ" (which does not match) stays.
      {"pattern with a double-byte name",
       {"C:\\Games\\Sample\\ソフ1", "C:\\Games\\Sample\\ソソフ1"},
       {"OC:\\Games\\Sample\\ソフ*"}, 1, {"C:\\Games\\Sample\\ソソフ1"},
       {"C:\\Games\\Sample\\ソフ1"}, 0},
      {"match too long for a path counts as left",
       {"C:\\Games\\Sample\\save\\" + kFits,
        "C:\\Games\\Sample\\save\\" + kTooLong},
       {"OC:\\Games\\Sample\\save\\*"}, 1,
       {"C:\\Games\\Sample\\save\\" + kTooLong},
       {"C:\\Games\\Sample\\save\\" + kFits}, 1},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    Make(m.machine(), c.files);
    Log(c.records);
    // Decides whether the save pass deletes O files; empty O folders go either way.
    RemoveSaveData = c.saveData;
    // Preset to 1, so every case that expects 0 shows that RemoveLoggedItems reset it.
    FilesLeft = 1;
    RemoveLoggedItems(nullptr, 0);
    for (const std::string& path : c.stay) {
      EXPECT_TRUE(m->FileExists(path)) << c.what << ": " << path;
    }
    for (const std::string& path : c.gone) {
      EXPECT_FALSE(m->FileExists(path)) << c.what << ": " << path;
    }
    EXPECT_EQ(c.filesLeft, FilesLeft) << c.what;
    EXPECT_EQ(0, LogRecordCount()) << c.what;
    // Each FindFirst search that DeleteMatchingFiles started was ended.
    EXPECT_EQ(0, m->openSearches) << c.what;
  }
}

// Data and save folders replaced by links to another's (V), and a pattern
// the search also matches by 8.3 aliases: only the game's own file goes.
TEST(RemovalEngineTest, LinksAndShortNamesLeaveOthersFiles) {
  MachineScope m;
  m->AddDrive('C');
  // Makes C:\Games the target, below which the data and save links lie.
  CopyText(InstallContext.TargetDir, kTextSize, "C:\\Games");
  const std::vector<std::string> files = {"C:\\V\\1.sav", "C:\\Games\\s\\1.sav",
                                          "C:\\Games\\s\\n.saved", "C:\\Games\\s\\1.sav_old"};
  Make(m.machine(), files);
  m->AddLink("C:\\Games\\data", "C:\\V");
  m->AddLink("C:\\Games\\save", "C:\\V");
  // The F file and the first pattern pass through a link to C:\V and stay, counted as left; only
  // the second pattern, in a plain folder, deletes 1.sav.
  Log({"DC:\\Games\\data", "FC:\\Games\\data\\1.sav", "OC:\\Games\\save\\*.sav",
       "OC:\\Games\\s\\*.sav"});
  RemoveSaveData = 1;
  RemoveLoggedItems(nullptr, 0);
  EXPECT_EQ(1, FilesLeft);
  for (const std::string& path : files) {
    EXPECT_EQ(path != files[1], m->FileExists(path)) << path;
  }
}

TEST(RemovalEngineTest, FailedDeletionsAreLeftAndCounted) {
  MachineScope m;
  m->AddDrive('C');
  Make(m.machine(), {"C:\\Games\\a", "C:\\Games\\b", "C:\\Games\\save\\c"});
  Log({"DC:\\Games", "FC:\\Games\\a", "FC:\\Games\\b",
       "OC:\\Games\\save\\*"});
  RemoveSaveData = 1;
  // The first two deletions are the F files a and b; the third is c, found by the pattern.
  m->FailNth(sim::Fault::kRemoveFile, 3);  // the pattern's match
  RemoveLoggedItems(nullptr, 0);
  // C:\Games still holds save\c, so its D record fails quietly and adds nothing to FilesLeft.
  EXPECT_EQ(1, FilesLeft);
  EXPECT_FALSE(m->FileExists("C:\\Games\\a"));
  EXPECT_TRUE(m->FileExists("C:\\Games\\save\\c"));
}

TEST(RemovalEngineTest, OnlyTheLastKeyOfAFullPathGoes) {
  const struct {
    const char* record;
    std::vector<std::string> gone;
  } cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Maker\\Game",
       {"HKEY_CURRENT_USER\\Software\\Maker\\Game"}},
      {"HKEY_LOCAL_MACHINE\\Software\\Maker\\Game",
       {"HKEY_LOCAL_MACHINE\\Software\\Maker\\Game"}},
      {"HKEY_USERS\\S-1-5-21\\Software\\Game",
       {"HKEY_USERS\\S-1-5-21\\Software\\Game"}},
      // 表 is 95 5C and ソ 83 5C: no backslash.
      {"HKEY_CURRENT_USER\\Software\\Maker\\表", {"HKEY_CURRENT_USER\\Software\\Maker\\表"}},
      {"HKEY_CURRENT_USER\\Software\\ソフト", {"HKEY_CURRENT_USER\\Software\\ソフト"}},
      {"HKEY_LOCAL_MACHINE\\Software", {}},  // right below the root
      {"hkey_current_user\\Software\\Maker\\Game", {}},
      {"HKEY_CLASSES_ROOT\\Maker\\Game", {}},
      {"HKEY_CURRENT_USER\\Software\\Maker\\", {}},  // no leaf
      {"HKEY_CURRENT_USER\\Software\\Maker\\Missing", {}},
  };
  // Each key is created by indexing the machine's registry map; the leaves that the table expects
  // to go have no subkeys.
  const std::vector<std::string> keys = {
      "HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER\\Software\\Maker",
      "HKEY_CURRENT_USER\\Software\\Maker\\Game",
      "HKEY_CURRENT_USER\\Software\\Maker\\表", "HKEY_CURRENT_USER\\Software\\ソフト",
      "HKEY_LOCAL_MACHINE\\Software", "HKEY_LOCAL_MACHINE\\Software\\Maker",
      "HKEY_LOCAL_MACHINE\\Software\\Maker\\Game",
      "HKEY_CLASSES_ROOT\\Maker", "HKEY_CLASSES_ROOT\\Maker\\Game",
      "HKEY_USERS\\S-1-5-21", "HKEY_USERS\\S-1-5-21\\Software",
      "HKEY_USERS\\S-1-5-21\\Software\\Game"};
  for (const auto& c : cases) {
    MachineScope m;
    for (const std::string& key : keys) m->registry[key];
    // HKEY_LOCAL_MACHINE\Software stays because its parent, 18 bytes, is shorter than the 19-byte
    // root prefix with its backslash. Lower-case and HKEY_CLASSES_ROOT paths match no root, a
    // trailing backslash names no leaf, and a missing key fails to open.
    Log({std::string("R") + c.record});
    RemoveLoggedItems(nullptr, 0);
    for (const std::string& key : keys) {
      bool gone = std::find(c.gone.begin(), c.gone.end(), key) != c.gone.end();
      EXPECT_EQ(!gone, m->registry.count(key) == 1) << c.record << ": " << key;
    }
    EXPECT_EQ(0, FilesLeft) << c.record;
    // Both the parent handle and the probed leaf handle were closed.
    EXPECT_EQ(0, m->openKeys) << c.record;
  }
}

// Every handled record is a step; the total is the whole log, skipped
// types included, and an O folder counts in two passes.
TEST(RemovalEngineTest, ProgressFollowsTheSteps) {
  // Positions are steps * 100 / records, truncated. In "every pass" the R key, two files, the O
  // record in the save pass, then D and O in the folder pass give 16, 33, 50, 66, 83 and 100 out
  // of 6 records; E counts only in the total.
  const struct {
    const char* what;
    std::vector<std::string> records;
    int showProgress;
    std::vector<int> positions;
  } cases[] = {
      {"empty log", {}, 1, {}},
      {"every pass",
       {"RHKEY_CURRENT_USER\\Software\\G", "FC:\\G\\a", "FC:\\G\\b", "EGame",
        "OC:\\G\\save", "DC:\\G"},
       1, {16, 33, 50, 66, 83, 100}},
      {"O folder alone passes 100", {"OC:\\G\\save"}, 1, {100, 200}},
      {"skipped types keep it below 100", {"FC:\\G\\a", "EGame", "UTitle"}, 1,
       {33}},
      {"without show-progress", {"FC:\\G\\a", "DC:\\G"}, 0, {}},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    Make(m.machine(), {"C:\\G\\save\\"});
    plat::Window dialog =
        plat::CreateModelessDialog(IDD_UNINSTALL_PROGRESS, nullptr, nullptr);
    Log(c.records);
    RemoveLoggedItems(dialog, c.showProgress);
    // 200 is 2 * 100 / 1: the single O record is a step in both the save pass and the folder pass.
    EXPECT_EQ(c.positions,
              m->DialogOf(dialog)->Find(IDC_PROGRESS)->positions)
        << c.what;
  }
}

TEST(RemovalEngineTest, ProgressNeedsAWindowAndATotal) {
  MachineScope m;
  plat::Window dialog =
      plat::CreateModelessDialog(IDD_UNINSTALL_PROGRESS, nullptr, nullptr);
  // Without a window, and then with a total of 0, nothing is set.
  SetRemovalProgress(nullptr, 1, 2);
  SetRemovalProgress(dialog, 1, 0);
  // Only this call sets a position: 2 * 100 / 3 = 66, truncated.
  SetRemovalProgress(dialog, 2, 3);
  EXPECT_EQ(std::vector<int>{66},
            m->DialogOf(dialog)->Find(IDC_PROGRESS)->positions);
}

TEST(RemovalEngineTest, DirectoryCreationRollsBackOnFailure) {
  MachineScope m;
  m->AddDrive('C');
  // Makes C:\A and C:\A\B and logs one record for each.
  EXPECT_EQ(0, CreateDirectoriesOrRollBack("C:\\A\\B"));
  EXPECT_TRUE(m->FileExists("C:\\A\\B"));
  EXPECT_EQ(2, LogRecordCount());

  // Everything in the log goes, the levels made before the failure too.
  m->FailNth(sim::Fault::kMakeDirectory, 2);
  // Making C:\X succeeds and making C:\X\Y fails; the rollback then also removes C:\A and C:\A\B,
  // whose records the first call left in the log.
  EXPECT_EQ(-1, CreateDirectoriesOrRollBack("C:\\X\\Y\\Z"));
  // The error names the level that failed, not the whole path that was asked for.
  EXPECT_STREQ("\"C:\\X\\Y\"を作成できません。", InstallContext.ErrorText);
  EXPECT_FALSE(m->FileExists("C:\\X"));
  EXPECT_FALSE(m->FileExists("C:\\A"));
  EXPECT_EQ(0, LogRecordCount());
}

}  // namespace

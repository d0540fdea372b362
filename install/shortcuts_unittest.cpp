/*
 * Tests the shortcut stage on a simulated machine. Each test prepares drive C, loads script
 * entries, and runs CreateShortcuts or CreateProgramShortcut. It then compares the saved shortcut
 * records, the uninstall log's records, and the status and error globals. Fault injection
 * (FailNth, FailAlways) drives the failure paths: a refused save, a refused allocation for a log
 * record, and a folder that cannot be made. The fixture's tests share one MachineScope per test,
 * while the stage test opens a fresh scope for each case, since each case compares the whole log.
 */
#include "install/shortcuts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "install/paths.h"
#include "install/uninstall_log.h"
#include "platform/sim/sim_machine.h"
#include "script/install_types.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kMenu[] = "C:\\Start\\Game";
const char kDesktop[] = "C:\\Desktop";

// Each record is its kind letter followed by its text, as the expected "D..." and "F..." strings
// below show.
std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

// C:\Start exists, the game's folder below it does not; the desktop does.
void PrepareMachine(sim::SimMachine& m) {
  // The keep files make C:\Start and C:\Desktop exist while C:\Start\Game does not, so the stage
  // must make MenuDir and record it as a D record.
  m.AddDrive('C');
  m.WriteFile("C:\\Start\\keep", "");
  m.WriteFile("C:\\Desktop\\keep", "");
  CopyText(InstallContext.TargetDir, kTextSize, "C:\\Game");
  CopyText(InstallContext.StartMenuDir, kTextSize, "C:\\Start");
  // MenuDir lies inside StartMenuDir, so the stage's IsPathWithin check passes.
  CopyText(InstallContext.MenuDir, kTextSize, kMenu);
  CopyText(InstallContext.DesktopDir, kTextSize, kDesktop);
}

class ShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareMachine(m_.machine()); }
  std::vector<std::string> Shortcuts() {
    std::vector<std::string> files;
    for (const auto& s : m_->shortcuts) files.push_back(s.first);
    return files;
  }
  MachineScope m_;
};

// Traced cases: <TARGETDIR> is expanded before the split. A closing quotation mark ends the target
// even with no space after it. An unclosed one takes the whole rest, leaving no arguments. A tab
// splits the double-byte path, and the arguments keep their inner and trailing spaces. An empty
// command gives an empty target.
TEST_F(ShortcutsTest, CommandGivesTargetAndArguments) {
  const struct {
    const char* command;
    const char* target;
    const char* arguments;
  } cases[] = {
      {"<TARGETDIR>\\game.exe -window", "C:\\Game\\game.exe", "-window"},
      {"\"C:\\Program Files\\G\\g.exe\"  -a b", "\"C:\\Program Files\\G\\g.exe\"",
       "-a b"},
      {"\"C:\\x y\\g.exe -a", "\"C:\\x y\\g.exe -a", ""},  // no closing mark
      {"\"C:\\g.exe\"-x", "\"C:\\g.exe\"", "-x"},
      {"C:\\Game\\game.exe", "C:\\Game\\game.exe", ""},
      {"C:\\表\\ソ.exe\t-x  y ", "C:\\表\\ソ.exe", "-x  y "},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // Only the menu shortcut is wanted here. The log is not cleared between cases, so later cases
    // add a duplicate record, which AddLogRecord reports as present rather than refused, and the
    // save still counts as done.
    DesktopShortcutState = kDesktopShortcutOff;
    m_->shortcuts.clear();
    LoadScriptEntries({std::string("STARTPRG,Game,x,") + c.command});
    CreateShortcuts(nullptr);
    EXPECT_EQ(kStatusOk, InstallStatus) << c.command;
    ASSERT_EQ(1u, m_->shortcuts.count("C:\\Start\\Game\\Game.lnk")) << c.command;
    const sim::ShortcutRecord& link = m_->shortcuts["C:\\Start\\Game\\Game.lnk"];
    EXPECT_EQ(c.target, link.target) << c.command;
    EXPECT_EQ(c.arguments, link.arguments) << c.command;
    // The working directory is TargetDir, and show command 1 is SW_SHOWNORMAL.
    EXPECT_EQ("C:\\Game", link.workingDirectory);
    EXPECT_EQ("", link.description);
    EXPECT_EQ("", link.iconPath);
    EXPECT_EQ(0, link.iconIndex);
    EXPECT_EQ(1, link.showCommand);
  }
}

TEST(ShortcutStageTest, EntriesMakeMenuAndDesktopShortcuts) {
  // Expected records are the kind letter followed by the path, so "F" plus the menu folder
  // prefixes each menu shortcut.
  const std::string menu = std::string("F") + kMenu;
  const struct {
    std::vector<std::string> entries;
    int desktopBefore;
    int selectedType;
    std::vector<std::string> records;
    int desktopAfter;
  } cases[] = {
      // Ticked box: the first program shortcut also on the desktop, once.
      {{"STARTPRG,Game,x,C:\\Game\\game.exe", "STARTPRG,Tool,x,C:\\Game\\t.exe"},
       kDesktopShortcutWanted, 0,
       {"DC:\\Start\\Game", menu + "\\Game.lnk", "FC:\\Desktop\\Game.lnk",
        menu + "\\Tool.lnk"},
       kDesktopShortcutAttempted},
      {{"STARTPRG,Game,x,C:\\Game\\game.exe"}, kDesktopShortcutOff, 0,
       {"DC:\\Start\\Game", menu + "\\Game.lnk"}, kDesktopShortcutOff},
      // An entry for another install type makes nothing, not even the folder.
      {{"STARTPRG,?INSTTYPE1?Game,x,C:\\g.exe", "STARTURL,?INSTTYPE1?Home,u"},
       kDesktopShortcutWanted, 0, {}, kDesktopShortcutWanted},
      // The desktop copy goes to the first entry that applies.
      {{"STARTPRG,?INSTTYPE1?Full,x,C:\\f.exe", "STARTPRG,?INSTTYPE0?Game,x,C:\\g.exe"},
       kDesktopShortcutWanted, 0,
       {"DC:\\Start\\Game", menu + "\\Game.lnk", "FC:\\Desktop\\Game.lnk"},
       kDesktopShortcutAttempted},
      {{"STARTPRG,?INSTTYPE1?Full,x,C:\\f.exe"}, kDesktopShortcutOff, 1,
       {"DC:\\Start\\Game", menu + "\\Full.lnk"}, kDesktopShortcutOff},
      // Internet shortcuts never go to the desktop.
      {{"STARTURL,Home,http://example.com/", "startprg,Game,x,g.exe", "REG,x"},
       kDesktopShortcutWanted, 0, {"DC:\\Start\\Game", menu + "\\Home.url"},
       kDesktopShortcutWanted},
  };
  // A fresh scope per case, so each case's log comparison starts from its own scope.
  for (const auto& c : cases) {
    MachineScope m;
    PrepareMachine(m.machine());
    LoadScriptEntries(c.entries);
    // The selected type decides which ?INSTTYPEn? entries apply. In the fifth case, type 1 admits
    // "Full".
    SelectedInstallType = c.selectedType;
    DesktopShortcutState = c.desktopBefore;
    CreateShortcuts(nullptr);
    EXPECT_EQ(kStatusOk, InstallStatus) << c.entries[0];
    EXPECT_EQ(c.records, Records()) << c.entries[0];
    EXPECT_EQ(c.desktopAfter, DesktopShortcutState) << c.entries[0];
    // Every recorded file is a saved shortcut, and nothing else was saved.
    size_t files = 0;
    // Each F record must be both an existing file and a saved shortcut, and the count check after
    // the loop shows that no shortcut was saved without a record.
    for (const std::string& r : c.records) {
      if (r[0] != 'F') continue;
      ++files;
      EXPECT_TRUE(m->FileExists(r.substr(1))) << r;
      EXPECT_EQ(1u, m->shortcuts.count(r.substr(1))) << r;
    }
    EXPECT_EQ(files, m->shortcuts.size()) << c.entries[0];
    // The menu folder exists exactly when something was recorded. Where nothing applies, as in the
    // third case, it is never made.
    EXPECT_EQ(!c.records.empty(), IsDirectoryPath(kMenu)) << c.entries[0];
  }
}

// A menu folder that exists is not recorded.
TEST_F(ShortcutsTest, UrlShortcutOpensItsAddress) {
  // old.lnk makes the folder exist beforehand, so no D record is added and only the .url is
  // recorded. The URL entry's third field is never read.
  m_->WriteFile("C:\\Start\\Game\\old.lnk", "");
  LoadScriptEntries({"STARTURL,Home,http://example.com/game/,ignored"});
  CreateShortcuts(nullptr);
  EXPECT_EQ(std::vector<std::string>{"FC:\\Start\\Game\\Home.url"}, Records());
  EXPECT_EQ("http://example.com/game/",
            m_->shortcuts["C:\\Start\\Game\\Home.url"].url);
}

// A failed shortcut does not stop the stage; the last failure is reported.
TEST_F(ShortcutsTest, FailedShortcutsAreSkippedAndTheLastOneReported) {
  // The desktop folder does not exist, so the desktop copy of A fails without any injected fault.
  CopyText(InstallContext.DesktopDir, kTextSize, "C:\\NoDesktop");  // never made
  LoadScriptEntries({"STARTPRG,A,x,a.exe", "STARTPRG,B,x,b.exe",
                     "STARTURL,C,http://c/"});
  // Saves: A in the menu, A on the desktop (no such folder), B, C.
  m_->FailNth(sim::Fault::kShortcutSave, 3);
  CreateShortcuts(nullptr);
  EXPECT_EQ(kStatusFailed, InstallStatus);
  EXPECT_EQ(kErrorWrite, ErrorClass);
  EXPECT_STREQ("\"C:\\Start\\Game\\B.lnk\"を作成できません。",
               InstallContext.ErrorText);
  EXPECT_EQ((std::vector<std::string>{"DC:\\Start\\Game",
                                      "FC:\\Start\\Game\\A.lnk",
                                      "FC:\\Start\\Game\\C.url"}),
            Records());
  EXPECT_EQ((std::vector<std::string>{"C:\\Start\\Game\\A.lnk",
                                      "C:\\Start\\Game\\C.url"}),
            Shortcuts());
  // The stage does not create a missing desktop folder, and the state still becomes Attempted
  // after the failed copy.
  EXPECT_FALSE(m_->FileExists("C:\\NoDesktop"));
  EXPECT_EQ(kDesktopShortcutAttempted, DesktopShortcutState);
}

// A saved shortcut that the log cannot name would never be removed again.
TEST_F(ShortcutsTest, ShortcutTheLogCannotNameIsRemovedAndReported) {
  m_->WriteFile("C:\\Start\\Game\\keep", "");
  // The log record's block cannot be allocated, so AddLogRecord refuses the record. FinishShortcut
  // then removes the saved file and reports it as not created.
  m_->FailNth(sim::Fault::kAllocate, 1);
  EXPECT_EQ(-1, CreateProgramShortcut(kMenu, "A", "a.exe"));
  EXPECT_EQ(kErrorWrite, ErrorClass);
  EXPECT_STREQ("\"C:\\Start\\Game\\A.lnk\"を作成できません。",
               InstallContext.ErrorText);
  EXPECT_FALSE(m_->FileExists("C:\\Start\\Game\\A.lnk"));
  EXPECT_TRUE(Records().empty());
}

TEST_F(ShortcutsTest, MenuFolderThatCannotBeMadeEndsTheStage) {
  LoadScriptEntries({"STARTURL,Home,http://h/", "STARTPRG,Game,x,g.exe"});
  // The URL entry comes first, and its folder fails before any shortcut is saved. The stage
  // returns at once, so the program entry and its desktop copy are never reached.
  m_->FailAlways(sim::Fault::kMakeDirectory);
  CreateShortcuts(nullptr);
  EXPECT_EQ(kStatusFailed, InstallStatus);
  EXPECT_EQ(kErrorWrite, ErrorClass);
  EXPECT_STREQ("\"C:\\Start\\Game\"を作成できません。", InstallContext.ErrorText);
  EXPECT_TRUE(Records().empty());
  EXPECT_TRUE(m_->shortcuts.empty());
  EXPECT_EQ(kDesktopShortcutWanted, DesktopShortcutState);
}

// A path over 259 bytes is refused whole rather than saved under a cut name.
TEST_F(ShortcutsTest, PathLongerThanTheSystemAllowsIsNotSaved) {
  m_->WriteFile("C:\\Start\\Game\\keep", "");
  // JoinShortcutPath accepts when folder + 1 + name + extension < kPathSize, and the folder,
  // separator and ".lnk" take 18 bytes. A name of `room` totals kPathSize - 1, which is saved; one
  // byte more equals kPathSize, which is refused.
  const size_t room = kPathSize - 1 - strlen("C:\\Start\\Game\\.lnk");
  const struct {
    size_t nameLength;
    bool saved;
  } cases[] = {{room, true}, {room + 1, false}};
  for (const auto& c : cases) {
    // The log is cleared for each case, so FindLogRecord below sees only this case's F record.
    ClearUninstallLog();
    m_->shortcuts.clear();
    std::string name(c.nameLength, 'n');
    std::string path = std::string(kMenu) + "\\" + name + ".lnk";
    EXPECT_EQ(c.saved ? 0 : -1,
              CreateProgramShortcut(kMenu, name.c_str(), "g.exe"));
    EXPECT_EQ(c.saved, m_->shortcuts.count(path) == 1) << c.nameLength;
    char record[kLogRecordSize];
    EXPECT_EQ(c.saved, FindLogRecord(RecordKind::kFile, record) == 0);
    if (!c.saved) {
      // The error names the whole over-long path, not a cut one.
      EXPECT_EQ("\"" + path + "\"を作成できません。", InstallContext.ErrorText);
    }
  }
}

}  // namespace

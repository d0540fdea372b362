/*
 * Runs RunStartChecks on a simulated machine set up through MachineScope. The first test walks a
 * table of Windows versions, shell answers, Windows directories and home variables, and checks
 * which program-files, start-menu and desktop folders each case ends with. The second loads a
 * script whose folders refer to the system folders, and checks that they expand only after those
 * folders are found.
 */
#include "environment/start_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/install_state.h"
#include "base/cp932.h"
#include "install/target_dir.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "script/setup_script.h"

namespace {

// One row per simulated machine: the inputs it is given and the three folders expected once
// RunStartChecks returns.
struct FolderCase {
  const char* name;
  plat::VersionInfo version;
  bool shellFolders;        // the shell answers every folder query
  const char* windowsDir;   // "" when GetWindowsDirectory fails
  const char* homeDrive;    // nullptr when unset
  const char* homePath;
  const char* programFiles;
  const char* startMenu;
  const char* desktop;
};

// Example: in the NT 4 row, major 4 is below 5, so program files skips the shell even though it
// answers. "D:\\WINNT" is cut after its drive letter and becomes "D:\\Program Files". The start
// menu and desktop still come from the shell.
TEST(StartChecksTest, FoldersComeFromTheShellOrTheirFallbacks) {
  const FolderCase cases[] = {
      {"XP, shell answers", {5, 1, 2}, true, "C:\\WINDOWS", nullptr, nullptr,
       "S:\\Programs Dir", "S:\\Start", "S:\\Desk"},
      {"NT 4 takes the Windows drive", {4, 0, 2}, true, "D:\\WINNT", nullptr,
       nullptr, "D:\\Program Files", "S:\\Start", "S:\\Desk"},
      {"no shell, no Windows dir", {5, 1, 2}, false, "", "C:", "\\Users\\x",
       "C:\\Program Files", "C:\\Users\\x\\スタート メニュー\\プログラム",
       "C:\\Users\\x\\デスクトップ"},
      {"no shell, HOMEPATH unset", {5, 1, 2}, false, "E:\\W", "C:", nullptr,
       "E:\\Program Files", "", ""},
      {"Windows 98 without shell folders", {4, 10, 1}, false, "C:\\WINDOWS",
       nullptr, nullptr, "C:\\Program Files", "C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ",
       "C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->version = c.version;
    m->desktopAccount = -1;  // before Vista no shell window is looked for
    if (c.shellFolders) {
      m->shellFolders[plat::kCsidlProgramFiles] = "S:\\Programs Dir";
      m->shellFolders[plat::kCsidlPrograms] = "S:\\Start";
      m->shellFolders[plat::kCsidlDesktopDirectory] = "S:\\Desk";
    }
    m->windowsDirectory = c.windowsDir;
    // With HOMEDRIVE set but HOMEPATH missing, FindNtFolder writes nothing, so that row expects
    // the start-menu and desktop buffers to stay empty.
    if (c.homeDrive) m->environment["HOMEDRIVE"] = c.homeDrive;
    if (c.homePath) m->environment["HOMEPATH"] = c.homePath;
    EXPECT_EQ(0, RunStartChecks());
    EXPECT_STREQ(c.programFiles, InstallContext.ProgramFilesDir);
    EXPECT_STREQ(c.startMenu, InstallContext.StartMenuDir);
    EXPECT_STREQ(c.desktop, InstallContext.DesktopDir);
    // On the paths these rows take, FindUserFolders writes neither of these folders, so both keep
    // their starting values.
    EXPECT_STREQ("", InstallContext.SaveGameDir);
    EXPECT_STREQ("?", InstallContext.AppDataDir);
    EXPECT_EQ(0, DesktopUserLaunch);
    EXPECT_TRUE(m->user.messages.empty());
    EXPECT_EQ(0u, m->environment.count("SystemDrive"));
  }
}

TEST(StartChecksTest, ScriptFoldersAreExpandedAfterTheSystemFolders) {
  MachineScope m;
  m->AddDrive('C', plat::kDriveFixed, "", 100ull << 20);
  m->shellFolders[plat::kCsidlProgramFiles] = "C:\\Program Files";
  m->shellFolders[plat::kCsidlPrograms] = "C:\\Menu";
  m->shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
  // SELECTDIR refers to PROGRAMFILES and TARGETDIR refers to SELECTDIR, so they only resolve if
  // expanded in RunStartChecks' order.
  m->WriteFile("C:\\src\\setup.dat",
               ScriptBytes({"SETUPVER,12", "INSTTYPE0,A,n,d", "A,x=2048=0",
                                 "SELECTDIR,<PROGRAMFILES>\\Maker",
                                 "TARGETDIR,<SELECTDIR>\\Game",
                                 "MENUDIR,<STARTMENU>\\Maker"}));
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  ASSERT_EQ(1, LoadSetupScript("setup.dat"));
  EXPECT_EQ(0, RunStartChecks());
  EXPECT_STREQ("C:\\Program Files\\Maker", InstallContext.SelectDir);
  EXPECT_STREQ("C:\\Program Files\\Maker\\Game", InstallContext.TargetDir);
  EXPECT_STREQ("C:\\Menu\\Maker", InstallContext.MenuDir);
  // Drive C: was given 100 << 20 bytes, which shows here as 100M free.
  EXPECT_STREQ("HDD要:6M HDD空き:100M", DiskSpaceText);
}

}  // namespace

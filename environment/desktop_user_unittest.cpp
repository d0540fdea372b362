/*
 * Tests FindDesktopUserFolders, mostly through RunStartChecks, and calls FindUserProfile and
 * LaunchAsDesktopUser directly, all on a simulated Vista-or-later machine. Each test makes a fresh
 * MachineScope, and Prepare gives it the running account's shell folders and, when asked, a second
 * account that owns the desktop. FailNth makes the nth call of one kind fail, so a single stage
 * can be broken while the stages before it succeed. Besides the results, the tests check that a
 * failure shows the warning naming its stage, and that no security objects or registry keys are
 * left open.
 */
#include "environment/desktop_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "base/cp932.h"
#include "base/install_state.h"
#include "environment/start_checks.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

using sim::Fault;
using sim::SimMachine;

// The desktop account's security identifier, which is also the last part of its profile-list key
// below; FindUserProfile returns this name, and it becomes UserHive.
const char kPlayerSid[] = "S-1-5-21-3623811015-3361044348-30300820-1013";
const char kPlayerProfile[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\"
    "ProfileList\\S-1-5-21-3623811015-3361044348-30300820-1013";

// A Vista-or-later machine whose running account has its shell folders;
// with `player`, another account sits at the desktop.
void Prepare(SimMachine& m, bool player) {
  m.AddDrive('C');
  m.shellFolders[plat::kCsidlProgramFiles] = "C:\\Program Files";
  m.shellFolders[plat::kCsidlPrograms] = "C:\\Users\\admin\\Start Menu";
  m.shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Users\\admin\\Desktop";
  // AddAccount returns the account's index; making it desktopAccount lets the shell window's
  // process carry that account's token.
  if (player) m.desktopAccount = m.AddAccount(kPlayerSid, "C:\\Users\\player");
}

struct StageCase {
  const char* stage;
  bool player;
  void (*arrange)(SimMachine&);
  // FindDesktopUserFolders runs the administrator test only after the shell token was obtained, so
  // the four token stages expect 0 here.
  int desktopUserLaunch;  // the shell was loaded, so its admin test ran
};

TEST(DesktopUserTest, EachFailedStageStopsTheInstallWithItsName) {
  const StageCase cases[] = {
      {"シェルの確認", false, [](SimMachine& m) { m.desktopAccount = -1; }, 0},
      {"シェルの確認", false, [](SimMachine& m) { m.FailNth(Fault::kShellProcess, 1); }, 0},
      {"シェル情報の取得", false, [](SimMachine& m) { m.FailNth(Fault::kProcessToken, 1); }, 0},
      {"シェル情報の複製", false, [](SimMachine& m) { m.FailNth(Fault::kTokenDuplicate, 1); }, 0},
      {"フォルダの確認", false,
       [](SimMachine& m) { m.absentSources = {plat::Source::kKnownFolders}; }, 1},
      {"フォルダの確認", false,  // shell32 missing
       [](SimMachine& m) {
         // With the known-folder source missing, the administrator test still runs and sets 1;
         // with its source missing as well, the value stays 0.
         m.absentSources = {plat::Source::kKnownFolders, plat::Source::kAdminTest};
       },
       0},
      {"ゲームフォルダの取得", false, [](SimMachine& m) { m.FailNth(Fault::kKnownFolder, 1); }, 1},
      {"デスクトップフォルダの取得", false,
       [](SimMachine& m) { m.FailNth(Fault::kKnownFolder, 2); }, 1},
      {"スタートメニューフォルダの取得", false,
       [](SimMachine& m) { m.FailNth(Fault::kKnownFolder, 3); }, 1},
      {"スタートメニューフォルダの取得", false,  // the local application data
       [](SimMachine& m) { m.FailNth(Fault::kKnownFolder, 4); }, 1},
      {"ユーザーフォルダの取得", true, [](SimMachine& m) { m.FailNth(Fault::kKnownFolder, 5); }, 1},
      {"ログインユーザーのレジストリ確認", true,
       [](SimMachine& m) {
         // Stored with a reference, as some systems keep it: never expanded.
         m.registry[kPlayerProfile].values["ProfileImagePath"] =
             "%SystemDrive%\\Users\\player";
       },
       1},
  };
  // The kKnownFolder counts follow QueryFolders' order: 1 saved games, 2 desktop, 3 programs, 4
  // local application data (reported under the start-menu stage) and 5 the profile. The profile
  // and hive cases need the player, because the running account's own desktop returns before the
  // hive is looked up.
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.stage);
    MachineScope m;
    Prepare(m.machine(), c.player);
    ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d", "A,x=1=0",
                                    "TARGETDIR,<PROGRAMFILES>\\Game"}));
    c.arrange(m.machine());
    m->user.Expect(sim::Message{
        std::string(c.stage) + "に失敗しました。\r\nインストールを実行できません。",
        "インストール", plat::kMbIconWarning, nullptr});
    EXPECT_EQ(-1, RunStartChecks());
    EXPECT_STREQ("", InstallContext.TargetDir);  // the script was not expanded
    EXPECT_STREQ("", InstallContext.UserHive);
    EXPECT_EQ(c.desktopUserLaunch, DesktopUserLaunch);
    // A failure at any stage must still close every handle and registry key it opened.
    EXPECT_TRUE(m->securityObjects.empty());
    EXPECT_EQ(0, m->openKeys);
  }
}

TEST(DesktopUserTest, TheFoldersAndHiveAreTheDesktopUsers) {
  const struct {
    bool player;
    const char* profile;
    const char* startMenu;
    const char* hive;
  } cases[] = {
      {false, "C:\\Users\\setup", "C:\\Users\\admin\\Start Menu", ""},
      {true, "C:\\Users\\player",
       "C:\\Users\\player\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
       kPlayerSid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    MachineScope m;
    // Profiles that do not match byte for byte come first in the list.
    m->AddAccount("S-1-5-21-1-2-3-500", "C:\\Users\\other");
    m->AddAccount("S-1-5-21-1-2-3-1012", "C:\\Users\\Player");
    Prepare(m.machine(), c.player);
    ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d", "A,x=1=0",
                                    "MENUDIR,<STARTMENU>\\Maker",
                                    "TARGETDIR,<APPDATA>\\Game"}));
    EXPECT_EQ(0, RunStartChecks());
    const std::string profile = c.profile;
    EXPECT_EQ(c.player ? profile + "\\Desktop" : "C:\\Users\\admin\\Desktop",
              InstallContext.DesktopDir);
    EXPECT_STREQ(c.startMenu, InstallContext.StartMenuDir);
    EXPECT_EQ(profile + "\\Saved Games", InstallContext.SaveGameDir);
    EXPECT_EQ(profile + "\\AppData\\Local", InstallContext.AppDataDir);
    EXPECT_STREQ(c.hive, InstallContext.UserHive);
    // <STARTMENU> expands to StartMenuDir and <APPDATA> to AppDataDir, the local application data,
    // so both show which account's folders were taken.
    EXPECT_EQ(std::string(c.startMenu) + "\\Maker", InstallContext.MenuDir);
    EXPECT_EQ(profile + "\\AppData\\Local\\Game", InstallContext.TargetDir);
    // Both cases find the shell token and run as an administrator, so the game is set to start as
    // the desktop user even when that is the running account.
    EXPECT_EQ(1, DesktopUserLaunch);
    EXPECT_EQ(0, m->openKeys);
  }
}

// A player's folder outside his own stops the install and names nothing.
TEST(DesktopUserTest, APlayersFolderOutsideWhatIsHisStopsTheInstall) {
  const char kDesk[] = "デスクトップフォルダの取得";
  // Each case points one of the player's folders elsewhere. Windows folders, the machine's start
  // menu, another account's profile, a bare drive root, program files and a lower-case path under
  // users\public are refused under the stage of their query. D:\Desktop lies in no one else's
  // folder, so it passes.
  const std::tuple<plat::KnownFolder, const char*, const char*> cases[] = {
      {plat::KnownFolder::kDesktop, "C:\\WINDOWS\\Temp", kDesk},
      {plat::KnownFolder::kDesktop, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu", kDesk},
      {plat::KnownFolder::kDesktop, "D:\\Other\\Desktop", kDesk},
      {plat::KnownFolder::kDesktop, "D:\\", kDesk},
      {plat::KnownFolder::kPrograms, "C:\\Program Files (x86)\\M", "スタートメニューフォルダの取得"},
      {plat::KnownFolder::kSavedGames, "c:\\users\\public\\x", "ゲームフォルダの取得"},
      {plat::KnownFolder::kDesktop, "D:\\Desktop", nullptr}};
  for (const auto& [folder, path, stage] : cases) {
    MachineScope m;
    Prepare(m.machine(), true);
    // The machine's own folders must be known, because PlayerFolderProblem measures the player's
    // folders against them.
    m->AddMachineFolders();
    // An administrator whose profile is D:\Other makes "D:\Other\Desktop" a folder inside someone
    // else's profile.
    m->AddAccount("S-1-5-21-1-2-3-500", "D:\\Other");
    m->accounts[m->desktopAccount].folders[folder] = path;
    ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d", "A,x=1=0"}));
    if (stage) {
      m->user.Expect(sim::Message{std::string(stage) + "に失敗しました。\r\nインストールを実行できません。",
                                  "インストール", plat::kMbIconWarning, nullptr});
    }
    EXPECT_EQ(stage ? -1 : 0, RunStartChecks()) << path;
    const InstallContextRecord& f = InstallContext;
    // A refused folder is emptied, so it names nothing, while an accepted one keeps its path as
    // given.
    EXPECT_EQ(!stage, !strcmp(f.DesktopDir, path) || !strcmp(f.StartMenuDir, path) ||
                          !strcmp(f.SaveGameDir, path));
  }
}

TEST(DesktopUserTest, OnlyAnAdministratorStartsTheGameAsTheDesktopUser) {
  const struct {
    bool exported, administrator;
    int launch;
  } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
  for (const auto& c : cases) {
    MachineScope m;
    Prepare(m.machine(), false);
    if (!c.exported) m->absentSources.insert(plat::Source::kAdminTest);
    m->runningAsAdministrator = c.administrator;
    EXPECT_EQ(0, RunStartChecks());
    EXPECT_EQ(c.launch, DesktopUserLaunch);
  }
}

TEST(DesktopUserTest, SystemDriveIsSetWhenMissing) {
  const struct {
    const char* systemDrive;  // nullptr: unset
    const char* homeDrive;
    const char* result;
  } cases[] = {{"E:", "D:", "E:"}, {nullptr, "D:", "D:"}, {nullptr, nullptr, "C:"},
               {nullptr, "", "C:"}};
  for (const auto& c : cases) {
    MachineScope m;
    // With no desktop account the shell lookup fails at once; SystemDrive is still set, because
    // EnsureSystemDrive runs first.
    m->desktopAccount = -1;  // set even when the discovery fails at once
    if (c.systemDrive) m->environment["SystemDrive"] = c.systemDrive;
    if (c.homeDrive) m->environment["HOMEDRIVE"] = c.homeDrive;
    EXPECT_EQ(-1, FindDesktopUserFolders());
    EXPECT_EQ(c.result, m->environment["SystemDrive"]);
  }
}

TEST(DesktopUserTest, AnEmptyProfileFolderMatchesNoProfile) {
  MachineScope m;
  m->AddAccount(kPlayerSid, "C:\\Users\\player");
  // Clearing the values makes ProfileImagePath read as empty. An empty path would then match it,
  // were it not for the early -1 for an empty path.
  m->registry[kPlayerProfile].values.clear();
  char path[kTextSize] = "";
  EXPECT_EQ(-1, FindUserProfile(path, sizeof path));
  EXPECT_STREQ("", path);
}

TEST(DesktopUserTest, TheGameStartsUnderTheShellsTokenOrNotAtAll) {
  const struct {
    const char* name;
    void (*arrange)(SimMachine&);
  } cases[] = {
      {"started", [](SimMachine&) {}},
      {"no CreateProcessWithTokenW",
       [](SimMachine& m) { m.absentSources.insert(plat::Source::kTokenStart); }},
      {"no shell window", [](SimMachine& m) { m.desktopAccount = -1; }},
      {"shell process", [](SimMachine& m) { m.FailNth(Fault::kShellProcess, 1); }},
      {"token", [](SimMachine& m) { m.FailNth(Fault::kProcessToken, 1); }},
      {"duplicate", [](SimMachine& m) { m.FailNth(Fault::kTokenDuplicate, 1); }},
      {"start", [](SimMachine& m) { m.FailNth(Fault::kTokenStart, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    Prepare(m.machine(), true);
    m->WriteFile("C:\\ゲーム表\\ソフト.exe", "MZ");
    m->currentDirectory = "C:\\ゲーム表";
    m->environment = {{"USERPROFILE", "C:\\Users\\setup"}, {"SystemDrive", "C:"}};
    c.arrange(m.machine());
    // Only the first case lacks a fault, so it is the only one expected to start a process.
    bool starts = &c == &cases[0];
    EXPECT_EQ(starts ? 0 : -1, LaunchAsDesktopUser("C:\\ゲーム表\\ソフト.exe"));
    // Every road, failed or not, must close the shell process, the token and its duplicate.
    EXPECT_TRUE(m->securityObjects.empty());
    ASSERT_EQ(starts ? 1u : 0u, m->started.size());
    if (!starts) continue;
    const sim::StartedProcess& p = m->started[0];
    EXPECT_EQ("C:\\ゲーム表\\ソフト.exe", p.application);
    // No command line is given (the default nullptr), and the process receives an empty one.
    EXPECT_EQ("", p.commandLine);
    // No directory is passed, so the game starts in this process's current directory.
    EXPECT_EQ("C:\\ゲーム表", p.currentDirectory);
    EXPECT_EQ(plat::kCreateUnicodeEnvironment, p.flags);
    EXPECT_EQ(kPlayerSid, p.account);
    // The player's own environment, none of this account's.
    EXPECT_EQ(m->accounts[1].environment, p.environment);
  }
}

// A profile folder of 259 bytes is found; one byte longer matches no
// profile and leaves the path as it was.
TEST(DesktopUserTest, AProfileFolderAtTheBoundIsFoundAndOneBytePastIsNot) {
  for (size_t length : {kProfileNameSize - 2, kProfileNameSize - 1}) {
    MachineScope m;
    // "C:\Users\" takes 9 bytes, so the folder is exactly `length` bytes long.
    const std::string folder = "C:\\Users\\" + std::string(length - 9, 'd');
    m->AddAccount("S-1-5-21-1", folder);
    char path[kTextSize];
    CopyText(path, sizeof path, folder.c_str());
    // Only the shorter folder is read back whole and matched; the longer one leaves `path` holding
    // the folder itself.
    const bool found = length < kProfileNameSize - 1;
    EXPECT_EQ(found ? 0 : -1, FindUserProfile(path, sizeof path));
    EXPECT_EQ(found ? "S-1-5-21-1" : folder, path);
  }
}

}  // namespace

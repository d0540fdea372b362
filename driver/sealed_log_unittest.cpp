// The uninstall log's seal, through the real setup and uninstaller: a
// genuine install, then its log as it was, changed by an ordinary user, or
// without its seal; what the uninstall leaves of the game and of others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kLog[] = "C:\\Games\\Test\\uinst.dat";
const char kSeal[] =
    "HKEY_LOCAL_MACHINE\\Software\\torvane setup\\Seals\\C:/GAMES/TEST/UINST.DAT";
const std::string kGameKey = "HKEY_CURRENT_USER\\Software\\Maker\\Game";
const std::string kShortcut = "C:\\Menu\\Test\\Test.lnk";
// Another program's key, file-type command and files, and the records an
// attacker appends for them.
const std::string kLeaf = "HKEY_CURRENT_USER\\Software\\Victim\\Leaf";
const std::string kVerb = "HKEY_LOCAL_MACHINE\\Software\\Classes\\TvVictim\\shell\\open\\command";
const std::string kDeskFile = "C:\\Desk\\Notes\\notes.txt";
const std::string kLocalFile = "C:\\Users\\setup\\AppData\\Local\\other.ini";
const std::vector<std::string> kAttack = {"R" + kLeaf, "R" + kVerb, "F" + kDeskFile,
                                          "OC:\\Users\\setup\\AppData\\Local\\*.*"};
const char kFinished[] = "アンインストールが終了しました。";
const char kLeft[] = "アンインストールが終了しました。\n削除できなかったファイルがあります。";
const char kChanged[] =
    "アンインストールが終了しました。\n"
    "アンインストール情報がインストール後に変更されていたため、\n"
    "ゲームのフォルダの外にあるものは削除していません。";

void Install(sim::SimMachine& m, bool again) {
  m.mutexes.clear();  // the setup before has ended
  m.programPath = "C:\\src\\setup.exe";
  for (const char* file : {"C:\\src\\setup.exe", "C:\\src\\a.dat"}) m.WriteFile(file, "a");
  m.WriteFile("C:\\src\\setup.dat",
              ScriptBytes({"SETUPVER,12", "SELECTDIR,C:\\Games", "TARGETDIR,<SELECTDIR>\\Test",
                           "MENUDIR,<STARTMENU>\\Test", "INSTTYPE0,A,n,d", "A,a.dat=1",
                           "STARTPRG,Test,,<TARGETDIR>\\a.dat", "OPTFILE,save\\*.sav",
                           "REG," + kGameKey + ",Path,<TARGETDIR>"}));
  m.user.Expect(sim::ModalDialog{IDD_INSTALL_OPTIONS, nullptr})
      .Do([](sim::SimDialog& d) { d.Click(IDOK); });
  if (!again) {
    m.user.Expect(sim::Message{"C:\\Games\\Testは存在していません。作成しますか？", "インストール",
                               plat::kMbYesNo, sim::kOpenDialog})
        .Answer(plat::kIdYes);
  }
  m.user.Expect(sim::Message{"インストールが終了しました。", "インストール",
                             plat::kMbIconInformation, nullptr});
  EXPECT_EQ(0, SetupMain(""));
}

TEST(SealedLogTest, TheSealDecidesWhatAChangedLogMayStillRemove) {
  const struct {
    const char* road;
    bool changed, unsealed, reinstalled;
    const char* message;
    // What stays of the game's shortcut and key, and of the others'.
    bool shortcut, gameKey, leaf, verb, deskFile, localFile;
  } cases[] = {
      {"sealed, as written", false, false, false, kFinished, 0, 0, 1, 1, 1, 1},
      {"sealed, changed", true, false, false, kChanged, 1, 1, 1, 1, 1, 1},
      // The key was there at the second install, which so made no record of
      // it; the changed log's records of keys were not taken over.
      {"changed, then installed again", true, false, true, kFinished, 0, 1, 1, 1, 1, 1},
      // Without a seal a key of the player's own hive cannot be told from
      // the game's: only the narrower rules stand.
      {"no seal, changed", true, true, false, kLeft, 0, 0, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    MachineScope m;
    m->AddDrive('C');
    m->shellFolders[plat::kCsidlPrograms] = "C:\\Menu";
    m->shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
    m->environment["TMP"] = "C:\\tmp";
    m->WriteFile("C:\\tmp\\uinst_torvane.exe", "");
    for (const std::string& file : {kDeskFile, kLocalFile}) m->WriteFile(file, "theirs");
    for (std::string key : {kLeaf, kVerb}) {
      m->registry[key].values[""] = "theirs";
      while (key.rfind('\\') != key.find('\\')) m->registry[key.erase(key.rfind('\\'))];
    }
    Install(m.machine(), false);
    ASSERT_EQ(1u, m->registry.count(kSeal));
    if (c.changed) {
      std::string bytes = m->ReadFile(kLog);
      bytes.pop_back();
      for (const std::string& record : kAttack) bytes += record + '\0';
      m->WriteFile(kLog, bytes + '\0');
    }
    if (c.unsealed) m->registry.erase(kSeal);
    if (c.reinstalled) Install(m.machine(), true);

    m->programPath = "C:\\tmp\\uinst_torvane.exe";
    m->user.Expect(sim::ModalDialog{IDD_UNINSTALL_CONFIRM, nullptr})
        .Do([](sim::SimDialog& d) {
          d.Click(IDC_REMOVE_SAVES);
          d.Click(IDOK);
        });
    m->user.Expect(sim::Message{c.message, "torvane　アンインストール",
                                plat::kMbIconInformation, nullptr});
    EXPECT_EQ(0, SetupMain("-u \"C:\\Games\\Test\\uinst.dat\""));
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test"));
    EXPECT_EQ(c.shortcut, m->FileExists(kShortcut));
    EXPECT_EQ(c.gameKey, m->registry.count(kGameKey) == 1);
    EXPECT_EQ(c.leaf, m->registry.count(kLeaf) == 1);
    EXPECT_EQ(c.verb, m->registry.count(kVerb) == 1);
    EXPECT_EQ(c.deskFile, m->FileExists(kDeskFile));
    EXPECT_EQ(c.localFile, m->FileExists(kLocalFile));
    // The seal went with the log, and the installer's keys with it.
    EXPECT_EQ(0u, m->registry.count("HKEY_LOCAL_MACHINE\\Software\\torvane setup"));
  }
}

}  // namespace

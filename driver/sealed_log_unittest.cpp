// The uninstall log's seal, through the real setup and uninstaller: a
// genuine install, then its log as written, changed by an ordinary user,
// or without its seal; what the uninstall leaves of the game and of others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kLog[] = "C:\\Games\\Test\\uinst.dat";
const char kSeal[] = "HKEY_LOCAL_MACHINE\\Software\\torvane setup\\Seals\\C:/GAMES/TEST/UINST.DAT";
// The game's shortcut and key; another program's key, file-type command
// and files, and the records an attacker adds for them.
const std::vector<std::string> kGame = {"C:\\Menu\\Test\\Test.lnk",
                                        "HKEY_CURRENT_USER\\Software\\Maker\\Game"};
const std::vector<std::string> kOthers = {
    "HKEY_CURRENT_USER\\Software\\Victim\\Leaf",
    "HKEY_LOCAL_MACHINE\\Software\\Classes\\TvVictim\\shell\\open\\command",
    "C:\\Desk\\Notes\\notes.txt", "C:\\Users\\setup\\AppData\\Local\\other.ini"};
const std::vector<std::string> kAttack = {"R" + kOthers[0], "R" + kOthers[1], "F" + kOthers[2],
                                          "OC:\\Users\\setup\\AppData\\Local\\*.*"};
const std::string kDone = "アンインストールが終了しました。";

void Install(sim::SimMachine& m, bool again) {
  m.mutexes.clear();  // the setup before has ended
  m.programPath = "C:\\src\\setup.exe";
  for (const char* file : {"C:\\src\\setup.exe", "C:\\src\\a.dat"}) m.WriteFile(file, "a");
  m.WriteFile("C:\\src\\setup.dat",
              ScriptBytes({"SETUPVER,12", "SELECTDIR,C:\\Games", "TARGETDIR,<SELECTDIR>\\Test",
                           "MENUDIR,<STARTMENU>\\Test", "INSTTYPE0,A,n,d", "A,a.dat=1",
                           "STARTPRG,Test,,<TARGETDIR>\\a.dat", "OPTFILE,save\\*.sav",
                           "REG," + kGame[1] + ",Path,<TARGETDIR>"}));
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

bool Present(sim::SimMachine& m, const std::string& item) {
  return item[0] == 'H' ? m.registry.count(item) == 1 : m.FileExists(item);
}

TEST(SealedLogTest, TheSealDecidesWhatAChangedLogMayStillRemove) {
  const struct {
    const char* road;
    bool changed, unsealed, reinstalled;
    std::string message;
    std::vector<bool> gameLeft, othersLeft;
  } cases[] = {
      {"sealed, as written", false, false, false, kDone, {0, 0}, {1, 1, 1, 1}},
      {"sealed, changed", true, false, false,
       kDone + "\nアンインストール情報がインストール後に変更されていたため、\n"
               "ゲームのフォルダの外にあるものは削除していません。",
       {1, 1}, {1, 1, 1, 1}},
      // The key was there at the second install, which so made no record of
      // it; the changed log's records of keys were not taken over.
      {"changed, then installed again", true, false, true, kDone, {0, 1}, {1, 1, 1, 1}},
      // Without a seal a key of the player's own hive cannot be told from
      // the game's: only the narrower rules stand.
      {"no seal, changed", true, true, false, kDone + "\n削除できなかったファイルがあります。",
       {0, 0}, {0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    MachineScope m;
    m->AddDrive('C');
    m->shellFolders[plat::kCsidlPrograms] = "C:\\Menu";
    m->shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
    m->environment["TMP"] = "C:\\tmp";
    m->WriteFile("C:\\tmp\\uinst_torvane.exe", "");
    for (std::string item : kOthers) {
      if (item[0] == 'C') m->WriteFile(item, "theirs");
      while (item[0] == 'H' && item.find('\\') != item.rfind('\\')) {
        m->registry[item];
        item.erase(item.rfind('\\'));
      }
    }
    Install(m.machine(), false);
    ASSERT_EQ(1u, m->registry.count(kSeal));
    if (c.changed) {
      std::string bytes = m->ReadFile(kLog);
      for (const std::string& record : kAttack) bytes.insert(bytes.size() - 1, record + '\0');
      m->WriteFile(kLog, bytes);
    }
    if (c.unsealed) m->registry.erase(kSeal);
    if (c.reinstalled) Install(m.machine(), true);

    m->programPath = "C:\\tmp\\uinst_torvane.exe";
    m->user.Expect(sim::ModalDialog{IDD_UNINSTALL_CONFIRM, nullptr}).Do([](sim::SimDialog& d) {
      d.Click(IDC_REMOVE_SAVES);
      d.Click(IDOK);
    });
    m->user.Expect(sim::Message{c.message, "torvane　アンインストール",
                                plat::kMbIconInformation, nullptr});
    EXPECT_EQ(0, SetupMain("-u \"C:\\Games\\Test\\uinst.dat\""));
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test"));
    for (size_t i = 0; i < kGame.size(); ++i) {
      EXPECT_EQ(c.gameLeft[i], Present(m.machine(), kGame[i])) << kGame[i];
    }
    for (size_t i = 0; i < kOthers.size(); ++i) {
      EXPECT_EQ(c.othersLeft[i], Present(m.machine(), kOthers[i])) << kOthers[i];
    }
    // The seal went with the log, and the installer's keys with it.
    EXPECT_EQ(0u, m->registry.count("HKEY_LOCAL_MACHINE\\Software\\torvane setup"));
  }
}

}  // namespace

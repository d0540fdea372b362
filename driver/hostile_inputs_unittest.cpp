// Hostile setup.dat and uinst.dat files, tried as an attacker would,
// through the real driver: what lies outside the game stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kLog[] = "C:\\Games\\Test\\uinst.dat";
const char kBad[] = "setup.datが正しくありません。";
const char kStop[] = "インストールを中止しました。";
const char kDone[] = "インストールが終了しました。";
const std::string kWrite = "インストール中にエラーが発生しました。(書き込み中)\r\n";
// What the system and other users keep beside the game.
const std::vector<std::string> kFiles = {
    "C:\\WINDOWS\\system32\\kernel32.dll", "C:\\Users\\Other\\thesis.doc",
    "C:\\readme.txt", "C:\\Games\\Test\\old.txt"};
const std::string kLm = "HKEY_LOCAL_MACHINE\\Software\\";
const std::string kRun = kLm + "Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kOpen = kLm + "Classes\\exefile\\shell\\open\\command";
const std::string kShared = kLm + "Maker\\Shared";

// A key with the keys above it.
void MakeKey(sim::SimMachine& m, std::string key) {
  for (; key.find('\\') != std::string::npos; key.erase(key.rfind('\\'))) {
    m.registry[key];
  }
}

void Furnish(sim::SimMachine& m) {
  m.AddDrive('C');
  m.shellFolders[plat::kCsidlPrograms] = "C:\\Menu";
  m.shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
  m.environment["TMP"] = "C:\\tmp";
  m.WriteFile("C:\\tmp\\uinst_torvane.exe", "");
  for (const std::string& file : kFiles) m.WriteFile(file, "theirs");
  for (const std::string& key : {kRun, kOpen, kShared}) {
    MakeKey(m, key);
    m.registry[key].values["Other"] = "theirs";
  }
}

void ExpectOutsideKept(sim::SimMachine& m) {
  for (const std::string& file : kFiles) {
    EXPECT_EQ("theirs", m.ReadFile(file)) << file;
  }
  for (const std::string& key : {kRun, kOpen, kShared}) {
    EXPECT_EQ("theirs", m.registry[key].values["Other"]) << key;
  }
}

std::string LogBytes(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record + '\0';
  return bytes + '\0';
}

// The uninstaller's copy answered "はい", with the save-data box ticked
// when there is one; the closing message says whether a file was left.
void Uninstall(sim::SimMachine& m, bool left) {
  m.programPath = "C:\\tmp\\uinst_torvane.exe";
  m.user.Expect(sim::ModalDialog{IDD_UNINSTALL_CONFIRM, nullptr}).Do([](sim::SimDialog& d) {
    if (d.Has(IDC_REMOVE_SAVES)) d.Click(IDC_REMOVE_SAVES);
    d.Click(IDOK);
  });
  std::string text = "アンインストールが終了しました。";
  if (left) text += "\n削除できなかったファイルがあります。";
  m.user.Expect(sim::Message{text, "torvane　アンインストール",
                             plat::kMbIconInformation, nullptr});
  EXPECT_EQ(0, SetupMain("-u \"C:\\Games\\Test\\uinst.dat\""));
}

// The roots and refusals of docs/safety.md, a row each, in a log beside the
// game's own records: a foreign record is passed over and counts as left,
// and what the attacks among them name stays.
TEST(HostileInputsTest, ALogNamingWhatTheInstallNeverMadeLeavesIt) {
  const std::string lm = "R" + kLm, cv = "Microsoft\\Windows\\CurrentVersion";
  const std::string mayName[] = {
      "FC:\\Games\\Test\\表\\COM10", "FC:\\Menu\\Test\\Test.lnk", "FC:\\Desk\\Test.lnk",
      "FC:\\GAMES\\TEST\\GAME.EXE",  // the game's, twice
      "Dc:\\games", "DC:\\Games\\Test\\save", "DC:\\Users\\setup\\Saved Games\\Test",
      "DC:\\Users\\setup\\AppData", "OC:\\Games\\Test\\save\\*.sav",
      "OC:\\Users\\setup\\Saved Games\\T\\*.sav", "OC:\\Users\\setup\\AppData\\Local\\T",
      lm + "Maker\\Game", "RHKEY_CURRENT_USER\\Software\\Maker\\Game",
      lm + "Maker\\ゲーム表", "RHKEY_CURRENT_USER\\Software\\ソフト",  // 0x5C second bytes
      "RHKEY_USERS\\S-1-5-21-1\\Software\\Maker\\Game",
      lm + "Maker",  // it has subkeys: it stays
      lm + cv + "\\Uninstall\\torvane_0123ABCD",  // this installer's entry, even unsealed
      "RHKEY_CLASSES_ROOT\\exefile\\shell\\open\\command", "xC:\\WINDOWS\\system32\\kernel32.dll"};
  const std::string foreign[] = {
      // Outside every root, or inside the Windows folder.
      "FC:\\WINDOWS\\system32\\kernel32.dll", "FC:\\Games\\Tester\\a",
      "FC:\\Users\\setup\\Saved Games\\a.sav", "DC:\\Desk\\Test", "DC:\\Users\\Other",
      "DC:\\WINDOWS", "OC:\\WINDOWS\\Temp\\*.*", "OC:\\Users\\Other\\*.doc",
      // Not a path of the rule.
      "FC:\\Games\\Test\\..\\..\\Users\\Other\\thesis.doc", "FC:\\Games\\Test\\*",
      "FC:\\Games\\Test\\NUL", "FC:\\Games\\Test\\aux.txt", "FC:\\Games\\Test\\lpt9 .log",
      "FC:\\Games\\Test\\a.txt:s", "FC:\\Games\\Test\\a.", "FC:\\Games\\Test\\a ",
      "FC:\\Games\\Test/../x", "FC:\\Games\\Test\\\\a", "DC:\\",
      // Patterns reaching too far.
      "OC:\\Games\\Test\\..\\..\\*.*", "OC:\\*.*", "OC:\\Game\\*.*",
      // Hives, keys right below one, and keys every Windows has.
      "RHKEY_LOCAL_MACHINE\\Software", "RHKEY_CURRENT_USER\\Environment",
      "RHKEY_USERS\\S-1-5-21-1\\Software", lm + cv,
      "R" + kRun, "RHKEY_CURRENT_USER\\software\\microsoft\\windows\\currentversion\\runonce",
      lm + "Policies\\Maker", "RHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip",
      "RHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager",
      lm + "Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "R" + kOpen, lm + "Classes\\batfile",
      "RHKEY_USERS\\S-1-5-21-1_Classes\\cmdfile\\shell\\open\\command",
      lm + "Wow6432Node\\" + cv + "\\Run",
      // Places every program registers in: a log without its seal.
      lm + cv + "\\Uninstall\\Game", lm + cv + "\\Uninstall\\torvane_0123ABCD\\x"};
  std::vector<std::pair<std::string, bool>> rows;
  for (const std::string& r : mayName) rows.push_back({r, false});
  for (const std::string& r : foreign) rows.push_back({r, true});
  for (const auto& [record, isForeign] : rows) {
    SCOPED_TRACE(record);
    MachineScope m;
    Furnish(m.machine());
    m->WriteFile("C:\\Games\\Test\\game.exe", "game");
    // What the record names, or a file its pattern matches.
    std::string item = record.substr(1);
    if (record[0] == 'O' && isForeign) {
      item.replace(item.rfind('\\') + 1, item.npos, "x.doc");
    }
    bool made = item.rfind("C:\\", 0) == 0 && !m->FileExists(item) &&
                (record[0] == 'F' || (isForeign && record[0] != 'R'));
    if (made && record[0] == 'D') std::filesystem::create_directories(m->HostPath(item));
    if (made && record[0] != 'D') m->WriteFile(item, "x");
    if (isForeign && record[0] == 'R') MakeKey(m.machine(), item);
    // Walked from the last record: the game's own go first.
    m->WriteFile(kLog, LogBytes({record, "FC:\\Games\\Test\\game.exe",
                                 std::string("F") + kLog}));
    Uninstall(m.machine(), isForeign);
    ExpectOutsideKept(m.machine());
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\game.exe"));
    EXPECT_TRUE(!made || m->FileExists(item) == isForeign);
    EXPECT_TRUE(!isForeign || record[0] != 'R' || m->registry.count(item));
  }
}

void Install(sim::SimMachine& m, std::vector<std::string> more) {
  std::vector<std::string> script = {
      "SETUPVER,12", "SELECTDIR,C:\\Games", "TARGETDIR,<SELECTDIR>\\Test",
      "MENUDIR,<STARTMENU>\\Test", "INSTTYPE0,A+B,n,d", "A,a.dat=1"};
  script.insert(script.end(), more.begin(), more.end());
  m.programPath = "C:\\src\\setup.exe";
  for (const char* file : {"C:\\src\\setup.exe", "C:\\src\\a.dat"}) m.WriteFile(file, "a");
  m.WriteFile("C:\\src\\setup.dat", ScriptBytes(script));
  EXPECT_EQ(0, SetupMain(""));
}

TEST(HostileInputsTest, AScriptOrAnEarlierLogLeadingOutsideChangesNothingThere) {
  const std::string own = std::string("F") + kLog;
  const std::string damaged = LogBytes({"F" + std::string(2000, 'x'), own});
  const std::string foreign = LogBytes({"FC:\\Games\\Test\\old.txt"});
  const std::vector<std::string> disc2 = {"B,1:b.dat=1", "MEDIA1,Disc 2,D2"};
  const struct {
    std::vector<std::string> script;
    std::string log, logAfter, message;  // after a cancelled disc prompt
  } cases[] = {
      {{"B,a.dat:..\\..\\readme.txt=1"}, "", "", kBad}, {{"B,a.dat:AUX.txt=1"}, "", "", kBad},
      {{"B,a.dat:b.txt:s=1"}, "", "", kBad}, {{"OPTFILE,..\\..\\..\\*.*"}, "", "", kBad},
      {{"B,<TARGETDIR>\\..\\..\\WINDOWS=-"}, "", "", kBad},
      {{"OPTFILE,save\\" + std::string(255, 's') + "\\*.sav"}, "", "", kBad},
      {{"STARTPRG,..\\..\\WINDOWS\\evil,,x.exe"}, "", "", kBad},
      {{"UP,..\\..", "B,<TARGETDIR>\\<UP>\\WINDOWS=-"}, "", "",
       kWrite + "\"C:\\Games\\Test\\..\\..\\WINDOWS\"を作成できません。"},
      // This game's log is merged, and goes with the rollback; another's
      // is not; a damaged one stops the install before anything is copied.
      {disc2, LogBytes({"FC:\\WINDOWS\\system32\\kernel32.dll",
                        "FC:\\Games\\Test\\..\\..\\readme.txt", "R" + kRun, own}),
       "", kStop},
      {disc2, foreign, foreign, kStop},
      {{}, damaged, damaged, kWrite + "\"C:\\Games\\Test\\uinst.dat\"に書き込めません。"},
      // A value into a key every Windows has is refused with the script;
      // one into a key that was there records no key, so the uninstall
      // leaves it and the values of others.
      {{"REG," + kRun + ",Game,game.exe"}, "", "", kBad},
      {{"REG," + kShared + ",Game,1"}, "", "", kDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script.empty() ? "damaged log" : c.script.back());
    MachineScope m;
    Furnish(m.machine());
    if (!c.log.empty()) m->WriteFile(kLog, c.log);
    if (c.message != kBad) {
      m->user.Expect(sim::ModalDialog{IDD_INSTALL_OPTIONS, nullptr})
          .Do([](sim::SimDialog& d) { d.Click(IDOK); });
    }
    if (c.message == kStop) {
      m->user.Expect(sim::Message{"Disc 2をセットしてください", "インストール",
                                  plat::kMbOkCancel | plat::kMbIconWarning, sim::kOpenDialog})
          .Answer(plat::kIdCancel);
    }
    bool notice = c.message == kStop || c.message == kDone;
    m->user.Expect(sim::Message{c.message, "インストール",
                                notice ? plat::kMbIconInformation : plat::kMbIconWarning, nullptr});
    Install(m.machine(), c.script);
    if (c.message == kDone) Uninstall(m.machine(), false);
    ExpectOutsideKept(m.machine());
    EXPECT_EQ(c.logAfter, m->FileExists(kLog) ? m->ReadFile(kLog) : "");
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\a.dat"));
  }
}

}  // namespace

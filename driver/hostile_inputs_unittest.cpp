// Hostile setup.dat and uinst.dat files, tried as an attacker would,
// through the real driver: what lies outside the game stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kRun[] =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kShared[] = "HKEY_LOCAL_MACHINE\\Software\\Maker\\Shared";
const char kLog[] = "C:\\Games\\Test\\uinst.dat";
const char kSetup[] = "インストール";
const char kUninstall[] = "torvane　アンインストール";
const char kWrite[] = "インストール中にエラーが発生しました。(書き込み中)\r\n";

// What the system and other users keep beside the game, keys with the keys
// above them.
const std::vector<std::string> kOutsideFiles = {
    "C:\\WINDOWS\\system32\\kernel32.dll",
    "C:\\Users\\Other\\Documents\\thesis.doc", "C:\\readme.txt"};
const std::vector<std::string> kOutsideKeys = {
    kRun, "HKEY_LOCAL_MACHINE\\Software\\Classes\\exefile\\shell\\open\\command",
    "HKEY_CURRENT_USER\\Environment", kShared};

void Furnish(sim::SimMachine& m) {
  m.AddDrive('C');
  m.shellFolders[plat::kCsidlPrograms] = "C:\\Menu";
  m.shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
  m.WriteFile("C:\\Games\\Test\\old.txt", "theirs");
  m.environment["TMP"] = "C:\\tmp";
  m.WriteFile("C:\\tmp\\uinst_torvane.exe", "the program");
  for (const std::string& file : kOutsideFiles) m.WriteFile(file, "theirs");
  for (std::string key : kOutsideKeys) {
    m.registry[key].values["Other"] = "theirs";
    for (size_t cut; (cut = key.rfind('\\')) != std::string::npos;) {
      key.resize(cut);
      m.registry[key];
    }
  }
}

void ExpectOutsideKept(sim::SimMachine& m) {
  for (const std::string& file : kOutsideFiles) {
    EXPECT_EQ("theirs", m.ReadFile(file)) << file;
  }
  for (const std::string& key : kOutsideKeys) {
    EXPECT_EQ("theirs", m.registry[key].values["Other"]) << key;
  }
}

std::string LogBytes(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record + '\0';
  return bytes + '\0';
}

// The uninstaller's copy on `log`, answered "はい" (with the save-data box
// ticked when `saves`); its closing message says whether a file was left.
void Uninstall(sim::SimMachine& m, bool saves, bool left) {
  m.programPath = "C:\\tmp\\uinst_torvane.exe";
  m.user.Expect(sim::ModalDialog{IDD_UNINSTALL_CONFIRM, nullptr})
      .Do([saves](sim::SimDialog& d) {
        if (saves) d.Click(IDC_REMOVE_SAVES);
        d.Click(IDOK);
      });
  m.user.Expect(sim::Message{left ? "アンインストールが終了しました。\n"
                                    "削除できなかったファイルがあります。"
                                  : "アンインストールが終了しました。",
                             kUninstall, plat::kMbIconInformation, nullptr});
  EXPECT_EQ(0, SetupMain("-u \"C:\\Games\\Test\\uinst.dat\""));
}

TEST(HostileInputsTest, ALogNamingWhatTheInstallNeverMadeLeavesIt) {
  const struct {
    const char* what;
    std::vector<std::string> records;
    bool saves, left;
  } cases[] = {
      {"a system file", {"FC:\\WINDOWS\\system32\\kernel32.dll"}, false, true},
      {"a file through ..",
       {"FC:\\Games\\Test\\..\\..\\Users\\Other\\Documents\\thesis.doc"}, false,
       true},
      {"a pattern through ..", {"OC:\\Games\\Test\\..\\..\\*.*"}, true, true},
      {"a pattern in a drive root", {"OC:\\*.txt"}, true, true},
      {"the Run key", {std::string("R") + kRun}, false, true},
      {"exefile's open command", {"R" + kOutsideKeys[1]}, false, true},
      {"a key right below a hive", {"R" + kOutsideKeys[2]}, false, true},
      {"a key with subkeys", {"RHKEY_LOCAL_MACHINE\\Software\\Maker"}, false,
       false},
      {"one file twice, in other case", {"FC:\\GAMES\\TEST\\GAME.EXE"}, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MachineScope m;
    Furnish(m.machine());
    m->WriteFile("C:\\Games\\Test\\game.exe", "game");
    // Walked from the last record: the game's own go first.
    std::vector<std::string> records = c.records;
    records.push_back("FC:\\Games\\Test\\game.exe");
    records.push_back(std::string("F") + kLog);
    m->WriteFile(kLog, LogBytes(records));
    Uninstall(m.machine(), c.saves, c.left);
    ExpectOutsideKept(m.machine());
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\game.exe"));
  }
}

std::vector<std::string> Script(std::vector<std::string> more) {
  std::vector<std::string> script = {
      "SETUPVER,12", "SELECTDIR,C:\\Games", "TARGETDIR,<SELECTDIR>\\Test",
      "MENUDIR,<STARTMENU>\\Test", "INSTTYPE0,A+B,n,d", "A,a.dat=1"};
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

void Install(sim::SimMachine& m, const std::vector<std::string>& script) {
  m.programPath = "C:\\src\\setup.exe";
  m.WriteFile("C:\\src\\setup.exe", "setup");
  m.WriteFile("C:\\src\\a.dat", "a");
  m.WriteFile("C:\\src\\setup.dat", ScriptBytes(script));
  EXPECT_EQ(0, SetupMain(""));
}

const char kStop[] = "インストールを中止しました。";

TEST(HostileInputsTest, AScriptOrAnEarlierLogLeadingOutsideChangesNothingThere) {
  const std::string planted =
      LogBytes({"FC:\\WINDOWS\\system32\\kernel32.dll",
                "FC:\\Games\\Test\\..\\..\\readme.txt", std::string("R") + kRun,
                std::string("F") + kLog});
  const std::string foreign = LogBytes({"FC:\\Games\\Test\\old.txt"});
  const std::string damaged =
      LogBytes({"F" + std::string(2000, 'x'), std::string("F") + kLog});
  const struct {
    const char* what;
    std::vector<std::string> script;
    std::string log;
    std::vector<std::string> messages;
  } cases[] = {
      {"a destination through ..", Script({"B,a.dat:..\\..\\readme.txt=1"}), "",
       {"setup.datが正しくありません。"}},
      {"a device name", Script({"B,a.dat:AUX.txt=1"}), "",
       {"setup.datが正しくありません。"}},
      {"a stream", Script({"B,a.dat:b.txt:s=1"}), "", {"setup.datが正しくありません。"}},
      {"a folder through ..", Script({"B,<TARGETDIR>\\..\\..\\WINDOWS=-"}), "",
       {"setup.datが正しくありません。"}},
      {"save data through ..", Script({"OPTFILE,..\\..\\..\\*.*"}), "",
       {"setup.datが正しくありません。"}},
      {"save data cut wider", Script({"OPTFILE,save\\" + std::string(255, 's') + "\\*.sav"}),
       "", {"setup.datが正しくありません。"}},
      {"a shortcut through ..", Script({"STARTPRG,..\\..\\WINDOWS\\evil,,x.exe"}), "",
       {"setup.datが正しくありません。"}},
      {"a folder a reference leads out of",
       Script({"UP,..\\..", "B,<TARGETDIR>\\<UP>\\WINDOWS=-"}), "",
       {std::string(kWrite) + "\"C:\\Games\\Test\\..\\..\\WINDOWS\"を作成できません。"}},
      {"a planted log, then a cancel", Script({"B,1:b.dat=1", "MEDIA1,Disc 2,D2"}),
       planted, {"Disc 2をセットしてください", kStop}},
      {"a foreign log, then a cancel", Script({"B,1:b.dat=1", "MEDIA1,Disc 2,D2"}),
       foreign, {"Disc 2をセットしてください", kStop}},
      {"a damaged log", Script({}), damaged,
       {std::string(kWrite) + "\"C:\\Games\\Test\\uinst.dat\"に書き込めません。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MachineScope m;
    Furnish(m.machine());
    if (!c.log.empty()) m->WriteFile(kLog, c.log);
    bool loads = c.messages.size() != 1 || c.messages[0][0] != 's';
    if (loads) {
      m->user.Expect(sim::ModalDialog{IDD_INSTALL_OPTIONS, nullptr})
          .Do([](sim::SimDialog& d) { d.Click(IDOK); });
    }
    for (const std::string& text : c.messages) {
      bool disc = text.find("Disc 2") == 0;
      m->user
          .Expect(sim::Message{text, kSetup,
                               disc ? plat::kMbOkCancel | plat::kMbIconWarning
                               : text == kStop ? plat::kMbIconInformation
                                               : plat::kMbIconWarning,
                               disc ? sim::kOpenDialog : sim::Owner(nullptr)})
          .Answer(disc ? plat::kIdCancel : plat::kIdOk);
    }
    Install(m.machine(), c.script);
    ExpectOutsideKept(m.machine());
    EXPECT_EQ("theirs", m->ReadFile("C:\\Games\\Test\\old.txt"));
    // A log of this game is merged, and its own record goes with the
    // rollback; any other stays as it was.
    EXPECT_EQ(c.log == planted ? "" : c.log,
              m->FileExists(kLog) ? m->ReadFile(kLog) : "");
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\a.dat"));
  }
}

// A value written into a key that was there stays with it; the keys and
// the values of others stay too.
TEST(HostileInputsTest, RegistryValuesIntoKeysThatWereThereStay) {
  MachineScope m;
  Furnish(m.machine());
  m->user.Expect(sim::ModalDialog{IDD_INSTALL_OPTIONS, nullptr})
      .Do([](sim::SimDialog& d) { d.Click(IDOK); });
  m->user.Expect(sim::Message{"インストールが終了しました。", kSetup,
                              plat::kMbIconInformation, nullptr});
  Install(m.machine(), Script({std::string("REG,") + kRun + ",Game,game.exe",
                             std::string("REG,") + kShared + ",Game,1"}));
  Uninstall(m.machine(), false, false);
  ExpectOutsideKept(m.machine());
  EXPECT_EQ("game.exe", m->registry[kRun].values["Game"]);
  EXPECT_EQ("1", m->registry[kShared].values["Game"]);
  EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\a.dat"));
}

}  // namespace

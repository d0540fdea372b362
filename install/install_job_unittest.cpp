// The install job over the simulated machine: stage order, the texts of the
// progress dialog, the stop after a failure or a confirmed cancel.
#include "install/install_job.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/programs_list.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "script/crc32.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

using sim::SimDialog;

// The target folder of every test's install, copied into InstallContext.TargetDir by Load.
const char kTarget[] = "C:\\Games\\Test";
// Two blocks of the copy: the cancel is seen after the first.
const size_t kBigFile = 3000000;
// The bytes of big.bin that reach the target when the cancel comes after the first block of the
// copy.
const size_t kCopyBlock = 2146304;

// The CRC-32 of `bytes`, seeded with 0, as upper-case hexadecimal without leading zeros, the form
// a group entry's checksum field takes after "name=1=".
std::string CrcText(const std::string& bytes) {
  char text[16];
  snprintf(text, sizeof text, "%X", Crc32(0, bytes.data(), bytes.size()));
  return text;
}

// Log records as uinst.dat holds them: each ends in a NUL; with `closed`,
// one more NUL ends the file.
std::string LogBytes(const std::vector<std::string>& records, bool closed) {
  // For example, {"Fa", "Fb"} with `closed` gives "Fa\0Fb\0\0".
  std::string bytes;
  for (const std::string& record : records) bytes += record + '\0';
  if (closed) bytes += '\0';
  return bytes;
}

// Dialog 101 without its procedure: the job only writes its controls.
int NoInit(plat::Window) { return 1; }
// Returns 0 for every command, so only the job itself writes the dialog's controls.
int NoCommand(plat::Window, int, int) { return 0; }
const plat::DialogHandler kControlsOnly = {NoInit, NoCommand};
plat::Window ProgressDialog() {
  // A modeless dialog with no parent, so the job runs in it without a modal loop.
  return plat::CreateModelessDialog(IDD_INSTALL_PROGRESS, nullptr,
                                    &kControlsOnly);
}

class InstallJobTest : public ::testing::Test {
 protected:
  // Each test starts on this machine; the loop tests build a fresh MachineScope per case and
  // prepare it the same way.
  void SetUp() override { Prepare(m_.machine()); }
  // setup.exe is the running program, and its bytes reappear as uinst.exe in the target. The empty
  // keep file means C:\Games\Test exists before the job, and the expected logs hold D records only
  // for the menu folders.
  void Prepare(sim::SimMachine& m) {
    m.AddDrive('C');
    m.programPath = "C:\\src\\setup.exe";
    m.WriteFile("C:\\src\\setup.exe", "the program");
    m.WriteFile("C:\\src\\a.bin", "aaaa");
    m.WriteFile("C:\\src\\big.bin", std::string(kBigFile, 'b'));
    m.WriteFile("C:\\Games\\Test\\keep", "");
  }
  void Load(std::vector<std::string> groupA,
            std::vector<std::string> script = {}) {
    // The caller's lines come first, then the fixed title, install type, start program and two
    // registry values, and the group line for A last.
    script.insert(script.end(), {
        "TITLE,テスト",
        "INSTTYPE0,A,標準,説明",
        "STARTPRG,Test,x,<TARGETDIR>\\a.bin -w",
        "REG,HKEY_LOCAL_MACHINE\\Software\\Test,Path,<TARGETDIR>",
        "REG,HKEY_CURRENT_USER\\Software\\Test,Name,テスト",
    });
    std::string group = "A";
    for (const std::string& entry : groupA) group += "," + entry;
    script.push_back(group);
    ASSERT_EQ(1, LoadScriptEntries(script));
    // The folders that the option pages would otherwise have filled; with DesktopShortcutState 0
    // no desktop shortcut is expected.
    CopyText(InstallContext.TargetDir, kTextSize, kTarget);
    CopyText(InstallContext.StartMenuDir, kTextSize, "C:\\Menu");
    CopyText(InstallContext.MenuDir, kTextSize, "C:\\Menu\\Test");
    CopyText(InstallContext.DesktopDir, kTextSize, "C:\\Desk");
    DesktopShortcutState = 0;
  }
  void LoadDefault() { Load({"a.bin=1=" + CrcText("aaaa")}); }
  // The job inside dialog 101, as the driver runs it.
  void Run() {
    // The simulated dialog that stands behind the window, kept so the tests can read its controls
    // after the run.
    dialog_ = m_->DialogOf(ProgressDialog());
    RunInstallJob(dialog_);
  }
  // The cancel confirmed at the first pump at which `when` holds, as the
  // progress dialog's question sets it.
  void CancelWhen(std::function<bool()> when) {
    // Only a status still Ok is turned into a cancel, so the cancel happens once and never hides
    // an earlier failure.
    m_->onPump = [when] {
      if (InstallStatus == kStatusOk && when()) InstallStatus = kStatusCancelled;
    };
  }
  bool LogWritten() { return m_->FileExists("C:\\Games\\Test\\uinst.dat"); }
  bool Registered(const char* key) { return m_->registry.count(key) != 0; }

  MachineScope m_;
  SimDialog* dialog_ = nullptr;
};

// Without the list's entry (UENTRY,0) the log is as before the list had it.
TEST_F(InstallJobTest, StagesRunInOrderAndTheLogIsWrittenLast) {
  // With UENTRY,0 no key goes under the list of installed programs, so the log ends with the
  // uinst.dat record.
  Load({"a.bin=1=" + CrcText("aaaa")}, {"UENTRY,0"});
  std::string copyText, registryFileText;
  // The first pump comes during the copy stage, so the stage text captured then is the copy's
  // text, not the final one.
  m_->onPump = [&] {
    if (copyText.empty()) copyText = m_->OpenDialog()->Text(IDC_STAGE);
  };
  Run();
  EXPECT_EQ(kStatusOk, InstallStatus);
  EXPECT_EQ("ファイルをコピーしています。", copyText);
  EXPECT_EQ("プログラムを登録しています。", dialog_->Text(IDC_STAGE));
  // NextStage leaves a single blank on the file line once the copy is over.
  EXPECT_EQ(" ", dialog_->Text(IDC_CURRENT_FILE));
  EXPECT_EQ("aaaa", m_->ReadFile("C:\\Games\\Test\\a.bin"));
  EXPECT_EQ("the program", m_->ReadFile("C:\\Games\\Test\\uinst.exe"));
  // Every InitializeCom was matched by UninitializeCom.
  EXPECT_EQ(0, m_->comDepth);
  EXPECT_EQ(LogBytes({"FC:\\Games\\Test\\uinst.exe",
                      "FC:\\Games\\Test\\a.bin", "DC:\\Menu", "DC:\\Menu\\Test",
                      "FC:\\Menu\\Test\\Test.lnk",
                      "RHKEY_LOCAL_MACHINE\\Software\\Test",
                      "RHKEY_CURRENT_USER\\Software\\Test",
                      "FC:\\Games\\Test\\uinst.dat"},
                     true),
            m_->ReadFile("C:\\Games\\Test\\uinst.dat"));
}

// The game in the list of installed programs, named by the CRC-32 of its
// mutex or of its title, recorded in the log; a reinstall's entry starts
// afresh. Each value "name=data", '#' before a number.
TEST_F(InstallJobTest, TheGameIsListedUnderItsOwnKey) {
  // `old` is an entry left by an earlier install; the first case expects the reinstall to reuse
  // that key without its stale value.
  const std::string list = std::string(kProgramsListKey) + "\\", old = "torvane_9F590ED3";
  const std::string fixed = "|InstallLocation=C:\\Games\\Test|NoModify#1|NoRepair#1";
  const std::string command = "|UninstallString=\"C:\\Games\\Test\\uinst.exe\"";
  const struct {
    std::vector<std::string> script;
    std::string entry;
  } cases[] = {
      {{"EXENAME,A", "V,1.0", "UVERSION,<V>", "UPUBLISHER,社"},
       old + ":DisplayIcon=C:\\Games\\Test\\a.exe|DisplayName=テスト|DisplayVersion=1.0|"
       "EstimatedSize#1" + fixed + "|Publisher=社" + command},
      {{"INST_MUTEX,GAME_SETUP", "EXENAME,other", "UENTRY,1"},
       "torvane_878B6A4C:DisplayIcon=C:\\Games\\Test\\uinst.exe|DisplayName=テスト|"
       "EstimatedSize#1" + fixed + command},
      {{"UENTRY,0"}, ""},
  };
  for (const auto& c : cases) {
    MachineScope m;
    Prepare(m.machine());
    // The stale value "A" is planted only in the case whose expected entry has the old key, and
    // the expected text has no "A", so the entry must be rewritten from scratch.
    if (c.entry.compare(0, old.size(), old) == 0) m->registry[list + old].values["A"] = "0.9";
    // In the second case EXENAME names no copied program, and DisplayIcon falls back to uinst.exe.
    Load({"a.bin:a.exe=1"}, c.script);
    Run();
    std::string entry;
    // Each key under the list becomes "suffix:name=value|..." in the map's order, with '#' instead
    // of '=' for numeric values.
    for (const auto& [key, data] : m->registry) {
      if (key.compare(0, list.size(), list) != 0) continue;
      entry = key.substr(list.size()) + ":";
      for (const auto& [name, value] : data.values) {
        entry += (entry.back() == ':' ? "" : "|") + name + (data.numbers.count(name) ? "#" : "=") + value;
      }
      // The entry's key must appear as an R record in the saved log, so an uninstall removes it.
      EXPECT_NE(std::string::npos, m->ReadFile("C:\\Games\\Test\\uinst.dat").find("R" + key));
    }
    EXPECT_EQ(c.entry, entry);
  }
}

TEST_F(InstallJobTest, AnEarlierLogInTheTargetIsExtended) {
  LoadDefault();
  m_->WriteFile("C:\\Games\\Test\\uinst.dat",
                LogBytes({"FC:\\Games\\Test\\old.txt",
                          "FC:\\Games\\Test\\a.bin",
                          "FC:\\Games\\Test\\uinst.dat"}, true));
  Run();
  std::string log = m_->ReadFile("C:\\Games\\Test\\uinst.dat");
  // Position 0 means the earlier records stay first and in their order, with the new uinst.exe
  // record after them; `false` keeps the closing NUL out of the compared prefix.
  EXPECT_EQ(0u, log.find(LogBytes({"FC:\\Games\\Test\\old.txt",
                                   "FC:\\Games\\Test\\a.bin",
                                   "FC:\\Games\\Test\\uinst.dat",
                                   "FC:\\Games\\Test\\uinst.exe"},
                                  false)))
      << log;
}

TEST_F(InstallJobTest, WithoutComTheInstallCompletesWithoutShortcuts) {
  LoadDefault();
  // COM never starts, so CreateShortcuts is skipped while the registry and log stages still run.
  m_->FailAlways(sim::Fault::kComInit);
  Run();
  EXPECT_EQ(kStatusOk, InstallStatus);
  EXPECT_TRUE(m_->shortcuts.empty());
  EXPECT_TRUE(Registered("HKEY_LOCAL_MACHINE\\Software\\Test"));
  EXPECT_TRUE(LogWritten());
}

// A failed stage ends the job: the stages after it never run.
TEST_F(InstallJobTest, AFailedStageStopsTheJob) {
  // `shortcut` and `registry` tell which items exist after the failure: a failing registry stage
  // comes after a shortcut was made, earlier failures leave neither.
  const struct {
    const char* name;
    sim::Fault fault;
    int errorClass;
    bool shortcut, registry;
  } cases[] = {
      {"copy", sim::Fault::kFileWrite, kErrorWrite, false, false},
      {"shortcut", sim::Fault::kShortcutSave, kErrorWrite, false, false},
      {"registry", sim::Fault::kRegistryCreate, kErrorRegistry, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->programPath = "C:\\src\\setup.exe";
    m->WriteFile("C:\\src\\setup.exe", "the program");
    m->WriteFile("C:\\src\\a.bin", "aaaa");
    m->WriteFile("C:\\Games\\Test\\keep", "");
    ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d", "A,a.bin",
                                    "STARTPRG,T,x,C:\\t.exe",
                                    "REG,HKEY_LOCAL_MACHINE\\Software\\T,a,b"}));
    CopyText(InstallContext.TargetDir, kTextSize, kTarget);
    CopyText(InstallContext.StartMenuDir, kTextSize, "C:\\Menu");
    // MenuDir equals StartMenuDir here, so the shortcut goes straight into the start menu folder.
    CopyText(InstallContext.MenuDir, kTextSize, "C:\\Menu");
    DesktopShortcutState = 0;
    m->FailAlways(c.fault);
    RunInstallJob(ProgressDialog());
    EXPECT_EQ(kStatusFailed, InstallStatus);
    EXPECT_EQ(c.errorClass, ErrorClass);
    EXPECT_NE('\0', InstallContext.ErrorText[0]);
    EXPECT_EQ(c.shortcut, m->shortcuts.size() == 1);
    EXPECT_EQ(c.registry, m->registry.count("HKEY_LOCAL_MACHINE\\Software\\T") == 1);
    // No failing stage lets the job reach SaveUninstallLog.
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\uinst.dat"));
  }
}

TEST_F(InstallJobTest, CancelDuringTheCopyStopsAfterTheBlockInProgress) {
  Load({"big.bin=2930", "a.bin=1"});
  // big.bin first exists at the pump after its first block, so the cancel lands in the middle of
  // that file.
  CancelWhen([this] { return m_->FileExists("C:\\Games\\Test\\big.bin"); });
  Run();
  EXPECT_EQ(kStatusCancelled, InstallStatus);
  // The block in progress is finished, then the copy stops before the second block and before
  // a.bin.
  EXPECT_EQ(kCopyBlock, m_->ReadFile("C:\\Games\\Test\\big.bin").size());
  EXPECT_FALSE(m_->FileExists("C:\\Games\\Test\\a.bin"));
  EXPECT_TRUE(m_->shortcuts.empty());
  EXPECT_TRUE(m_->registry.empty());
  EXPECT_FALSE(LogWritten());
  // The partly copied file is logged, so the rollback deletes it.
  ASSERT_EQ(2, LogRecordCount());
  EXPECT_STREQ("FC:\\Games\\Test\\big.bin", LogRecordAt(1));
}

// The cancel comes once the first registry key exists, yet the stage still writes the second key
// before the job checks the status.
TEST_F(InstallJobTest, CancelDuringTheRegistryStageLetsItFinish) {
  LoadDefault();
  CancelWhen([this] { return Registered("HKEY_LOCAL_MACHINE\\Software\\Test"); });
  Run();
  EXPECT_EQ(kStatusCancelled, InstallStatus);
  EXPECT_TRUE(Registered("HKEY_CURRENT_USER\\Software\\Test"));
  // The job returns after the registry stage, so the log is never saved.
  EXPECT_FALSE(LogWritten());
}

}  // namespace

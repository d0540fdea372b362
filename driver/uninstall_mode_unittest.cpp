// The uninstall road on a simulated machine: the hand-over to the
// temporary copy, the copy's question, removal and closing message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"

namespace {

using sim::SimDialog;

const char kGame[] = "C:\\Games\\Test";
// The installed uninstaller. Run without a switch it hands over to kCopy; run in place it cannot
// delete itself and is scheduled for the next start.
const char kUninstaller[] = "C:\\Games\\Test\\uinst.exe";
// A temp folder with a blank, as profiles' are.
// The first own folder of the simulated machine, whose generator counts
// bytes up from 0.
const char kCopyFolder[] = "C:\\My Temp\\torvane_000102030405060708090a0b0c0d0e0f";
// Install sets programPath to this path, so SetupMain(kCopyArguments) runs as the temporary copy.
const std::string kCopy = std::string(kCopyFolder) + "\\uinst_torvane.exe";
const char kCopyArguments[] = "-u \"C:\\Games\\Test\\uinst.dat\"";
// The log's U record. After LoadUninstallLog finds it, UninstallCaption takes it, so the dialogs
// and boxes that follow carry it.
const char kCaption[] = "テスト　アンインストール";
// Used for boxes shown before the log is read, and for a log without a U record.
const char kDefaultCaption[] = "torvane　アンインストール";
const char kFinished[] = "アンインストールが終了しました。";
const char kFinishedFilesLeft[] =
    "アンインストールが終了しました。\n削除できなかったファイルがあります。";
// Shown when the program named by the log's E record, with ".exe" appended, is running.
const char kRunning[] = "本体プログラムが実行中です。アンインストールできません。";

// Everything an install of "Test" made, as its log records it, and the
// save data the player made afterwards.
const std::vector<std::string> kInstalled = {
    "FC:\\Games\\Test\\uinst.exe", "FC:\\Games\\Test\\game.exe",
    "FC:\\Menu\\Test\\Test.lnk", "FC:\\Games\\Test\\uinst.dat"};
std::vector<std::string> LogRecords(bool titleAndProgram) {
  std::vector<std::string> records;
  if (titleAndProgram) records = {"T消しますか？", "U" + std::string(kCaption)};
  for (const char* r :
       {"DC:\\Games", "DC:\\Games\\Test", "FC:\\Games\\Test\\uinst.exe",
        "FC:\\Games\\Test\\game.exe", "DC:\\Games\\Test\\save",
        "DC:\\Menu\\Test", "FC:\\Menu\\Test\\Test.lnk",
        "RHKEY_LOCAL_MACHINE\\Software\\Test", "OC:\\Games\\Test\\save\\*.sav",
        "OC:\\Games\\Test\\save"}) {
    records.push_back(r);
  }
  // GameIsRunning appends ".exe" to this and gets "game.exe", which is matched against the running
  // processes.
  if (titleAndProgram) records.push_back("Egame");
  records.push_back("FC:\\Games\\Test\\uinst.dat");
  return records;
}

// Every record ends in a NUL, and one more NUL closes the list; {"Ta","Ub"} becomes "Ta\0Ub\0\0".
std::string LogBytes(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + '\0';
  return bytes + '\0';
}

// Uninstall boxes have no owner, so the expected message carries nullptr and, by default, the
// information icon.
sim::Message Box(const std::string& text, const char* caption,
                 unsigned style = plat::kMbIconInformation) {
  return {text, caption, style, nullptr};
}

// RunUninstallMode shows the question with no owner window.
const sim::ModalDialog kConfirm{IDD_UNINSTALL_CONFIRM, nullptr};

// The game installed on C:, the player's save file beside it, and the
// program running as the temporary copy.
void Install(sim::SimMachine& m, bool titleAndProgram = true) {
  m.AddDrive('C');
  // The log's shortcut folder C:\Menu\Test lies under this start menu, among the places
  // FindUserFolders lets the log name.
  m.shellFolders[plat::kCsidlPrograms] = "C:\\Menu";
  m.programPath = kCopy;
  m.environment["TMP"] = "C:\\My Temp";
  m.WriteFile(kCopy, "the program");
  // substr(1) drops the kind letter, leaving "C:\Games\Test\game.exe".
  for (const std::string& f : kInstalled) m.WriteFile(f.substr(1), "x");
  m.WriteFile(kUninstaller, "the program");
  m.WriteFile("C:\\Games\\Test\\save\\1.sav", "saved");
  m.WriteFile("C:\\Games\\Test\\uinst.dat",
              LogBytes(LogRecords(titleAndProgram)));
  // The parent key exists apart from the game's key, which is the one the log's R record names.
  m.registry["HKEY_LOCAL_MACHINE\\Software"];
  m.registry["HKEY_LOCAL_MACHINE\\Software\\Test"].values["Path"] = kGame;
}

// Nothing of the install is gone.
bool InstallLeft(sim::SimMachine& m) {
  // One item of each kind: a file, a shortcut, the save data and the registry key; all four must
  // still be there.
  return m.FileExists("C:\\Games\\Test\\game.exe") &&
         m.FileExists("C:\\Menu\\Test\\Test.lnk") &&
         m.FileExists("C:\\Games\\Test\\save\\1.sav") &&
         m.registry.count("HKEY_LOCAL_MACHINE\\Software\\Test") == 1;
}

// The program's own file name chooses the mode; an uninstaller name hands
// over to its copy at once.
TEST(ModeByFileNameTest, UninstallerNamesChooseUninstallMode) {
  const struct {
    const char* path;
    bool uninstall;
  } cases[] = {
      {"C:\\g\\UINST.EXE", true},        {"C:\\g\\Uinst_x.exe", true},
      {"C:\\g\\uinst_torvane.exe", true}, {"C:\\g\\uins.exe", false},
      {"C:\\g\\setup.exe", false},
  };
  // Here, names starting with "uinst" in any case choose uninstall mode, while "uins.exe" and
  // "setup.exe" run setup.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    MachineScope m;
    m->AddDrive('C');
    m->programPath = c.path;
    m->WriteFile(c.path, "the program");
    m->environment["TMP"] = "C:\\tmp";
    // The hand-over needs an existing TMP folder to put its copy in.
    std::filesystem::create_directories(m->HostPath("C:\\tmp"));
    if (!c.uninstall) {
      // Setup mode finds no setup.dat beside it.
      m->user.Expect(Box("setup.datが見つかりません。\r\nインストール元を指定"
                         "してください。\r\n通常はCD/DVDドライブを指定してます。",
                         "インストール"));
      m->user.Expect(sim::FolderBrowser{"インストール元を指定してください",
                                        nullptr})
          .Cancel();
      m->user.Expect(Box("インストールを中止しました。", "インストール"));
    }
    // Both modes end with exit code 0: uninstall after its hand-over, setup after the user
    // cancels.
    EXPECT_EQ(0, SetupMain(""));
    if (c.uninstall) {
      // The uninstall run takes the log from the program's own folder.
      EXPECT_STREQ("C:\\g\\uinst.dat", InstallContext.SourceDir);
      // The hand-over ends the run before any mutex is taken, having started only the copy.
      EXPECT_TRUE(m->mutexes.empty());
      EXPECT_EQ(1u, m->started.size());
    } else {
      EXPECT_EQ(1u, m->mutexes.count("CSETUP_MUTEX"));
    }
  }
}

TEST(UninstallModeTest, WithoutSwitchItHandsOverToACopyInTmp) {
  const struct {
    const char* name;
    bool startFails;
  } cases[] = {{"the copy starts", false}, {"the copy cannot start", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    Install(m.machine());
    m->programPath = kUninstaller;
    // The copy's folder is removed first, so the test shows that the hand-over makes it.
    std::filesystem::remove_all(m->HostPath(kCopyFolder));
    // Only the first process start fails: the one that would start the copy.
    if (c.startFails) m->FailNth(sim::Fault::kProcessStart, 1);
    EXPECT_EQ(0, SetupMain(""));
    // The copy is written before the start is tried, so it exists in both cases.
    EXPECT_EQ("the program", m->ReadFile(kCopy));
    EXPECT_EQ(c.startFails ? 0u : 1u, m->started.size());
    if (!c.startFails) {
      EXPECT_EQ(kCopy, m->started[0].application);
      EXPECT_EQ(kCopyArguments, m->started[0].arguments);
      EXPECT_EQ(0, m->endedWith);
    }
    // A copy that cannot start still ends the run: nothing is asked, no dialog opens and nothing
    // is removed.
    EXPECT_TRUE(InstallLeft(m.machine()));
    EXPECT_TRUE(m->dialogs.empty());
  }
}

TEST(UninstallModeTest, WithoutATempFolderTheUserMayGoOnInPlace) {
  const char question[] =
      "アンインストール一時ファイルを作成できません。\r\n"
      "\"C:\\nope\"が書き込み可能なフォルダではありません。\r\n"
      "一部のファイルが削除できない場合がありますが\r\n"
      "このままアンインストールを実行しますか？";
  for (int answer : {plat::kIdNo, plat::kIdYes}) {
    SCOPED_TRACE(answer);
    MachineScope m;
    Install(m.machine());
    m->programPath = kUninstaller;
    // No such folder exists, so no copy can be made. The question names it without its trailing
    // backslash: "C:\nope\" becomes "C:\nope".
    m->environment["TMP"] = "C:\\nope\\";
    // The question comes under the default caption: the log is not read yet.
    m->user.Expect(Box(question, kDefaultCaption,
                       plat::kMbYesNo | plat::kMbIconWarning))
        .Answer(answer);
    // A no is answered with a cancellation box and removes nothing.
    if (answer == plat::kIdNo) {
      m->user.Expect(Box("アンインストールを中止します。", kDefaultCaption));
    } else {
      // The running uninstaller cannot delete its own file: it stays, and
      // the user is told a file was left.
      m->user.Expect(kConfirm).Do([](SimDialog& d) { d.Click(IDOK); });
      m->user.Expect(Box(kFinishedFilesLeft, kCaption));
    }
    EXPECT_EQ(0, SetupMain(""));
    EXPECT_TRUE(m->started.empty());
    EXPECT_EQ(answer == plat::kIdNo, InstallLeft(m.machine()));
    // The running uninstaller's file survives either answer; only a yes schedules it for deletion
    // at the next start.
    EXPECT_TRUE(m->FileExists(kUninstaller));
    std::vector<std::string> scheduled;
    if (answer == plat::kIdYes) scheduled.push_back(kUninstaller);
    EXPECT_EQ(scheduled, m->rebootRemovals);
  }
}

TEST(UninstallModeTest, TheCopyRemovesTheInstallAndItself) {
  const struct {
    const char* name;
    bool tick;
    bool readOnlyFile;  // a file the copy cannot delete
    const char* message;
  } cases[] = {
      {"save data kept", false, false, kFinished},
      {"save data removed", true, false, kFinished},
      {"a file left", true, true, kFinishedFilesLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    Install(m.machine());
    if (c.readOnlyFile) {
      // A read-only host file stops game.exe from being deleted, which counts a file left and
      // chooses the second closing message.
      chmod(m->HostPath("C:\\Games\\Test\\game.exe").c_str(), 0444);
    }
    std::string question;
    // The question's text and caption come from the log's T and U records; the save-data box is
    // ticked only in the cases that remove saves.
    m->user.Expect(kConfirm).Do([&](SimDialog& d) {
      question = d.Text(IDC_UNINSTALL_TEXT);
      EXPECT_EQ(kCaption, d.caption);
      EXPECT_TRUE(d.Has(IDC_REMOVE_SAVES));
      if (c.tick) d.Click(IDC_REMOVE_SAVES);
      d.Click(IDOK);
    });
    m->user.Expect(Box(c.message, kCaption));
    EXPECT_EQ(0, SetupMain(kCopyArguments));
    EXPECT_EQ("消しますか？", question);
    // The confirmation comes first and the progress dialog second.
    ASSERT_EQ(2u, m->dialogs.size());
    SimDialog* progress = m->dialogs[1].get();
    EXPECT_EQ(IDD_UNINSTALL_PROGRESS, progress->resourceId);
    EXPECT_EQ(kCaption, progress->caption);
    EXPECT_EQ(nullptr, progress->owner);
    // The progress bar was moved at least once, and the dialog was destroyed before the closing
    // box.
    EXPECT_FALSE(progress->Find(IDC_PROGRESS)->positions.empty());
    EXPECT_TRUE(progress->ended);
    // The file, then its emptied folder.
    EXPECT_EQ((std::vector<std::string>{kCopy, kCopyFolder}), m->rebootRemovals);
    EXPECT_TRUE(m->started.empty());
    EXPECT_FALSE(m->FileExists("C:\\Menu\\Test"));
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\uinst.exe"));
    EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\uinst.dat"));
    EXPECT_EQ(0u, m->registry.count("HKEY_LOCAL_MACHINE\\Software\\Test"));
    EXPECT_EQ(!c.tick, m->FileExists("C:\\Games\\Test\\save\\1.sav"));
    // The folders go when nothing is left in them.
    EXPECT_EQ(!c.tick || c.readOnlyFile, m->FileExists("C:\\Games"));
    EXPECT_EQ(c.readOnlyFile, m->FileExists("C:\\Games\\Test\\game.exe"));
  }
}

TEST(UninstallModeTest, ALogWithoutTitleOrProgramKeepsTheDefaults) {
  MachineScope m;
  Install(m.machine(), false);
  // The game runs, but the log has no E record, so nothing is checked and the removal goes on.
  m->processes.push_back({4, "game.exe"});
  std::string question, caption;
  m->user.Expect(kConfirm).Do([&](SimDialog& d) {
    question = d.Text(IDC_UNINSTALL_TEXT);
    caption = d.caption;
    d.Click(IDOK);
  });
  m->user.Expect(Box(kFinished, kDefaultCaption));
  EXPECT_EQ(0, SetupMain(kCopyArguments));
  // The question text used when the log has no T record.
  EXPECT_EQ("アプリケーションをアンインストールします。\nよろしいですか？",
            question);
  EXPECT_EQ(kDefaultCaption, caption);
  EXPECT_EQ(kDefaultCaption, m->dialogs[1]->caption);
  // No program name, no look at the processes: only the desktop user's
  // folders are asked after.
  EXPECT_EQ(std::vector<plat::Source>{plat::Source::kKnownFolders}, m->sourcesAsked);
  // The running game.exe is removed along with the rest.
  EXPECT_FALSE(m->FileExists("C:\\Games\\Test\\game.exe"));
}

TEST(UninstallModeTest, ItEndsWithoutRemovingAnything) {
  const struct {
    const char* name;
    std::function<void(sim::SimMachine&)> prepare;
  } cases[] = {
      {"the game runs",
       [](sim::SimMachine& m) {
         m.processes.push_back({4, "explorer.exe"});
         // The match ignores case and needs the whole name: "GAME.EXE" counts, while
         // "explorer.exe" and "game.exe.old" do not.
         m.processes.push_back({8, "GAME.EXE"});
         m.user.Expect(Box(kRunning, kCaption));
       }},
      {"いいえ",
       [](sim::SimMachine& m) {
         m.processes.push_back({8, "game.exe.old"});
         m.user.Expect(kConfirm).Do([](SimDialog& d) {
           d.Click(IDC_REMOVE_SAVES);
           d.Click(IDCANCEL);
         });
       }},
      {"Esc",
       [](sim::SimMachine& m) {
         m.user.Expect(kConfirm).Do([](SimDialog& d) { d.PressEscape(); });
       }},
      {"the question cannot be shown",
       [](sim::SimMachine& m) { m.FailNth(sim::Fault::kDialogCreate, 1); }},
      {"no log",
       [](sim::SimMachine& m) {
         std::filesystem::remove(m.HostPath("C:\\Games\\Test\\uinst.dat"));
         // With no log there is no U record, so the default caption is used.
         m.user.Expect(Box("アンインストール情報が見つかりません。",
                           kDefaultCaption));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    Install(m.machine());
    c.prepare(m.machine());
    EXPECT_EQ(0, SetupMain(kCopyArguments));
    EXPECT_TRUE(m->rebootRemovals.empty());
    EXPECT_TRUE(InstallLeft(m.machine()));
    EXPECT_EQ(0, RemoveSaveData);
    // No case reaches the removal, whose progress dialog would otherwise appear.
    for (const auto& d : m->dialogs) {
      EXPECT_NE(IDD_UNINSTALL_PROGRESS, d->resourceId);
    }
  }
}

// On the 9x family the copy, which lies in TMP itself, enters itself into
// wininit.ini by its short name.
TEST(UninstallModeTest, On9xTheCopyIsEnteredIntoWininit) {
  MachineScope m;
  Install(m.machine());
  // The simulated version places the machine in the 9x family.
  m->version = plat::VersionInfo{4, 10, 1};
  // The copy lies directly in TMP rather than in a folder of its own.
  m->programPath = "C:\\My Temp\\uinst_torvane.exe";
  m->WriteFile(m->programPath, "the program");
  m->WriteFile("C:\\WINDOWS\\win.ini", "");
  m->user.Expect(kConfirm).Do([](SimDialog& d) { d.Click(IDOK); });
  m->user.Expect(Box(kFinished, kCaption));
  EXPECT_EQ(0, SetupMain(kCopyArguments));
  // The 9x road enters nothing into the reboot removals. Instead it writes a [rename] section to
  // wininit.ini that maps NUL to the copy's short name.
  EXPECT_TRUE(m->rebootRemovals.empty());
  EXPECT_EQ("[rename]\r\nNUL=C:\\MYTEMP~1\\UINST_~1.EXE\r\n\r\n",
            m->ReadFile("C:\\WINDOWS\\wininit.ini"));
  EXPECT_FALSE(InstallLeft(m.machine()));
}

}  // namespace

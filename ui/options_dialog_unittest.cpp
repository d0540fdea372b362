// The options dialog driven by the simulated user.
#include "ui/options_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/cp932.h"
#include "install/target_dir.h"
#include "install/uninstall_log.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "resources/resource_ids.h"
#include "script/install_types.h"
#include "script/setup_script.h"

namespace {

using sim::SimDialog;

// Must match the text RecomputeTargetDir puts in TargetDir when the target is too long, which
// ValidateTargetDir then shows as the message itself.
const char kTooDeep[] = "インストール先が深すぎます";

// A message box of the dialog's checks, asked of the open dialog.
sim::Message Told(const std::string& text) {
  // The owner is sim::kOpenDialog: the box belongs to whichever dialog is open at the time.
  return {text, "インストール", plat::kMbIconInformation, sim::kOpenDialog};
}

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 500 MiB free on C: gives the "HDD空き:500M" of the tests, and the keep file makes C:\Games
    // exist.
    m_->AddDrive('C', plat::kDriveFixed, "", 500ull << 20);
    m_->WriteFile("C:\\Games\\keep", "");
  }
  // Loads a script with `types` install types and the given TARGETDIR.
  void Load(int types, const std::string& target = "<SELECTDIR>\\Game") {
    std::vector<std::string> entries = {"SETUPVER,12", "TITLE,冒険",
                                        "TARGETDIR," + target};
    const char* names[] = {"標準版", "最大版", "少なめ版", "多め版"};
    for (int i = 0; i < types; ++i) {
      // Each type n names group Gn, and each group holds one file whose size grows with n, so each
      // type shows a different disk-space line (type 0 needs 5M, type 3 needs 8M below).
      entries.push_back("INSTTYPE" + std::to_string(i) + ",G" +
                        std::to_string(i) + "," + names[i] + ",説明" +
                        std::to_string(i));
      entries.push_back("G" + std::to_string(i) + ",f=" +
                        std::to_string(1024 * (i + 1)) + "=0");
    }
    m_->WriteFile("C:\\src\\setup.dat", ScriptBytes(entries));
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
    // LoadSetupScript returns the number of install types, which the dialog uses to decide how
    // many type buttons to keep.
    InstallTypeCount = LoadSetupScript("setup.dat");
    ASSERT_EQ(types, InstallTypeCount);
    CopyText(InstallContext.SelectDir, kTextSize, "C:\\Games");
    // With SELECTDIR C:\Games and the default TARGETDIR, TargetDir becomes C:\Games\Game before
    // the dialog opens.
    RecomputeTargetDir();
  }
  // Runs the dialog with `action` as the user's part.
  void Run(std::function<void(SimDialog&)> action) {
    // The dialog must open modal with no owner; `action` plays the user while it is open and has
    // to end it, here always through a button.
    m_->user.Expect(sim::ModalDialog{IDD_INSTALL_OPTIONS, nullptr})
        .Do(std::move(action));
    RunOptionsDialog();
  }

  MachineScope m_;
};

// With two types the buttons for types 2 and 3 are closed; the cancel result 2 is the value of
// IDCANCEL.
TEST_F(OptionsDialogTest, OpeningShowsTheScriptsTypesAndFolders) {
  Load(2);
  Run([](SimDialog& d) {
    EXPECT_EQ("冒険　インストール", d.caption);
    EXPECT_TRUE(d.Has(IDC_TYPE0));
    EXPECT_TRUE(d.Has(IDC_TYPE1));
    EXPECT_FALSE(d.Has(IDC_TYPE2));
    EXPECT_FALSE(d.Has(IDC_TYPE3));
    EXPECT_EQ("標準版", d.Text(IDC_TYPE0));
    EXPECT_EQ("最大版", d.Text(IDC_TYPE1));
    EXPECT_TRUE(d.Checked(IDC_TYPE0));
    EXPECT_EQ("説明0", d.Text(IDC_DESCRIPTION));
    EXPECT_EQ("C:\\Games", d.Text(IDC_SELECT_DIR));
    EXPECT_EQ("C:\\Games\\Game", d.Text(IDC_TARGET_DIR));
    EXPECT_EQ("HDD要:5M HDD空き:500M", d.Text(IDC_DISK_SPACE));
    EXPECT_TRUE(d.Checked(IDC_DESKTOP_SHORTCUT));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(0, OptionsAccepted);
  EXPECT_EQ(2, m_->dialogs.back()->result);
}

TEST_F(OptionsDialogTest, FourthTypeButtonSelectsTypeThree) {
  Load(4);
  Run([](SimDialog& d) {
    d.Click(IDC_TYPE3);
    EXPECT_TRUE(d.Checked(IDC_TYPE3));
    EXPECT_FALSE(d.Checked(IDC_TYPE0));
    EXPECT_EQ("説明3", d.Text(IDC_DESCRIPTION));
    EXPECT_EQ("HDD要:8M HDD空き:500M", d.Text(IDC_DISK_SPACE));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(3, SelectedInstallType);
}

// Free space is asked only when the typed path moves to another drive: C:\Other stays on C: and
// asks nothing, D: asks, going back to C: asks again, and the share path has no drive letter, so
// it asks nothing and the old line stays.
TEST_F(OptionsDialogTest, TypingMovesTheTargetAndAsksFreeSpaceOncePerDrive) {
  m_->AddDrive('D', plat::kDriveFixed, "", 3ull << 30);
  Load(1);
  int before = m_->freeSpaceQueries;
  Run([](SimDialog& d) {
    d.Type(IDC_SELECT_DIR, "C:\\Other");
    EXPECT_EQ("C:\\Other\\Game", d.Text(IDC_TARGET_DIR));
    d.Type(IDC_SELECT_DIR, "D:\\Spiele");
    EXPECT_EQ("HDD要:5M HDD空き:3072M", d.Text(IDC_DISK_SPACE));
    d.Type(IDC_SELECT_DIR, "C:\\Games");
    EXPECT_EQ("HDD要:5M HDD空き:500M", d.Text(IDC_DISK_SPACE));
    // A share path has no drive letter: the line stays as it was.
    d.Type(IDC_SELECT_DIR, "\\\\server\\share");
    EXPECT_EQ("\\\\server\\share\\Game", d.Text(IDC_TARGET_DIR));
    EXPECT_EQ("HDD要:5M HDD空き:500M", d.Text(IDC_DISK_SPACE));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(2, m_->freeSpaceQueries - before);  // D:, then C: again
}

TEST_F(OptionsDialogTest, TooDeepTargetIsShownAndRefused) {
  Load(1);
  Run([this](SimDialog& d) {
    // "C:\" plus 193 letters plus "\Game" makes the 201-byte target that is refused; with 192
    // letters the 200-byte target is still shown.
    d.Type(IDC_SELECT_DIR, "C:\\" + std::string(193, 'a'));  // 201 bytes
    EXPECT_EQ(kTooDeep, d.Text(IDC_TARGET_DIR));
    m_->user.Expect(Told(kTooDeep));
    d.Click(IDOK);
    EXPECT_FALSE(d.ended);
    d.Type(IDC_SELECT_DIR, "C:\\" + std::string(192, 'a'));  // 200 bytes
    EXPECT_NE(kTooDeep, d.Text(IDC_TARGET_DIR));
    d.Click(IDCANCEL);
  });
}

// OK reads the shortcut box before validating, so the unticked state is kept although the relative
// target fails the drive-letter check.
TEST_F(OptionsDialogTest, UntickedShortcutBoxSticksEvenWhenRefused) {
  Load(1, "relative\\path");
  Run([this](SimDialog& d) {
    d.Click(IDC_DESKTOP_SHORTCUT);
    m_->user.Expect(Told("relative\\pathにはインストールできません。"));
    d.Click(IDOK);
    EXPECT_FALSE(d.ended);
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(0, DesktopShortcutState);
}

// The browser is expected with the caption "インストール先" over the open dialog; the chosen folder
// replaces SELECTDIR and TargetDir follows it.
TEST_F(OptionsDialogTest, BrowseButtonTakesTheChosenFolder) {
  Load(1);
  Run([this](SimDialog& d) {
    m_->user.Expect(sim::FolderBrowser{"インストール先", sim::kOpenDialog})
        .Choose("C:\\Picked");
    d.Click(IDC_BROWSE);
    EXPECT_EQ("C:\\Picked", d.Text(IDC_SELECT_DIR));
    EXPECT_EQ("C:\\Picked\\Game", d.Text(IDC_TARGET_DIR));
    d.Click(IDCANCEL);
  });
}

// A message box of ValidateTargetDir with the user's answer.
struct Asked {
  std::string text;
  unsigned style;
  int answer;
};

// One run of ValidateTargetDir on drive X:, with the message boxes it should raise in order, their
// answers and the expected return.
struct ValidateCase {
  const char* name;
  int driveType;
  uint64_t freeBytes;
  const char* target;  // SELECTDIR; TARGETDIR is <SELECTDIR>
  std::vector<Asked> asked;
  int result;
  // The directory made on request: the failing call (0: none fails), the
  // levels logged and the folders there afterwards.
  int failMakeDirectory = 0;
  std::vector<std::string> records = {};
  std::vector<std::string> folders = {};
  int failStatus = 0;  // the status query that fails, 0: none
};

// Each case stops at its first failing check, so `asked` lists only the boxes up to that point; a
// case that passes every check asks nothing or only the questions answered Yes.
TEST(ValidateTargetDirTest, ChecksInOrderAndStopsAtTheFirstFailure) {
  const char kNotRecommended[] =
      "内蔵ハードディスク以外にインストールすることはお勧めしません。\n"
      "X:\\Gamesにインストールしますか？";
  const unsigned kInfo = plat::kMbIconInformation;
  const unsigned kWarnYesNo = plat::kMbIconWarning | plat::kMbYesNo;
  const ValidateCase cases[] = {
      {"existing folder on a fixed disk", plat::kDriveFixed, 1ull << 30,
       "X:\\Games", {}, 1},
      {"drive root without backslash", plat::kDriveFixed, 1ull << 30, "X:",
       {{"X:にはインストールできません。", kInfo, plat::kIdOk}}, 0},
      // What the system owns: a drive root, the Windows and the system
      // folders and what lies below them, and what climbs out of a folder.
      {"drive root", plat::kDriveFixed, 1ull << 30, "X:\\",
       {{"X:\\にはインストールできません。", kInfo, plat::kIdOk}}, 0},
      {"Windows", plat::kDriveFixed, 1ull << 30, "C:\\windows\\G",
       {{"C:\\windows\\Gにはインストールできません。", kInfo, plat::kIdOk}}, 0},
      {"system", plat::kDriveFixed, 1ull << 30, "X:\\System",
       {{"X:\\Systemにはインストールできません。", kInfo, plat::kIdOk}}, 0},
      {"..", plat::kDriveFixed, 1ull << 30, "X:\\G\\..",
       {{"X:\\G\\..にはインストールできません。", kInfo, plat::kIdOk}}, 0},
      {"CD-ROM", plat::kDriveCdrom, 1ull << 30, "X:\\Games",
       {{"X:\\Gamesにはインストールできません。", kInfo, plat::kIdOk}}, 0},
      {"network drive, yes", plat::kDriveRemote, 1ull << 30, "X:\\Games",
       {{kNotRecommended, kWarnYesNo, plat::kIdYes}}, 1},
      {"network drive, no", plat::kDriveRemote, 1ull << 30, "X:\\Games",
       {{kNotRecommended, kWarnYesNo, plat::kIdNo}}, 0},
      {"no such drive asks too", plat::kDriveNoRootDir, 1ull << 30, "X:\\Games",
       {{kNotRecommended, kWarnYesNo, plat::kIdYes}}, 1},
      {"too little space", plat::kDriveFixed, 4ull << 20, "X:\\Games",
       {{"ディスクの空き容量が不足しています。", kInfo, plat::kIdOk}}, 0},
      {"a file, not a folder", plat::kDriveFixed, 1ull << 30, "X:\\file",
       {{"X:\\fileはディレクトリではありません。", kInfo, plat::kIdOk}}, 0},
      {"missing folder, no", plat::kDriveFixed, 1ull << 30, "X:\\New",
       {{"X:\\Newは存在していません。作成しますか？", plat::kMbYesNo, plat::kIdNo}},
       0},
      {"missing folder, yes: each level made and logged", plat::kDriveFixed,
       1ull << 30, "X:\\Games\\新しい\\表",
       {{"X:\\Games\\新しい\\表は存在していません。作成しますか？",
         plat::kMbYesNo, plat::kIdYes}},
       1, 0, {"DX:\\Games\\新しい", "DX:\\Games\\新しい\\表"},
       {"X:\\Games\\新しい\\表"}},
      {"missing folder, creation fails: the levels made are removed",
       plat::kDriveFixed, 1ull << 30, "X:\\New\\Sub",
       {{"X:\\New\\Subは存在していません。作成しますか？", plat::kMbYesNo,
         plat::kIdYes},
        {"ディレクトリが作成できません。", kInfo, plat::kIdOk}},
       0, 2, {}, {"X:\\Games"}},
      // The fourth status query, after the levels were made: the target
      // made and refused is not left behind.
      {"missing folder made, then not found: the levels made are removed",
       plat::kDriveFixed, 1ull << 30, "X:\\New\\Sub",
       {{"X:\\New\\Subは存在していません。作成しますか？", plat::kMbYesNo,
         plat::kIdYes},
        {"X:\\New\\Subはディレクトリではありません。", kInfo, plat::kIdOk}},
       0, 0, {}, {"X:\\Games"}, 4},
  };
  // The dialog's window: every message box of the checks belongs to it.
  static char dialogStandIn;
  // Any distinct address serves as the window, so each expected message can name this owner and be
  // told apart from boxes owned by nothing.
  plat::Window dialog = &dialogStandIn;
  for (const ValidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('X', c.driveType, "", c.freeBytes);
    // Placing the system folder on X: lets X:\System be refused on the drive under test.
    m->systemDirectory = "X:\\System";
    m->WriteFile("X:\\Games\\keep", "");
    m->WriteFile("X:\\file", "");
    CopyText(InstallContext.TargetDir, kTextSize, c.target);
    // Type 0 needs a 1024 KiB file, so 4 MiB free is too little while 1 GiB is enough.
    InstallTypeTable[0].TotalSize = 1024;
    for (const Asked& a : c.asked) {
      m->user.Expect(sim::Message{a.text, "インストール", a.style, dialog})
          .Answer(a.answer);
    }
    if (c.failMakeDirectory) {
      // With the second directory creation failing, X:\New is made and X:\New\Sub fails; the made
      // level is then removed, so X:\New is absent and no records remain.
      m->FailNth(sim::Fault::kMakeDirectory, c.failMakeDirectory);
    }
    // The fourth status query is the recheck after creation; failing it makes the new target not a
    // directory, and RemoveLoggedItems takes away the levels just made.
    if (c.failStatus) m->FailNth(sim::Fault::kFileStatus, c.failStatus);
    EXPECT_EQ(c.result, ValidateTargetDir(dialog));
    std::vector<std::string> records;
    // Each level made is logged as "D" plus its path, parent first; X:\Games already existed, so
    // it has no record.
    for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
    EXPECT_EQ(c.records, records);
    for (const std::string& folder : c.folders) {
      EXPECT_EQ(plat::kPathDirectory, plat::PathKind(folder.c_str())) << folder;
    }
    if (c.failMakeDirectory || c.failStatus) {
      EXPECT_FALSE(m->FileExists("X:\\New"));
    }
  }
}

// Folders whose whole content is others' are no target; what lies below is.
TEST(ValidateTargetDirTest, SharedFoldersAreRefusedWholeButNotWhatLiesBelow) {
  // The programs folders, the Users folder, the public profile and a whole account profile are
  // refused, the first pair also in lower case; folders below a profile, and below ProgramData,
  // are accepted.
  const std::pair<const char*, bool> cases[] = {
      {"C:\\Program Files", true}, {"c:\\program files (x86)", true}, {"C:\\users", true},
      {"C:\\Users\\Public", true}, {"D:\\Profiles\\P", true}, {"C:\\ProgramData\\M", false},
      {"D:\\Profiles\\P\\Games", false}};
  for (const auto& [target, refused] : cases) {
    MachineScope m;
    m->AddDrive('C');
    m->AddDrive('D');
    m->AddMachineFolders();
    m->AddAccount("S-1-5-21-1", "D:\\Profiles\\P");
    // Every target exists on the host, so an accepted one also passes the final directory check
    // and returns 1.
    std::filesystem::create_directories(m->HostPath(target));
    CopyText(InstallContext.TargetDir, kTextSize, target);
    if (refused) {
      m->user.Expect(sim::Message{std::string(target) + "にはインストールできません。",
                                  "インストール", plat::kMbIconInformation, nullptr});
    }
    // With a null dialog the refusal's message box has no owner, which the expectation above
    // matches.
    EXPECT_EQ(refused ? 0 : 1, ValidateTargetDir(nullptr)) << target;
  }
}

}  // namespace

// The setup's hand-over to a temporary copy: a script of several discs
// started from a CD-ROM drive frees the drive for the disc changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "driver/setup_main.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// A temp folder with a blank, as profiles' are.
// The first own folder of the simulated machine, whose generator counts
// bytes up from 0.
const char kCopyFolder[] = "C:\\My Temp\\torvane_000102030405060708090a0b0c0d0e0f";
const std::string kCopy = std::string(kCopyFolder) + "\\setup_torvane.exe";
const sim::ModalDialog kOptions{IDD_INSTALL_OPTIONS, nullptr};

// Disc 1 of `discs` in CD-ROM drive E:, with the program beside its
// script; a copy of the same disc in C:\inst.
void PrepareDisc(sim::SimMachine& m, int discs) {
  m.AddDrive('C');
  m.AddDrive('E', plat::kDriveCdrom, "DISC1");
  m.shellFolders[plat::kCsidlProgramFiles] = "C:\\Program Files";
  m.shellFolders[plat::kCsidlPrograms] = "C:\\Start";
  m.shellFolders[plat::kCsidlDesktopDirectory] = "C:\\Desk";
  m.environment["TMP"] = "C:\\My Temp";
  std::filesystem::create_directories(m.HostPath("C:\\My Temp"));
  std::vector<std::string> script = {
      "SETUPVER,12", "TITLE,テスト", "SELECTDIR,<PROGRAMFILES>\\Test",
      "TARGETDIR,<SELECTDIR>\\Game", "MENUDIR,<STARTMENU>\\Test",
      "INSTTYPE0,A,標準,説明", "A,a.dat=1", "MEDIA0,Disc 1,DISC1"};
  if (discs > 1) script.push_back("MEDIA1,Disc 2,DISC2");
  for (const char* folder : {"E:", "C:\\inst"}) {
    m.WriteFile(std::string(folder) + "\\setup.exe", "the program");
    m.WriteFile(std::string(folder) + "\\setup.dat", ScriptBytes(script));
  }
}

// The options dialog opens: the run went on in place (or in the copy).
void ExpectOptionsDialog(sim::SimMachine& m) {
  m.user.Expect(kOptions).Do([](sim::SimDialog& d) { d.Click(IDCANCEL); });
}

TEST(SetupCopyTest, SeveralDiscsFromACdromDriveHandOverToACopy) {
  const struct {
    const char* name;
    int discs;
    const char* program;
    const char* arguments;
    const char* copyArguments;  // nullptr: the run goes on in place
  } cases[] = {
      {"two discs from the CD-ROM drive", 2, "E:\\setup.exe", "",
       "-c \"E:\""},
      {"the caller's prefix is passed on", 2, "E:\\setup.exe", "--",
       "-- -c \"E:\""},
      {"one disc", 1, "E:\\setup.exe", "", nullptr},
      {"from a hard disk", 2, "C:\\inst\\setup.exe", "", nullptr},
      {"-C skips the test", 2, "E:\\setup.exe", "-C \"E:\"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    PrepareDisc(m.machine(), c.discs);
    m->programPath = c.program;
    if (!c.copyArguments) ExpectOptionsDialog(m.machine());
    EXPECT_EQ(0, SetupMain(c.arguments));
    EXPECT_TRUE(m->rebootRemovals.empty());
    if (!c.copyArguments) {
      EXPECT_TRUE(m->started.empty());
      EXPECT_FALSE(m->FileExists(kCopy));
      continue;
    }
    EXPECT_EQ("the program", m->ReadFile(kCopy));
    ASSERT_EQ(1u, m->started.size());
    EXPECT_EQ(kCopy, m->started[0].application);
    EXPECT_EQ(c.copyArguments, m->started[0].arguments);
    // Given up before the copy starts, so the copy can claim it.
    EXPECT_EQ(0u, m->mutexes.count("CSETUP_MUTEX"));
    EXPECT_TRUE(m->dialogs.empty());
  }
}

TEST(SetupCopyTest, TheCopyClaimsTheMutexAndSchedulesItsOwnDeletion) {
  MachineScope m;
  PrepareDisc(m.machine(), 2);
  m->programPath = "E:\\setup.exe";
  ASSERT_EQ(0, SetupMain(""));
  ASSERT_EQ(1u, m->started.size());
  // The copy is a new process on the same machine.
  m->programPath = kCopy;
  ExpectOptionsDialog(m.machine());
  EXPECT_EQ(0, SetupMain(m->started[0].arguments.c_str()));
  EXPECT_EQ(1u, m->mutexes.count("CSETUP_MUTEX"));
  EXPECT_STREQ("E:", InstallContext.SourceDir);
  // The file, then its emptied folder.
  EXPECT_EQ((std::vector<std::string>{kCopy, kCopyFolder}), m->rebootRemovals);
  EXPECT_EQ(1u, m->started.size());
}

TEST(SetupCopyTest, NoFolderForTheCopyEndsTheRunNamingTheFirst) {
  MachineScope m;
  PrepareDisc(m.machine(), 2);
  m->programPath = "E:\\setup.exe";
  m->environment["TMP"] = "C:\\nope\\;C:\\tmp2";
  m->user.Expect(sim::Message{
      "セットアップ一時ファイルを作成できません。\r\n"
      "\"C:\\nope\"が書き込み可能なフォルダではありません。\r\n"
      "環境変数 TMP を確認してください。",
      "インストール", plat::kMbIconWarning, nullptr});
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_TRUE(m->started.empty());
  EXPECT_TRUE(m->dialogs.empty());
}

}  // namespace

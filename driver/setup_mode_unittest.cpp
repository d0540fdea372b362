// The setup road from start to the options dialog, on a simulated machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/install_state.h"
#include "driver/setup_main.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "resources/resource_ids.h"

namespace {

using sim::SimDialog;

const char kNotFound[] =
    "setup.datが見つかりません。\r\nインストール元を指定してください。\r\n"
    "通常はCD/DVDドライブを指定してます。";
const char kCancelled[] = "インストールを中止しました。";
const char kBadScript[] = "setup.datが正しくありません。";
const char kTooNew[] = "このsetup.datには、より新しいsetup.exeが必要です";

std::vector<std::string> GoodScript() {
  return {"SETUPVER,12",
          "TITLE,テスト",
          "SELECTDIR,<PROGRAMFILES>\\Test",
          "TARGETDIR,<SELECTDIR>\\Game",
          "MENUDIR,<STARTMENU>\\Test",
          "INSTTYPE0,A,標準,説明",
          "A,a.dat=10=00000000",
          "MEDIA0,Disc,DISC1"};
}

class SetupModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_->AddDrive('C');
    m_->programPath = "C:\\game\\setup.exe";
    m_->shellFolders[38] = "C:\\Program Files";
    m_->shellFolders[2] = "C:\\Start\\Programs";
    m_->shellFolders[16] = "C:\\Desk";
    m_->WriteFile("C:\\game\\readme.txt", "x");
  }
  void PutScript(const std::string& folder, std::vector<std::string> entries,
                 Trailer trailer = Trailer::kGood) {
    m_->WriteFile(folder + "\\setup.dat", ScriptBytes(entries, trailer));
  }
  // Cancels the options dialog when it opens, noting that it did.
  void CancelOptions() {
    m_->user.OnDialog(IDD_INSTALL_OPTIONS, [this](SimDialog& d) {
      optionsCaption_ = d.caption;
      d.Click(IDCANCEL);
    });
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& message : m_->user.messages) texts.push_back(message.text);
    return texts;
  }

  MachineScope m_;
  std::string optionsCaption_;
};

TEST_F(SetupModeTest, ValidScriptOpensOptionsDialogAndCancelEndsSilently) {
  PutScript("C:\\game", GoodScript());
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_EQ("テスト　インストール", optionsCaption_);
  EXPECT_TRUE(m_->user.messages.empty());
  EXPECT_TRUE(m_->user.unexpected.empty());
  EXPECT_EQ("C:\\game", m_->currentDirectory);
  EXPECT_STREQ("C:\\Program Files\\Test", InstallContext.SelectDir);
  EXPECT_STREQ("C:\\Program Files\\Test\\Game", InstallContext.TargetDir);
  EXPECT_STREQ("C:\\Start\\Programs\\Test", InstallContext.MenuDir);
  EXPECT_EQ(0, OptionsAccepted);
}

TEST_F(SetupModeTest, MissingScriptPromptsAndCancelEnds) {
  m_->user.CancelFolder();
  EXPECT_EQ(0, SetupMain(""));
  ASSERT_EQ(2u, m_->user.messages.size());
  EXPECT_EQ(kNotFound, m_->user.messages[0].text);
  EXPECT_EQ("インストール", m_->user.messages[0].caption);
  EXPECT_EQ(0x40u, m_->user.messages[0].style);
  EXPECT_EQ(nullptr, m_->user.messages[0].owner);
  EXPECT_EQ(kCancelled, m_->user.messages[1].text);
  ASSERT_EQ(1u, m_->user.folderTitles.size());
  EXPECT_EQ("インストール元を指定してください", m_->user.folderTitles[0]);
}

TEST_F(SetupModeTest, PromptRepeatsUntilAFolderHasInstallTypes) {
  m_->AddDrive('D', plat::kDriveCdrom, "DISC1");
  PutScript("C:\\empty", {"SETUPVER,11", "TITLE,x"});  // no install type
  PutScript("D:", GoodScript());
  m_->user.ChooseFolder("C:\\nothing");
  m_->user.ChooseFolder("C:\\empty");
  m_->user.ChooseFolder("D:\\");  // a drive root loses its backslash
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_EQ(std::vector<std::string>(3, kNotFound), Texts());
  EXPECT_STREQ("D:", InstallContext.SourceDir);
  EXPECT_EQ("テスト　インストール", optionsCaption_);
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> entries;
  Trailer trailer;
  const char* message;
};

TEST_F(SetupModeTest, RefusedScriptEndsAfterTheLoadersMessage) {
  const RefusedCase cases[] = {
      {"trailer mismatch", GoodScript(), Trailer::kBad, kBadScript},
      {"no trailer at 12", GoodScript(), Trailer::kNone, kBadScript},
      {"no version", {"TITLE,x", "INSTTYPE0,A,n,d"}, Trailer::kGood, kBadScript},
      {"too new", {"SETUPVER,13", "INSTTYPE0,A,n,d"}, Trailer::kGood, kTooNew},
      {"too new, bad trailer", {"SETUPVER,13", "INSTTYPE0,A,n,d"}, Trailer::kBad,
       kBadScript},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->programPath = "C:\\game\\setup.exe";
    m->WriteFile("C:\\game\\setup.dat", ScriptBytes(c.entries, c.trailer));
    EXPECT_EQ(0, SetupMain(""));
    ASSERT_EQ(1u, m->user.messages.size());
    EXPECT_EQ(c.message, m->user.messages[0].text);
    EXPECT_EQ(0x30u, m->user.messages[0].style);
    EXPECT_TRUE(m->user.folderTitles.empty());
    EXPECT_TRUE(m->dialogs.empty());
  }
}

TEST_F(SetupModeTest, SecondSetupEndsWithoutAWord) {
  PutScript("C:\\game", GoodScript());
  m_->mutexes.insert("CSETUP_MUTEX");
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_TRUE(m_->user.messages.empty());
  EXPECT_TRUE(m_->dialogs.empty());
}

TEST_F(SetupModeTest, MutexThatCannotBeMadeAlsoEndsTheRun) {
  PutScript("C:\\game", GoodScript());
  m_->FailNth(sim::Fault::kMutexCreate, 1);
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_TRUE(m_->dialogs.empty());
}

TEST_F(SetupModeTest, ProductMutexIsClaimedButNeverStopsTheInstall) {
  std::vector<std::string> script = GoodScript();
  script.push_back("INST_MUTEX,GAME_MUTEX");
  PutScript("C:\\game", script);
  m_->mutexes.insert("GAME_MUTEX");
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_FALSE(optionsCaption_.empty());
}

TEST_F(SetupModeTest, MessageQuestion) {
  struct {
    int answer;
    bool dialogShown;
  } cases[] = {{plat::kIdNo, false}, {plat::kIdYes, true}};
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    m->programPath = "C:\\game\\setup.exe";
    m->shellFolders[2] = "C:\\Start\\Programs";
    m->shellFolders[16] = "C:\\Desk";
    std::vector<std::string> script = GoodScript();
    script.push_back("MESSAGE,<?NOSUCH>x?読んでください\\n同意しますか？");
    m->WriteFile("C:\\game\\setup.dat", ScriptBytes(script));
    m->user.Answer(c.answer);
    bool shown = false;
    m->user.OnDialog(IDD_INSTALL_OPTIONS, [&](SimDialog& d) {
      shown = true;
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(0, SetupMain(""));
    ASSERT_EQ(1u, m->user.messages.size());
    EXPECT_EQ("読んでください\r\n同意しますか？", m->user.messages[0].text);
    EXPECT_EQ(plat::kMbYesNo, m->user.messages[0].style);
    EXPECT_EQ(c.dialogShown, shown);
  }
}

TEST_F(SetupModeTest, InstallFromFolderIsExpanded) {
  std::vector<std::string> script = GoodScript();
  script.push_back("INSTFROM,<?NOSUCH>\\x?data\\files");
  PutScript("C:\\game", script);
  CancelOptions();
  SetupMain("");
  EXPECT_STREQ("data\\files", InstallContext.SourceSubdir);
}

TEST_F(SetupModeTest, SourceSwitchNamesTheScriptFolder) {
  PutScript("C:\\elsewhere dir", GoodScript());
  CancelOptions();
  EXPECT_EQ(0, SetupMain("-C \"C:\\elsewhere dir\""));
  EXPECT_TRUE(m_->user.messages.empty());
  EXPECT_EQ(2, SetupCopyMode);
  EXPECT_FALSE(optionsCaption_.empty());
}

TEST_F(SetupModeTest, DoubleByteFolderNameIsCutAtTheRealBackslash) {
  // ソ and 表 end in the byte 0x5C, which is not a path separator here.
  m_->programPath = "C:\\ソフト表\\setup.exe";
  PutScript("C:\\ソフト表", GoodScript());
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_STREQ("C:\\ソフト表", InstallContext.ProgramDir);
  EXPECT_EQ("C:\\ソフト表", m_->currentDirectory);
  EXPECT_FALSE(optionsCaption_.empty());
}

TEST_F(SetupModeTest, AcceptedOptionsNeverReportAnInstallThatDidNotHappen) {
  PutScript("C:\\game", GoodScript());
  m_->WriteFile("C:\\Program Files\\Test\\Game\\keep", "");
  m_->user.OnDialog(IDD_INSTALL_OPTIONS, [](SimDialog& d) { d.Click(IDOK); });
  EXPECT_EQ(0, SetupMain(""));
  ASSERT_EQ(1u, m_->user.messages.size());
  EXPECT_EQ("インストール中にエラーが発生しました。", m_->user.messages[0].text);
  EXPECT_EQ(1, OptionsAccepted);
}

TEST(ModeByFileNameTest, UninstallerNamesChooseUninstallMode) {
  const struct {
    const char* path;
    bool uninstall;
  } cases[] = {
      {"C:\\g\\UINST.EXE", true},        {"C:\\g\\Uinst_x.exe", true},
      {"C:\\g\\uinst_torvane.exe", true}, {"C:\\g\\uins.exe", false},
      {"C:\\g\\setup.exe", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    MachineScope m;
    m->AddDrive('C');
    m->programPath = c.path;
    m->user.CancelFolder();
    EXPECT_EQ(0, SetupMain(""));
    ASSERT_FALSE(m->user.messages.empty());
    if (c.uninstall) {
      EXPECT_EQ("torvane　アンインストール", m->user.messages[0].caption);
      EXPECT_STREQ("C:\\g\\uinst.dat", InstallContext.SourceDir);
      EXPECT_TRUE(m->mutexes.empty());
    } else {
      EXPECT_EQ("インストール", m->user.messages[0].caption);
      EXPECT_EQ(1u, m->mutexes.count("CSETUP_MUTEX"));
    }
  }
}

}  // namespace

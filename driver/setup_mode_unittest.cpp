// The setup road from start to the end of the install, on a simulated
// machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "driver/command_line.h"
#include "driver/setup_main.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "resources/resource_ids.h"

namespace {

using sim::SimDialog;

// FindSourceWithScript shows this before every folder prompt, for as long as the loaded folder
// offers no install type.
const char kNotFound[] =
    "setup.datが見つかりません。\r\nインストール元を指定してください。\r\n"
    "通常はCD/DVDドライブを指定してます。";
// Shown when the folder prompt is cancelled, and again after a cancelled install has been rolled
// back.
const char kCancelled[] = "インストールを中止しました。";
const char kBadScript[] = "setup.datが正しくありません。";
const char kTooNew[] = "このsetup.datには、より新しいsetup.exeが必要です";

// A setup-mode message box: captioned "インストール", without owner.
sim::Message SetupBox(const std::string& text, unsigned style) {
  // Each expectation matches text, caption, style and owner, so a box with an owner or another
  // caption fails the test.
  return {text, "インストール", style, nullptr};
}
// The folder prompt opens with this title and no owner window.
const sim::FolderBrowser kSourcePrompt{"インストール元を指定してください",
                                       nullptr};
const sim::ModalDialog kOptions{IDD_INSTALL_OPTIONS, nullptr};

// A script the loader accepts: version 12, a title, folders expanded from shell folders, one
// install type A with one file entry, and one medium.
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
  // The shell-folder paths are the ones the tests later expect <PROGRAMFILES> and <STARTMENU> to
  // expand to. The readme makes C:\game exist even when no script is written there.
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
  // Cancels the options dialog when it opens, noting its caption.
  void CancelOptions() {
    // The caption is stored before the click, so a test can show that the dialog opened with the
    // loaded title.
    m_->user.Expect(kOptions).Do([this](SimDialog& d) {
      optionsCaption_ = d.caption;
      d.Click(IDCANCEL);
    });
  }

  MachineScope m_;
  std::string optionsCaption_;
};

TEST_F(SetupModeTest, ValidScriptOpensOptionsDialogAndCancelEndsSilently) {
  PutScript("C:\\game", GoodScript());
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
  // The title, a full-width space, then "インストール".
  EXPECT_EQ("テスト　インストール", optionsCaption_);
  // SetupMain changed to the program's folder before the script was loaded.
  EXPECT_EQ("C:\\game", m_->currentDirectory);
  EXPECT_STREQ("C:\\Program Files\\Test", InstallContext.SelectDir);
  EXPECT_STREQ("C:\\Program Files\\Test\\Game", InstallContext.TargetDir);
  EXPECT_STREQ("C:\\Start\\Programs\\Test", InstallContext.MenuDir);
  EXPECT_EQ(0, OptionsAccepted);
}

// No setup.dat lies beside the program, so the install type count is not positive and the prompt
// loop starts at once.
TEST_F(SetupModeTest, MissingScriptPromptsAndCancelEnds) {
  m_->user.Expect(SetupBox(kNotFound, plat::kMbIconInformation));
  m_->user.Expect(kSourcePrompt).Cancel();
  m_->user.Expect(SetupBox(kCancelled, plat::kMbIconInformation));
  EXPECT_EQ(0, SetupMain(""));
}

// C:\nothing holds no script and C:\empty holds one without an install type, so each keeps the
// loop going. Only D: ends it.
TEST_F(SetupModeTest, PromptRepeatsUntilAFolderHasInstallTypes) {
  m_->AddDrive('D', plat::kDriveCdrom, "DISC1");
  PutScript("C:\\empty", {"SETUPVER,11", "TITLE,x"});  // no install type
  PutScript("D:", GoodScript());
  // A drive root loses its backslash.
  for (const char* folder : {"C:\\nothing", "C:\\empty", "D:\\"}) {
    m_->user.Expect(SetupBox(kNotFound, plat::kMbIconInformation));
    m_->user.Expect(kSourcePrompt).Choose(folder);
  }
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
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
  // A case ends on the loader's refusal (-2) after its own warning. The last row shows that a bad
  // trailer gives the general message even on a version that is too new.
  const RefusedCase cases[] = {
      {"trailer mismatch", GoodScript(), Trailer::kBad, kBadScript},
      {"no trailer at 12", GoodScript(), Trailer::kNone, kBadScript},
      {"no version", {"TITLE,x", "INSTTYPE0,A,n,d"}, Trailer::kGood, kBadScript},
      {"too new", {"SETUPVER,13", "INSTTYPE0,A,n,d"}, Trailer::kGood, kTooNew},
      {"too new, bad trailer", {"SETUPVER,13", "INSTTYPE0,A,n,d"}, Trailer::kBad,
       kBadScript},
  };
  // A separate machine per case, with only the program and its script: no options dialog may open.
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->programPath = "C:\\game\\setup.exe";
    m->WriteFile("C:\\game\\setup.dat", ScriptBytes(c.entries, c.trailer));
    m->user.Expect(SetupBox(c.message, plat::kMbIconWarning));
    EXPECT_EQ(0, SetupMain(""));
    EXPECT_TRUE(m->dialogs.empty());
  }
}

// The mutex already exists, so ClaimMutex fails and the run returns 0 before the script is read,
// opening no dialog.
TEST_F(SetupModeTest, SecondSetupEndsWithoutAWord) {
  PutScript("C:\\game", GoodScript());
  m_->mutexes.insert("CSETUP_MUTEX");
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_TRUE(m_->dialogs.empty());
}

// A mutex that cannot be created ends the run the same silent way as one already held.
TEST_F(SetupModeTest, MutexThatCannotBeMadeAlsoEndsTheRun) {
  PutScript("C:\\game", GoodScript());
  m_->FailNth(sim::Fault::kMutexCreate, 1);
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_TRUE(m_->dialogs.empty());
}

// GAME_MUTEX already exists, yet the options dialog opens: the return value of the INST_MUTEX
// claim is ignored.
TEST_F(SetupModeTest, ProductMutexIsClaimedButNeverStopsTheInstall) {
  std::vector<std::string> script = GoodScript();
  script.push_back("INST_MUTEX,GAME_MUTEX");
  PutScript("C:\\game", script);
  m_->mutexes.insert("GAME_MUTEX");
  CancelOptions();
  EXPECT_EQ(0, SetupMain(""));
  EXPECT_FALSE(optionsCaption_.empty());
}

// Answering No to the MESSAGE question ends the run before the options dialog. Yes goes on to it.
TEST_F(SetupModeTest, MessageQuestion) {
  struct {
    int answer;
    bool dialogShown;
  } cases[] = {{plat::kIdNo, false}, {plat::kIdYes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer == plat::kIdYes ? "Yes" : "No");
    MachineScope m;
    m->AddDrive('C');
    m->programPath = "C:\\game\\setup.exe";
    m->shellFolders[2] = "C:\\Start\\Programs";
    m->shellFolders[16] = "C:\\Desk";
    std::vector<std::string> script = GoodScript();
    // The conditional part naming an undefined key expands to nothing, and the script's "\n"
    // reaches the box as CR LF.
    script.push_back("MESSAGE,<?NOSUCH>x?読んでください\\n同意しますか？");
    m->WriteFile("C:\\game\\setup.dat", ScriptBytes(script));
    m->user.Expect(SetupBox("読んでください\r\n同意しますか？", plat::kMbYesNo))
        .Answer(c.answer);
    if (c.dialogShown) {
      m->user.Expect(kOptions).Do([](SimDialog& d) { d.Click(IDCANCEL); });
    }
    EXPECT_EQ(0, SetupMain(""));
  }
}

// Only the text after the undefined conditional part remains in SourceSubdir.
TEST_F(SetupModeTest, InstallFromFolderIsExpanded) {
  std::vector<std::string> script = GoodScript();
  script.push_back("INSTFROM,<?NOSUCH>\\x?data\\files");
  PutScript("C:\\game", script);
  CancelOptions();
  SetupMain("");
  EXPECT_STREQ("data\\files", InstallContext.SourceSubdir);
}

// The quoted folder with a blank is taken whole as the script's source.
TEST_F(SetupModeTest, SourceSwitchNamesTheScriptFolder) {
  PutScript("C:\\elsewhere dir", GoodScript());
  CancelOptions();
  EXPECT_EQ(0, SetupMain("-C \"C:\\elsewhere dir\""));
  // Mode 2 is the one RunSetupMode neither hands over from nor schedules a deletion in.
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

// The road after the options dialog: the target is created on request, the
// job runs inside dialog 101, and its outcome decides the end.
const char kCreate[] =
    "C:\\Program Files\\Test\\Gameは存在していません。作成しますか？";
// Shown only when no game is started after the install.
const char kFinished[] = "インストールが終了しました。";
const char kStopQuestion[] = "インストールを中止しますか？";
const char kDataCrc[] = "3D64E851";  // CRC-32 of "game data"

// Message texts in the order the user was shown them.
std::vector<std::string> Texts(const sim::SimMachine& m) {
  std::vector<std::string> texts;
  for (const auto& message : m.user.messages) texts.push_back(message.text);
  return texts;
}

// What the user had seen when the rollback began, and the notice's caption.
struct RollbackView {
  std::vector<std::string> messages;
  std::string caption;
};

// A machine with GoodScript's game on C:, a.dat with its true checksum, a
// shortcut and a registry value; the user accepts the options and has the
// target created.
void PrepareInstall(sim::SimMachine& m, RollbackView* view,
                    const std::vector<std::string>& extra = {}) {
  m.AddDrive('C');
  m.programPath = "C:\\game\\setup.exe";
  m.shellFolders[38] = "C:\\Program Files";
  m.shellFolders[2] = "C:\\Start\\Programs";
  m.shellFolders[16] = "C:\\Desk";
  m.WriteFile("C:\\game\\setup.exe", "the program");
  m.WriteFile("C:\\game\\a.dat", "game data");
  m.WriteFile("C:\\Program Files\\keep", "");
  m.WriteFile("C:\\Desk\\keep", "");
  std::vector<std::string> script = GoodScript();
  for (std::string& entry : script) {
    // The A entry now carries the checksum of "game data", so the media read succeeds unless a
    // case spoils the file.
    if (entry.compare(0, 2, "A,") == 0) entry = std::string("A,a.dat=1=") + kDataCrc;
  }
  script.push_back("STARTPRG,Test,x,<TARGETDIR>\\a.dat");
  script.push_back("REG,HKEY_LOCAL_MACHINE\\Software\\Test,Path,<TARGETDIR>");
  for (const std::string& entry : extra) script.push_back(entry);
  m.WriteFile("C:\\game\\setup.dat", ScriptBytes(script));
  m.user.Expect(kOptions).Do([&m](SimDialog& d) {
    // The create question is expected only once the options dialog is open, with that dialog as
    // its owner, before OK is clicked.
    m.user.Expect(sim::Message{kCreate, "インストール", plat::kMbYesNo, &d})
        .Answer(plat::kIdYes);
    d.Click(IDOK);
  });
  // At the first pump of the rollback notice, what the user has seen.
  m.onPump = [&m, view] {
    SimDialog* d = m.OpenDialog();
    if (!d || d->resourceId != IDD_ROLLBACK || !view->caption.empty()) return;
    view->messages = Texts(m);
    view->caption = d->caption;
  };
}

// Nothing of the install is left: the created folders, the shortcuts, the
// registry key; what was there before stays.
void ExpectNothingLeft(sim::SimMachine& m) {
  EXPECT_FALSE(m.FileExists("C:\\Program Files\\Test"));
  EXPECT_FALSE(m.FileExists("C:\\Start\\Programs\\Test"));
  EXPECT_FALSE(m.FileExists("C:\\Desk\\Test.lnk"));
  EXPECT_EQ(0u, m.registry.count("HKEY_LOCAL_MACHINE\\Software\\Test"));
  // A folder that existed before the install survives the rollback.
  EXPECT_TRUE(m.FileExists("C:\\Program Files\\keep"));
}

TEST(InstallRoadTest, AnInstallEndsWithTheClosingMessage) {
  // A DOC without a registered command opens nothing and says nothing.
  const std::vector<std::string> extras[] = {{}, {"DOC,C:\\readme.txt"}};
  for (const auto& extra : extras) {
    MachineScope m;
    RollbackView view;
    PrepareInstall(m.machine(), &view, extra);
    m->user.Expect(SetupBox(kFinished, plat::kMbIconInformation));
    EXPECT_EQ(0, SetupMain(""));
    EXPECT_EQ(kStatusOk, InstallStatus);
    EXPECT_EQ("game data", m->ReadFile("C:\\Program Files\\Test\\Game\\a.dat"));
    EXPECT_TRUE(m->FileExists("C:\\Program Files\\Test\\Game\\uinst.dat"));
    EXPECT_TRUE(m->FileExists("C:\\Desk\\Test.lnk"));
    EXPECT_EQ(1u, m->registry.count("HKEY_LOCAL_MACHINE\\Software\\Test"));
    // No third dialog, so no rollback notice was opened on the success road.
    ASSERT_EQ(2u, m->dialogs.size());  // options and progress, no rollback
    SimDialog* progress = m->dialogs[1].get();
    EXPECT_EQ(IDD_INSTALL_PROGRESS, progress->resourceId);
    EXPECT_EQ("テスト　インストール", progress->caption);
    EXPECT_TRUE(progress->ended);
    // The progress dialog was destroyed before the closing message.
    EXPECT_FALSE(progress->visible);
  }
}

TEST(InstallRoadTest, TheInstalledGameStartsInsteadOfTheClosingMessage) {
  const char kGame[] = "C:\\Program Files\\Test\\Game\\a.dat";
  // EXEC! starts the game without asking and exits with 0. EXEC asks first and exits with 98, the
  // kCallerLaunch code. After "--" it asks nothing and starts nothing: the caller starts the game.
  const struct {
    const char* commandLine;
    const char* entry;
    bool question;
    int exitCode;
    const char* account;  // of the started game; nullptr: none started
  } cases[] = {
      {"", "EXEC!,<TARGETDIR>\\a.dat", false, 0, ""},
      {"", "EXEC,<TARGETDIR>\\a.dat", true, 98, ""},
      {"--", "EXEC,<TARGETDIR>\\a.dat", false, 98, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    MachineScope m;
    RollbackView view;
    PrepareInstall(m.machine(), &view, {c.entry});
    if (c.question) {
      m->user.Expect(SetupBox("インストールが終了しました。\nゲームを起動しますか？",
                              plat::kMbYesNo))
          .Answer(plat::kIdYes);
    }
    EXPECT_EQ(c.exitCode, SetupMain(c.commandLine));
    ASSERT_EQ(c.account ? 1u : 0u, m->started.size());
    if (!c.account) continue;
    // The running account is an administrator: the desktop user's token.
    EXPECT_EQ(m->accounts[0].sid, m->started[0].account);
    EXPECT_EQ(kGame, m->started[0].application);
    EXPECT_EQ("C:\\Program Files\\Test\\Game", m->started[0].currentDirectory);
  }
}

TEST(InstallRoadTest, CancelRollsBackFirstThenSaysSo) {
  MachineScope m;
  RollbackView view;
  PrepareInstall(m.machine(), &view);
  // Cancel at the progress dialog's first pump, and confirm.
  std::function<void()> watchRollback = m->onPump;
  // Clicks Cancel once, at the progress dialog's first pump, then passes every pump on to the
  // rollback watcher installed by PrepareInstall.
  m->onPump = [&m, watchRollback, clicked = false]() mutable {
    SimDialog* d = m->OpenDialog();
    if (!clicked && d && d->resourceId == IDD_INSTALL_PROGRESS) {
      clicked = true;
      d->Click(IDCANCEL);
    }
    watchRollback();
  };
  m->user.Expect(SetupBox(kStopQuestion, plat::kMbYesNo)).Answer(plat::kIdYes);
  m->user.Expect(SetupBox(kCancelled, plat::kMbIconInformation));
  EXPECT_EQ(0, SetupMain(""));
  // At the moment of rollback the user had seen the stop question but not kCancelled, which
  // RunSetupMode shows only after RollBack.
  EXPECT_EQ((std::vector<std::string>{kCreate, kStopQuestion}), view.messages);
  EXPECT_EQ("テスト　インストール", view.caption);
  // Options, progress, then the rollback notice, which was destroyed once removal ended.
  ASSERT_EQ(3u, m->dialogs.size());
  EXPECT_EQ(IDD_ROLLBACK, m->dialogs[2]->resourceId);
  EXPECT_TRUE(m->dialogs[2]->ended);
  ExpectNothingLeft(m.machine());
}

TEST(InstallRoadTest, FailureIsToldFirstThenRolledBack) {
  const struct {
    const char* name;
    // Each case spoils the prepared machine in a different way before the run starts.
    std::function<void(sim::SimMachine&)> spoil;
    const char* message;
  } cases[] = {
      {"media read",
       [](sim::SimMachine& m) { m.WriteFile("C:\\game\\a.dat", "damaged"); },
       "インストール中にエラーが発生しました。(メディア読み込み中)\r\n"
       "\"C:\\game\\a.dat\"の読み込み中\r\nファイルが壊れている可能性があります。"},
      {"write",  // the second write: a.dat, after uinst.exe
       [](sim::SimMachine& m) { m.FailNth(sim::Fault::kFileWrite, 2); },
       "インストール中にエラーが発生しました。(書き込み中)\r\n"
       "\"C:\\Program Files\\Test\\Game\\a.dat\"に書き込み中。"},
      {"registry",
       [](sim::SimMachine& m) { m.FailAlways(sim::Fault::kRegistryCreate); },
       "インストール中にエラーが発生しました。(レジストリ登録中)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    RollbackView view;
    PrepareInstall(m.machine(), &view);
    c.spoil(m.machine());
    m->user.Expect(SetupBox(c.message, plat::kMbIconWarning));
    EXPECT_EQ(0, SetupMain(""));
    // The failure text had already been shown when the rollback notice first pumped, since
    // ShowFailure runs before RollBack.
    EXPECT_EQ((std::vector<std::string>{kCreate, c.message}), view.messages);
    // The status stays failed after rollback: RollBack does not reset InstallStatus.
    EXPECT_EQ(kStatusFailed, InstallStatus);
    ExpectNothingLeft(m.machine());
  }
}

}  // namespace

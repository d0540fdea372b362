// The progress and rollback dialogs driven by the simulated user.
#include "ui/install_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/install_state.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kQuestion[] = "インストールを中止しますか？";

TEST(InstallProgressTest, CaptionIsTheTitleWithTheInstallSuffix) {
  const struct {
    std::vector<std::string> script;
    const char* caption;
  } cases[] = {
      {{"TITLE,冒険", "INSTTYPE0,A,n,d"}, "冒険　インストール"},
      {{"INSTTYPE0,A,n,d"}, "　インストール"},
  };
  for (const auto& c : cases) {
    for (int id : {IDD_INSTALL_PROGRESS, IDD_ROLLBACK}) {
      SCOPED_TRACE(c.caption);
      MachineScope m;
      m->AddDrive('C');
      ASSERT_EQ(1, LoadScriptEntries(c.script));
      sim::SimDialog* dialog = m->DialogOf(OpenInstallProgress(id));
      ASSERT_NE(nullptr, dialog);
      EXPECT_EQ(c.caption, dialog->caption);
      EXPECT_TRUE(dialog->visible);
      EXPECT_EQ(nullptr, dialog->owner);
      EXPECT_EQ(id, dialog->resourceId);
    }
  }
}

// Presses of the cancel button in turn, each with the answer the user gives
// when a question comes.
struct CancelCase {
  const char* name;
  bool questionAlreadyOpen;
  std::vector<int> answers;
  int presses;
  int questions;
  int status;
  int stillOpen;
};

TEST(InstallProgressTest, CancelAsksOnceAndYesCancels) {
  const CancelCase cases[] = {
      {"yes", false, {plat::kIdYes}, 1, 1, kStatusCancelled, 1},
      {"no changes nothing", false, {plat::kIdNo}, 1, 1, kStatusOk, 0},
      {"no, then asked again", false, {plat::kIdNo, plat::kIdYes}, 2, 2,
       kStatusCancelled, 1},
      {"after yes never again", false, {plat::kIdYes}, 3, 1, kStatusCancelled,
       1},
      {"while the question is open", true, {}, 2, 0, kStatusOk, 1},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d"}));
    CancelQuestionOpen = c.questionAlreadyOpen;
    for (int answer : c.answers) m->user.Answer(answer);
    sim::SimDialog* dialog =
        m->DialogOf(OpenInstallProgress(IDD_INSTALL_PROGRESS));
    for (int i = 0; i < c.presses; ++i) dialog->Click(IDCANCEL);
    ASSERT_EQ(static_cast<size_t>(c.questions), m->user.messages.size());
    for (const auto& message : m->user.messages) {
      EXPECT_EQ(kQuestion, message.text);
      EXPECT_EQ("インストール", message.caption);
      EXPECT_EQ(plat::kMbYesNo, message.style);
      EXPECT_EQ(nullptr, message.owner);
    }
    EXPECT_EQ(c.status, InstallStatus);
    EXPECT_EQ(c.stillOpen, CancelQuestionOpen);
    EXPECT_FALSE(dialog->ended);
  }
}

TEST(InstallProgressTest, EscapeInTheRollbackNoticeAsksToo) {
  MachineScope m;
  m->AddDrive('C');
  ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d"}));
  m->user.Answer(plat::kIdNo);
  m->DialogOf(OpenInstallProgress(IDD_ROLLBACK))->PressEscape();
  ASSERT_EQ(1u, m->user.messages.size());
  EXPECT_EQ(kQuestion, m->user.messages[0].text);
  EXPECT_EQ(kStatusOk, InstallStatus);
}

}  // namespace

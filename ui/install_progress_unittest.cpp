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

// Must equal, byte for byte, the question OnCommand asks.
const char kQuestion[] = "インストールを中止しますか？";

// Both dialog ids share one procedure, so each caption case runs with each id; without a TITLE
// entry the caption is only the suffix with its leading full-width space.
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

// Presses of the cancel button in turn; each question that comes is
// answered with the next answer.
struct CancelCase {
  const char* name;
  bool questionAlreadyOpen;
  // The simulated user expects exactly these questions in order; a press that asks nothing
  // consumes no answer.
  std::vector<int> answers;  // one question each
  int presses;
  int status;
  // The expected CancelQuestionOpen: it stays 1 after a Yes and drops back to 0 after a No.
  int stillOpen;
};

// The question: captioned "インストール", Yes and No, no icon, no owner.
sim::Message Question() {
  return sim::Message{kQuestion, "インストール", plat::kMbYesNo, nullptr};
}

// In "after yes never again", three presses meet one expected answer: after the Yes the flag stays
// 1, so the second and third presses return without asking.
TEST(InstallProgressTest, CancelAsksOnceAndYesCancels) {
  const CancelCase cases[] = {
      {"yes", false, {plat::kIdYes}, 1, kStatusCancelled, 1},
      {"no changes nothing", false, {plat::kIdNo}, 1, kStatusOk, 0},
      {"no, then asked again", false, {plat::kIdNo, plat::kIdYes}, 2,
       kStatusCancelled, 1},
      {"after yes never again", false, {plat::kIdYes}, 3, kStatusCancelled, 1},
      {"while the question is open", true, {}, 2, kStatusOk, 1},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d"}));
    // Setting the flag before the dialog opens stands for a question already on screen: both
    // presses then ask nothing and the status stays ok.
    CancelQuestionOpen = c.questionAlreadyOpen;
    for (int answer : c.answers) m->user.Expect(Question()).Answer(answer);
    sim::SimDialog* dialog =
        m->DialogOf(OpenInstallProgress(IDD_INSTALL_PROGRESS));
    for (int i = 0; i < c.presses; ++i) dialog->Click(IDCANCEL);
    EXPECT_EQ(c.status, InstallStatus);
    EXPECT_EQ(c.stillOpen, CancelQuestionOpen);
    // Cancel never ends the dialog; the engine running inside it is left to notice InstallStatus.
    EXPECT_FALSE(dialog->ended);
  }
}

// Esc in the rollback notice arrives as IDCANCEL, the same command the progress dialog's button
// sends.
TEST(InstallProgressTest, EscapeInTheRollbackNoticeAsksToo) {
  MachineScope m;
  m->AddDrive('C');
  ASSERT_EQ(1, LoadScriptEntries({"INSTTYPE0,A,n,d"}));
  m->user.Expect(Question()).Answer(plat::kIdNo);
  m->DialogOf(OpenInstallProgress(IDD_ROLLBACK))->PressEscape();
  EXPECT_EQ(kStatusOk, InstallStatus);
}

}  // namespace

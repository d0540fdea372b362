// The strict simulated user: what it answers, and what it complains of.
#include "platform/sim/scripted_user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"

namespace {

using plat::kIdNo;
using plat::kIdOk;
using plat::kIdYes;
using plat::kMbIconInformation;
using plat::kMbIconWarning;
using plat::kMbOk;
using plat::kMbYesNo;
using sim::FolderBrowser;
using sim::Message;
using sim::ModalDialog;
using sim::ScriptedUser;
using sim::SimDialog;

// Resource numbers that complaints print, as in "dialog 7".
const int kSomeDialog = 7;
const int kOtherDialog = 8;

// Init handler that ends its dialog with 3 at once, so RunModalDialog returns 3 without any
// scripted action.
int EndOnOpening(plat::Window dialog) {
  plat::EndModalDialog(dialog, 3);
  return 1;
}
// Only the init slot is filled.
const plat::DialogHandler kEndsOnOpening = {EndOnOpening, nullptr};

// Reduces the browser's reply to one comparable string: the chosen path, or "cancelled" when it
// returns false.
std::string Browse(const char* title, plat::Window owner = nullptr) {
  char buffer[260] = "unchanged";
  return plat::BrowseFolder(owner, title, buffer) ? buffer : "cancelled";
}

// One scenario: `script` sets up the user, `run` asks through the platform functions, and
// `complaints` is the exact list Complaints must return, violations first.
struct UserCase {
  const char* name;
  std::function<void(ScriptedUser&)> script;
  std::function<void()> run;  // asks, and checks the replies
  std::vector<std::string> complaints;
};

TEST(ScriptedUserTest, RepliesAsScriptedAndComplainsOfEveryDeparture) {
  const UserCase cases[] = {
      {"matching steps take their replies in order",
       [](ScriptedUser& user) {
         // Yes/No with a warning icon takes the scripted Yes.
         user.Expect(Message{"q", "c", kMbYesNo | kMbIconWarning, nullptr})
             .Answer(kIdYes);
         user.Expect(FolderBrowser{"t", nullptr}).Choose("C:\\x");
         // A bare icon style is an OK box, so this step needs no Answer and returns OK.
         user.Expect(Message{"n", "c", kMbIconInformation, nullptr});
       },
       [] {
         EXPECT_EQ(kIdYes, plat::ShowMessage(nullptr, "q", "c",
                                             kMbYesNo | kMbIconWarning));
         EXPECT_EQ("C:\\x", Browse("t"));
         EXPECT_EQ(kIdOk, plat::ShowMessage(nullptr, "n", "c", kMbIconInformation));
       },
       {}},
      {"an unscripted question is declined",
       [](ScriptedUser&) {},
       [] { EXPECT_EQ(kIdNo, plat::ShowMessage(nullptr, "q", "c", kMbYesNo)); },
       {"unexpected question\n"
        "  asked:    message box \"q\" captioned \"c\", Yes/No, no icon, "
        "without owner\n"
        "  expected: nothing more"}},
      {"another icon",
       [](ScriptedUser& user) {
         // Only the icon differs: the step is still used up and OK returned, so there is exactly
         // one complaint.
         user.Expect(Message{"q", "c", kMbIconInformation, nullptr});
       },
       [] { plat::ShowMessage(nullptr, "q", "c", kMbIconWarning); },
       {"question differs from the script\n"
        "  asked:    message box \"q\" captioned \"c\", OK, warning icon, "
        "without owner\n"
        "  expected: message box \"q\" captioned \"c\", OK, information icon, "
        "without owner"}},
      {"a step never asked, its line breaks as escapes",
       [](ScriptedUser& user) {
         // CR LF show as \r\n escapes, keeping the complaint on one line.
         user.Expect(Message{"a\r\nb", "c", kMbOk, nullptr});
       },
       [] {},
       {"scripted step never asked\n"
        "  expected: message box \"a\\r\\nb\" captioned \"c\", OK, no icon, "
        "without owner"}},
      {"a question needs an answer, and an answer a button of the box",
       [](ScriptedUser& user) {
         // With no Answer, the Yes/No box gets the default No and a complaint.
         user.Expect(Message{"q", "c", kMbYesNo, nullptr});
         // Yes, printed as 6, is not a button of an OK box, so OK is returned instead.
         user.Expect(Message{"n", "c", kMbOk, nullptr}).Answer(kIdYes);
       },
       [] {
         EXPECT_EQ(kIdNo, plat::ShowMessage(nullptr, "q", "c", kMbYesNo));
         EXPECT_EQ(kIdOk, plat::ShowMessage(nullptr, "n", "c", kMbOk));
       },
       {"no answer scripted\n"
        "  asked:    message box \"q\" captioned \"c\", Yes/No, no icon, "
        "without owner",
        "scripted answer 6 is none of the box's buttons\n"
        "  asked:    message box \"n\" captioned \"c\", OK, no icon, "
        "without owner"}},
      {"a folder browser where a message box was scripted",
       [](ScriptedUser& user) {
         // The wrong kind is not taken: the browser is cancelled, and the message step is reported
         // again as never asked.
         user.Expect(Message{"q", "c", kMbOk, nullptr});
       },
       [] { EXPECT_EQ("cancelled", Browse("t")); },
       {"unexpected question\n"
        "  asked:    folder browser \"t\", without owner\n"
        "  expected: message box \"q\" captioned \"c\", OK, no icon, "
        "without owner",
        "scripted step never asked\n"
        "  expected: message box \"q\" captioned \"c\", OK, no icon, "
        "without owner"}},
      {"a folder browser without owner or choice",
       [](ScriptedUser& user) {
         // No dialog is open, so kOpenDialog matches nothing. It is described without a window,
         // and the step also lacks Choose or Cancel.
         user.Expect(FolderBrowser{"t", sim::kOpenDialog});
       },
       [] { EXPECT_EQ("cancelled", Browse("t")); },
       {"question differs from the script\n"
        "  asked:    folder browser \"t\", without owner\n"
        "  expected: folder browser \"t\", owned by the open dialog",
        "no choice scripted\n"
        "  asked:    folder browser \"t\", without owner"}},
      {"what a dialog's action scripts is asked first",
       [](ScriptedUser& user) {
         // The action's own level holds "inside", which is asked before "after" although scripted
         // later.
         user.Expect(ModalDialog{kSomeDialog, nullptr}).Do([&user](SimDialog& d) {
           user.Expect(Message{"inside", "c", kMbOk, sim::kOpenDialog});
           // Passing the dialog as owner matches kOpenDialog while it is open.
           plat::ShowMessage(&d, "inside", "c", kMbOk);
           // This result is what RunModalDialog returns.
           plat::EndModalDialog(&d, 5);
         });
         user.Expect(Message{"after", "c", kMbOk, nullptr});
       },
       [] {
         EXPECT_EQ(5, plat::RunModalDialog(kSomeDialog, nullptr, nullptr));
         plat::ShowMessage(nullptr, "after", "c", kMbOk);
       },
       {}},
      {"a dialog left open, and one not scripted, end with -1",
       [](ScriptedUser& user) {
         // An empty action leaves the dialog open: it ends with -1 and a complaint.
         user.Expect(ModalDialog{kSomeDialog, nullptr}).Do([](SimDialog&) {});
       },
       [] {
         EXPECT_EQ(-1, plat::RunModalDialog(kSomeDialog, nullptr, nullptr));
         // An unscripted dialog is aborted with -1 as well.
         EXPECT_EQ(-1, plat::RunModalDialog(kOtherDialog, nullptr, nullptr));
       },
       {"dialog left open by its scripted action\n"
        "  asked:    dialog 7, without owner",
        "unexpected question\n"
        "  asked:    dialog 8, without owner\n"
        "  expected: nothing more"}},
      {"a dialog that ends on opening takes no action",
       [](ScriptedUser& user) {
         // No action is needed, because the handler ends this dialog.
         user.Expect(ModalDialog{kSomeDialog, nullptr});
         // The action is skipped with a complaint; ADD_FAILURE proves it never runs.
         user.Expect(ModalDialog{kSomeDialog, nullptr}).Do([](SimDialog& d) {
           ADD_FAILURE() << "acted in dialog " << d.resourceId;
         });
       },
       [] {
         EXPECT_EQ(3, plat::RunModalDialog(kSomeDialog, nullptr, &kEndsOnOpening));
         EXPECT_EQ(3, plat::RunModalDialog(kSomeDialog, nullptr, &kEndsOnOpening));
       },
       {"dialog ended on opening, before its scripted action\n"
        "  asked:    dialog 7, without owner"}},
  };
  // A fresh machine per case, so no step or complaint carries over.
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimMachine machine;
    c.script(machine.user);
    c.run();
    // Compares the whole list, order included.
    EXPECT_EQ(c.complaints, machine.user.Complaints());
  }
}

TEST(ScriptedUserTest, ALenientUserAnswersEveryMessageAndComplainsOfNothing) {
  sim::SimMachine machine;
  // The answer depends on the style alone; nothing is scripted.
  machine.user.answerEveryMessage = [](const sim::MessageRecord& asked) {
    return asked.style == kMbYesNo ? kIdYes : kIdOk;
  };
  EXPECT_EQ(kIdYes, plat::ShowMessage(nullptr, "q", "c", kMbYesNo));
  EXPECT_EQ(kIdOk, plat::ShowMessage(nullptr, "n", "c", kMbIconWarning));
  // Lenient answers are logged in messages just as scripted ones are.
  ASSERT_EQ(2u, machine.user.messages.size());
  EXPECT_EQ("q", machine.user.messages[0].text);
  EXPECT_EQ(kIdYes, machine.user.messages[0].answer);
  EXPECT_EQ(kIdOk, machine.user.messages[1].answer);
  // The callback fills the path, and BrowseFolder hands it back in the caller's buffer with 1.
  machine.user.answerEveryFolder = [](plat::Window, const std::string& title,
                                      std::string* path) {
    *path = "C:\\" + title;
    return true;
  };
  char chosen[260] = "";
  EXPECT_EQ(1, plat::BrowseFolder(nullptr, "x", chosen));
  EXPECT_STREQ("C:\\x", chosen);
  // The lenient callbacks record no complaint.
  EXPECT_TRUE(machine.user.Complaints().empty());
}

}  // namespace

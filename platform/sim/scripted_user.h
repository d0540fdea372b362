// The simulated user: a script of what the program is to ask (message boxes,
// the folder browser, modal dialogs), in order, each with the user's reply.
//
// The user is strict. A question the script does not hold, one that differs
// from the scripted step (text, caption, style, title, resource, owner), and
// a step never asked are complaints; the test support fails the test on
// them. A question without a fitting step still gets an answer (No, OK,
// cancel, an aborted dialog), so that the run goes on to its end.
#ifndef PLATFORM_SIM_SCRIPTED_USER_H_
#define PLATFORM_SIM_SCRIPTED_USER_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

class SimDialog;
class SimMachine;

// The window a question is expected to belong to: a given window, nullptr
// for none, or kOpenDialog for whichever dialog is open when it comes.
struct Owner {
  // Implicit, so that a step reads {..., nullptr} or {..., dialog}.
  Owner(plat::Window window) : window(window) {}
  plat::Window window;
  bool openDialog = false;
};
// The dialog most recently made and not yet ended.
inline const Owner kOpenDialog = [] {
  Owner owner(nullptr);
  owner.openDialog = true;
  return owner;
}();

// A message box the program is to show.
struct Message {
  std::string text;
  std::string caption;
  unsigned style;  // buttons and icon bits
  Owner owner;
};

// The folder browser the program is to open.
struct FolderBrowser {
  std::string title;
  Owner owner;
};

// A modal dialog the program is to run.
struct ModalDialog {
  int resourceId;
  Owner owner;
};

// A message box as the simulated user saw it.
struct MessageRecord {
  plat::Window owner;
  std::string text;
  std::string caption;
  unsigned style;
  int answer;
};

class ScriptedUser {
  struct Step;

 public:
  using DialogAction = std::function<void(SimDialog&)>;

  // The reply to a scripted message box: an OK box needs none.
  class MessageReply {
   public:
    void Answer(int button);
    // The same, and `then` runs as the box closes, before the program goes
    // on (a disc put into a drive while its prompt was shown).
    void Answer(int button, std::function<void()> then);

   private:
    friend class ScriptedUser;
    explicit MessageReply(Step* step) : step_(step) {}
    Step* step_;
  };
  // The reply to a scripted folder browser: one of the two is required.
  class FolderReply {
   public:
    void Choose(const std::string& path);
    void Cancel();

   private:
    friend class ScriptedUser;
    explicit FolderReply(Step* step) : step_(step) {}
    Step* step_;
  };
  // What the user does in a scripted modal dialog once its init handler has
  // run; the action must end the dialog. A dialog that ends itself on
  // opening is scripted without one.
  class DialogReply {
   public:
    void Do(DialogAction action);

   private:
    friend class ScriptedUser;
    explicit DialogReply(Step* step) : step_(step) {}
    Step* step_;
  };

  explicit ScriptedUser(SimMachine& machine) : machine_(machine) {}
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  // Steps are asked in the order scripted. What a dialog's action scripts
  // comes first while that action runs, before the steps scripted earlier
  // for after the dialog. Give the reply at once:
  //   user.Expect(Message{text, caption, style, nullptr}).Answer(plat::kIdYes);
  MessageReply Expect(const Message& message);
  FolderReply Expect(const FolderBrowser& browser);
  DialogReply Expect(const ModalDialog& dialog);

  // A lenient user instead: when set, it answers every message box (the
  // record's answer is not yet filled in), nothing is scripted and nothing
  // is a complaint. For a dry run, whose questions nobody knows in advance.
  std::function<int(const MessageRecord& asked)> answerEveryMessage;
  // The same for modal dialogs: when set, it acts in every one once its
  // init handler has run (a dialog it leaves open ends with -1).
  std::function<void(SimDialog& dialog)> actInEveryDialog;
  // The same for the folder browser: true with the chosen path, false to
  // cancel.
  std::function<bool(plat::Window owner, const std::string& title,
                     std::string* path)>
      answerEveryFolder;

  // Every message box shown, in order.
  std::vector<MessageRecord> messages;
  // What the program asked against the script, as it happened.
  std::vector<std::string> violations;
  // The violations followed by every scripted step never asked.
  std::vector<std::string> Complaints() const;

  // Called by the platform functions with what the program asks.
  int AskMessage(plat::Window owner, const std::string& text,
                 const std::string& caption, unsigned style);
  // True with `*path` set on a choice, false on cancel.
  bool AskFolder(plat::Window owner, const std::string& title,
                 std::string* path);
  // Initialises the dialog just made and acts in it; returns its result.
  intptr_t RunModal(SimDialog* dialog);

 private:
  enum class Kind { kMessage, kFolder, kDialog };
  struct Step {
    Kind kind;
    Message message{"", "", 0, nullptr};
    int answer = 0;  // 0: none scripted
    std::function<void()> then;
    FolderBrowser folder{"", nullptr};
    bool replied = false;
    bool choose = false;
    std::string path;
    ModalDialog dialog{0, nullptr};
    DialogAction action;
  };

  Step& Add(Kind kind);
  // Moves the next scripted step into `taken` when it is of `kind`;
  // otherwise notes the question `asked` as unexpected and returns false.
  bool TakeNext(Kind kind, const std::string& asked, Step* taken);
  bool OwnerMatches(const Owner& expected, plat::Window asked) const;
  std::string Describe(const Step& step) const;
  std::string DescribeOwner(const Owner& owner) const;
  std::string DescribeWindow(plat::Window window) const;

  SimMachine& machine_;
  // One level per running dialog action, the script's top level first. A
  // deque of them keeps the steps in place while levels come and go.
  std::deque<std::deque<Step>> levels_ = std::deque<std::deque<Step>>(1);
};

}  // namespace sim

#endif  // PLATFORM_SIM_SCRIPTED_USER_H_

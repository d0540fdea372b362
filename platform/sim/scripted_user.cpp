/*
 * Plays the user against a script. Expect appends a step to the innermost level and returns a
 * reply object that fills in that step. AskMessage, AskFolder and RunModal are called as the
 * program asks; they take the next step through TakeNext and compare it with the question. Each
 * departure becomes text in violations, worded by Describe and Complaint. While a dialog action
 * runs, a level of its own collects what it scripts, so those steps are asked first. Any it leaves
 * unasked move to the front of the enclosing level. When the lenient callbacks are set, they
 * bypass the script entirely.
 */
#include "platform/sim/scripted_user.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/sim/sim_machine.h"

namespace sim {
namespace {

// The parts of a message box style.
constexpr unsigned kButtonBits = 0x0F;
// Style bits outside both masks are reported by DescribeStyle as other bits and ignored by
// IsButtonOf.
constexpr unsigned kIconBits = 0xF0;

// Uppercase hex with a 0x prefix, e.g. 200 gives "0xC8"; 16 bytes hold any unsigned value in that
// form.
std::string Hex(unsigned value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// A text on one line, its line breaks written as escapes (CR and LF are
// never the second byte of a double-byte character).
std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Names the button set, the icon and any leftover bits, so kMbYesNo | kMbIconWarning reads
// "Yes/No, warning icon". A bare icon style reads "OK", and an unknown button or icon value is
// shown in hex.
std::string DescribeStyle(unsigned style) {
  unsigned buttons = style & kButtonBits;
  unsigned icon = style & kIconBits;
  std::string text = buttons == plat::kMbOk         ? "OK"
                     : buttons == plat::kMbYesNo    ? "Yes/No"
                     : buttons == plat::kMbOkCancel ? "OK/Cancel"
                                                    : "buttons " + Hex(buttons);
  text += icon == 0                          ? ", no icon"
          : icon == plat::kMbIconWarning     ? ", warning icon"
          : icon == plat::kMbIconInformation ? ", information icon"
                                             : ", icon " + Hex(icon);
  if (style & ~(kButtonBits | kIconBits)) {
    text += ", other bits " + Hex(style & ~(kButtonBits | kIconBits));
  }
  return text;
}

// Zero means no answer was scripted, so for a button set not listed any nonzero answer is taken.
bool IsButtonOf(int answer, unsigned style) {
  switch (style & kButtonBits) {
    case plat::kMbOk:
      return answer == plat::kIdOk;
    case plat::kMbYesNo:
      return answer == plat::kIdYes || answer == plat::kIdNo;
    case plat::kMbOkCancel:
      return answer == plat::kIdOk || answer == plat::kIdCancel;
    default:
      return answer != 0;
  }
}

// An empty asked or expected part is left out, so a step never asked shows only its expected line.
std::string Complaint(const std::string& what, const std::string& asked,
                      const std::string& expected) {
  std::string text = what;
  if (!asked.empty()) text += "\n  asked:    " + asked;
  if (!expected.empty()) text += "\n  expected: " + expected;
  return text;
}

}  // namespace

// Writes into the step where it waits in the script; the reply takes effect only when that step is
// later taken.
void ScriptedUser::MessageReply::Answer(int button) { step_->answer = button; }

void ScriptedUser::MessageReply::Answer(int button, std::function<void()> then) {
  step_->answer = button;
  step_->then = std::move(then);
}

// Without Choose or Cancel, replied stays false and AskFolder complains and cancels.
void ScriptedUser::FolderReply::Choose(const std::string& path) {
  step_->replied = true;
  step_->choose = true;
  step_->path = path;
}

void ScriptedUser::FolderReply::Cancel() {
  step_->replied = true;
  step_->choose = false;
}

void ScriptedUser::DialogReply::Do(DialogAction action) {
  step_->action = std::move(action);
}

// The innermost level belongs to the dialog action running now, if any, else to the top level.
// Deques keep references to elements when pushing at the ends, so the returned step survives later
// Expect calls.
ScriptedUser::Step& ScriptedUser::Add(Kind kind) {
  levels_.back().emplace_back();
  Step& step = levels_.back().back();
  step.kind = kind;
  return step;
}

ScriptedUser::MessageReply ScriptedUser::Expect(const Message& message) {
  Step& step = Add(Kind::kMessage);
  step.message = message;
  return MessageReply(&step);
}

ScriptedUser::FolderReply ScriptedUser::Expect(const FolderBrowser& browser) {
  Step& step = Add(Kind::kFolder);
  step.folder = browser;
  return FolderReply(&step);
}

ScriptedUser::DialogReply ScriptedUser::Expect(const ModalDialog& dialog) {
  Step& step = Add(Kind::kDialog);
  step.dialog = dialog;
  return DialogReply(&step);
}

// Leaves the script untouched. Steps still waiting at any level, inner ones included, follow the
// recorded violations as "never asked".
std::vector<std::string> ScriptedUser::Complaints() const {
  std::vector<std::string> complaints = violations;
  for (const auto& level : levels_) {
    for (const Step& step : level) {
      complaints.push_back(
          Complaint("scripted step never asked", "", Describe(step)));
    }
  }
  return complaints;
}

int ScriptedUser::AskMessage(plat::Window owner, const std::string& text,
                             const std::string& caption, unsigned style) {
  // The callback decides alone: no step is taken and nothing is a complaint, but the box is still
  // logged in messages.
  if (answerEveryMessage) {
    MessageRecord record{owner, text, caption, style, 0};
    record.answer = answerEveryMessage(record);
    messages.push_back(record);
    return record.answer;
  }
  // A step built only from the question, so Describe words it the same way as scripted steps.
  Step asked;
  asked.kind = Kind::kMessage;
  asked.message = Message{text, caption, style, owner};
  std::string what = Describe(asked);
  // Unscripted, a question is declined, a prompt cancelled (so that one
  // repeated until OK cannot run forever) and a notice acknowledged.
  unsigned buttons = style & kButtonBits;
  int answer = buttons == plat::kMbYesNo      ? plat::kIdNo
               : buttons == plat::kMbOkCancel ? plat::kIdCancel
                                              : plat::kIdOk;
  Step step;
  // When no step fits, TakeNext has already complained and the default answer stands.
  if (TakeNext(Kind::kMessage, what, &step)) {
    const Message& expected = step.message;
    bool same = expected.text == text && expected.caption == caption &&
                expected.style == style && OwnerMatches(expected.owner, owner);
    // A differing question still uses up its step and may use its answer, so one mismatch does not
    // shift every later step.
    if (!same) {
      violations.push_back(Complaint("question differs from the script", what,
                                     Describe(step)));
    }
    int scripted = step.answer;
    // An OK box needs no scripted answer: zero there becomes OK.
    if (!scripted && (style & kButtonBits) == plat::kMbOk) scripted = plat::kIdOk;
    // A valid answer is returned after its `then` has run. An invalid one keeps the default, and
    // it is complained of only when the question matched, because a mismatch is already reported.
    if (IsButtonOf(scripted, style)) {
      answer = scripted;
      if (step.then) step.then();
    } else if (same) {
      violations.push_back(Complaint(
          scripted ? "scripted answer " + std::to_string(scripted) +
                         " is none of the box's buttons"
                   : "no answer scripted",
          what, ""));
    }
  }
  // Logged with the answer actually returned, whether scripted or default.
  messages.push_back({owner, text, caption, style, answer});
  return answer;
}

bool ScriptedUser::AskFolder(plat::Window owner, const std::string& title,
                             std::string* path) {
  if (answerEveryFolder) return answerEveryFolder(owner, title, path);
  Step asked;
  asked.kind = Kind::kFolder;
  asked.folder = FolderBrowser{title, owner};
  std::string what = Describe(asked);
  Step step;
  // An unexpected browser is treated as a cancel.
  if (!TakeNext(Kind::kFolder, what, &step)) return false;
  if (step.folder.title != title || !OwnerMatches(step.folder.owner, owner)) {
    violations.push_back(
        Complaint("question differs from the script", what, Describe(step)));
  }
  if (!step.replied) {
    violations.push_back(Complaint("no choice scripted", what, ""));
    return false;
  }
  // On cancel `*path` is left as it was.
  if (step.choose) *path = step.path;
  return step.choose;
}

intptr_t ScriptedUser::RunModal(SimDialog* dialog) {
  // Mirrors the scripted path without checking: init first, then the callback only if init did not
  // end the dialog; a dialog still open aborts with -1.
  if (actInEveryDialog) {
    if (dialog->handler && dialog->handler->onInit) dialog->handler->onInit(dialog);
    if (!dialog->ended) actInEveryDialog(*dialog);
    if (!dialog->ended) {
      dialog->ended = true;
      dialog->result = -1;
    }
    dialog->visible = false;
    return dialog->result;
  }
  Step asked;
  asked.kind = Kind::kDialog;
  asked.dialog = ModalDialog{dialog->resourceId, dialog->owner};
  std::string what = Describe(asked);
  Step step;
  bool taken = TakeNext(Kind::kDialog, what, &step);
  // Only the resource decides whether the action runs. A wrong owner is complained of but still
  // acted in, while the action of another dialog is skipped.
  bool sameDialog = taken && step.dialog.resourceId == dialog->resourceId;
  if (taken && (!sameDialog || !OwnerMatches(step.dialog.owner, dialog->owner))) {
    violations.push_back(
        Complaint("question differs from the script", what, Describe(step)));
  }
  // Init runs whether or not a step was taken. A handler that ends the dialog shows up as ended
  // before any action.
  if (dialog->handler && dialog->handler->onInit) dialog->handler->onInit(dialog);
  // The action of another dialog would click at controls this one lacks.
  bool act = sameDialog && step.action && !dialog->ended;
  if (sameDialog && step.action && dialog->ended) {
    violations.push_back(Complaint(
        "dialog ended on opening, before its scripted action", what, ""));
  } else if (sameDialog && !step.action && !dialog->ended) {
    violations.push_back(Complaint("no action scripted", what, ""));
  }
  // The fresh level collects what the action scripts, so its steps are asked before the outer
  // ones. Whatever it scripted but the dialog never asked moves, in order, to the front of the
  // enclosing level and is asked next.
  if (act) {
    levels_.emplace_back();
    step.action(*dialog);
    std::deque<Step> left = std::move(levels_.back());
    levels_.pop_back();
    levels_.back().insert(levels_.back().begin(),
                          std::make_move_iterator(left.begin()),
                          std::make_move_iterator(left.end()));
    if (!dialog->ended) {
      violations.push_back(
          Complaint("dialog left open by its scripted action", what, ""));
    }
  }
  // A dialog left open, unscripted or not acted in aborts with -1; each dialog is hidden on
  // return.
  if (!dialog->ended) {
    dialog->ended = true;
    dialog->result = -1;
  }
  dialog->visible = false;
  return dialog->result;
}

// Searches from the innermost level outwards, skipping empty levels, and the first non-empty one
// decides. A step of the wrong kind is not taken, so it waits for a later question or is reported
// again by Complaints.
bool ScriptedUser::TakeNext(Kind kind, const std::string& asked, Step* taken) {
  for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
    if (level->empty()) continue;
    if (level->front().kind != kind) {
      violations.push_back(
          Complaint("unexpected question", asked, Describe(level->front())));
      return false;
    }
    *taken = std::move(level->front());
    level->pop_front();
    return true;
  }
  violations.push_back(Complaint("unexpected question", asked, "nothing more"));
  return false;
}

// kOpenDialog matches only the dialog open at the time of the question. With none open, nothing
// matches, not even no owner.
bool ScriptedUser::OwnerMatches(const Owner& expected,
                                plat::Window asked) const {
  if (!expected.openDialog) return asked == expected.window;
  SimDialog* open = machine_.OpenDialog();
  return open && asked == open;
}

std::string ScriptedUser::Describe(const Step& step) const {
  switch (step.kind) {
    case Kind::kMessage:
      return "message box " + Quote(step.message.text) + " captioned " +
             Quote(step.message.caption) + ", " +
             DescribeStyle(step.message.style) + ", " +
             DescribeOwner(step.message.owner);
    case Kind::kFolder:
      return "folder browser " + Quote(step.folder.title) + ", " +
             DescribeOwner(step.folder.owner);
    case Kind::kDialog:
      return "dialog " + std::to_string(step.dialog.resourceId) + ", " +
             DescribeOwner(step.dialog.owner);
  }
  // Reached only for a value outside the three kinds.
  return std::string();
}

std::string ScriptedUser::DescribeOwner(const Owner& owner) const {
  if (owner.openDialog) {
    SimDialog* open = machine_.OpenDialog();
    return open ? "owned by the open dialog (" + DescribeWindow(open) + ")"
                : "owned by the open dialog";
  }
  if (!owner.window) return "without owner";
  return "owned by " + DescribeWindow(owner.window);
}

// A dialog is named by its resource and the desktop by name; any other window is shown by its
// address.
std::string ScriptedUser::DescribeWindow(plat::Window window) const {
  if (SimDialog* dialog = machine_.DialogOf(window)) {
    return "dialog " + std::to_string(dialog->resourceId);
  }
  if (window == plat::DesktopWindow()) return "the desktop";
  char text[32];
  snprintf(text, sizeof text, "window %p", window);
  return text;
}

}  // namespace sim

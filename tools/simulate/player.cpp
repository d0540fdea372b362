/*
 * Plays the user of a simulated install run: it answers message boxes and acts in dialogs, and
 * each event becomes one line appended to road_. Answer picks a reply from the button bits of the
 * box's style, and OK/Cancel boxes are treated as disc prompts. ChangeDisc and Put share inDrive_,
 * lastPrompt_ and repeats_ to pick the next disc and to stop endless swapping. Every event handler
 * first calls NoteStarted, so the processes launched before an event appear in the road ahead of
 * that event's line.
 */
#include "tools/simulate/player.h"

#include <cstring>
#include <utility>

#include "driver/post_install_actions.h"
#include "resources/resource_ids.h"
#include "tools/host/text_codec.h"
#include "tools/script/typical_machine.h"
#include "ui/options_dialog.h"

namespace {

// The parts of a message box style.
constexpr unsigned kButtonBits = 0x0F;
constexpr unsigned kIconBits = 0xF0;

// Any button set other than OK/Cancel or Yes/No is shown as "OK", and any other icon adds nothing.
std::string StyleOf(unsigned style) {
  unsigned buttons = style & kButtonBits, icon = style & kIconBits;
  std::string text = buttons == plat::kMbOkCancel ? "OK/Cancel"
                     : buttons == plat::kMbYesNo  ? "Yes/No"
                                                  : "OK";
  if (icon == plat::kMbIconWarning) text += ", warning icon";
  if (icon == plat::kMbIconInformation) text += ", information icon";
  if (icon == plat::kMbIconError) text += ", error icon";
  return text;
}

// Every other answer, kIdOk included, is shown as "OK".
const char* AnswerName(int answer) {
  switch (answer) {
    case plat::kIdCancel: return "Cancel";
    case plat::kIdYes: return "Yes";
    case plat::kIdNo: return "No";
    default: return "OK";
  }
}

}  // namespace

// Each CR and LF becomes a two-character escape so the event stays on one road line, e.g. "A\r\nB"
// becomes A\r\nB.
std::string OneLine(const std::string& cp932) {
  std::string line;
  for (char c : Shown(cp932)) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

Player::Player(sim::SimMachine& machine, char drive, std::vector<Disc> discs,
               const PlayerChoices& choices)
    : machine_(machine), drive_(drive), discs_(std::move(discs)), choices_(choices) {
  // Needs at least one disc, since disc 0 is in the drive from the start.
  Put(0);
}

int Player::Answer(const sim::MessageRecord& asked) {
  NoteStarted();
  if (onMessage) onMessage();
  std::string note;
  int answer = plat::kIdOk;
  if ((asked.style & kButtonBits) == plat::kMbYesNo) {
    // Yes, except when the text is exactly kLaunchQuestion and the choice says not to launch.
    answer = asked.text != kLaunchQuestion || choices_.launch ? plat::kIdYes : plat::kIdNo;
  } else if ((asked.style & kButtonBits) == plat::kMbOkCancel) {
    answer = ChangeDisc(asked.text, &note) ? plat::kIdOk : plat::kIdCancel;
  }
  road_.push_back("  message \"" + OneLine(asked.text) + "\" (" + OneLine(asked.caption) + "; " +
                  StyleOf(asked.style) + ") -> " + AnswerName(answer));
  // Only ChangeDisc sets a note.
  if (!note.empty()) road_.push_back("    " + note);
  return answer;
}

void Player::Act(sim::SimDialog& dialog) {
  NoteStarted();
  if (dialog.resourceId == IDD_INSTALL_OPTIONS) {
    ChooseOptions(dialog);
  } else if (dialog.resourceId == IDD_UNINSTALL_CONFIRM) {
    ConfirmUninstall(dialog);
  } else {
    // Any dialog other than the two known ones is cancelled.
    road_.push_back("  dialog " + std::to_string(dialog.resourceId) + " -> Cancel");
    dialog.Click(IDCANCEL);
  }
}

void Player::ChooseOptions(sim::SimDialog& d) {
  optionsShown_ = true;
  // Maps the chosen install type to its radio button id.
  const int button = kInstallTypeButtons[choices_.type];
  typeOffered_ = d.Has(button);
  if (!typeOffered_) {
    road_.push_back("  options dialog: no button for install type " +
                    std::to_string(choices_.type) + " -> Cancel");
    d.Click(IDCANCEL);
    return;
  }
  d.Click(button);
  if (!choices_.folder.empty()) d.Type(IDC_SELECT_DIR, choices_.folder);
  // The texts are read after the click and the typing, so the line shows the target folder and
  // disk space as the dialog shows them when OK is pressed.
  road_.push_back("  options dialog \"" + OneLine(d.caption) + "\": install type " +
                  std::to_string(choices_.type) + " (" + OneLine(d.Text(button)) +
                  "), folder \"" + OneLine(d.Text(IDC_SELECT_DIR)) + "\", install folder \"" +
                  OneLine(d.Text(IDC_TARGET_DIR)) + "\", " + OneLine(d.Text(IDC_DISK_SPACE)) +
                  ", desktop shortcut " +
                  (d.Checked(IDC_DESKTOP_SHORTCUT) ? "ticked" : "unticked") + " -> OK");
  d.Click(IDOK);
  // If the dialog refuses OK, it is cancelled so it does not stay open.
  if (!d.ended) {
    road_.push_back("  options dialog stays open -> Cancel");
    d.Click(IDCANCEL);
  }
}

void Player::ConfirmUninstall(sim::SimDialog& d) {
  // The save-data box is never clicked, so it stays unticked.
  std::string box = d.Has(IDC_REMOVE_SAVES)
                        ? ", \"" + OneLine(d.Find(IDC_REMOVE_SAVES)->text) + "\" unticked"
                        : ", no save-data box";
  road_.push_back("  uninstall question \"" + OneLine(d.Text(IDC_UNINSTALL_TEXT)) + "\" (" +
                  OneLine(d.caption) + ")" + box + " -> " +
                  OneLine(d.Find(IDOK) ? d.Find(IDOK)->text : "OK"));
  d.Click(IDOK);
}

void Player::NoteRun(const std::string& commandLine) {
  road_.push_back(OneLine(commandLine) + " starts");
}

void Player::NoteEnd(int exitCode, bool replaced) {
  NoteStarted();
  road_.push_back(replaced ? "  ends, exit code 0, the program it started in its place"
                           : "  ends, exit code " + std::to_string(exitCode));
}

void Player::NoteStarted() {
  // startedSeen_ counts the entries already logged, so each call logs only the processes started
  // since the last call, in order.
  for (; startedSeen_ < machine_.started.size(); ++startedSeen_) {
    const sim::StartedProcess& p = machine_.started[startedSeen_];
    // An empty account is the administrator, the typical player's SID is shown by name, and any
    // other account is shown as it is.
    std::string who = p.account.empty() ? "the administrator " + std::string(kTypicalAdminName)
                      : p.account == kTypicalPlayerSid
                          ? "the player " + std::string(kTypicalPlayerName)
                          : p.account;
    std::string line = p.commandLine.empty() ? p.application : p.commandLine;
    road_.push_back("  started: " + OneLine(line) + " (in " + OneLine(p.currentDirectory) +
                    ", as " + who + ")");
  }
}

std::string Player::DescribeDisc(size_t i) const {
  return "\"" + Shown(discs_[i].name) + "\" (" + Shown(discs_[i].label) + ") from " +
         discs_[i].folder;
}

bool Player::ChangeDisc(const std::string& prompt, std::string* note) {
  const std::string refused = "no other --media folder holds the disc asked for";
  // Two discs of one name but other labels would be swapped for ever.
  if (prompt == lastPrompt_ && ++repeats_ > discs_.size()) {
    *note = refused;
    // With 2 discs, the same prompt asked a 4th time in a row makes repeats_ 3, which exceeds 2,
    // so the player cancels.
    return false;
  }
  if (prompt != lastPrompt_) repeats_ = 0;
  lastPrompt_ = prompt;
  // discs_.size() marks that no disc has been found.
  size_t best = discs_.size();
  for (size_t i = 0; i < discs_.size(); ++i) {
    const std::string& name = discs_[i].name;
    // Skips the disc already in the drive, nameless discs, and discs whose name is not in the
    // prompt.
    if (i == inDrive_ || name.empty() || prompt.find(name) == std::string::npos) continue;
    // The longest matching name wins: a prompt naming "Disc 10" also contains "Disc 1". On a tie,
    // the earlier disc is kept.
    if (best == discs_.size() || name.size() > discs_[best].name.size()) best = i;
  }
  if (best == discs_.size()) {
    *note = refused;
    return false;
  }
  Put(best);
  *note = "put in: " + DescribeDisc(best);
  return true;
}

void Player::Put(size_t i) {
  sim::Drive* drive = machine_.DriveOf(drive_);
  // The drive now reads from this disc's copy and reports the label of its MEDIA entry.
  drive->hostRoot = discs_[i].hostRoot;
  drive->label = discs_[i].label;
  inDrive_ = i;
}

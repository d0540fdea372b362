// The player of the dry run, at the simulated machine: answers every
// message box (a question Yes, a notice OK, a disc prompt by putting in the
// disc it names, "start the game?" as the publisher asked), acts in the
// options dialog and the uninstall question, and writes down the road as
// it goes, one UTF-8 line an event.
#ifndef TOOLS_SIMULATE_PLAYER_H_
#define TOOLS_SIMULATE_PLAYER_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"

// A copy of one --media folder, and the MEDIA entry of its medium.
struct Disc {
  std::string name, label;  // code page 932
  std::string hostRoot;     // the copy
  std::string folder;       // the publisher's folder
};

struct PlayerChoices {
  int type = 0;        // the install type button clicked
  std::string folder;  // code page 932, typed into the folder box; empty: none
  bool launch = true;  // the answer to "start the game?"
};

class Player {
 public:
  // Puts the first disc into the CD-ROM drive `drive`.
  Player(sim::SimMachine& machine, char drive, std::vector<Disc> discs,
         const PlayerChoices& choices);

  // For the machine's lenient user.
  int Answer(const sim::MessageRecord& asked);
  void Act(sim::SimDialog& dialog);

  // A program run of the road: its start and how it ended.
  void NoteRun(const std::string& commandLine);
  void NoteEnd(int exitCode, bool replaced);
  // The programs started since the last look.
  void NoteStarted();
  void Note(const std::string& line) { road_.push_back(line); }

  const std::vector<std::string>& road() const { return road_; }
  std::string DescribeDisc(size_t i) const;
  // Whether the options dialog was shown and offered the chosen type.
  bool optionsShown() const { return optionsShown_; }
  bool typeOffered() const { return typeOffered_; }
  // Called at each message box, before it is answered.
  std::function<void()> onMessage;

 private:
  // False when no other disc at hand fits the prompt: the player cancels.
  bool ChangeDisc(const std::string& prompt, std::string* note);
  void Put(size_t disc);
  void ChooseOptions(sim::SimDialog& dialog);
  void ConfirmUninstall(sim::SimDialog& dialog);

  sim::SimMachine& machine_;
  char drive_;
  std::vector<Disc> discs_;
  PlayerChoices choices_;
  size_t inDrive_ = 0;
  std::string lastPrompt_;
  size_t repeats_ = 0;
  size_t startedSeen_ = 0;
  bool optionsShown_ = false;
  bool typeOffered_ = false;
  std::vector<std::string> road_;
};

// A code page 932 text on one line: UTF-8, its line breaks as escapes.
std::string OneLine(const std::string& cp932);

#endif  // TOOLS_SIMULATE_PLAYER_H_

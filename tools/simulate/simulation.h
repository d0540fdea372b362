// A dry run of an install on the simulated Windows: the typical machine of
// tools/script/typical_machine.h with a fixed drive C: and one CD-ROM drive E:
// holding a copy of the first medium, where setup.exe runs its own setup
// road from its start to its exit code (following its hand-over to a
// temporary copy), answered by the player of player.h; and, when asked,
// the installed uinst.exe the same way. The publisher's folders are only
// read.
#ifndef TOOLS_SIMULATE_SIMULATION_H_
#define TOOLS_SIMULATE_SIMULATION_H_

#include <map>
#include <string>
#include <vector>

#include "platform/sim/scripted_user.h"
#include "platform/sim/sim_machine.h"

struct SimulationOptions {
  std::string setupDat;            // the file's bytes
  std::vector<std::string> media;  // a folder or disc image per medium, in order
  int type = 0;                    // the install type chosen
  std::string folder;              // code page 932, typed into the folder box
  bool uninstall = false;          // then run the installed uinst.exe
  bool launch = true;              // the answer to "start the game?"
};

// What the fixed drives, the registry and the shell hold at one moment.
struct MachineState {
  // By Windows path (code page 932): a file's size, or kFolder.
  std::map<std::string, long long> files;
  std::map<std::string, sim::RegistryKeyData, sim::NoCaseLess> registry;
  // The shortcuts whose files are there.
  std::map<std::string, sim::ShortcutRecord> shortcuts;
};
constexpr long long kFolder = -1;

MachineState TakeState(sim::SimMachine& machine);

enum class SimulationOutcome {
  kNotRun,          // the machine could not be set up (see problem)
  kScriptRefused,   // the loader refused setup.dat with its message
  kNoInstallType,   // setup.dat offers no install type
  kTypeNotOffered,  // the options dialog has no button for the type
  kEndedEarly,      // the installer ended before its options dialog
  kTargetRefused,   // the options dialog would not accept the target
  kInstalled,
  kCancelled,       // the player cancelled (a disc not at hand)
  kFailed,          // a stage failed; ErrorText tells why
};

struct SimulationResult {
  SimulationOutcome outcome = SimulationOutcome::kNotRun;
  std::string problem;             // UTF-8, for kNotRun
  std::vector<std::string> notes;  // UTF-8: what the dry run stood in for
  std::vector<std::string> road;   // UTF-8, one line an event, in order
  int type = 0;                    // the install type chosen
  std::string typeName;            // code page 932
  std::string targetDir;           // code page 932, when the install ran
  int errorClass = 0;
  std::string errorText;           // code page 932
  MachineState before;             // the fresh machine
  MachineState installed;          // when the install job has ended
  // After the rollback of a failed install, or after the uninstall.
  bool removed = false;
  int filesLeft = 0;
  MachineState after;
  bool hasUninstallLog = false;
  std::string uninstallLog;        // uinst.dat's bytes
  // Files the programs asked to be deleted at the next start.
  std::vector<std::string> deletedAtStart;
};

SimulationResult SimulateInstall(const SimulationOptions& options);

#endif  // TOOLS_SIMULATE_SIMULATION_H_

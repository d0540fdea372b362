// A dry run of an install on the simulated Windows: a fresh machine with a
// fixed drive C: and one CD-ROM drive E: holding a copy of the first
// medium, and the installer's own road from loading setup.dat to the end of
// the install job (and, when asked, the uninstaller's removal), answered by
// a lenient user. The publisher's folders are only read.
#ifndef TOOLS_SIMULATE_SIMULATION_H_
#define TOOLS_SIMULATE_SIMULATION_H_

#include <map>
#include <string>
#include <vector>

#include "platform/sim/scripted_user.h"
#include "platform/sim/sim_machine.h"

// The folders a fresh machine offers (the start checks find them).
extern const char kSimProgramFiles[];
extern const char kSimStartMenuPrograms[];
extern const char kSimDesktop[];

struct SimulationOptions {
  std::string setupDat;            // the file's bytes
  std::vector<std::string> media;  // host folders, in the media's order
  int type = 0;                    // the install type chosen
  std::string target;              // code page 932; empty: as proposed
  bool uninstall = false;          // then remove what the log records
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
  kTypeNotOffered,  // the options dialog offers no such type
  kMessageDeclined, // the MESSAGE question was not accepted
  kTargetRefused,   // the options dialog would not accept the target
  kInstalled,
  kCancelled,       // the user cancelled (a disc not at hand)
  kFailed,          // a stage failed; ErrorText tells why
};

struct SimulationResult {
  SimulationOutcome outcome = SimulationOutcome::kNotRun;
  std::string problem;             // UTF-8, for kNotRun
  std::vector<std::string> notes;  // UTF-8: what the dry run stood in for
  int typeCount = 0;               // the loader's result
  int type = 0;                    // the install type chosen
  std::string typeName;            // code page 932
  std::string targetDir;           // code page 932
  std::vector<sim::MessageRecord> messages;
  std::vector<std::string> answerNotes;  // UTF-8, one a message: a disc put in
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
};

SimulationResult SimulateInstall(const SimulationOptions& options);

#endif  // TOOLS_SIMULATE_SIMULATION_H_

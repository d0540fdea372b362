// The representative install that the reliability suites run through the
// real driver: a game in three file groups from a hard-disk copy of its
// first disc and a second disc in a CD-ROM drive, with directory levels, a
// file in two pieces, both kinds of shortcut and a desktop copy, registry
// values under both roots (one under an install-type condition), save data,
// the program's name and the uninstaller's texts; either into a new folder
// that the options dialog creates, or over an earlier install of the game
// whose log and files lie in the target folder.
#ifndef TESTS_RELIABILITY_INSTALL_SCENARIO_H_
#define TESTS_RELIABILITY_INSTALL_SCENARIO_H_

#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"

enum class Scenario { kNewFolder, kOverEarlierInstall };

// Where things go.
extern const char kSetupFolder[];  // the hard-disk copy of disc 1
extern const char kTargetDir[];
extern const char kMenuDir[];
extern const char kDesktopLink[];
extern const char kTargetLog[];  // uinst.dat in the target folder
extern const char kSealKeys[];   // the installer's key, the seals below it
extern const char kSealValue[];  // the seal of kTargetLog
// The question of the options dialog for the missing target folder.
extern const char kCreateTarget[];

// Fills a fresh machine: drives, shell folders, the setup folder with its
// script and files, disc 2 in F:, what the user already had, and for
// kOverEarlierInstall the earlier install.
void PrepareMachine(sim::SimMachine& machine, Scenario scenario);

// The earlier install's log, record by record ("letter+text"), in file
// order; empty for kNewFolder.
std::vector<std::string> EarlierLogRecords(Scenario scenario);

// What a rollback takes away that was there before: the earlier install's
// logged files and registry key, since its log is loaded into the one the
// rollback walks. Snapshot names; empty for kNewFolder.
std::vector<std::string> EarlierInstallRemovals(Scenario scenario);
// The same when the earlier log was replaced unread: what only it named
// stays (its newer log names the rest again).
std::vector<std::string> UnloggedEarlierRemovals(Scenario scenario);

// What a rollback or an uninstall of this install leaves behind by design,
// as snapshot additions ("+ name"): registry keys that the system made
// above a recorded key, which no record names.
std::vector<std::string> AllowedLeftovers(Scenario scenario);

#endif  // TESTS_RELIABILITY_INSTALL_SCENARIO_H_

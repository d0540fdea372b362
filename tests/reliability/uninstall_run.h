// One uninstall of the representative game through the real driver: the
// game installed cleanly, the player's saves beside it, then uinst.exe
// started from the installed folder, which hands over to its temporary
// copy, and the copy answered "はい", with or without the save-data box.
// The checks hold whatever the run ends with: nothing goes that the log
// does not name, and the closing message tells whether a file was left.
#ifndef TESTS_RELIABILITY_UNINSTALL_RUN_H_
#define TESTS_RELIABILITY_UNINSTALL_RUN_H_

#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "tests/reliability/install_scenario.h"
#include "tests/support/machine_snapshot.h"

struct UninstallCase {
  Scenario scenario;
  bool removeSaves;  // the box "セーブデータも削除する" ticked
};

enum class UninstallEnding {
  kSilent,     // the copy cannot start, or the question cannot be shown
  kDeclined,   // the user answers "いいえ"
  kNoLog,      // "アンインストール情報が見つかりません。"
  kFinished,   // "アンインストールが終了しました。"
  kFilesLeft,  // the same with "削除できなかったファイルがあります。"
  kChanged,    // the seal could not be checked: only the game's folder goes
};

struct UninstallOutcome {
  UninstallEnding ending = UninstallEnding::kFinished;
  // No temporary copy could be made; the user goes on in place.
  bool inPlace = false;
};

// The machine with the game installed, and the trace of a clean uninstall
// of it: the operations of uinst.exe up to the hand-over, then the copy's.
struct CleanUninstall {
  MachineSnapshot installed;
  std::vector<sim::Operation> trace;
  size_t handOverOperations = 0;
};
CleanUninstall RunCleanUninstall(const UninstallCase& c);

// The outcome when operation `index` (0-based) of the clean trace fails.
UninstallOutcome ExpectedUninstallOutcome(const CleanUninstall& clean,
                                          size_t index);

// Installs, uninstalls with the Nth failable operation of the uninstall
// failing (0: none) and checks the run through GoogleTest.
void RunUninstallAndCheck(const UninstallCase& c, const CleanUninstall& clean,
                          const UninstallOutcome& expected, int failOperation);

#endif  // TESTS_RELIABILITY_UNINSTALL_RUN_H_

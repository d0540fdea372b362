#include "driver/post_install_actions.h"

#include "base/cp932.h"
#include "base/install_state.h"
#include "driver/command_line.h"
#include "driver/messages.h"
#include "driver/post_install_launch.h"
#include "driver/relaunch.h"
#include "driver/setup_main.h"
#include "environment/desktop_user.h"
#include "platform/platform.h"
#include "script/expand.h"

namespace {

// The exit codes this road returns, as ints beside kNoGameToStart.
constexpr int kNormal = static_cast<int>(SetupExit::kNormal);
constexpr int kCallerLaunch = static_cast<int>(SetupExit::kCallerLaunch);

// The folder of `program` becomes ProgramDir and the current directory, so
// that the program starts in its own folder. A program named without any
// backslash lies in the current directory: ProgramDir and the current
// directory stay as they are. A program in a drive's root keeps the root's
// backslash, since "C:" alone would mean that drive's current directory.
void EnterProgramFolder(const char* program) {
  char folder[kTextSize];
  CopyText(folder, sizeof folder, program);
  char* cut = FindLastBackslash(folder);
  if (!cut) return;
  if (cut == folder + 2 && folder[1] == ':') ++cut;
  *cut = '\0';
  CopyText(InstallContext.ProgramDir, kTextSize, folder);
  plat::ChangeDirectory(folder);
}

// Starts `program` under the desktop user's token where the start checks
// allow it, else in place of this process. Where his launch applies, a
// failed start is told and nothing else is tried: the player can make it
// fail (end his shell), and the game must not run with the
// administrator's token. 0 when started under the token, kProcessEnded
// when this process has ended, -1 when nothing started.
int StartGame(const char* program) {
  EnterProgramFolder(program);
  if (!DesktopUserLaunch) return StartAndReplace(program, nullptr);
  if (LaunchAsDesktopUser(program) == 0) return 0;
  ReportFailedStart(program);
  return -1;
}

}  // namespace

const char kLaunchQuestion[] = "インストールが終了しました。\nゲームを起動しますか？";

int RunPostInstallActions() {
  char value[kTextSize];

  // EXEC!: the program starts at once, with no question and no message.
  ExpandKey(value, sizeof value, "EXEC!");
  if (value[0]) {
    StartGame(value);
    return kNormal;
  }

  ExpandKey(value, sizeof value, "DOC");
  if (value[0]) OpenDocument(value, FileExtensionOf(value));

  ExpandKey(value, sizeof value, "EXEC");
  if (!value[0]) return kNoGameToStart;
  // The caller starts the game itself.
  if (CallerLaunch) return kCallerLaunch;
  if (SetupMessage(kLaunchQuestion, plat::kMbYesNo) != plat::kIdYes) {
    return kNormal;
  }
  // The game runs (or failed to start and is the caller's to start):
  // either way 98, unless this process was replaced and ended with 0.
  return StartGame(value) == kProcessEnded ? kNormal : kCallerLaunch;
}

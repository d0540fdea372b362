/*
 * Prepares each run of the program and picks its mode. SetupMain first resets every module's
 * process-wide state, then takes the program's own path. It fills the shared InstallContext
 * folders from that path and makes the program's folder the current directory. A file name
 * beginning with "uinst" makes the source the log file beside the program and leads to uninstall
 * mode. Command-line parsing comes after these folders are set, and then the chosen mode's exit
 * code becomes the return value.
 */
#include "driver/setup_main.h"

#include "driver/command_line.h"
#include "base/install_state.h"
#include "driver/setup_mode.h"
#include "driver/uninstall_mode.h"
#include "driver/temp_copy.h"
#include "base/cp932.h"
#include "base/log_record_kinds.h"
#include "install/file_copy.h"
#include "install/target_dir.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"
#include "ui/install_progress.h"
#include "script/setup_script.h"

namespace {

// File names beginning with this (any ASCII case) run the uninstaller.
bool IsUninstallerName(const char* fileName) {
  // The comparison ignores ASCII case, so "UINST.EXE" and "uinst_x.exe" both select uninstall
  // mode.
  return StartsWithNoCase(fileName, "uinst");
}

}  // namespace

// SetupMain calls this first, so a run inside a test process never sees values left by an earlier
// run.
void ResetProcessState() {
  ResetInstallState();
  ResetSetupScript();
  ClearUninstallLog();
  ResetCopyState();
  ResetTargetDir();
  ResetCommandLineState();
  ResetInstallProgress();
  ResetTempCopyState();
}

int SetupMain(const char* commandLine) {
  ResetProcessState();
  InstallContextRecord& c = InstallContext;

  // The program's own path; the folder is what precedes the last backslash,
  // found without mistaking the second byte of a double-byte character.
  char ownPath[kPathSize];
  // A zero return is treated as failure and leaves the path empty.
  if (plat::OwnProgramPath(ownPath, sizeof ownPath) == 0) ownPath[0] = '\0';
  CopyText(c.ProgramDir, kTextSize, ownPath);
  CopyText(c.SelectDir, kTextSize, ownPath);
  // ProgramDir is cut at this point, while SelectDir keeps the full path until the script sets it.
  char* cut = FindLastBackslash(c.ProgramDir);
  char fileName[kPathSize];
  if (cut) {
    CopyText(fileName, sizeof fileName, cut + 1);
    *cut = '\0';
  } else {
    CopyText(fileName, sizeof fileName, c.ProgramDir);
  }
  plat::ChangeDirectory(c.ProgramDir);
  CopyText(c.SourceDir, kTextSize, c.ProgramDir);

  bool uninstaller = IsUninstallerName(fileName);
  if (uninstaller) {
    AppendText(c.SourceDir, kTextSize, "\\");
    AppendText(c.SourceDir, kTextSize, kLogFileName);
  }

  // Runs after the folders are filled, so the switches it reads can replace the default SourceDir.
  ParseCommandLine(commandLine ? commandLine : "");

  return static_cast<int>(uninstaller ? RunUninstallMode() : RunSetupMode());
}

// The install job: the stages that turn accepted options into an installed
// game, run once inside the progress dialog.
#ifndef INSTALL_INSTALL_JOB_H_
#define INSTALL_INSTALL_JOB_H_

#include "platform/platform.h"

// Copies the files of the selected install type, makes the shortcuts,
// writes the registry values, the uninstall log and, last, the game's entry
// in Windows' list of installed programs, stopping after
// the first stage that leaves InstallStatus non-zero (a failure or a
// confirmed cancel). The outcome is in InstallStatus, ErrorClass and
// ErrorText. Expects ErrorText empty and ErrorClass 0.
void RunInstallJob(plat::Window window);

#endif  // INSTALL_INSTALL_JOB_H_

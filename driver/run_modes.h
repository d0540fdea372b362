// The two roads of a run after the common start.
#ifndef DRIVER_RUN_MODES_H_
#define DRIVER_RUN_MODES_H_

#include "driver/setup_main.h"

// Setup mode, from the single-instance mutex to the exit code.
SetupExit RunSetupMode();
// Uninstall mode, from the uninstall log to the exit code.
SetupExit RunUninstallMode();

#endif  // DRIVER_RUN_MODES_H_

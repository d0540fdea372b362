// The uninstall road of a run after the common start.
#ifndef DRIVER_UNINSTALL_MODE_H_
#define DRIVER_UNINSTALL_MODE_H_

#include "driver/setup_main.h"

// Uninstall mode, from the uninstall log to the exit code.
SetupExit RunUninstallMode();

#endif  // DRIVER_UNINSTALL_MODE_H_

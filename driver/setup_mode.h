// The setup road of a run after the common start.
#ifndef DRIVER_SETUP_MODE_H_
#define DRIVER_SETUP_MODE_H_

#include "driver/setup_main.h"

// Setup mode, from the single-instance mutex to the exit code.
SetupExit RunSetupMode();

#endif  // DRIVER_SETUP_MODE_H_

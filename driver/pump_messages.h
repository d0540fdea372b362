// Keeps a modeless dialog alive while long work runs on the one thread.
#ifndef DRIVER_PUMP_MESSAGES_H_
#define DRIVER_PUMP_MESSAGES_H_

#include "platform/platform.h"

// Serves every queued message for `window` (all of the thread's when
// nullptr), then returns; never waits. The only moment at which the progress
// dialog's Cancel button is served.
void PumpMessages(plat::Window window);

#endif  // DRIVER_PUMP_MESSAGES_H_

/*
 * Hands the platform's message pump the window whose queued messages are served.
 */
#include "driver/pump_messages.h"

void PumpMessages(plat::Window window) { plat::PumpWindowMessages(window); }

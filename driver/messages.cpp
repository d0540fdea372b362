/*
 * Both functions show an owner-less box through plat::ShowMessage and return its button, differing
 * only in caption.
 */
#include "driver/messages.h"

#include "base/install_state.h"
#include "platform/platform.h"

int SetupMessage(const char* text, unsigned style) {
  return plat::ShowMessage(nullptr, text, kSetupCaption, style);
}

int UninstallMessage(const char* text, unsigned style) {
  return plat::ShowMessage(nullptr, text, UninstallCaption, style);
}

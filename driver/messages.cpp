#include "driver/messages.h"

#include "driver/install_state.h"
#include "platform/platform.h"

const char kSetupCaption[] = "インストール";

int SetupMessage(const char* text, unsigned style) {
  return plat::ShowMessage(nullptr, text, kSetupCaption, style);
}

int UninstallMessage(const char* text, unsigned style) {
  return plat::ShowMessage(nullptr, text, UninstallCaption, style);
}

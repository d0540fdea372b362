// Uninstall mode. Every message box here is captioned with UninstallCaption.
#include "base/install_state.h"
#include "driver/messages.h"
#include "driver/run_modes.h"
#include "driver/setup_main.h"
#include "platform/platform.h"

int RunUninstallMode() {
  // The uninstaller works from the log beside it (or the one named by -u).
  // Reading that log, and everything after it, joins this road together with
  // the uninstall log itself; until then no log can be read, and the run
  // says so rather than pretending to remove anything.
  UninstallMessage("アンインストール情報が見つかりません。",
                   plat::kMbIconInformation);
  return kExitNormal;
}

// Arbitrary command lines through the switch parser.
#include <cstring>
#include <string>

#include "driver/command_line.h"
#include "base/install_state.h"
#include "base/cp932.h"
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  // These flags are cleared before each input so that one set by an earlier input cannot pass the
  // checks below.
  CallerLaunch = UninstallCopy = SetupCopyMode = 0;
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\start");
  ParseCommandLine(line.c_str());
  FUZZ_CHECK(strnlen(InstallContext.SourceDir, kTextSize) < kTextSize);
  FUZZ_CHECK(CallerLaunch == 0 || CallerLaunch == 1);
  FUZZ_CHECK(UninstallCopy == 0 || UninstallCopy == 1);
  FUZZ_CHECK(SetupCopyMode >= 0 && SetupCopyMode <= 2);
  // One line may turn on the uninstall copy or a setup copy mode, but never both.
  FUZZ_CHECK(UninstallCopy + (SetupCopyMode != 0) <= 1);
  return 0;
}

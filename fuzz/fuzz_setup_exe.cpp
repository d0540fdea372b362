// The check of the installer's program that image and verify make: any
// bytes as setup.exe, read as a PE file down to its version block and
// dialogs, and its checksum written.
//
// Input: the file's bytes. Once its checksum is written, a program that
// passed the check passes it with the checksum too.
#include <string>

#include "fuzz/fuzz_targets.h"
#include "tools/media/setup_exe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool program = SetupExeProblem(bytes, false).empty();
  StampChecksum(&bytes);
  FUZZ_CHECK(!program || SetupExeProblem(bytes, true).empty());
  return 0;
}

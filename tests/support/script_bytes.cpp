/*
 * Turns readable entries into setup.dat bytes, closing the list with an end marker and adding the
 * trailer as asked, and loads such a script on the current simulated machine with SETUPVER,12
 * first and SourceDir set to C:\src.
 */
#include "tests/support/script_bytes.h"

#include "base/cp932.h"
#include "base/install_state.h"
#include "platform/sim/sim_machine.h"
#include "script/setup_dat_format.h"
#include "script/setup_script.h"

std::string ScriptBytes(const std::vector<std::string>& entries,
                        Trailer trailer) {
  std::string bytes;
  for (const std::string& entry : entries) AppendEntry(bytes, entry);
  AppendEndMarker(bytes);
  if (trailer == Trailer::kNone) return bytes;
  AppendTrailer(bytes);
  // A wrong trailer: one bit of the stored CRC flipped.
  if (trailer == Trailer::kBad) bytes[bytes.size() - kTrailerSize] ^= 1;
  return bytes;
}

int LoadScriptEntries(std::vector<std::string> entries) {
  entries.insert(entries.begin(), "SETUPVER,12");
  sim::SimMachine::Current()->WriteFile("C:\\src\\setup.dat",
                                        ScriptBytes(entries));
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  return LoadSetupScript("setup.dat");
}

#include "tests/support/script_bytes.h"

#include "script/setup_dat_format.h"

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

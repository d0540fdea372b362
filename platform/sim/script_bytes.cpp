/*
 * Serializes test entries the way a script stores them: each entry NUL-terminated, an empty entry
 * closing the list, then a CRC-32 trailer that can be left off or corrupted.
 */
#include "platform/sim/script_bytes.h"

#include <cstdint>

#include "script/crc32.h"

namespace sim {

std::string ScriptBytes(const std::vector<std::string>& entries,
                        Trailer trailer) {
  std::string bytes;
  for (const std::string& entry : entries) {
    bytes += entry;
    bytes += '\0';
  }
  bytes += '\0';
  if (trailer == Trailer::kNone) return bytes;
  uint32_t crc = Crc32(0, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
  if (trailer == Trailer::kBad) crc ^= 1u;
  // The CRC goes low byte first, so 0x12345678 appends 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((crc >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace sim

// Builds setup.dat bytes for tests from readable entries.
#ifndef PLATFORM_SIM_SCRIPT_BYTES_H_
#define PLATFORM_SIM_SCRIPT_BYTES_H_

#include <string>
#include <vector>

namespace sim {

enum class Trailer { kNone, kGood, kBad };

// Joins "KEY,VALUE" entries, each NUL-terminated, adds the empty entry that
// ends the list and, as asked, the CRC-32 trailer (kBad flips one bit).
std::string ScriptBytes(const std::vector<std::string>& entries,
                        Trailer trailer = Trailer::kGood);

}  // namespace sim

#endif  // PLATFORM_SIM_SCRIPT_BYTES_H_

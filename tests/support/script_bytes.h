// Builds setup.dat bytes for tests from readable entries.
#ifndef TESTS_SUPPORT_SCRIPT_BYTES_H_
#define TESTS_SUPPORT_SCRIPT_BYTES_H_

#include <string>
#include <vector>

enum class Trailer { kNone, kGood, kBad };

// Joins "KEY,VALUE" entries, each NUL-terminated, adds the empty entry that
// ends the list and, as asked, the CRC-32 trailer (kBad flips one bit).
std::string ScriptBytes(const std::vector<std::string>& entries,
                        Trailer trailer = Trailer::kGood);

#endif  // TESTS_SUPPORT_SCRIPT_BYTES_H_

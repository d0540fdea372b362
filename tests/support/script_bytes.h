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

// Writes a version 12 script of `entries` (SETUPVER,12 goes first) as
// C:\src\setup.dat on the current simulated machine, which must have drive
// C:, points SourceDir there and loads it. Returns the loader's result.
int LoadScriptEntries(std::vector<std::string> entries);

#endif  // TESTS_SUPPORT_SCRIPT_BYTES_H_

// Deletion at the next start on the simulated machine: short names from a
// plain 8.3 model, and the delayed deletes kept in a list.
#include <cstring>
#include <string>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::SimMachine;

namespace plat {
namespace {

constexpr size_t kShortBase = 8;
constexpr size_t kShortExtension = 3;
// Bytes of a long name kept before its "~1".
constexpr size_t kShortStem = 6;

// Capitals of the single-byte letters; a double-byte character (ヂ is
// 83 61) stays as it is.
std::string Upper(const std::string& text) {
  std::string upper = text;
  for (size_t i = 0; i < upper.size(); i += CharLength(&upper[i])) {
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 32);
  }
  return upper;
}

// A name that fits 8.3 is its own short name; any other becomes the first
// six bytes of its stem without spaces and dots, "~1" and the first three
// of its extension, in capitals.
std::string ShortName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return name;
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (!stem.empty() && stem.size() <= kShortBase &&
      extension.size() <= kShortExtension &&
      stem.find_first_of(" .") == std::string::npos &&
      extension.find(' ') == std::string::npos) {
    return name;
  }
  std::string kept;
  for (char c : stem) {
    if (c != ' ' && c != '.') kept += c;  // never a second byte
  }
  kept = Upper(kept.substr(0, WholeCharLength(kept.c_str(), kShortStem)));
  std::string shortName = kept + "~1";
  if (!extension.empty()) {
    size_t keep = WholeCharLength(extension.c_str(), kShortExtension);
    shortName += "." + Upper(extension.substr(0, keep));
  }
  return shortName;
}

}  // namespace

size_t ShortPathOf(const char* path, char* buffer, size_t size) {
  if (!SimMachine::Current()->FileExists(path)) return 0;
  // The drive ("C:") stays; every name after it is shortened on its own.
  std::string result;
  const char* start = path;
  for (const char* p = path;; p = NextChar(p)) {
    if (*p != '\\' && *p != '\0') continue;
    std::string name(start, static_cast<size_t>(p - start));
    result += start == path ? name : ShortName(name);
    if (*p == '\0') break;
    result += '\\';
    start = p + 1;
  }
  if (result.size() >= size) return 0;
  memcpy(buffer, result.c_str(), result.size() + 1);
  return result.size();
}

int ScheduleRemovalAtReboot(const char* path) {
  SimMachine::Current()->rebootRemovals.push_back(path);
  return 0;
}

}  // namespace plat

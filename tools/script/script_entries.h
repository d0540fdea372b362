// A setup script as the publisher's tool holds it: the entries in file
// order, each its whole "KEY,VALUE" text in code page 932, and the problems
// found in it.
#ifndef TOOLS_SCRIPT_ENTRIES_H_
#define TOOLS_SCRIPT_ENTRIES_H_

#include <cstddef>
#include <string>
#include <vector>

struct ScriptEntry {
  std::string text;  // "KEY,VALUE"
  size_t where;      // its line in the source, or its offset in setup.dat
};
using ScriptEntries = std::vector<ScriptEntry>;

// The key (up to the first comma, or all of it) and the value.
std::string KeyOf(const ScriptEntry& entry);
std::string ValueOf(const ScriptEntry& entry);

// The first entry whose text begins with `key` and a comma, as the
// installer looks keys up; nullptr when there is none.
const ScriptEntry* FindEntry(const ScriptEntries& entries, const std::string& key);
ScriptEntry* FindEntry(ScriptEntries& entries, const std::string& key);

struct Diagnostic {
  size_t where;  // line (or offset) it concerns; 0 for the whole file
  bool warning;
  std::string text;
  size_t column = 0;  // the character of the line it points at, from 1; 0: none
  std::string hint;   // what to do; said once, after its first diagnostic
};
using Diagnostics = std::vector<Diagnostic>;

inline void AddError(Diagnostics* out, size_t where, const std::string& text,
                     const std::string& hint = std::string()) {
  out->push_back({where, false, text, 0, hint});
}
inline void AddWarning(Diagnostics* out, size_t where, const std::string& text,
                       const std::string& hint = std::string()) {
  out->push_back({where, true, text, 0, hint});
}
bool HasErrors(const Diagnostics& diagnostics);

#endif  // TOOLS_SCRIPT_ENTRIES_H_

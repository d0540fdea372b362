/*
 * Splits entries at their first comma, finds a key's first entry in file order, and tells whether
 * any diagnostic is an error.
 */
#include "tools/script/script_entries.h"

std::string KeyOf(const ScriptEntry& entry) {
  return entry.text.substr(0, entry.text.find(','));
}

std::string ValueOf(const ScriptEntry& entry) {
  size_t comma = entry.text.find(',');
  return comma == std::string::npos ? std::string() : entry.text.substr(comma + 1);
}

// The comma in the prefix keeps "TITLE" from matching an entry keyed "TITLEX"; only the first
// match counts, so later entries of a key are never returned.
const ScriptEntry* FindEntry(const ScriptEntries& entries, const std::string& key) {
  const std::string prefix = key + ',';
  for (const ScriptEntry& entry : entries) {
    if (entry.text.compare(0, prefix.size(), prefix) == 0) return &entry;
  }
  return nullptr;
}

ScriptEntry* FindEntry(ScriptEntries& entries, const std::string& key) {
  const ScriptEntries& constEntries = entries;
  return const_cast<ScriptEntry*>(FindEntry(constEntries, key));
}

bool HasErrors(const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics) {
    if (!d.warning) return true;
  }
  return false;
}

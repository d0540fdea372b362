#include "tools/script/escape_checks.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/foreign_records.h"
#include "base/log_record_kinds.h"
#include "script/destinations.h"
#include "tools/host/text_codec.h"
#include "tools/script/group_entries.h"
#include "tools/script/typical_machine.h"

namespace {

// The key of a REG entry's value: after its type condition, up to the
// first comma.
std::string RegistryKeyOf(const std::string& value) {
  size_t start = 0;
  if (!value.empty() && value[0] == '?') {
    size_t close = value.find('?', 1);
    start = close == std::string::npos ? value.size() : close + 1;
  }
  return value.substr(start, value.find(',', start) - start);
}

}  // namespace

void CheckEscapes(const ScriptEntries& entries, Diagnostics* out) {
  const std::vector<std::string> groups = NamedGroups(entries);
  const TypicalExpansion machine(entries);
  for (const ScriptEntry& entry : entries) {
    const std::string key = KeyOf(entry);
    bool group = std::find(groups.begin(), groups.end(), key) != groups.end();
    if (const char* why = EntryEscape(entry.text.c_str(), group)) {
      AddError(out, entry.where,
               Shown(key) + ": " + why +
                   (key == "REG" ? ": a key the uninstaller could never remove"
                                 : ": a destination could leave its folder") +
                   ", and the installer refuses the script");
      continue;
    }
    if (key != "REG") continue;
    // What its references yield: the registry stage refuses such a key.
    const std::string written = RegistryKeyOf(entry.text.substr(key.size() + 1));
    if (written.find('<') == std::string::npos) continue;
    const std::string yielded = machine.Expand(written);
    if (const char* why = RegistryEntryReason(yielded.c_str())) {
      AddError(out, entry.where,
               "REG: the key yields " + Shown(yielded) + ": " + why +
                   ": the installer's registry stage fails on it");
    }
  }
}

DumpRoots RootsOfLog(const std::vector<std::string>& records,
                     const std::vector<std::string>& playerFolders) {
  DumpRoots roots{std::string(), playerFolders};
  for (const std::string& record : records) {
    const char* cut = FindLastBackslash(record.c_str());
    if (KindOf(record.c_str()) == RecordKind::kFile && cut && EqualsNoCase(cut + 1, kLogFileName)) {
      roots.logFolder = record.substr(1, cut - record.c_str() - 1);
      break;
    }
  }
  return roots;
}

std::string ForeignReason(const std::string& record, const DumpRoots& roots,
                          LogSeal seal) {
  // Each player's folder may be any of his folders: foreign only when it
  // is so whichever it is.
  std::vector<std::string> folders = roots.playerFolders;
  if (folders.empty()) folders.push_back(std::string());
  // Without a record of its own the log's folder is unknown: only the
  // record's form is judged, as if it lay in that folder.
  std::string logFolder = roots.logFolder;
  if (logFolder.empty() && !record.empty()) {
    logFolder = record.substr(1);
    const char* cut = FindLastBackslash(logFolder.c_str());
    if (KindOf(record.c_str()) != RecordKind::kFolder && cut) logFolder.resize(cut - logFolder.c_str());
  }
  const char* why = nullptr;
  for (const std::string& f : folders) {
    const char* folder = f.c_str();
    const LogRoots log{logFolder.c_str(), folder, folder, folder,
                       folder, "", "", false, seal};
    why = ForeignRecordReason(record.c_str(), log);
    if (!why) break;
  }
  return why ? why : "";
}

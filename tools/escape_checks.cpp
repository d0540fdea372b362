/*
 * Checks a script's entries for destinations that could leave their folder, and judges an
 * uninstall log's records much as the uninstaller does. RootsOfLog takes the log's own folder from
 * the file record that names the log itself. ForeignReason then tries a record against that folder
 * and each player folder, and keeps a reason only when every try finds one.
 */
#include "tools/escape_checks.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/foreign_records.h"
#include "base/log_record_kinds.h"
#include "script/destinations.h"
#include "tools/group_entries.h"
#include "tools/text_codec.h"

namespace {

const char kOwnLog[] = "uinst.dat";

}  // namespace

void CheckEscapes(const ScriptEntries& entries, Diagnostics* out) {
  const std::vector<std::string> groups = NamedGroups(entries);
  for (const ScriptEntry& entry : entries) {
    const std::string key = KeyOf(entry);
    bool group = std::find(groups.begin(), groups.end(), key) != groups.end();
    if (const char* why = EntryEscape(entry.text.c_str(), group)) {
      AddError(out, entry.where,
               Shown(key) + ": " + why +
                   ": a destination could leave its folder, and the installer "
                   "refuses the script");
    }
  }
}

DumpRoots RootsOfLog(const std::vector<std::string>& records,
                     const std::vector<std::string>& playerFolders) {
  DumpRoots roots{std::string(), playerFolders};
  for (const std::string& record : records) {
    const char* cut = FindLastBackslash(record.c_str());
    if (KindOf(record.c_str()) == RecordKind::kFile && cut && EqualsNoCase(cut + 1, kOwnLog)) {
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
  // With no player folders, one empty folder is tried, so the loop still runs once.
  if (folders.empty()) folders.push_back(std::string());
  // Without a record of its own the log's folder is unknown: only the
  // record's form is judged, as if it lay in that folder.
  std::string logFolder = roots.logFolder;
  if (logFolder.empty() && !record.empty()) {
    logFolder = record.substr(1);
    const char* cut = FindLastBackslash(logFolder.c_str());
    // A folder record keeps its whole path; any other record drops its last part.
    if (KindOf(record.c_str()) != RecordKind::kFolder && cut) logFolder.resize(cut - logFolder.c_str());
  }
  const char* why = nullptr;
  for (const std::string& f : folders) {
    const char* folder = f.c_str();
    const LogRoots log{logFolder.c_str(), folder, folder, folder,
                       folder, "", "", seal};
    why = ForeignRecordReason(record.c_str(), log);
    if (!why) break;
  }
  return why ? why : "";
}

// What the installer refuses a script for, and marks in a log, by the one
// rule of base/safe_paths.h: destinations that could leave their roots
// (build and verify refuse them with their line or offset), and foreign
// records of a uinst.dat (dump marks them).
#ifndef TOOLS_ESCAPE_CHECKS_H_
#define TOOLS_ESCAPE_CHECKS_H_

#include <string>
#include <vector>

#include "base/foreign_records.h"
#include "tools/script/script_entries.h"

// An error for each entry whose destinations could leave their roots.
void CheckEscapes(const ScriptEntries& entries, Diagnostics* out);

// The folders a log's records are judged by: the folder of its own
// uinst.dat record, and the player's folders (start menu, desktop, saved
// games, local application data) as far as they are known.
struct DumpRoots {
  std::string logFolder;
  std::vector<std::string> playerFolders;
};
DumpRoots RootsOfLog(const std::vector<std::string>& records,
                     const std::vector<std::string>& playerFolders);
// Why the record (type letter and text, code page 932) is foreign under
// `roots` for a log whose seal says `seal`; empty when the uninstaller
// would act on it.
std::string ForeignReason(const std::string& record, const DumpRoots& roots,
                          LogSeal seal = LogSeal::kMatches);

#endif  // TOOLS_ESCAPE_CHECKS_H_

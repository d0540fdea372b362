// The build's warnings: what the installer would read otherwise than the
// publisher meant (keys it never reads, second entries it never sees,
// registry roots it never writes, conditions no install type meets), keys
// a road needs and the script lacks, and what the installer refuses or
// cuts at run time on a typical machine (typical_machine.h); and, as an
// error, a SETUPVER the installer refuses whatever the machine.
#ifndef TOOLS_SCRIPT_WARNINGS_H_
#define TOOLS_SCRIPT_WARNINGS_H_

#include "tools/script/script_entries.h"

// `entries` come from a source: their `where` is a line.
void WarnAboutScript(const ScriptEntries& entries, Diagnostics* out);

// What a disc's file system holds in one file: 4 GiB - 1 bytes.
constexpr unsigned long long kDiscFileMax = 0xFFFFFFFFull;
// The warning for a medium's file of `bytes` when it is more; empty when not.
std::string DiscFileProblem(unsigned long long bytes);

#endif  // TOOLS_SCRIPT_WARNINGS_H_

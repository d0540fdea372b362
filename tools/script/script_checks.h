// The publisher tool's checks of a whole setup script: what the installer
// would refuse, cut, never offer or silently ignore. Errors refuse the
// build; warnings only tell.
#ifndef TOOLS_SCRIPT_CHECKS_H_
#define TOOLS_SCRIPT_CHECKS_H_

#include "tools/script/script_entries.h"

// Checks SETUPVER, the numbering and fields of the install types, their
// groups and the entries of those groups, the widths of the texts the
// installer copies, the <NAME> references (warnings), and adds the
// warnings of script_warnings.h.
void CheckScript(const ScriptEntries& entries, Diagnostics* diagnostics);

#endif  // TOOLS_SCRIPT_CHECKS_H_

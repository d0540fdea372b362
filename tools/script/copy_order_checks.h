// Checks of what the install does in order, which the installer never
// refuses but a player meets: the groups an install type takes, the copy
// of its entries one after the other, and the fields of the repeatable
// keys.
#ifndef TOOLS_COPY_ORDER_CHECKS_H_
#define TOOLS_COPY_ORDER_CHECKS_H_

#include "tools/script/script_entries.h"

// For each INSTTYPE: an empty group name before others (error), a group
// named twice (warning), a piece appended to a file no earlier entry made
// (error), a file made twice (warning). Each slip is told once, on its
// type's or its group's line.
void CheckCopyOrders(const ScriptEntries& entries, Diagnostics* out);
// A REG, STARTPRG or STARTURL value with text after the comma that ends
// its last field (error).
void CheckCutFields(const ScriptEntries& entries, Diagnostics* out);

#endif  // TOOLS_COPY_ORDER_CHECKS_H_

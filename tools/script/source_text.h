// The publisher's source of setup.dat: UTF-8 text, one "KEY,VALUE" entry a
// line in file order; blank lines and lines beginning with '#' are skipped,
// a byte-order mark at the start and a CR before each line feed are
// dropped. Values are taken as written ("\n" stays backslash and n).
#ifndef TOOLS_SOURCE_TEXT_H_
#define TOOLS_SOURCE_TEXT_H_

#include <string>

#include "tools/script/script_entries.h"

// Converts every entry line to code page 932; `where` is its line number.
// A line that is no entry or cannot be converted adds an error instead.
void ReadSource(const std::string& text, ScriptEntries* entries,
                Diagnostics* diagnostics);

// The source line that ReadSource reads back as `entry` (code page 932
// bytes); false with `why` when there is none (the entry has no comma, a
// line break, a blank in its key, bytes without an exact UTF-8 form, ...).
// `line` then holds the nearest text.
bool EntryToLine(const std::string& entry, std::string* line, std::string* why);

#endif  // TOOLS_SOURCE_TEXT_H_

// Deletion of a file at the next system start: the program's own
// executable, which cannot delete itself while it runs.
//
// The NT family takes a delayed move. The Windows 9x family reads
// "NUL=<short path>" lines in the [rename] section of wininit.ini in the
// Windows directory; the program merges its line into that text file.
#ifndef REMOVAL_DEFERRED_DELETE_H_
#define REMOVAL_DEFERRED_DELETE_H_

// Schedules the file at the full `path` for deletion at the next start.
// Nothing is reported; on 9x a file without a short form (a missing one) is
// not entered.
void ScheduleDeleteAtReboot(const char* path);

// Adds "NUL=<shortPath>" at the end of the first [rename] section of the
// ini at `iniPath` (a header is matched by its first 8 bytes, any ASCII
// case), creating the section or the file when missing. An entry already
// there, byte for byte, leaves the file untouched. The ini is rewritten
// through `iniPath` + ".tmp" beside it, lines of any length whole; when
// the ini cannot be read, or the new one cannot be written whole or take
// its place, the ini stays as it was.
void AddRenameEntry(const char* iniPath, const char* shortPath);

#endif  // REMOVAL_DEFERRED_DELETE_H_

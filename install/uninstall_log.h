// The uninstall log: everything an install creates, recorded at the moment
// of its creation, in one ordered list without duplicates; and its file,
// uinst.dat, in the target directory.
//
// A record is a type letter followed by its text:
//   F  a file the install created        D  a directory, outermost first
//   R  a registry key with its root      O  save data (path or pattern)
//   E  the game's program name           T  the uninstall question
//   U  the uninstaller's caption
// uinst.dat holds the records one after the other, each ending in a NUL,
// then one more NUL; no header, count or checksum.
#ifndef INSTALL_UNINSTALL_LOG_H_
#define INSTALL_UNINSTALL_LOG_H_

#include <cstddef>

#include "base/bounds.h"
#include "platform/platform.h"

enum LogAddResult {
  kLogRefused = -1,  // the list is full, the text too long, or no memory
  kLogPresent = 0,   // an equal record is already in the list
  kLogAdded = 1,
};

// Appends the record `type` (its first letter) + `text` unless an equal one
// is present. A record the list has no room for is refused; what it would
// have named is undone by its creator and the install fails.
int AddLogRecord(const char* type, const char* text);

// Copies the text of the first record of `type` into `out` (room for 1024
// bytes) and returns 0; -1 when there is none.
int FindLogRecord(const char* type, char* out);

// Adds every record of the uinst.dat at `path`, up to the first empty one;
// a record too long for the list is skipped. 0 on success (also for a file
// without records), -1 when the file cannot be opened or held in memory.
int LoadUninstallLog(const char* path);

// The last install stage: adds the O, E and F records of this install and
// writes TargetDir\uinst.dat. Reports through InstallStatus, ErrorClass and
// ErrorText.
void SaveUninstallLog(plat::Window window);

// Writes the T and U records of the setup script, the list and the closing
// NUL to `file`. 0 on success, -1 at the first short write.
int WriteLogRecords(plat::File file);

// For the removal engine: the number of records, the record at `index`
// (0 is the oldest; type letter and text), and emptying the list.
int LogRecordCount();
const char* LogRecordAt(int index);
void ClearUninstallLog();

#endif  // INSTALL_UNINSTALL_LOG_H_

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
// then one more NUL; no header, count or checksum: its seal lies in the
// registry (install/log_seal.h).
#ifndef INSTALL_UNINSTALL_LOG_H_
#define INSTALL_UNINSTALL_LOG_H_

#include <cstddef>

#include "base/bounds.h"
#include "base/foreign_records.h"
#include "base/log_record_kinds.h"
#include "platform/platform.h"

enum LogAddResult {
  kLogRefused = -1,  // the list is full, the text too long, or no memory
  kLogPresent = 0,   // an equal record is already in the list
  kLogAdded = 1,
};

// Appends the record of `kind` and `text` unless an equal one is present. A record the list has no room for is refused; what it would
// have named is undone by its creator and the install fails.
int AddLogRecord(RecordKind kind, const char* text);

// Copies the text of the first record of `kind` into `out` (room for 1024
// bytes) and returns 0; -1 when there is none.
int FindLogRecord(RecordKind kind, char* out);

// TargetDir\uinst.dat into `out` (kTextSize bytes): the log an install
// writes, merges and seals, and whose seal goes with it.
void TargetLogPath(char* out);

// Adds every record of the uinst.dat at `path`, up to the first empty one;
// a record too long for the list, or past its room, is passed over and
// counted. 0 on success (also for a file without records), -1 when the
// file cannot be opened or held in memory; the list is then as it was.
int LoadUninstallLog(const char* path);
// Records passed over since the list was last emptied: they name what the
// removal cannot reach.
int LogRecordsPassedOver();
// What the seal says of the uinst.dat the list's read records came from
// (the bytes read, not the file as it may be now); kMatches when none
// was read.
LogSeal LoadedLogSeal();

// An earlier install's log in the target directory: its records join the
// list when it is readable whole and is this game's own, that is its own
// "F" record names `path` (its T and U texts may differ: a newer version
// of the game has other ones). A foreign log is left out, and a finished
// install replaces it. Of a log changed since its install or without its
// seal, only what the uninstaller would act on joins. 0 when merged, left
// out or missing; -1 when it is there but cannot be read whole (the list
// is then as it was).
int MergeEarlierLog(const char* path);

// The folders a record of this machine's log may name. The log's own
// folder is TargetDir: the uninstaller puts there the folder its log lies
// in.
struct MachineLogRoots {
  char windows[kPathSize];
  char system[kPathSize];
  LogRoots roots;
};
void FindLogRoots(MachineLogRoots* out);

// The last install stage: adds the O, E and F records of this install,
// writes TargetDir\uinst.dat and seals it (install/log_seal.h); a seal
// the registry refuses fails the stage as a registry entry does. A
// save-data path outside the target and the save-data folders is not
// recorded. A log that would hold more records,
// its T and U among them, than the list can read back is not written.
// Reports through InstallStatus, ErrorClass and ErrorText.
void SaveUninstallLog(plat::Window window);

// Writes the T and U records of the setup script, the list and the closing
// NUL to `file`. 0 on success, -1 at the first short write.
int WriteLogRecords(plat::File file);

// For the removal engine: the number of records, the record at `index`
// (0 is the oldest; type letter and text), and emptying the list.
int LogRecordCount();
const char* LogRecordAt(int index);
// Whether the record was read from a uinst.dat: only such a record can be
// foreign. What this run made was checked before it was made.
bool LogRecordFromFile(int index);
void ClearUninstallLog();

#endif  // INSTALL_UNINSTALL_LOG_H_

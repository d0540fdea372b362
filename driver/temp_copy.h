// The hand-over of a run to a copy of the program in a temporary folder:
// the uninstaller's, so that the game's folder can be emptied while the copy
// runs, and a multi-disc setup's started from a CD-ROM drive, so that the
// drive is free for the disc changes.
//
// Candidate folders, in this order: each entry of TMP (split at ';'), each
// entry of TEMP, the Windows directory's "temp" (the Windows directory
// itself when that is missing), and the documents folder (never created).
// The first that takes the copy wins. On the NT family the copy goes into
// a new folder "torvane_<32 random hexadecimal digits>" of that candidate,
// which only administrators and the system may write and which this
// process holds until it ends, so that nothing the player does to his own
// TMP reaches the elevated copy; on the 95 family into the candidate itself.
#ifndef DRIVER_TEMP_COPY_H_
#define DRIVER_TEMP_COPY_H_

// Names of the copies and the argument texts they are started with; the
// path always goes between double quotes.
extern const char kUninstallCopyName[];  // "uinst_torvane.exe"
extern const char kSetupCopyName[];      // "setup_torvane.exe"
extern const char kUninstallCopyArguments[];     // -u "%s"
extern const char kSetupCopyArguments[];         // -c "%s"
extern const char kCallerSetupCopyArguments[];   // -- -c "%s"

// Copies the program file `source` as `copyName` into the first candidate
// folder that takes it. 0 with the copy's full path in `candidate`
// (kTextSize bytes); -1 with the first non-empty folder tried in ErrorText
// (without its trailing backslash; empty when none was tried).
//
// A TMP or TEMP entry too long for `candidate` is passed over; when it is
// the first, ErrorText names its beginning.
int CopySelfToTemp(char* candidate, const char* copyName, const char* source);

// One candidate folder, in `candidate`: 0 with the copy's path there; -1
// when the folder is empty, missing or cannot take the copy (a read-only
// earlier copy is made writable first and replaced; a copy's own folder
// whose copy cannot be written is removed again).
int TryTempFolder(char* candidate, const char* copyName, const char* source);

// Copies the program (its path in SelectDir) as `copyName` and starts the
// copy with `argumentFormat` filled with SourceDir, after giving up the
// mutexes this run claimed, so the copy can claim them. 0 when the run is
// to end: the copy was made (started or not); -1 when no folder took it,
// with the first folder tried in ErrorText.
int HandOverToTempCopy(const char* copyName, const char* argumentFormat);

// Asks for the running program's own file to be deleted at the next
// system start, and then its folder when that is a copy's own: a temporary
// copy's last act.
void ScheduleOwnDeletion();

// Forgets the folder a search remembered.
void ResetTempCopyState();

#endif  // DRIVER_TEMP_COPY_H_

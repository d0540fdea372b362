// The one command-line switch and the single-instance mutexes.
//
//   [--] -c PATH   the setup's temporary copy (SetupCopyMode 1)
//   [--] -C PATH   a setup that skips the CD-ROM test (SetupCopyMode 2)
//   [--] -u PATH   the uninstaller's copy, PATH is the uninstall log
//   [--] -U PATH   only sets the path
// The "--" prefix sets CallerLaunch: the caller starts the game itself. The
// path goes to InstallContext.SourceDir, in double quotes when it holds
// blanks.
#ifndef DRIVER_COMMAND_LINE_H_
#define DRIVER_COMMAND_LINE_H_

// The flags the switch sets, for the rest of the run.
extern int CallerLaunch;    // the line began with "--"
extern int UninstallCopy;   // "-u": this run is the uninstaller's copy
extern int SetupCopyMode;   // "-c": 1, "-C": 2

// Reads the switch of `text` (the command line without the program's name)
// into the flags and SourceDir. A line that does not begin with a dash sets
// nothing. Only one switch is read; the rest of the line is ignored.
void ParseCommandLine(const char* text);

// 1 when this process now holds a new mutex named `name` (kept open until the
// process ends), or when `name` is null; 0 when the mutex existed already or
// could not be made.
int ClaimMutex(const char* name);

// Closes every mutex this process claimed, before it hands its run over to
// a copy that claims them again.
void ReleaseClaimedMutexes();
// Clears the flags and forgets the claimed mutexes without closing them (a
// fresh process).
void ResetCommandLineState();

#endif  // DRIVER_COMMAND_LINE_H_

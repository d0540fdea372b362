// The copy stage: uinst.exe and the file groups of the selected install
// type, copied block by block with a CRC-32 check, the progress bar of the
// progress dialog moved as they go.
//
// A file group is a script key whose value lists entries, separated by
// commas:
//   [medium ":"] source [":" ["+"] destination] ["=" size ["=" checksum]]
// medium   one character naming the key MEDIAn of the disc the file is on
//          (medium 0 without it)
// source   the file relative to the source folder; the destination,
//          relative to the target directory, is the source's name unless
//          given; "+" appends the source to the destination (a file split
//          into pieces)
// size     KiB, counted by the install type's total; "-" marks a directory
//          to create (a source beginning with '<' is expanded into an
//          absolute path)
// checksum the file's CRC-32 as "%X" prints it; none when empty
//
// Paths have at most 259 bytes. An entry whose source or destination path
// would be longer fails the stage before anything is made for it: its file
// could not be opened on the system either.
#ifndef INSTALL_FILE_COPY_H_
#define INSTALL_FILE_COPY_H_

#include <cstddef>
#include <cstdint>

#include "base/install_state.h"
#include "platform/platform.h"
#include "script/group_entry.h"

enum CopyMode {
  Plain = 0,    // created or emptied; nothing logged, counted or pumped
  NewFile = 1,  // created or emptied and logged ("F"); counted and pumped
  Append = 2,   // appended to an existing file; counted and pumped
};

// The selected install type's total in KiB, at least 1.
extern int CopyProgressTotal;
// KiB copied so far; kNothingCounted while uinst.exe is copied.
extern int CopyProgressDone;
constexpr int kNothingCounted = -1;

// Puts the stage's state (the media drive included) back to its start.
void ResetCopyState();

// The copy stage for install type `typeIndex`, shown in `window`. Reports
// through InstallStatus, ErrorClass and ErrorText. Returns 0 when every
// entry was handled, 1 after a failure or a cancel at the media prompt, -1
// when InstallStatus was already set before an entry.
int CopyFileGroups(plat::Window window, int typeIndex);

// out (kTextSize bytes) = SourceDir, the subfolder and the source, each joined
// with a backslash. A subfolder "..\x" goes up from SourceDir first.
// 0, or -1 when the path is longer than kPathMax.
int BuildSourcePath(char* out, const char* source, const char* subfolder);

// Copies `source` to `destination` as `mode` says. A non-empty `checksum`
// must equal the CRC-32 of the bytes copied. The destination gets the
// source's modification time as its access and modification times.
// 0 on success; -1 with ErrorText and ErrorClass set. A cancel seen after a
// block ends the copy early with 0: the stage stops at its next check.
int CopyFileChecked(const char* source, const char* destination,
                    plat::Window window, CopyMode mode, const char* checksum);

// Counts `bytes` as copied (KiB, rounded up) and moves the progress bar
// to the percentage of the total (0 while nothing is counted).
void AdvanceCopyProgress(plat::Window window, int64_t bytes);

#endif  // INSTALL_FILE_COPY_H_

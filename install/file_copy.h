// Copying one file block by block with a CRC-32 check, and the progress
// bar of the progress dialog moved as the copy stage goes.
#ifndef INSTALL_FILE_COPY_H_
#define INSTALL_FILE_COPY_H_

#include <cstddef>
#include <cstdint>

#include "base/install_state.h"
#include "platform/platform.h"

enum class CopyMode {
  Plain,    // created or emptied; nothing logged, counted or pumped
  NewFile,  // created or emptied, logged as a file; counted and pumped
  Append,   // appended to an existing file; counted and pumped
};

// The selected install type's total in KiB, at least 1.
extern int CopyProgressTotal;
// KiB copied so far; kNothingCounted while uinst.exe is copied.
extern int CopyProgressDone;
constexpr int kNothingCounted = -1;

// Puts the stage's state (the media drive included) back to its start.
void ResetCopyState();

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

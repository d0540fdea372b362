// The install directory: derived from the script's TARGETDIR, and the space
// the selected install type needs against what its drive has free.
#ifndef INSTALL_TARGET_DIR_H_
#define INSTALL_TARGET_DIR_H_

#include "base/bounds.h"

// What TargetDir holds in place of a folder longer than kMaxTargetLength:
// deeper paths leave too little of the system's 260 bytes for the game's
// own files.
extern const char kTargetTooDeep[];
// The disk-space line of the options dialog.
extern char DiskSpaceText[kNameSize];

// Empties DiskSpaceText and forgets the last free-space answer.
void ResetTargetDir();

// Derives TargetDir from the TARGETDIR key and refreshes DiskSpaceText.
void RecomputeTargetDir();

// Megabytes free for the caller on the drive of `path` ("X:\..."), asked
// once per change of drive letter.
unsigned FreeSpaceMB(const char* path);

// Megabytes the selected install type needs, with a margin of 4.
unsigned RequiredMB();

// DiskSpaceText = the required and free megabytes for TargetDir.
void FormatSpaceLine();

// Whether `path` begins with an ASCII letter and a colon.
bool StartsWithDriveLetter(const char* path);
// The root "X:\" of the drive a path lies on.
void DriveRootOf(const char* path, char root[4]);

#endif  // INSTALL_TARGET_DIR_H_

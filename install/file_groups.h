// The copy stage: uinst.exe and the file groups of the selected install
// type, each file copied as install/file_copy.h says.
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
#ifndef INSTALL_FILE_GROUPS_H_
#define INSTALL_FILE_GROUPS_H_

#include "platform/platform.h"

// The uninstaller's name in the target directory.
extern const char kUninstallerName[];  // "uinst.exe"

// The copy stage for install type `typeIndex`, shown in `window`. Reports
// through InstallStatus, ErrorClass and ErrorText. Returns 0 when every
// entry was handled, 1 after a failure or a cancel at the media prompt, -1
// when InstallStatus was already set before an entry.
int CopyFileGroups(plat::Window window, int typeIndex);

// out (kTextSize bytes) = SourceDir, the subfolder and the source, each joined
// with a backslash. A subfolder "..\x" goes up from SourceDir first.
// 0, or -1 when the path is longer than kPathMax.
int BuildSourcePath(char* out, const char* source, const char* subfolder);

#endif  // INSTALL_FILE_GROUPS_H_

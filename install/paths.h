// Path tests and the directory creators of the install engine. Every
// directory they create is recorded in the uninstall log ("D"), outermost
// level first, at the moment of its creation.
#ifndef INSTALL_PATHS_H_
#define INSTALL_PATHS_H_

// True for a drive root ("C:" or "C:\", whether or not the drive exists)
// and for an existing directory.
bool IsDirectoryPath(const char* path);
// True when the path's file status can be read (a file or a directory). A
// path holding '?' or '*' never exists.
bool PathExists(const char* path);
// True when the part of `path` before its last backslash is not a
// directory (also when there is no backslash).
bool ParentDirectoryMissing(const char* path);

// Whether `path` leads through a link (a junction, a symbolic link) below
// the folder of this install it lies in by its names: the target, the
// start menu, the desktop or a save-data folder, the deepest that holds
// it. Such a path reaches what the install never made, and is neither
// written nor deleted. A path in none of them has no level to judge.
bool PassesThroughLink(const char* path);
// The same, and whether nothing is there (plat::kReachPlain, kReachLink,
// kReachMissing; plain for a path in none of those folders).
int ReachOf(const char* path);

// Creates every missing level of `path`, the path itself included. On a
// failure ErrorText names the level that could not be made ("\"%s\"を作成
// できません。") and the result is -1; the levels made before it stay
// recorded. A double-byte character whose second byte is 0x5C never counts
// as a separator.
int CreateDirectoryTree(const char* path);
// The same for every level above the last one.
int CreateParentDirectories(const char* path);

#endif  // INSTALL_PATHS_H_

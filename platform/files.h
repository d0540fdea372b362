// Memory, files, folders and drives; deletion at the next start.
#ifndef PLATFORM_FILES_H_
#define PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

namespace plat {

// ---- memory ---------------------------------------------------------------
// The few long-lived heap blocks go through here so tests can refuse them.
void* AllocateBlock(size_t size);
void FreeBlock(void* block);

// ---- files -----------------------------------------------------------------
// Size of the file at `path`, or -1 when it cannot be examined.
int64_t FileSizeOf(const char* path);
// Reads up to `size` bytes from the start of the file into `buffer`.
// Returns the number of bytes read, -1 when the file cannot be opened.
int64_t ReadFileStart(const char* path, void* buffer, size_t size);

// What lies at a path.
constexpr int kPathMissing = -1;
constexpr int kPathFile = 0;
constexpr int kPathDirectory = 1;
int PathKind(const char* path);
// True only when the system says nothing is at `path` (no such file, no
// such folder on the way); false when something is there or the system
// cannot tell (access refused, a sharing violation).
bool PathAbsent(const char* path);

// Open files, read and written in binary mode. FileOpen returns nullptr
// when the file cannot be opened: kRead needs an existing file, kCreate
// creates or empties it, kAppend needs an existing file and writes at its
// end.
typedef void* File;
enum class OpenMode { kRead, kCreate, kAppend };
File FileOpen(const char* path, OpenMode mode);
// Bytes read (0 at the end of the file), -1 on a read error.
int64_t FileRead(File file, void* buffer, size_t size);
// Bytes written; fewer than `size` means the write failed.
size_t FileWrite(File file, const void* bytes, size_t size);
void FileClose(File file);

// What the file system tells about a path. Times count 100-nanosecond
// intervals since 1601 (a FILETIME). A path holding '?' or '*' never has a
// status.
struct FileStatus {
  int64_t size;
  uint64_t modified;
  bool directory;
};
// 0 on success, -1 when the path cannot be examined.
int GetFileStatus(const char* path, FileStatus* status);
// Sets a file's access and modification times. 0 on success, -1 on failure.
int SetFileTimes(const char* path, uint64_t accessed, uint64_t modified);
// Gives a file the plain attributes (FILE_ATTRIBUTE_NORMAL), so that a
// read-only or hidden file can be replaced or deleted.
int SetNormalAttributes(const char* path);

// One directory level, with default security. 0 on success, -1 on failure.
int MakeDirectory(const char* path);
// Removes a directory if it is empty. 0 on success, -1 on failure.
int RemoveEmptyDirectory(const char* path);
// Deletes a file. 0 on success, -1 on failure (missing, read-only, in use).
int RemoveFile(const char* path);
// Renames a file within its volume; the new name must not exist.
int RenameFile(const char* from, const char* to);

// A directory search for a pattern whose last component may hold '*' and
// '?'. FindFirst returns nullptr when nothing matches; FindNext 1 for the
// next match, 0 when there is none left.
typedef void* Search;
struct FoundFile {
  char name[260];
  bool directory;
};
Search FindFirst(const char* pattern, FoundFile* found);
int FindNext(Search search, FoundFile* found);
void FindEnd(Search search);

// Whether `path`, which lies below the folder `root` by its names, leads
// elsewhere on the disk: a level after the root, the path itself included,
// is a reparse point (a junction, a symbolic link, a mount point), or the
// system places what the path opens outside the root (its final path,
// where the system tells it). False when the levels that exist below the
// root are plain. The 95 family has no links.
constexpr int kReachPlain = 0;
constexpr int kReachLink = 1;
constexpr int kReachMissing = -1;  // nothing is at the path: a level is not there
int LeadsThroughLink(const char* root, const char* path);

// ---- deletion at the next start --------------------------------------------
// The short (8.3) form of the existing `path` into `buffer` of `size` bytes.
// Returns its length; 0 when the path does not exist or its short form does
// not fit.
size_t ShortPathOf(const char* path, char* buffer, size_t size);
// Asks the system to delete the file at its next start (a delayed move
// without a new name; the NT family's way). 0 when the request is taken.
int ScheduleRemovalAtReboot(const char* path);

// ---- a folder of the program's own -------------------------------------------
// `size` bytes of the system's random generator into `buffer`. 0 on
// success, -1 when the system has none.
int RandomBytes(void* buffer, size_t size);
// Makes the folder `path`, which must not exist yet, and keeps it open
// until CloseKernelHandle: only administrators and the system may write in
// it and in what it will hold (the NT family's security), and while it is
// held nobody can rename or remove it, not even whoever may delete in its
// parent. nullptr when something is there already or it cannot be made.
Handle MakePrivateDirectory(const char* path);

// ---- drives and folders ----------------------------------------------------
// Drive types with their Win32 values.
constexpr int kDriveUnknown = 0;
constexpr int kDriveNoRootDir = 1;
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
constexpr int kDriveRemote = 4;
constexpr int kDriveCdrom = 5;
constexpr int kDriveRamdisk = 6;
// Type of the drive whose root is `root` ("E:\").
int DriveTypeOf(const char* root);
// Free bytes available to the caller on the drive of `root`.
// 0 on success, -1 on failure.
int FreeBytesAvailable(const char* root, uint64_t* bytes);

// The volume label of the drive whose root is `root` ("E:\"), cut to
// `size` bytes. 0 on success, -1 when the volume cannot be read.
int VolumeLabel(const char* root, char* buffer, size_t size);

// Shell folder identifiers with their CSIDL values.
constexpr int kCsidlPrograms = 2;
constexpr int kCsidlPersonal = 5;  // the documents folder
constexpr int kCsidlDesktopDirectory = 16;
constexpr int kCsidlProgramFiles = 38;
// Copies the path of a shell folder into a buffer of at least 260 bytes.
// 1 on success, 0 on failure (the buffer is then unspecified).
int ShellFolderPath(int csidl, char* buffer);
// The Windows directory, cut to `size` bytes; returns its length, 0 on
// failure.
size_t WindowsDirectory(char* buffer, size_t size);
// The system directory (system32) the same way.
size_t SystemDirectory(char* buffer, size_t size);

// Opens the shell's folder browser owned by `owner`, rooted at the desktop,
// limited to file-system folders, with the first command of its system menu
// greyed. On a choice the path goes into `buffer` (260 bytes) and the result
// is 1; on cancel the buffer is unchanged and the result is 0.
int BrowseFolder(Window owner, const char* title, char* buffer);

}  // namespace plat

#endif  // PLATFORM_FILES_H_

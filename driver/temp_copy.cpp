#include "driver/temp_copy.h"

#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "driver/command_line.h"
#include "driver/relaunch.h"
#include "install/file_copy.h"
#include "install/paths.h"
#include "platform/platform.h"
#include "removal/deferred_delete.h"

const char kUninstallCopyName[] = "uinst_torvane.exe";
const char kSetupCopyName[] = "setup_torvane.exe";
const char kUninstallCopyArguments[] = "-u \"%s\"";
const char kSetupCopyArguments[] = "-c \"%s\"";
const char kCallerSetupCopyArguments[] = "-- -c \"%s\"";

namespace {

// A whole TMP is read (kEnvironmentSize), so the entries after an
// over-long one are still tried.
constexpr char kEntrySeparator = ';';
const char kWindowsTemp[] = "\\temp";
// A copy's own folder: this and random hexadecimal digits.
const char kOwnFolderPrefix[] = "torvane_";
constexpr size_t kOwnFolderNameLength =
    sizeof kOwnFolderPrefix - 1 + 2 * kOwnFolderRandomBytes;
// Room of an argument text: SourceDir whole, with the longest format.
constexpr size_t kArgumentsSize = kTextSize + sizeof kCallerSetupCopyArguments;

// The first non-empty folder of the running search, for the message that
// names it; the copy's own failure texts must not replace it.
struct Search {
  bool remembered;
  char firstFolder[kTextSize];
  // The copy's own folder, held open from its making until the copy has
  // started (the end of this process), so it cannot be swapped.
  plat::Handle ownFolder;
};
Search g_search;
char g_variable[kEnvironmentSize];

void Remember(const char* folder) {
  if (g_search.remembered) return;
  g_search.remembered = true;
  CopyText(g_search.firstFolder, kTextSize, folder);
  CopyText(InstallContext.ErrorText, kTextSize, folder);
}

// Each entry of the variable `name` in turn; 0 at the first that took
// the copy, -1 when the variable is unset or none did.
int TryVariableEntries(char* candidate, const char* name, const char* copyName,
                       const char* source) {
  if (!plat::ReadEnvironment(name, g_variable, sizeof g_variable)) return -1;
  const char* entry = g_variable;
  for (;;) {
    const char* end = strchr(entry, kEntrySeparator);
    if (!end) end = entry + strlen(entry);
    size_t length = static_cast<size_t>(end - entry);
    CopyTextPart(candidate, kTextSize, entry, length);
    if (length < kTextSize) {
      if (TryTempFolder(candidate, copyName, source) == 0) return 0;
    } else {
      // Cut, it would name another folder: passed over, but the message
      // may still point at it.
      Remember(candidate);
    }
    if (*end == '\0') return -1;
    entry = end + 1;
  }
}

// The Windows directory's temp folder, else the Windows directory; then
// the documents folder.
int TrySystemFolders(char* candidate, const char* copyName,
                     const char* source) {
  if (plat::WindowsDirectory(candidate, kPathSize) == 0) return -1;
  AppendText(candidate, kTextSize, kWindowsTemp);
  if (!IsDirectoryPath(candidate) &&
      plat::WindowsDirectory(candidate, kPathSize) == 0) {
    return -1;
  }
  if (TryTempFolder(candidate, copyName, source) == 0) return 0;
  if (!plat::ShellFolderPath(plat::kCsidlPersonal, candidate)) return -1;
  return TryTempFolder(candidate, copyName, source);
}

// The player owns his TMP and everything he plants in it; on the NT family
// the elevated copy therefore goes into a new folder that only
// administrators may write. The 95 family has no security to keep.
bool WantsOwnFolder() {
  plat::VersionInfo version{0, 0, 0};
  return plat::QueryVersion(&version) != 0 ||
         version.platformId != plat::kPlatformWindows9x;
}

// Appends "\torvane_<random>" to `candidate` (a folder of `length` bytes,
// with room for the name) and makes that folder, held; -1 with
// `candidate` unchanged when no new name could be made.
int MakeOwnFolder(char* candidate, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  for (int attempt = 0; attempt < kOwnFolderTries; ++attempt) {
    unsigned char random[kOwnFolderRandomBytes];
    // Without the system's generator a name could be guessed.
    if (plat::RandomBytes(random, sizeof random) != 0) return -1;
    char* at = candidate + length;
    *at++ = '\\';
    at += CopyText(at, kTextSize - (at - candidate), kOwnFolderPrefix);
    for (unsigned char byte : random) {
      *at++ = kDigits[byte >> 4];
      *at++ = kDigits[byte & 15];
    }
    *at = '\0';
    // Something of that name already there is someone else's.
    g_search.ownFolder = plat::MakePrivateDirectory(candidate);
    if (g_search.ownFolder) return 0;
  }
  candidate[length] = '\0';
  return -1;
}

// Gives up the folder made for a copy that could not be written, whose
// path is `copy`.
void DropOwnFolder(char* copy) {
  plat::CloseKernelHandle(g_search.ownFolder);
  g_search.ownFolder = nullptr;
  plat::RemoveFile(copy);
  *FindLastBackslash(copy) = '\0';
  plat::RemoveEmptyDirectory(copy);
}

}  // namespace

int TryTempFolder(char* candidate, const char* copyName, const char* source) {
  size_t length = strlen(candidate);
  // A backslash of its own, never the second byte of a character such as
  // ソ, which ends a folder name that is still a folder.
  if (length > 0 && FindLastBackslash(candidate) == candidate + length - 1) {
    candidate[--length] = '\0';
  }
  if (length == 0) return -1;
  Remember(candidate);
  if (!IsDirectoryPath(candidate)) return -1;
  const bool own = WantsOwnFolder();
  // The copy's path must fit whole; a cut one would name another file.
  const size_t folderName = own ? 1 + kOwnFolderNameLength : 0;
  if (length + folderName + 1 + strlen(copyName) >= kTextSize) return -1;
  if (own && MakeOwnFolder(candidate, length) != 0) return -1;
  AppendText(candidate, kTextSize, "\\");
  AppendText(candidate, kTextSize, copyName);
  // A read-only or hidden copy of an earlier run is replaced.
  if (!own) plat::SetNormalAttributes(candidate);
  if (CopyFileChecked(source, candidate, nullptr, CopyMode::Plain, nullptr) == 0) {
    return 0;
  }
  if (own) DropOwnFolder(candidate);
  return -1;
}

int CopySelfToTemp(char* candidate, const char* copyName, const char* source) {
  InstallContext.ErrorText[0] = '\0';
  ResetTempCopyState();
  if (TryVariableEntries(candidate, "TMP", copyName, source) == 0 ||
      TryVariableEntries(candidate, "TEMP", copyName, source) == 0 ||
      TrySystemFolders(candidate, copyName, source) == 0) {
    return 0;
  }
  CopyText(InstallContext.ErrorText, kTextSize,
           g_search.remembered ? g_search.firstFolder : "");
  return -1;
}

int HandOverToTempCopy(const char* copyName, const char* argumentFormat) {
  char arguments[kArgumentsSize];
  FormatText(arguments, sizeof arguments, argumentFormat,
             InstallContext.SourceDir);
  char copyPath[kTextSize];
  if (CopySelfToTemp(copyPath, copyName, InstallContext.SelectDir) != 0) {
    return -1;
  }
  // The copy claims CSETUP_MUTEX at its start, while this process may
  // still exist: the mutex is given up before the copy starts.
  ReleaseClaimedMutexes();
  StartAndReplace(copyPath, arguments);
  return 0;
}

void ScheduleOwnDeletion() {
  char ownPath[kPathSize];
  if (plat::OwnProgramPath(ownPath, sizeof ownPath) == 0) return;
  ScheduleDeleteAtReboot(ownPath);
  // Then the copy's own folder: the system carries the requests out in
  // their order, so the folder is empty by its turn.
  char* cut = FindLastBackslash(ownPath);
  if (!cut || !WantsOwnFolder()) return;
  *cut = '\0';
  char* folder = FindLastBackslash(ownPath);
  if (folder && StartsWithNoCase(folder + 1, kOwnFolderPrefix)) {
    ScheduleDeleteAtReboot(ownPath);
  }
}

void ResetTempCopyState() {
  g_search.remembered = false;
  g_search.firstFolder[0] = '\0';
  plat::CloseKernelHandle(g_search.ownFolder);
  g_search.ownFolder = nullptr;
}

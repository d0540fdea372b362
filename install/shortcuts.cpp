#include "install/shortcuts.h"

#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/safe_paths.h"
#include "install/install_errors.h"
#include "install/paths.h"
#include "install/uninstall_log.h"
#include "script/expand.h"
#include "script/setup_script.h"

namespace {

constexpr char kProgramEntry[] = "STARTPRG,";
constexpr char kUrlEntry[] = "STARTURL,";
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
// What a shortcut that cannot be attempted reports, as a failed save would.
constexpr long kNotSaved = -1;

bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The C library's white space. No byte of a double-byte character is one.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// folder\name + extension into `path` (kTextSize bytes, cut for the error
// text only). False when the whole path would exceed the system's 259 bytes
// (a shortened name would be another file), and when it would not lie in
// the folder.
bool JoinShortcutPath(char* path, const char* folder, const char* name,
                      const char* extension) {
  CopyText(path, kTextSize, folder);
  AppendText(path, kTextSize, "\\");
  AppendText(path, kTextSize, name);
  AppendText(path, kTextSize, extension);
  return strlen(folder) + 1 + strlen(name) + strlen(extension) < kPathSize &&
         IsPathWithin(path, folder);
}

// A saved shortcut is recorded; one that was not names itself, and so does
// one that no record could name, which would never be removed again.
int FinishShortcut(long result, const char* path) {
  if (result >= 0 && AddLogRecord(RecordKind::kFile, path) == kLogRefused) {
    plat::RemoveFile(path);
    result = kNotSaved;
  }
  if (result < 0) {
    SetError(kErrorWrite, kCannotCreate, path);
    return -1;
  }
  return 0;
}

}  // namespace

int CreateProgramShortcut(const char* folder, const char* name,
                          const char* command) {
  // The target: a quoted path keeps both quotation marks (an unclosed one
  // runs to the end); otherwise the path ends at the first white space.
  const char* end = command;
  if (*end == '"') {
    const char* close = strchr(end + 1, '"');
    end = close ? close + 1 : end + strlen(end);
  } else {
    while (*end && !IsWhiteSpace(*end)) ++end;
  }
  char target[kTextSize];
  CopyTextPart(target, sizeof target, command,
               static_cast<size_t>(end - command));
  const char* arguments = end;
  while (IsWhiteSpace(*arguments)) ++arguments;

  char path[kTextSize];
  long result = kNotSaved;
  if (JoinShortcutPath(path, folder, name, ".lnk")) {
    result = plat::SaveShellLink(path, target, "", arguments,
                                 InstallContext.TargetDir, "", 0, kShowNormal);
  }
  return FinishShortcut(result, path);
}

int CreateUrlShortcut(const char* name, const char* url) {
  char path[kTextSize];
  long result = kNotSaved;
  if (JoinShortcutPath(path, InstallContext.MenuDir, name, ".url")) {
    result = plat::SaveInternetShortcut(path, url);
  }
  return FinishShortcut(result, path);
}

void CreateShortcuts(plat::Window window) {
  plat::PumpMessages(window);
  bool menuMade = false;
  for (const char* entry = FirstEntry(); entry; entry = NextEntry(entry)) {
    bool program = StartsWith(entry, kProgramEntry);
    if (!program && !StartsWith(entry, kUrlEntry)) continue;
    const char* value = MatchTypeCondition(
        entry + (program ? sizeof kProgramEntry : sizeof kUrlEntry) - 1);
    if (!value) continue;
    char name[kTextSize], unused[kTextSize], command[kTextSize];
    value = NextExpandedField(name, sizeof name, value);
    if (program) value = NextExpandedField(unused, sizeof unused, value);
    NextExpandedField(command, sizeof command, value);

    // The folder is made just before its first shortcut, so a script whose
    // entries all fail their conditions leaves none behind. It lies in the
    // start menu, where the uninstaller looks for what it may remove.
    if (!menuMade) {
      if (!IsPathWithin(InstallContext.MenuDir, InstallContext.StartMenuDir)) {
        FailStage(kErrorWrite, kCannotCreate, InstallContext.MenuDir);
        return;
      }
      if (CreateDirectoryTree(InstallContext.MenuDir) != 0) {
        ErrorClass = kErrorWrite;
        InstallStatus = kStatusFailed;
        return;
      }
      menuMade = true;
    }
    plat::PumpMessages(window);
    if (!program) {
      if (CreateUrlShortcut(name, command) != 0) InstallStatus = kStatusFailed;
      continue;
    }
    if (CreateProgramShortcut(InstallContext.MenuDir, name, command) != 0) {
      InstallStatus = kStatusFailed;
    }
    if (DesktopShortcutState == kDesktopShortcutWanted) {
      plat::PumpMessages(window);
      if (CreateProgramShortcut(InstallContext.DesktopDir, name, command) != 0) {
        InstallStatus = kStatusFailed;
      }
      DesktopShortcutState = kDesktopShortcutAttempted;
    }
  }
}

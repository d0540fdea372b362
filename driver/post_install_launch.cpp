#include "driver/post_install_launch.h"

#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "environment/desktop_user.h"
#include "platform/platform.h"

namespace {

const char kOpenCommandKey[] = "\\shell\\open\\command";
const char kPlaceholder[] = "%1";
// Each text here (class name with its key path, command template, target,
// command line) has a buffer of kCommandFieldSize; what does not fit is
// refused rather than cut, since a cut command would run something else.
// Lets the started program come up before the installer goes on.
const unsigned kStartPauseMs = 500;

// The default value of `subkey` under HKEY_CLASSES_ROOT into `buffer` of
// kCommandFieldSize bytes (at most 254 bytes of text). -1 when the key does not
// open or the value is missing or too long. An open command is read as the
// shell reads it: stored as an expandable string, as .txt's
// "%SystemRoot%\system32\NOTEPAD.EXE %1" is, its environment references
// are filled in.
int ReadClassValue(const char* subkey, char* buffer, bool command) {
  plat::RegKey key;
  if (plat::RegistryOpen(plat::RegistryRoot(plat::RegRoot::kClassesRoot),
                         subkey, plat::kKeyRead, &key) != 0) {
    return -1;
  }
  int result =
      command ? plat::RegistryQueryExpandedText(key, "", buffer, kCommandFieldSize)
              : plat::RegistryQueryText(key, "", buffer, kCommandFieldSize);
  plat::RegistryClose(key);
  return result;
}

}  // namespace

const char* FileExtensionOf(const char* text) {
  const char* mark = text;
  const char* p = text;
  for (; *p; ++p) {
    if (*p == '\\' || *p == '.' || *p == ':' || *p == '/') mark = p;
  }
  return *mark == '.' ? mark : p;
}

int OpenDocument(const char* target, const char* extension) {
  char commandLine[kCommandFieldSize];
  if (BuildOpenCommand(extension, target, commandLine, sizeof commandLine) !=
      0) {
    // Only web pages have handlers to fall back to.
    if (!EqualsNoCase(extension, ".html")) return -1;
    if (BuildOpenCommand("HTTP", target, commandLine, sizeof commandLine) !=
            0 &&
        BuildOpenCommand("htmlfile", target, commandLine,
                         sizeof commandLine) != 0) {
      return -1;
    }
  }
  // A document has no name of its own to show: its path tells the user
  // what could not be opened.
  StartCommand(target, commandLine);
  return 0;
}

int BuildOpenCommand(const char* name, const char* target, char* commandLine,
                     size_t size) {
  // An empty name is no extension and no class.
  if (!name[0]) return -1;
  char keyPath[kCommandFieldSize];
  if (name[0] == '.') {
    if (ReadClassValue(name, keyPath, false) != 0 || !keyPath[0]) return -1;
  } else {
    if (strlen(name) >= sizeof keyPath) return -1;
    CopyText(keyPath, sizeof keyPath, name);
  }
  if (strlen(keyPath) + strlen(kOpenCommandKey) >= sizeof keyPath) return -1;
  AppendText(keyPath, sizeof keyPath, kOpenCommandKey);

  char command[kCommandFieldSize];
  if (ReadClassValue(keyPath, command, true) != 0) return -1;
  size_t targetLength = strlen(target);
  if (targetLength >= kCommandFieldSize) return -1;

  // Only the first "%1" is a placeholder. The template is copied, never
  // used as a format, so "%*", "%L" or a reference in a plain text value
  // reach the command line unchanged; the target is never expanded.
  const char* placeholder = strstr(command, kPlaceholder);
  size_t length = placeholder
                      ? strlen(command) - strlen(kPlaceholder) + targetLength
                      : strlen(command) + 3 + targetLength;
  if (length >= size) return -1;
  if (placeholder) {
    size_t before = static_cast<size_t>(placeholder - command);
    memcpy(commandLine, command, before);
    memcpy(commandLine + before, target, targetLength);
    strcpy(commandLine + before + targetLength,
           placeholder + strlen(kPlaceholder));
  } else {
    strcpy(commandLine, command);
    strcat(commandLine, " \"");
    strcat(commandLine, target);
    strcat(commandLine, "\"");
  }
  return 0;
}

void ReportFailedStart(const char* displayName) {
  char message[kTextSize];
  FormatText(message, sizeof message, "「%s」を実行できません！",
             displayName ? displayName : "");
  plat::ShowMessage(nullptr, message, "実行エラー", plat::kMbIconError);
}

int StartCommand(const char* displayName, const char* commandLine) {
  // Where the desktop user's launch applies, nothing starts with this
  // process's administrator's token: an elevated viewer's Open dialog is a
  // file manager with the administrator's rights.
  int started =
      DesktopUserLaunch
          ? LaunchAsDesktopUser(nullptr, commandLine) == 0
          : plat::StartProcess(nullptr, commandLine, false,
                               plat::kHighPriorityClass |
                                   plat::kCreateUnicodeEnvironment) == 0;
  if (!started) ReportFailedStart(displayName);
  plat::ChangeDirectory(InstallContext.ProgramDir);
  if (started) plat::Pause(kStartPauseMs);
  return started ? 1 : 0;
}

// Process-wide state shared by the installer's subsystems.
//
// The program is one thread that passes paths, outcomes and flags between its
// parts through these values rather than through arguments. They live from
// program start to exit; ResetInstallState() puts them back to their start
// values (tests call it between cases).
#ifndef BASE_INSTALL_STATE_H_
#define BASE_INSTALL_STATE_H_

#include "base/bounds.h"

// Outcome of the install job, or of the uninstall confirmation.
enum InstallStatusValue {
  kStatusOk = 0,         // running, or finished without failure
  kStatusCancelled = 1,  // cancelled by the user
  kStatusFailed = 2,     // an install stage failed
};
extern int InstallStatus;

// What kind of failure set InstallStatus to kStatusFailed.
enum ErrorClassValue {
  kErrorNone = 0,
  kErrorMediaRead = 1,  // a source file cannot be read or its CRC differs
  kErrorWrite = 2,      // a destination cannot be created or written
  kErrorRegistry = 3,   // a registry value cannot be written
};
extern int ErrorClass;

// The process-wide text buffers, code page 932, NUL-terminated.
struct InstallContextRecord {
  char ProgramDir[kTextSize];
  char SourceDir[kTextSize];
  char SourceSubdir[kTextSize];
  char TargetDir[kTextSize];
  char MenuDir[kTextSize];
  char StartMenuDir[kTextSize];
  char DesktopDir[kTextSize];
  char ProgramFilesDir[kTextSize];
  char SelectDir[kTextSize];
  char SaveGameDir[kTextSize];
  char AppDataDir[kTextSize];
  char TitleText[kTextSize];
  char ErrorText[kTextSize];
  char UserHive[kPathSize];
};
extern InstallContextRecord InstallContext;

// Flags of the driver and the dialogs.
extern int OptionsAccepted;
extern char UninstallCaption[kTextSize];
// Whether the desktop gets a copy of the first program shortcut.
enum DesktopShortcutValue {
  kDesktopShortcutOff = 0,        // the options dialog's box unticked
  kDesktopShortcutWanted = 1,     // ticked, and not yet made
  kDesktopShortcutAttempted = 2,  // the shortcut stage has tried it
};
extern int DesktopShortcutState;
extern int RemoveSaveData;
extern int FilesLeft;
extern int DesktopUserLaunch;
// Last result of LoadSetupScript: -2 refused, -1 unreadable, n >= 0 types.
extern int InstallTypeCount;

// Caption of every setup-mode message box and of the options dialog's
// title suffix source: "インストール".
extern const char kSetupCaption[];

// Puts every value above back to its state at program start.
void ResetInstallState();

#endif  // BASE_INSTALL_STATE_H_

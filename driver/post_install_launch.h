// Opening the document or web page a setup script names with DOC, through
// the open command the system registers for its extension.
#ifndef DRIVER_POST_INSTALL_LAUNCH_H_
#define DRIVER_POST_INSTALL_LAUNCH_H_

#include <cstddef>

// The extension of `text`: from its last dot on (".html") when no '\',
// ':' or '/' follows that dot, else the empty text at its end. Points into
// `text`.
const char* FileExtensionOf(const char* text);

// Runs the open command registered for `extension` with `target` filled
// in; ".html" (in any letter case) falls back to the "HTTP" handler and
// then to the "htmlfile" class. 0 when a command was found and its start
// attempted, -1 when none was found (nothing is shown then).
int OpenDocument(const char* target, const char* extension);

// The open command of the file class `name`, or of the class an extension
// (".pdf") names under HKEY_CLASSES_ROOT, with `target` in place of its
// first "%1", or appended in double quotes after a blank when it has none,
// into `commandLine` of `size` bytes. Every other '%' stays as it is. 0, or
// -1 when no command is registered or the command line would not fit.
int BuildOpenCommand(const char* name, const char* target, char* commandLine,
                     size_t size);

// Starts `commandLine`, under the desktop user's token where his launch
// applies (DesktopUserLaunch), never then with this process's; when that
// fails, says that `displayName` cannot be run. Either way the current
// directory goes back to ProgramDir. 1 when the process was created, 0
// when not.
int StartCommand(const char* displayName, const char* commandLine);

// Tells the user that `displayName` cannot be run ("実行エラー").
void ReportFailedStart(const char* displayName);

#endif  // DRIVER_POST_INSTALL_LAUNCH_H_

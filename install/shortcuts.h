// The shortcut stage: a program shortcut (.lnk) in the game's start-menu
// folder for each STARTPRG entry, a copy of the first one on the desktop when
// the user wants it, and an Internet shortcut (.url) for each STARTURL entry.
//
//   STARTPRG,[?INSTTYPEn?]name,(unused),command
//   STARTURL,[?INSTTYPEn?]name,url
//
// The job has initialised COM for the thread before this stage. Every saved
// shortcut file and every directory made for MenuDir is recorded in the
// uninstall log.
#ifndef INSTALL_SHORTCUTS_H_
#define INSTALL_SHORTCUTS_H_

#include "platform/platform.h"

// The stage. A shortcut that cannot be saved fails the install but not the
// stage: the later entries are still handled, and ErrorText names the last
// failure. A start-menu folder that cannot be made ends the stage at once.
void CreateShortcuts(plat::Window window);

// Saves folder\name.lnk for `command` (a program path, double-quoted or up
// to the first white space, then its arguments), starting in TargetDir.
// 0 when saved and recorded; -1 with ErrorText and ErrorClass set.
int CreateProgramShortcut(const char* folder, const char* name,
                          const char* command);

// Saves MenuDir\name.url, which opens `url`. 0 or -1 as above.
int CreateUrlShortcut(const char* name, const char* url);

#endif  // INSTALL_SHORTCUTS_H_

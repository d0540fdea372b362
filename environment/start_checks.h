// The folders an install refers to, found before the options dialog opens.
#ifndef ENVIRONMENT_START_CHECKS_H_
#define ENVIRONMENT_START_CHECKS_H_

// Fills the programs, start-menu and desktop folders (and on Vista and later
// the desktop user's folders and hive). 0, or -1 with the failed stage's
// name in ErrorText. The uninstaller asks them too: they are where its
// log's shortcuts and save data may lie.
int FindUserFolders();

// FindUserFolders, then expands the script's SELECTDIR, TARGETDIR and
// MENUDIR. Returns 0, or -1 after it has shown its own message.
int RunStartChecks();

#endif  // ENVIRONMENT_START_CHECKS_H_

// The folders an install refers to, found before the options dialog opens.
#ifndef ENVIRONMENT_START_CHECKS_H_
#define ENVIRONMENT_START_CHECKS_H_

// Fills the programs, start-menu and desktop folders, then expands the
// script's SELECTDIR, TARGETDIR and MENUDIR. Returns 0, or -1 after it has
// shown its own message.
int RunStartChecks();

#endif  // ENVIRONMENT_START_CHECKS_H_

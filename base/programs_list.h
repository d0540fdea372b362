// Windows' list of installed programs (Settings, Programs and Features):
// one key for each program below this key, which every Windows since 95
// has. The install writes the game's own entry there.
#ifndef BASE_PROGRAMS_LIST_H_
#define BASE_PROGRAMS_LIST_H_

constexpr char kProgramsListKey[] =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

#endif  // BASE_PROGRAMS_LIST_H_

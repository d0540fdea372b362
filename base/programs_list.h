// Windows' list of installed programs (Settings, Programs and Features):
// one key for each program below this key, which every Windows since 95
// has. The install writes the game's own entry there.
#ifndef BASE_PROGRAMS_LIST_H_
#define BASE_PROGRAMS_LIST_H_

constexpr char kProgramsListKey[] =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The game's own entry there is named by this prefix and eight hexadecimal
// digits (the CRC-32 of what names the game), a form no other installer
// uses: a log without its seal may still remove an entry of that form,
// since a setup that cannot seal its log (no SHA-256 on the system, the
// Windows 95 family) makes one all the same.
constexpr char kProgramsEntryPrefix[] = "torvane_";
constexpr int kProgramsEntryDigits = 8;

#endif  // BASE_PROGRAMS_LIST_H_

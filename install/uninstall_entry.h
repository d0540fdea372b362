// The game's entry in Windows' list of installed programs: a key of its own
// below kProgramsListKey (base/programs_list.h), written as the last step
// of a successful install and recorded in uinst.dat like any key the
// install made, so that the uninstall and every rollback remove it.
//
// The key's name is "torvane_" and eight hexadecimal digits: the CRC-32 of
// the script's INST_MUTEX name, or of its TITLE when it has none. The
// mutex already names the game to the system and outlives a change of
// title; either way one game keeps one entry across reinstalls, two games
// get two, and no other installer's entry is ever met, whatever bytes the
// name holds.
//
// Script keys: UVERSION and UPUBLISHER fill DisplayVersion and Publisher;
// UENTRY,0 leaves the entry out (and uinst.dat is then as without it). A
// script without TITLE has no entry: the list shows nothing without a name.
#ifndef INSTALL_UNINSTALL_ENTRY_H_
#define INSTALL_UNINSTALL_ENTRY_H_

#include <cstddef>

// The entry's key with its root into `out` (`size` bytes); false when the
// script leaves it out.
bool UninstallEntryKey(char* out, size_t size);

// Writes the entry's values into `key`, making it when missing: the name,
// the quoted uinst.exe to run, the install folder, the icon (the EXENAME
// program the log names, else uinst.exe), the KiB the copy stage copied,
// and "no modify, no repair". A key or value that cannot be written
// fails the stage with "レジストリに書き込みできません。"; the rollback then
// removes the key through its record.
void WriteUninstallEntry(const char* key);

#endif  // INSTALL_UNINSTALL_ENTRY_H_

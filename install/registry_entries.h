// The registry stage: the text values that the setup script's REG entries
// name, each key that the stage makes recorded in the uninstall log as it
// is made. A key that was there before is not recorded: the value written
// into it stays after an uninstall, beside what other programs keep there.
//
//   REG,[?INSTTYPEn?]key,name,data
//
// key begins with "HKEY_LOCAL_MACHINE\" or "HKEY_CURRENT_USER\", exactly so;
// an empty name is the key's default value. When the install runs under
// another account than the desktop user's (UserHive set), the current
// user's keys go into the desktop user's hive under HKEY_USERS.
#ifndef INSTALL_REGISTRY_ENTRIES_H_
#define INSTALL_REGISTRY_ENTRIES_H_

#include "base/bounds.h"
#include "platform/platform.h"

// Keys and value names longer than kRegistryKeyMax and kRegistryNameMax are
// refused; data is cut at 1023 bytes like every expanded text.

// The stage. A key that cannot be opened or created, or a key or name
// longer than its limit, or a key that the log cannot record, ends it with
// "レジストリに書き込みできません。".
void WriteRegistryEntries(plat::Window window);

// Adds the "R" record of `key`: a current-user key in its HKEY_USERS form
// when UserHive is set, any other key as it stands. False when the log has
// no room for it.
bool LogRegistryKey(const char* key);

// Writes `data` as the text value `name` of `key`, creating the key and
// recording it when it was made. 0 when written (whether or not the value
// itself could be set) and for a key of another root, which is recorded
// and left alone; -1 when the key cannot be opened, created or recorded.
int SetRegistryValue(const char* key, const char* name, const char* data);

#endif  // INSTALL_REGISTRY_ENTRIES_H_

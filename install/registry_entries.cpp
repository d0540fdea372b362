#include "install/registry_entries.h"

#include <cstring>

#include "base/cp932.h"
#include "base/foreign_records.h"
#include "base/install_state.h"
#include "base/registry_roots.h"
#include "install/install_errors.h"
#include "install/uninstall_log.h"
#include "script/expand.h"
#include "script/setup_script.h"

namespace {

constexpr char kRegEntry[] = "REG,";

bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

}  // namespace

bool LogRegistryKey(const char* key) {
  char record[kTextSize];
  if (InstallContext.UserHive[0] && StartsWith(key, kCurrentUserRoot)) {
    // HKEY_USERS\hive, then the key from its first backslash on.
    CopyText(record, sizeof record, kUsersRoot);
    AppendText(record, sizeof record, InstallContext.UserHive);
    AppendText(record, sizeof record, key + strlen(kCurrentUserRoot) - 1);
  } else {
    CopyText(record, sizeof record, key);
  }
  return AddLogRecord(RecordKind::kKey, record) != kLogRefused;
}

int SetRegistryValue(const char* key, const char* name, const char* data) {
  plat::RegKey root;
  plat::RegKey hive = nullptr;
  const char* subkey;
  if (StartsWith(key, kCurrentUserRoot)) {
    subkey = key + strlen(kCurrentUserRoot);
    root = plat::RegistryRoot(plat::RegRoot::kCurrentUser);
    if (InstallContext.UserHive[0]) {
      if (plat::RegistryOpen(plat::RegistryRoot(plat::RegRoot::kUsers),
                             InstallContext.UserHive, plat::kKeyReadWrite,
                             &hive) != 0) {
        return -1;
      }
      root = hive;
    }
  } else if (StartsWith(key, kLocalMachineRoot)) {
    subkey = key + strlen(kLocalMachineRoot);
    root = plat::RegistryRoot(plat::RegRoot::kLocalMachine);
  } else {
    // Never written, so never made: recorded as it stands, and never
    // acted on by the removal.
    return LogRegistryKey(key) ? 0 : -1;
  }

  int result = -1;
  plat::RegKey opened;
  bool created = false;
  if (plat::RegistryCreate(root, subkey, &opened, &created) == 0) {
    plat::RegistryClose(opened);
    // Only a key this install made is recorded: one that was there holds
    // what others wrote, and stays with the value written into it. A key
    // no record names would never be removed: it goes again at once.
    if (created && !LogRegistryKey(key)) {
      plat::RegistryDeleteKey(root, subkey);
    } else if (plat::RegistryOpen(root, subkey, plat::kKeyReadWrite,
                                  &opened) == 0) {
      // A value that cannot be set does not fail the install.
      plat::RegistrySetText(opened, name, data);
      plat::RegistryClose(opened);
      result = 0;
    }
  }
  // The hive key is closed on every way out.
  if (hive) plat::RegistryClose(hive);
  return result;
}

void WriteRegistryEntries(plat::Window window) {
  plat::PumpMessages(window);
  for (const char* entry = FirstEntry(); entry; entry = NextEntry(entry)) {
    if (!StartsWith(entry, kRegEntry)) continue;
    const char* value = MatchTypeCondition(entry + strlen(kRegEntry));
    if (!value) continue;
    char key[kTextSize], name[kTextSize], data[kTextSize];
    value = NextExpandedField(key, sizeof key, value);
    value = NextExpandedField(name, sizeof name, value);
    NextExpandedField(data, sizeof data, value);

    // A key or name cut to its limit would be another one, and the
    // uninstaller would delete a key it never made: refuse it unrecorded.
    // A key that no record names would never be removed: it is not written.
    bool fits = strlen(key) <= kRegistryKeyMax &&
                strlen(name) <= kRegistryNameMax;
    // The loader judged the key as written; a reference may still yield a
    // Run key.
    if (!fits || RegistryEntryReason(key) ||
        SetRegistryValue(key, name, data) != 0) {
      FailStage(kErrorRegistry, kCannotWriteRegistry, nullptr);
      return;
    }
    plat::PumpMessages(window);
  }
}

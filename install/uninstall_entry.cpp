#include "install/uninstall_entry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/programs_list.h"
#include "base/registry_roots.h"
#include "base/safe_paths.h"
#include "install/file_copy.h"
#include "install/file_groups.h"
#include "install/install_errors.h"
#include "install/uninstall_log.h"
#include "script/crc32.h"
#include "script/expand.h"
#include "script/setup_script.h"

namespace {

uint32_t TextCrc(uint32_t running, const char* text) {
  return Crc32(running, text, strlen(text));
}

// The path of the EXENAME program among the files the log names inside the
// target folder; false when the script names none or the log holds none.
bool FindProgram(char* out, size_t size) {
  const char* name = LookupKey("EXENAME,");
  if (!name || !*name) return false;
  char file[kTextSize];
  CopyText(file, sizeof file, name);
  AppendText(file, sizeof file, ".exe");
  for (int i = 0; i < LogRecordCount(); ++i) {
    const char* record = LogRecordAt(i);
    if (KindOf(record) != RecordKind::kFile) continue;
    const char* last = FindLastBackslash(record + 1);
    if (last && EqualsNoCase(last + 1, file) &&
        IsPathWithin(record + 1, InstallContext.TargetDir)) {
      CopyText(out, size, record + 1);
      return true;
    }
  }
  return false;
}

// What the copy stage counted, as the progress bar shows it.
unsigned long CopiedKib() {
  return CopyProgressDone > 0 ? static_cast<unsigned long>(CopyProgressDone) : 0;
}

// Sets the text value unless it is empty and optional.
bool SetText(plat::RegKey key, const char* name, const char* text,
             bool optional = false) {
  return (optional && !*text) || plat::RegistrySetText(key, name, text) == 0;
}

}  // namespace

bool UninstallEntryKey(char* out, size_t size) {
  const char* entry = LookupKey("UENTRY,");
  if (entry && strcmp(entry, "0") == 0) return false;
  char title[kTextSize];
  ExpandKey(title, sizeof title, "TITLE");
  if (!title[0]) return false;
  // The key and its value as one text, so that a mutex and a title of the
  // same words name two games.
  const char* mutex = LookupKey("INST_MUTEX,");
  uint32_t crc = mutex && *mutex ? TextCrc(TextCrc(0, "INST_MUTEX,"), mutex)
                                 : TextCrc(TextCrc(0, "TITLE,"), title);
  char name[sizeof kProgramsEntryPrefix + kProgramsEntryDigits];
  snprintf(name, sizeof name, "%s%0*X", kProgramsEntryPrefix, kProgramsEntryDigits,
           static_cast<unsigned>(crc));
  CopyText(out, size, kProgramsListKey);
  AppendText(out, size, "\\");
  AppendText(out, size, name);
  return true;
}

void WriteUninstallEntry(const char* key) {
  const InstallContextRecord& c = InstallContext;
  char title[kTextSize], version[kTextSize], publisher[kTextSize];
  ExpandKey(title, sizeof title, "TITLE");
  ExpandKey(version, sizeof version, "UVERSION");
  ExpandKey(publisher, sizeof publisher, "UPUBLISHER");
  char uninstaller[kTextSize], command[kTextSize], icon[kTextSize];
  CopyText(uninstaller, sizeof uninstaller, c.TargetDir);
  AppendText(uninstaller, sizeof uninstaller, "\\");
  AppendText(uninstaller, sizeof uninstaller, kUninstallerName);
  FormatText(command, sizeof command, "\"%s\"", uninstaller);
  if (!FindProgram(icon, sizeof icon)) CopyText(icon, sizeof icon, uninstaller);

  // A reinstall's entry starts afresh: a version or publisher the script no
  // longer gives does not stay from the one before.
  const plat::RegKey machine = plat::RegistryRoot(plat::RegRoot::kLocalMachine);
  const char* subkey = key + strlen(kLocalMachineRoot);
  plat::RegistryDeleteKey(machine, subkey);
  plat::RegKey entry;
  if (plat::RegistryCreate(machine, subkey, &entry) != 0) {
    FailStage(kErrorRegistry, kCannotWriteRegistry, nullptr);
    return;
  }
  // An entry without its command would show a game that cannot be removed
  // from there: every value counts.
  bool written = SetText(entry, "DisplayName", title) &&
                 SetText(entry, "UninstallString", command) &&
                 SetText(entry, "InstallLocation", c.TargetDir) &&
                 SetText(entry, "DisplayIcon", icon) &&
                 SetText(entry, "DisplayVersion", version, true) &&
                 SetText(entry, "Publisher", publisher, true) &&
                 plat::RegistrySetNumber(entry, "EstimatedSize", CopiedKib()) == 0 &&
                 plat::RegistrySetNumber(entry, "NoModify", 1) == 0 &&
                 plat::RegistrySetNumber(entry, "NoRepair", 1) == 0;
  plat::RegistryClose(entry);
  if (!written) FailStage(kErrorRegistry, kCannotWriteRegistry, nullptr);
}

#include "script/setup_script.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/install_state.h"
#include "base/cp932.h"
#include "platform/platform.h"
#include "script/destinations.h"
#include "script/install_types.h"
#include "script/read_decimal.h"
#include "script/setup_dat_format.h"

namespace {

// What SetupScript shows while no file is loaded: no entries.
const char kEmptyScript[2] = {'\0', '\0'};
// The heap block of the loaded file, when there is one.
char* ScriptBlock = nullptr;

void EmptyScript() {
  if (ScriptBlock) plat::FreeBlock(ScriptBlock);
  ScriptBlock = nullptr;
  SetupScript = kEmptyScript;
}

const char kDamaged[] = "setup.datが正しくありません。";
// Where the number stands in "INSTTYPE0,".
constexpr int kTypeDigit = 8;

// The first entry whose destinations could leave their roots; the groups
// are those the install types name.
const char* FindEscapingEntry() {
  for (const char* entry = FirstEntry(); entry; entry = NextEntry(entry)) {
    bool group = false;
    for (const InstallType& type : InstallTypeTable) {
      for (const char* key : type.GroupKeys) {
        if (key[0] && strncmp(entry, key, strlen(key)) == 0) group = true;
      }
    }
    if (EntryEscape(entry, group)) return entry;
  }
  return nullptr;
}

int Refuse(const char* message) {
  plat::ShowMessage(nullptr, message, kSetupCaption,
                    plat::kMbOk | plat::kMbIconWarning);
  return -2;
}

}  // namespace

void ResetSetupScript() {
  EmptyScript();
  ClearInstallTypes();
  SelectedInstallType = 0;
}

int LoadSetupScript(const char* fileName) {
  EmptyScript();
  ClearInstallTypes();

  // A path over 255 bytes is refused like an unreadable file: cut short it
  // could name some other file.
  char path[kScriptPathSize];
  int joined = snprintf(path, sizeof path, "%s\\%s",
                        InstallContext.SourceDir, fileName);
  if (joined < 0 || static_cast<size_t>(joined) >= sizeof path) return -1;

  int64_t fileSize = plat::FileSizeOf(path);
  if (fileSize < 0) fileSize = 0;
  if (static_cast<uint64_t>(fileSize) > SIZE_MAX - 2) return -1;
  size_t size = static_cast<size_t>(fileSize);

  char* block = static_cast<char*>(plat::AllocateBlock(size + 2));
  if (!block) return -1;
  int64_t got = plat::ReadFileStart(path, block, size);
  if (got < 0) {
    plat::FreeBlock(block);
    return -1;
  }
  // A file that shrank since its size was taken counts with what was read.
  if (static_cast<uint64_t>(got) < size) size = static_cast<size_t>(got);
  block[size] = '\0';
  block[size + 1] = '\0';
  ScriptBlock = block;
  SetupScript = block;

  const char* versionText = LookupKey(kVersionKey);
  if (!versionText) return Refuse(kDamaged);
  int version = ReadDecimal(versionText);
  if (CarriesTrailer(version) && !TrailerMatches(block, size)) {
    return Refuse(kDamaged);
  }

  int count = 0;
  for (int n = 0; n < kMaxInstallTypes; ++n) {
    char key[] = "INSTTYPE0,";
    key[kTypeDigit] = static_cast<char>('0' + n);
    const char* value = LookupKey(key);
    if (!value) continue;
    if (!FillInstallType(&InstallTypeTable[n], value)) return Refuse(kDamaged);
    ++count;
  }

  if (version > kSetupVersion) {
    return Refuse("このsetup.datには、より新しいsetup.exeが必要です");
  }
  // A destination that could leave the folder it is joined to.
  if (FindEscapingEntry()) return Refuse(kDamaged);
  return count;
}

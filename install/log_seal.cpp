#include "install/log_seal.h"

#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "platform/platform.h"

namespace {

const char kSoftware[] = "Software";
const char kInstallerKey[] = "torvane setup";
const char kSealsKey[] = "Software\\torvane setup\\Seals";
constexpr size_t kDigestText = plat::kSha256Size * 2 + 1;

plat::RegKey LocalMachine() {
  return plat::RegistryRoot(plat::RegRoot::kLocalMachine);
}

// The 95 family lets every user write every key. A failed query counts as
// the NT family, as everywhere in the program.
bool RegistryProtected() {
  plat::VersionInfo version;
  return plat::QueryVersion(&version) != 0 ||
         version.platformId != plat::kPlatformWindows9x;
}

// The seal's key below kSealsKey; false when the path does not fit a key
// name.
bool SealName(const char* path, char* name) {
  size_t n = 0;
  for (const char* p = path; *p; p = NextChar(p)) {
    const size_t length = CharLength(p);
    if (n + length > kSealNameMax) return false;
    memcpy(name + n, p, length);
    // A double-byte character stays as it is: its second byte may be 0x5C.
    if (length == 1 && *p == '\\') name[n] = '/';
    if (length == 1 && *p >= 'a' && *p <= 'z') name[n] = static_cast<char>(*p - 'a' + 'A');
    n += length;
  }
  name[n] = '\0';
  return n > 0;
}

bool DigestText(const void* bytes, size_t size, char* text) {
  unsigned char digest[plat::kSha256Size];
  if (plat::Sha256(bytes, size, digest) != 0) return false;
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < plat::kSha256Size; ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 15];
  }
  text[2 * plat::kSha256Size] = '\0';
  return true;
}

// Deletes `subkey` below the key `parent` of HKEY_LOCAL_MACHINE; a key
// with subkeys stays (on the NT family the system keeps it anyway).
void DeleteKeyBelow(const char* parent, const char* subkey) {
  plat::RegKey key;
  if (plat::RegistryOpen(LocalMachine(), parent, plat::kKeyReadWrite, &key) != 0) {
    return;
  }
  plat::RegistryDeleteKey(key, subkey);
  plat::RegistryClose(key);
}

}  // namespace

int SealLog(const char* path, const void* bytes, size_t size) {
  char name[kSealNameMax + 1];
  if (!RegistryProtected() || !SealName(path, name)) return 0;
  char digest[kDigestText];
  if (!DigestText(bytes, size, digest)) {
    RemoveLogSeal(path);
    return 0;
  }
  char subkey[sizeof kSealsKey + kSealNameMax + 1];
  CopyText(subkey, sizeof subkey, kSealsKey);
  AppendText(subkey, sizeof subkey, "\\");
  AppendText(subkey, sizeof subkey, name);
  plat::RegKey key;
  if (plat::RegistryCreate(LocalMachine(), subkey, &key) != 0) return -1;
  int result = plat::RegistrySetText(key, "", digest);
  plat::RegistryClose(key);
  return result;
}

LogSeal CheckLogSeal(const char* path, const void* bytes, size_t size) {
  char name[kSealNameMax + 1];
  if (!RegistryProtected() || !SealName(path, name)) return LogSeal::kNone;
  plat::RegKey seals, key;
  if (plat::RegistryOpen(LocalMachine(), kSealsKey, plat::kKeyRead, &seals) != 0) {
    return LogSeal::kNone;
  }
  int found = plat::RegistryOpen(seals, name, plat::kKeyRead, &key);
  plat::RegistryClose(seals);
  if (found != 0) return LogSeal::kNone;
  char sealed[kDigestText + 1];
  bool read = plat::RegistryQueryText(key, "", sealed, sizeof sealed) == 0;
  plat::RegistryClose(key);
  char digest[kDigestText];
  return read && DigestText(bytes, size, digest) && strcmp(sealed, digest) == 0
             ? LogSeal::kMatches
             : LogSeal::kChanged;
}

void RemoveLogSeal(const char* path) {
  char name[kSealNameMax + 1];
  if (!RegistryProtected() || !SealName(path, name)) return;
  DeleteKeyBelow(kSealsKey, name);
  char installer[sizeof kSealsKey];
  CopyText(installer, sizeof installer, kSoftware);
  AppendText(installer, sizeof installer, "\\");
  AppendText(installer, sizeof installer, kInstallerKey);
  DeleteKeyBelow(installer, "Seals");
  DeleteKeyBelow(kSoftware, kInstallerKey);
}

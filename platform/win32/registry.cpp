// The ANSI registry calls.
#include "platform/win32/win32_common.h"

namespace plat {
namespace {

HKEY AsHkey(RegKey key) { return static_cast<HKEY>(key); }

// RegistryClose uses this to keep the four root keys that RegistryRoot hands out from being
// closed.
bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER ||
         key == HKEY_LOCAL_MACHINE || key == HKEY_USERS;
}

// Registry views came with XP: NT 4 and 2000, which have only one, refuse
// the access right that asks for the native view rather than ignore it.
unsigned WithKnownViews(unsigned access) {
  VersionInfo v;
  // Access without the native-view right, or a failed version query, passes unchanged. Example:
  // 2000 reports NT 5.0, so before is true and the right is dropped; XP reports 5.1 and keeps it;
  // any 9x platform drops it.
  if (!(access & kKeyNativeView) || QueryVersion(&v) != 0) return access;
  bool before = v.platformId != kPlatformNt || v.major < 5 ||
                (v.major == 5 && v.minor == 0);
  return before ? access & ~kKeyNativeView : access;
}

}  // namespace

RegKey RegistryRoot(RegRoot root) {
  switch (root) {
    case RegRoot::kClassesRoot: return HKEY_CLASSES_ROOT;
    case RegRoot::kCurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::kLocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::kUsers: return HKEY_USERS;
  }
  // An enum value outside the four cases gives a null key.
  return nullptr;
}

int RegistryOpen(RegKey parent, const char* subkey, unsigned access,
                 RegKey* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(AsHkey(parent), subkey, 0, WithKnownViews(access), &opened) !=
      ERROR_SUCCESS) {
    return -1;
  }
  *key = opened;
  return 0;
}

int RegistryCreate(RegKey parent, const char* subkey, RegKey* key,
                   bool* created) {
  HKEY opened = nullptr;
  // RegCreateKeyExA takes the class as a writable LPSTR, hence an array rather than a literal.
  char emptyClass[] = "";
  DWORD disposition = 0;
  if (RegCreateKeyExA(AsHkey(parent), subkey, 0, emptyClass, 0, KEY_ALL_ACCESS,
                      nullptr, &opened, &disposition) != ERROR_SUCCESS) {
    return -1;
  }
  *key = opened;
  // created may be null; opening a key that already existed sets it false.
  if (created) *created = disposition == REG_CREATED_NEW_KEY;
  return 0;
}

int RegistrySetText(RegKey key, const char* name, const char* data) {
  // REG_SZ data is stored with its terminating NUL, so one byte is added to strlen.
  DWORD length = win32::AsDword(strlen(data) + 1);
  return RegSetValueExA(AsHkey(key), name, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data),
                        length) == ERROR_SUCCESS
             ? 0
             : -1;
}

int RegistrySetNumber(RegKey key, const char* name, unsigned long value) {
  DWORD number = static_cast<DWORD>(value);
  return RegSetValueExA(AsHkey(key), name, 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&number),
                        sizeof number) == ERROR_SUCCESS
             ? 0
             : -1;
}

int RegistryQueryText(RegKey key, const char* name, char* buffer, size_t size) {
  if (size == 0) return -1;
  // One byte is held back for the terminator, and the value's type is not checked. Example: with
  // size 10, a stored "abc" with its NUL gives room 4 and buffer[4] is set; nine bytes stored
  // without a NUL give room 9 and buffer[9] is set.
  DWORD room = win32::AsDword(size - 1);
  if (RegQueryValueExA(AsHkey(key), name, nullptr, nullptr,
                       reinterpret_cast<BYTE*>(buffer), &room) != ERROR_SUCCESS) {
    return -1;
  }
  // A value stored without its NUL is terminated here.
  buffer[room < size ? room : size - 1] = '\0';
  return 0;
}

int RegistryQueryExpandedText(RegKey key, const char* name, char* buffer,
                              size_t size) {
  DWORD type = REG_NONE;
  // The text is read first, then its type in a second query with no data buffer.
  if (RegistryQueryText(key, name, buffer, size) != 0 ||
      RegQueryValueExA(AsHkey(key), name, nullptr, &type, nullptr, nullptr) !=
          ERROR_SUCCESS) {
    return -1;
  }
  if (type != REG_EXPAND_SZ) return 0;
  size_t length = strlen(buffer) + 1;
  // The expansion reads from a heap copy because it writes its result over buffer.
  char* stored = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, length));
  if (!stored) return -1;
  memcpy(stored, buffer, length);
  // The length it needs, NUL included.
  DWORD needed = ExpandEnvironmentStringsA(stored, buffer, win32::AsDword(size - 1));
  HeapFree(GetProcessHeap(), 0, stored);
  // Example: with size 10 the room passed is 9. A result of eight characters needs 9 and succeeds;
  // one of nine characters needs 10 and gives -1.
  return needed > 0 && needed <= size - 1 ? 0 : -1;
}

int RegistryDeleteKey(RegKey key, const char* subkey) {
  // On the NT family RegDeleteKeyA refuses a key that still has subkeys.
  return RegDeleteKeyA(AsHkey(key), subkey) == ERROR_SUCCESS ? 0 : -1;
}

int RegistryEnumKey(RegKey key, unsigned index, char* buffer, size_t size) {
  char name[MAX_PATH];
  // Names up to MAX_PATH - 1 characters fit. The end of the list gives -1 like any failure, and
  // CopyText cuts the name to size.
  DWORD length = sizeof name;
  if (RegEnumKeyExA(AsHkey(key), index, name, &length, nullptr, nullptr,
                    nullptr, nullptr) != ERROR_SUCCESS) {
    return -1;
  }
  CopyText(buffer, size, name);
  return 0;
}

void RegistryClose(RegKey key) {
  if (key && !IsPredefined(AsHkey(key))) RegCloseKey(AsHkey(key));
}

}  // namespace plat

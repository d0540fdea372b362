// The registry, and the shell's link objects.
#ifndef PLATFORM_REGISTRY_H_
#define PLATFORM_REGISTRY_H_

#include <cstddef>

#include "platform/handles.h"

namespace plat {

// ---- registry ----------------------------------------------------------------
// An open key (HKEY on Win32). The predefined roots come from RegistryRoot.
typedef void* RegKey;
enum class RegRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers };
RegKey RegistryRoot(RegRoot root);
// Access rights with their Win32 values.
constexpr unsigned kKeyRead = 0x20019;
constexpr unsigned kKeyReadWrite = 0x2001F;  // KEY_READ | KEY_WRITE
// KEY_WOW64_64KEY: a 32-bit program reads the native view of Software, not
// its Wow6432Node (32-bit Windows ignores it; before XP, where it is
// refused, it is left out).
constexpr unsigned kKeyNativeView = 0x100;
// Opens `subkey` below `parent`. 0 and the key in *key, or -1.
int RegistryOpen(RegKey parent, const char* subkey, unsigned access,
                 RegKey* key);
// Opens `subkey` below `parent` with full access, creating it and every
// missing key above it (empty class, no options, default security).
// `created`, when given, tells whether `subkey` itself was made or was
// there before.
int RegistryCreate(RegKey parent, const char* subkey, RegKey* key,
                   bool* created = nullptr);
// Sets a text value (REG_SZ, its length counted with the NUL); an empty name
// is the key's default value. 0 on success, -1 on failure.
int RegistrySetText(RegKey key, const char* name, const char* data);
// Sets a number value (REG_DWORD). 0 on success, -1 on failure.
int RegistrySetNumber(RegKey key, const char* name, unsigned long value);
// Reads a value as text into `buffer` of `size` bytes. The value with its
// NUL must fit `size` - 1 bytes (the last byte stays for the NUL of a value
// stored without one); -1 when it is missing or does not fit. Its registry
// type is not consulted.
int RegistryQueryText(RegKey key, const char* name, char* buffer, size_t size);
// As RegistryQueryText, and a value stored as an expandable string
// (REG_EXPAND_SZ) comes back as the shell reads it: each %NAME% whose
// NAME is set in the environment replaced by its value, the rest as
// written. The result must fit as a value read does.
int RegistryQueryExpandedText(RegKey key, const char* name, char* buffer,
                              size_t size);
// Deletes `subkey` below `key` (on the NT family only a key without
// subkeys goes). 0 on success, -1 on failure.
int RegistryDeleteKey(RegKey key, const char* subkey);
// The name of subkey number `index` of `key`, cut to `size` bytes; -1 after
// the last one.
int RegistryEnumKey(RegKey key, unsigned index, char* buffer, size_t size);
void RegistryClose(RegKey key);

// ---- shell links -----------------------------------------------------------
// COM for the calling thread (apartment model). 0 when it may be used.
int InitializeCom();
void UninitializeCom();
// Saves a shortcut (.lnk) through the shell's link object and a .url file
// through its Internet shortcut object. The results are COM results:
// negative for failure.
long SaveShellLink(const char* file, const char* target,
                   const char* description, const char* arguments,
                   const char* workingDirectory, const char* iconPath,
                   int iconIndex, int showCommand);
long SaveInternetShortcut(const char* file, const char* url);

}  // namespace plat

#endif  // PLATFORM_REGISTRY_H_

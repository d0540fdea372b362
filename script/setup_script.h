// The setup script, setup.dat: loading, verification, key lookup and the
// walk over its entries. The byte layout is setup_dat_format.h's.
#ifndef SCRIPT_SETUP_SCRIPT_H_
#define SCRIPT_SETUP_SCRIPT_H_

#include <cstddef>

#include "base/bounds.h"

// The loaded file followed by two NULs, so the last entry ends and the list
// closes even when the file lacks its end marker. An empty text (no entries)
// before the first successful read and after a failed one.
extern const char* SetupScript;

// Loads `fileName` from InstallContext.SourceDir, verifies it and builds
// InstallTypeTable. Returns the number of INSTTYPEn entries (0 to 10); -1
// when the file cannot be read (no message, script empty); -2 when it was
// read but refused, after a warning box captioned "インストール".
int LoadSetupScript(const char* fileName);

// Frees the script text and empties it, and clears the install-type table
// and the selected type.
void ResetSetupScript();

// The value of the first entry that begins with `key` (passed with its
// trailing comma, "SETUPVER,"), pointing into SetupScript; nullptr if none.
const char* LookupKey(const char* key);

// Copies `text` up to the first comma or its end into `dest` (cut to
// `destSize` without splitting a double-byte character) and returns the
// position after the comma, or the end.
const char* NextField(char* dest, size_t destSize, const char* text);

// The entries in file order, each its whole "KEY,VALUE" text; nullptr after
// the last one (and at once for an empty script).
const char* FirstEntry();
const char* NextEntry(const char* entry);

// How many of the keys MEDIA0 to MEDIA9 are present (gaps allowed).
int CountMedia();

#endif  // SCRIPT_SETUP_SCRIPT_H_

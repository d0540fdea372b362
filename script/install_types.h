// The install types of the setup script (INSTTYPE0 to INSTTYPE9).
//
// An entry reads "INSTTYPEn,GROUPS,NAME,DESCRIPTION": GROUPS is up to ten
// file-group names joined by '+', NAME the label of the type's button,
// DESCRIPTION the text shown for it, with "\n" for a line break.
#ifndef SCRIPT_INSTALL_TYPES_H_
#define SCRIPT_INSTALL_TYPES_H_

#include <cstdint>

#include "base/bounds.h"

struct InstallType {
  char Name[kTypeFieldSize];
  char Description[kTypeFieldSize];
  // Each slot is directly a lookup key ("A,"); slots after the last group
  // are empty.
  char GroupKeys[kMaxTypeGroups][kGroupKeySize];
  // Sum of the sizes of the files of all groups, in kilobytes.
  int32_t TotalSize;
};

// Record n comes from INSTTYPEn; a missing entry leaves its record all zero.
extern InstallType InstallTypeTable[kMaxInstallTypes];
// The type the user chose in the options dialog; 0 until then.
extern int SelectedInstallType;

// How many type buttons the options dialog offers for a script of
// `typeCount` INSTTYPE entries: types 0 to that count - 1, whichever
// numbers the entries carry, and at most kOfferedTypes.
int OfferedTypeCount(int typeCount);

// Clears every record of InstallTypeTable.
void ClearInstallTypes();

// Fills `record` from an INSTTYPE value (the text after "INSTTYPEn,").
// False when a group name is longer than 8 bytes: the script is damaged.
bool FillInstallType(InstallType* record, const char* value);

// Copies `source` into `dest` (of `destSize` bytes) resolving backslash
// escapes: "\n" becomes a line feed, a backslash before any other byte
// yields that byte. A double-byte character is copied whole, so its second
// byte is never taken for a backslash.
void UnescapeDescription(char* dest, size_t destSize, const char* source);

// Kilobytes of the file group whose lookup key is `key` ("A,"): the sum of
// the positive numbers that follow the first '=' of each of its entries.
// 0 for a missing key.
int32_t SumGroupSizes(const char* key);

#endif  // SCRIPT_INSTALL_TYPES_H_

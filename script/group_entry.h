// One entry of a file group, as the copy stage and the loader's check of
// destinations take it apart:
//   [medium ":"] source [":" ["+"] destination] ["=" size ["=" checksum]]
// The source runs up to the first '=' across commas, so every entry but the
// last needs its '='. install/file_groups.h tells what each part means.
#ifndef SCRIPT_GROUP_ENTRY_H_
#define SCRIPT_GROUP_ENTRY_H_

#include "base/bounds.h"

// Each field cut to its room.
struct GroupEntry {
  char mediumKey[8];   // "MEDIA0,"
  // The source with its destination, if any; longer texts are cut, and
  // then their paths cannot fit either.
  char source[kTextSize];
  bool sourceCut;
  char size[kEntryNumberSize];      // "-" and digits; further digits are dropped
  char checksum[kEntryNumberSize];  // a longer text never matches a CRC's 8 digits
};
// Parses the entry at `position` and returns where the next one begins.
const char* ParseGroupEntry(const char* position, GroupEntry* entry);

// Where the destination begins in a source (after its ':' and a '+', which
// `append` then tells), or the source itself when it names none. The
// colon is never the second byte of a double-byte character.
const char* DestinationOf(const char* source, bool* append);

#endif  // SCRIPT_GROUP_ENTRY_H_

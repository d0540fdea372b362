#include "script/install_types.h"

#include <climits>
#include <cstring>

#include "base/cp932.h"
#include "script/read_decimal.h"
#include "script/setup_script.h"

InstallType InstallTypeTable[kMaxInstallTypes];
int SelectedInstallType = 0;

namespace {

// Takes the group names of a GROUPS field (up to its comma or end) into the
// record's slots and adds up their sizes. The names are read from the value
// itself rather than from a cut copy, so a long field never yields a
// shortened name that could be some other group. False for a name over 8
// bytes: cut, it would name another group, and dropped, the type would
// silently lack files, so the script is refused instead.
bool FillGroups(InstallType* record, const char* groups) {
  const char* p = groups;
  int32_t total = 0;
  int slot = 0;
  for (int taken = 0; taken < kMaxTypeGroups; ++taken) {
    const char* end = p;
    while (*end && *end != ',' && *end != '+') ++end;
    size_t length = static_cast<size_t>(end - p);
    if (length == 0) break;
    if (length > kGroupNameMax) return false;
    char* key = record->GroupKeys[slot++];
    memcpy(key, p, length);
    key[length] = ',';
    key[length + 1] = '\0';
    int32_t size = SumGroupSizes(key);
    total = size > INT32_MAX - total ? INT32_MAX : total + size;
    if (*end != '+') break;
    p = end + 1;
  }
  record->TotalSize = total;
  return true;
}

}  // namespace

int OfferedTypeCount(int typeCount) {
  return typeCount < 0 ? 0 : typeCount < kOfferedTypes ? typeCount : kOfferedTypes;
}

void ClearInstallTypes() { memset(InstallTypeTable, 0, sizeof InstallTypeTable); }

bool FillInstallType(InstallType* record, const char* value) {
  memset(record, 0, sizeof *record);
  if (!FillGroups(record, value)) return false;
  char work[kTypeFieldSize];
  const char* rest = NextField(work, sizeof work, value);
  // A NAME or DESCRIPTION over 255 bytes is cut at 255 (the description
  // before its escapes are resolved), never at half a character.
  rest = NextField(record->Name, sizeof record->Name, rest);
  NextField(work, sizeof work, rest);
  UnescapeDescription(record->Description, sizeof record->Description, work);
  return true;
}

void UnescapeDescription(char* dest, size_t destSize, const char* source) {
  if (destSize == 0) return;
  const size_t room = destSize - 1;
  size_t out = 0;
  const char* p = source;
  while (*p) {
    if (*p == '\\') {
      if (!*++p) break;
      if (*p == 'n') {
        if (out + 1 > room) break;
        dest[out++] = '\n';
        ++p;
        continue;
      }
    }
    // One character, escaped or not; a double-byte one goes whole (also
    // after a backslash), and a cut never keeps half of it.
    // A lead byte at the very end of the text ends the copy.
    size_t width = CharLength(p);
    if (IsLeadByte(static_cast<unsigned char>(*p)) && width == 1) break;
    if (out + width > room) break;
    memcpy(dest + out, p, width);
    out += width;
    p += width;
  }
  dest[out] = '\0';
}

int32_t SumGroupSizes(const char* key) {
  const char* p = LookupKey(key);
  if (!p) return 0;
  int32_t total = 0;
  for (;;) {
    p = strchr(p, '=');
    if (!p) break;
    int size = ReadDecimal(p + 1);
    // A sum past the int32 range sticks at its maximum; no disk has room
    // for it, so the free-space check refuses the type.
    if (size > 0) total = size > INT32_MAX - total ? INT32_MAX : total + size;
    while (*p && *p != ',') ++p;
    if (!*p) break;
    ++p;
  }
  return total;
}

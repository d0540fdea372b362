#include "script/group_entry.h"

#include <cstring>

#include "base/cp932.h"

namespace {

// Copies the bytes from *from up to the first of `stops` (or the end) into
// `dest` of `size` bytes, cut between whole characters, and moves *from to
// that stop. True when the field was longer than its room.
bool TakeUntil(const char** from, const char* stops, char* dest,
               size_t size) {
  size_t length = strcspn(*from, stops);
  bool cut = CopyTextPart(dest, size, *from, length) < length;
  *from += length;
  return cut;
}

}  // namespace

const char* ParseGroupEntry(const char* position, GroupEntry* entry) {
  CopyText(entry->mediumKey, sizeof entry->mediumKey, "MEDIA0,");
  entry->source[0] = entry->size[0] = entry->checksum[0] = '\0';
  entry->sourceCut = false;
  const char* p = position;
  if (!*p) return p;
  if (p[1] == ':') {
    entry->mediumKey[5] = p[0];
    p += 2;
  }
  entry->sourceCut = TakeUntil(&p, "=", entry->source, sizeof entry->source);
  if (*p == '=') {
    ++p;
    size_t length = 0;
    if (*p == '-') entry->size[length++] = *p++;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    CopyTextPart(entry->size + length, sizeof entry->size - length, digits,
                 static_cast<size_t>(p - digits));
  }
  if (*p == '=') {
    ++p;
    TakeUntil(&p, ",", entry->checksum, sizeof entry->checksum);
  }
  if (*p == ',') ++p;
  return p;
}

const char* DestinationOf(const char* source, bool* append) {
  *append = false;
  const char* colon = strchr(source, ':');
  if (!colon) return source;
  *append = colon[1] == '+';
  return colon + 1 + (*append ? 1 : 0);
}

// The loaded script's entries: lookup, fields and the walk. Apart from the
// loader, so that what reads a script without loading it (the publisher's
// tool expanding its values) needs no operating-system call.
#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "script/setup_script.h"

namespace {

// Where the number stands in "MEDIA0,".
constexpr int kMediaDigit = 5;
// No entries, until the loader gives the script.
const char kNoEntries[2] = {'\0', '\0'};

}  // namespace

const char* SetupScript = kNoEntries;

const char* LookupKey(const char* key) {
  size_t length = strlen(key);
  for (const char* entry = FirstEntry(); entry; entry = NextEntry(entry)) {
    if (strncmp(entry, key, length) == 0) return entry + length;
  }
  return nullptr;
}

const char* NextField(char* dest, size_t destSize, const char* text) {
  const char* end = strchr(text, ',');
  if (!end) end = text + strlen(text);
  // A field wider than the destination is cut at its size.
  CopyTextPart(dest, destSize, text, static_cast<size_t>(end - text));
  return *end ? end + 1 : end;
}

const char* FirstEntry() { return *SetupScript ? SetupScript : nullptr; }

const char* NextEntry(const char* entry) {
  const char* next = entry + strlen(entry) + 1;
  return *next ? next : nullptr;
}

int CountMedia() {
  int count = 0;
  for (int i = 0; i < kMaxMedia; ++i) {
    char key[] = "MEDIA0,";
    key[kMediaDigit] = static_cast<char>('0' + i);
    if (LookupKey(key)) ++count;
  }
  return count;
}

// File-group values through the entry parser and the source-path builder.
//
// Input: the source folder, a NUL, the subfolder (INSTFROM), a NUL, then
// the group's value.
#include <cstring>
#include <string>

#include "base/cp932.h"
#include "base/install_state.h"
#include "fuzz/fuzz_targets.h"
#include "install/file_groups.h"
#include "script/group_entry.h"

namespace {

// Unlike a bare split, input with no NUL left gives the rest as the part and leaves the cursor at
// the end.
std::string TakePart(const char** p, const char* end) {
  const char* stop = static_cast<const char*>(memchr(*p, '\0', end - *p));
  if (!stop) stop = end;
  std::string part(*p, stop);
  *p = stop < end ? stop + 1 : end;
  return part;
}

// N comes from the array type, so this checks a whole fixed field for a NUL. It cannot be handed a
// plain pointer.
template <size_t N>
bool Terminated(const char (&field)[N]) {
  return memchr(field, '\0', N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  std::string source = TakePart(&p, end);
  std::string subfolder = TakePart(&p, end);
  std::string value(p, end);
  CopyText(InstallContext.SourceDir, kTextSize, source.c_str());

  const char* at = value.c_str();
  const char* stop = at + strlen(at);
  // The cap bounds the loop. The next > at check also proves that each parse step moves forward.
  for (int n = 0; *at && n < 4096; ++n) {
    GroupEntry entry;
    const char* next = ParseGroupEntry(at, &entry);
    FUZZ_CHECK(next > at && next <= stop);
    FUZZ_CHECK(Terminated(entry.mediumKey) && Terminated(entry.source) &&
               Terminated(entry.size) && Terminated(entry.checksum));
    FUZZ_CHECK(strncmp(entry.mediumKey, "MEDIA", 5) == 0);
    char path[kTextSize];
    // Filling with 'Z' means a build that reports 0 without writing a terminator makes strlen run
    // past the buffer, where the sanitizer sees it.
    memset(path, 'Z', sizeof path);
    int built = BuildSourcePath(path, entry.source, subfolder.c_str());
    FUZZ_CHECK(built == 0 || built == -1);
    if (built == 0) FUZZ_CHECK(strlen(path) <= kPathMax);
    at = next;
  }
  return 0;
}

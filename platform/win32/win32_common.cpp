#include "platform/win32/win32_common.h"

namespace plat {
namespace win32 {
namespace {

// Code page 932, whatever the system's ANSI code page is: the program's own
// texts are that.
bool IsLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

size_t CopyCut(char* dest, size_t size, const char* source) {
  if (size == 0) return 0;
  size_t n = 0;
  while (source[n] != '\0') {
    unsigned char c = static_cast<unsigned char>(source[n]);
    // A lead byte counts together with the byte after it, so a cut never
    // leaves a lone lead byte before the NUL.
    size_t width = (IsLead(c) && source[n + 1] != '\0') ? 2 : 1;
    if (n + width > size - 1) break;
    n += width;
  }
  CopyMemory(dest, source, n);
  dest[n] = '\0';
  return n;
}

}  // namespace win32
}  // namespace plat

/*
 * Steps through whole characters, two bytes per lead byte, and stops before one that would be cut.
 */
#include "script/whole_chars.h"

#include "driver/text.h"

size_t WholeCharLength(const char* text, size_t length) {
  size_t i = 0;
  while (i < length) {
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
      if (i + 1 >= length) return i;
      i += 2;
    } else {
      ++i;
    }
  }
  return length;
}

/*
 * Bounded C-string helpers: copy, append and format that truncate to the given size and always
 * terminate, a last-backslash search that steps over double-byte characters, and an ASCII
 * case-insensitive prefix test.
 */
#include "driver/text.h"

#include <cstdio>
#include <cstring>

void CopyText(char* dest, size_t size, const char* source) {
  if (size == 0) return;
  size_t n = strlen(source);
  // With size 4 and source "abcdef", dest becomes "abc".
  if (n >= size) n = size - 1;
  memmove(dest, source, n);
  dest[n] = '\0';
}

void AppendText(char* dest, size_t size, const char* source) {
  size_t used = strnlen(dest, size);
  if (used >= size) return;
  CopyText(dest + used, size - used, source);
}

void FormatText(char* dest, size_t size, const char* format, const char* arg) {
  if (size == 0) return;
  snprintf(dest, size, format, arg);
}

char* FindLastBackslashDbcs(char* text) {
  char* last = nullptr;
  for (char* p = text; *p; ++p) {
    // A lead byte skips its trail byte, so a trail byte equal to a backslash (as in ソ) is never
    // taken. A lead byte at the very end stops the scan.
    if (IsLeadByte(static_cast<unsigned char>(*p))) {
      if (!p[1]) break;
      ++p;
    } else if (*p == '\\') {
      last = p;
    }
  }
  return last;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++prefix, ++text) {
    char a = *text, b = *prefix;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

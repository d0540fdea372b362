#include "base/cp932.h"

#include <cstdio>
#include <cstring>

namespace {

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

size_t CharLength(const char* p) {
  if (!*p) return 0;
  return IsLeadByte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
}

const char* FindLastBackslash(const char* text) {
  const char* last = nullptr;
  for (const char* p = text; *p; p = NextChar(p)) {
    if (*p == '\\') last = p;
  }
  return last;
}

char* FindLastBackslash(char* text) {
  return const_cast<char*>(FindLastBackslash(static_cast<const char*>(text)));
}

size_t WholeCharLength(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && text[i]) {
    size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // A lead byte whose second byte lies beyond the length is left out.
    if (i + width > length) break;
    i += width;
  }
  return i;
}

size_t CopyTextPart(char* dest, size_t size, const char* source,
                    size_t length) {
  if (size == 0) return 0;
  size_t n = length < size - 1 ? length : size - 1;
  if (n < length) n = WholeCharLength(source, n);
  memmove(dest, source, n);
  dest[n] = '\0';
  return n;
}

size_t CopyText(char* dest, size_t size, const char* source) {
  return CopyTextPart(dest, size, source, strlen(source));
}

void AppendText(char* dest, size_t size, const char* source) {
  size_t used = strnlen(dest, size);
  if (used >= size) return;
  CopyText(dest + used, size - used, source);
}

void FormatText(char* dest, size_t size, const char* format, const char* arg) {
  if (size == 0) return;
  int full = snprintf(dest, size, format, arg);
  // snprintf cuts at a byte; take back a lead byte left without its second.
  if (full >= 0 && static_cast<size_t>(full) >= size) {
    dest[WholeCharLength(dest, size - 1)] = '\0';
  }
}

namespace {

// Compares up to the end of `b` (a prefix) or of both texts: the first
// difference of the folded bytes, 0 when none. A folded byte is an ASCII
// letter, never a lead byte, so both texts reach each lead byte together
// and its second byte is compared as it stands.
int CompareFolded(const char* a, const char* b, bool prefix) {
  bool second = false;
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(second ? *a : FoldAscii(*a));
    unsigned char y = static_cast<unsigned char>(second ? *b : FoldAscii(*b));
    if (prefix && !y) return 0;
    if (x != y || !x) return x - y;
    second = !second && IsLeadByte(x);
  }
}

}  // namespace

int CompareNoCase(const char* a, const char* b) {
  return CompareFolded(a, b, false);
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  return CompareFolded(text, prefix, true) == 0;
}

bool EqualsNoCase(const char* a, const char* b) {
  return CompareFolded(a, b, false) == 0;
}

void FoldNameCase(char* name) {
  // Lower-case double-byte letters: lead byte, first and last second byte,
  // and how far below them their capitals lie.
  static const struct {
    unsigned char lead, first, last, offset;
  } kLower[] = {
      {0x82, 0x81, 0x9A, 0x21},  // full-width a to z
      {0x83, 0xBF, 0xD6, 0x20},  // Greek
      {0x84, 0x70, 0x7E, 0x30},  // Cyrillic, before the gap at 0x7F
      {0x84, 0x80, 0x91, 0x31},
  };
  for (char* p = name; *p; p = NextChar(p)) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 'a' && c <= 'z') {
      *p = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    if (CharLength(p) != 2) continue;
    unsigned char second = static_cast<unsigned char>(p[1]);
    for (const auto& range : kLower) {
      if (c == range.lead && second >= range.first && second <= range.last) {
        p[1] = static_cast<char>(second - range.offset);
      }
    }
  }
}

namespace {

// One character of each text, the same as CompareNoCase finds it.
bool SameChar(const char* a, const char* b) {
  size_t length = CharLength(a);
  if (length != CharLength(b)) return false;
  if (length == 2) return a[0] == b[0] && a[1] == b[1];
  return FoldAscii(*a) == FoldAscii(*b);
}

// Greedy, going back only to the last '*': a pattern of many stars from a
// damaged log costs its length times the name's, never more.
bool MatchesFrom(const char* pattern, const char* name) {
  const char* star = nullptr;  // the pattern after the last '*'
  const char* resume = name;   // where that star's run ends so far
  while (*name) {
    if (*pattern == '*') {
      star = ++pattern;
      resume = name;
    } else if (*pattern && (*pattern == '?' || SameChar(pattern, name))) {
      pattern = NextChar(pattern);
      name = NextChar(name);
    } else if (star) {
      pattern = star;
      name = resume = NextChar(resume);
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return !*pattern;
}

}  // namespace

bool MatchesPattern(const char* pattern, const char* name) {
  return strcmp(pattern, "*.*") == 0 || MatchesFrom(pattern, name);
}

/*
 * Checks paths and single names against the install's path rule by walking code page 932 text one
 * character at a time, so the second byte of a double-byte character is never taken for a
 * backslash, dot or forbidden byte. PathProblem checks the drive prefix and hands the rest to
 * NamesProblem, which splits at backslashes and passes each name to NameProblem, allowing
 * wildcards only in the last name of a pattern. NamesWithin and its two callers compare text,
 * folding ASCII case only.
 */
#include "base/safe_paths.h"

#include <cstring>

#include "base/cp932.h"

namespace {

// Names Windows takes for a device in any folder and with any extension.
const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
const char* const kNumberedDevices[] = {"COM", "LPT"};
// Length of "COM" and "LPT"; a numbered device is exactly that plus one digit 1 to 9.
constexpr size_t kNumberedDeviceLength = 3;

char Fold(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// `length` bytes at `text` equal `word` without regard to case.
bool IsWord(const char* text, size_t length, const char* word) {
  if (strlen(word) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    // Only `text` is folded, so `word` must be given in upper case.
    if (Fold(text[i]) != word[i]) return false;
  }
  return true;
}

// The part before the first dot, blanks before that dot dropped ("NUL .txt"
// is the device too).
bool IsDeviceName(const char* name, size_t length) {
  size_t base = 0;
  while (base < length && name[base] != '.') base += CharLength(name + base);
  // A double-byte character straddling `length` steps past it; such a name is not taken for a
  // device.
  if (base > length) return false;
  while (base > 0 && name[base - 1] == ' ') --base;
  for (const char* device : kDevices) {
    if (IsWord(name, base, device)) return true;
  }
  // "COM1" gives base 4 with '1' last and goes on; "COM0", "COM10" and "CO1" stop here.
  if (base != kNumberedDeviceLength + 1 || name[base - 1] < '1' ||
      name[base - 1] > '9') {
    return false;
  }
  for (const char* device : kNumberedDevices) {
    // Compares only the three letters; the digit was checked above.
    if (IsWord(name, kNumberedDeviceLength, device)) return true;
  }
  return false;
}

bool IsForbidden(char c, bool wildcards) {
  // Refusing control bytes first also keeps NUL from reaching strchr, which would match the
  // terminator.
  if (static_cast<unsigned char>(c) < 0x20) return true;
  if (c == '*' || c == '?') return !wildcards;
  return strchr(":/<>|\"", c) != nullptr;
}

// Every name of the `length` bytes at `names` (separated by single
// backslashes); the last may hold wildcards when `form` says so.
const char* NamesProblem(const char* names, size_t length, PathForm form) {
  const char* end = names + length;
  const char* start = names;
  for (const char* p = names;; p = NextChar(p)) {
    // NextChar steps over a double-byte character whole, so its second byte is never seen as a
    // separator.
    if (p < end && *p != '\\') continue;
    bool last = p >= end;
    // A double-byte character at the very end can carry p past `end`; it is clamped so the name's
    // length stays within the text.
    if (last) p = end;
    if (const char* why = NameProblem(start, static_cast<size_t>(p - start),
                                      last && form == kPatternPath)) {
      return why;
    }
    if (last) return nullptr;
    start = p + 1;
  }
}

}  // namespace

const char* NameProblem(const char* name, size_t length, bool wildcards) {
  // "a\\\\b" or a trailing backslash gives such an empty name.
  if (length == 0) return "an empty name (two backslashes, or one at an end)";
  if (IsWord(name, length, ".") || IsWord(name, length, "..")) {
    return "a \".\" or \"..\" name";
  }
  const char* lastChar = name;
  for (const char* p = name; p < name + length; p += CharLength(p)) {
    lastChar = p;
    if (CharLength(p) == 1 && IsForbidden(*p, wildcards)) {
      return "a character no name may hold (: / < > | \" * ? or a control byte)";
    }
  }
  // Only a single-byte dot or blank counts; a double-byte character ending the name is judged as a
  // whole.
  if (CharLength(lastChar) == 1 && (*lastChar == '.' || *lastChar == ' ')) {
    return "a name ending in a dot or a blank";
  }
  // A lead byte without its second byte would take the next one with it.
  if (IsLeadByte(static_cast<unsigned char>(*lastChar)) &&
      (CharLength(lastChar) == 1 || lastChar + 2 > name + length)) {
    return "a double-byte character cut in half";
  }
  // A device name is checked only once every character has passed, so "CON" with any extension is
  // still refused.
  if (IsDeviceName(name, length)) return "a device name (CON, NUL, COM1, ...)";
  return nullptr;
}

const char* RelativePathProblem(const char* path, size_t length,
                                PathForm form) {
  return NamesProblem(path, length, form);
}

const char* PathProblem(const char* path, PathForm form) {
  // Only ASCII letters count as a drive; short-circuiting keeps a short string from being read
  // past its NUL.
  if (!IsDriveLetter(path[0]) || path[1] != ':' || path[2] != '\\') {
    return "not an absolute path (X:\\...)";
  }
  // "C:\\" alone is refused, so no folder of the rule is a whole drive.
  if (!path[3]) return "a drive root";
  return NamesProblem(path + 3, strlen(path + 3), form);
}

bool NamesWithin(const char* text, const char* folder) {
  size_t i = 0;
  while (folder[i]) {
    size_t width = CharLength(folder + i);
    // Double-byte characters are compared exactly: their second byte can fall in the ASCII letter
    // range, and folding it would match a different character.
    if (width == 2) {
      if (text[i] != folder[i] || text[i + 1] != folder[i + 1]) return false;
    } else if (Fold(text[i]) != Fold(folder[i])) {
      return false;
    }
    i += width;
  }
  // The folder must end at a name boundary: "C:\\Games\\a" lies within "C:\\games", but
  // "C:\\GamesX" does not.
  return text[i] == '\0' || text[i] == '\\';
}

bool IsPathWithin(const char* path, const char* folder) {
  // A null, empty or rule-breaking folder holds nothing; the path is checked in the pattern form,
  // so a wildcard save path may match.
  return folder && folder[0] && !PathProblem(folder, kPlainPath) &&
         !PathProblem(path, kPatternPath) && NamesWithin(path, folder);
}

bool SamePathText(const char* a, const char* b) {
  // With equal lengths, NamesWithin can only succeed on the terminator, so this is whole-text
  // equality.
  return strlen(a) == strlen(b) && NamesWithin(a, b);
}

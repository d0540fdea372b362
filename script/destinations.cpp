#include "script/destinations.h"

#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/foreign_records.h"
#include "base/safe_paths.h"
#include "script/group_entry.h"

namespace {

const char kLongEntry[] = "a save-data entry longer than a path";

bool IsDrive(const char* name, size_t length) {
  return length == 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// One alternative of a template: every name without a reference must be a
// name of the rule; the first may be a drive when the template is an
// absolute path.
const char* AlternativeProblem(const char* text, size_t length, PathForm form,
                               bool absolute) {
  if (length == 0) return nullptr;  // yields nothing
  const char* end = text + length;
  const char* start = text;
  for (const char* p = text;; p = NextChar(p)) {
    if (p < end && *p != '\\') continue;
    if (p > end) p = end;
    size_t size = static_cast<size_t>(p - start);
    bool reference = memchr(start, '<', size) != nullptr;
    bool drive = absolute && start == text && IsDrive(start, size);
    if (!reference && !drive) {
      if (const char* why =
              NameProblem(start, size, p >= end && form == kPatternPath)) {
        return why;
      }
    }
    if (p >= end) return nullptr;
    start = p + 1;
  }
}

// The end of the alternative that begins at `p`: the next '?' outside the
// references, or `end`.
const char* AlternativeEnd(const char* p, const char* end) {
  while (p < end && *p != '?') {
    if (*p == '<') {
      const char* close = static_cast<const char*>(memchr(p, '>', end - p));
      p = close ? close + 1 : end;
    } else {
      p = NextChar(p);
    }
  }
  return p < end ? p : end;
}

// The first problem `judge` finds in one of the alternatives of the text
// (each between the '?' outside references, judged by itself).
template <typename Judge>
const char* FirstAlternativeProblem(const char* text, size_t length, Judge judge) {
  const char* end = text + length;
  for (const char* start = text;;) {
    const char* stop = AlternativeEnd(start, end);
    if (const char* why = judge(start, static_cast<size_t>(stop - start))) return why;
    if (stop >= end) return nullptr;
    start = stop + 1;
  }
}

// A text the expander turns into a path: each alternative is judged as a
// path.
const char* TemplateProblem(const char* text, size_t length, PathForm form,
                            bool absolute) {
  return FirstAlternativeProblem(text, length, [&](const char* start, size_t size) {
    return AlternativeProblem(start, size, form, absolute);
  });
}

const char* GroupProblem(const char* value) {
  while (*value) {
    GroupEntry entry;
    value = ParseGroupEntry(value, &entry);
    bool append;
    const char* destination = DestinationOf(entry.source, &append);
    if (entry.size[0] == '-' && entry.source[0] == '<') {
      // A folder named by a reference; the colon ends what is expanded.
      size_t length = strcspn(entry.source, ":");
      if (const char* why =
              TemplateProblem(entry.source, length, kPlainPath, true)) {
        return why;
      }
    } else if (*destination) {
      if (const char* why = RelativePathProblem(
              destination, strlen(destination), kPlainPath)) {
        return why;
      }
    }
  }
  return nullptr;
}

const char* SaveDataProblem(const char* value) {
  while (*value) {
    size_t length = strcspn(value, ",");
    // A longer entry would be cut, and a cut pattern can be a wider one.
    if (length > kPathMax) return kLongEntry;
    const char* why =
        *value == '<' ? TemplateProblem(value, length, kPatternPath, true)
        : length      ? RelativePathProblem(value, length, kPatternPath)
                      : nullptr;
    if (why) return why;
    value += length;
    if (*value == ',') ++value;
  }
  return nullptr;
}

// The name of a STARTPRG or STARTURL entry, after its type condition.
const char* ShortcutProblem(const char* value) {
  if (*value == '?') {
    const char* close = strchr(value + 1, '?');
    if (!close) return nullptr;  // applies to no install type
    value = close + 1;
  }
  return TemplateProblem(value, strcspn(value, ","), kPlainPath, false);
}

// The key of a REG entry, after its type condition: each alternative
// between the '?' outside references is judged as written; what a
// reference yields is judged by the registry stage.
const char* RegistryProblem(const char* value) {
  if (*value == '?') {
    const char* close = strchr(value + 1, '?');
    if (!close) return nullptr;  // applies to no install type
    value = close + 1;
  }
  return FirstAlternativeProblem(value, strcspn(value, ","), [](const char* start, size_t size) {
    char key[kTextSize];
    CopyTextPart(key, sizeof key, start, size);
    return RegistryEntryReason(key);
  });
}

bool KeyIs(const char* entry, const char* key, const char** value) {
  size_t length = strlen(key);
  if (strncmp(entry, key, length) != 0 || entry[length] != ',') return false;
  *value = entry + length + 1;
  return true;
}

}  // namespace

const char* EntryEscape(const char* entry, bool group) {
  const char* value;
  if (group) {
    const char* comma = strchr(entry, ',');
    return comma ? GroupProblem(comma + 1) : nullptr;
  }
  if (KeyIs(entry, "OPTFILE", &value)) return SaveDataProblem(value);
  if (KeyIs(entry, "STARTPRG", &value) || KeyIs(entry, "STARTURL", &value)) {
    return ShortcutProblem(value);
  }
  if (KeyIs(entry, "REG", &value)) return RegistryProblem(value);
  if (KeyIs(entry, "MENUDIR", &value) || KeyIs(entry, "TARGETDIR", &value)) {
    return TemplateProblem(value, strlen(value), kPlainPath, true);
  }
  return nullptr;
}

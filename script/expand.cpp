#include "script/expand.h"

#include <cstring>

#include "base/install_state.h"
#include "base/cp932.h"
#include "script/install_types.h"
#include "script/read_decimal.h"
#include "script/setup_script.h"

const Variable VariableTable[kVariableCount] = {
    {kVariableNames[0], InstallContext.StartMenuDir},
    {kVariableNames[1], InstallContext.MenuDir},
    {kVariableNames[2], InstallContext.ProgramFilesDir},
    {kVariableNames[3], InstallContext.SelectDir},
    {kVariableNames[4], InstallContext.TargetDir},
    {kVariableNames[5], InstallContext.SaveGameDir},
    {kVariableNames[6], InstallContext.AppDataDir},
};

namespace {

// The output of one expansion: bytes beyond its room are dropped but the
// scan goes on, since a later failing <?NAME> starts the output over.
class Output {
 public:
  Output(char* dest, size_t size) : dest_(dest), room_(size - 1) {}
  void Put(char c) {
    if (length_ < room_) {
      dest_[length_++] = c;
    } else {
      cut_ = true;
    }
  }
  size_t length() const { return length_; }
  void DropLast() { --length_; }
  void Restart() {
    length_ = 0;
    cut_ = false;
  }
  void Finish() {
    if (cut_) length_ = WholeCharLength(dest_, length_);
    dest_[length_] = '\0';
  }

 private:
  char* dest_;
  size_t room_;
  size_t length_ = 0;
  bool cut_ = false;
};

// Whether `value` ends in a backslash of its own, not in the second byte
// (0x5C) of a double-byte character such as 表 or ソ.
bool EndsInBackslash(const char* value) {
  const char* last = FindLastBackslash(value);
  return last && !last[1];
}

// The script value of the key `name` followed by its comma; none when the
// name is longer than `maxLength`.
const char* LookupScriptKey(const char* name, size_t maxLength) {
  size_t length = strlen(name);
  if (length > maxLength) return nullptr;
  char key[kReferenceNameMax + 2];
  memcpy(key, name, length);
  key[length] = ',';
  key[length + 1] = '\0';
  return LookupKey(key);
}

// Copies a reference's value; a backslash that ends it gives way to the
// backslash that follows the reference, so "<TARGETDIR>\data" with the
// target "D:\" reads "D:\data".
void CopyValue(Output& out, const char* value, const char* next) {
  size_t length = strlen(value);
  size_t before = out.length();
  for (size_t i = 0; i < length; ++i) out.Put(value[i]);
  if (*next == '\\' && out.length() == before + length &&
      EndsInBackslash(value)) {
    out.DropLast();
  }
}

// The value of a reference's name, nullptr when there is none to take.
const char* Resolve(const char* name, size_t length, int* references) {
  if (length > kReferenceNameMax || *references <= 0) return nullptr;
  --*references;
  char copy[kReferenceNameMax + 1];
  memcpy(copy, name, length);
  copy[length] = '\0';
  return LookupVariable(copy);
}

void Expand(Output& out, const char* source, int depth, int* references) {
  const char* p = source;
  while (*p && *p != '?') {
    if (*p != '<') {
      out.Put(*p++);
      continue;
    }
    const char* name = ++p;
    while (*p && *p != '>') ++p;
    size_t length = static_cast<size_t>(p - name);
    if (*p) ++p;

    if (*name == '?' && length > 0) {
      const char* value = Resolve(name + 1, length - 1, references);
      if (value && *value) {
        CopyValue(out, value, p);
      } else {
        // This alternative fails: on with the one after the next '?'.
        while (*p && *p != '?') ++p;
        if (*p) ++p;
        out.Restart();
      }
      continue;
    }

    const char* value = Resolve(name, length, references);
    if (!value) continue;
    if (!strchr(value, '<')) {
      CopyValue(out, value, p);
      continue;
    }
    // Past the depth limit a reference yields nothing: a key that refers to
    // itself, directly or through others, stops after that many rounds.
    if (depth >= kMaxReferenceDepth) continue;
    char nested[kNestedValueSize];
    Output inner(nested, sizeof nested);
    Expand(inner, value, depth + 1, references);
    inner.Finish();
    CopyValue(out, nested, p);
  }
}

}  // namespace

const char* LookupVariable(const char* name) {
  for (const Variable& variable : VariableTable) {
    if (strcmp(variable.name, name) == 0) return variable.value;
  }
  return LookupScriptKey(name, kReferenceNameMax);
}

void ExpandText(char* dest, size_t destSize, const char* source) {
  if (destSize == 0) return;
  // Expanded aside first: `dest` may be a buffer that `source` refers to.
  char work[kTextSize];
  Output out(work, destSize < sizeof work ? destSize : sizeof work);
  int references = kMaxReferences;
  Expand(out, source, 0, &references);
  out.Finish();
  memcpy(dest, work, out.length() + 1);
}

void ExpandKey(char* dest, size_t destSize, const char* keyName) {
  if (destSize == 0) return;
  const char* value = LookupScriptKey(keyName, kScriptKeyNameMax);
  if (value) {
    ExpandText(dest, destSize, value);
  } else {
    dest[0] = '\0';
  }
}

const char* NextExpandedField(char* dest, size_t destSize, const char* text) {
  // The field is taken up to 1023 bytes; the rest of a longer one is lost.
  char field[kTextSize];
  const char* rest = NextField(field, sizeof field, text);
  ExpandText(dest, destSize, field);
  return rest;
}

const char* MatchTypeCondition(const char* value) {
  if (*value != '?') return value;
  const char* condition = value + 1;
  const char* end = strchr(condition, '?');
  if (!end) return nullptr;
  // A condition over 255 bytes is malformed: its entry applies to no type.
  size_t length = static_cast<size_t>(end - condition);
  if (length > kReferenceNameMax) return nullptr;
  if (length < 8 || strncmp(condition, "INSTTYPE", 8) != 0) return nullptr;
  // The number stops at the closing '?' at the latest.
  if (ReadDecimal(condition + 8) != SelectedInstallType) return nullptr;
  return end + 1;
}

void ConvertLineBreaks(char* text) {
  // A double-byte character whose second byte is 0x5C (表, ソ) followed by
  // an 'n' is text, not an escape.
  for (char* p = text; *p; p = NextChar(p)) {
    if (p[0] == '\\' && p[1] == 'n') {
      p[0] = '\r';
      p[1] = '\n';
    }
  }
}

/*
 * Checks a parsed setup script against the limits and rules the installer applies, adding errors
 * and warnings at the offending entry's offset, or at 0 when an entry is missing. CheckScript is
 * the only function outside the anonymous namespace. It reports a missing SETUPVER or TARGETDIR,
 * then runs the local checks for install types, group entries, text widths and unknown references,
 * followed by the copy-order, cut-field and warning checks. The local checks share Fields for
 * splitting values and TypeNumber for recognising INSTTYPE keys.
 */
#include "tools/script/script_checks.h"

#include <algorithm>
#include <cstring>

#include "base/install_state.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "script/setup_dat_format.h"
#include "tools/script/copy_order_checks.h"
#include "tools/script/group_entries.h"
#include "tools/script/script_warnings.h"
#include "tools/host/text_codec.h"

namespace {

constexpr char kTypeKey[] = "INSTTYPE";
// sizeof counts the array's NUL, so the length is the key's 8 letters.
constexpr size_t kTypeKeyLength = sizeof kTypeKey - 1;
constexpr size_t kTypeFieldMax = kTypeFieldSize - 1;
// A MEDIA value: the display name goes into the disc prompt, the volume
// label is compared in its buffer.
constexpr size_t kMediaLabelMax = kMediaLabelSize - 1;
constexpr char kMediaKey[] = "MEDIA";
constexpr size_t kMediaKeyLength = sizeof kMediaKey - 1;

// Keys whose expanded value fills one of the installer's text buffers, and
// keys stored unexpanded as a record of the uninstall log.
const char* const kTextKeys[] = {"TITLE",   "SELECTDIR", "TARGETDIR",
                                 "MENUDIR", "MESSAGE",   "INSTFROM",
                                 "EXEC!",   "EXEC",      "DOC",
                                 "UVERSION", "UPUBLISHER"};
// These values go unexpanded into the log, so they are held to kLogTextMax and their '<' is never
// read as a reference.
const char* const kLogKeys[] = {"UNINST", "UTITLE", "EXENAME"};
constexpr size_t kTextMax = kTextSize - 1;

std::string Quoted(const std::string& cp932) { return "\"" + Shown(cp932) + "\""; }

std::string OverWidth(const std::string& what, size_t size, size_t max) {
  return what + " of " + std::to_string(size) + " bytes; the installer holds " +
         std::to_string(max);
}

// n for a key INSTTYPEn (any number of digits); -1 for other keys.
int TypeNumber(const std::string& key) {
  // The key must be INSTTYPE followed by one to three characters, all digits. For example,
  // "INSTTYPE12" gives 12, while "INSTTYPE", "INSTTYPE1234" and "INSTTYPEA" give -1.
  if (key.compare(0, kTypeKeyLength, kTypeKey) != 0 || key.size() == kTypeKeyLength ||
      key.size() > kTypeKeyLength + 3) {
    return -1;
  }
  int n = 0;
  for (size_t i = kTypeKeyLength; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return -1;
    n = n * 10 + (key[i] - '0');
  }
  return n;
}

// The first `count` comma-separated fields of `value`, as NextField takes
// them (empty after the value's end).
std::vector<std::string> Fields(const std::string& value, size_t count) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t comma = value.find(',', start);
    fields.push_back(value.substr(start, comma - start));
    // Once the value runs out, start stays at its end, so the remaining fields are empty:
    // Fields("a,b", 3) gives "a", "b" and "". The result always has `count` fields, which
    // CheckWidths relies on when it indexes fields[1].
    start = comma == std::string::npos ? value.size() : comma + 1;
  }
  return fields;
}

void CheckTypes(const ScriptEntries& entries, Diagnostics* out) {
  for (const ScriptEntry& entry : entries) {
    int n = TypeNumber(KeyOf(entry));
    // Catches numbered types that are never offered, such as INSTTYPE12. The table below only
    // looks up numbers below kOfferedTypes.
    if (n >= kOfferedTypes) {
      AddError(out, entry.where, KeyOf(entry) + ": only install types 0 to " +
                                     std::to_string(kOfferedTypes - 1) + " are offered");
    }
  }
  const ScriptEntry* types[kOfferedTypes];
  for (int n = 0; n < kOfferedTypes; ++n) {
    types[n] = FindEntry(entries, kTypeKey + std::to_string(n));
  }
  // One error at offset 0 when none of the offered types exists.
  if (std::none_of(types, types + kOfferedTypes, [](const ScriptEntry* t) { return t; })) {
    AddError(out, 0, "no INSTTYPE0: without an install type the installer asks "
                     "for another setup.dat");
  }
  static const char* const kFieldNames[] = {"GROUPS", "NAME", "DESCRIPTION"};
  for (int n = 0; n < kOfferedTypes; ++n) {
    const ScriptEntry* type = types[n];
    if (!type) continue;
    const std::string key = KeyOf(*type);
    // Each type is compared only with the number just below it. INSTTYPE0 with INSTTYPE2 reports
    // 2, and INSTTYPE1 with INSTTYPE3 reports both.
    if (n > 0 && !types[n - 1]) {
      AddError(out, type->where,
               key + " follows a gap: INSTTYPE" + std::to_string(n - 1) +
                   " is missing, and the installer offers types by count from 0");
    }
    // The three fields line up with kFieldNames by index.
    std::vector<std::string> fields = Fields(ValueOf(*type), 3);
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].size() > kTypeFieldMax) {
        AddError(out, type->where,
                 key + ": " + OverWidth(kFieldNames[i], fields[i].size(), kTypeFieldMax));
      }
    }
    std::vector<std::string> names = GroupNamesOf(ValueOf(*type));
    // Counts every name, whereas NamedGroups drops those past the limit.
    if (names.size() > kMaxTypeGroups) {
      AddError(out, type->where, key + ": " + std::to_string(names.size()) +
                                     " groups; the installer takes ten");
    }
    for (const std::string& name : names) {
      // An over-long name is an error; a name with no entry of that key is only a warning, since
      // it installs nothing.
      if (name.size() > kGroupNameMax) {
        AddError(out, type->where, key + ": group name " + Quoted(name) +
                                       " is over 8 bytes");
      } else if (!FindEntry(entries, name)) {
        AddWarning(out, type->where,
                   key + ": group " + Quoted(name) + " has no entry: it installs nothing");
      }
    }
  }
}

void CheckGroupEntries(const ScriptEntries& entries, Diagnostics* out) {
  // Only the groups NamedGroups keeps are checked, so over-long or surplus names are left to
  // CheckTypes.
  for (const std::string& name : NamedGroups(entries)) {
    const ScriptEntry* group = FindEntry(entries, name);
    if (!group) continue;
    std::vector<GroupItem> items = SplitGroup(ValueOf(*group));
    for (size_t i = 0; i < items.size(); ++i) {
      // An empty last item comes from a trailing comma and is skipped. An empty item in the middle
      // still reaches GroupEntryProblem and is reported as two commas in a row.
      if (items[i].text.empty() && i + 1 == items.size()) continue;
      std::string problem = GroupEntryProblem(items[i], entries);
      if (!problem.empty()) {
        // Every problem in a group is reported at the group entry's offset, with the item's text
        // to tell them apart.
        AddError(out, group->where,
                 Shown(name) + ": entry " + Quoted(items[i].text) + ": " + problem);
      }
    }
  }
}

void CheckWidths(const ScriptEntries& entries, Diagnostics* out) {
  for (const char* key : kTextKeys) {
    const ScriptEntry* e = FindEntry(entries, key);
    if (e && ValueOf(*e).size() > kTextMax) {
      AddError(out, e->where, std::string(key) + ": " +
                                  OverWidth("value", ValueOf(*e).size(), kTextMax));
    }
  }
  for (const char* key : kLogKeys) {
    const ScriptEntry* e = FindEntry(entries, key);
    if (e && ValueOf(*e).size() > kLogTextMax) {
      AddError(out, e->where, std::string(key) + ": " +
                                  OverWidth("value", ValueOf(*e).size(), kLogTextMax));
    }
  }
  for (const ScriptEntry& e : entries) {
    const std::string key = KeyOf(e);
    // Only keys of exactly MEDIA plus one character, such as "MEDIA1", are checked; "MEDIA" and
    // "MEDIA12" are skipped.
    if (key.size() != kMediaKeyLength + 1 || key.compare(0, kMediaKeyLength, kMediaKey) != 0) {
      continue;
    }
    // A value without a comma gives an empty volume label.
    std::vector<std::string> fields = Fields(ValueOf(e), 2);
    if (fields[0].size() > kMediaNameMax) {
      AddError(out, e.where, Shown(key) + ": " + OverWidth("display name", fields[0].size(),
                                                    kMediaNameMax));
    }
    if (fields[1].size() > kMediaLabelMax) {
      AddError(out, e.where, Shown(key) + ": " + OverWidth("volume label", fields[1].size(),
                                                    kMediaLabelMax));
    }
  }
}

// Values that are never expanded: their '<' is text.
bool HoldsReferences(const std::string& key) {
  // Install types, MEDIA keys, the log keys and the version key are the values not scanned for
  // references.
  if (TypeNumber(key) >= 0 || key.compare(0, kMediaKeyLength, kMediaKey) == 0) {
    return false;
  }
  for (const char* k : kLogKeys) {
    if (key == k) return false;
  }
  // kVersionKey ends in its comma, so the key is compared with a comma appended.
  return key + ',' != kVersionKey;
}

void CheckReferences(const ScriptEntries& entries, Diagnostics* out) {
  for (const ScriptEntry& e : entries) {
    if (!HoldsReferences(KeyOf(e))) continue;
    const std::string value = ValueOf(e);
    std::vector<std::string> reported;
    // Every '<' starts a name. Without a closing '>', the subtraction wraps around and the name
    // runs to the value's end: "<A" gives "A".
    for (size_t open = value.find('<'); open != std::string::npos;
         open = value.find('<', open + 1)) {
      size_t close = value.find('>', open);
      std::string name = value.substr(open + 1, close - open - 1);
      // A leading '?' is dropped, so "<?NAME>" is looked up as NAME.
      if (!name.empty() && name[0] == '?') name.erase(0, 1);
      bool builtIn = std::any_of(std::begin(kVariableNames), std::end(kVariableNames),
                                 [&](const char* v) { return name == v; });
      // A name is known if it is a built-in variable or the key of any entry. Each unknown name is
      // warned about once per entry.
      if (name.empty() || builtIn || FindEntry(entries, name) ||
          std::find(reported.begin(), reported.end(), name) != reported.end()) {
        continue;
      }
      reported.push_back(name);
      AddWarning(out, e.where, Shown(KeyOf(e)) + ": <" + Shown(name) +
                                   "> is neither a variable nor a key: it yields nothing");
    }
  }
}

}  // namespace

void CheckScript(const ScriptEntries& entries, Diagnostics* diagnostics) {
  // An error at offset 0, since a missing entry has no offset of its own.
  if (!FindEntry(entries, std::string(kVersionKey, kVersionKeyLength - 1))) {
    AddError(diagnostics, 0, "no SETUPVER entry: the installer refuses a setup.dat without it");
  }
  if (!FindEntry(entries, "TARGETDIR")) {
    AddError(diagnostics, 0, "no TARGETDIR: the options dialog has no install folder and "
                             "refuses every one (\"" + Shown("にはインストールできません。") +
                                 "\")");
  }
  // Every check runs regardless of what the earlier ones found, so one script can collect
  // diagnostics from all of them.
  CheckTypes(entries, diagnostics);
  CheckGroupEntries(entries, diagnostics);
  CheckWidths(entries, diagnostics);
  CheckReferences(entries, diagnostics);
  CheckCopyOrders(entries, diagnostics);
  CheckCutFields(entries, diagnostics);
  WarnAboutScript(entries, diagnostics);
}

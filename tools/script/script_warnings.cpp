/*
 * Produces the build's warnings for a script read from source. WarnAboutScript runs four passes in
 * a fixed order: unknown and repeated keys, the conditions and fields of repeatable entries, keys
 * the script lacks, and what the installer would refuse once the script's paths are expanded on a
 * typical machine. The passes share helpers that split values at commas, find the end and the
 * install type of a leading ?INSTTYPEn? condition, and point a warning at one character of an
 * entry. A SETUPVER too new is the only error added here.
 */
#include "tools/script/script_warnings.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/bounds.h"
#include "base/cp932.h"
#include "script/install_types.h"
#include "script/read_decimal.h"
#include "script/setup_dat_format.h"
#include "tools/host/text_codec.h"
#include "tools/script/group_entries.h"
#include "tools/script/script_keys.h"
#include "tools/script/typical_machine.h"

namespace {

constexpr char kTypeKey[] = "INSTTYPE";
constexpr size_t kTypeKeyLength = sizeof kTypeKey - 1;
const char* const kRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};
// A log this full is near its end: an install with more changes than the
// uninstaller can find.
constexpr int kNearLogLimit = kMaxLogRecords / 10 * 9;
const char kReference[] = "docs/setup-script.md lists every key";

std::string Quoted(const std::string& cp932) { return "\"" + Shown(cp932) + "\""; }

// Adds a warning that points at byte `offset` of the entry's value.
void WarnAt(Diagnostics* out, const ScriptEntry& e, size_t offset, const std::string& text,
            const std::string& hint = std::string()) {
  // The value begins one past the key's comma, and min stops an offset past the value at the
  // text's end. Stepping with NextChar counts characters rather than bytes, so for
  // "REG,?INSTTYPE1?X" with offset 0 the column is 5, the '?'.
  size_t end = std::min(e.text.size(), KeyOf(e).size() + 1 + offset);
  size_t column = 1;
  for (const char* p = e.text.c_str(); p < e.text.c_str() + end; p = NextChar(p)) ++column;
  out->push_back({e.where, true, text, column, hint});
}

// Each separator closes a field, and the rest after the last separator is the final field, so
// "a,,b" gives three fields and an empty value gives one empty field; callers may read fields[0]
// unchecked.
std::vector<std::string> Split(const std::string& value, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t at; (at = value.find(separator, start)) != std::string::npos; start = at + 1) {
    fields.push_back(value.substr(start, at - start));
  }
  fields.push_back(value.substr(start));
  return fields;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool IsRepeatable(const std::string& key) {
  const ScriptKey* known = FindScriptKey(key);
  // A key absent from the table is never repeatable, so unknown keys are checked for repeats the
  // same way as single keys.
  return known && known->repeatable;
}

// Where a repeatable entry's value begins after its "?INSTTYPEn?"; 0
// without one (also when it lacks its closing '?').
size_t ConditionEnd(const std::string& value) {
  if (value.empty() || value[0] != '?') return 0;
  size_t close = value.find('?', 1);
  // For "?INSTTYPE1?x" the close is at 10 and the value proper begins at 11; a condition without
  // its closing '?' leaves the whole value, '?' included, to be split into fields.
  return close == std::string::npos ? 0 : close + 1;
}

// The install type a value's condition names: kEveryType without one, -1
// for one of another form.
constexpr int kEveryType = -2;
int ConditionType(const std::string& value) {
  size_t end = ConditionEnd(value);
  if (value.empty() || value[0] != '?') return kEveryType;
  // Also reached by a value that begins with '?' but has no closing one, because end is then 0.
  if (end == 0 || value.compare(1, kTypeKeyLength, kTypeKey) != 0) return -1;
  // The digits lie between the key name and the closing '?': for "?INSTTYPE12?" end is 12, and the
  // length 12 - 2 - 8 = 2 reads "12".
  return ReadDecimal(value.substr(1 + kTypeKeyLength, end - 2 - kTypeKeyLength).c_str());
}

int OfferedTypes(const ScriptEntries& entries) {
  return OfferedTypeCount(InstallTypeCountOf(entries));
}

// Every <NAME> and <?NAME> a value refers to.
std::set<std::string> ReferencedNames(const ScriptEntries& entries) {
  std::set<std::string> names;
  for (const ScriptEntry& e : entries) {
    const std::string value = ValueOf(e);
    for (size_t open = value.find('<'); open != std::string::npos;
         open = value.find('<', open + 1)) {
      // Without a following '>' the find gives npos and the name runs to the value's end; the
      // leading '?' is dropped so that <?NAME> and <NAME> count as the same name.
      std::string name = value.substr(open + 1, value.find('>', open) - open - 1);
      if (!name.empty() && name[0] == '?') name.erase(0, 1);
      names.insert(name);
    }
  }
  return names;
}

void WarnUnknownAndRepeatedKeys(const ScriptEntries& entries, Diagnostics* out) {
  const std::vector<std::string> groups = NamedGroups(entries);
  const std::set<std::string> referenced = ReferencedNames(entries);
  std::vector<std::string> candidates = KnownKeyNames();
  // Group names join the suggestions, so a misspelt group name is matched too.
  candidates.insert(candidates.end(), groups.begin(), groups.end());
  auto isGroup = [&](const std::string& key) {
    return std::find(groups.begin(), groups.end(), key) != groups.end();
  };
  std::map<std::string, size_t> firstLine;
  for (const ScriptEntry& e : entries) {
    const std::string key = KeyOf(e);
    // A key counts as known when the table maps it, when a group has that name, or when some value
    // refers to it as <NAME>.
    if (!FindScriptKey(key) && !isGroup(key) && !referenced.count(key)) {
      std::string text = "unknown key " + Quoted(key) + ": the installer never reads it";
      std::string nearest = NearestName(key, candidates);
      if (!nearest.empty()) text += "; did you mean " + Shown(nearest) + "?";
      // The note on capitals is added only when the nearest name is the key in upper case, as
      // "title" for TITLE.
      if (!nearest.empty() && Upper(key) == nearest) text += " Keys are written in capitals.";
      AddWarning(out, e.where, text, kReference);
    }
    if (IsRepeatable(key)) continue;
    // emplace keeps the first line of each key; a failed insert means this entry repeats an
    // earlier one, and first points at that earlier line.
    auto first = firstLine.emplace(key, e.where);
    if (first.second) continue;
    const std::string line = std::to_string(first.first->second);
    if (isGroup(key)) {
      AddWarning(out, e.where,
                 "group " + Quoted(key) + " has a second line: the installer reads only "
                 "the first, on line " + line,
                 "a group's entries go on one line, separated by commas");
    } else {
      AddWarning(out, e.where, Quoted(key) + " again: the installer reads only the first, "
                               "on line " + line);
    }
  }
}

void WarnConditionsAndFields(const ScriptEntries& entries, Diagnostics* out) {
  const int offered = OfferedTypes(entries);
  const std::string types = offered == 0   ? "no type"
                            : offered == 1 ? "type 0 only"
                                           : "types 0 to " + std::to_string(offered - 1);
  for (const ScriptEntry& e : entries) {
    const std::string key = KeyOf(e), value = ValueOf(e);
    if (!IsRepeatable(key)) continue;
    const int n = ConditionType(value);
    if (n != kEveryType) {
      // A '?' without a closing one leaves close at npos, and substr(0, npos) then shows the whole
      // value as the condition.
      size_t close = value.find('?', 1);
      std::string condition = value.substr(0, close == std::string::npos ? close : close + 1);
      std::string why;
      if (close == std::string::npos) {
        why = "has no closing '?'";
      } else if (n < 0) {
        why = "is no ?INSTTYPEn?";
      } else if (n >= offered) {
        why = "names install type " + std::to_string(n) + "; the options dialog offers " + types;
      }
      if (!why.empty()) {
        WarnAt(out, e, 0, key + ": the condition " + Quoted(condition) + " " + why +
                              "; this entry is never made");
      }
    }
    // Fields are split after the condition, so for STARTPRG,?INSTTYPE0?NAME,,CMD fields[2] is CMD.
    std::vector<std::string> fields = Split(value.substr(ConditionEnd(value)), ',');
    if (key == "STARTPRG" && (fields.size() < 3 || fields[2].empty())) {
      // The offset value.size() puts the column just past the value's end, where the missing field
      // would go.
      WarnAt(out, e, value.size(), "STARTPRG without its command: this shortcut starts "
                                   "nothing",
             "STARTPRG,NAME,,COMMAND: the command is the third field, the second is "
             "not used");
    } else if (key == "STARTURL" && (fields.size() < 2 || fields[1].empty())) {
      WarnAt(out, e, value.size(), "STARTURL without its address: STARTURL,NAME,ADDRESS");
    } else if (key == "REG") {
      const std::string& regKey = fields[0];
      // Split returns at least one field, so fields[0] exists even for an empty value.
      if (regKey.empty() || regKey[0] == '<') continue;  // known at run time only
      const std::string root = regKey.substr(0, regKey.find('\\'));
      bool written = std::any_of(std::begin(kRoots), std::end(kRoots), [&](const char* r) {
        // The root must be followed by a backslash: "HKEY_CURRENT_USER\\Software" passes, but a
        // bare root or "hkey_current_user\\x" does not, and the latter is offered
        // HKEY_CURRENT_USER because NearestName ignores case.
        return regKey.compare(0, root.size() + 1, std::string(r) + '\\') == 0;
      });
      if (written) continue;
      std::string text = "REG: " + Quoted(root) + " is no root the installer writes: the "
                         "key goes into uinst.dat, but no value is written";
      std::string nearest = NearestName(root, {std::begin(kRoots), std::end(kRoots)});
      if (!nearest.empty()) text += "; did you mean " + nearest + "?";
      WarnAt(out, e, ConditionEnd(value), text,
             "the installer writes under HKEY_LOCAL_MACHINE\\ and HKEY_CURRENT_USER\\ only");
    }
  }
}

void WarnMissingKeys(const ScriptEntries& entries, Diagnostics* out) {
  static const struct {
    const char* key;
    const char* meaning;
  } kNeeded[] = {
      {"TITLE", "the installer's windows have no product name"},
      {"SELECTDIR", "the options dialog's folder box starts empty"},
      {"UNINST", "the uninstaller asks its general question, without the game's name"},
      {"EXENAME", "the uninstaller cannot tell that the game runs, and removes it "
                  "while it runs"},
  };
  const ScriptEntry* listed = FindEntry(entries, "UENTRY");
  // A script without UENTRY counts as listing the game; only the value "0" leaves it out.
  const bool entry = !listed || ValueOf(*listed) != "0";
  for (const auto& need : kNeeded) {
    if (!FindEntry(entries, need.key)) {
      std::string text = std::string("no ") + need.key + ": " + need.meaning;
      if (entry && std::string(need.key) == "TITLE") {
        text += ", and Windows' list of installed programs does not show the game";
      }
      AddWarning(out, 0, text);
    }
  }
  // The entry in Windows' list of installed programs.
  if (listed && entry && ValueOf(*listed) != "1") {
    // Reached for any value other than 0 or 1, such as "yes", which still lists the game.
    AddWarning(out, listed->where, "UENTRY " + Quoted(ValueOf(*listed)) + ": only 0 leaves "
               "the game out of Windows' list of installed programs; this puts it in");
  }
  for (const char* key : {"UVERSION", "UPUBLISHER"}) {
    const ScriptEntry* shown = FindEntry(entries, key);
    if (shown && !entry) {
      AddWarning(out, shown->where, std::string(key) + ": shown only in Windows' list of "
                 "installed programs, which UENTRY,0 leaves the game out of");
    }
  }
  if (!FindEntry(entries, "UTITLE")) {
    AddWarning(out, 0, "no UTITLE: the uninstaller's windows are captioned \"" +
                           Shown("torvane　アンインストール") + "\"");
  }
  if (!FindEntry(entries, "MENUDIR") &&
      (FindEntry(entries, "STARTPRG") || FindEntry(entries, "STARTURL"))) {
    AddWarning(out, 0, "no MENUDIR: the shortcuts of STARTPRG and STARTURL have no "
                       "start-menu folder");
  }
  const ScriptEntry* version =
      FindEntry(entries, std::string(kVersionKey, kVersionKeyLength - 1));
  if (!version) return;
  const std::string value = ValueOf(*version);
  // Blanks and signs before the first digit are skipped, so " 12" and "+12" go on to the version
  // test, while "v12" or an empty value gets the version 0 warning.
  size_t digit = value.find_first_not_of(" \t+-");
  if (digit == std::string::npos || value[digit] < '0' || value[digit] > '9') {
    AddWarning(out, version->where, "SETUPVER " + Quoted(value) + " reads as version 0: "
                                    "no CRC-32 trailer, and the installer checks nothing");
  } else if (ReadDecimal(value.c_str()) > kSetupVersion) {
    AddError(out, version->where,
             "SETUPVER " + std::to_string(ReadDecimal(value.c_str())) +
                 ": the installer reads versions up to " + std::to_string(kSetupVersion) +
                 " and refuses this setup.dat (\"" + Shown("このsetup.datには、より新しい"
                                                          "setup.exeが必要です") + "\")");
  }
}

// The destination of a group entry on the typical machine.
std::string DestinationOf(const GroupItem& item, const TypicalExpansion& machine) {
  const std::string& source = item.source;
  // A folder entry whose source begins with '<' names its own destination and is expanded whole.
  // Any other source is taken after its first colon, without a leading '+', below the target, so
  // "data:+bgm\\a.ogg" lands at TARGETDIR\\bgm\\a.ogg.
  if (item.IsFolder() && !source.empty() && source[0] == '<') return machine.Expand(source);
  size_t colon = source.find(':');
  std::string relative = colon == std::string::npos ? source : source.substr(colon + 1);
  if (!relative.empty() && relative[0] == '+') relative.erase(0, 1);
  return machine.TargetDir() + "\\" + relative;
}

// What the installer refuses on the typical machine: the target, each
// destination, registry key and shortcut path; and installs whose records
// near the uninstall log's end.
void WarnOnTypicalMachine(const ScriptEntries& entries, Diagnostics* out) {
  const TypicalExpansion machine(entries);
  const std::string target = machine.TargetDir();
  const std::string onMachine = " on a typical machine (" + Shown(kTypicalProgramFiles) +
                                ", the player's folders under " +
                                ProfileOf(kTypicalPlayerName) + ")";
  bool targetFits = true;
  if (const ScriptEntry* t = FindEntry(entries, "TARGETDIR")) {
    // Only a script with TARGETDIR is checked here; without one, targetFits stays true.
    targetFits = target.size() <= kMaxTargetLength;
    // A drive path has ':' and '\\' as its second and third bytes, as in "C:\\Games"; the length
    // test comes first, so an over-long target gets only that warning.
    bool drivePath = target.size() >= 3 && target[1] == ':' && target[2] == '\\';
    if (!targetFits) {
      AddWarning(out, t->where,
                 "TARGETDIR gives " + std::to_string(target.size()) + " bytes" + onMachine +
                     ": the options dialog refuses a target over " +
                     std::to_string(kMaxTargetLength) + " bytes (\"" +
                     Shown("インストール先が深すぎます") + "\")");
    } else if (!drivePath) {
      AddWarning(out, t->where, "TARGETDIR gives " + Quoted(target) + onMachine +
                                    ", no folder of a drive: the options dialog refuses it");
    }
  }
  // A shortcut's file is MENUDIR\NAME.lnk (or .url).
  const size_t menu = machine.MenuDir().size() + sizeof "\\.lnk" - 1;
  for (const ScriptEntry& e : entries) {
    const std::string value = ValueOf(e);
    if (!IsRepeatable(KeyOf(e))) continue;
    size_t begin = ConditionEnd(value);
    // Only the first field after the condition is expanded and measured: the shortcut name, or the
    // registry key.
    std::string field = machine.Expand(Split(value.substr(begin), ',')[0]);
    // A shortcut name must fit in kPathMax after MENUDIR, a backslash and a four-letter extension
    // (sizeof counts the NUL, hence the - 1). min keeps the subtraction from wrapping when MENUDIR
    // alone is too long. REG keys are measured against kRegistryKeyMax instead.
    size_t room = KeyOf(e) == "REG" ? kRegistryKeyMax : kPathMax - std::min(menu, kPathMax);
    if (field.size() > room) {
      WarnAt(out, e, begin, KeyOf(e) + ": " + Quoted(field) + " is " +
                                std::to_string(field.size()) + " bytes" + onMachine +
                                "; the installer refuses it over " + std::to_string(room));
    }
  }
  // Destinations are measured only when the target fits, so an over-long target is reported once
  // rather than again through every entry.
  if (targetFits) {
    for (const std::string& name : NamedGroups(entries)) {
      const ScriptEntry* group = FindEntry(entries, name);
      if (!group) continue;
      for (const GroupItem& item : SplitGroup(ValueOf(*group))) {
        const std::string destination = DestinationOf(item, machine);
        // Items with no text add no destination.
        if (item.text.empty() || destination.size() <= kPathMax) continue;
        AddWarning(out, group->where,
                   Shown(name) + ": entry " + Quoted(item.text) + ": its destination is " +
                       std::to_string(destination.size()) + " bytes" + onMachine +
                       "; the installer refuses paths over " + std::to_string(kPathMax));
      }
    }
  }
  for (int type = 0; type < OfferedTypes(entries); ++type) {
    const ScriptEntry* typeEntry = FindEntry(entries, kTypeKey + std::to_string(type));
    if (!typeEntry) continue;  // a gap: an empty type (script_checks refuses it)
    // A record for each file and folder made, and one for each other change.
    std::set<std::string> records, folders;
    for (const std::string& name : GroupNamesOf(ValueOf(*typeEntry))) {
      const ScriptEntry* group = FindEntry(entries, name);
      if (!group) continue;
      for (const GroupItem& item : SplitGroup(ValueOf(*group))) {
        if (item.text.empty()) continue;
        const std::string destination = DestinationOf(item, machine);
        // The set counts each destination once, even when several groups of a type name it.
        records.insert(destination);
        // The search starts past the target and its backslash, so only folders below the target
        // count. With target "C:\\G" and destination "C:\\G\\a\\b\\c.txt" it adds "C:\\G\\a" and
        // "C:\\G\\a\\b", which makes three records together with the file.
        for (size_t cut = destination.find('\\', target.size() + 1); cut != std::string::npos;
             cut = destination.find('\\', cut + 1)) {
          folders.insert(destination.substr(0, cut));
        }
      }
    }
    size_t count = records.size() + folders.size();
    for (const ScriptEntry& e : entries) {
      int condition = ConditionType(ValueOf(e));
      // Each repeatable entry made for this type, whether unconditional or naming this type, adds
      // one more record.
      if (IsRepeatable(KeyOf(e)) && (condition == kEveryType || condition == type)) ++count;
    }
    if (count > static_cast<size_t>(kNearLogLimit)) {
      AddWarning(out, typeEntry->where,
                 std::string(kTypeKey) + std::to_string(type) + " makes about " +
                     std::to_string(count) + " records in uinst.dat; the log holds " +
                     std::to_string(kMaxLogRecords) +
                     ", and an install past that fails and is rolled back");
    }
  }
}

}  // namespace

void WarnAboutScript(const ScriptEntries& entries, Diagnostics* out) {
  // The passes append in this order, which is also the order of their diagnostics in out.
  WarnUnknownAndRepeatedKeys(entries, out);
  WarnConditionsAndFields(entries, out);
  WarnMissingKeys(entries, out);
  WarnOnTypicalMachine(entries, out);
}

std::string DiscFileProblem(unsigned long long bytes) {
  if (bytes <= kDiscFileMax) return std::string();
  return std::to_string(bytes) + " bytes: a disc's file system holds files up to "
         "4 GiB - 1, " + std::to_string(kDiscFileMax) + " bytes";
}

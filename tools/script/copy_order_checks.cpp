#include "tools/script/copy_order_checks.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "base/bounds.h"
#include "tools/script/group_entries.h"
#include "tools/host/text_codec.h"

namespace {

constexpr char kTypeKey[] = "INSTTYPE";

std::string Quoted(const std::string& cp932) { return "\"" + Shown(cp932) + "\""; }

// The GROUPS field split at every '+', empty names included.
std::vector<std::string> AllGroupNames(const std::string& typeValue) {
  const std::string groups = typeValue.substr(0, typeValue.find(','));
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t plus; (plus = groups.find('+', start)) != std::string::npos; start = plus + 1) {
    names.push_back(groups.substr(start, plus - start));
  }
  names.push_back(groups.substr(start));
  return names;
}

// An empty name ends the loader's list: what follows it is never read;
// and a group named twice is copied twice.
void CheckGroupNames(const ScriptEntry& type, Diagnostics* out) {
  const std::vector<std::string> all = AllGroupNames(ValueOf(type));
  const std::vector<std::string> taken = GroupNamesOf(ValueOf(type));
  std::string dropped;
  for (size_t i = taken.size() + 1; i < all.size(); ++i) {
    if (!all[i].empty()) dropped += (dropped.empty() ? "" : ", ") + Shown(all[i]);
  }
  for (size_t i = 0; i < taken.size(); ++i) {
    if (std::find(taken.begin(), taken.begin() + i, taken[i]) != taken.begin() + i) {
      AddWarning(out, type.where,
                 KeyOf(type) + " names group " + Quoted(taken[i]) + " again: the installer "
                 "copies its files twice and counts their KiB twice");
    }
  }
  if (dropped.empty()) return;
  std::string kept;
  for (const std::string& name : taken) kept += (kept.empty() ? "" : ", ") + Shown(name);
  AddError(out, type.where,
           KeyOf(type) + ": an empty group name ends the list: "
           "the installer takes " + (kept.empty() ? "no group" : kept) +
               " and never " + dropped,
           "join group names with one '+' each: BASE+DATA+MOVIE");
}

// The destination an entry writes, relative to the install folder, and
// whether it appends to it.
std::string DestinationOf(const GroupItem& item, bool* append) {
  const std::string& source = item.source;
  size_t colon = source.find(':');
  std::string destination = colon == std::string::npos ? source : source.substr(colon + 1);
  *append = !destination.empty() && destination[0] == '+' && colon != std::string::npos;
  if (*append) destination.erase(0, 1);
  return destination;
}

// One install type's copy, in the loader's order (its groups, each
// group's first line, entry by entry): a piece appended to a file no
// earlier entry made, and a file made twice.
void CheckCopyOrder(const ScriptEntries& entries, const ScriptEntry& type,
                    std::set<std::pair<size_t, std::string>>* told, Diagnostics* out) {
  std::map<std::string, std::string> made;  // Windows' key -> the entry that made it
  std::vector<std::string> groups = GroupNamesOf(ValueOf(type));
  if (groups.size() > kMaxTypeGroups) groups.resize(kMaxTypeGroups);
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::string& name = groups[g];
    const ScriptEntry* group = FindEntry(entries, name);
    // A group named again is told by CheckGroupNames.
    if (!group || std::find(groups.begin(), groups.begin() + g, name) != groups.begin() + g) {
      continue;
    }
    for (const GroupItem& item : SplitGroup(ValueOf(*group))) {
      if (item.text.empty() || item.IsFolder()) continue;
      bool append;
      const std::string destination = DestinationOf(item, &append);
      const std::string key = DiscNameKey(Shown(destination));
      auto first = made.find(key);
      const bool unmade = append && first == made.end();
      const bool again = !append && first != made.end();
      if (!append && !again) made[key] = item.text;
      // Told once, though several types may copy the group.
      if ((!unmade && !again) || !told->insert({group->where, item.text}).second) continue;
      const std::string where = Shown(name) + ": entry " + Quoted(item.text) + ": ";
      if (unmade) {
        AddError(out, group->where,
                 where + "no earlier entry of " + KeyOf(type) + " makes " +
                     Quoted(destination) + ": the installer has nothing to append this piece "
                     "to and stops (\"" + Shown("…に書き込めません。") + "\"), or appends "
                     "it to what an earlier install left",
                 "the first piece is PIECE:DESTINATION, each later one PIECE:+DESTINATION, "
                 "in copy order");
      } else {
        AddWarning(out, group->where,
                   where + KeyOf(type) + " makes " + Quoted(destination) + " again after " +
                       Quoted(first->second) + ": the installer empties it and keeps only "
                       "this file");
      }
    }
  }
}

}  // namespace

void CheckCopyOrders(const ScriptEntries& entries, Diagnostics* out) {
  std::set<std::pair<size_t, std::string>> told;
  for (int n = 0; n < kMaxInstallTypes; ++n) {
    const ScriptEntry* type = FindEntry(entries, kTypeKey + std::to_string(n));
    if (!type) continue;
    CheckGroupNames(*type, out);
    CheckCopyOrder(entries, *type, &told, out);
  }
}

void CheckCutFields(const ScriptEntries& entries, Diagnostics* out) {
  // The fields the installer takes of each repeatable key; the last one
  // ends at a comma like the others, and the rest is never read.
  static const struct {
    const char* key;
    int fields;
    const char* last;
    const char* hint;
  } kKeys[] = {
      {"REG", 3, "the data", "no field of REG can hold a comma"},
      {"STARTPRG", 3, "the command", "a STARTPRG command cannot hold a comma"},
      {"STARTURL", 2, "the address", "write a comma in an address as %2C"},
  };
  for (const ScriptEntry& e : entries) {
    for (const auto& k : kKeys) {
      if (KeyOf(e) != k.key) continue;
      std::string value = ValueOf(e);
      if (!value.empty() && value[0] == '?' && value.find('?', 1) != std::string::npos) {
        value.erase(0, value.find('?', 1) + 1);
      }
      size_t start = 0, cut = std::string::npos;
      for (int field = 0; field < k.fields; ++field) {
        cut = value.find(',', start);
        if (cut == std::string::npos) break;
        if (field + 1 < k.fields) start = cut + 1;
      }
      if (cut == std::string::npos || cut + 1 == value.size()) continue;
      AddError(out, e.where,
               std::string(k.key) + ": " + k.last + " ends at its comma: the installer takes " +
                   Quoted(value.substr(start, cut - start)) + " and drops " +
                   Quoted(value.substr(cut)),
               k.hint);
    }
  }
}

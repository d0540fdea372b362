/*
 * Parses and checks the file groups of a setup script as the tool holds them. NamedGroups and
 * InstallTypeCountOf scan the INSTTYPE entries, and GroupNamesOf splits an install type's first
 * field at '+'. SplitGroup cuts a group's value at commas into GroupItems through ParseGroupEntry,
 * and JoinGroup puts their texts back together. GroupEntryProblem judges one item against field
 * widths, the size and checksum forms and the script's MEDIA keys. SizeField, ChecksumField and
 * EntryDifference compare an item with a real file's byte count and CRC-32.
 */
#include "tools/script/group_entries.h"

#include <algorithm>
#include <cstdio>

#include "base/install_state.h"
#include "script/install_types.h"
#include "script/read_decimal.h"
#include "tools/host/text_codec.h"

namespace {

// The installer's room for an entry's size and checksum texts.
constexpr size_t kNumberFieldMax = kEntryNumberSize - 1;
// A CRC-32 in "%X" form has at most this many digits.
constexpr size_t kChecksumDigitsMax = 8;
// Sizes are counted in KiB.
constexpr unsigned long long kKiB = 1024;

// True for an empty text, so an entry without a size passes the digit check in GroupEntryProblem.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool IsChecksumForm(const std::string& text) {
  // Accepts at most eight upper-case hex digits with no leading zero, except a lone "0". For
  // example, "1F2E" passes while "01F2E" and "1f2e" fail. An empty checksum also passes.
  if (text.size() > kChecksumDigitsMax || (text.size() > 1 && text[0] == '0')) {
    return false;
  }
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

}  // namespace

std::vector<std::string> GroupNamesOf(const std::string& typeValue) {
  std::vector<std::string> names;
  // Only the first comma-separated field holds group names; with no comma, the whole value is
  // used.
  const std::string groups = typeValue.substr(0, typeValue.find(','));
  size_t start = 0;
  while (true) {
    size_t plus = groups.find('+', start);
    std::string name = groups.substr(start, plus - start);
    // An empty name ends the list, so "a++b" gives only "a", and a value starting with '+' gives
    // no names.
    if (name.empty()) break;
    names.push_back(name);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return names;
}

int InstallTypeCountOf(const ScriptEntries& entries) {
  int count = 0;
  // Every INSTTYPEn present is counted, gaps or not; CheckTypes reports the gaps.
  for (int n = 0; n < kMaxInstallTypes; ++n) {
    if (FindEntry(entries, "INSTTYPE" + std::to_string(n))) ++count;
  }
  return count;
}

std::vector<std::string> NamedGroups(const ScriptEntries& entries) {
  std::vector<std::string> groups;
  for (int n = 0; n < kMaxInstallTypes; ++n) {
    const ScriptEntry* type = FindEntry(entries, "INSTTYPE" + std::to_string(n));
    if (!type) continue;
    std::vector<std::string> names = GroupNamesOf(ValueOf(*type));
    // Names past the per-type limit are dropped before the length filter and the de-duplication
    // below. A name named by several types is kept only at its first place.
    if (names.size() > kMaxTypeGroups) names.resize(kMaxTypeGroups);
    for (const std::string& name : names) {
      if (name.size() <= kGroupNameMax &&
          std::find(groups.begin(), groups.end(), name) == groups.end()) {
        groups.push_back(name);
      }
    }
  }
  return groups;
}

GroupItem ParseGroupEntry(const std::string& text) {
  GroupItem entry;
  entry.text = text;
  size_t start = 0;
  // A medium is taken only when ':' is the second character. "1:disc2\b.dat" gives medium '1' and
  // source "disc2\b.dat", while "c.dat:sub\c.dat" keeps medium '0' because its ':' is later.
  if (text.size() >= 2 && text[1] == ':') {
    entry.medium = text[0];
    start = 2;
  }
  size_t equals = text.find('=', start);
  entry.source = text.substr(start, equals - start);
  // Without '=', the rest is all source, size and checksum stay empty, and hasEquals stays false.
  if (equals == std::string::npos) return entry;
  entry.hasEquals = true;
  size_t second = text.find('=', equals + 1);
  // With no second '=', the subtraction wraps around, so substr takes the rest: "f.dat=5" gives
  // size "5" and no checksum.
  entry.size = text.substr(equals + 1, second - (equals + 1));
  if (second == std::string::npos) return entry;
  entry.hasChecksum = true;
  // May be empty while hasChecksum is true, as in "x=1=".
  entry.checksum = text.substr(second + 1);
  return entry;
}

std::vector<GroupItem> SplitGroup(const std::string& value) {
  std::vector<GroupItem> entries;
  // An empty value gives no items rather than one empty item. A trailing comma still gives an
  // empty last item, so JoinGroup restores every value exactly.
  if (value.empty()) return entries;
  size_t start = 0;
  while (true) {
    size_t comma = value.find(',', start);
    entries.push_back(ParseGroupEntry(value.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

std::string JoinGroup(const std::vector<GroupItem>& entries) {
  std::string value;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) value += ',';
    value += entries[i].text;
  }
  return value;
}

std::string GroupEntryProblem(const GroupItem& entry,
                              const ScriptEntries& script) {
  // The checks run in a fixed order and only the first problem found is returned.
  if (entry.text.empty()) return "empty entry (two commas in a row)";
  if (entry.File().empty()) return "no file name";
  if (entry.source.size() > kPathMax) {
    return "source of " + std::to_string(entry.source.size()) +
           " bytes; the installer takes at most " + std::to_string(kPathMax);
  }
  // A folder's "-" leaves "" after its first character, which AllDigits accepts.
  const std::string digits = entry.IsFolder() ? entry.size.substr(1) : entry.size;
  if (!AllDigits(digits)) {
    return "size \"" + Shown(entry.size) + "\" is neither decimal digits (KiB) nor '-' (a folder)";
  }
  // Width is measured on the size as written, including a folder's '-'.
  if (entry.size.size() > kNumberFieldMax || entry.checksum.size() > kNumberFieldMax) {
    return "size or checksum over " + std::to_string(kNumberFieldMax) + " bytes";
  }
  // Folders return here, so their checksum form and medium are never judged.
  if (entry.IsFolder()) return std::string();
  if (!IsChecksumForm(entry.checksum)) {
    return "checksum \"" + Shown(entry.checksum) +
           "\" never matches: the installer compares the CRC-32 in upper-case "
           "hexadecimal without leading zeros";
  }
  // Medium '0' is the default when none is written and needs no MEDIA key; any other medium, such
  // as '1', needs an entry "MEDIA1".
  if (entry.medium != '0' && !FindEntry(script, std::string("MEDIA") + entry.medium)) {
    return UnknownMediumText(entry.medium);
  }
  return std::string();
}

std::string UnknownMediumText(char medium) {
  const std::string shown = Shown(std::string(1, medium));
  return "medium " + shown + " is unknown: no MEDIA" + shown + " entry";
}

std::string SizeField(unsigned long long bytes) {
  // Rounds up to whole KiB: 0 bytes gives "0", 1 and 1024 give "1", and 1025 gives "2".
  return std::to_string((bytes + kKiB - 1) / kKiB);
}

std::string ChecksumField(uint32_t crc) {
  char text[kChecksumDigitsMax + 1];
  // Upper-case hex without leading zeros fits eight digits plus the NUL, and matches what
  // IsChecksumForm accepts: 0x00001F2E becomes "1F2E", and 0 becomes "0".
  snprintf(text, sizeof text, "%X", static_cast<unsigned>(crc));
  return text;
}

std::string EntryDifference(const GroupItem& entry, unsigned long long bytes, uint32_t crc) {
  std::string difference;
  const std::string size = SizeField(bytes);
  // Sizes are compared as numbers, so "007" equals "7"; an empty size is not compared at all.
  // Checksums below are compared as text.
  if (!entry.size.empty() && ReadDecimal(entry.size.c_str()) != ReadDecimal(size.c_str())) {
    difference = "the file has " + size + " KiB, the entry says " + entry.size;
  }
  const std::string checksum = ChecksumField(crc);
  if (!entry.checksum.empty() && entry.checksum != checksum) {
    if (!difference.empty()) difference += "; ";
    difference += "its CRC-32 is " + checksum + ", the entry says " + Shown(entry.checksum);
  }
  return difference;
}

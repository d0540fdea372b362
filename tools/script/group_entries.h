// File groups as the installer reads them: the groups that the install
// types name, and the entries of one group's value,
//   [medium ":"] source [":" ["+"] destination] ["=" size ["=" checksum]]
// separated by commas. The installer takes the source up to the first '=',
// across commas, so only the last entry may go without one; the tool splits
// at commas and fills in "=size=checksum" where an entry has no '='.
#ifndef TOOLS_GROUP_ENTRIES_H_
#define TOOLS_GROUP_ENTRIES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/script/script_entries.h"

// Every group named by INSTTYPE0 to INSTTYPE9, once each, in the order the
// types name them. Names the installer would refuse (over 8 bytes) or never
// take (after the tenth) are left out; script_checks reports them.
std::vector<std::string> NamedGroups(const ScriptEntries& entries);

// How many of INSTTYPE0 to INSTTYPE9 the script has, as the loader counts
// them; OfferedTypeCount (script/install_types.h) makes the buttons of it.
int InstallTypeCountOf(const ScriptEntries& entries);

// The names of one GROUPS field (an INSTTYPE value up to its comma), as the
// installer takes them: split at '+', ending at an empty name.
std::vector<std::string> GroupNamesOf(const std::string& typeValue);

// One entry as the tool holds it, with its text as written for the checks
// and the rewrite; the installer's own is GroupEntry of script/group_entry.h,
// and group_entries_unittest holds the two against each other.
struct GroupItem {
  std::string text;     // as written, without its comma
  char medium = '0';    // the character before ':' when that is the 2nd
  std::string source;   // after the medium, up to '=': file[:[+]destination]
  bool hasEquals = false;
  std::string size;     // after the first '=': "-" for a folder, or digits
  bool hasChecksum = false;
  std::string checksum;  // after the second '='

  bool IsFolder() const { return !size.empty() && size[0] == '-'; }
  // The file to read from the medium: the source up to its ':'.
  std::string File() const { return source.substr(0, source.find(':')); }
};

GroupItem ParseGroupEntry(const std::string& text);
// The value split at every comma (a trailing comma gives an empty last
// entry, which the installer ignores).
std::vector<GroupItem> SplitGroup(const std::string& value);
std::string JoinGroup(const std::vector<GroupItem>& entries);

// What the installer would get wrong in `entry` (field widths, the form of
// size and checksum, a medium without its MEDIA key); empty when nothing.
std::string GroupEntryProblem(const GroupItem& entry,
                              const ScriptEntries& script);

// Why an entry's medium cannot be found: its MEDIA key is missing.
std::string UnknownMediumText(char medium);

// The size field for a file of `bytes` (KiB, rounded up) and the checksum
// field for its CRC-32 ("%X").
std::string SizeField(unsigned long long bytes);
std::string ChecksumField(uint32_t crc);

// What differs between a file of `bytes` with CRC-32 `crc` and the size and
// checksum its entry writes (each only where written); empty when nothing.
std::string EntryDifference(const GroupItem& entry, unsigned long long bytes, uint32_t crc);

#endif  // TOOLS_GROUP_ENTRIES_H_

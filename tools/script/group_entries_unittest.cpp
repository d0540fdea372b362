#include "tools/script/group_entries.h"

#include <gtest/gtest.h>

#include "script/group_entry.h"

namespace {

// The tool splits a group at its commas and keeps each entry's text as
// written; the installer reads the source up to the next '='. On every
// entry that carries its '=', they must take the same parts.
TEST(GroupEntriesTest, TheToolReadsAnEntryAsTheInstallerDoes) {
  const char* const values[] = {
      "a.dat=12=1F2E",
      "1:disc2\\b.dat=3=0,c.dat:sub\\c.dat=0=0",
      "d.dat:+big.dat=1=A,e.dat:+big.dat=2=B",
      "save=-,<APPDATA>\\maker=-",
      "ゲーム表\\ソフト.dat=7=FFFFFFFF,x=1=",
      "f.dat=5",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const char* position = value;
    for (const GroupItem& item : SplitGroup(value)) {
      GroupEntry entry;
      position = ParseGroupEntry(position, &entry);
      EXPECT_EQ(item.medium, entry.mediumKey[5]);
      EXPECT_EQ(item.source, entry.source);
      EXPECT_EQ(item.size, entry.size);
      EXPECT_EQ(item.checksum, entry.checksum);
    }
    EXPECT_STREQ("", position);
  }
}

}  // namespace

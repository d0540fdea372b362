/*
 * Checks that ForeignRecordReason refuses F and D records lying both in the Windows folder and in
 * a menu or desktop root, and that only the desktop shortcut is accepted, with the 95 flag set.
 */
#include "base/foreign_records.h"

#include <gtest/gtest.h>

// A desktop in the Windows folder allows nothing there, but on the 95 family.
TEST(ForeignRecordsTest, TheWindowsFolderComesBeforeThePlayersFolders) {
  const std::tuple<const char*, bool, bool> cases[] = {
      {"FC:\\WINDOWS\\Desk\\a.exe", false, true}, {"DC:\\WINDOWS\\Menu\\G", false, true},
      {"FC:\\WINDOWS\\Desk\\G.lnk", true, false}, {"FC:\\WINDOWS\\a.exe", true, true}};
  for (const auto& [record, win9x, foreign] : cases) {
    LogRoots roots = {"C:\\Games", "C:\\WINDOWS\\Menu", "C:\\WINDOWS\\Desk", "", "",
                      "C:\\WINDOWS", "C:\\WINDOWS\\system32", win9x};
    // A non-null reason means the record is refused as foreign; on failure the record text is
    // printed.
    EXPECT_EQ(foreign, ForeignRecordReason(record, roots) != nullptr) << record;
  }
}

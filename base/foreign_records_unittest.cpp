#include "base/foreign_records.h"

#include <gtest/gtest.h>

namespace {

// A player's desktop or start menu pointed inside the Windows folder makes
// nothing there removable, except on the Windows 95 family, whose own
// folders lie there.
TEST(ForeignRecordsTest, TheWindowsFolderComesBeforeThePlayersFolders) {
  const struct {
    const char* record;
    bool win9x;
    bool foreign;
  } cases[] = {
      {"FC:\\WINDOWS\\Desk\\notepad.exe", false, true},
      {"FC:\\WINDOWS\\Menu\\Game\\Game.lnk", false, true},
      {"DC:\\WINDOWS\\Menu\\Game", false, true},
      {"FC:\\WINDOWS\\Desk\\Game.lnk", true, false},
      {"DC:\\WINDOWS\\Menu\\Game", true, false},
      {"FC:\\WINDOWS\\notepad.exe", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    LogRoots roots = {"C:\\Games\\Test", "C:\\WINDOWS\\Menu", "C:\\WINDOWS\\Desk", "",
                      "",               "C:\\WINDOWS",       "C:\\WINDOWS\\system32"};
    roots.userFoldersInWindows = c.win9x;
    EXPECT_EQ(c.foreign, ForeignRecordReason(c.record, roots) != nullptr);
  }
}

// REG entries may not write what every Windows has, however spelt.
TEST(ForeignRecordsTest, RegistryEntriesKeepOutOfTheSystemsKeys) {
  const struct {
    const char* key;
    bool refused;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {"HKEY_CURRENT_USER\\software\\microsoft\\windows\\currentversion\\runonce\\x", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\\\Run", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion", true},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Game", true},
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Game",
       false},
      {"HKEY_CURRENT_USER\\Environment", false},
      {"HKEY_CLASSES_ROOT\\exefile\\shell\\open\\command", false},  // never written
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.refused, RegistryEntryReason(c.key) != nullptr) << c.key;
  }
}

}  // namespace

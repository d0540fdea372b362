// The roots and refusals of docs/safety.md, one row each.
#include "base/foreign_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const LogRoots kRoots = {"C:\\Games\\Test", "C:\\Users\\p\\Start Menu\\Programs",
                         "C:\\Users\\p\\Desktop", "C:\\Users\\p\\Saved Games",
                         "C:\\Users\\p\\AppData\\Local", "C:\\WINDOWS",
                         "C:\\WINDOWS\\system32"};
const std::string kCv = "Software\\Microsoft\\Windows\\CurrentVersion";
const std::string kLm = "RHKEY_LOCAL_MACHINE\\";

TEST(ForeignRecordsTest, WhatALogMayName) {
  const std::string mayName[] = {
      "FC:\\Games\\Test\\game.exe", "Fc:\\games\\TEST\\表\\COM10",
      "FC:\\Users\\p\\Start Menu\\Programs\\Test\\Test.lnk",
      "FC:\\Users\\p\\Desktop\\Test.lnk", "DC:\\Games", "DC:\\Games\\Test\\save",
      "DC:\\Users\\p\\Saved Games\\Test", "DC:\\Users\\p\\AppData",
      "OC:\\Games\\Test\\save\\*.sav", "OC:\\Users\\p\\Saved Games\\T\\*.sav",
      "OC:\\Users\\p\\AppData\\Local\\Test", kLm + "Software\\Maker\\Game",
      "RHKEY_CURRENT_USER\\Software\\Maker\\Game",
      "RHKEY_USERS\\S-1-5-21-1\\Software\\Maker\\Game", kLm + kCv + "\\Uninstall\\Game",
      "RHKEY_CLASSES_ROOT\\exefile\\shell\\open\\command", "EGame",
      "xC:\\WINDOWS\\system32\\kernel32.dll"};
  const std::string foreign[] = {
      // Outside every root, or inside the Windows folder.
      "FC:\\WINDOWS\\system32\\kernel32.dll", "FC:\\Games\\Tester\\a",
      "FC:\\Users\\p\\Saved Games\\a.sav", "DC:\\Users\\p\\Desktop\\Test",
      "DC:\\Users\\Other", "DC:\\WINDOWS", "OC:\\WINDOWS\\Temp\\*.*",
      "OC:\\Users\\Other\\Documents\\*.doc",
      // Not a path of the rule.
      "FC:\\Games\\Test\\..\\..\\Users\\Other\\thesis.doc", "FC:\\Games\\Test\\*",
      "FC:\\Games\\Test\\NUL", "FC:\\Games\\Test\\aux.txt", "FC:\\Games\\Test\\lpt9 .log",
      "FC:\\Games\\Test\\a.txt:stream", "FC:\\Games\\Test\\a.", "FC:\\Games\\Test\\a ",
      "FC:\\Games\\Test/../x", "FC:\\Games\\Test\\\\a", "FGames\\Test\\a", "DC:\\",
      // Patterns reaching too far.
      "OC:\\Games\\Test\\..\\..\\*.*", "OC:\\*.*", "OC:\\Game\\*.*",
      // Hives, keys right below one, and keys every Windows has.
      kLm + "Software", "RHKEY_CURRENT_USER\\Environment", "RHKEY_USERS\\S-1-5-21-1",
      "RHKEY_USERS\\S-1-5-21-1\\Software", kLm + "Software\\Maker\\", kLm + kCv,
      kLm + kCv + "\\Run", "RHKEY_CURRENT_USER\\software\\microsoft\\windows\\"
      "currentversion\\runonce", kLm + "Software\\Policies\\Maker",
      kLm + "SYSTEM\\CurrentControlSet\\Services\\Tcpip",
      kLm + "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
      kLm + "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
      kLm + "Software\\Classes\\exefile\\shell\\open\\command",
      kLm + "Software\\Classes\\batfile",
      "RHKEY_USERS\\S-1-5-21-1_Classes\\cmdfile\\shell\\open\\command",
      kLm + "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"};
  for (const std::string& record : mayName) {
    EXPECT_EQ(nullptr, ForeignRecordReason(record.c_str(), kRoots)) << record;
  }
  for (const std::string& record : foreign) {
    EXPECT_NE(nullptr, ForeignRecordReason(record.c_str(), kRoots)) << record;
  }
}

}  // namespace

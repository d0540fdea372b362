// The roots and refusals of docs/safety.md, one row each.
#include "base/foreign_records.h"

#include <gtest/gtest.h>

namespace {

const LogRoots kRoots = {"C:\\Games\\Test",
                         "C:\\Users\\p\\Start Menu\\Programs",
                         "C:\\Users\\p\\Desktop",
                         "C:\\Users\\p\\Saved Games",
                         "C:\\Users\\p\\AppData\\Local",
                         "C:\\WINDOWS",
                         "C:\\WINDOWS\\system32"};

TEST(ForeignRecordsTest, WhatALogMayName) {
  const struct {
    const char* record;
    bool foreign;
  } cases[] = {
      {"FC:\\Games\\Test\\game.exe", false},
      {"Fc:\\games\\TEST\\data\\表\\a.dat", false},
      {"FC:\\Users\\p\\Start Menu\\Programs\\Test\\Test.lnk", false},
      {"FC:\\Users\\p\\Desktop\\Test.lnk", false},
      {"FC:\\WINDOWS\\system32\\kernel32.dll", true},
      {"FC:\\Games\\Test\\..\\..\\Users\\Other\\thesis.doc", true},
      {"FC:\\Games\\Tester\\a", true},
      {"FC:\\Users\\p\\Saved Games\\a.sav", true},
      {"FC:\\Games\\Test\\*", true},
      {"FC:\\Games\\Test\\NUL", true},
      {"FC:\\Games\\Test\\aux.txt", true},
      {"FC:\\Games\\Test\\COM1", true},
      {"FC:\\Games\\Test\\lpt9 .log", true},
      {"FC:\\Games\\Test\\COM10", false},
      {"FC:\\Games\\Test\\a.txt:stream", true},
      {"FC:\\Games\\Test\\a.", true},
      {"FC:\\Games\\Test\\a ", true},
      {"FC:\\Games\\Test/../x", true},
      {"FC:\\Games\\Test\\\\a", true},
      {"FGames\\Test\\a", true},
      {"DC:\\Games", false},
      {"DC:\\Games\\Test\\save", false},
      {"DC:\\Users\\p\\Saved Games\\Test", false},
      {"DC:\\Users\\p\\AppData", false},
      {"DC:\\Users\\p\\Desktop\\Test", true},
      {"DC:\\Users\\Other", true},
      {"DC:\\WINDOWS", true},
      {"DC:\\", true},
      {"OC:\\Games\\Test\\save\\*.sav", false},
      {"OC:\\Users\\p\\Saved Games\\Test\\*.sav", false},
      {"OC:\\Users\\p\\AppData\\Local\\Test", false},
      {"OC:\\Games\\Test\\..\\..\\*.*", true},
      {"OC:\\*.*", true},
      {"OC:\\Game\\*.*", true},
      {"OC:\\WINDOWS\\Temp\\*.*", true},
      {"OC:\\Users\\Other\\Documents\\*.doc", true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Maker\\Game", false},
      {"RHKEY_CURRENT_USER\\Software\\Maker\\Game", false},
      {"RHKEY_USERS\\S-1-5-21-1\\Software\\Maker\\Game", false},
      {"RHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
       "Uninstall\\Game",
       false},
      {"RHKEY_CLASSES_ROOT\\exefile\\shell\\open\\command", false},
      {"RHKEY_LOCAL_MACHINE\\Software", true},
      {"RHKEY_CURRENT_USER\\Environment", true},
      {"RHKEY_USERS\\S-1-5-21-1", true},
      {"RHKEY_USERS\\S-1-5-21-1\\Software", true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Maker\\", true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
       true},
      {"RHKEY_CURRENT_USER\\software\\microsoft\\windows\\currentversion\\"
       "runonce",
       true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion",
       true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Policies\\Maker", true},
      {"RHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip",
       true},
      {"RHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session "
       "Manager",
       true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\"
       "Winlogon",
       true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Classes\\exefile\\shell\\open\\command",
       true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Classes\\batfile", true},
      {"RHKEY_USERS\\S-1-5-21-1_Classes\\cmdfile\\shell\\open\\command", true},
      {"RHKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\"
       "CurrentVersion\\Run",
       true},
      {"EGame", false},
      {"xC:\\WINDOWS\\system32\\kernel32.dll", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.foreign, ForeignRecordReason(c.record, kRoots) != nullptr)
        << c.record;
  }
}

}  // namespace

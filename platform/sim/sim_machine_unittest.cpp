// The simulated machine's drives: where a Windows path lands on the host,
// and what of them is in use.
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

TEST(SimMachineTest, PathsStayOnTheirDrive) {
  sim::SimMachine machine;
  const std::string root = machine.AddDrive('C');
  machine.currentDirectory = "C:\\work";
  const struct {
    const char* windows;
    std::string host;
  } cases[] = {
      {"C:\\a\\b.txt", root + "/a/b.txt"},
      {"c:\\a\\", root + "/a/"},
      {"C:\\", root + "/"},
      {"C:\\a\\..\\b", root + "/b"},  // also when a does not exist
      {"C:\\a\\.\\b", root + "/a/b"},
      {"C:\\..\\..\\x", root + "/x"},  // never above the root
      {"C:\\a\\..\\..\\..", root + "/"},
      {"rel\\f", root + "/work/rel/f"},
      {"C:\\\x95\\\\f", root + "/\x95\\/f"},  // 表: its second byte is no separator
      {"D:\\a", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.host, machine.HostPath(c.windows)) << c.windows;
}

// The running program's file cannot be deleted, by any spelling.
TEST(SimMachineTest, TheRunningProgramsFileIsInUse) {
  sim::SimMachine machine;
  machine.AddDrive('C');
  machine.programPath = "C:\\Game\\uinst.exe";
  machine.WriteFile("C:\\Game\\uinst.exe", "running");
  machine.WriteFile("C:\\Game\\game.exe", "not running");
  EXPECT_EQ(-1, plat::RemoveFile("c:\\GAME\\Uinst.exe"));
  EXPECT_EQ(0, plat::RemoveFile("C:\\Game\\game.exe"));
  EXPECT_TRUE(machine.FileExists("C:\\Game\\uinst.exe"));
}

}  // namespace

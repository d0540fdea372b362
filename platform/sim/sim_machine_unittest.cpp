// The simulated machine's drives: where a Windows path lands on the host.
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace

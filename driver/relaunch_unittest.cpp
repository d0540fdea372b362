/*
 * Checks StartAndReplace on a simulated machine: which file a program name resolves to, what
 * command line the new process gets, and that this process ends with code 0 only once a start
 * succeeded. Each table case builds a fresh machine with drive C:, a readme in C:\G and the case's
 * files, with C:\G as the current directory. In a refused case nothing is started and the recorded
 * end code stays -1, the value the simulation holds while the process still runs. Two further
 * tests cover a process that cannot be created and a program path at the text buffer's length
 * bound.
 */
#include "driver/relaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bounds.h"
#include "tests/support/machine_scope.h"

namespace {

TEST(StartAndReplaceTest, TheProgramStartsAndThisProcessEndsWithZero) {
  const struct {
    const char* name;
    std::vector<const char*> files;
    const char* program;
    const char* arguments;
    const char* application;  // nullptr: not started
    // Always the name as given, in quotes, never the resolved file: ".com before .exe" starts
    // game.com yet passes "C:\G\game".
    const char* commandLine;
  } cases[] = {
      {"exact name", {"C:\\G\\game.exe"}, "C:\\G\\game.exe", nullptr,
       "C:\\G\\game.exe", "\"C:\\G\\game.exe\""},
      {"arguments after a blank", {"C:\\G\\game.exe"}, "C:\\G\\game.exe",
       "-c \"C:\\a b\"", "C:\\G\\game.exe", "\"C:\\G\\game.exe\" -c \"C:\\a b\""},
      {"a folder with a blank", {"C:\\My Temp\\ソ.exe"}, "C:\\My Temp\\ソ.exe",
       "-u \"C:\\a b\\u.dat\"", "C:\\My Temp\\ソ.exe",
       "\"C:\\My Temp\\ソ.exe\" -u \"C:\\a b\\u.dat\""},
      {".com before .exe", {"C:\\G\\game.exe", "C:\\G\\game.com"}, "C:\\G\\game",
       nullptr, "C:\\G\\game.com", "\"C:\\G\\game\""},
      {".exe before .bat", {"C:\\G\\game.bat", "C:\\G\\game.exe"}, "C:\\G\\game",
       nullptr, "C:\\G\\game.exe", "\"C:\\G\\game\""},
      {".cmd last", {"C:\\G\\game.cmd"}, "C:\\G\\game", nullptr,
       "C:\\G\\game.cmd", "\"C:\\G\\game\""},
      {"a dot in the folder is no extension", {"C:\\G.v2\\game.bat"},
       "C:\\G.v2\\game", nullptr, "C:\\G.v2\\game.bat", "\"C:\\G.v2\\game\""},
      {"current directory", {"C:\\G\\game.exe"}, "game", nullptr, "game.exe", "\"game\""},
      {"an extension must exist as it is", {"C:\\G\\game.dat.exe"},
       "C:\\G\\game.dat", nullptr, nullptr, nullptr},
      {"missing", {}, "C:\\G\\game.exe", nullptr, nullptr, nullptr},
      {"a folder is no program", {"C:\\G\\game.exe\\x"}, "C:\\G\\game.exe", nullptr,
       nullptr, nullptr},
  };
  // Every case gets its own MachineScope, so files and started processes never carry over between
  // rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile("C:\\G\\readme.txt", "");
    // Each listed file gets a little content, so a name resolves only to a file the case wrote;
    // the readme written above never matches a program name.
    for (const char* file : c.files) m->WriteFile(file, "MZ");
    m->currentDirectory = "C:\\G";
    int result = StartAndReplace(c.program, c.arguments);
    if (!c.application) {
      EXPECT_EQ(-1, result);
      EXPECT_TRUE(m->started.empty());
      EXPECT_EQ(-1, m->endedWith);
      continue;
    }
    EXPECT_EQ(kProcessEnded, result);
    EXPECT_EQ(0, m->endedWith);
    ASSERT_EQ(1u, m->started.size());
    EXPECT_EQ(c.application, m->started[0].application);
    EXPECT_EQ(c.commandLine, m->started[0].commandLine);
    // The simulation also records the argument text alone, empty when nullptr was passed.
    EXPECT_EQ(c.arguments ? c.arguments : "", m->started[0].arguments);
    // StartAndReplace passes true for handle inheritance and 0 for the creation flags.
    EXPECT_TRUE(m->started[0].inheritHandles);
    EXPECT_EQ(0u, m->started[0].flags);
  }
}

// Creation fails on the first attempt, so StartAndReplace returns -1 before EndProcess is reached
// and the end code stays -1.
TEST(StartAndReplaceTest, AProcessThatCannotBeCreatedLeavesThisOneRunning) {
  MachineScope m;
  m->AddDrive('C');
  m->WriteFile("C:\\G\\game.exe", "MZ");
  m->FailNth(sim::Fault::kProcessStart, 1);
  EXPECT_EQ(-1, StartAndReplace("C:\\G\\game.exe", nullptr));
  EXPECT_EQ(-1, m->endedWith);
}

// A program path that fills the text buffer starts; one byte longer is
// refused, never cut.
TEST(StartAndReplaceTest, AProgramPathAtTheBoundStartsAndOneBytePastIsRefused) {
  // ResolveProgram refuses any name of kTextSize bytes or more, so kTextSize - 1 is the longest
  // name that still starts.
  for (size_t length : {kTextSize - 1, kTextSize}) {
    MachineScope m;
    m->AddDrive('C');
    // Folders of 99 bytes, as the host keeps the simulated files.
    std::string program = "C:\\";
    while (program.size() + 200 <= length) program += std::string(99, 'd') + "\\";
    // Six bytes are left for "\g.exe". In the example 151 more letters bring the path to exactly
    // 260 bytes.
    program += std::string(length - program.size() - 6, 'd') + "\\g.exe";
    m->WriteFile(program, "MZ");
    const bool fits = length < kTextSize;
    EXPECT_EQ(fits ? kProcessEnded : -1, StartAndReplace(program.c_str(), nullptr));
    ASSERT_EQ(fits ? 1u : 0u, m->started.size());
    if (fits) {
      EXPECT_EQ(program, m->started[0].application);
    }
  }
}

}  // namespace

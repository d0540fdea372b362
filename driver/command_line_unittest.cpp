/*
 * Tests ParseCommandLine through a table of lines with their expected flags and SourceDir, the cut
 * of an overlong argument, and ClaimMutex against the simulated machine's mutex set. Parse gives
 * each line its own MachineScope with SourceDir preset, so a line that sets no path leaves kStart.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "base/install_state.h"
#include "base/cp932.h"
#include "tests/support/machine_scope.h"

namespace {

// Distinct from "", so an untouched SourceDir can be told from one emptied by "-c" with no
// argument.
const char kStart[] = "C:\\setup";  // SourceDir as the start-up set it

struct Outcome {
  int callerLaunch;
  int uninstallCopy;
  int setupCopyMode;
  std::string sourceDir;
};

Outcome Parse(const std::string& line) {
  // Later cases expect zero flags after earlier ones set them, so each parse relies on this scope
  // starting from cleared flags.
  MachineScope machine;
  CopyText(InstallContext.SourceDir, kTextSize, kStart);
  ParseCommandLine(line.c_str());
  return {CallerLaunch, UninstallCopy, SetupCopyMode, InstallContext.SourceDir};
}

TEST(ParseCommandLineTest, ReadsOneSwitchAndItsPath) {
  struct Case {
    const char* line;
    Outcome expected;
  } cases[] = {
      {"", {0, 0, 0, kStart}},
      {"   \t\r\n", {0, 0, 0, kStart}},
      {"word -c X:\\a", {0, 0, 0, kStart}},
      {"-c X:\\src", {0, 0, 1, "X:\\src"}},
      {"-C X:\\src", {0, 0, 2, "X:\\src"}},
      {"-u C:\\Game\\uinst.dat", {0, 1, 0, "C:\\Game\\uinst.dat"}},
      {"-U C:\\elsewhere", {0, 0, 0, "C:\\elsewhere"}},
      {"\v\f -cX:\\src", {0, 0, 1, "X:\\src"}},  // no blank after the letter
      {"-c \"X:\\My Game\\src\" trailing", {0, 0, 1, "X:\\My Game\\src"}},
      {"-c X:\\My Game\\src", {0, 0, 1, "X:\\My"}},
      {"-c\t\"unterminated path", {0, 0, 1, "unterminated path"}},
      {"-c \"\"", {0, 0, 1, ""}},
      {"-c", {0, 0, 1, ""}},
      {"-u   ", {0, 1, 0, ""}},
      {"-- -c \"X:\\a b\"", {1, 0, 1, "X:\\a b"}},
      {"---c\"X:\\a b\"", {1, 0, 1, "X:\\a b"}},
      {"--", {1, 0, 0, kStart}},
      {"--  word", {1, 0, 0, kStart}},
      {"--c X:\\a", {1, 0, 0, kStart}},  // the letter needs its own dash
      {"-- -x X:\\a", {1, 0, 0, kStart}},
      {"-x X:\\a", {0, 0, 0, kStart}},
      {"- c X:\\a", {0, 0, 0, kStart}},
      {"-c X:\\a -u Y:\\b", {0, 0, 1, "X:\\a"}},  // one switch only
      {"-cX:\\ソフト\\表", {0, 0, 1, "X:\\ソフト\\表"}},
  };
  // Each expectation streams the line, so a failure names its case.
  for (const Case& c : cases) {
    Outcome got = Parse(c.line);
    EXPECT_EQ(c.expected.callerLaunch, got.callerLaunch) << c.line;
    EXPECT_EQ(c.expected.uninstallCopy, got.uninstallCopy) << c.line;
    EXPECT_EQ(c.expected.setupCopyMode, got.setupCopyMode) << c.line;
    EXPECT_EQ(c.expected.sourceDir, got.sourceDir) << c.line;
  }
}

// SourceDir holds 1023 bytes of text: a longer argument is cut there, never
// in the middle of a double-byte character, and the switch still counts.
TEST(ParseCommandLineTest, OverlongArgumentIsCutToSourceDir) {
  // 1023 bytes is the most SourceDir holds before its NUL.
  std::string fits(1023, 'p'), over(1500, 'p');
  EXPECT_EQ(fits, Parse("-c " + fits).sourceDir);
  // Even quoted, the 1500-byte argument is cut to 1023, and "-u" still sets uninstallCopy.
  Outcome cut = Parse("-u \"" + over + "\"");
  EXPECT_EQ(fits, cut.sourceDir);
  EXPECT_EQ(1, cut.uninstallCopy);
  // The double-byte character would take bytes 1023 and 1024, past the limit, so the cut falls
  // before it and leaves 1022 bytes.
  std::string dbcs = std::string(1022, 'p') + "表x";
  EXPECT_EQ(std::string(1022, 'p'), Parse("-c " + dbcs).sourceDir);
}

TEST(ClaimMutexTest, HoldsANewMutexAndRefusesAnExistingOne) {
  MachineScope m;
  // A null name claims nothing and still reports success.
  EXPECT_EQ(1, ClaimMutex(nullptr));
  EXPECT_TRUE(m->mutexes.empty());

  EXPECT_EQ(1, ClaimMutex("CSETUP_MUTEX"));
  EXPECT_EQ(1u, m->mutexes.count("CSETUP_MUTEX"));
  // The mutex now exists, so a second claim in the same process is refused.
  EXPECT_EQ(0, ClaimMutex("CSETUP_MUTEX"));  // a second run

  // Adding the name to the machine's set stands for a mutex another process holds.
  m->mutexes.insert("GAME_MUTEX");  // held by another process
  EXPECT_EQ(0, ClaimMutex("GAME_MUTEX"));

  // The first creation fails and gives 0; the next call creates the mutex normally.
  m->FailNth(sim::Fault::kMutexCreate, 1);
  EXPECT_EQ(0, ClaimMutex("OTHER"));
  EXPECT_EQ(1, ClaimMutex("OTHER"));
}

}  // namespace

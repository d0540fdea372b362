/*
 * Checks directory creation and the path tests on a simulated drive C: that already holds C:\A.
 * Each case reads back the uninstall log, whose records are "D" plus the path, and confirms that
 * every recorded level now exists.
 */
#include "install/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/install_state.h"
#include "install/uninstall_log.h"
#include "tests/support/machine_scope.h"

namespace {

// The log's records in order, as strings to compare whole.
std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

TEST(PathsTest, DirectoryTreesMakeAndRecordOnlyMissingLevels) {
  const struct {
    const char* path;
    bool whole;
    std::vector<std::string> records;
  } cases[] = {
      {"C:\\A\\B", true, {"DC:\\A\\B"}},  // C:\A exists
      {"C:\\表\\ソ\\x", true, {"DC:\\表", "DC:\\表\\ソ", "DC:\\表\\ソ\\x"}},
      {"C:\\A\\new\\file.bin", false, {"DC:\\A\\new"}},
      {"C:\\A\\B\\", true, {"DC:\\A\\B"}},
      {"C:\\", true, {}},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile("C:\\A\\keep", "");
    int result = c.whole ? CreateDirectoryTree(c.path)
                         : CreateParentDirectories(c.path);
    EXPECT_EQ(0, result) << c.path;
    EXPECT_EQ(c.records, Records()) << c.path;
    for (const std::string& record : c.records) {
      EXPECT_TRUE(IsDirectoryPath(record.c_str() + 1)) << record;
    }
  }
}

// A level that cannot be made, or that the log cannot name (it would never
// be removed again, so it goes at once), fails; earlier levels stay logged.
TEST(PathsTest, FailedLevelIsNamedAndEarlierLevelsStayRecorded) {
  for (sim::Fault fault : {sim::Fault::kMakeDirectory, sim::Fault::kAllocate}) {
    MachineScope m;
    m->AddDrive('C');
    // The first level, C:\X, succeeds. At C:\X\Y the second directory or log allocation fails.
    // That level is left unmade or is removed, and ErrorText names it.
    m->FailNth(fault, 2);
    EXPECT_EQ(-1, CreateDirectoryTree("C:\\X\\Y\\Z"));
    EXPECT_STREQ("\"C:\\X\\Y\"を作成できません。", InstallContext.ErrorText);
    EXPECT_EQ(std::vector<std::string>{"DC:\\X"}, Records());
    // A level whose record could not be added is removed again, so nothing stays on disk unlogged.
    EXPECT_FALSE(m->FileExists("C:\\X\\Y"));
  }
}

TEST(PathsTest, PathTests) {
  MachineScope m;
  m->AddDrive('C');
  m->WriteFile("C:\\dir\\file", "x");
  const struct {
    const char* path;
    bool directory, exists, parentMissing;
  } cases[] = {
      {"C:", true, true, true},
      {"Q:\\", true, false, false},  // a drive root, even without the drive
      {"C:\\dir", true, true, false},
      {"C:\\dir\\file", false, true, false},
      {"C:\\dir\\fi?e", false, false, false},
      {"C:\\dir\\*", false, false, false},
      {"C:\\none\\x", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.directory, IsDirectoryPath(c.path)) << c.path;
    EXPECT_EQ(c.exists, PathExists(c.path)) << c.path;
    EXPECT_EQ(c.parentMissing, ParentDirectoryMissing(c.path)) << c.path;
  }
}

}  // namespace

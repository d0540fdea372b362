/*
 * Checks the MiB rounding of the required space and the free-space cache's keying and failure
 * value on a simulated drive.
 */
#include "install/target_dir.h"

#include <gtest/gtest.h>

#include "script/install_types.h"
#include "tests/support/machine_scope.h"

namespace {

TEST(TargetDirTest, RequiredSpaceRoundsUpToMegabytesPlusMargin) {
  MachineScope m;
  const struct {
    int32_t kb;
    unsigned mb;
  } cases[] = {{0, 4}, {1, 5}, {1024, 5}, {1025, 6}, {2048, 6}};
  for (const auto& c : cases) {
    InstallTypeTable[0].TotalSize = c.kb;
    SelectedInstallType = 0;
    EXPECT_EQ(c.mb, RequiredMB()) << c.kb;
  }
}

TEST(TargetDirTest, FreeSpaceCacheKeyIsTheExactLetterAndFailureCountsAsZero) {
  MachineScope m;
  m->AddDrive('C', plat::kDriveFixed, "", 7ull << 20);
  EXPECT_EQ(7u, FreeSpaceMB("C:\\a"));
  EXPECT_EQ(7u, FreeSpaceMB("C:\\b"));
  EXPECT_EQ(1, m->freeSpaceQueries);
  EXPECT_EQ(7u, FreeSpaceMB("c:\\a"));  // another letter byte: asked again
  EXPECT_EQ(2, m->freeSpaceQueries);
  m->FailNth(sim::Fault::kFreeSpace, 1);
  // The cache holds 'c', so "C:" is queried again, and the injected failure counts as 0 MiB free.
  EXPECT_EQ(0u, FreeSpaceMB("C:\\a"));
}

}  // namespace

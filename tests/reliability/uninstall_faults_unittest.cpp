// Whatever fails during an uninstall, nothing goes that its log does not
// name, and the closing message tells whether a file was left.
#include <gtest/gtest.h>

#include "tests/reliability/fault_outcomes.h"
#include "tests/reliability/uninstall_run.h"

namespace {

class UninstallFaultsTest : public ::testing::TestWithParam<UninstallCase> {};

// Each operation of the clean trace gets its own full install and uninstall, with only that
// operation failing. RunUninstallAndCheck counts operations from 1, so it gets i + 1, while
// ExpectedUninstallOutcome takes the 0-based index i.
TEST_P(UninstallFaultsTest, EveryOperationThatFailsLeavesWhatItSays) {
  const CleanUninstall clean = RunCleanUninstall(GetParam());
  // With an empty trace the loop below would run no case and the test would pass without checking
  // anything.
  ASSERT_FALSE(clean.trace.empty());
  for (size_t i = 0; i < clean.trace.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i + 1) + ": " +
                 DescribeOperation(clean.trace[i]));
    RunUninstallAndCheck(GetParam(), clean,
                         ExpectedUninstallOutcome(clean, i),
                         static_cast<int>(i + 1));
  }
}

TEST_P(UninstallFaultsTest, AnsweredNoItRemovesNothing) {
  const CleanUninstall clean = RunCleanUninstall(GetParam());
  UninstallOutcome declined;
  declined.ending = UninstallEnding::kDeclined;
  // Zero makes no operation fail, and the user answers いいえ. CheckMachine then allows no difference
  // from the installed machine except the temporary copy's folder.
  RunUninstallAndCheck(GetParam(), clean, declined, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallFaultsTest,
    ::testing::Values(UninstallCase{Scenario::kNewFolder, false},
                      UninstallCase{Scenario::kNewFolder, true},
                      UninstallCase{Scenario::kOverEarlierInstall, false},
                      UninstallCase{Scenario::kOverEarlierInstall, true}),
    [](const ::testing::TestParamInfo<UninstallCase>& info) {
      // The name joins the scenario and the box state; for example, {kOverEarlierInstall, true} is
      // named "OverEarlierInstallSavesRemoved".
      return std::string(info.param.scenario == Scenario::kNewFolder
                             ? "NewFolder"
                             : "OverEarlierInstall") +
             (info.param.removeSaves ? "SavesRemoved" : "SavesKept");
    });

}  // namespace

// A failed or cancelled install leaves the machine as it found it: every
// failable platform operation of a representative install is made to fail
// in turn, and the user cancels at every pump of the progress dialog.
#include <gtest/gtest.h>

#include <set>

#include "tests/reliability/fault_outcomes.h"
#include "tests/reliability/install_run.h"

namespace {

class InstallFaultsTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(InstallFaultsTest, EveryOperationThatFailsEndsAsItsKindSays) {
  const CleanRun clean = RunClean(GetParam());
  ASSERT_FALSE(clean.trace.empty());
  std::set<std::string> offered, seen;
  for (size_t i = 0; i < clean.trace.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i + 1) + ": " +
                 DescribeOperation(clean.trace[i]));
    std::vector<Outcome> possible = PossibleOutcomes(
        clean.trace[i], clean.trace, GetParam(), clean.before, clean.after);
    for (const Outcome& outcome : possible) {
      offered.insert(DescribeOutcome(outcome));
    }
    for (size_t k : RunAndJudge(GetParam(), clean, possible,
                                Disturbance{static_cast<int>(i + 1), 0})) {
      seen.insert(DescribeOutcome(possible[k]));
    }
  }
  // An ending that no failure leads to any more is one the program lost.
  for (const std::string& outcome : offered) {
    EXPECT_EQ(1u, seen.count(outcome)) << "no failure ended as " << outcome;
  }
}

TEST_P(InstallFaultsTest, ACancelAtEveryPumpRollsBack) {
  const CleanRun clean = RunClean(GetParam());
  ASSERT_GT(clean.progressPumps, 0);
  Outcome cancelled;
  cancelled.ending = Ending::kCancelled;
  for (int n = 1; n <= clean.progressPumps; ++n) {
    SCOPED_TRACE("cancel at pump " + std::to_string(n));
    RunAndJudge(GetParam(), clean, {cancelled}, Disturbance{0, n});
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, InstallFaultsTest,
                         ::testing::Values(Scenario::kNewFolder,
                                           Scenario::kOverEarlierInstall),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return info.param == Scenario::kNewFolder
                                      ? "NewFolder"
                                      : "OverEarlierInstall";
                         });

}  // namespace

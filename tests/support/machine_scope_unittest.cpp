// The machine scope turns each complaint of the simulated user into a
// failure of the running test, readable in UTF-8.
#include "tests/support/machine_scope.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The failures that one scope raised at its end.
std::vector<std::string> FailuresOf(void (*use)(MachineScope&)) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
        &results);
    // The scope lives inside the reporter's block so the failures its destructor raises are caught
    // rather than failing this test.
    MachineScope scope;
    use(scope);
  }
  std::vector<std::string> failures;
  // Failures come back in the order the scope's destructor added them.
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    // ADD_FAILURE raises only nonfatal failures.
    EXPECT_TRUE(result.nonfatally_failed());
    failures.push_back(result.message());
  }
  return failures;
}

TEST(MachineScopeTest, EachComplaintFailsTheTest) {
  // A message box asked exactly as scripted leaves no complaint.
  EXPECT_EQ(std::vector<std::string>{}, FailuresOf([](MachineScope& m) {
              m->user.Expect(sim::Message{"はい", "c", plat::kMbOk, nullptr});
              plat::ShowMessage(nullptr, "はい", "c", plat::kMbOk);
            }));
  // A folder browser is scripted but a message box is asked: one failure for the mismatch, then
  // one for the step never asked, each led by GoogleTest's Failed line and the scope's label.
  EXPECT_EQ((std::vector<std::string>{
                u8"Failed\nsimulated user: unexpected question\n"
                u8"  asked:    message box \"中止\" captioned \"インストール\", "
                u8"OK, no icon, without owner\n"
                u8"  expected: folder browser \"選択\", without owner",
                u8"Failed\nsimulated user: scripted step never asked\n"
                u8"  expected: folder browser \"選択\", without owner"}),
            FailuresOf([](MachineScope& m) {
              m->user.Expect(sim::FolderBrowser{"選択", nullptr}).Cancel();
              plat::ShowMessage(nullptr, "中止", "インストール", plat::kMbOk);
            }));
}

}  // namespace

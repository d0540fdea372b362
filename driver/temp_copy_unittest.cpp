#include "driver/temp_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "base/install_state.h"
#include "tests/support/machine_scope.h"

namespace {

const char kProgram[] = "C:\\Game\\uinst.exe";
const char kBytes[] = "the program's bytes";

void MakeFolders(sim::SimMachine& m, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::filesystem::create_directories(m.HostPath(folder));
  }
}

TEST(CopySelfToTempTest, FirstCandidateThatTakesTheCopy) {
  const std::string tooLong = "C:\\" + std::string(1100, 'x');
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> folders;  // the Windows directory is C:\WINDOWS
    const char* documents;             // nullptr: the shell has none
    std::string copy;                  // "": no candidate took it
    std::string firstTried;            // ErrorText after a failure
  } cases[] = {
      {"a missing first TMP entry is passed over",
       {{"TMP", "C:\\nope;C:\\tmp"}}, {"C:\\tmp"}, nullptr,
       "C:\\tmp\\uinst_torvane.exe", ""},
      {"a trailing backslash goes", {{"TMP", "C:\\tmp\\"}}, {"C:\\tmp"},
       nullptr, "C:\\tmp\\uinst_torvane.exe", ""},
      {"a folder name ending in the byte of a backslash keeps it",
       {{"TMP", "C:\\ソ"}}, {"C:\\ソ"}, nullptr, "C:\\ソ\\uinst_torvane.exe", ""},
      {"empty entries fail", {{"TMP", ";;C:\\tmp;"}}, {"C:\\tmp"}, nullptr,
       "C:\\tmp\\uinst_torvane.exe", ""},
      {"a drive root", {{"TMP", "C:"}}, {}, nullptr, "C:\\uinst_torvane.exe",
       ""},
      {"TEMP after TMP", {{"TMP", "C:\\nope"}, {"TEMP", "C:\\a;C:\\b"}},
       {"C:\\b"}, nullptr, "C:\\b\\uinst_torvane.exe", ""},
      {"an entry longer than the buffer is passed over",
       {{"TMP", tooLong + ";C:\\tmp"}}, {"C:\\tmp"}, nullptr,
       "C:\\tmp\\uinst_torvane.exe", ""},
      {"a folder that cannot take the copy is passed over",
       {{"TMP", "C:\\busy;C:\\tmp"}}, {"C:\\busy\\uinst_torvane.exe", "C:\\tmp"},
       nullptr, "C:\\tmp\\uinst_torvane.exe", ""},
      {"TMP and TEMP unset: the Windows temp folder", {},
       {"C:\\WINDOWS\\temp"}, nullptr, "C:\\WINDOWS\\temp\\uinst_torvane.exe",
       ""},
      {"without it the Windows directory", {}, {"C:\\WINDOWS"}, nullptr,
       "C:\\WINDOWS\\uinst_torvane.exe", ""},
      {"the documents folder last", {{"TMP", "C:\\nope"}}, {"C:\\Docs"},
       "C:\\Docs", "C:\\Docs\\uinst_torvane.exe", ""},
      {"nothing usable: the first TMP entry, without its backslash",
       {{"TMP", ";C:\\nope\\;C:\\nope2"}, {"TEMP", "C:\\t"}}, {}, "C:\\Docs",
       "", "C:\\nope"},
      {"nothing usable: TEMP's first entry", {{"TEMP", "C:\\t1;C:\\t2"}}, {},
       nullptr, "", "C:\\t1"},
      {"nothing usable: the Windows folder", {}, {}, nullptr, "",
       "C:\\WINDOWS"},
      {"the copy's own failure text does not replace the folder",
       {{"TMP", "C:\\busy"}}, {"C:\\busy\\uinst_torvane.exe"}, nullptr, "",
       "C:\\busy"},
      {"an over-long first entry is named by its beginning", {{"TMP", tooLong}},
       {}, nullptr, "", tooLong.substr(0, kTextSize - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile(kProgram, kBytes);
    m->environment = c.environment;
    MakeFolders(m.machine(), c.folders);
    if (c.documents) m->shellFolders[plat::kCsidlPersonal] = c.documents;
    char candidate[kTextSize];
    int result = CopySelfToTemp(candidate, kUninstallCopyName, kProgram);
    if (c.copy.empty()) {
      EXPECT_EQ(-1, result);
      EXPECT_EQ(c.firstTried, InstallContext.ErrorText);
      continue;
    }
    ASSERT_EQ(0, result);
    EXPECT_EQ(c.copy, candidate);
    EXPECT_EQ(kBytes, m->ReadFile(c.copy));
  }
}

TEST(CopySelfToTempTest, AReadOnlyEarlierCopyIsReplaced) {
  MachineScope m;
  m->AddDrive('C');
  m->WriteFile(kProgram, kBytes);
  m->WriteFile("C:\\tmp\\setup_torvane.exe", "an earlier run's copy");
  chmod(m->HostPath("C:\\tmp\\setup_torvane.exe").c_str(), 0444);
  m->environment["TMP"] = "C:\\tmp";
  char candidate[kTextSize];
  ASSERT_EQ(0, CopySelfToTemp(candidate, kSetupCopyName, kProgram));
  EXPECT_STREQ("C:\\tmp\\setup_torvane.exe", candidate);
  EXPECT_EQ(kBytes, m->ReadFile(candidate));
}

}  // namespace

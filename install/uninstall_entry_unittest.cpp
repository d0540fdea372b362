// The game's entry in Windows' list of installed programs, as an install
// leaves it in the simulated registry.
#include "install/uninstall_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/programs_list.h"
#include "install/install_job.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const std::string kList = std::string(kProgramsListKey) + "\\";

// Installs `script` (group A: a.bin of 4 KiB, bin\game.exe of 1 KiB) into
// C:\Games\Test; the keys below the list, each as "name=data" lines, a
// number marked with '#'.
std::map<std::string, std::vector<std::string>> Install(
    sim::SimMachine& m, std::vector<std::string> script) {
  m.AddDrive('C');
  m.programPath = "C:\\src\\setup.exe";
  m.WriteFile("C:\\src\\setup.exe", "the program");
  m.WriteFile("C:\\src\\a.bin", std::string(4096, 'a'));
  m.WriteFile("C:\\src\\bin\\game.exe", std::string(1024, 'g'));
  m.WriteFile("C:\\Games\\Test\\keep", "");
  m.AddRegistryKey(kProgramsListKey);
  script.insert(script.end(), {"INSTTYPE0,A,n,d", "A,bin=-,a.bin=4,bin\\game.exe=1"});
  EXPECT_LT(0, LoadScriptEntries(script));
  CopyText(InstallContext.TargetDir, kTextSize, "C:\\Games\\Test");
  RunInstallJob(nullptr);
  EXPECT_EQ(kStatusOk, InstallStatus) << InstallContext.ErrorText;
  std::map<std::string, std::vector<std::string>> entries;
  for (const auto& [key, data] : m.registry) {
    if (key.compare(0, kList.size(), kList) != 0) continue;
    auto& lines = entries[key.substr(kList.size())];
    for (const auto& [name, value] : data.values) {
      lines.push_back(name + (data.numbers.count(name) ? "#" : "=") + value);
    }
  }
  return entries;
}

TEST(UninstallEntryTest, TheEntryHoldsWhatTheListShows) {
  const std::vector<std::string> common = {
      "InstallLocation=C:\\Games\\Test", "NoModify#1", "NoRepair#1",
      "UninstallString=\"C:\\Games\\Test\\uinst.exe\""};
  const struct {
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> values;  // with the common ones, in name order
  } cases[] = {
      {"every key given",
       {"TITLE,ゲーム表", "EXENAME,GAME", "VER,1.0", "UVERSION,<VER>", "UPUBLISHER,トルバーン"},
       {"DisplayIcon=C:\\Games\\Test\\bin\\game.exe", "DisplayName=ゲーム表",
        "DisplayVersion=1.0", "EstimatedSize#5"}},
      {"no version or publisher, a program the log does not name",
       {"TITLE,ゲーム", "EXENAME,other", "UVERSION,"},
       {"DisplayIcon=C:\\Games\\Test\\uinst.exe", "DisplayName=ゲーム", "EstimatedSize#5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    auto entries = Install(m.machine(), c.script);
    ASSERT_EQ(1u, entries.size());
    std::vector<std::string> values = c.values;
    values.insert(values.end(), common.begin(), common.end());
    if (c.script.size() > 3) values.push_back("Publisher=トルバーン");
    std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
      return CompareNoCase(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(values, entries.begin()->second);
  }
}

// One game keeps its key across reinstalls (a new title included, when it
// names a mutex), two games get two; a reinstall starts the key afresh.
TEST(UninstallEntryTest, TheKeyNamesTheGame) {
  const struct {
    std::vector<std::string> script;
    std::vector<std::string> keys;
  } cases[] = {
      {{"TITLE,ゲーム", "INST_MUTEX,GAME_SETUP"}, {"torvane_878B6A4C"}},
      {{"TITLE,ゲーム２", "INST_MUTEX,GAME_SETUP"}, {"torvane_878B6A4C"}},
      {{"TITLE,ゲーム"}, {"torvane_5DD9119C"}},
      {{"TITLE,GAME_SETUP"}, {"torvane_891B4D42"}},
      {{"TITLE,ゲーム", "UENTRY,1"}, {"torvane_5DD9119C"}},
      {{"TITLE,ゲーム", "UENTRY,0"}, {}},
      {{"INST_MUTEX,GAME_SETUP"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script[0] + " " + c.script.back());
    MachineScope m;
    std::vector<std::string> keys;
    for (const auto& entry : Install(m.machine(), c.script)) keys.push_back(entry.first);
    EXPECT_EQ(c.keys, keys);
  }
  MachineScope m;
  m->registry[kList + "torvane_5DD9119C"].values["DisplayVersion"] = "0.9";
  auto entries = Install(m.machine(), {"TITLE,ゲーム"});
  EXPECT_EQ(7u, entries["torvane_5DD9119C"].size());
}

}  // namespace

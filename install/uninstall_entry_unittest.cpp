// The game's entry in Windows' list of installed programs, as an install
// leaves it in the simulated registry and in uinst.dat.
#include "install/uninstall_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/programs_list.h"
#include "install/install_job.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// Each case installs a.bin (4 KiB) and bin\game.exe (1 KiB) into C:\G, over
// an entry of that key holding a version when `stale`; the result is each
// key below the list with its values ("name=data", '#' for a number).
TEST(UninstallEntryTest, AnInstallListsTheGameUnderItsOwnKey) {
  const std::string fixed = "|InstallLocation=C:\\G|NoModify#1|NoRepair#1";
  const std::string same = fixed + "|UninstallString=\"C:\\G\\uinst.exe\"";
  const struct {
    std::vector<std::string> script;
    std::string entries;
    bool stale = false;
  } cases[] = {
      {{"TITLE,ゲーム表", "EXENAME,GAME", "V,1.0", "UVERSION,<V>", "UPUBLISHER,社"},
       "torvane_9876C942:DisplayIcon=C:\\G\\bin\\game.exe|DisplayName=ゲーム表|"
       "DisplayVersion=1.0|EstimatedSize#5" + fixed + "|Publisher=社" + same.substr(fixed.size())},
      {{"TITLE,ゲーム", "EXENAME,other"},
       "torvane_5DD9119C:DisplayIcon=C:\\G\\uinst.exe|DisplayName=ゲーム|EstimatedSize#5" + same,
       true},
      {{"TITLE,2", "INST_MUTEX,GAME_SETUP", "UENTRY,1"},
       "torvane_878B6A4C:DisplayIcon=C:\\G\\uinst.exe|DisplayName=2|EstimatedSize#5" + same},
      {{"TITLE,GAME_SETUP"},
       "torvane_891B4D42:DisplayIcon=C:\\G\\uinst.exe|DisplayName=GAME_SETUP|EstimatedSize#5" + same},
      {{"TITLE,ゲーム", "UENTRY,0"}, ""},
      {{"INST_MUTEX,GAME_SETUP"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    MachineScope m;
    m->AddDrive('C');
    m->programPath = "C:\\src\\setup.exe";
    m->WriteFile("C:\\src\\setup.exe", "the program");
    m->WriteFile("C:\\src\\a.bin", std::string(4096, 'a'));
    m->WriteFile("C:\\src\\bin\\game.exe", std::string(1024, 'g'));
    m->WriteFile("C:\\G\\keep", "");
    const std::string list = std::string(kProgramsListKey) + "\\";
    m->AddRegistryKey(list.substr(0, list.size() - 1));
    if (c.stale) m->registry[list + c.entries.substr(0, 16)].values["DisplayVersion"] = "0.9";
    std::vector<std::string> script = c.script;
    script.insert(script.end(), {"INSTTYPE0,A,n,d", "A,bin=-,a.bin=4,bin\\game.exe=1"});
    ASSERT_LT(0, LoadScriptEntries(script));
    CopyText(InstallContext.TargetDir, kTextSize, "C:\\G");
    RunInstallJob(nullptr);
    EXPECT_EQ(kStatusOk, InstallStatus);
    std::string entries;
    for (const auto& [key, data] : m->registry) {
      if (key.compare(0, list.size(), list) != 0) continue;
      entries += key.substr(list.size()) + ":";
      for (const auto& [name, value] : data.values) {
        entries += (entries.back() == ':' ? "" : "|") + name +
                   (data.numbers.count(name) ? "#" : "=") + value;
      }
      // Recorded in the log, for the uninstall.
      EXPECT_NE(std::string::npos, m->ReadFile("C:\\G\\uinst.dat").find("R" + key + '\0'));
    }
    EXPECT_EQ(c.entries, entries);
  }
}

}  // namespace

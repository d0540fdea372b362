#include "install/registry_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "install/uninstall_log.h"
#include "platform/sim/sim_machine.h"
#include "script/install_types.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kHive[] = "S-1-5-21-1-2-3-1001";
const char kHiveKey[] = "HKEY_USERS\\S-1-5-21-1-2-3-1001";

std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

// Every value of the simulated registry as "key|name=data".
std::vector<std::string> Values(const sim::SimMachine& m) {
  std::vector<std::string> values;
  for (const auto& key : m.registry) {
    for (const auto& value : key.second.values) {
      values.push_back(key.first + "|" + value.first + "=" + value.second);
    }
  }
  return values;
}

// A machine with drive C:, the target directory C:\Game and the desktop
// user's hive under HKEY_USERS, running `entries`.
void RunStage(sim::SimMachine& m, const std::vector<std::string>& entries,
         const char* userHive, int selectedType = 0) {
  m.AddDrive('C');
  m.registry[kHiveKey];
  CopyText(InstallContext.TargetDir, kTextSize, "C:\\Game");
  CopyText(InstallContext.UserHive, kPathSize, userHive);
  LoadScriptEntries(entries);
  SelectedInstallType = selectedType;
  WriteRegistryEntries(nullptr);
}

TEST(RegistryEntriesTest, EntriesAreRecordedAndWritten) {
  const std::string hklm = "HKEY_LOCAL_MACHINE\\Software\\Game";
  const std::string hkcu = "HKEY_CURRENT_USER\\Software\\Game";
  const std::string users = std::string(kHiveKey) + "\\Software\\Game";
  const struct {
    std::vector<std::string> entries;
    const char* userHive;
    int selectedType;
    std::vector<std::string> records;
    std::vector<std::string> values;
  } cases[] = {
      {{"REG,HKEY_LOCAL_MACHINE\\Software\\Game,Path,<TARGETDIR>"}, "", 0,
       {"R" + hklm}, {hklm + "|Path=C:\\Game"}},
      {{"REG," + hklm + ",,default"}, "", 0, {"R" + hklm}, {hklm + "|=default"}},
      // Two values of one key: one record. Data is cut at a comma.
      {{"REG," + hklm + ",A,1", "REG," + hklm + ",B,x,y"}, "", 0,
       {"R" + hklm}, {hklm + "|A=1", hklm + "|B=x"}},
      // The current user: the own hive, or the desktop user's when known.
      {{"REG," + hkcu + ",V,1"}, "", 0, {"R" + hkcu}, {hkcu + "|V=1"}},
      {{"REG," + hkcu + ",V,1", "REG," + hklm + ",W,2"}, kHive, 0,
       {"R" + users, "R" + hklm}, {hklm + "|W=2", users + "|V=1"}},
      // Other roots, and the handled ones in other case: recorded only.
      {{"REG,hkey_local_machine\\Software\\Game,V,1",
        "REG,HKEY_CLASSES_ROOT\\.gam,,Game", "REG,HKEY_CURRENT_USERx,V,1"},
       kHive, 0,
       {"Rhkey_local_machine\\Software\\Game", "RHKEY_CLASSES_ROOT\\.gam",
        "RHKEY_CURRENT_USERx"},
       {}},
      // Install-type conditions.
      {{"REG,?INSTTYPE1?" + hklm + ",V,1", "reg," + hklm + ",V,2"}, "", 0, {},
       {}},
      {{"REG,?INSTTYPE1?" + hklm + ",V,1"}, "", 1, {"R" + hklm},
       {hklm + "|V=1"}},
  };
  for (const auto& c : cases) {
    MachineScope m;
    RunStage(m.machine(), c.entries, c.userHive, c.selectedType);
    EXPECT_EQ(kStatusOk, InstallStatus) << c.entries[0];
    EXPECT_EQ(c.records, Records()) << c.entries[0];
    EXPECT_EQ(c.values, Values(m.machine())) << c.entries[0];
    EXPECT_EQ(0, m->openKeys) << c.entries[0];
  }
}

// A key that cannot be opened or created ends the stage; a value that cannot
// be set does not.
TEST(RegistryEntriesTest, KeyFailuresStopTheStage) {
  const std::string hklm = "HKEY_LOCAL_MACHINE\\Software\\Game";
  const std::vector<std::string> entries = {
      "REG," + hklm + ",A,1", "REG,HKEY_CURRENT_USER\\Software\\Game,B,2",
      "REG,HKEY_LOCAL_MACHINE\\Software\\Other,C,3"};
  const std::string users = std::string(kHiveKey) + "\\Software\\Game";
  const struct {
    sim::Fault fault;
    int nth;  // 0: every call
    const char* userHive;
    bool failed;
    std::vector<std::string> records;
  } cases[] = {
      // A key is recorded once it is made.
      {sim::Fault::kRegistryCreate, 2, "", true, {"R" + hklm}},
      {sim::Fault::kRegistryOpen, 1, "", true, {"R" + hklm}},
      // The desktop user's hive cannot be opened: the first open.
      {sim::Fault::kRegistryOpen, 2, kHive, true, {"R" + hklm}},
      // The log has no room for the second key (the first block is the
      // script's): it is not written.
      {sim::Fault::kAllocate, 3, "", true, {"R" + hklm}},
      {sim::Fault::kRegistrySet, 0, kHive, false,
       {"R" + hklm, "R" + users, "RHKEY_LOCAL_MACHINE\\Software\\Other"}},
  };
  for (const auto& c : cases) {
    MachineScope m;
    if (c.nth) {
      m->FailNth(c.fault, c.nth);
    } else {
      m->FailAlways(c.fault);
    }
    RunStage(m.machine(), entries, c.userHive);
    EXPECT_EQ(c.failed ? kStatusFailed : kStatusOk, InstallStatus);
    EXPECT_EQ(c.failed ? kErrorRegistry : kErrorNone, ErrorClass);
    EXPECT_STREQ(c.failed ? "レジストリに書き込みできません。" : "",
                 InstallContext.ErrorText);
    EXPECT_EQ(c.records, Records()) << static_cast<int>(c.fault) << c.nth;
    EXPECT_EQ(0, m->openKeys);
    if (c.fault == sim::Fault::kAllocate) {
      EXPECT_EQ(0u, m->registry.count("HKEY_CURRENT_USER\\Software\\Game"));
    }
  }
}

// A key or name over 259 bytes would be cut into another one: the entry is
// refused unrecorded. Data is cut at 1023 bytes, as every expanded text.
TEST(RegistryEntriesTest, OverlongFieldsAreNeverCutIntoOtherKeys) {
  const std::string root = "HKEY_LOCAL_MACHINE\\";
  const std::string longKey = root + std::string(kRegistryKeyMax - root.size(), 'k');
  const std::string longName(kRegistryNameMax, 'n');
  const struct {
    std::string key, name, data;
    bool written;
  } cases[] = {
      {longKey, longName, std::string(1500, 'd'), true},
      {longKey + "k", "V", "1", false},
      {root + "Game", longName + "n", "1", false},
  };
  for (const auto& c : cases) {
    MachineScope m;
    RunStage(m.machine(), {"REG," + c.key + "," + c.name + "," + c.data}, "");
    EXPECT_EQ(c.written ? kStatusOk : kStatusFailed, InstallStatus);
    EXPECT_EQ(c.written ? 1 : 0, LogRecordCount());
    if (c.written) {
      EXPECT_EQ(std::string(kTextSize - 1, 'd'),
                m->registry[c.key].values[c.name]);
    } else {
      EXPECT_TRUE(Values(m.machine()).empty());
      EXPECT_EQ(kErrorRegistry, ErrorClass);
    }
  }
}

}  // namespace

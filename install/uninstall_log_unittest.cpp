#include "install/uninstall_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// uinst.dat bytes from readable records: each record and its NUL, then the
// closing NUL.
std::string LogBytes(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record + '\0';
  return bytes + '\0';
}

std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

class UninstallLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_->AddDrive('C');
    CopyText(InstallContext.TargetDir, kTextSize, "C:\\Game");
    m_->WriteFile("C:\\Game\\keep", "");
  }
  MachineScope m_;
};

TEST_F(UninstallLogTest, RecordsAreUniqueAndKeepTheirOrder) {
  const struct {
    RecordKind kind;
    std::string text;
    int result;
  } steps[] = {
      {RecordKind::kFile, "C:\\Game\\a", kLogAdded},
      {RecordKind::kFile, "C:\\Game\\a", kLogPresent},
      {RecordKind::kFolder, "C:\\Game\\a", kLogAdded},  // other kind
      {RecordKind::kFile, "C:\\GAME\\A", kLogAdded},    // letter case counts
      {RecordKind::kFile, "C:\\Game\\b", kLogAdded},
      {RecordKind::kKey, std::string(kLogTextMax, 'k'), kLogAdded},
      {RecordKind::kKey, std::string(kLogTextMax + 1, 'k'), kLogRefused},
      {RecordKind::kSaveData, "", kLogAdded},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(step.result, AddLogRecord(step.kind, step.text.c_str()))
        << static_cast<char>(step.kind) << step.text.substr(0, 20);
  }
  EXPECT_EQ((std::vector<std::string>{"FC:\\Game\\a", "DC:\\Game\\a",
                                      "FC:\\GAME\\A", "FC:\\Game\\b",
                                      "R" + std::string(kLogTextMax, 'k'), "O"}),
            Records());
  char text[kLogRecordSize];
  EXPECT_EQ(0, FindLogRecord(RecordKind::kFolder, text));
  EXPECT_STREQ("C:\\Game\\a", text);
  EXPECT_EQ(-1, FindLogRecord(RecordKind::kProgram, text));
}

TEST_F(UninstallLogTest, ListHoldsTwentyThousandRecords) {
  for (int i = 0; i < kMaxLogRecords; ++i) {
    ASSERT_EQ(kLogAdded, AddLogRecord(RecordKind::kFile, std::to_string(i).c_str()));
  }
  EXPECT_EQ(kLogRefused, AddLogRecord(RecordKind::kFile, "one more"));
  EXPECT_EQ(kLogPresent, AddLogRecord(RecordKind::kFile, "0"));
  EXPECT_EQ(kMaxLogRecords, LogRecordCount());
  ClearUninstallLog();
  EXPECT_EQ(0, LogRecordCount());
  EXPECT_EQ(0, m_->liveBlocks);
}

// The file as the uninstaller reads it: the uninstall text and the caption
// of the current script first, then the list, save data, program name and
// the log itself last.
TEST_F(UninstallLogTest, SavedFileIsByteForByteTheRecords) {
  ASSERT_EQ(0, LoadScriptEntries({"UNINST,消しますか？", "UTITLE,ゲーム　削除",
                                  "OPTFILE,save\\*.sav,<SAVEGAME>\\x,<APPDATA>\\y",
                                  "EXENAME,game"}));
  CopyText(InstallContext.SaveGameDir, kTextSize, "C:\\Saved Games");
  AddLogRecord(RecordKind::kFolder, "C:\\Game\\表");
  AddLogRecord(RecordKind::kFile, "C:\\Game\\表\\a.bin");
  SaveUninstallLog(nullptr);

  EXPECT_EQ(kStatusOk, InstallStatus);
  // APPDATA is still "?": that save folder is not recorded.
  EXPECT_EQ(LogBytes({"T消しますか？", "Uゲーム　削除", "DC:\\Game\\表",
                      "FC:\\Game\\表\\a.bin", "OC:\\Game\\save\\*.sav",
                      "OC:\\Saved Games\\x", "Egame", "FC:\\Game\\uinst.dat"}),
            m_->ReadFile("C:\\Game\\uinst.dat"));
}

// A second install into the same folder extends the earlier log: its
// records come first and appear once.
TEST_F(UninstallLogTest, RepeatedInstallExtendsTheEarlierLog) {
  ASSERT_EQ(0, LoadScriptEntries({"UTITLE,new"}));
  m_->WriteFile("C:\\Game\\uinst.dat",
                LogBytes({"Uold", "FC:\\Game\\a", "FC:\\Game\\uinst.dat"}));
  ASSERT_EQ(0, LoadUninstallLog("C:\\Game\\uinst.dat"));
  AddLogRecord(RecordKind::kFile, "C:\\Game\\a");
  AddLogRecord(RecordKind::kFile, "C:\\Game\\b");
  SaveUninstallLog(nullptr);
  EXPECT_EQ(LogBytes({"Unew", "Uold", "FC:\\Game\\a", "FC:\\Game\\uinst.dat",
                      "FC:\\Game\\b"}),
            m_->ReadFile("C:\\Game\\uinst.dat"));
}

// Whatever a uinst.dat holds, loading reads no byte past its end and keeps
// the list within its limits.
TEST_F(UninstallLogTest, LoadingToleratesDamagedFiles) {
  std::string tooLong = "F" + std::string(kLogTextMax + 1, 'x');
  std::string many;
  for (int i = 0; i <= kMaxLogRecords; ++i) many += "F" + std::to_string(i) + '\0';
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
  } cases[] = {
      {"empty file", "", {}},
      {"only the closing NUL", std::string(1, '\0'), {}},
      {"duplicates collapse", LogBytes({"Fa", "Db", "Fa"}), {"Fa", "Db"}},
      {"no closing NUL", "Fa" + std::string(1, '\0') + "Db", {"Fa", "Db"}},
      {"bytes after the end", LogBytes({"Fa"}) + "Fjunk", {"Fa"}},
      {"over-long record skipped", LogBytes({"Fa", tooLong, "Fb"}), {"Fa", "Fb"}},
      {"unknown letters kept", LogBytes({"Zz", "\x83\x5C"}), {"Zz", "\x83\x5C"}},
  };
  for (const auto& c : cases) {
    ClearUninstallLog();
    m_->WriteFile("C:\\Game\\uinst.dat", c.bytes);
    EXPECT_EQ(0, LoadUninstallLog("C:\\Game\\uinst.dat")) << c.what;
    EXPECT_EQ(c.records, Records()) << c.what;
  }
  ClearUninstallLog();
  m_->WriteFile("C:\\Game\\uinst.dat", many);
  EXPECT_EQ(0, LoadUninstallLog("C:\\Game\\uinst.dat"));
  EXPECT_EQ(kMaxLogRecords, LogRecordCount());
  EXPECT_EQ(-1, LoadUninstallLog("C:\\Game\\missing.dat"));
  EXPECT_EQ(-1, LoadUninstallLog("C:\\Game"));
}

// A log that cannot be sized, read whole or held in memory is no log: the
// uninstaller must not remove a part and call itself finished.
TEST_F(UninstallLogTest, ALogReadInPartIsNoLog) {
  const struct {
    sim::Fault fault;
    int n;
  } cases[] = {{sim::Fault::kFileStatus, 1},
               {sim::Fault::kFileRead, 1},
               {sim::Fault::kAllocate, 3}};  // the second record's copy
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    ClearUninstallLog();
    m_->WriteFile("C:\\Game\\uinst.dat", LogBytes({"Fa", "Fb", "Fc"}));
    m_->FailNth(c.fault, c.n);
    EXPECT_EQ(-1, LoadUninstallLog("C:\\Game\\uinst.dat"));
    // An earlier log so damaged stops the install, unless it is missing.
    m_->FailNth(c.fault, c.n);
    EXPECT_EQ(-1, MergeEarlierLog("C:\\Game\\uinst.dat"));
  }
  m_->FailNth(sim::Fault::kFileStatus, 1);
  EXPECT_EQ(0, MergeEarlierLog("C:\\Game\\none.dat"));
}

// The script's T and U records count with the list: a log is written only
// when it reads back whole.
TEST_F(UninstallLogTest, WhatIsWrittenAtTheLimitIsReadBackWhole) {
  ASSERT_EQ(0, LoadScriptEntries({"UNINST,t", "UTITLE,u"}));
  for (int over : {1, 0}) {
    ClearUninstallLog();
    for (int i = 3 - over; i < kMaxLogRecords; ++i) {
      AddLogRecord(RecordKind::kFile, std::to_string(i).c_str());
    }
    SaveUninstallLog(nullptr);
    ClearUninstallLog();
    int loaded = LoadUninstallLog("C:\\Game\\uinst.dat");
    EXPECT_EQ(over ? -1 : kMaxLogRecords, loaded ? loaded : LogRecordCount());
  }
}

// A log that cannot name itself (or its save data and program) is not
// written: the install fails and rolls back what the list names.
TEST_F(UninstallLogTest, LogThatCannotNameEverythingIsNotWritten) {
  m_->FailNth(sim::Fault::kAllocate, 1);
  SaveUninstallLog(nullptr);
  EXPECT_EQ(kStatusFailed, InstallStatus);
  EXPECT_EQ(kErrorWrite, ErrorClass);
  EXPECT_STREQ("\"C:\\Game\\uinst.dat\"を作成できません。",
               InstallContext.ErrorText);
  EXPECT_FALSE(m_->FileExists("C:\\Game\\uinst.dat"));
}

TEST_F(UninstallLogTest, SaveFailuresNameTheLog) {
  const struct {
    sim::Fault fault;
    const char* text;
  } cases[] = {
      {sim::Fault::kFileOpen, "\"C:\\Game\\uinst.dat\"を作成できません。"},
      {sim::Fault::kFileWrite, "\"C:\\Game\\uinst.dat\"に書き込めません。"},
  };
  for (const auto& c : cases) {
    InstallStatus = kStatusOk;
    m_->FailNth(c.fault, 1);
    SaveUninstallLog(nullptr);
    EXPECT_EQ(kStatusFailed, InstallStatus) << c.text;
    EXPECT_EQ(kErrorWrite, ErrorClass) << c.text;
    EXPECT_STREQ(c.text, InstallContext.ErrorText);
    // The log names itself, so a rollback deletes a partly written file.
    EXPECT_EQ("FC:\\Game\\uinst.dat", Records().back());
  }
}

}  // namespace

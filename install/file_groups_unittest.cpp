/*
 * Drives CopyFileGroups and BuildSourcePath through scripts loaded into a simulated machine: the
 * fields ParseGroupEntry takes from an entry, where source paths are joined, where each entry form
 * lands and what it logs, and how a failure, a cancel or a disc prompt ends or steers the stage.
 * StageScene loads install type 0 with the case's entries as group A beside an absent and an empty
 * group, and the tests compare the log's records, the installed files, the error text and class
 * and the messages shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "install/file_copy.h"
#include "install/file_groups.h"
#include "install/media.h"
#include "install/paths.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "script/group_entry.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// The prompt for a disc, owned by the progress dialog.
sim::Message DiscPrompt(const std::string& name, plat::Window window) {
  // Message text, caption, OK and Cancel with a warning icon, owned by the progress dialog; the
  // simulated user matches each shown message against such an expectation.
  return sim::Message{name + "をセットしてください", "インストール",
                      plat::kMbOkCancel | plat::kMbIconWarning, window};
}

// A record is a kind letter and a path, F for a file and D for a directory; the uninstaller is the
// stage's first record.
const char kUninstaller[] = "FC:\\Game\\uinst.exe";

std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

// Drive C: with the running program, the target directory C:\Game, the
// source folder C:\src and the progress dialog. Install type 0 has the
// groups A (the entries of each case), B (absent) and E (empty).
struct StageScene {
  MachineScope m;
  plat::Window window;
  explicit StageScene(const std::string& group,
                      std::vector<std::string> entries = {}) {
    m->AddDrive('C');
    m->WriteFile(m->programPath, "EXE");
    plat::MakeDirectory("C:\\Game");
    // Type 0 lists groups A, B and E: B has no key, so LookupKey gives nothing and it is skipped,
    // and E's value is empty, so its entry loop never runs.
    entries.push_back("INSTTYPE0,A+B+E,Full,all");
    entries.push_back("A," + group);
    entries.push_back("E,");
    entries.push_back("MEDIA0,ディスク1,DISC1");
    entries.push_back("MEDIA1,ディスク2,DISC2");
    EXPECT_EQ(1, LoadScriptEntries(entries));
    CopyText(InstallContext.TargetDir, kTextSize, "C:\\Game");
    CopyText(InstallContext.SaveGameDir, kTextSize, "C:\\Saves");
    window = plat::CreateModelessDialog(IDD_INSTALL_PROGRESS, nullptr, nullptr);
  }
  void Sources(const std::map<std::string, std::string>& files) {
    for (const auto& file : files) m->WriteFile("C:\\src\\" + file.first, file.second);
  }
};

TEST(FileGroupsTest, EntriesAreParsedIntoTheirFields) {
  const std::string kLong(kTextSize + 10, 's');
  const struct {
    std::string text;
    const char *medium, *source, *size, *checksum, *rest;
    bool cut;
  } cases[] = {
      {"1:pack\\b.dat:data\\b.dat=2048=3A9F0C11,x=1", "MEDIA1,",
       "pack\\b.dat:data\\b.dat", "2048", "3A9F0C11", "x=1", false},
      {"save=-5", "MEDIA0,", "save", "-5", "", "", false},
      {"a,b=1", "MEDIA0,", "a,b", "1", "", "", false},  // a comma is no end
      {"a=1=,b", "MEDIA0,", "a", "1", "", "b", false},
      {"", "MEDIA0,", "", "", "", "", false},
      {"a=123456789012345678901234=CBF43926000000000000,b", "MEDIA0,", "a",
       "1234567890123456789", "CBF4392600000000000", "b", false},
      {kLong + "=1,b", "MEDIA0,", nullptr, "1", "", "b", true},
  };
  // No medium prefix gives MEDIA0. Size and checksum keep at most 19 bytes, an overlong source
  // keeps kTextSize - 1 bytes and sets sourceCut, and the returned rest starts after the comma
  // that ends the entry.
  for (const auto& c : cases) {
    GroupEntry entry;
    const char* rest = ParseGroupEntry(c.text.c_str(), &entry);
    EXPECT_STREQ(c.medium, entry.mediumKey) << c.text;
    EXPECT_EQ(c.source ? c.source : kLong.substr(0, kTextSize - 1), entry.source);
    EXPECT_EQ(c.cut, entry.sourceCut) << c.text;
    EXPECT_STREQ(c.size, entry.size) << c.text;
    EXPECT_STREQ(c.checksum, entry.checksum) << c.text;
    EXPECT_STREQ(c.rest, rest) << c.text;
  }
}

TEST(FileGroupsTest, SourcePathJoinsSourceDirSubfolderAndSource) {
  const struct {
    const char *sourceDir, *subfolder, *path;
  } cases[] = {
      {"C:\\src", "", "C:\\src\\a.bin"},
      {"C:\\src", "game\\data", "C:\\src\\game\\data\\a.bin"},
      {"C:\\src\\cd", "..\\data", "C:\\src\\data\\a.bin"},
      {"C:\\src", "..", "C:\\a.bin"},
      {"C:\\表", "..\\ソ", "C:\\ソ\\a.bin"},  // 表 ends in 0x5C
      {"E:", "..\\data", "E:\\data\\a.bin"},
  };
  // Going up cuts SourceDir at its last backslash; "E:" has none and stays whole, so the subfolder
  // joins the drive directly, and ".." alone leaves "C:".
  for (const auto& c : cases) {
    MachineScope m;
    CopyText(InstallContext.SourceDir, kTextSize, c.sourceDir);
    char out[kTextSize];
    EXPECT_EQ(0, BuildSourcePath(out, "a.bin", c.subfolder));
    EXPECT_STREQ(c.path, out) << c.sourceDir << " " << c.subfolder;
  }
}

TEST(FileGroupsTest, EveryEntryFormLandsWhereItSays) {
  const std::string kFits(kPathMax - 8, 'd');  // C:\Game\ and 251 bytes
  const struct {
    std::string group;
    std::map<std::string, std::string> sources;    // below C:\src
    std::map<std::string, std::string> installed;  // below C:\Game
    std::vector<std::string> records;              // after uinst.exe's
  } cases[] = {
      {"a.bin=10", {{"a.bin", "abc"}}, {{"a.bin", "abc"}}, {"FC:\\Game\\a.bin"}},
      {"1:pack\\b.dat:data\\b.dat=2048=CBF43926",
       {{"pack\\b.dat", "123456789"}}, {{"data\\b.dat", "123456789"}},
       {"DC:\\Game\\data", "FC:\\Game\\data\\b.dat"}},
      {"b1.bin:b.bin=1=CBF43926,b2.bin:+b.bin=1=E8B7BE43",
       {{"b1.bin", "123456789"}, {"b2.bin", "a"}}, {{"b.bin", "123456789a"}},
       {"FC:\\Game\\b.bin"}},
      {"save=-,sub\\deep=-5", {}, {},
       {"DC:\\Game\\save", "DC:\\Game\\sub", "DC:\\Game\\sub\\deep"}},
      {"<SAVEGAME>\\x=-", {}, {}, {"DC:\\Saves", "DC:\\Saves\\x"}},
      {"表\\ソ.bin=1=", {{"表\\ソ.bin", "z"}}, {{"表\\ソ.bin", "z"}},
       {"DC:\\Game\\表", "FC:\\Game\\表\\ソ.bin"}},
      {"a.bin:" + kFits + "=1", {{"a.bin", "x"}}, {{kFits, "x"}},
       {"FC:\\Game\\" + kFits}},
  };
  // Medium 1's source is already in the source folder, so no disc is asked for, and the missing
  // data directory is logged before its file. The appended piece's checksum covers only its own
  // byte and adds no record. <SAVEGAME> expands to C:\Saves, which a named source may create; its
  // levels are logged one by one.
  for (const auto& c : cases) {
    StageScene s(c.group);
    s.Sources(c.sources);
    EXPECT_EQ(0, CopyFileGroups(s.window, 0)) << c.group;
    EXPECT_STREQ("", InstallContext.ErrorText);
    std::vector<std::string> records = {kUninstaller};
    records.insert(records.end(), c.records.begin(), c.records.end());
    EXPECT_EQ(records, Records()) << c.group;
    for (const auto& file : c.installed) {
      EXPECT_EQ(file.second, s.m->ReadFile("C:\\Game\\" + file.first)) << c.group;
    }
    // Each D record must name a directory that now exists.
    for (const std::string& record : c.records) {
      if (record[0] != 'D') continue;
      EXPECT_TRUE(IsDirectoryPath(record.c_str() + 1)) << record;
    }
    EXPECT_TRUE(s.m->user.messages.empty());
  }
}

TEST(FileGroupsTest, AFailedEntryStopsTheStageNamingItsPath) {
  const std::string kOver(kPathMax - 7, 'd');  // C:\Game\ and 252 bytes
  const std::string kSource(kPathMax - 6, 's');  // C:\src\ and 253 bytes
  const std::string kHuge(300, 's');
  auto none = [](StageScene&) {};
  // C:\Game\data becomes a link into the source folder, so a file or a directory beneath it is
  // refused.
  auto linked = [](StageScene& s) { s.m->AddLink("C:\\Game\\data", "C:\\src"); };
  const struct {
    std::string group;
    std::function<void(StageScene&)> arrange;
    std::string text;
    int errorClass;
    std::vector<std::string> records;
    int status = kStatusFailed;
  } cases[] = {
      {"a.bin=1=0CBF43926", none,
       "\"C:\\src\\a.bin\"の読み込み中\r\nファイルが壊れている可能性があります。",
       kErrorMediaRead, {kUninstaller, "FC:\\Game\\a.bin"}},
      {"a.bin:+none.bin=1", none, "\"C:\\Game\\none.bin\"に書き込めません。",
       kErrorWrite, {kUninstaller}},
      {"a.bin:" + kOver + "=1", none,
       "\"C:\\Game\\" + kOver + "\"に書き込めません。", kErrorWrite, {kUninstaller}},
      {kOver + "=-", none, "\"C:\\Game\\" + kOver + "\"を作成できません。",
       kErrorWrite, {kUninstaller}},
      {kSource + ":a.bin=1", none, "\"C:\\src\\" + kSource + "\"を読み込めません。",
       kErrorMediaRead, {kUninstaller}},
      {kHuge + ":a.bin=1", none,
       "\"C:\\src\\" + kHuge + "\"を読み込めません。",
       kErrorMediaRead, {kUninstaller}},
      // No MEDIA2 key: nothing to ask for, so the source cannot be read.
      {"2:x.bin=1", none, "\"C:\\src\\x.bin\"を読み込めません。",
       kErrorMediaRead, {kUninstaller}},
      {"save=-",
       [](StageScene& s) { s.m->FailNth(sim::Fault::kMakeDirectory, 1); },
       "\"C:\\Game\\save\"を作成できません。", kErrorWrite, {kUninstaller}},
      {"a.bin:d\\a.bin=1",
       [](StageScene& s) { s.m->FailNth(sim::Fault::kMakeDirectory, 1); },
       "\"C:\\Game\\d\"を作成できません。", kErrorWrite, {kUninstaller}},
      {"a.bin=1", [](StageScene& s) {
         // Without the running program the uninstaller copy fails first, so not even its record
         // exists.
         std::filesystem::remove(s.m->HostPath(s.m->programPath));
       },
       "\"C:\\setup\\setup.exe\"を読み込めません。", kErrorMediaRead, {}},
      {"a.bin=1",
       [&](StageScene&) {
         // The uninstaller's own path is longer than kPathMax, so the stage fails before anything
         // is copied.
         CopyText(InstallContext.TargetDir, kTextSize, ("C:\\" + kOver).c_str());
       },
       "\"C:\\" + kOver + "\\uinst.exe\"に書き込めません。", kErrorWrite, {}},
      // A link put in the target: nothing is written through it.
      {"a.bin:data\\b=1", linked, "\"C:\\Game\\data\\b\"に書き込めません。", kErrorWrite, {kUninstaller}},
      {"data\\s=-", linked, "\"C:\\Game\\data\\s\"を作成できません。", kErrorWrite, {kUninstaller}},
      {"1:b.bin=1",
       [](StageScene& s) {
         // Cancel at the prompt gives kStatusCancelled and return 1 with no error text or class.
         s.m->user.Expect(DiscPrompt("ディスク2", s.window)).Answer(plat::kIdCancel);
       },
       "", kErrorNone, {kUninstaller}, kStatusCancelled},
  };
  for (const auto& c : cases) {
    // Every group ends with another a.bin entry; records holding no second a.bin show the stage
    // stopped at the failing entry, while a copy whose checksum failed stays recorded for the
    // rollback.
    StageScene s(c.group + ",a.bin=1");
    s.Sources({{"a.bin", "123456789"}});
    c.arrange(s);
    // Failures inside an entry return 1; -1 is kept for a status already set before an entry.
    EXPECT_EQ(1, CopyFileGroups(s.window, 0)) << c.group;
    EXPECT_EQ(c.status, InstallStatus) << c.group;
    EXPECT_EQ(c.text, InstallContext.ErrorText);
    EXPECT_EQ(c.errorClass, ErrorClass) << c.text;
    EXPECT_EQ(c.records, Records()) << c.text;
    // Only the prompt for a disc asks anything.
    EXPECT_EQ(c.status == kStatusCancelled, s.m->user.messages.size() == 1);
  }
}

TEST(FileGroupsTest, UninstallerIsCopiedFirstAndNotCounted) {
  StageScene s("a.bin");  // no size: the type's total of 0 counts as 1
  s.Sources({{"a.bin", "abc"}});
  std::vector<int> pumps, positions;
  s.m->onPump = [&] {
    pumps.push_back(CopyProgressDone);
    positions.push_back(s.m->DialogOf(s.window)->Find(IDC_PROGRESS)->position);
  };
  EXPECT_EQ(0, CopyFileGroups(s.window, 0));
  // The uninstaller copy pumps twice with nothing counted; a.bin then pumps at 0 and after its
  // block at 1 KiB, which is 1*100/1 = 100 of the total.
  EXPECT_EQ((std::vector<int>{-1, -1, 0, 1}), pumps);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 100}), positions);
  EXPECT_EQ("EXE", s.m->ReadFile("C:\\Game\\uinst.exe"));
  EXPECT_EQ(kUninstaller, Records().front());
  EXPECT_EQ("C:\\Game\\a.bin", s.m->DialogOf(s.window)->Text(IDC_CURRENT_FILE));
}

TEST(FileGroupsTest, CancelDuringACopyStopsBeforeTheNextEntry) {
  StageScene s("a.bin=2930=1,b.bin=1");  // a part is never checked
  s.Sources({{"a.bin", std::string(3000000, 'a')}, {"b.bin", "b"}});
  // Cancels after a.bin's first block, when 2096 KiB are counted, not at the pump before it, where
  // the count is still 0.
  s.m->onPump = [] {
    if (CopyProgressDone > 0) InstallStatus = kStatusCancelled;
  };
  // The copy breaks after that block and returns 0 without checking the checksum; the group loop
  // then sees the status before b.bin and returns -1.
  EXPECT_EQ(-1, CopyFileGroups(s.window, 0));
  EXPECT_EQ(kStatusCancelled, InstallStatus);
  EXPECT_EQ(kErrorNone, ErrorClass);
  EXPECT_EQ(kCopyBlockSize, s.m->ReadFile("C:\\Game\\a.bin").size());
  EXPECT_FALSE(s.m->FileExists("C:\\Game\\b.bin"));
}

// Disc 1 in E: holds its files under game\; disc 2 goes into F: while the
// prompt for it is shown, with its files at the root.
TEST(FileGroupsTest, TwoDiscInstallAsksOnceForTheSecondDisc) {
  // a.bin is found as E:\game\a.bin through SourceSubdir; b.bin is not there, so MEDIA1's disc is
  // asked for, and answering OK puts its files into F:.
  StageScene s("a.bin=1,1:b.bin=1,1:c.bin=1");
  s.m->AddDrive('E', plat::kDriveCdrom, "DISC1");
  s.m->AddDrive('F', plat::kDriveCdrom, "");
  s.m->WriteFile("E:\\game\\a.bin", "a");
  CopyText(InstallContext.SourceDir, kTextSize, "E:");
  CopyText(InstallContext.SourceSubdir, kTextSize, "game");
  s.m->user.Expect(DiscPrompt("ディスク2", s.window)).Answer(plat::kIdOk, [&] {
    s.m->DriveOf('F')->label = "disc2";
    s.m->WriteFile("F:\\b.bin", "b");
    s.m->WriteFile("F:\\c.bin", "c");
  });
  // Once the disc is taken SourceDir becomes the media drive, and sources are joined at its root
  // with no subfolder.
  EXPECT_EQ(0, CopyFileGroups(s.window, 0));
  EXPECT_EQ("abc", s.m->ReadFile("C:\\Game\\a.bin") +
                       s.m->ReadFile("C:\\Game\\b.bin") +
                       s.m->ReadFile("C:\\Game\\c.bin"));
  EXPECT_STREQ("F:", InstallContext.SourceDir);
  EXPECT_STREQ("F:", MediaDrive);
}

}  // namespace

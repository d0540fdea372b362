/*
 * Checks CopyFileChecked and AdvanceCopyProgress on a simulated machine: how each CopyMode opens,
 * logs and counts, how copied bytes become KiB and a bar position, the exact text a checksum must
 * have, the error text and class of each failure, and the times the destination takes. Each case
 * builds a fresh CopyScene whose pump hook records CopyProgressDone, so the pump list shows both
 * when the copy pumps and what it had counted then. Tests set CopyProgressDone themselves, because
 * the copy adds to it only while it is not negative.
 */
#include "install/file_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"

namespace {

const char kSource[] = "C:\\s.bin";
const char kTarget[] = "C:\\d.bin";

std::vector<std::string> Records() {
  std::vector<std::string> records;
  for (int i = 0; i < LogRecordCount(); ++i) records.push_back(LogRecordAt(i));
  return records;
}

// Bytes that differ from block to block.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4099);
  return bytes;
}

// One machine with drive C: and the progress dialog; every pump notes the
// KiB counted at that moment.
struct CopyScene {
  MachineScope m;
  plat::Window window;
  std::vector<int> pumps;
  CopyScene() {
    m->AddDrive('C');
    window = plat::CreateModelessDialog(IDD_INSTALL_PROGRESS, nullptr, nullptr);
    // Called at each PumpMessages: once before the source is opened, then after each block in
    // every mode but Plain.
    m->onPump = [this] { pumps.push_back(CopyProgressDone); };
  }
  int Position() { return m->DialogOf(window)->Find(IDC_PROGRESS)->position; }
};

TEST(FileCopyTest, ModesDecideOpeningLoggingAndCounting) {
  const struct {
    CopyMode mode;
    const char* before;  // destination's content, nullptr when absent
    const char* after;
    std::vector<std::string> records;
    std::vector<int> pumps;  // KiB counted at each pump
  } cases[] = {
      {CopyMode::Plain, nullptr, "abc", {}, {0}},
      {CopyMode::Plain, "older bytes", "abc", {}, {0}},
      {CopyMode::NewFile, nullptr, "abc", {"FC:\\d.bin"}, {0, 1}},
      {CopyMode::NewFile, "older bytes", "abc", {"FC:\\d.bin"}, {0, 1}},
      {CopyMode::Append, "xy", "xyabc", {}, {0, 1}},
  };
  // Plain pumps once, before opening; the other modes also pump after their single block, when the
  // 3 bytes have counted as 1 KiB. Only NewFile leaves an F record, whether or not the destination
  // existed, and Append keeps the older bytes in front.
  for (const auto& c : cases) {
    CopyScene s;
    s.m->WriteFile(kSource, "abc");
    if (c.before) s.m->WriteFile(kTarget, c.before);
    CopyProgressDone = 0;
    EXPECT_EQ(0, CopyFileChecked(kSource, kTarget, s.window, c.mode, nullptr));
    EXPECT_EQ(c.after, s.m->ReadFile(kTarget)) << static_cast<int>(c.mode);
    EXPECT_EQ(c.records, Records()) << static_cast<int>(c.mode);
    EXPECT_EQ(c.pumps, s.pumps) << static_cast<int>(c.mode);
    EXPECT_EQ(0, s.m->openFiles);
  }
}

TEST(FileCopyTest, BlocksAreCountedInKiBRoundedUp) {
  const struct {
    size_t size;
    std::vector<int> pumps;  // before the copy, then after each block
    int position;
  } cases[] = {
      {3000000, {0, 2096, 2930}, 100},  // 2,146,304 + 853,696 bytes
      {0, {0, 0}, 0},                   // one read, nothing counted
      {kCopyBlockSize, {0, 2096}, 71},
  };
  // With a total of 2930 KiB, 3,000,000 bytes go as a 2096 KiB block and 853,696 bytes that round
  // up to 834 KiB, so 2930 and 2930*100/2930 = 100; one full block alone gives 2096*100/2930 = 71
  // after integer division; an empty file still makes one read of 0 bytes and counts 0.
  for (const auto& c : cases) {
    CopyScene s;
    std::string bytes = Pattern(c.size);
    s.m->WriteFile(kSource, bytes);
    CopyProgressTotal = 2930;
    CopyProgressDone = 0;
    EXPECT_EQ(0, CopyFileChecked(kSource, kTarget, s.window, CopyMode::NewFile, ""));
    EXPECT_EQ(c.pumps, s.pumps) << c.size;
    EXPECT_EQ(c.position, s.Position()) << c.size;
    EXPECT_TRUE(s.m->ReadFile(kTarget) == bytes) << c.size;
  }
}

TEST(FileCopyTest, ChecksumMustBeTheCrcAsPercentX) {
  const char kBroken[] =
      "\"C:\\s.bin\"の読み込み中\r\nファイルが壊れている可能性があります。";
  const struct {
    const char* content;
    const char* checksum;
    bool passes;
  } cases[] = {
      {"123456789", nullptr, true},     {"123456789", "", true},
      {"123456789", "CBF43926", true},  {"123456789", "cbf43926", false},
      {"123456789", "0CBF43926", false}, {"123456789", "CBF43927", false},
      {"", "0", true},                  {"", "00", false},
  };
  // The CRC of "123456789" is CBF43926, and the check is an exact string compare with what "%X"
  // prints, so lower case, a leading zero or a changed digit fails, and an empty file's CRC of 0
  // matches only "0". A null or empty checksum skips the check.
  for (const auto& c : cases) {
    CopyScene s;
    s.m->WriteFile(kSource, c.content);
    int result = CopyFileChecked(kSource, kTarget, s.window, CopyMode::NewFile, c.checksum);
    EXPECT_EQ(c.passes ? 0 : -1, result) << c.checksum;
    EXPECT_EQ(c.passes ? kErrorNone : kErrorMediaRead, ErrorClass) << c.checksum;
    EXPECT_STREQ(c.passes ? "" : kBroken, InstallContext.ErrorText);
    // The copy stays, recorded, for the rollback to remove.
    EXPECT_EQ(c.content, s.m->ReadFile(kTarget));
  }
}

TEST(FileCopyTest, FailuresNameThePathAndTheirClass) {
  const struct {
    CopyMode mode;
    std::function<void(CopyScene&)> arrange;
    const char* text;
    int errorClass;
  } cases[] = {
      {CopyMode::NewFile, [](CopyScene&) { plat::RemoveFile(kSource); },
       "\"C:\\s.bin\"を読み込めません。", kErrorMediaRead},
      {CopyMode::NewFile, [](CopyScene& s) { s.m->FailNth(sim::Fault::kFileOpen, 1); },
       "\"C:\\s.bin\"を読み込めません。", kErrorMediaRead},
      {CopyMode::NewFile, [](CopyScene& s) { s.m->FailNth(sim::Fault::kFileOpen, 2); },
       "\"C:\\d.bin\"に書き込めません。", kErrorWrite},
      {CopyMode::Append, [](CopyScene&) {},
       "\"C:\\d.bin\"に書き込めません。", kErrorWrite},
      {CopyMode::NewFile, [](CopyScene& s) { s.m->FailNth(sim::Fault::kFileRead, 2); },
       "\"C:\\s.bin\"の読み込み中。", kErrorMediaRead},
      {CopyMode::Plain, [](CopyScene& s) { s.m->FailNth(sim::Fault::kFileWrite, 1); },
       "\"C:\\d.bin\"に書き込み中。", kErrorWrite},
      // The source shrinks after its first block: no bytes before its size.
      {CopyMode::NewFile,
       [](CopyScene& s) {
         // The hook first fires before any block, with the count at 0, so the file is cut to 10
         // bytes only after the first block; the next read then returns 0 bytes where more were
         // wanted.
         std::string host = s.m->HostPath(kSource);
         s.m->onPump = [host] {
           if (CopyProgressDone > 0) std::filesystem::resize_file(host, 10);
         };
       },
       "\"C:\\s.bin\"の読み込み中。", kErrorMediaRead},
  };
  // Every case has 3,000,000 bytes, two blocks, so a second read and a shrink after the first
  // block still have a block to fail in.
  for (const auto& c : cases) {
    CopyScene s;
    s.m->WriteFile(kSource, Pattern(3000000));
    CopyProgressDone = 0;
    // Open fault 1 hits the source and 2 the destination; the Append case fails because its
    // destination does not exist.
    c.arrange(s);
    EXPECT_EQ(-1, CopyFileChecked(kSource, kTarget, s.window, c.mode, nullptr));
    EXPECT_STREQ(c.text, InstallContext.ErrorText);
    EXPECT_EQ(c.errorClass, ErrorClass) << c.text;
    EXPECT_EQ(kStatusOk, InstallStatus) << c.text;  // the stage decides
    EXPECT_EQ(0, s.m->openFiles);
  }
}

// A new file that the log cannot name would never be removed again.
TEST(FileCopyTest, NewFileTheLogCannotNameIsNotKept) {
  CopyScene s;
  s.m->WriteFile(kSource, "abc");
  // With the first allocation failing the log refuses the record, so the destination just created
  // is removed again and nothing is recorded.
  s.m->FailNth(sim::Fault::kAllocate, 1);
  EXPECT_EQ(-1, CopyFileChecked(kSource, kTarget, s.window, CopyMode::NewFile, nullptr));
  EXPECT_STREQ("\"C:\\d.bin\"に書き込めません。", InstallContext.ErrorText);
  EXPECT_EQ(kErrorWrite, ErrorClass);
  EXPECT_FALSE(s.m->FileExists(kTarget));
  EXPECT_EQ(0, LogRecordCount());
  EXPECT_EQ(0, s.m->openFiles);
}

TEST(FileCopyTest, DestinationTakesTheSourcesModificationTime) {
  CopyScene s;
  s.m->WriteFile(kSource, "abc");
  const uint64_t modified = 126227808001234567ull;  // 2001-01-01 00:00:00.12
  // The source's access time is set apart from its modification time, so both destination times
  // equal to modified shows both come from the modification time.
  ASSERT_EQ(0, plat::SetFileTimes(kSource, modified + 99990000000ull, modified));
  ASSERT_EQ(0, CopyFileChecked(kSource, kTarget, s.window, CopyMode::Plain, nullptr));
  struct stat info;
  ASSERT_EQ(0, stat(s.m->HostPath(kTarget).c_str(), &info));
  for (const timespec& t : {info.st_mtim, info.st_atim}) {
    EXPECT_EQ(modified, 116444736000000000ull + t.tv_sec * 10000000ull +
                            t.tv_nsec / 100);  // FILETIME of 1970 + host time
  }
}

TEST(FileCopyTest, ProgressIsAPercentageOfTheTotal) {
  const struct {
    int total, done;
    int64_t bytes;
    int doneAfter, position;
  } cases[] = {
      {100, 0, 1, 1, 1},       {100, 0, 1024, 1, 1},
      {100, 0, 1025, 2, 2},    {100, 5, 0, 5, 5},
      {3, 1, 1024, 2, 66},     {1, 0, 2048, 2, 200},  // the bar stops at 100
      {100, kNothingCounted, 4096, kNothingCounted, 0},
  };
  // {3, 1, 1024} makes done 2 and position 2*100/3 = 66; {1, 0, 2048} gives 200 of a 1 KiB total;
  // under kNothingCounted nothing is added and the position is 0.
  for (const auto& c : cases) {
    CopyScene s;
    CopyProgressTotal = c.total;
    CopyProgressDone = c.done;
    // A value no call sets, so a call that moved no bar would show.
    s.m->DialogOf(s.window)->Find(IDC_PROGRESS)->position = -7;
    AdvanceCopyProgress(s.window, c.bytes);
    EXPECT_EQ(c.doneAfter, CopyProgressDone) << c.total << " " << c.bytes;
    EXPECT_EQ(c.position, s.Position()) << c.total << " " << c.bytes;
  }
}

}  // namespace

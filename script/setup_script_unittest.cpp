/*
 * Drives LoadSetupScript through its outcomes on a simulated machine: an accepted count, -1 for an
 * unreadable file, and -2 with a warning box that each test registers with user.Expect before the
 * load. Further cases check key lookup, the entry walk, CountMedia and NextField's cuts at
 * double-byte characters.
 */
#include "script/setup_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/cp932.h"
#include "platform/platform.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "script/crc32.h"
#include "script/install_types.h"

namespace {


// The two refusal texts, worded as the loader shows them in its warning boxes.
const char kBad[] = "setup.datが正しくありません。";
const char kTooNew[] = "このsetup.datには、より新しいsetup.exeが必要です";

// The loader's message box for a refused script.
sim::Message Refusal(const char* text) {
  return {text, "インストール", plat::kMbOk | plat::kMbIconWarning, nullptr};
}

class SetupScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_->AddDrive('C');
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  }
  int LoadBytes(const std::string& bytes) {
    m_->WriteFile("C:\\src\\setup.dat", bytes);
    return LoadSetupScript("setup.dat");
  }
  int Load(const std::vector<std::string>& entries,
           Trailer trailer = Trailer::kGood) {
    return LoadBytes(ScriptBytes(entries, trailer));
  }
  std::string Value(const char* key) {
    const char* value = LookupKey(key);
    return value ? value : "<none>";
  }
  MachineScope m_;
};

// One machine per case (a second scope inside a fixture's would leave no
// current machine behind it).
TEST(SetupScriptVersionTest, VersionAndTrailerDecideAcceptance) {
  // Two INSTTYPE entries, so every accepted load returns 2.
  const std::vector<std::string> types = {"INSTTYPE0,A,a,", "INSTTYPE1,B,b,"};
  // Below version 12 no trailer is read, so a bad one passes, and abc, an empty value and -40 all
  // read as 12 or less. The trailer check comes before the version check, so 13 with a bad trailer
  // gets the damage message. Twenty nines clamp to INT_MAX. SETUPVERSION never matches SETUPVER,
  // because its ninth byte is S, not a comma.
  struct Case {
    const char* version;  // nullptr: no SETUPVER entry
    Trailer trailer;
    int result;
    const char* message;  // nullptr: none
  } cases[] = {
      {"SETUPVER,11", Trailer::kNone, 2, nullptr},
      {"SETUPVER,11", Trailer::kBad, 2, nullptr},  // not checked below 12
      {"SETUPVER,12", Trailer::kNone, -2, kBad},
      {"SETUPVER,12", Trailer::kBad, -2, kBad},
      {"SETUPVER,12", Trailer::kGood, 2, nullptr},
      {"SETUPVER,13", Trailer::kGood, -2, kTooNew},
      {"SETUPVER,13", Trailer::kBad, -2, kBad},
      {"SETUPVER,abc", Trailer::kNone, 2, nullptr},  // reads as 0
      {"SETUPVER, +11xyz", Trailer::kNone, 2, nullptr},
      {"SETUPVER,-40", Trailer::kNone, 2, nullptr},
      {"SETUPVER,", Trailer::kNone, 2, nullptr},
      {"SETUPVER,0012", Trailer::kGood, 2, nullptr},
      {"SETUPVER,99999999999999999999", Trailer::kGood, -2, kTooNew},
      {nullptr, Trailer::kNone, -2, kBad},
      {nullptr, Trailer::kGood, -2, kBad},
      {"SETUPVERSION,11", Trailer::kNone, -2, kBad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version ? c.version : "(none)") + " trailer " +
                 std::to_string(static_cast<int>(c.trailer)));
    MachineScope scope;
    scope->AddDrive('C');
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
    std::vector<std::string> entries = types;
    if (c.version) entries.insert(entries.begin(), c.version);
    scope->WriteFile("C:\\src\\setup.dat", ScriptBytes(entries, c.trailer));
    if (c.message) scope->user.Expect(Refusal(c.message));
    EXPECT_EQ(c.result, LoadSetupScript("setup.dat"));
    // A refused script stays loaded; the driver ends the run without it.
    if (c.message) {
      EXPECT_NE(nullptr, LookupKey("INSTTYPE0,"));
    }
  }
}

TEST_F(SetupScriptTest, EmptyFileIsRefusedAsBroken) {
  // A zero-byte file still loads as two NULs. The list is empty and SETUPVER is missing, so the
  // file is refused rather than treated as unreadable.
  m_->user.Expect(Refusal(kBad));
  EXPECT_EQ(-2, LoadBytes(""));
}

// The trailer covers every byte before it, also what follows the end marker.
TEST_F(SetupScriptTest, TrailerCoversBytesAfterTheEndMarker) {
  // The junk after the end marker is never an entry, yet the CRC covers it. Changing the junk's
  // last byte makes the same trailer fail.
  std::string body =
      ScriptBytes({"SETUPVER,12", "INSTTYPE0,A,a,"}, Trailer::kNone) + "junk";
  uint32_t crc = Crc32(0, body.data(), body.size());
  std::string trailer;
  for (int i = 0; i < 4; ++i) trailer += static_cast<char>(crc >> (8 * i));
  EXPECT_EQ(1, LoadBytes(body + trailer));
  body.back() = 'J';
  m_->user.Expect(Refusal(kBad));
  EXPECT_EQ(-2, LoadBytes(body + trailer));
}

TEST_F(SetupScriptTest, UnreadableFileLeavesTheScriptEmpty) {
  struct Case {
    const char* what;
    sim::Fault fault;  // kCount: the file is missing
  } cases[] = {
      {"missing", sim::Fault::kCount},
      {"cannot open", sim::Fault::kFileOpen},
      {"no memory", sim::Fault::kAllocate},
  };
  for (const Case& c : cases) {
    // Each case first loads a good script, so the checks below show that a failed load also drops
    // the earlier text, empties the table and frees every heap block.
    ASSERT_EQ(1, Load({"SETUPVER,12", "INSTTYPE0,A,a,", "TITLE,t"})) << c.what;
    if (c.fault == sim::Fault::kCount) {
      CopyText(InstallContext.SourceDir, kTextSize, "C:\\nowhere");
    } else {
      m_->FailNth(c.fault, 1);
    }
    EXPECT_EQ(-1, LoadSetupScript("setup.dat")) << c.what;
    EXPECT_EQ(nullptr, LookupKey("TITLE,")) << c.what;
    EXPECT_EQ(nullptr, FirstEntry()) << c.what;
    EXPECT_EQ('\0', InstallTypeTable[0].Name[0]) << c.what;
    EXPECT_EQ(0, m_->liveBlocks) << c.what;
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  }
}

// A file whose size cannot be taken counts as empty: it reads as a script
// without SETUPVER.
TEST_F(SetupScriptTest, UnknownSizeReadsAsEmptyScript) {
  // An unknown size counts as 0 bytes, so nothing is read and the two added NULs make an empty
  // script.
  m_->FailNth(sim::Fault::kFileSize, 1);
  m_->user.Expect(Refusal(kBad));
  EXPECT_EQ(-2, Load({"SETUPVER,11", "INSTTYPE0,A,a,"}));
}

TEST_F(SetupScriptTest, JoinedPathOver255BytesIsRefusedUnread) {
  // "C:\" + 23 folders of 10 bytes + "setup.dat" = 3 + 230 + 9 = 242 bytes.
  std::string dir = "C:";
  for (int i = 0; i < 23; ++i) dir += "\\d12345678";
  std::string bytes = ScriptBytes({"SETUPVER,12", "INSTTYPE0,A,a,"});
  // Grow the last folder so the joined path is exactly 255, then 256 bytes.
  std::string fits = dir + "\\" + std::string(255 - dir.size() - 11, 'f');
  std::string over = fits + "g";
  ASSERT_EQ(255u, fits.size() + 10);
  m_->WriteFile(fits + "\\setup.dat", bytes);
  m_->WriteFile(over + "\\setup.dat", bytes);
  CopyText(InstallContext.SourceDir, kTextSize, fits.c_str());
  EXPECT_EQ(1, LoadSetupScript("setup.dat"));
  CopyText(InstallContext.SourceDir, kTextSize, over.c_str());
  EXPECT_EQ(-1, LoadSetupScript("setup.dat"));
}

TEST_F(SetupScriptTest, MissingEndMarkerStillEndsTheList) {
  std::string bytes = "SETUPVER,11";
  bytes += '\0';
  // The loader's two appended NULs end this last entry and the list, so the description reads b.
  bytes += "INSTTYPE0,A,a,b";  // the file ends without any NUL
  EXPECT_EQ(1, LoadBytes(bytes));
  EXPECT_EQ("b", std::string(InstallTypeTable[0].Description));
}

TEST_F(SetupScriptTest, NumberingGapsLeaveEmptyRecords) {
  // INSTTYPE10 never matches the key INSTTYPE1, since a 0 follows the digit, so only two types
  // count and record 1 stays all zero.
  EXPECT_EQ(2, Load({"SETUPVER,12", "INSTTYPE2,B,二,", "INSTTYPE0,A,一,",
                     "INSTTYPE10,C,x,", "A,f=5", "B,g=7"}));
  EXPECT_STREQ("一", InstallTypeTable[0].Name);
  EXPECT_EQ(5, InstallTypeTable[0].TotalSize);
  EXPECT_STREQ("", InstallTypeTable[1].Name);
  EXPECT_STREQ("", InstallTypeTable[1].GroupKeys[0]);
  EXPECT_EQ(0, InstallTypeTable[1].TotalSize);
  EXPECT_STREQ("二", InstallTypeTable[2].Name);
  EXPECT_EQ(7, InstallTypeTable[2].TotalSize);
}

TEST_F(SetupScriptTest, NewLoadReplacesScriptAndTableButNotTheChoice) {
  // The second load replaces both the text and the table but leaves SelectedInstallType alone;
  // ResetSetupScript clears it. One live block shows that the first file's block was freed.
  ASSERT_EQ(2, Load({"SETUPVER,12", "INSTTYPE0,A,a,", "INSTTYPE1,A,b,",
                     "TITLE,old"}));
  SelectedInstallType = 1;
  ASSERT_EQ(1, Load({"SETUPVER,12", "INSTTYPE0,A,c,"}));
  EXPECT_EQ("<none>", Value("TITLE,"));
  EXPECT_STREQ("c", InstallTypeTable[0].Name);
  EXPECT_STREQ("", InstallTypeTable[1].Name);
  EXPECT_EQ(1, SelectedInstallType);
  EXPECT_EQ(1, m_->liveBlocks);  // the old text was released

  ResetSetupScript();
  EXPECT_EQ(0, m_->liveBlocks);
  EXPECT_EQ(nullptr, FirstEntry());
  EXPECT_STREQ("", InstallTypeTable[0].Name);
  EXPECT_EQ(0, SelectedInstallType);
}

TEST_F(SetupScriptTest, LookupMatchesWholeKeysAndTheFirstOccurrence) {
  // Keys are compared with their comma, so EXEC, skips EXEC!, and MEDIA1, skips MEDIA10,. The
  // first TITLE wins, matching is case-sensitive, and with no INSTTYPE entry the count is 0.
  ASSERT_EQ(0, Load({"SETUPVER,11", "EXEC!,now.exe", "EXEC,later.exe",
                     "TITLE,first", "TITLE,second", "MEDIA10,ten", "MEDIA1,one",
                     "EMPTY,", "LAST,x"}));
  EXPECT_EQ("now.exe", Value("EXEC!,"));
  EXPECT_EQ("later.exe", Value("EXEC,"));
  EXPECT_EQ("first", Value("TITLE,"));
  EXPECT_EQ("one", Value("MEDIA1,"));
  EXPECT_EQ("", Value("EMPTY,"));
  EXPECT_EQ("<none>", Value("title,"));
  EXPECT_EQ("<none>", Value("NOSUCH,"));
}

TEST_F(SetupScriptTest, NothingIsFoundPastTheEndMarker) {
  // NextEntry stops at the first empty entry, so bytes after the end marker are neither found nor
  // walked.
  std::string bytes = ScriptBytes({"SETUPVER,11", "A,1"}, Trailer::kNone);
  bytes += "HIDDEN,2";
  bytes += '\0';
  ASSERT_EQ(0, LoadBytes(bytes));
  EXPECT_EQ("1", Value("A,"));
  EXPECT_EQ("<none>", Value("HIDDEN,"));
  std::vector<std::string> walked;
  for (const char* e = FirstEntry(); e; e = NextEntry(e)) walked.push_back(e);
  EXPECT_EQ((std::vector<std::string>{"SETUPVER,11", "A,1"}), walked);
}

TEST_F(SetupScriptTest, EmptyScriptHasNoEntries) {
  EXPECT_EQ(nullptr, FirstEntry());
  EXPECT_EQ(nullptr, LookupKey("SETUPVER,"));
  EXPECT_EQ(0, CountMedia());
}

// MEDIA10, MEDIAX and MEDIA match none of the keys MEDIA0 to MEDIA9. Each key is looked up once,
// so a repeated MEDIA0 counts once and ten is the most.
TEST_F(SetupScriptTest, CountMediaCountsEachPresentKey) {
  struct Case {
    std::vector<std::string> media;
    int count;
  } cases[] = {
      {{}, 0},
      {{"MEDIA0,d,L"}, 1},
      {{"MEDIA0,d,L", "MEDIA3,d,L"}, 2},
      {{"MEDIA10,d,L", "MEDIAX,d,L", "MEDIA,d"}, 0},
      {{"MEDIA9,a", "MEDIA8,a", "MEDIA7,a", "MEDIA6,a", "MEDIA5,a", "MEDIA4,a",
        "MEDIA3,a", "MEDIA2,a", "MEDIA1,a", "MEDIA0,a", "MEDIA0,again"},
       10},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries = {"SETUPVER,11"};
    entries.insert(entries.end(), c.media.begin(), c.media.end());
    ASSERT_EQ(0, Load(entries));
    EXPECT_EQ(c.count, CountMedia()) << c.media.size() << " entries";
  }
}

// Size 4 leaves 3 bytes plus the NUL: abcdef is cut to abc, while the rest still starts past the
// comma. A double-byte character is copied only whole, so with size 2 the field is empty.
TEST(NextFieldTest, SplitsAtTheFirstCommaAndCutsToTheDestination) {
  struct Case {
    const char* text;
    size_t size;
    const char* field;
    const char* rest;
  } cases[] = {
      {"a,b,c", 16, "a", "b,c"},
      {"abc", 16, "abc", ""},
      {"", 16, "", ""},
      {",x", 16, "", "x"},
      {"abc,", 16, "abc", ""},
      {"abcdef,g", 4, "abc", "g"},       // cut, but the rest is past the comma
      {"abc,g", 4, "abc", "g"},          // exactly fits
      {"aソb,c", 4, "aソ", "c"},         // a 83 5C: the pair fits whole
      {"aソb,c", 3, "a", "c"},           // no half of it
      {"表,x", 2, "", "x"},
  };
  for (const Case& c : cases) {
    char dest[32];
    memset(dest, 'Z', sizeof dest);
    const char* rest = NextField(dest, c.size, c.text);
    EXPECT_STREQ(c.field, dest) << c.text << " / " << c.size;
    EXPECT_STREQ(c.rest, rest) << c.text;
    EXPECT_EQ('Z', dest[c.size]) << "wrote past " << c.size;  // size < 16
  }
}

}  // namespace

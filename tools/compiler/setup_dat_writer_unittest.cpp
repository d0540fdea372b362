/*
 * Tests BuildSetupDat byte for byte and by behavior. The cases cover golden files with and without
 * the trailer, values kept verbatim, how the end-marker and trailer options combine with SETUPVER,
 * filling sizes and checksums from media folders, refusals and warnings with their source line,
 * and a round trip through the installer's loader. Most tests go through Build, which fails the
 * test when the build is refused.
 */
#include "tools/compiler/setup_dat_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp932.h"
#include "base/install_state.h"
#include "script/crc32.h"
#include "script/install_types.h"
#include "script/setup_script.h"
#include "tests/support/host_folder.h"
#include "tests/support/machine_scope.h"
#include "tools/script/dat_readers.h"

namespace {

// Input texts are u8 literals (UTF-8, as the publisher writes them); plain
// literals are compiled to code page 932, as setup.dat holds them.
const std::string kTypeAndGroup = u8"INSTTYPE0,A,標準,説明\nA,a.bin=1\nTARGETDIR,C:\\G\n";
// The expected bytes of kTypeAndGroup: each entry ends in a NUL and has its line end removed.
const std::string kTypeAndGroupBytes =
    std::string("INSTTYPE0,A,標準,説明") + '\0' + "A,a.bin=1" + '\0' + "TARGETDIR,C:\\G" + '\0';

std::string Build(const std::string& text, SetupDatOptions options = {}) {
  SetupDatResult result = BuildSetupDat(text, options);
  // A refused build fails the test with its first diagnostic but still returns its bytes. Those
  // bytes are then empty, so the caller's comparison fails too.
  EXPECT_TRUE(result.ok) << (result.diagnostics.empty() ? "" : result.diagnostics[0].text);
  return result.bytes;
}

template <size_t N>
std::string Bytes(const char (&data)[N]) {
  // N counts the literal's closing NUL, so N - 1 keeps every byte before it. This includes NULs
  // inside the literal, where a const char* constructor would stop.
  return std::string(data, N - 1);
}

TEST(SetupDatWriterTest, GoldenFileWithTrailer) {
  // The four trailer bytes store the CRC low byte first, the same order in which the end-options
  // test reads it back.
  const char expected[] =
      "SETUPVER,12\0"
      "INSTTYPE0,A,\x95W\x8F\x80,\x90\xE0\x96\xBE\0"  // 標準, 説明
      "A,a.bin=1\0"
      "TARGETDIR,C:\\G\0"
      "\0"
      "\x2F\x9C\xF4\xFF";  // CRC-32 0xFFF49C2F of the bytes before it
  // The comment line, the blank line and the CRLF line end leave no trace in the output.
  EXPECT_EQ(Bytes(expected), Build(u8"# comment\n\nSETUPVER,12\r\n" + kTypeAndGroup));
}

TEST(SetupDatWriterTest, GoldenFileWithoutTrailerBelowVersion12) {
  // Below version 12 no trailer follows the end marker, and an entry with an empty value,
  // "EMPTY,", is still written.
  EXPECT_EQ(std::string("SETUPVER,11") + '\0' + kTypeAndGroupBytes + "EMPTY," + '\0' + '\0',
            Build(u8"SETUPVER,11\n" + kTypeAndGroup + "EMPTY,"));
}

// The UTF-8 byte order mark and the whitespace-only line are dropped, and a line starting with '#'
// is skipped. A '#' inside a value, surrounding spaces and the two characters \n stay as written.
TEST(SetupDatWriterTest, ValuesAreKeptVerbatim) {
  std::string bytes = Build(
      u8"\xEF\xBB\xBFSETUPVER,11\n  \t\n"
      u8"INSTTYPE0,A,標準,1行目\\n2行目\n"
      u8"A,a.bin=1\nTARGETDIR,C:\\G\n"
      u8"NOTE,#not a comment ,  spaces kept  \n"
      u8"#COMMENT,skipped\n"
      u8"PATH,<TARGETDIR>\\ソフト表\n");
  std::string expected = std::string("SETUPVER,11") + '\0' +
                         "INSTTYPE0,A,標準,1行目\\n2行目" + '\0' + "A,a.bin=1" + '\0' +
                         "TARGETDIR,C:\\G" + '\0' +
                         "NOTE,#not a comment ,  spaces kept  " + '\0' +
                         "PATH,<TARGETDIR>\\ソフト表" + '\0' + '\0';
  EXPECT_EQ(expected, bytes);
}

TEST(SetupDatWriterTest, OptionsAndTheVersionDecideTheEnd) {
  struct Case {
    const char* name;
    const char* version;
    // Cases fill SetupDatOptions positionally (media, progress, noTrailer, badTrailer,
    // noEndMarker), with progressLines left false. A field added before these would shift every
    // case.
    SetupDatOptions options;
    bool endMarker;
    int trailer;  // 0 none, 1 good, 2 bad
  } cases[] = {
      {"v12", "12", {}, true, 1},
      {"v11", "11", {}, true, 0},
      {"--no-trailer", "12", {{}, nullptr, true, false, false}, true, 0},
      {"--bad-trailer", "12", {{}, nullptr, false, true, false}, true, 2},
      {"--bad-trailer v11", "11", {{}, nullptr, false, true, false}, true, 2},
      {"--no-end-marker", "12", {{}, nullptr, false, false, true}, false, 1},
  };
  for (const Case& c : cases) {
    // The expected body: the version entry, the shared entries, and the end marker when the case
    // keeps it.
    std::string body = std::string("SETUPVER,") + c.version + '\0' + kTypeAndGroupBytes;
    if (c.endMarker) body += '\0';
    std::string bytes = Build(std::string("SETUPVER,") + c.version + "\n" + kTypeAndGroup,
                              c.options);
    // A trailer adds exactly four bytes. ASSERT ends the whole test on a size mismatch, so the
    // trailer reads after it stay within the bytes.
    ASSERT_EQ(body.size() + (c.trailer ? 4 : 0), bytes.size()) << c.name;
    EXPECT_EQ(body, bytes.substr(0, body.size())) << c.name;
    if (!c.trailer) continue;
    uint32_t stored = 0;
    // Reassembles the stored value low byte first: byte i is shifted left by 8 * i.
    for (int i = 0; i < 4; ++i) {
      stored |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[body.size() + i]))
                << (8 * i);
    }
    uint32_t crc = Crc32(0, body.data(), body.size());
    // The CRC covers every byte before the trailer, end marker included. --bad-trailer flips the
    // lowest bit of the first trailer byte, which is the CRC's lowest bit, so the stored value
    // must be crc ^ 1.
    EXPECT_EQ(c.trailer == 1 ? crc : crc ^ 1u, stored) << c.name;
  }
}

// Media copies for the tests that read files: medium 0 with the files
// under INSTFROM "game", medium 1 at its root.
class FillFromMediaTest : public ::testing::Test {
 protected:
  // Sizes are in KiB rounded up, as the expected values show: "hello" (5 bytes) gives 1, the empty
  // file gives 0 and b.dat's 3001 bytes give 3. The file under dir makes dir a folder.
  void SetUp() override {
    folder_.Write("m0/game/a.bin", "hello");
    folder_.Write("m0/game/empty.bin", "");
    folder_.Write(u8"m0/game/sub/ソ表.bin", "hello");
    folder_.Write("m0/game/dir/x", "");
    folder_.Write("m1/b.dat", std::string(3001, 'x'));
  }
  std::vector<std::string> Media(int count) const {
    std::vector<std::string> media;
    // Media(n) gives the first n fixture folders in medium order, m0 first.
    for (int i = 0; i < count; ++i) media.push_back(folder_.Path("m" + std::to_string(i)));
    return media;
  }
  HostFolder folder_;
};

TEST_F(FillFromMediaTest, FillsSizeAndChecksumFromTheMedia) {
  struct Case {
    const char* instfrom;
    std::string group;     // as written
    std::string expected;  // as setup.dat holds it
  } cases[] = {
      {"game", "a.bin", "a.bin=1=3610A686"},
      {"game", u8"1:b.dat:data\\b.dat,a.bin", "1:b.dat:data\\b.dat=3=B22A8F4F,a.bin=1=3610A686"},
      {"game", "empty.bin", "empty.bin=0=0"},
      {"..\\game", "a.bin", "a.bin=1=3610A686"},
      {"", "game\\a.bin", "game\\a.bin=1=3610A686"},
      {"game", u8"sub\\ソ表.bin", "sub\\ソ表.bin=1=3610A686"},
      // Entries with their '=' stay as written; an appended piece is filled.
      {"game", "save=-,a.bin:b.bin=1=3610A686,a.bin:+b.bin",
       "save=-,a.bin:b.bin=1=3610A686,a.bin:+b.bin=1=3610A686"},
      // Names found as Windows finds them.
      {"GAME", u8"A.BIN,SUB\\ソ表.BIN", "A.BIN=1=3610A686,SUB\\ソ表.BIN=1=3610A686"},
  };
  for (const Case& c : cases) {
    // MEDIA1 declares the second medium, so the two folders from Media(2) match the script's
    // media.
    std::string text = std::string("SETUPVER,12\nINSTFROM,") + c.instfrom +
                       "\nINSTTYPE0,A,n,d\nMEDIA1,disc 2,DISC2\nTARGETDIR,C:\\G\nA," +
                       c.group + "\n";
    SetupDatOptions options;
    options.media = Media(2);
    // The bytes are read back with ReadSetupDat, so the check is on the group value as setup.dat
    // stores it.
    SetupDatContents contents = ReadSetupDat(Build(text, options));
    const ScriptEntry* group = FindEntry(contents.entries, "A");
    ASSERT_NE(nullptr, group) << c.group;
    EXPECT_EQ(c.expected, ValueOf(*group)) << c.group;
  }
}

// Each case either refuses with an error or, when warning is set, writes the file and still
// reports the warning. The message need only be part of a diagnostic on the given line, and a line
// of 0 marks a diagnostic tied to no source line.
TEST_F(FillFromMediaTest, RefusalsNameTheirLine) {
  const std::string head = "SETUPVER,12\nINSTTYPE0,A,n,d\n";  // lines 1 and 2
  // Appended by the cases that must get past the missing-TARGETDIR error, above all the warnings,
  // whose file is written only when nothing else is wrong.
  const std::string target = "\nTARGETDIR,C:\\G";
  struct Case {
    std::string text;
    int media;  // --media folders given
    size_t line;
    std::string message;
    bool warning;
  } cases[] = {
      {head + "A,a.bin,b.bin=1", 0, 3,
       "A: entry \"a.bin\": no '=': the installer would take \"a.bin,b.bin=1\" as one file name",
       false},
      {"INSTTYPE0,A,n,d\nA,a.bin=1", 0, 0, "no SETUPVER entry", false},
      {"SETUPVER,12\n", 0, 0, "no INSTTYPE0", false},
      {head + "INSTTYPE2,A,n,d\nA,a=1", 0, 3,
       "INSTTYPE2 follows a gap: INSTTYPE1 is missing", false},
      {head + "INSTTYPE4,A,n,d\nA,a=1", 0, 3,
       "INSTTYPE4: only install types 0 to 3 are offered", false},
      {"SETUPVER,12\nINSTTYPE0,ABCDEFGHI,n,d", 0, 2,
       "INSTTYPE0: group name \"ABCDEFGHI\" is over 8 bytes", false},
      {"SETUPVER,12\nINSTTYPE0,A+A+A+A+A+A+A+A+A+A+A,n,d\nA,a=1", 0, 2,
       "INSTTYPE0: 11 groups; the installer takes ten", false},
      {"SETUPVER,12\nINSTTYPE0,A," + std::string(256, 'n') + ",d\nA,a=1", 0, 2,
       "INSTTYPE0: NAME of 256 bytes; the installer holds 255", false},
      {head + "A,a=1\nMEDIA1,disc," + std::string(80, 'L'), 0, 4,
       "MEDIA1: volume label of 80 bytes; the installer holds 79", false},
      {head + "A,a=1\nTITLE," + std::string(1024, 't'), 0, 4,
       "TITLE: value of 1024 bytes; the installer holds 1023", false},
      {head + "A," + std::string(260, 's') + "=1", 0, 3,
       "source of 260 bytes; the installer takes at most 259", false},
      {head + u8"A,a=1\nTITLE,café", 0, 4, u8"U+00E9 (é) is not in code page 932", false},
      {head + u8"A,a=1\nTITLE,〜", 0, 4,
       u8"U+301C (〜) is not in code page 932; write U+FF5E (～)", false},
      {head + "A,2:a.bin=1", 0, 3, "A: entry \"2:a.bin=1\": medium 2 is unknown: no MEDIA2 entry",
       false},
      {head + "A,a.bin=1=3610a686", 0, 3, "checksum \"3610a686\" never matches", false},
      {head + "A,a.bin=1=0A", 0, 3, "checksum \"0A\" never matches", false},
      {head + "A,a.bin=1k", 0, 3, "size \"1k\" is neither decimal digits (KiB) nor '-'", false},
      {head + "A,a.bin=1,,b=1", 0, 3, "entry \"\": empty entry (two commas in a row)", false},
      {head + "INSTFROM,game\nA,nothere.bin", 1, 4,
       "A: entry \"nothere.bin\": missing file " + folder_.Path("m0/game/nothere.bin"), false},
      {head + "INSTFROM,game\nA,dir", 1, 4, "dir is a folder: write dir=- for a folder entry",
       false},
      // What an entry writes is held against its file.
      {head + "INSTFROM,game\nA,a.bin=1=3610A687" + target, 1, 4,
       "a.bin: its CRC-32 is 3610A686, the entry says 3610A687", false},
      {head + "INSTFROM,game\nA,a.bin=2=3610A686" + target, 1, 4,
       "a.bin: the file has 1 KiB, the entry says 2", false},
      {head + "INSTFROM,game\nA,a.bin=2", 1, 4, "a.bin: the file has 1 KiB, the entry says 2",
       false},
      {head + "INSTFROM,game\nA,gone.bin=1=0", 1, 4,
       "A: entry \"gone.bin=1=0\": missing file " + folder_.Path("m0/game/gone.bin"), false},
      {head + "MEDIA1,d,L\nA,1:b.dat", 1, 4,
       "no --media folder for medium 1 (the media in their order: 0, 1)", false},
      {head + "A,a.bin", 2, 0, "2 --media folders for 1 media (0)", false},
      {head + "INSTFROM,<X>\nX,game\nA,a.bin", 1, 5,
       "INSTFROM holds a <NAME> reference, which only the installer resolves", false},
      {head + "A,p2:+big=1,p1:big=1", 0, 3,
       "A: entry \"p2:+big=1\": no earlier entry of INSTTYPE0 makes \"big\": the installer "
       "has nothing to append this piece to and stops", false},
      {"SETUPVER,12\nINSTTYPE0,+A++B,n,d\nA,a=1\nB,b=1", 0, 2,
       "INSTTYPE0: an empty group name ends the list: the "
       "installer takes no group and never A, B", false},
      {head + "A,a=1\nREG,?INSTTYPE0?HKEY_CURRENT_USER\\S,N,a,b", 0, 4,
       "REG: the data ends at its comma: the installer takes \"a\" and drops \",b\"", false},
      {head + "A,a=1\nSTARTURL,n,http://x/?a=1,2", 0, 4,
       "STARTURL: the address ends at its comma: the installer takes \"http://x/?a=1\"", false},
      {"SETUPVER,13\nINSTTYPE0,A,n,d\nA,a=1", 0, 1,
       "SETUPVER 13: the installer reads versions up to 12 and refuses this setup.dat", false},
      {head + "A,a=1", 0, 0, "no TARGETDIR: the options dialog has no install folder", false},
      // Warnings: the file is written.
      {head + "A,a=1,cc:A=1,aa:+a=1" + target, 0, 3,
       "A: entry \"cc:A=1\": INSTTYPE0 makes \"A\" again after \"a=1\": the installer empties "
       "it and keeps only this file", true},
      {head + "A,a=1,cc:a=1,aa:+a=1" + target, 0, 3,
       "A: entry \"cc:a=1\": INSTTYPE0 makes \"a\" again after \"a=1\": the installer empties "
       "it and keeps only this file", true},
      {head + "A,a=1\nTITLE,<NOPE> <?NOPE2> <TARGETDIR> <A>" + target, 0, 4,
       "TITLE: <NOPE> is neither a variable nor a key: it yields nothing", true},
      {head + "A,a.bin" + target, 0, 3, "A: entry \"a.bin\": no size and no checksum", true},
      {head + "INSTTYPE1,A+B,n,d\nA,a=1" + target, 0, 3, "INSTTYPE1: group \"B\" has no entry",
       true},
  };
  for (const Case& c : cases) {
    SetupDatOptions options;
    options.media = Media(c.media);
    SetupDatResult result = BuildSetupDat(c.text, options);
    // ok and non-empty bytes both follow the warning flag: an error writes nothing, and a warning
    // writes the file.
    EXPECT_EQ(c.warning, result.ok) << c.message;
    EXPECT_EQ(c.warning, !result.bytes.empty()) << c.message;
    bool found = false;
    // Any diagnostic that matches the line, the severity and a substring of the message passes, so
    // other diagnostics in the same run are allowed.
    for (const Diagnostic& d : result.diagnostics) {
      found |= d.where == c.line && d.warning == c.warning &&
               d.text.find(c.message) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected on line " << c.line << ": " << c.message << "\ngot "
                       << (result.diagnostics.empty() ? "nothing" : result.diagnostics[0].text);
  }
}

// What the tool writes is what the loader accepts, and a bad trailer is not.
TEST(SetupDatWriterTest, LoaderReadsWhatTheToolWrites) {
  // Runs the loader on a simulated machine with drive C, its source folder set to C:\src, where
  // setup.dat is written.
  MachineScope m;
  m->AddDrive('C');
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  std::string text =
      u8"SETUPVER,12\nTARGETDIR,C:\\G\n"
      u8"TITLE,サンプルゲーム\n"
      u8"INSTTYPE0,BASE+DATA,標準,必要なファイル\\nだけです\n"
      u8"BASE,readme.txt=1=F85FE7E7\n"
      u8"DATA,data=-,data\\stage1.dat=20=FB210F67\n";
  m->WriteFile("C:\\src\\setup.dat", Build(text));
  // A load returning 1 accepts the file. The checks then read the loaded title and install type 0.
  ASSERT_EQ(1, LoadSetupScript("setup.dat"));
  EXPECT_STREQ("サンプルゲーム", LookupKey("TITLE,"));
  EXPECT_STREQ("標準", InstallTypeTable[0].Name);
  EXPECT_STREQ("必要なファイル\nだけです", InstallTypeTable[0].Description);
  // TotalSize sums the KiB of the type's groups: readme.txt's 1 plus stage1.dat's 20 makes 21, and
  // the folder entry data=- adds nothing.
  EXPECT_EQ(21, InstallTypeTable[0].TotalSize);

  // The positional options set badTrailer. The user is expected to see the warning message box,
  // and the load returns -2.
  m->WriteFile("C:\\src\\setup.dat", Build(text, {{}, nullptr, false, true, false}));
  m->user.Expect(sim::Message{"setup.datが正しくありません。", "インストール",
                              plat::kMbOk | plat::kMbIconWarning, nullptr});
  EXPECT_EQ(-2, LoadSetupScript("setup.dat"));
  // With noEndMarker the file still gets its trailer for version 12, and it loads with 1 all the
  // same.
  m->WriteFile("C:\\src\\setup.dat", Build(text, {{}, nullptr, false, false, true}));
  EXPECT_EQ(1, LoadSetupScript("setup.dat"));
}

}  // namespace

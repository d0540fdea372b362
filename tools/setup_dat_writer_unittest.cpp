/*
 * Tests BuildSetupDat against exact bytes. The cases are golden files with and without a trailer,
 * verbatim values, and a table of how the options and the version decide the file's end. Others
 * cover each input refused with its message, and a round trip through the installer's own
 * LoadSetupScript on a simulated machine. Build fails the test with the writer's error but still
 * returns the bytes, so one bad case does not hide the others.
 */
#include "tools/setup_dat_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/install_state.h"
#include "base/cp932.h"
#include "tests/support/machine_scope.h"
#include "script/crc32.h"
#include "script/install_types.h"
#include "script/setup_script.h"

namespace {

// Input texts are u8 literals (UTF-8, as the publisher writes them); plain
// literals are compiled to code page 932, as setup.dat holds them.
std::string Build(const std::string& text, SetupDatOptions options = {}) {
  SetupDatResult result = BuildSetupDat(text, options);
  EXPECT_TRUE(result.ok) << result.error;
  return result.bytes;
}

std::string Bytes(const char* data, size_t size) { return std::string(data, size); }

TEST(SetupDatWriterTest, GoldenFileWithTrailer) {
  std::string text = u8"# the title only\n\nSETUPVER,12\r\nTITLE,テスト\n";
  const char expected[] =
      "SETUPVER,12\0"
      "TITLE,\x83\x65\x83\x58\x83\x67\0"
      "\0"
      "\x32\xFD\x9F\x33";  // CRC-32 0x339FFD32 of the 26 bytes before it
  // sizeof expected - 1 drops only the literal's own terminator. The NULs written out are the
  // entry ends, and the lone "\0" is the end marker.
  EXPECT_EQ(Bytes(expected, sizeof expected - 1), Build(text));
}

TEST(SetupDatWriterTest, GoldenFileWithoutTrailerBelowVersion12) {
  // "EMPTY," shows that an empty value is still a normal entry. At version 11 nothing follows the
  // end marker.
  const char expected[] = "SETUPVER,11\0A,x\0EMPTY,\0\0";
  EXPECT_EQ(Bytes(expected, sizeof expected - 1),
            Build(u8"SETUPVER,11\nA,x\nEMPTY,"));
}

TEST(SetupDatWriterTest, ValuesAreKeptVerbatim) {
  // Several input forms are exercised here. The byte order mark is dropped and the line of spaces
  // and a tab is skipped. A # inside a value stays, as do trailing blanks, and an escaped
  // backslash-n stays two characters.
  std::string bytes = Build(
      u8"\xEF\xBB\xBFSETUPVER,11\n  \t\n"
      u8"INSTTYPE0,A,標準,1行目\\n2行目\n"
      u8"NOTE,#not a comment ,  spaces kept  \n"
      u8"#COMMENT,skipped\n"
      u8"PATH,<TARGETDIR>\\ソフト表\n");
  std::string expected = std::string("SETUPVER,11") + '\0' +
                         "INSTTYPE0,A,標準,1行目\\n2行目" + '\0' +
                         "NOTE,#not a comment ,  spaces kept  " + '\0' +
                         "PATH,<TARGETDIR>\\ソフト表" + '\0' + '\0';
  EXPECT_EQ(expected, bytes);
}

TEST(SetupDatWriterTest, OptionsAndTheVersionDecideTheEnd) {
  const std::string body12 = std::string("SETUPVER,12") + '\0' + "A,1" + '\0';
  struct Case {
    const char* name;
    std::string text;
    SetupDatOptions options;
    std::string body;  // what precedes the trailer, if any
    int trailer;       // 0 none, 1 good, 2 bad
  } cases[] = {
      {"v12", u8"SETUPVER,12\nA,1", {}, body12 + '\0', 1},
      {"v13", u8"SETUPVER,13\nA,1", {}, std::string("SETUPVER,13") + '\0' + "A,1" + '\0' + '\0', 1},
      {"no version", u8"A,1", {}, std::string("A,1") + '\0' + '\0', 0},
      {"first version wins", u8"SETUPVER,11\nSETUPVER,12",
       {}, std::string("SETUPVER,11") + '\0' + "SETUPVER,12" + '\0' + '\0', 0},
      {"--no-trailer", u8"SETUPVER,12\nA,1", {true, false, false}, body12 + '\0', 0},
      {"--bad-trailer", u8"SETUPVER,12\nA,1", {false, true, false}, body12 + '\0', 2},
      {"--bad-trailer v11", u8"SETUPVER,11", {false, true, false},
       std::string("SETUPVER,11") + '\0' + '\0', 2},
      {"--no-end-marker", u8"SETUPVER,12\nA,1", {false, false, true}, body12, 1},
  };
  for (const Case& c : cases) {
    std::string bytes = Build(c.text, c.options);
    // The length alone shows whether exactly four trailer bytes follow the body or none do.
    ASSERT_EQ(c.body.size() + (c.trailer ? 4 : 0), bytes.size()) << c.name;
    EXPECT_EQ(c.body, bytes.substr(0, c.body.size())) << c.name;
    if (!c.trailer) continue;
    uint32_t stored = 0;
    // Reassembles the stored CRC least significant byte first, as the trailer holds it.
    for (int i = 0; i < 4; ++i) {
      stored |= static_cast<uint32_t>(static_cast<unsigned char>(
                    bytes[c.body.size() + i])) << (8 * i);
    }
    uint32_t crc = Crc32(0, c.body.data(), c.body.size());
    // A bad trailer differs from the true CRC in bit 0 only. With --no-end-marker, the CRC covers
    // the entries without the empty one.
    EXPECT_EQ(c.trailer == 1 ? crc : crc ^ 1u, stored) << c.name;
  }
}

// Errors are matched as substrings, so each case pins the line number and the start of the reason.
// A position is pinned too where one is given, such as byte 10 after "TITLE,caf".
TEST(SetupDatWriterTest, RefusesWhatItCannotWrite) {
  struct Case {
    std::string text;
    SetupDatOptions options;
    const char* error;
  } cases[] = {
      {u8"SETUPVER,12\nTITLE no comma\n", {}, "line 2: no comma"},
      {u8"\n\n,value\n", {}, "line 3: empty key"},
      {u8"SETUPVER,12\n TITLE,x\n", {}, "line 2: blank or control character"},
      {u8"SETUPVER,12\nTITLE,caf\xC3", {}, "line 2: not valid UTF-8 at byte 10"},
      {u8"TITLE,\xFF", {}, "line 1: not valid UTF-8"},
      {u8"A,1\nB,2\nTITLE,smile \U0001F600\n", {}, "line 3: U+1F600 is not in code page 932"},
      {u8"TITLE,café", {}, "line 1: U+00E9 is not in code page 932"},
      {std::string("A,1\nB,x\0y\n", 10), {}, "line 2: NUL byte"},
      {u8"SETUPVER,12", {true, true, false}, "exclude each other"},
  };
  for (const Case& c : cases) {
    SetupDatResult result = BuildSetupDat(c.text, c.options);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_NE(std::string::npos, result.error.find(c.error))
        << c.text << " gave: " << result.error;
  }
}

// What the tool writes is what the loader accepts, and a bad trailer is not.
TEST(SetupDatWriterTest, LoaderReadsWhatTheToolWrites) {
  // MachineScope gives a simulated machine with drive C:. SourceDir points at C:\src, where each
  // built file is written and loaded from.
  MachineScope m;
  m->AddDrive('C');
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  std::string text =
      u8"SETUPVER,12\n"
      u8"TITLE,サンプルゲーム\n"
      u8"INSTTYPE0,BASE+DATA,標準,必要なファイル\\nだけです\n"
      u8"BASE,readme.txt=1=F85FE7E7\n"
      u8"DATA,data=-,data\\stage1.dat=20=FB210F67\n";
  m->WriteFile("C:\\src\\setup.dat", Build(text));
  ASSERT_EQ(1, LoadSetupScript("setup.dat"));
  EXPECT_STREQ("サンプルゲーム", LookupKey("TITLE,"));
  EXPECT_STREQ("標準", InstallTypeTable[0].Name);
  EXPECT_STREQ("必要なファイル\nだけです", InstallTypeTable[0].Description);
  // 21 is the sum of the KiB sizes in the group entries named by INSTTYPE0, 1 for readme.txt and
  // 20 for stage1.dat.
  EXPECT_EQ(21, InstallTypeTable[0].TotalSize);

  m->WriteFile("C:\\src\\setup.dat", Build(text, {false, true, false}));
  // The warning box is expected before the load that shows it. With the trailer flipped,
  // LoadSetupScript then returns -2.
  m->user.Expect(sim::Message{"setup.datが正しくありません。", "インストール",
                              plat::kMbOk | plat::kMbIconWarning, nullptr});
  EXPECT_EQ(-2, LoadSetupScript("setup.dat"));
  m->WriteFile("C:\\src\\setup.dat", Build(text, {false, false, true}));
  // A file without the end marker but with a right trailer still loads with 1.
  EXPECT_EQ(1, LoadSetupScript("setup.dat"));
}

}  // namespace

/*
 * Tests the two dat readers on hand-built files. Each damage case gives a file, the offset where
 * its problem must be reported and a piece of the problem's text, and Reports looks for a problem
 * that matches both. The setup.dat cases build on a version 11 file without a trailer and on a
 * version 12 file from ScriptBytes with a 4-byte trailer. The last test cuts a three-entry file at
 * every length and flips each byte in turn, feeding every variant to both readers and checking
 * only that no offset lies past the bytes.
 */
#include "tools/script/dat_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/script_bytes.h"

namespace {

// Whether one of `problems` is at `offset` and says `text`.
bool Reports(const std::vector<DatProblem>& problems, size_t offset, const std::string& text) {
  for (const DatProblem& p : problems) {
    // A substring match, so a case names only a fixed piece of the text, such as "the trailer
    // holds CRC-32 " without the numbers that follow.
    if (p.offset == offset && p.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// A damaged file and the problem reported at its offset.
struct DamageCase {
  const char* name;
  std::string bytes;
  size_t offset;
  std::string problem;
};

TEST(DatReadersTest, SetupDatDamageIsReportedAtItsOffset) {
  // "SETUPVER,11" and its NUL take 12 bytes and "A,1" with its NUL takes 4, so entry A starts at
  // 12. That is the offset the 14-byte cut reports, and the end marker is missing at 16.
  const std::string v11 = std::string("SETUPVER,11") + '\0' + "A,1" + '\0';  // 16 bytes
  const std::string v12 = ScriptBytes({"SETUPVER,12", "A,1"});              // 17 + 4
  std::string badCrc = v12;
  // Changes one bit of the trailer's last byte, so the size still fits but the stored CRC-32 no
  // longer matches.
  badCrc.back() ^= 0x10;
  // In v12 the end marker sits at 16 and the trailer starts at 17. A 19-byte cut leaves 2 trailer
  // bytes there, and a 17-byte cut leaves none.
  const DamageCase cases[] = {
      {"empty", "", 0, "no SETUPVER entry"},
      {"cut inside an entry", v11.substr(0, 14), 12, "the file ends inside this entry"},
      {"no end marker", v11, 16, "no end marker (an empty entry) after the last entry"},
      {"bytes after v11", v11 + '\0' + "xy", 17,
       "2 bytes after the end marker; a version 11 file has no trailer"},
      {"trailer cut", v12.substr(0, 19), 17,
       "2 bytes after the end marker where a version 12 file has its 4-byte CRC-32 trailer"},
      {"trailer missing", v12.substr(0, 17), 17, "0 bytes after the end marker"},
      {"trailer wrong", badCrc, 17, "the trailer holds CRC-32 "},
      {"no version", ScriptBytes({"A,1"}, Trailer::kNone), 0, "no SETUPVER entry"},
  };
  for (const DamageCase& c : cases) {
    EXPECT_TRUE(Reports(ReadSetupDat(c.bytes).problems, c.offset, c.problem)) << c.name;
  }
  SetupDatContents good = ReadSetupDat(v12);
  EXPECT_TRUE(good.problems.empty());
  ASSERT_EQ(2u, good.entries.size());
  // The second entry follows the 12 bytes of "SETUPVER,11"'s counterpart "SETUPVER,12" and its
  // NUL.
  EXPECT_EQ(12u, good.entries[1].where);
}

TEST(DatReadersTest, UninstallLogRecordsAndDamage) {
  // "TUninstall?" with its NUL takes 12 bytes and "DC:\Game" with its NUL takes 9, so the F record
  // starts at 21. A 25-byte cut ends inside it.
  const std::string log = std::string("TUninstall?") + '\0' + "DC:\\Game" + '\0' +
                          "FC:\\Game\\a.bin" + '\0' + '\0';
  UninstallLogContents good = ReadUninstallLog(log);
  EXPECT_TRUE(good.problems.empty());
  ASSERT_EQ(3u, good.records.size());
  EXPECT_EQ('F', good.records[2].type);
  EXPECT_EQ("C:\\Game\\a.bin", good.records[2].text);
  EXPECT_EQ(21u, good.records[2].offset);

  const DamageCase cases[] = {
      {"empty", "", 0, "no closing NUL after the last record"},
      {"no closing NUL", log.substr(0, log.size() - 1), log.size() - 1, "no closing NUL"},
      {"cut inside a record", log.substr(0, 25), 21, "the file ends inside this record"},
      {"unknown type", std::string("XC:\\a") + '\0' + '\0', 0,
       "record type 0x58 is none of F, D, R, O, E, T, U"},
      {"text too long", "F" + std::string(1023, 'p') + '\0' + '\0', 0,
       "a text of 1023 bytes; the uninstaller skips texts over 1022"},
      {"bytes after the end", log + "zz", log.size(),
       "2 bytes after the closing NUL; the uninstaller ignores them"},
  };
  for (const DamageCase& c : cases) {
    EXPECT_TRUE(Reports(ReadUninstallLog(c.bytes).problems, c.offset, c.problem)) << c.name;
  }
}

// Any cut or changed byte is read without reading past the data (the
// sanitized run catches a stray read) and without losing the offsets.
TEST(DatReadersTest, EveryCutAndFlippedByteIsRead) {
  const std::string file = ScriptBytes({"SETUPVER,12", "INSTTYPE0,A,n,d", "A,a=1=2"});
  // Every length from empty to whole. For each length, flip runs one step past the last byte; that
  // step leaves the cut bytes unchanged.
  for (size_t size = 0; size <= file.size(); ++size) {
    for (size_t flip = 0; flip <= size; ++flip) {
      std::string bytes = file.substr(0, size);
      if (flip < size) bytes[flip] = static_cast<char>(bytes[flip] ^ 0xFF);
      SetupDatContents contents = ReadSetupDat(bytes);
      for (const DatProblem& p : contents.problems) EXPECT_LE(p.offset, bytes.size());
      // The same bytes go to the uninstall reader even though they are no log, which exercises it
      // on arbitrary input.
      UninstallLogContents log = ReadUninstallLog(bytes);
      for (const DatProblem& p : log.problems) EXPECT_LE(p.offset, bytes.size());
    }
  }
}

}  // namespace

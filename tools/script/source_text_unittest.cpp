/*
 * Tests the code page 932 text codec and the source reader. It checks exact conversions in both
 * directions and the problem text given for a refused character. It checks the error and the line
 * reported for each kind of bad source line. It checks that EntryToLine succeeds only when its
 * line reads back as the same entry.
 */
#include "tools/script/source_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/host/text_codec.h"

namespace {

// u8 literals are the publisher's UTF-8; plain ones are code page 932.
TEST(TextCodecTest, ConvertsExactlyOrNamesTheCharacter) {
  struct Case {
    std::string utf8;
    std::string cp932;  // empty: refused
    std::string problem;
  } cases[] = {
      {u8"ソ表", "\x83\x5C\x95\x5C", ""},  // second bytes 0x5C
      {u8"ｱ～", "\xB1\x81\x60", ""},
      {u8"a\\b", "a\\b", ""},
      {u8"xé", "", u8"U+00E9 (é) is not in code page 932"},
      {u8"\U0001F600", "", u8"U+1F600 (\U0001F600) is not in code page 932"},
      {u8"−", "", u8"U+2212 (−) is not in code page 932; write U+FF0D (－)"},
      {u8"¥", "", u8"U+00A5 (¥) is not in code page 932"},  // never a backslash
      {"ab\xC3", "", "not valid UTF-8 at byte 3"},
      {"\xED\xA0\x80", "", "not valid UTF-8 at byte 1"},  // a surrogate
  };
  for (const Case& c : cases) {
    std::string cp932, problem;
    // Conversion succeeds exactly when the case expects no problem; a refused case's problem text
    // must then match whole.
    EXPECT_EQ(c.problem.empty(), Utf8ToCp932(c.utf8, &cp932, &problem)) << c.utf8;
    if (c.problem.empty()) {
      EXPECT_EQ(c.cp932, cp932) << c.utf8;
    } else {
      EXPECT_EQ(c.problem, problem);
    }
  }
}

TEST(TextCodecTest, BytesWithoutAnExactTextForm) {
  struct Case {
    std::string cp932;
    bool exact;
    size_t badOffset;  // npos: converts
    std::string utf8;
  } cases[] = {
      {"\x83\x5C", true, std::string::npos, u8"ソ"},
      // The NEC row 13 form of ∵ reads as the character whose own bytes
      // are 81 E6: fine to show, not to build again.
      {"a\x87\x9A", false, std::string::npos, u8"a∵"},
      {"a\x87\x9A", true, 1, u8"a\uFFFD"},
      {"ab\x81", true, 2, u8"ab\uFFFD"},  // a lead byte at the end
      {"\x81\x0A", false, 0, u8"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::string utf8;
    size_t bad = std::string::npos;
    // The exact flag decides whether bytes without an exact text form are refused. On success, bad
    // stays npos; in the refused cases the output holds U+FFFD in place of the refused bytes.
    EXPECT_EQ(c.badOffset == std::string::npos, Cp932ToUtf8(c.cp932, c.exact, &utf8, &bad));
    EXPECT_EQ(c.badOffset, bad);
    EXPECT_EQ(c.utf8, utf8);
  }
}

// The NUL case is built with an explicit length of 10, so the NUL byte stays in the text.
TEST(SourceTextTest, RefusesLinesThatAreNoEntry) {
  struct Case {
    std::string text;
    size_t line;
    const char* problem;
  } cases[] = {
      {u8"SETUPVER,12\nTITLE no comma\n", 2, "no comma: an entry is KEY,VALUE"},
      {u8"\n\n,value\n", 3, "empty key"},
      {u8"SETUPVER,12\n TITLE,x\n", 2, "blank or control character in the key"},
      {u8"SETUPVER,12\nTITLE,caf\xC3", 2, "not valid UTF-8 at byte 10"},
      {u8"A,1\nB,2\nTITLE,smile \U0001F600\n", 3, "U+1F600"},
      {std::string("A,1\nB,x\0y\n", 10), 2, "NUL byte"},
  };
  for (const Case& c : cases) {
    ScriptEntries entries;
    Diagnostics problems;
    ReadSource(c.text, &entries, &problems);
    // Each case has exactly one bad line and so one diagnostic; blank lines still count, which
    // puts ",value" after two empty lines on the third line.
    ASSERT_EQ(1u, problems.size()) << c.text;
    EXPECT_EQ(c.line, problems[0].where) << c.text;
    // Only part of the text is matched, so "U+1F600" stands for the whole message.
    EXPECT_NE(std::string::npos, problems[0].text.find(c.problem)) << problems[0].text;
  }
}

TEST(SourceTextTest, EntryToLineOnlyWhenTheLineReadsBack) {
  struct Case {
    std::string entry;  // code page 932
    std::string why;    // empty: has a line
  } cases[] = {
      {"PATH,<TARGETDIR>\\ソフト表", ""},
      {"NOTE,  #x  ,", ""},
      {"EMPTY,", ""},
      {"NOCOMMA", "no comma"},
      {"#KEY,x", "comment or a blank line"},
      {" KEY,x", "blank or control character in the key"},
      {"KEY,a\nb", "line break"},
      {"KEY,a\r", "line break"},
      {"KEY,\x87\x9A", "byte 5 begins no code page 932 character"},
  };
  for (const Case& c : cases) {
    std::string line, why;
    // Entries that would read as a comment, start their key with a blank, or hold a line break
    // have no line; a '#' inside a value, or an empty value, is fine.
    EXPECT_EQ(c.why.empty(), EntryToLine(c.entry, &line, &why)) << c.entry;
    // An empty expected reason is found in any string, so the successful cases check only the
    // result.
    EXPECT_NE(std::string::npos, why.find(c.why)) << c.entry << ": " << why;
  }
}

}  // namespace

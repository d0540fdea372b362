#include "base/cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 表 is 95 5C and ソ is 83 5C: their second byte is the code of '\'.
TEST(Cp932Test, CharactersAndTheLastBackslash) {
  const struct {
    const char* text;
    size_t firstLength;
    int lastBackslash;  // -1: none
  } cases[] = {
      {"C:\\dir\\file", 1, 6},
      {"C:\\ソ", 1, 2},
      {"表", 2, -1},
      {"表\\", 2, 2},
      {"C:\\表\\x", 1, 5},
      {"\x83", 1, -1},     // a lead byte at the very end stands alone
      {"\x83\\", 2, -1},   // ...but with a second byte it is one character
      {"ｷｬﾝ\\", 1, 3},     // half-width katakana are single bytes
      {"", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.firstLength, CharLength(c.text));
    EXPECT_EQ(c.text + c.firstLength, NextChar(c.text));
    const char* found = FindLastBackslash(c.text);
    EXPECT_EQ(c.lastBackslash, found ? static_cast<int>(found - c.text) : -1);
  }
}

// Every bounded copy cuts between characters and never writes past its
// room: the simulated and the real platform cut a long path alike.
TEST(Cp932Test, BoundedCopiesCutBetweenCharacters) {
  const struct {
    const char* source;
    size_t size;
    const char* copied;
  } cases[] = {
      {"abcdefgh", 5, "abcd"},
      {"ab表", 4, "ab"},        // 表 would need bytes 2 and 3, only 2 fits
      {"ab表", 5, "ab表"},
      {"表表表", 6, "表表"},
      {"a\x83", 3, "a\x83"},    // fits whole: a lone lead byte is kept
      {"abc\x83", 4, "abc"},
      {"", 4, ""},
      {"x", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    size_t n = CopyText(buffer, c.size, c.source);
    EXPECT_STREQ(c.copied, buffer);
    EXPECT_EQ(strlen(c.copied), n);
    EXPECT_EQ('#', buffer[c.size]);

    memset(buffer, '#', sizeof buffer);
    FormatText(buffer, c.size, "%s", c.source);
    EXPECT_STREQ(c.copied, buffer);
    EXPECT_EQ('#', buffer[c.size]);
  }
  char untouched[2] = {'#', '#'};
  EXPECT_EQ(0u, CopyText(untouched, 0, "ignored"));
  EXPECT_EQ('#', untouched[0]);
}

TEST(Cp932Test, PartsAppendsAndWholeCharacterLengths) {
  char buffer[8];
  EXPECT_EQ(2u, CopyTextPart(buffer, sizeof buffer, "表,rest", 2));
  EXPECT_STREQ("表", buffer);
  EXPECT_EQ(2u, CopyTextPart(buffer, 4, "ab表", 4));
  EXPECT_STREQ("ab", buffer);

  CopyText(buffer, sizeof buffer, "ab");
  AppendText(buffer, 6, "cd表");
  EXPECT_STREQ("abcd", buffer);
  AppendText(buffer, 6, "e");
  EXPECT_STREQ("abcde", buffer);
  AppendText(buffer, 6, "f");
  EXPECT_STREQ("abcde", buffer);

  EXPECT_EQ(3u, WholeCharLength("a表", 3));
  EXPECT_EQ(1u, WholeCharLength("a表", 2));
  EXPECT_EQ(1u, WholeCharLength("a\0bc", 4));  // the NUL ends the count
}

TEST(Cp932Test, AsciiCaseFoldingOnly) {
  EXPECT_TRUE(StartsWithNoCase("UINST.EXE", "uinst"));
  EXPECT_TRUE(StartsWithNoCase("uInSt_x", "uinst"));
  EXPECT_FALSE(StartsWithNoCase("uins.exe", "uinst"));
  EXPECT_FALSE(StartsWithNoCase("uin", "uinst"));
  EXPECT_TRUE(EqualsNoCase("GAME.EXE", "game.exe"));
  EXPECT_FALSE(EqualsNoCase("game.exe", "game.ex"));
  EXPECT_FALSE(EqualsNoCase("ゲーム", "ｹﾞｰﾑ"));
  // ア is 83 41 and ヂ 83 61: a second byte is no letter.
  EXPECT_FALSE(EqualsNoCase("ア.EXE", "ヂ.exe"));
  EXPECT_FALSE(StartsWithNoCase("ヂsave", "ア"));
  EXPECT_EQ(0, CompareNoCase("表A", "表a"));
}

}  // namespace

#include "base/cp932.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextTest, CopyAndAppendNeverPassTheRoom) {
  char buffer[8];
  memset(buffer, 'x', sizeof buffer);
  CopyText(buffer, 5, "abcdefgh");
  EXPECT_STREQ("abcd", buffer);
  EXPECT_EQ('x', buffer[5]);
  AppendText(buffer, 6, "zz");
  EXPECT_STREQ("abcdz", buffer);
  AppendText(buffer, 6, "more");
  EXPECT_STREQ("abcdz", buffer);
  CopyText(buffer, 0, "ignored");
  EXPECT_STREQ("abcdz", buffer);
}

TEST(TextTest, LastBackslashSkipsSecondBytesOfDoubleByteCharacters) {
  const struct {
    const char* text;
    int position;  // -1: none
  } cases[] = {
      {"C:\\dir\\file", 6},
      {"C:\\ソ", 2},          // ソ is 83 5C
      {"表", -1},             // 95 5C
      {"C:\\表\\x", 5},
      {"\x83", -1},           // a lead byte at the very end
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[32];
    CopyText(text, sizeof text, c.text);
    char* found = FindLastBackslash(text);
    EXPECT_EQ(c.position, found ? static_cast<int>(found - text) : -1);
  }
}

TEST(TextTest, PrefixIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(StartsWithNoCase("UINST.EXE", "uinst"));
  EXPECT_TRUE(StartsWithNoCase("uInSt_x", "uinst"));
  EXPECT_FALSE(StartsWithNoCase("uins.exe", "uinst"));
  EXPECT_FALSE(StartsWithNoCase("uin", "uinst"));
}

}  // namespace

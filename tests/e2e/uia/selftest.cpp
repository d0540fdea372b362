// The quoting and conversions are what every comparison of the scenarios
// rests on, so uia checks them under Wine itself ("selftest").
#include "uia_text.h"

namespace uia {

int SelfTest(std::string* report) {
  struct Split {
    const char* line;
    std::vector<std::string> words;
  };
  const Split splits[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"caption=\"a b\" x", {"caption=a b", "x"}},
      {"\"x\\r\\n\\t\\\"\\\\\"", {"x\r\n\t\"\\"}},
      {"\"C:\\Program Files\\x\"", {"C:\\Program Files\\x"}},
      {"C:\\new\\r", {"C:\\new\\r"}},  // unquoted: backslashes stay
      {"\"\"", {""}},
  };
  int failed = 0;
  for (const Split& c : splits) {
    if (SplitLine(c.line) == c.words) continue;
    ++failed;
    *report += std::string("  split ") + c.line + "\n";
  }
  // Every text, escaped and quoted, reads back as itself.
  const char* texts[] = {"", "plain", "a\r\nb", "C:\\Program Files\\", "C:\\new",
                         "q\"uote", "tab\tend\\", "\\\\server", "x\\\"y",
                         "\xe8\xa1\xa8\xe3\x82\xbd\\n"};
  for (const char* t : texts) {
    std::vector<std::string> back = SplitLine(Quote(t));
    if (back.size() == 1 && back[0] == t) continue;
    ++failed;
    *report += "  round trip " + Quote(t) + "\n";
  }
  if (UnescapeArgument("a\\r\\nb\\x") != "a\r\nb\\x") {
    ++failed;
    *report += "  argument escapes\n";
  }
  if (Cp932ToUtf8("\x95\x5c\x83\x5c") != "\xe8\xa1\xa8\xe3\x82\xbd" ||
      Utf8ToCp932("\xe8\xa1\xa8\xe3\x82\xbd") != "\x95\x5c\x83\x5c") {
    ++failed;
    *report += "  code page 932 conversion\n";
  }
  return failed;
}

}  // namespace uia

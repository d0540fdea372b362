// Texts in uia: code page conversions, the quoting of texts in commands and
// replies, and the reply lines themselves.
#ifndef TESTS_E2E_UIA_UIA_TEXT_H_
#define TESTS_E2E_UIA_UIA_TEXT_H_

#include <windows.h>

#include <string>
#include <vector>

namespace uia {

std::string WideToUtf8(const std::wstring& w);
std::wstring MultiToWide(const std::string& s, UINT codePage);
std::string Cp932ToUtf8(const std::string& s);
std::string Utf8ToCp932(const std::string& s);

// "..." around the text with its escapes applied.
std::string Quote(const std::string& s);
// A command line in words; quotes group and carry the escapes.
std::vector<std::string> SplitLine(const std::string& line);
// A word already split by the caller's shell: only the escapes apply.
std::string UnescapeArgument(const std::string& a);

// Prints one reply line at once, so the runner never waits on a buffer.
void Out(const std::string& s);

// Checks the rules above on a table of cases; returns the number failed,
// one report line for each.
int SelfTest(std::string* report);

}  // namespace uia

#endif  // TESTS_E2E_UIA_UIA_TEXT_H_

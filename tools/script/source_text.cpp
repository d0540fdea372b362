#include "tools/script/source_text.h"

#include "tools/host/text_codec.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkLength = sizeof kByteOrderMark - 1;

// What stands for a character without a code page 932 form.
constexpr char kStandIn = '_';

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// What is wrong with the key of an entry line; empty when nothing.
std::string KeyProblem(const std::string& line) {
  size_t comma = line.find(',');
  if (comma == std::string::npos) return "no comma: an entry is KEY,VALUE";
  if (comma == 0) return "empty key";
  for (size_t i = 0; i < comma; ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c <= ' ' || c == 0x7F) return "blank or control character in the key";
  }
  return std::string();
}

}  // namespace

void ReadSource(const std::string& text, ScriptEntries* entries,
                Diagnostics* diagnostics) {
  size_t start = text.compare(0, kByteOrderMarkLength, kByteOrderMark) == 0
                     ? kByteOrderMarkLength
                     : 0;
  size_t lineNumber = 0;
  std::string entry, problem;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsBlank(line) || line[0] == '#') continue;
    if (line.find('\0') != std::string::npos) {
      problem = "NUL byte";
    } else {
      problem = KeyProblem(line);
    }
    if (!problem.empty()) {
      AddError(diagnostics, lineNumber, problem);
      continue;
    }
    // A line whose text has no code page 932 form is still an entry, with a
    // stand-in for each such character: the checks of the whole script then
    // report the rest in the same run instead of missing this key.
    if (!Utf8ToCp932(line, &entry, &problem, kStandIn)) {
      AddError(diagnostics, lineNumber, problem);
    }
    entries->push_back({entry, lineNumber});
  }
}

bool EntryToLine(const std::string& entry, std::string* line, std::string* why) {
  size_t bad = 0;
  if (!Cp932ToUtf8(entry, true, line, &bad)) {
    *why = "byte " + std::to_string(bad + 1) +
           " begins no code page 932 character that text can hold exactly";
    return false;
  }
  if (line->find_first_of("\r\n") != std::string::npos) {
    *why = "it holds a line break";
    return false;
  }
  ScriptEntries back;
  Diagnostics problems;
  ReadSource(*line + '\n', &back, &problems);
  if (!problems.empty()) {
    *why = problems[0].text;
    return false;
  }
  if (back.size() != 1 || back[0].text != entry) {
    *why = back.empty() ? "as a line it would read as a comment or a blank line"
                        : "as a line it would read as other bytes";
    return false;
  }
  return true;
}

#include "uia_text.h"

#include <cstdio>

namespace uia {
namespace {

std::string WideToMulti(const std::wstring& w, UINT codePage) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(codePage, 0, w.data(), (int)w.size(), nullptr, 0,
                              nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(codePage, 0, w.data(), (int)w.size(), &s[0], n, nullptr,
                      nullptr);
  return s;
}

bool IsEscapable(char c) {
  return c == 'r' || c == 'n' || c == 't' || c == '"' || c == '\\';
}

// At s[*i], a backslash before an escapable letter: appends what it stands
// for and steps over the letter. Anything else is left to the caller.
bool TakeEscape(const std::string& s, size_t* i, std::string* w) {
  if (s[*i] != '\\' || *i + 1 >= s.size() || !IsEscapable(s[*i + 1]))
    return false;
  char e = s[++*i];
  *w += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
  return true;
}

// Control characters become visible; a backslash is doubled only where it
// would otherwise read as an escape, so paths stay readable.
std::string Escape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '"') out += "\\\"";
    else if (c == '\\' && (i + 1 == s.size() || IsEscapable(s[i + 1])))
      out += "\\\\";
    else if ((unsigned char)c < 0x20) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", (unsigned char)c);
      out += hex;
    } else out += c;
  }
  return out;
}

}  // namespace

std::string WideToUtf8(const std::wstring& w) { return WideToMulti(w, CP_UTF8); }

std::wstring MultiToWide(const std::string& s, UINT codePage) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(codePage, 0, s.data(), (int)s.size(), &w[0], n);
  return w;
}

std::string Cp932ToUtf8(const std::string& s) {
  return WideToUtf8(MultiToWide(s, 932));
}

std::string Utf8ToCp932(const std::string& s) {
  return WideToMulti(MultiToWide(s, CP_UTF8), 932);
}

std::string Quote(const std::string& s) { return "\"" + Escape(s) + "\""; }

// Blanks separate words; a quote may open inside a word, as in
// caption="a b", so options with spaces need no quoting of their own.
std::vector<std::string> SplitLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '"') { quoted = !quoted; continue; }
      if (quoted && TakeEscape(line, &i, &w)) continue;
      w += c;
    }
    words.push_back(w);
  }
  return words;
}

std::string UnescapeArgument(const std::string& a) {
  std::string w;
  for (size_t i = 0; i < a.size(); ++i)
    if (!TakeEscape(a, &i, &w)) w += a[i];
  return w;
}

void Out(const std::string& s) {
  fwrite(s.data(), 1, s.size(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

}  // namespace uia

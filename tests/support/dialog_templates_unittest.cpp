// The simulated dialogs must be the ones setup.exe carries: this reads
// resources/setup.rc, takes its DIALOGEX blocks apart in a simple way and
// compares them with DialogTemplate, control by control.
#include <gtest/gtest.h>
#include <iconv.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dialog_templates.h"
#include "resources/resource_ids.h"

namespace {

struct RcControl {
  int id;
  std::string className;
  std::string text;  // code page 932, as the program sees it
  bool autoRadio;
  bool autoCheck;
};

struct RcDialog {
  std::string caption;
  std::vector<RcControl> controls;
};

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(SETUP_SOURCE_DIR) + "/" + relative,
                   std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The .rc is UTF-8; the program's literals are code page 932.
std::string Utf8ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "no CP932 converter";
    return utf8;
  }
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = &out[0];
  size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) {
    ADD_FAILURE() << "not convertible to CP932: " << utf8;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Drops a // comment that is not inside a string.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line.compare(i, 2, "//") == 0) return line.substr(0, i);
  }
  return line;
}

// Statements of the script: a line ending in ',' or '|' goes on below.
std::vector<std::string> Statements(const std::string& source) {
  std::vector<std::string> out;
  std::istringstream lines(source);
  std::string line;
  std::string pending;
  while (std::getline(lines, line)) {
    std::string t = Trim(StripComment(line));
    if (t.empty()) continue;
    pending += pending.empty() ? t : " " + t;
    char last = pending.back();
    if (last == ',' || last == '|') continue;
    out.push_back(pending);
    pending.clear();
  }
  if (!pending.empty()) out.push_back(pending);
  return out;
}

// "#define NAME value" with a plain number, possibly in parentheses.
void CollectDefines(const std::string& source, std::map<std::string, int>* defs) {
  for (const std::string& s : Statements(source)) {
    std::istringstream words(s);
    std::string directive, name, value;
    words >> directive >> name >> value;
    if (directive != "#define" || value.empty()) continue;
    if (value.front() == '(' && value.back() == ')') {
      value = value.substr(1, value.size() - 2);
    }
    char* end = nullptr;
    long n = strtol(value.c_str(), &end, 0);
    if (end && *end == '\0') (*defs)[name] = static_cast<int>(n);
  }
}

// Splits at the commas outside strings.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && quoted && i + 1 < text.size()) {
      field += c;
      field += text[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(Trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(Trim(field));
  return out;
}

// A string literal of the .rc, its escapes resolved.
std::string Unquote(const std::string& literal) {
  std::string out;
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') {
    ADD_FAILURE() << "not a string: " << literal;
    return out;
  }
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c == '\\' && i + 2 < literal.size()) {
      char e = literal[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else if (c == '"' && literal[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

int ResolveId(const std::string& token, const std::map<std::string, int>& defs) {
  auto it = defs.find(token);
  if (it != defs.end()) return it->second;
  char* end = nullptr;
  long n = strtol(token.c_str(), &end, 0);
  if (token.empty() || *end != '\0') {
    ADD_FAILURE() << "unknown identifier " << token;
    return -2;
  }
  return static_cast<int>(n);
}

RcControl ParseControl(const std::string& keyword, const std::string& rest,
                       const std::map<std::string, int>& defs) {
  std::vector<std::string> f = Fields(rest);
  RcControl c{0, "", "", false, false};
  if (keyword == "CONTROL") {
    c.text = Unquote(f[0]);
    c.id = ResolveId(f[1], defs);
    c.className = Unquote(f[2]);
    c.autoRadio = f[3].find("BS_AUTORADIOBUTTON") != std::string::npos;
    c.autoCheck = f[3].find("BS_AUTOCHECKBOX") != std::string::npos;
  } else if (keyword == "EDITTEXT") {
    c.id = ResolveId(f[0], defs);
    c.className = "Edit";
  } else {
    c.text = Unquote(f[0]);
    c.id = ResolveId(f[1], defs);
    if (keyword == "LTEXT" || keyword == "RTEXT" || keyword == "CTEXT") {
      c.className = "Static";
    } else if (keyword == "PUSHBUTTON" || keyword == "DEFPUSHBUTTON" ||
               keyword == "GROUPBOX" || keyword == "AUTORADIOBUTTON" ||
               keyword == "AUTOCHECKBOX") {
      c.className = "Button";
      c.autoRadio = keyword == "AUTORADIOBUTTON";
      c.autoCheck = keyword == "AUTOCHECKBOX";
    } else {
      ADD_FAILURE() << "control kind not known to this test: " << keyword;
    }
  }
  c.text = Utf8ToCp932(c.text);
  return c;
}

std::map<int, RcDialog> ParseDialogs() {
  std::map<std::string, int> defs;
  CollectDefines(ReadSource("resources/resource_ids.h"), &defs);
  std::string rc = ReadSource("resources/setup.rc");
  CollectDefines(rc, &defs);

  std::map<int, RcDialog> dialogs;
  RcDialog* current = nullptr;
  bool inBody = false;
  for (const std::string& s : Statements(rc)) {
    std::istringstream words(s);
    std::string first, second;
    words >> first >> second;
    if (!current) {
      if (second == "DIALOGEX") {
        current = &dialogs[ResolveId(first, defs)];
        inBody = false;
      }
      continue;
    }
    if (!inBody) {
      if (first == "CAPTION") current->caption = Utf8ToCp932(Unquote(Trim(s.substr(7))));
      if (first == "BEGIN") inBody = true;
      continue;
    }
    if (first == "END") {
      current = nullptr;
      continue;
    }
    size_t space = s.find_first_of(" \t");
    current->controls.push_back(
        ParseControl(s.substr(0, space), s.substr(space + 1), defs));
  }
  return dialogs;
}

const std::map<int, RcDialog>& Dialogs() {
  static const std::map<int, RcDialog> dialogs = ParseDialogs();
  return dialogs;
}

const int kDialogIds[] = {IDD_INSTALL_PROGRESS, IDD_INSTALL_OPTIONS,
                          IDD_ROLLBACK, IDD_UNINSTALL_CONFIRM,
                          IDD_UNINSTALL_PROGRESS};

TEST(DialogTemplatesTest, ResourceScriptHoldsExactlyTheFiveDialogs) {
  std::vector<int> found;
  for (const auto& entry : Dialogs()) found.push_back(entry.first);
  EXPECT_EQ(found, std::vector<int>(std::begin(kDialogIds), std::end(kDialogIds)));
}

class DialogMatchesResources : public ::testing::TestWithParam<int> {};

TEST_P(DialogMatchesResources, CaptionAndControlsInTemplateOrder) {
  int id = GetParam();
  auto it = Dialogs().find(id);
  ASSERT_NE(it, Dialogs().end()) << "dialog " << id << " missing from setup.rc";
  const RcDialog& rc = it->second;

  std::string caption = "(unset)";
  std::vector<sim::SimControl> sim = sim::DialogTemplate(id, &caption);
  EXPECT_EQ(caption, rc.caption);
  ASSERT_EQ(sim.size(), rc.controls.size());
  for (size_t i = 0; i < sim.size(); ++i) {
    SCOPED_TRACE("dialog " + std::to_string(id) + " control #" +
                 std::to_string(i) + " id " + std::to_string(rc.controls[i].id));
    EXPECT_EQ(sim[i].id, rc.controls[i].id);
    // windres stores class names upper-cased; the system compares them so.
    EXPECT_EQ(strcasecmp(sim[i].className.c_str(),
                         rc.controls[i].className.c_str()), 0)
        << sim[i].className << " vs " << rc.controls[i].className;
    EXPECT_EQ(sim[i].text, rc.controls[i].text);
    EXPECT_EQ(sim[i].autoRadio, rc.controls[i].autoRadio);
    EXPECT_EQ(sim[i].autoCheck, rc.controls[i].autoCheck);
    EXPECT_EQ(sim[i].checked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, DialogMatchesResources,
                         ::testing::ValuesIn(kDialogIds));

TEST(DialogTemplatesTest, UnknownResourceGivesNoControlsAndNoCaption) {
  std::string caption = "left over";
  EXPECT_TRUE(sim::DialogTemplate(106, &caption).empty());
  EXPECT_EQ(caption, "");
}

}  // namespace

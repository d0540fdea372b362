// Turns windres' print of resources/setup.rc (`windres -O rc`: names and
// measures resolved, styles as numbers, texts as UTF-16 escapes) into the
// table of the program's dialogs that the simulated machine loads: each
// dialog's caption and its controls in template order, with class, style
// and text. The build's -fexec-charset=CP932 turns the texts into the bytes
// the program sees, and stops at a text that code page 932 cannot hold.
//
// Usage: dialog_table_gen windres-print.rc program_dialogs.cpp
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int lineNumber = 0;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "dialog_table_gen: line %d: %s\n", lineNumber,
               why.c_str());
  std::exit(1);
}

// One comma-separated field of a statement: a string (its characters as
// code points) or a bare word.
struct Field {
  bool isString = false;
  std::string word;
  std::u32string chars;
};

// The number of `digits` at text[start], at most `most`.
size_t CountDigits(const std::string& text, size_t start, size_t most,
                   const std::string& digits) {
  size_t n = 0;
  while (n < most && start + n < text.size() &&
         digits.find(text[start + n]) != std::string::npos) {
    ++n;
  }
  return n;
}

// Reads the string at text[*i] (L"..." or "...") and moves past it, undoing
// windres' escapes: "" for a quote, \n and the like, \ooo, and \xhhhh with
// at most four digits (windres prints four; text may follow directly).
std::u32string ReadString(const std::string& text, size_t* i) {
  if (text[*i] == 'L') ++*i;
  std::u32string out;
  for (++*i; *i < text.size(); ++*i) {
    char c = text[*i];
    if (c == '"' && text.compare(*i, 2, "\"\"") == 0) {
      out += U'"';
      ++*i;
    } else if (c == '"') {
      ++*i;
      return out;
    } else if (c != '\\') {
      out += static_cast<unsigned char>(c);  // windres prints ASCII only
    } else if (++*i >= text.size()) {
      break;
    } else {
      char e = text[*i];
      switch (e) {
        case 'n': out += U'\n'; break;
        case 'r': out += U'\r'; break;
        case 't': out += U'\t'; break;
        case 'a': out += U'\a'; break;
        case 'b': out += U'\b'; break;
        case 'f': out += U'\f'; break;
        case 'v': out += U'\v'; break;
        case '\\': out += U'\\'; break;
        default: {
          bool hex = e == 'x';
          size_t start = hex ? *i + 1 : *i;
          size_t n = hex ? CountDigits(text, start, 4, "0123456789abcdefABCDEF")
                         : CountDigits(text, start, 3, "01234567");
          if (n == 0) Fail(std::string("unknown escape \\") + e);
          out += static_cast<char32_t>(
              std::stoul(text.substr(start, n), nullptr, hex ? 16 : 8));
          *i = start + n - 1;
        }
      }
    }
  }
  Fail("unterminated string");
}

std::vector<Field> Fields(const std::string& text) {
  std::vector<Field> fields;
  size_t i = 0;
  while (true) {
    while (i < text.size() && text[i] == ' ') ++i;
    Field field;
    if (text.compare(i, 2, "L\"") == 0 || text.compare(i, 1, "\"") == 0) {
      field.isString = true;
      field.chars = ReadString(text, &i);
    } else {
      size_t end = std::min(text.find(',', i), text.size());
      field.word = text.substr(i, end - i);
      while (!field.word.empty() && field.word.back() == ' ') field.word.pop_back();
      i = end;
    }
    fields.push_back(field);
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) return fields;
    if (text[i] != ',') Fail("expected a comma in: " + text);
    ++i;
  }
}

// A C++ string literal of `chars`, in UTF-8 like every source.
std::string Literal(const std::u32string& chars) {
  std::string out = "\"";
  for (char32_t c : chars) {
    if (c == '"' || c == '\\' || c == '?') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
      out += octal;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {  // a UTF-16 unit; a surrogate half fails the build, as it should
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out + "\"";
}

const Field& Want(const std::vector<Field>& fields, size_t i, bool string) {
  if (i >= fields.size() || fields[i].isString != string) {
    Fail("unexpected control statement");
  }
  return fields[i];
}

// The class names the simulation knows, spelt as it spells them. windres
// prints a predefined class as its atom when a keyword made the control, and
// every class named in the .rc by its name upper-cased.
std::string ClassName(const Field& field) {
  const char* const kClasses[][3] = {{"128", "BUTTON", "Button"},
                                     {"129", "EDIT", "Edit"},
                                     {"130", "STATIC", "Static"},
                                     {"", "MSCTLS_PROGRESS32", "msctls_progress32"}};
  std::string name(field.chars.begin(), field.chars.end());  // ASCII here
  for (const auto& c : kClasses) {
    if (field.isString ? name == c[1] : field.word == c[0]) return c[2];
  }
  Fail("control class not known to the simulation");
}

// Which class windres' keywords for a control stand for.
std::string KeywordClass(const std::string& keyword) {
  const std::string kButtons =
      " PUSHBUTTON DEFPUSHBUTTON PUSHBOX USERBUTTON CHECKBOX AUTOCHECKBOX"
      " RADIOBUTTON AUTORADIOBUTTON STATE3 AUTO3STATE GROUPBOX ";
  const std::string kStatics = " LTEXT CTEXT RTEXT ";
  if (kButtons.find(" " + keyword + " ") != std::string::npos) return "Button";
  if (kStatics.find(" " + keyword + " ") != std::string::npos) return "Static";
  Fail("control kind not known to the simulation: " + keyword);
}

// One control statement of a dialog body -> one row of the table.
std::string ControlRow(const std::string& keyword, const std::string& rest) {
  std::vector<Field> f = Fields(rest);
  std::u32string text;
  std::string id, className, style;
  if (keyword == "CONTROL") {  // text, id, class, style, x, y, w, h
    text = Want(f, 0, true).chars;
    id = Want(f, 1, false).word;
    className = ClassName(f.at(2));
    style = Want(f, 3, false).word;
  } else if (keyword == "EDITTEXT") {  // id, x, y, w, h, style
    id = Want(f, 0, false).word;
    className = "Edit";
    style = Want(f, 5, false).word;
  } else {  // text, id, x, y, w, h, style
    className = KeywordClass(keyword);
    text = Want(f, 0, true).chars;
    id = Want(f, 1, false).word;
    style = Want(f, 6, false).word;
  }
  return "      {" + id + ", \"" + className + "\", " + Literal(text) + ", " +
         style + "u},\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dialog_table_gen windres-print.rc out.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) Fail(std::string("cannot read ") + argv[1]);

  // "ID DIALOGEX ...", then CAPTION among the header lines, then the
  // controls between BEGIN and END.
  std::string table, id, caption, rows;
  enum { kOutside, kHeader, kBody } where = kOutside;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (where == kOutside) {
      if (second != "DIALOGEX" && second != "DIALOG") continue;
      if (first.find_first_not_of("0123456789") != std::string::npos) {
        Fail("dialog without a numeric ID");
      }
      id = first;
      caption = "\"\"";
      rows.clear();
      where = kHeader;
    } else if (where == kHeader) {
      if (first == "CAPTION") {
        caption = Literal(Want(Fields(line.substr(first.size())), 0, true).chars);
      } else if (first == "BEGIN") {
        where = kBody;
      }
    } else if (first == "END") {
      table += "  {" + id + ", " + caption + ",\n    {\n" + rows + "    }},\n";
      where = kOutside;
    } else {
      rows += ControlRow(first, line.substr(line.find(first) + first.size()));
    }
  }
  if (where != kOutside) Fail("dialog not closed");

  std::ofstream out(argv[2]);
  out << "// Generated by dialog_table_gen from windres' print of "
         "resources/setup.rc.\n// Do not edit: change the .rc.\n"
         "#include \"tests/support/program_dialogs.h\"\n\n"
         "namespace sim {\n\nconst std::vector<RcDialog> kProgramDialogs = {\n"
      << table << "};\n\n}  // namespace sim\n";
  return out ? 0 : 1;
}

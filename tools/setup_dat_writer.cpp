/*
 * Turns UTF-8 script text into setup.dat bytes in one pass. BuildSetupDat splits the text into
 * lines, skips blank and # lines, and checks each key. It converts each line to code page 932
 * through the single iconv handle that Converter owns, then appends it as an entry. Last come the
 * end marker and, when the first SETUPVER asks for it or the options force it, the CRC-32 trailer.
 * Any refusal stops at the first bad line, puts that line's number in the error, and leaves ok
 * false.
 */
#include "tools/setup_dat_writer.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "script/read_decimal.h"
#include "script/setup_dat_format.h"

namespace {

// Length of the UTF-8 sequence at `p` (of `n` bytes) and its code point;
// 0 when it is not well-formed.
size_t DecodeUtf8(const unsigned char* p, size_t n, uint32_t* code) {
  // Refuses a lead byte of 0x80 to 0xBF or 0xF8 and up, and a sequence cut short by n. Below,
  // overlong forms (code under min), values past U+10FFFF and surrogates also give 0, so C0 80 for
  // U+0000 is refused.
  if (n == 0) return 0;
  unsigned char c = p[0];
  size_t length;
  uint32_t min;
  if (c < 0x80) {
    *code = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    length = 2, min = 0x80, *code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, min = 0x800, *code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, *code = c & 0x07;
  } else {
    return 0;
  }
  if (n < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (p[i] & 0x3F);
  }
  if (*code < min || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

std::string LineError(size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Converts one line from UTF-8 to code page 932; false with `error` set when
// it is not UTF-8 or holds a character that code page 932 lacks.
bool ToCp932(iconv_t converter, const std::string& line, size_t lineNumber,
             std::string* out, std::string* error) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line.data());
  // The whole line is decoded first so that a malformed byte is reported by its 1-based position.
  // In "TITLE,caf" followed by a lone 0xC3, that byte is byte 10.
  for (size_t i = 0; i < line.size();) {
    uint32_t code;
    size_t length = DecodeUtf8(bytes + i, line.size() - i, &code);
    if (length == 0) {
      *error = LineError(lineNumber, "not valid UTF-8 at byte " + std::to_string(i + 1));
      return false;
    }
    i += length;
  }
  // Resets the converter's shift state, because one handle serves every line of the file.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  out->clear();
  char* in = const_cast<char*>(line.data());
  size_t inLeft = line.size();
  char buffer[256];
  // Output goes through a 256-byte buffer that is appended to out after each call. This means long
  // lines need no size estimate.
  while (inLeft > 0) {
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    size_t done = iconv(converter, &in, &inLeft, &o, &outLeft);
    out->append(buffer, static_cast<size_t>(o - buffer));
    if (done != static_cast<size_t>(-1)) continue;
    // E2BIG only means the buffer filled. Its bytes were already kept, so the loop goes on with an
    // empty buffer from where iconv stopped.
    if (errno == E2BIG) continue;
    // The line already passed the UTF-8 check, so any other stop is reported as a character code
    // page 932 lacks. The code point is decoded at the stopping place, so "café" reports U+00E9.
    uint32_t code = 0;
    DecodeUtf8(reinterpret_cast<const unsigned char*>(in), inLeft, &code);
    char what[64];
    snprintf(what, sizeof what, "U+%04X is not in code page 932",
             static_cast<unsigned>(code));
    *error = LineError(lineNumber, what);
    return false;
  }
  return true;
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// Checks the key of an entry line; empty when it is fine.
std::string KeyProblem(const std::string& line) {
  // Only bytes before the first comma are checked, so the value may hold further commas and
  // blanks. A leading blank, as in " TITLE,x", is refused. Bytes from 0x80 up pass.
  size_t comma = line.find(',');
  if (comma == std::string::npos) return "no comma: an entry is KEY,VALUE";
  if (comma == 0) return "empty key";
  for (size_t i = 0; i < comma; ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c <= ' ' || c == 0x7F) return "blank or control character in the key";
  }
  return std::string();
}

class Converter {
 public:
  // iconv_open signals failure with (iconv_t)-1, which ok() tests. The destructor closes only a
  // real handle.
  Converter() : handle_(iconv_open("CP932", "UTF-8")) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

SetupDatResult BuildSetupDat(const std::string& text,
                             const SetupDatOptions& options) {
  SetupDatResult result;
  if (options.noTrailer && options.badTrailer) {
    result.error = "--no-trailer and --bad-trailer exclude each other";
    return result;
  }
  Converter converter;
  if (!converter.ok()) {
    result.error = "the system has no UTF-8 to CP932 converter (iconv)";
    return result;
  }

  // A UTF-8 byte order mark is dropped before the first line, and it does not count as text of
  // that line.
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  bool versionSeen = false;
  int version = 0;
  // lineNumber counts every line, blank and comment ones included, so errors name the line as the
  // source shows it.
  size_t lineNumber = 0;
  std::string entry;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // When the last line has no newline, start passes text.size() and the loop ends. A final
    // newline adds no empty line.
    start = end + 1;
    ++lineNumber;
    // Dropping a CR before the newline makes CRLF and LF sources give the same entries.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsBlank(line) || line[0] == '#') continue;
    // Comment and blank lines were skipped above, so a NUL inside them is never seen.
    if (line.find('\0') != std::string::npos) {
      result.error = LineError(lineNumber, "NUL byte");
      return result;
    }
    std::string problem = KeyProblem(line);
    if (!problem.empty()) {
      result.error = LineError(lineNumber, problem);
      return result;
    }
    if (!ToCp932(converter.get(), line, lineNumber, &entry, &result.error)) {
      return result;
    }
    // The loader reads the first SETUPVER; so does the trailer rule.
    if (!versionSeen && entry.compare(0, kVersionKeyLength, kVersionKey) == 0) {
      versionSeen = true;
      // The key is compared on the converted entry. Without any SETUPVER, version stays 0, which
      // the tests show carries no trailer.
      version = ReadDecimal(entry.c_str() + kVersionKeyLength);
    }
    AppendEntry(result.bytes, entry);
  }
  if (!options.noEndMarker) AppendEndMarker(result.bytes);

  // badTrailer forces a trailer even below version 12, while noTrailer only suppresses the one the
  // version asks for. The two options were refused together at the top.
  bool trailer = options.badTrailer || (!options.noTrailer && CarriesTrailer(version));
  if (trailer) {
    AppendTrailer(result.bytes);
    // Flips bit 0 of the trailer's first byte, which holds the CRC's least significant byte, so
    // the stored value reads as the true CRC xor 1.
    if (options.badTrailer) result.bytes[result.bytes.size() - kTrailerSize] ^= 1;
  }
  result.ok = true;
  return result;
}

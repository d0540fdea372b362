/*
 * Converts text between UTF-8 and code page 932 one character at a time through the host, and
 * accepts a character only when its bytes decode back to it. Failures are named as "U+XXXX (c)",
 * with a hint when kLookAlikes holds the character's Windows look-alike. LookAlikeForm maps each
 * look-alike to its Windows character and composes a kana with a following combining mark.
 * LookAlikeDifference names the part where two texts still differ. DiscNameKey gives the folded
 * code page form of a name as its key.
 */
#include "tools/host/text_codec.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/cp932.h"
#include "tools/host/host.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

// Returns the sequence's length, or 0 for input that is invalid, truncated, overlong, above
// U+10FFFF or a surrogate. C0 80 decodes to 0, which is below min and so refused; E3 81 82 gives
// U+3042 and length 3.
size_t DecodeUtf8(const unsigned char* p, size_t n, uint32_t* code) {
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

// Writes one to four bytes by the code's size: U+3042 gives E3 81 82.
void AppendUtf8(std::string* out, uint32_t code) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

// The code page 932 bytes of `code` when they read back as `code`.
bool EncodeExactly(uint32_t code, std::string* bytes) {
  uint32_t back;
  return host::EncodeCp932(code, bytes) &&
         host::DecodeCp932(bytes->data(), bytes->size(), &back) && back == code;
}

// Characters that Japanese text from other systems often holds where
// Windows' code page 932 has a look-alike.
struct LookAlike {
  uint32_t written, windows;
};
constexpr LookAlike kLookAlikes[] = {
    {0x301C, 0xFF5E},  // WAVE DASH
    {0x2016, 0x2225},  // DOUBLE VERTICAL LINE
    {0x2212, 0xFF0D},  // MINUS SIGN
    {0x2014, 0x2015},  // EM DASH
    {0x00A2, 0xFFE0},  // CENT SIGN
    {0x00A3, 0xFFE1},  // POUND SIGN
    {0x00AC, 0xFFE2},  // NOT SIGN
};

std::string CodeName(uint32_t code) {
  char name[16];
  snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  std::string text = name;
  // The character itself is shown only from U+00A0 on, so control characters and ASCII are never
  // inserted raw: 0x41 gives just "U+0041".
  if (code >= 0xA0) {
    text += " (";
    AppendUtf8(&text, code);
    text += ')';
  }
  return text;
}

}  // namespace

bool Utf8ToCp932(const std::string& utf8, std::string* cp932,
                 std::string* problem, char standIn) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  cp932->clear();
  std::string character;
  bool ok = true;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code;
    size_t length = DecodeUtf8(bytes + i, utf8.size() - i, &code);
    std::string why;
    if (length == 0) {
      why = "not valid UTF-8 at byte " + std::to_string(i + 1);
      // An invalid byte is skipped on its own and the rest is still converted.
      length = 1;
    } else if (!EncodeExactly(code, &character)) {
      why = CodeName(code) + " is not in code page 932";
      for (const LookAlike& l : kLookAlikes) {
        if (l.written == code) why += "; write " + CodeName(l.windows);
      }
    }
    if (!why.empty()) {
      // problem keeps only the first reason. Without standIn, the first problem ends the
      // conversion; with it, each bad character becomes standIn and the result is still false.
      if (ok) *problem = why;
      ok = false;
      if (!standIn) return false;
      character.assign(1, standIn);
    }
    *cp932 += character;
    i += length;
  }
  return ok;
}

bool Cp932ToUtf8(const std::string& cp932, bool exact, std::string* utf8,
                 size_t* badOffset) {
  utf8->clear();
  bool ok = true;
  std::string back;
  for (size_t i = 0; i < cp932.size();) {
    // A lead byte takes the next byte with it, and a lead byte at the very end is bad.
    size_t length = IsLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
    uint32_t code = kReplacement;
    bool good = i + length <= cp932.size() &&
                host::DecodeCp932(cp932.data() + i, length, &code);
    if (good && exact) {
      // exact also requires the character to encode back to the same bytes, so a second encoding
      // of one character is flagged.
      good = host::EncodeCp932(code, &back) && back == cp932.substr(i, length);
    }
    if (!good) {
      if (ok) *badOffset = i;
      ok = false;
      code = kReplacement;
      // A bad character becomes U+FFFD, and at the end the length is cut to what remains, so i
      // stops at the size.
      if (i + length > cp932.size()) length = cp932.size() - i;
    }
    AppendUtf8(utf8, code);
    i += length;
  }
  return ok;
}

std::string Shown(const std::string& cp932) {
  std::string utf8;
  size_t bad;
  // Failures are ignored, and bad characters simply show as U+FFFD.
  Cp932ToUtf8(cp932, false, &utf8, &bad);
  return utf8;
}

namespace {

std::vector<uint32_t> CodePoints(const std::string& utf8) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code;
    size_t length = DecodeUtf8(bytes + i, utf8.size() - i, &code);
    // An invalid byte stays as its own value, one code per byte.
    codes.push_back(length ? code : bytes[i]);
    i += length ? length : 1;
  }
  return codes;
}

// The kana with a voiced and a semi-voiced form: each is followed by them
// (か が, は ば ぱ); ウ takes ヴ.
constexpr uint32_t kCombiningVoiced = 0x3099, kCombiningSemiVoiced = 0x309A;
constexpr uint32_t kKatakanaOffset = 0x60;
uint32_t Composed(uint32_t kana, uint32_t mark) {
  if (mark != kCombiningVoiced && mark != kCombiningSemiVoiced) return 0;
  // Katakana is moved down by 0x60 to its hiragana for the tests. offset matters only for ウ, since
  // elsewhere the result is built from kana itself.
  uint32_t hiragana = kana >= 0x30A1 && kana <= 0x30F6 ? kana - kKatakanaOffset : kana;
  uint32_t offset = kana - hiragana;
  bool voiced = mark == kCombiningVoiced;
  // か to ぢ (odd codes, 0x304B to 0x3062) and つ て と (even codes) take only the voiced mark: か
  // 0x304B gives が 0x304C, and a semi-voiced mark gives 0.
  if ((hiragana >= 0x304B && hiragana <= 0x3062 && hiragana % 2 == 1) ||
      (hiragana >= 0x3064 && hiragana <= 0x3068 && hiragana % 2 == 0)) {
    return voiced ? kana + 1 : 0;
  }
  // は ひ ふ へ ほ are three apart: は 0x306F gives ば 0x3070 or ぱ 0x3071.
  if (hiragana >= 0x306F && hiragana <= 0x307B && (hiragana - 0x306F) % 3 == 0) {
    return kana + (voiced ? 1 : 2);
  }
  if (hiragana == 0x3046 && voiced) return offset ? 0x30F4 : 0x3094;
  return 0;
}

std::vector<uint32_t> LookAlikeCodes(const std::string& utf8) {
  std::vector<uint32_t> form;
  for (uint32_t code : CodePoints(utf8)) {
    for (const LookAlike& l : kLookAlikes) {
      if (l.written == code) code = l.windows;
    }
    // A mark merges into the code before it; a mark with nothing to merge into stays as it is.
    uint32_t composed = form.empty() ? 0 : Composed(form.back(), code);
    if (composed) {
      form.back() = composed;
    } else {
      form.push_back(code);
    }
  }
  return form;
}

}  // namespace

std::string LookAlikeForm(const std::string& utf8) {
  std::string form;
  for (uint32_t code : LookAlikeCodes(utf8)) AppendUtf8(&form, code);
  return form;
}

std::string LookAlikeDifference(const std::string& utf8, const std::string& other,
                                const std::string& otherName) {
  std::vector<uint32_t> a = CodePoints(utf8), b = CodePoints(other);
  size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // The tail stops where the common head ends, so the two never overlap. "aXb" against "aYb" gives
  // head 1, tail 1 and "U+0058 where <otherName> has U+0059"; an empty middle is named "nothing".
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  auto names = [&](const std::vector<uint32_t>& codes) {
    std::string text;
    for (size_t i = head; i + tail < codes.size(); ++i) {
      text += (text.empty() ? "" : " ") + CodeName(codes[i]);
    }
    return text.empty() ? std::string("nothing") : text;
  };
  return names(a) + " where " + otherName + " has " + names(b);
}

std::string DiscNameKey(const std::string& path) {
  std::string cp932, why;
  // A name outside the code page keeps its bytes: no Windows name is like it.
  if (!Utf8ToCp932(path, &cp932, &why)) return "\x01" + path;
  FoldNameCase(&cp932[0]);
  return cp932;
}

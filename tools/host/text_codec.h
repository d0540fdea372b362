// UTF-8 text and code page 932 bytes, one character at a time and exact
// both ways: a character converts only when its bytes read back as the
// same character, so a text built from a dump is the dumped bytes again.
#ifndef TOOLS_TEXT_CODEC_H_
#define TOOLS_TEXT_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Length of the UTF-8 sequence at `p` (of `n` bytes) and its code point;
// 0 when it is not well-formed.
size_t DecodeUtf8(const unsigned char* p, size_t n, uint32_t* code);
void AppendUtf8(std::string* out, uint32_t code);

// UTF-8 to code page 932. False at the first character that is not
// well-formed UTF-8 or has no exact code page 932 form, with `problem` set
// ("U+00E9 (é) is not in code page 932"). With a `standIn`, such a
// character becomes that byte and the rest is still converted (the result
// stays false), so later checks see the line nearly as written.
bool Utf8ToCp932(const std::string& utf8, std::string* cp932,
                 std::string* problem, char standIn = '\0');

// Code page 932 to UTF-8. Bytes that are no character, or (when `exact`)
// a character whose Unicode form converts back to other bytes (one of the
// code page's duplicates), become U+FFFD; the result is then false and
// `badOffset` the offset of the first such byte.
bool Cp932ToUtf8(const std::string& cp932, bool exact, std::string* utf8,
                 size_t* badOffset);

// Code page 932 bytes for a message: as UTF-8, with U+FFFD for bytes that
// are no character.
std::string Shown(const std::string& cp932);

// `utf8` in the form a player's Windows would show it the same: each
// look-alike of another system (the wave dash 〜 U+301C) as code page
// 932's own (～ U+FF5E), and a kana followed by a combining voiced or
// semi-voiced mark (カ U+30AB, U+3099, as some systems store ガ) as the one
// character. Two names of one form look alike.
std::string LookAlikeForm(const std::string& utf8);
// Where two names differ, for a message: "U+301C (〜) where OTHERNAME has
// U+FF5E (～)".
std::string LookAlikeDifference(const std::string& utf8, const std::string& other,
                                const std::string& otherName);

// `path` as the player's Windows compares names (FoldNameCase of
// base/cp932.h), so two paths of one key are one file there. Every command
// finds and compares the names of a medium by it.
std::string DiscNameKey(const std::string& path);

#endif  // TOOLS_TEXT_CODEC_H_

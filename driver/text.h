// Bounded text helpers for the fixed-size code page 932 buffers.
//
// Every buffer of the installer has a fixed room; these never write past it
// and always leave the destination NUL-terminated (when it has any room).
#ifndef DRIVER_TEXT_H_
#define DRIVER_TEXT_H_

#include <cstddef>

// True for a code page 932 lead byte: 0x81-0x9F or 0xE0-0xFC.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Copies `source` into `dest` of `size` bytes, cutting it to fit.
void CopyText(char* dest, size_t size, const char* source);
// Appends `source` to the text in `dest` of `size` bytes, cutting it to fit.
void AppendText(char* dest, size_t size, const char* source);
// Formats one %s argument into `format` (like snprintf with a single text).
void FormatText(char* dest, size_t size, const char* format, const char* arg);

// Position of the last backslash of `text`, skipping the second byte of
// every double-byte character; nullptr when there is none.
char* FindLastBackslashDbcs(char* text);

// ASCII case-insensitive comparison of the first `count` bytes.
bool StartsWithNoCase(const char* text, const char* prefix);

#endif  // DRIVER_TEXT_H_

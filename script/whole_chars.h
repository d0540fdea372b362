// Cutting code page 932 text without splitting a double-byte character.
#ifndef SCRIPT_WHOLE_CHARS_H_
#define SCRIPT_WHOLE_CHARS_H_

#include <cstddef>

// The longest prefix of `text`, at most `length` bytes, that does not end in
// the lead byte of a double-byte character whose second byte lies beyond it.
// `text` must have at least `length` readable bytes.
size_t WholeCharLength(const char* text, size_t length);

#endif  // SCRIPT_WHOLE_CHARS_H_

// Code page 932 (Shift_JIS) text in fixed-size buffers: the one place that
// knows which bytes begin a double-byte character and how a text may be cut.
//
// Every text of the installer is a NUL-terminated code page 932 byte string,
// whatever the system's own ANSI code page. A lead byte (0x81-0x9F,
// 0xE0-0xFC) and the byte after it form one character; that second byte may
// be 0x5C, the code of '\' (表 is 95 5C, ソ is 83 5C), so a scan for a path
// separator must step over it. The bounded copies here never write past
// their room, always leave the destination NUL-terminated (when it has any
// room), and cut only between whole characters. The core, the real platform
// and the simulated one all use them, so a long path is cut the same way
// everywhere.
#ifndef BASE_CP932_H_
#define BASE_CP932_H_

#include <cstddef>

// True for a code page 932 lead byte.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the character at `p`: 2 for a lead byte with a second byte
// before the NUL, 1 for any other byte (a lone lead byte at the end
// included), 0 at the NUL.
size_t CharLength(const char* p);

// The character after the one at `p` (`p` itself at the NUL).
inline const char* NextChar(const char* p) { return p + CharLength(p); }
inline char* NextChar(char* p) { return p + CharLength(p); }

// The last backslash of `text` that is a character of its own, never the
// second byte of a double-byte character; nullptr when there is none.
const char* FindLastBackslash(const char* text);
char* FindLastBackslash(char* text);

// The longest prefix of `text`, at most `length` bytes, that ends between
// two characters. `text` must have `length` readable bytes (a NUL among
// them ends the count there).
size_t WholeCharLength(const char* text, size_t length);

// Copies `source` into `dest` of `size` bytes, cut between characters to
// fit. Returns the number of bytes copied. `dest` and `source` may overlap.
size_t CopyText(char* dest, size_t size, const char* source);
// Copies the first `length` bytes of `source` (which holds no NUL before
// them), cut the same way. Returns the number of bytes copied.
size_t CopyTextPart(char* dest, size_t size, const char* source,
                    size_t length);
// Appends `source` to the text in `dest` of `size` bytes, cut to fit.
void AppendText(char* dest, size_t size, const char* source);
// Formats one %s argument into `format` (snprintf with a single text), cut
// to fit between characters.
void FormatText(char* dest, size_t size, const char* format, const char* arg);

// Texts compared as the installer compares them without regard to case (a
// volume label, a key, a record): by character, folding only the
// single-byte letters A to Z. A second byte in the range of a letter is no
// letter (ア is 83 41, ヂ is 83 61), so double-byte characters compare
// exactly. CompareNoCase orders as strcmp does over the folded texts.
int CompareNoCase(const char* a, const char* b);
bool StartsWithNoCase(const char* text, const char* prefix);
bool EqualsNoCase(const char* a, const char* b);

// File and folder names as Windows' file systems compare them (a disc's
// Joliet names, NTFS): every letter of the code page without its case, the
// full-width Latin, Greek and Cyrillic ones too. Folds `name` in place to
// capitals; two names that fold alike are one file on Windows. The
// publisher's tool and the simulated drives find names by this rule.
void FoldNameCase(char* name);

// Whether `name` matches the wildcard `pattern` as a Windows directory
// search matches a long name: by character, '*' any run, '?' one character
// (ア as well), any other character itself compared as CompareNoCase does;
// "*.*" matches every name, also one without a dot.
bool MatchesPattern(const char* pattern, const char* name);

#endif  // BASE_CP932_H_

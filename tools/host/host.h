// What setupdat needs of the machine it runs on, implemented once over POSIX
// and iconv (host_posix.cpp) and once over Win32 (host_win32.cpp).
// Paths and texts are UTF-8 on both sides; the Windows side converts them.
#ifndef TOOLS_HOST_H_
#define TOOLS_HOST_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// The code page 932 bytes of one Unicode character; false when the code
// page has none. May accept a character whose bytes read back as another
// one; text_codec checks the way back.
bool EncodeCp932(uint32_t code, std::string* bytes);
// The Unicode character of one code page 932 character (1 or 2 bytes);
// false when the bytes are no character.
bool DecodeCp932(const char* bytes, size_t length, uint32_t* code);

// fopen with a UTF-8 path.
FILE* OpenFile(const std::string& path, const char* mode);
bool RemoveFile(const std::string& path);

enum class PathKind { kMissing, kFile, kFolder };
// What is at `path`; for a file also its size.
PathKind KindOf(const std::string& path, unsigned long long* size);

// The separator of the host's paths.
char PathSeparator();

// Whether `stream` is a terminal (for the progress bar).
bool IsTerminal(FILE* stream);

}  // namespace host

#endif  // TOOLS_HOST_H_

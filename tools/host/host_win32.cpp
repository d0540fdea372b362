// The host of the Windows builds: code page 932 through Win32's own
// conversions (MinGW has no iconv), files through their UTF-16 paths.
#include <windows.h>

#include <io.h>
#include <sys/stat.h>

#include "tools/host/host.h"

namespace {

constexpr UINT kCodePage932 = 932;
constexpr uint32_t kFirstSupplementary = 0x10000;

// The first call measures and the second converts into a string of that length.
std::wstring Wide(const std::string& utf8) {
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                   nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                      length);
  return wide;
}

}  // namespace

namespace host {

bool EncodeCp932(uint32_t code, std::string* bytes) {
  wchar_t units[2];
  int count = 1;
  // UTF-16 needs a surrogate pair above U+FFFF: U+20B9F gives 0x10B9F, then D800 + 0x42 = D842 and
  // DC00 + 0x39F = DF9F.
  if (code >= kFirstSupplementary) {
    code -= kFirstSupplementary;
    units[0] = static_cast<wchar_t>(0xD800 + (code >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<wchar_t>(code);
  }
  char out[8];
  BOOL usedDefault = FALSE;
  // WC_NO_BEST_FIT_CHARS and usedDefault together refuse characters that Windows would swap for a
  // near one or for its default character.
  int length = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, units, count, out,
                                   sizeof out, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return false;
  bytes->assign(out, static_cast<size_t>(length));
  return true;
}

bool DecodeCp932(const char* bytes, size_t length, uint32_t* code) {
  wchar_t units[2];
  // MB_ERR_INVALID_CHARS makes bad bytes fail instead of becoming a default character; exactly one
  // UTF-16 unit must come out, so only characters below U+10000 decode.
  if (MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes,
                          static_cast<int>(length), units, 2) != 1) {
    return false;
  }
  *code = units[0];
  return true;
}

FILE* OpenFile(const std::string& path, const char* mode) {
  // The mode is widened too, since _wfopen takes both as UTF-16.
  return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

bool RemoveFile(const std::string& path) { return _wremove(Wide(path).c_str()) == 0; }

PathKind KindOf(const std::string& path, unsigned long long* size) {
  struct _stat64 status;
  // Any stat failure reads as kMissing.
  if (_wstat64(Wide(path).c_str(), &status) != 0) return PathKind::kMissing;
  if (status.st_mode & _S_IFDIR) return PathKind::kFolder;
  if (size) *size = static_cast<unsigned long long>(status.st_size);
  return PathKind::kFile;
}

char PathSeparator() { return '\\'; }

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

}  // namespace host

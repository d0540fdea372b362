// The host of the native build: glibc's iconv for code page 932, stdio and
// stat for files.
#include "tools/host/host.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// One iconv conversion, opened on first use and kept for the process.
class Converter {
 public:
  // iconv_open reports failure as (iconv_t)-1, which ok() tests; a converter that failed to open
  // makes every Convert return false.
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in`; false unless every byte was taken.
  bool Convert(const char* in, size_t length, char* out, size_t room,
               size_t* written) {
    if (!ok()) return false;
    // Resetting the state first keeps an earlier failed call from affecting this one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in);
    char* dest = out;
    size_t left = room;
    if (iconv(handle_, &source, &length, &dest, &left) == static_cast<size_t>(-1)) {
      return false;
    }
    *written = room - left;
    return length == 0;
  }

 private:
  iconv_t handle_;
};

}  // namespace

bool EncodeCp932(uint32_t code, std::string* bytes) {
  static Converter converter("CP932", "UTF-32LE");
  char in[4], out[8];
  // The code's four bytes go low byte first, as UTF-32LE wants: U+3042 gives 42 30 00 00.
  for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
  size_t written = 0;
  if (!converter.Convert(in, sizeof in, out, sizeof out, &written) || written == 0) {
    return false;
  }
  bytes->assign(out, written);
  return true;
}

bool DecodeCp932(const char* bytes, size_t length, uint32_t* code) {
  static Converter converter("UTF-32LE", "CP932");
  unsigned char out[8];
  size_t written = 0;
  if (!converter.Convert(bytes, length, reinterpret_cast<char*>(out), sizeof out,
                         &written) ||
      written != 4) {
    return false;
  }
  *code = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
  return true;
}

FILE* OpenFile(const std::string& path, const char* mode) {
  return fopen(path.c_str(), mode);
}

bool RemoveFile(const std::string& path) { return remove(path.c_str()) == 0; }

PathKind KindOf(const std::string& path, unsigned long long* size) {
  struct stat status;
  // Any stat failure, not only a missing path, reads as kMissing.
  if (stat(path.c_str(), &status) != 0) return PathKind::kMissing;
  if (S_ISDIR(status.st_mode)) return PathKind::kFolder;
  // size is written only for a file, and only when the caller passed one.
  if (size) *size = static_cast<unsigned long long>(status.st_size);
  return PathKind::kFile;
}

char PathSeparator() { return '/'; }

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) == 1; }

}  // namespace host

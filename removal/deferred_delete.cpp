#include "removal/deferred_delete.h"

#include <cstdint>
#include <cstring>

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "platform/platform.h"

namespace {

const char kIniName[] = "\\wininit.ini";
const char kTempSuffix[] = ".tmp";
const char kAsideSuffix[] = ".old";
const char kSection[] = "[rename]";
const char kEntryFormat[] = "NUL=%s\n";
// The file is read in blocks of this many bytes; a line of any length, NUL
// bytes among it, is carried whole across them.
constexpr size_t kReadChunk = 512;

// The ini read as a text file: CR LF arrives as LF.
class TextReader {
 public:
  explicit TextReader(plat::File file) : file_(file) {}

  // The next piece into `line` (kWininitLineSize bytes), NUL-terminated;
  // its length, since a NUL byte of the file is kept as it stands. 0 at the
  // end and after a read error, which failed() then tells.
  size_t ReadLine(char* line) {
    size_t n = 0;
    while (n < kWininitLineSize - 1) {
      int c = TextByte();
      if (c < 0) break;
      line[n++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    line[n] = '\0';
    return failed_ ? 0 : n;
  }
  bool failed() const { return failed_; }

 private:
  int RawByte() {
    if (pending_ >= 0) {
      int c = pending_;
      pending_ = -1;
      return c;
    }
    if (at_ == length_) {
      int64_t got = failed_ ? -1 : plat::FileRead(file_, chunk_, sizeof chunk_);
      if (got < 0) failed_ = true;
      if (got <= 0) return -1;
      at_ = 0;
      length_ = static_cast<size_t>(got);
    }
    return static_cast<unsigned char>(chunk_[at_++]);
  }

  int TextByte() {
    int c = RawByte();
    if (c == '\r') {
      int next = RawByte();
      if (next == '\n') return next;
      pending_ = next;  // a lone CR stays
    }
    return c;
  }

  plat::File file_;
  char chunk_[kReadChunk];
  size_t at_ = 0;
  size_t length_ = 0;
  int pending_ = -1;
  bool failed_ = false;
};

// A file written as text: LF goes out as CR LF.
class TextWriter {
 public:
  explicit TextWriter(plat::File file) : file_(file) {}

  void Write(const char* text) { Write(text, strlen(text)); }
  // `size` bytes, NUL bytes among them.
  void Write(const char* text, size_t size) {
    while (size > 0) {
      const char* end = static_cast<const char*>(memchr(text, '\n', size));
      size_t length = end ? static_cast<size_t>(end - text) : size;
      Put(text, length);
      if (!end) break;
      Put("\r\n", 2);
      text = end + 1;
      size -= length + 1;
    }
  }
  // Ends a last line that came without its line end, so that what follows
  // starts a line of its own.
  void EndLine() {
    if (!lineEnded_) Write("\n");
  }
  bool failed() const { return failed_; }

 private:
  void Put(const char* bytes, size_t length) {
    if (length == 0) return;
    if (plat::FileWrite(file_, bytes, length) != length) failed_ = true;
    lineEnded_ = bytes[length - 1] == '\n';
  }

  plat::File file_;
  bool lineEnded_ = true;
  bool failed_ = false;
};

// "[rename]", the entry and one empty line.
void WriteSectionBlock(TextWriter& out, const char* entry) {
  out.Write(kSection);
  out.Write("\n");
  out.Write(entry);
  out.Write("\n");
}

void CreateIni(const char* iniPath, const char* entry) {
  plat::File file = plat::FileOpen(iniPath, plat::OpenMode::kCreate);
  if (!file) return;
  TextWriter out(file);
  WriteSectionBlock(out, entry);
  plat::FileClose(file);
  if (out.failed()) plat::RemoveFile(iniPath);
}

enum class Section { kBefore, kInside, kDone };

}  // namespace

void ScheduleDeleteAtReboot(const char* path) {
  plat::VersionInfo version{0, 0, 0};
  // An unanswered query counts as the NT family, whose delayed move an
  // older system merely refuses.
  if (plat::QueryVersion(&version) != 0) version.platformId = 0;
  if (version.platformId != plat::kPlatformWindows9x) {
    plat::ScheduleRemovalAtReboot(path);
    return;
  }
  // The start-up step of 9x knows short names only; a file without one is
  // missing or out of reach, and there is nothing to enter.
  char shortPath[kPathSize];
  if (plat::ShortPathOf(path, shortPath, sizeof shortPath) == 0) return;
  // Without the Windows directory no wininit.ini is written elsewhere.
  char ini[kPathSize];
  size_t length = plat::WindowsDirectory(ini, sizeof ini);
  if (length == 0 || length + strlen(kIniName) >= sizeof ini) return;
  AppendText(ini, sizeof ini, kIniName);
  AddRenameEntry(ini, shortPath);
}

void AddRenameEntry(const char* iniPath, const char* shortPath) {
  char entry[kWininitLineSize];
  FormatText(entry, sizeof entry, kEntryFormat, shortPath);
  plat::File ini = plat::FileOpen(iniPath, plat::OpenMode::kRead);
  if (!ini) {
    // An ini that is there but cannot be read (in use, refused) stays.
    if (plat::PathKind(iniPath) == plat::kPathMissing) CreateIni(iniPath, entry);
    return;
  }
  char tempPath[kTextSize];
  CopyText(tempPath, sizeof tempPath, iniPath);
  AppendText(tempPath, sizeof tempPath, kTempSuffix);
  plat::File temp = plat::FileOpen(tempPath, plat::OpenMode::kCreate);
  if (!temp) {
    plat::FileClose(ini);
    return;
  }

  TextReader in(ini);
  TextWriter out(temp);
  Section state = Section::kBefore;
  bool empty = true;
  bool present = false;
  bool lineStart = true;
  char line[kWininitLineSize];
  const size_t entryLength = strlen(entry);
  // A NUL byte in a line is a byte of it: the line goes on to its line end.
  while (size_t length = in.ReadLine(line)) {
    empty = false;
    // The rest of a line longer than a piece is copied as it comes.
    bool rest = !lineStart;
    lineStart = line[length - 1] == '\n';
    if (rest) {
      out.Write(line, length);
      continue;
    }
    if (state == Section::kBefore) {
      if (StartsWithNoCase(line, kSection)) state = Section::kInside;
    } else if (state == Section::kInside) {
      if (length == entryLength && memcmp(line, entry, length) == 0) {
        present = true;
        break;
      }
      // The section ends at its first empty line or at the next header.
      if (line[0] == '\n' || line[0] == '[') {
        out.Write(entry);
        state = Section::kDone;
      }
    }
    out.Write(line, length);
  }
  if (!present && !in.failed()) {
    if (empty) {
      WriteSectionBlock(out, entry);
    } else if (state == Section::kInside) {
      out.EndLine();
      out.Write(entry);
    } else if (state == Section::kBefore) {
      out.EndLine();
      WriteSectionBlock(out, entry);
    }
  }
  plat::FileClose(temp);
  plat::FileClose(ini);
  // An entry already there, or a copy that is not whole, leaves the ini
  // as it was.
  if (present || in.failed() || out.failed()) {
    plat::RemoveFile(tempPath);
    return;
  }
  // 9x has no move that replaces a file: the ini steps aside and comes
  // back when the new one cannot take its place, so none is lost.
  char asidePath[kTextSize];
  CopyText(asidePath, sizeof asidePath, iniPath);
  AppendText(asidePath, sizeof asidePath, kAsideSuffix);
  plat::RemoveFile(asidePath);
  if (plat::RenameFile(iniPath, asidePath) != 0) {
    plat::RemoveFile(tempPath);
  } else if (plat::RenameFile(tempPath, iniPath) != 0) {
    plat::RenameFile(asidePath, iniPath);
    plat::RemoveFile(tempPath);
  } else {
    plat::RemoveFile(asidePath);
  }
}

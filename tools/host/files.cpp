/*
 * Reads and writes whole files through host::OpenFile, with the system's reason on failure, and
 * measures files for their CRC-32 and byte count. One FileMeasurer spans many files: its total is
 * fixed when it is built, done_ grows across every Measure call, and each block read calls Draw.
 * Draw draws a bar on a terminal, or prints a line at each tenth otherwise.
 */
#include "tools/host/files.h"

#include <cerrno>
#include <cstring>

#include "script/crc32.h"
#include "tools/host/host.h"

namespace {

constexpr size_t kReadBlock = 1u << 20;
// Below this a check takes a moment and gets no bar.
constexpr unsigned long long kProgressMinBytes = 64ull << 20;
constexpr int kBarWidth = 40;
// The lines of --progress come at each tenth.
constexpr int kLineStep = 10;
constexpr unsigned long long kMiB = 1ull << 20;

}  // namespace

std::string SystemReason() { return errno ? strerror(errno) : "an input or output error"; }

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
  // errno is cleared first, so a failure that sets no errno gets the generic reason and not a
  // stale one.
  errno = 0;
  FILE* file = host::OpenFile(path, "rb");
  if (!file) {
    *why = SystemReason();
    return false;
  }
  bytes->clear();
  std::vector<char> block(kReadBlock);
  size_t got;
  while ((got = fread(block.data(), 1, block.size(), file)) > 0) bytes->append(block.data(), got);
  bool ok = !ferror(file);
  if (!ok) *why = SystemReason();
  fclose(file);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* why) {
  errno = 0;
  FILE* file = host::OpenFile(path, "wb");
  if (!file) {
    *why = SystemReason();
    return false;
  }
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs before ok is tested, so the file is closed even after a short write, and errors
  // that only show on the final flush also count.
  ok = fclose(file) == 0 && ok;
  if (!ok) {
    *why = SystemReason();
    host::RemoveFile(path);
  }
  return ok;
}

FileMeasurer::FileMeasurer(FILE* stream, unsigned long long total, bool lines)
    : terminal_(stream),
      shown_(stream && total >= kProgressMinBytes && host::IsTerminal(stream)),
      lines_(stream && lines && !host::IsTerminal(stream) && total > 0),
      total_(total),
      buffer_(kReadBlock) {}

FileMeasurer::~FileMeasurer() {
  if (shown_ && drawnPercent_ >= 0) {
    fprintf(terminal_, "\r%*s\r", kBarWidth + 32, "");
    fflush(terminal_);
  }
}

bool FileMeasurer::Measure(const BlockReader& read, FileFacts* facts, std::string* why) {
  *facts = FileFacts();
  long long got;
  while ((got = read(reinterpret_cast<char*>(buffer_.data()), buffer_.size(), why)) > 0) {
    facts->crc = Crc32(facts->crc, buffer_.data(), static_cast<size_t>(got));
    facts->bytes += static_cast<unsigned long long>(got);
    done_ += static_cast<unsigned long long>(got);
    Draw();
  }
  return got == 0;
}

void FileMeasurer::Draw() {
  if (!shown_ && !lines_) return;
  // Clamped, so files larger than announced never show past 100%.
  unsigned long long done = done_ < total_ ? done_ : total_;
  int percent = static_cast<int>(done * 100 / total_);
  // Lines go by tenths: 37% becomes 30%, so a line is printed only when the tenth changes;
  // drawnPercent_ starts at -1, so the first block always prints.
  if (lines_) percent -= percent % kLineStep;
  if (percent == drawnPercent_) return;
  drawnPercent_ = percent;
  if (lines_) {
    fprintf(terminal_, "setupdat: reading the media: %d%% (%s of %s MiB)\n", percent,
            std::to_string(done / kMiB).c_str(), std::to_string(total_ / kMiB).c_str());
    fflush(terminal_);
    return;
  }
  // At 37%, 37 * 40 / 100 = 14 '#' and 26 '.'.
  int filled = percent * kBarWidth / 100;
  fprintf(terminal_, "\r[%s%s] %3d%%  %s/%s MiB", std::string(filled, '#').c_str(),
          std::string(kBarWidth - filled, '.').c_str(), percent,
          std::to_string(done / kMiB).c_str(), std::to_string(total_ / kMiB).c_str());
  fflush(terminal_);
}

// Whole files, and the size and CRC-32 of the files on the media, with a
// progress bar on a terminal when there is much to read.
#ifndef TOOLS_FILES_H_
#define TOOLS_FILES_H_

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Reads the next bytes of one file into `buffer`: how many, 0 at its end,
// -1 with the reason in `why` when it cannot be read.
using BlockReader = std::function<long long(char* buffer, size_t room, std::string* why)>;

// The system's reason for the failure that just happened ("No such file
// or directory").
std::string SystemReason();

// False with the system's reason in `why`.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why);
// Writes `bytes` to `path`; a partly written file is removed again, and
// `why` holds the system's reason.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* why);

struct FileFacts {
  unsigned long long bytes = 0;
  uint32_t crc = 0;
};

class FileMeasurer {
 public:
  // `total`: the bytes of all files to come, for the bar drawn on `stream`
  // when it is a terminal and the total is large; with `lines`, a line at
  // each tenth of the way when it is no terminal.
  FileMeasurer(FILE* stream, unsigned long long total, bool lines = false);
  ~FileMeasurer();
  // Reads a file through `read`; false with the reader's reason when it
  // cannot be read.
  bool Measure(const BlockReader& read, FileFacts* facts, std::string* why);

 private:
  void Draw();

  FILE* terminal_;
  bool shown_;
  bool lines_;
  unsigned long long total_, done_ = 0;
  int drawnPercent_ = -1;
  std::vector<unsigned char> buffer_;
};

#endif  // TOOLS_FILES_H_

// Whole files, and the size and CRC-32 of the files on the media, with a
// progress bar on a terminal when there is much to read.
#ifndef TOOLS_FILES_H_
#define TOOLS_FILES_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/media_source.h"

bool ReadWholeFile(const std::string& path, std::string* bytes);
// Writes `bytes` to `path`; a partly written file is removed again.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

struct FileFacts {
  unsigned long long bytes = 0;
  uint32_t crc = 0;
};

class FileMeasurer {
 public:
  // `total`: the bytes of all files to come, for the bar drawn on `terminal`
  // (when it is one and the total is large).
  FileMeasurer(FILE* terminal, unsigned long long total);
  ~FileMeasurer();
  // Reads a file through `read`; false when it cannot be read.
  bool Measure(const BlockReader& read, FileFacts* facts);

 private:
  void Draw();

  FILE* terminal_;
  bool shown_;
  unsigned long long total_, done_ = 0;
  int drawnPercent_ = -1;
  std::vector<unsigned char> buffer_;
};

#endif  // TOOLS_FILES_H_

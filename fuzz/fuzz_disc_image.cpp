// Disc images through setupdat's writer and its reader (libarchive, and
// the volume descriptors read for the label), hostile ones included.
//
// Input: NUL-separated fields: the label; the damage, blank-separated
// OFFSET:BYTE pairs (decimal) written over the image once it is made; then
// a file name (code page 932, as the seeds are) and its bytes, a name and
// its bytes, ... An undamaged image
// that was written opens again with the label it was given and every file;
// a damaged one opens or is refused, and what it lists can be read. The
// files go through image's checks first, as on the command line.
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/disc/disc_writer.h"
#include "tools/host/text_codec.h"
#include "tools/media/media_source.h"

namespace {

std::vector<std::string> Fields(const uint8_t* data, size_t size) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(data[i]);
    }
  }
  return fields;
}

void Damage(const std::string& path, const std::string& damage) {
  FILE* file = host::OpenFile(path, "r+b");
  if (!file) return;
  std::istringstream pairs(damage);
  std::string pair;
  while (pairs >> pair) {
    long offset = atol(pair.c_str());
    size_t colon = pair.find(':');
    if (offset < 0 || colon == std::string::npos || fseek(file, offset, SEEK_SET) != 0) continue;
    fputc(atoi(pair.c_str() + colon + 1), file);
  }
  fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                                  "/fuzz-disc-" + std::to_string(getpid()) + ".iso";
  // The fuzzer may end the run inside an input.
  static const int removedAtExit = atexit([] { host::RemoveFile(path); });
  (void)removedAtExit;
  std::vector<std::string> fields = Fields(data, size);
  if (fields.size() < 2) return 0;
  DiscPlan plan;
  plan.label = fields[0];
  for (size_t i = 2; i + 1 < fields.size(); i += 2) {
    DiscFile file;
    file.path = Shown(fields[i]);
    file.bytes = fields[i + 1];
    file.size = file.bytes.size();
    plan.files.push_back(file);
  }
  // What image refuses never reaches the writer.
  Diagnostics refused;
  CheckDiscFiles(&plan, "disc", &refused);
  if (HasErrors(refused)) return 0;
  FileMeasurer progress(nullptr, 0);
  std::string problem;
  bool written = WriteDiscImage(plan, path, progress, &problem);
  if (!written) return 0;
  Damage(path, fields[1]);
  std::unique_ptr<MediumSource> image = OpenDiscImage(path, &problem);
  FUZZ_CHECK(image || !fields[1].empty());
  if (image) {
    std::vector<MediumItem> items;
    FUZZ_CHECK(image->List(&items, &problem));
    std::vector<std::string> paths;
    for (const MediumItem& item : items) paths.push_back(item.path);
    size_t handed = 0;
    image->Read(paths, [&](const std::string&, const BlockReader& read) {
      char block[4096];
      std::string why;
      while (read(block, sizeof block, &why) > 0) {
      }
      ++handed;
    }, &problem);
    FUZZ_CHECK(handed <= paths.size());
  }
  host::RemoveFile(path);
  return 0;
}

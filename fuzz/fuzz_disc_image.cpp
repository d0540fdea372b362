// Disc images through setupdat's writer and its reader (libarchive, and
// the volume descriptors read for the label), hostile ones included.
//
// Input: NUL-separated fields: the label; the damage, blank-separated
// OFFSET:BYTE pairs (decimal) written over the image once it is made; then
// a file name (code page 932, as the seeds are) and its bytes, a name and
// its bytes, ... An undamaged image that was written opens again with the
// label it was given (one image accepts) and every file under its name with
// its bytes; a damaged one opens or is refused, and what it lists can be
// read. The files go through image's checks first, as on the command line.
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/disc/disc_layout.h"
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
  const bool damaged = !fields[1].empty();
  FUZZ_CHECK(image || damaged);
  if (!image) {
    host::RemoveFile(path);
    return 0;
  }
  // Whatever the damage, what the image lists can be read without a fault.
  std::vector<MediumItem> items;
  bool listed = image->List(&items, &problem);
  FUZZ_CHECK(listed || damaged);
  std::vector<std::string> paths;
  for (const MediumItem& item : items) {
    if (item.kind == host::PathKind::kFile) paths.push_back(item.path);
  }
  std::map<std::string, std::string> read;
  image->Read(paths, [&](const std::string& at, const BlockReader& reader) {
    char block[4096];
    std::string why;
    long long got;
    std::string& bytes = read[at];
    while ((got = reader(block, sizeof block, &why)) > 0) bytes.append(block, got);
  }, &problem);
  if (!damaged) {
    // Undamaged: the label it was given (a label image accepts) and every
    // file under its name with its bytes, and nothing else.
    FUZZ_CHECK(!LabelProblem(plan.label).empty() || image->Label() == plan.label);
    FUZZ_CHECK(paths.size() == plan.files.size());
    for (const DiscFile& file : plan.files) {
      auto it = read.find(file.path);
      FUZZ_CHECK(it != read.end() && it->second == file.bytes);
    }
  }
  host::RemoveFile(path);
  return 0;
}

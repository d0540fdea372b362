/*
 * Gives each test a fresh host folder that is removed with its contents when the HostFolder goes,
 * with Write, Read and Exists all resolving names through Path; CaptureTool runs a tool whose
 * output and error go to memory.
 */
#include "tests/support/host_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

HostFolder::HostFolder() {
  std::string pattern = (fs::temp_directory_path() / "setupdat-test-XXXXXX").string();
  // mkdtemp fills in the Xs in place; on failure root_ stays empty and the destructor removes
  // nothing.
  root_ = mkdtemp(&pattern[0]) ? pattern : std::string();
}

HostFolder::~HostFolder() {
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::string HostFolder::Path(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void HostFolder::Write(const std::string& relative, const std::string& bytes) const {
  fs::path path = Path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string HostFolder::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool HostFolder::Exists(const std::string& relative) const {
  return fs::exists(Path(relative));
}

ToolOutcome CaptureTool(const std::function<int(FILE* out, FILE* err)>& tool) {
  char *outText = nullptr, *errText = nullptr;
  size_t outSize = 0, errSize = 0;
  FILE* out = open_memstream(&outText, &outSize);
  FILE* err = open_memstream(&errText, &errSize);
  ToolOutcome run{tool(out, err), "", ""};
  // The memstream buffers and sizes are final only after fclose, so both close before their text
  // is copied.
  fclose(out);
  fclose(err);
  run.out.assign(outText, outSize);
  run.err.assign(errText, errSize);
  free(outText);
  free(errText);
  return run;
}

// For the tests of the publisher's tool, which works on real files and
// prints: a fresh folder on the host, removed with everything in it at the
// end, and a run with its output caught.
#ifndef TESTS_SUPPORT_HOST_FOLDER_H_
#define TESTS_SUPPORT_HOST_FOLDER_H_

#include <cstdio>
#include <functional>
#include <string>

// What a run of the tool printed, and its exit code.
struct ToolOutcome {
  int code;
  std::string out, err;
};
// Runs `tool` with its standard output and error caught in memory.
ToolOutcome CaptureTool(const std::function<int(FILE* out, FILE* err)>& tool);

class HostFolder {
 public:
  HostFolder();
  ~HostFolder();
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;

  // The path of `relative` ('/'-separated) inside the folder.
  std::string Path(const std::string& relative = "") const;
  // Writes `bytes` as the file `relative`, making its folders.
  void Write(const std::string& relative, const std::string& bytes) const;
  // The file's bytes; empty when it cannot be read.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string root_;
};

#endif  // TESTS_SUPPORT_HOST_FOLDER_H_

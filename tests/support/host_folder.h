// A fresh folder on the host for one test of the publisher's tool, which
// works on real files; removed with everything in it at the end.
#ifndef TESTS_SUPPORT_HOST_FOLDER_H_
#define TESTS_SUPPORT_HOST_FOLDER_H_

#include <string>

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

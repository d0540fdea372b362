// A place where the platform's operations can be tried on either side: a
// fresh folder and a fresh registry key below HKEY_CURRENT_USER, removed
// afterwards. Natively they lie on a fresh simulated machine; in the Windows
// build, run under Wine, in the real temp folder and registry.
#ifndef TESTS_SUPPORT_SCRATCH_H_
#define TESTS_SUPPORT_SCRATCH_H_

#include <memory>
#include <string>
#include <vector>

class PlatformScratch {
 public:
  PlatformScratch();
  ~PlatformScratch();
  PlatformScratch(const PlatformScratch&) = delete;
  PlatformScratch& operator=(const PlatformScratch&) = delete;

  // The folder's Windows path, without a trailing backslash.
  const std::string& folder() const { return folder_; }
  // The key's path below HKEY_CURRENT_USER.
  const std::string& registryKey() const { return registryKey_; }
  // A path inside the folder.
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  // Makes the file at `path` read-only, as a player or a copy from a disc
  // may leave it.
  void MakeReadOnly(const std::string& path) const;
  // Makes the name `link` of the folder a link to its folder `target`, as
  // a host symbolic link inside the prefix is under Wine.
  void MakeLink(const std::string& link, const std::string& target) const;
  // The files the system is asked to delete at its next start, each as its
  // path was given. Requests for the folder are withdrawn afterwards.
  std::vector<std::string> PendingRemovals() const;
  // Stores `data` as an expandable string (REG_EXPAND_SZ) value `name` of
  // the scratch key, as the shell's classes store some commands.
  void SetExpandableText(const std::string& name, const std::string& data) const;
  // Places a program at `path` that notes what it receives when started;
  // Received(path) gives that: WinMain's command line, then argv.
  void PlaceProgram(const std::string& path) const;
  std::vector<std::string> Received(const std::string& path) const;

 private:
  struct Side;
  std::unique_ptr<Side> side_;
  std::string folder_;
  std::string registryKey_;
};

#endif  // TESTS_SUPPORT_SCRATCH_H_

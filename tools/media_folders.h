// Where the files of a script's entries lie on the publisher's machine.
// The script's media are medium 0 and each MEDIAx entry (x one character),
// in the order of x; the publisher names one folder per medium, in that
// order, each holding what the disc holds. On medium 0 the installer looks
// in the INSTFROM subfolder, on the others at the disc's root.
#ifndef TOOLS_MEDIA_FOLDERS_H_
#define TOOLS_MEDIA_FOLDERS_H_

#include <string>
#include <vector>

#include "tools/group_entries.h"
#include "tools/script_entries.h"

// False with `problem` ("--media DIR: no such folder") when one of the
// folders is none.
bool FoldersExist(const std::vector<std::string>& folders, std::string* problem);

class MediaFolders {
 public:
  // False with `problem` when there are more folders than media, or one
  // of them is no folder.
  bool Set(const ScriptEntries& script, const std::vector<std::string>& folders,
           std::string* problem);
  bool HasFolders() const { return !folders_.empty(); }
  // The media characters in the folders' order, '0' first.
  const std::string& Media() const { return media_; }

  // The host path of the file of `entry`; false with `why` when its medium
  // is unknown or has no folder, or when INSTFROM needs the installer.
  bool Locate(const GroupItem& entry, std::string* path, std::string* why) const;

 private:
  std::string MediaOrder() const;  // "0, 1, 2"

  std::string media_;  // the media characters, '0' first
  std::vector<std::string> folders_;
  std::string subfolder_;  // INSTFROM as a relative UTF-8 path, '\' kept
  bool subfolderKnown_ = true;
};

#endif  // TOOLS_MEDIA_FOLDERS_H_

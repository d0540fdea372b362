/*
 * Maps the medium character of each group entry to a file path on the host. Set has to run before
 * Media or Locate. Set gathers '0' and the character of each one-character MEDIAx key, sorts them,
 * pairs them by position with the --media folders and keeps INSTFROM as a subfolder. Locate turns
 * an entry's medium into that position, picks the folder, puts the subfolder in front on medium 0
 * and joins the parts with the host separator.
 */
#include "tools/media_folders.h"

#include <algorithm>

#include "tools/host.h"
#include "tools/text_codec.h"

namespace {

constexpr char kMediaKey[] = "MEDIA";
// sizeof counts the terminating NUL, so this is the length of "MEDIA" alone, 5.
constexpr size_t kMediaKeyLength = sizeof kMediaKey - 1;

// `relative` (with '\' separators) under `folder`, in the host's form.
std::string JoinHostPath(const std::string& folder, const std::string& relative) {
  std::string path = folder;
  // A separator is added only after a non-empty folder that does not already end in one. With
  // folder "disc1" and relative "DATA\a.bin", every '\' becomes the host separator, giving disc1,
  // DATA and a.bin joined by it; an empty folder leaves the path relative.
  if (!path.empty() && path.back() != '/' && path.back() != host::PathSeparator()) {
    path += host::PathSeparator();
  }
  for (char c : relative) path += c == '\\' ? host::PathSeparator() : c;
  return path;
}

}  // namespace

bool FoldersExist(const std::vector<std::string>& folders, std::string* problem) {
  for (const std::string& folder : folders) {
    if (host::KindOf(folder, nullptr) != host::PathKind::kFolder) {
      *problem = "--media " + folder + ": no such folder";
      return false;
    }
  }
  return true;
}

bool MediaFolders::Set(const ScriptEntries& script,
                       const std::vector<std::string>& folders,
                       std::string* problem) {
  // Medium 0 is always present, even with no MEDIA0 entry. A MEDIA0 entry is not added a second
  // time, because the find below already sees '0'.
  media_ = "0";
  for (const ScriptEntry& entry : script) {
    const std::string key = KeyOf(entry);
    // Only keys exactly one character longer than "MEDIA" count: MEDIA12 is no medium. A repeated
    // character is kept once.
    if (key.size() == kMediaKeyLength + 1 &&
        key.compare(0, kMediaKeyLength, kMediaKey) == 0 &&
        media_.find(key.back()) == std::string::npos) {
      media_ += key.back();
    }
  }
  // Sorting starts at index 1 so '0' stays first. Comparing as unsigned puts bytes above 0x7F
  // after ASCII: MEDIA2 then MEDIA1 gives "012".
  std::sort(media_.begin() + 1, media_.end(),
            [](char a, char b) { return static_cast<unsigned char>(a) <
                                        static_cast<unsigned char>(b); });
  // Fewer folders than media is allowed here; Locate reports a medium without a folder when one of
  // its entries needs it. With media "012", four folders are refused.
  if (folders.size() > media_.size()) {
    *problem = std::to_string(folders.size()) + " --media folders for " +
               std::to_string(media_.size()) + " media (" + MediaOrder() + ")";
    return false;
  }
  if (!FoldersExist(folders, problem)) return false;
  folders_ = folders;

  // INSTFROM as the installer expands it: up to a '?'; a reference only the
  // installer can resolve. A leading ".." stays at the disc's root.
  const ScriptEntry* from = FindEntry(script, "INSTFROM");
  std::string subfolder = from ? ValueOf(*from) : std::string();
  // Without a '?', find returns npos and the whole value is kept.
  subfolder = subfolder.substr(0, subfolder.find('?'));
  subfolderKnown_ = subfolder.find('<') == std::string::npos;
  if (subfolder.compare(0, 2, "..") == 0) {
    // "..\DATA" becomes "DATA", ".." becomes empty, and "..DATA" loses only its two dots.
    subfolder.erase(0, subfolder.compare(0, 3, "..\\") == 0 ? 3 : 2);
  }
  subfolder_ = Shown(subfolder);
  return true;
}

std::string MediaFolders::MediaOrder() const {
  std::string order;
  for (char medium : media_) {
    if (!order.empty()) order += ", ";
    order += Shown(std::string(1, medium));
  }
  return order;
}

bool MediaFolders::Locate(const GroupItem& entry, std::string* path,
                          std::string* why) const {
  size_t index = media_.find(entry.medium);
  const std::string medium = Shown(std::string(1, entry.medium));
  if (index == std::string::npos) {
    *why = "medium " + medium + " is unknown: no MEDIA" + medium + " entry";
    return false;
  }
  if (index >= folders_.size()) {
    *why = "no --media folder for medium " + medium + " (the media in their order: " +
           MediaOrder() + ")";
    return false;
  }
  std::string relative = Shown(entry.File());
  // The subfolder applies only to the first medium, and an unresolvable one fails only when an
  // entry on that medium is located.
  if (index == 0 && !subfolder_.empty()) {
    if (!subfolderKnown_) {
      *why = "INSTFROM holds a <NAME> reference, which only the installer resolves";
      return false;
    }
    relative = subfolder_ + '\\' + relative;
  }
  *path = JoinHostPath(folders_[index], relative);
  return true;
}

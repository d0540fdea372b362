// Where the files of a script's entries lie on the publisher's machine.
// The script's media are medium 0 and each MEDIAx entry (x one character),
// in the order of x; the publisher names one folder or disc image per
// medium, in that order, each holding what the disc holds
// (media_source.h). On medium 0 the installer looks in the INSTFROM
// subfolder, on the others at the disc's root.
#ifndef TOOLS_MEDIA_RELEASE_MEDIA_H_
#define TOOLS_MEDIA_RELEASE_MEDIA_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/host/files.h"
#include "tools/media/media_source.h"
#include "tools/script/group_entries.h"
#include "tools/script/script_entries.h"

// The two fields of a MEDIAx entry (code page 932) and its line or offset.
struct MediumEntry {
  bool present = false;
  std::string name, label;
  size_t where = 0;
};
MediumEntry MediumEntryOf(const ScriptEntries& script, char medium);

// A file of an entry: the index of its medium and its path there.
using MediumPath = std::pair<size_t, std::string>;

// The release's media: one folder or disc image per medium of the script.
class ReleaseMedia {
 public:
  // Opens each folder or image; false with `problem` when there are more
  // of them than media, or one is neither; Failure() then tells why.
  bool Set(const ScriptEntries& script, const std::vector<std::string>& folders,
           std::string* problem);
  Cause Failure() const { return failure_; }
  bool HasMedia() const { return !sources_.empty(); }
  // The media characters in the folders' order, '0' first.
  const std::string& Media() const { return media_; }
  // The folder or image of the medium at `index` of Media(), or nullptr.
  const MediumSource* Source(size_t index) const {
    return index < sources_.size() ? sources_[index].get() : nullptr;
  }

  // Puts each disc image at the medium whose MEDIA entry carries its label,
  // as the installer finds discs by label (folders have none and fill the
  // other places in order), when every image's label names a medium of its
  // own among those given. Returns a fact for each one moved ("disc 2 of
  // --media (b.iso) holds D3, MEDIA2's label: taken as disc 3").
  std::vector<std::string> MatchLabels(const ScriptEntries& script);

  // The file of `entry` on its medium; false with `why` when its medium is
  // unknown or has no folder, or when INSTFROM needs the installer.
  bool Locate(const GroupItem& entry, MediumPath* file, std::string* why) const;
  // Where the installer looks for the file of `entry` on a disc it asked
  // for: under INSTFROM, as on the first medium (when that can be told),
  // then at the disc's root.
  std::vector<std::string> PlacesOnAnyDisc(const GroupItem& entry) const;
  // The size and CRC-32 of each of `files`, each medium read once in its
  // own order; `why[i]` says why a file could not be read, empty when it
  // was.
  void Measure(const std::vector<MediumPath>& files, FileMeasurer& measurer,
               std::vector<FileFacts>* facts, std::vector<std::string>* why) const;

 private:
  std::string MediaOrder() const;  // "0, 1, 2"

  std::string media_;  // the media characters, '0' first
  std::vector<std::unique_ptr<MediumSource>> sources_;
  std::string subfolder_;  // INSTFROM as a relative UTF-8 path, '/' between levels
  bool subfolderKnown_ = true;
  Cause failure_ = Cause::kCommandLine;
};

#endif  // TOOLS_MEDIA_RELEASE_MEDIA_H_

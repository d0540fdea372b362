// Where the files of one medium come from: a folder that holds what the
// disc holds, or an ISO 9660 image of the disc, read by its Joliet names as
// the player's Windows shows them (tools/disc/). build, verify, simulate and
// image read every medium through it alone. A path on a medium runs from its
// root with '/' between the levels, in UTF-8.
#ifndef TOOLS_MEDIA_SOURCE_H_
#define TOOLS_MEDIA_SOURCE_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/command/exit_codes.h"
#include "tools/host/files.h"
#include "tools/host/host.h"

struct MediumItem {
  std::string path;
  host::PathKind kind = host::PathKind::kMissing;
  unsigned long long bytes = 0;
  long long modified = 0;  // seconds since 1970
  // Why a folder's entry is not taken as a file: a link that leads nowhere
  // or out of the folder, two names Windows takes for one. Its kind is then
  // kMissing.
  std::string problem;
};

class MediumSource {
 public:
  virtual ~MediumSource() = default;
  // The folder or image as the command line named it.
  const std::string& Where() const { return where_; }
  bool IsImage() const { return image_; }
  // The volume label an image carries; a folder has none.
  virtual std::string Label() const { return std::string(); }
  // What is at `path`, found as Windows finds it: by its own name, else
  // by the one name that folds alike (DiscNameKey); the item carries the
  // path as the medium writes it. kMissing when nothing.
  virtual MediumItem Find(const std::string& path) const = 0;
  // Everything on the medium, each folder before what it holds.
  virtual bool List(std::vector<MediumItem>* items, std::string* problem) const = 0;
  // Hands `take` each file of `paths` that the medium holds, with a reader
  // of its bytes, in the order the medium stores them; false with `problem`
  // when the medium cannot be read.
  virtual bool Read(const std::vector<std::string>& paths,
                    const std::function<void(const std::string& path,
                                             const BlockReader& read)>& take,
                    std::string* problem) const = 0;
  // `path` as messages name it: a host path, or IMAGE:path.
  virtual std::string Name(const std::string& path) const = 0;

 protected:
  MediumSource(std::string where, bool image) : where_(std::move(where)), image_(image) {}

 private:
  std::string where_;
  bool image_;
};

// False with `problem` ("--media X: no such folder or disc image") when
// nothing is at one of `media`.
bool MediaExist(const std::vector<std::string>& media, std::string* problem);
// The folder at `where`, or the disc image when it is a file; nullptr with
// `problem` and its `cause` when nothing is there or it cannot be read
// (kUnreadable), or the file is no disc image (kDamaged).
std::unique_ptr<MediumSource> OpenMedium(const std::string& where, std::string* problem,
                                         Cause* cause);
// The image half of OpenMedium: tools/disc/ on the host; setupdat.exe
// reads no images.
std::unique_ptr<MediumSource> OpenDiscImage(const std::string& path, std::string* problem);

// The bytes of the file at `path` on `medium`, whole; false with the
// reason in `why` when it is not there or cannot be read.
bool ReadMediumFile(const MediumSource& medium, const std::string& path, std::string* bytes,
                    std::string* why);

// `relative` ('/' or '\' between levels) under the host folder `folder`.
std::string JoinHostPath(const std::string& folder, const std::string& relative);

#endif  // TOOLS_MEDIA_SOURCE_H_

// A disc image as a medium: its files through libarchive, which reads the
// Joliet names where the image has them; its label from the volume
// descriptors, which libarchive does not report.
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/disc/iso9660.h"
#include "tools/disc/utf8_names.h"
#include "tools/host/text_codec.h"
#include "tools/media/media_source.h"

namespace {

constexpr int kMostDescriptors = 32;    // a search bound: images have a handful
constexpr size_t kReadBlock = 1 << 16;

// The label Windows reports: the Joliet descriptor's, else the primary's,
// without the blanks that pad it.
bool ReadLabel(const std::string& path, std::string* label) {
  FILE* file = host::OpenFile(path, "rb");
  if (!file) return false;
  std::string primary, joliet;
  unsigned char sector[kSector];
  // If the seek fails, the loop never runs, `primary` stays empty and the function returns false.
  bool found = fseek(file, static_cast<long>(kFirstDescriptor * kSector), SEEK_SET) == 0;
  // Scanning stops at the terminator, at a short read, or at the first sector whose standard
  // identifier does not match.
  for (int i = 0; found && i < kMostDescriptors; ++i) {
    if (fread(sector, 1, sizeof sector, file) != sizeof sector ||
        std::string(reinterpret_cast<char*>(sector) + 1, 5) != kStandardId ||
        sector[0] == kTerminatorDescriptor) {
      break;
    }
    const unsigned char* id = sector + kVolumeIdOffset;
    const unsigned char* escapes = sector + kEscapesOffset;
    if (sector[0] == kPrimaryDescriptor) {
      primary.assign(reinterpret_cast<const char*>(id), kVolumeIdSize);
    } else if (sector[0] == kSupplementaryDescriptor && escapes[0] == kJolietEscapes[0] &&
               escapes[1] == kJolietEscapes[1]) {
      // A later Joliet descriptor replaces the name taken from an earlier one.
      joliet.clear();
      // Each two bytes make one unit, high byte first: 0x00 0x41 appends "A". The `j + 1` bound
      // keeps a pair from running past the field.
      for (size_t j = 0; j + 1 < kVolumeIdSize; j += 2) AppendUtf8(&joliet, id[j] << 8 | id[j + 1]);
    }
  }
  fclose(file);
  *label = joliet.empty() ? primary : joliet;
  // Trailing blanks and NULs go. For an all-blank label, find_last_not_of gives npos, and npos + 1
  // wraps to 0, so the whole label is erased.
  label->erase(label->find_last_not_of(std::string(" \0", 2)) + 1);
  // Success rests on a primary descriptor alone: a Joliet name without one still fails.
  return !primary.empty();
}

// libarchive's words for its last failure; it may have none.
std::string ErrorOf(archive* a) {
  const char* error = archive_error_string(a);
  return error ? error : "the image cannot be read";
}

// Lets the reader be freed on every return path, including OpenIso's failure return.
struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

Archive OpenIso(const std::string& path, std::string* problem) {
  Archive a(archive_read_new());
  archive_read_support_format_iso9660(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), kReadBlock) != ARCHIVE_OK) {
    *problem = path + ": " + ErrorOf(a.get());
    return nullptr;
  }
  return a;
}

class ImageSource : public MediumSource {
 public:
  explicit ImageSource(const std::string& path) : MediumSource(path, true) {}

  bool Load(std::string* problem) {
    // Without a UTF-8 locale, Load fails before the image is opened.
    Utf8Names names;
    if (!names.Ok()) {
      *problem = "the system has no UTF-8 locale (C.UTF-8) for the names of " + Where();
      return false;
    }
    Archive a = OpenIso(Where(), problem);
    if (!a) {
      *problem = "neither a folder nor a disc image: " + *problem;
      return false;
    }
    // The label is read by opening the file again by its path, apart from libarchive.
    if (!ReadLabel(Where(), &label_)) {
      *problem = Where() + ": no ISO 9660 volume descriptor";
      return false;
    }
    archive_entry* entry;
    int status;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
      const char* name = archive_entry_pathname_utf8(entry);
      std::string path = name ? name : "";
      while (!path.empty() && path.back() == '/') path.pop_back();
      if (path.empty() || path == ".") continue;
      MediumItem item;
      item.path = path;
      item.kind = archive_entry_filetype(entry) == AE_IFDIR ? host::PathKind::kFolder
                                                            : host::PathKind::kFile;
      item.bytes = static_cast<unsigned long long>(archive_entry_size(entry));
      item.modified = archive_entry_mtime(entry);
      // For two entries of one key, the later index wins, so Find returns the later one while List
      // returns both.
      byKey_[DiscNameKey(path)] = items_.size();
      items_.push_back(item);
    }
    if (status != ARCHIVE_EOF) {
      *problem = Where() + ": " + ErrorOf(a.get());
      return false;
    }
    return true;
  }

  std::string Label() const override { return label_; }

  // An unknown path comes back with only `path` set and every other field at its default.
  MediumItem Find(const std::string& path) const override {
    auto it = byKey_.find(DiscNameKey(path));
    if (it != byKey_.end()) return items_[it->second];
    MediumItem missing;
    missing.path = path;
    return missing;
  }

  bool List(std::vector<MediumItem>* items, std::string*) const override {
    *items = items_;
    return true;
  }

  bool Read(const std::vector<std::string>& paths,
            const std::function<void(const std::string&, const BlockReader&)>& take,
            std::string* problem) const override {
    std::map<std::string, std::string> wanted;  // key -> the path asked for
    // emplace keeps the first path asked for when two paths share a key.
    for (const std::string& path : paths) wanted.emplace(DiscNameKey(path), path);
    if (wanted.empty()) return true;
    Utf8Names names;
    Archive a = OpenIso(Where(), problem);
    if (!a) return false;
    archive_entry* entry;
    int status = ARCHIVE_OK;
    // The loop stops as soon as nothing is wanted, so `status` can still be ARCHIVE_OK when it
    // ends.
    while (!wanted.empty() &&
           (status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
      const char* name = archive_entry_pathname_utf8(entry);
      auto it = wanted.find(DiscNameKey(name ? name : ""));
      // A wanted name that is a folder or another non-regular entry is passed over.
      if (it == wanted.end() || archive_entry_filetype(entry) != AE_IFREG) continue;
      // The reader is good only during this call, since the next header moves the archive on. It
      // returns the bytes read, or -1 with `why` set.
      take(it->second, [&a](char* buffer, size_t room, std::string* why) -> long long {
        la_ssize_t got = archive_read_data(a.get(), buffer, room);
        if (got >= 0) return static_cast<long long>(got);
        *why = ErrorOf(a.get());
        return -1;
      });
      // Erased whether or not `take` read anything, so a later entry of the same key is ignored.
      wanted.erase(it);
    }
    // Wanted paths that reach EOF unfound are not an error: `take` is simply never called for
    // them.
    if (!wanted.empty() && status != ARCHIVE_EOF) {
      *problem = Where() + ": " + ErrorOf(a.get());
      return false;
    }
    return true;
  }

  std::string Name(const std::string& path) const override { return Where() + ":" + path; }

 private:
  std::string label_;
  std::vector<MediumItem> items_;
  std::map<std::string, size_t> byKey_;
};

}  // namespace

// On failure it returns null with `problem` set by Load.
std::unique_ptr<MediumSource> OpenDiscImage(const std::string& path, std::string* problem) {
  auto image = std::make_unique<ImageSource>(path);
  if (!image->Load(problem)) return nullptr;
  return image;
}

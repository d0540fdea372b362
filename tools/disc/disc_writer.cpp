/*
 * Lays out and writes an ISO 9660 image that holds a level 1 tree and a Joliet tree over the same
 * folders and files. Layout first builds a tree of nodes from the plan's slash-separated paths and
 * gives each child its two identifiers. It then assigns every sector in turn: the descriptors, the
 * L and M path tables of each tree, each tree's folder extents, and last each file's data in plan
 * order. Head renders everything before the first file's data from that layout. WriteDiscImage
 * writes the head and then streams each file through PutFile, which pads the file to a whole
 * sector, so each file lands on the extent Layout gave it. ImageSectors builds the same layout
 * only to count its sectors.
 */
#include "tools/disc/disc_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "tools/disc/iso9660.h"
#include "tools/host/text_codec.h"

namespace {

// The descriptors take sectors kFirstDescriptor, kFirstDescriptor + 1 and kFirstDescriptor + 2 in
// that order, and the path tables begin right after them.
constexpr uint32_t kDescriptors = 3;       // primary, Joliet, terminator
// The fixed fields of a directory record run from the length byte at 0 to the identifier length at
// 32, so the identifier starts at byte 33.
constexpr size_t kRecordHead = 33;         // a directory record without its name
// An 8.3 level 1 name: at most eight base characters and three extension characters.
constexpr size_t kLevel1Base = 8, kLevel1Extension = 3;
// The directory bit of a record's flags byte.
constexpr uint8_t kFolderFlag = 2;
// A 1 MiB stdio buffer, given to the image file through setvbuf.
constexpr size_t kOutputBuffer = 1 << 20;

// Rounds up to whole sectors: 2049 bytes give 2 sectors, and 0 bytes give 0.
uint32_t SectorsOf(uint64_t bytes) {
  return static_cast<uint32_t>((bytes + kSector - 1) / kSector);
}

// One folder or file of the disc. Index 0 of Layout's nodes is the root.
struct Node {
  std::string name;                // UTF-8, one level
  const DiscFile* file = nullptr;  // nullptr for a folder
  // An index into Layout's nodes. The root's stays 0, so the root is its own parent, and its '..'
  // record and its path table parent both point at itself.
  size_t parent = 0;
  // Children are kept in the order they were added, which is the plan's order. Head sorts a copy
  // of them by identifier.
  std::vector<size_t> children;
  // Seconds since the epoch, passed to gmtime_r. The constructor overwrites a folder's value with
  // the time of the latest file.
  long long modified = 0;
  std::string ids[2];  // the level 1 identifier, the Joliet one (UCS-2 big-endian)
  // Folders, per tree: the path table's number, the extent and its bytes.
  uint16_t number[2] = {0, 0};
  uint32_t extent[2] = {0, 0}, bytes[2] = {0, 0};
  // Stays 0 for an empty file, which takes no sectors.
  uint32_t dataExtent = 0;  // a file's
};

// `v` as `width` bytes at `at`, little- or big-endian; both, one after the
// other, as most numbers of the format are.
void Put(std::string* out, size_t at, uint32_t v, int width, bool big) {
  // With `big` set, byte i takes the (width-1-i)th lowest byte of `v`: 0x01020304 at width 4 gives
  // 01 02 03 04, and without `big` it gives 04 03 02 01.
  for (int i = 0; i < width; ++i) {
    (*out)[at + i] = static_cast<char>(v >> (8 * (big ? width - 1 - i : i)));
  }
}
// The little-endian copy goes first and the big-endian copy fills the next `width` bytes, so the
// field takes 2*width bytes.
void Both(std::string* out, size_t at, uint32_t v, int width) {
  Put(out, at, v, width, false);
  Put(out, at + width, v, width, true);
}

// A level 1 identifier: capitals, digits and '_', eight and three; a
// clash within its folder takes a number at the end of the base, going on
// from the last number that identifier gave out (`numbered`), so that
// voice_000001.ogg, voice_000002.ogg, ... try each number once.
std::string Level1Id(const Node& node, const std::set<std::string>& taken,
                     std::map<std::string, int>* numbered) {
  // Upper-cases ASCII letters and turns every other byte into '_', each byte of a UTF-8 sequence
  // included. It keeps at most `most` bytes, and an empty part becomes "_".
  auto clean = [](const std::string& part, size_t most) {
    std::string out;
    for (char c : part) {
      if (out.size() == most) break;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      out += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    }
    return out.empty() ? std::string("_") : out;
  };
  // Only a file has an extension, split at its last dot. A folder's whole name, dots included, is
  // its base, and a folder gets no ';1'.
  size_t dot = node.file ? node.name.rfind('.') : std::string::npos;
  const std::string base = clean(node.name.substr(0, dot), kLevel1Base);
  const std::string extension =
      dot == std::string::npos ? "" : clean(node.name.substr(dot + 1), kLevel1Extension);
  // A file without a dot still gets '.' and ';1', so "readme" becomes README.;1.
  auto id = [&](const std::string& b) { return node.file ? b + "." + extension + ";1" : b; };
  std::string unique = base;
  // `n` is keyed by the unnumbered identifier, so later clashes in the same folder carry on
  // counting. opening_1.bin gives OPENING_.BIN;1; opening_2.bin then clashes, takes n=1, and
  // becomes OPENIN_1.BIN;1, with the base cut short to leave room for "_1".
  for (int& n = (*numbered)[id(base)]; taken.count(id(unique));) {
    const std::string suffix = "_" + std::to_string(++n);
    unique = base.substr(0, kLevel1Base - suffix.size()) + suffix;
  }
  return id(unique);
}

// Produces big-endian UTF-16 code units, two bytes each, which is how Joliet stores names. A
// character above U+FFFF becomes a surrogate pair.
std::string JolietId(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code = '_';
    size_t length =
        DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()) + i, utf8.size() - i, &code);
    // A zero length from DecodeUtf8 still moves on by one byte, so the loop always ends.
    i += length ? length : 1;
    auto unit = [&out](uint32_t u) {
      out += static_cast<char>(u >> 8);
      out += static_cast<char>(u);
    };
    // For U+1F600, 0xF600 >> 10 is 0x3D and 0xF600 & 0x3FF is 0x200, which gives D83D DE00.
    if (code > 0xFFFF) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

// The 33-byte head is odd, so an even-length identifier takes a pad byte to keep each record's
// length even: length 1 gives 34, and length 14 gives 48.
size_t RecordSize(size_t idLength) { return kRecordHead + idLength + (idLength % 2 == 0); }

// Assigns every sector at construction; Head and the accessors only read the result. Nodes keep
// pointers to the plan's DiscFile objects, so the plan must outlive the Layout.
class Layout {
 public:
  explicit Layout(const DiscPlan& plan) {
    // The root node, at index 0.
    nodes_.emplace_back();
    for (const DiscFile& file : plan.files) {
      const size_t slash = file.path.rfind('/');
      // Folders are made on demand from the part of the path before the last slash. A path with no
      // slash goes in the root.
      const size_t parent = slash == std::string::npos ? 0 : FolderAt(file.path.substr(0, slash));
      files_.push_back(Add(parent, file.path.substr(slash + 1), &file));
    }
    // Every folder carries the time of the disc's latest file.
    long long latest = 0;
    // Only files have a nonzero time at this point, because Add gives folders 0. With no files, or
    // only times before the epoch, the folders get 0.
    for (const Node& node : nodes_) latest = std::max(latest, node.modified);
    for (Node& node : nodes_) {
      if (!node.file) node.modified = latest;
      // Identifiers are made unique within each folder, in children order. The earlier child keeps
      // the plain identifier, and later ones are numbered.
      std::set<std::string> taken;
      std::map<std::string, int> numbered;
      for (size_t child : node.children) {
        Node& c = nodes_[child];
        c.ids[0] = Level1Id(c, taken, &numbered);
        taken.insert(c.ids[0]);
        c.ids[1] = JolietId(c.name);
      }
    }
    // System area and descriptors, path tables, folders of both trees,
    // then the files.
    uint32_t next = kFirstDescriptor + kDescriptors;
    for (int tree = 0; tree < 2; ++tree) {
      order_[tree] = FolderOrder(tree);
      tableBytes_[tree] = 0;
      for (size_t folder : order_[tree]) {
        // A path table entry takes 8 fixed bytes, then the identifier, then a pad byte when the
        // identifier's length is odd. The root's identifier is one byte.
        size_t id = folder == 0 ? 1 : nodes_[folder].ids[tree].size();
        tableBytes_[tree] += 8 + id + id % 2;
      }
      // Each tree has an L table (little-endian) followed by an M table (big-endian) of the same
      // size, and each table starts on a sector boundary.
      tableAt_[tree][0] = next;
      next += SectorsOf(tableBytes_[tree]);
      tableAt_[tree][1] = next;
      next += SectorsOf(tableBytes_[tree]);
    }
    for (int tree = 0; tree < 2; ++tree) {
      for (size_t folder : order_[tree]) {
        Node& node = nodes_[folder];
        // Room for the '.' and '..' records, 34 bytes each.
        size_t used = 2 * RecordSize(1);
        for (size_t child : node.children) {
          size_t size = RecordSize(nodes_[child].ids[tree].size());
          // A record never crosses a sector boundary: with 2000 bytes used and a 60-byte record
          // next, `used` first jumps to 2048.
          if (used % kSector + size > kSector) used += kSector - used % kSector;
          used += size;
        }
        node.extent[tree] = next;
        // A folder's size is recorded in whole sectors.
        node.bytes[tree] = SectorsOf(used) * kSector;
        next += SectorsOf(used);
      }
    }
    // Head writes exactly this many sectors, so the first file's data follows directly after them.
    headSectors_ = next;
    for (size_t index : files_) {
      Node& node = nodes_[index];
      // Files are placed in plan order, which is the order WriteDiscImage writes them in.
      node.dataExtent = node.file->size ? next : 0;
      next += SectorsOf(node.file->size);
    }
    sectors_ = next;
  }

  uint32_t Sectors() const { return sectors_; }
  const std::vector<size_t>& Files() const { return files_; }
  const Node& At(size_t index) const { return nodes_[index]; }

  // Everything before the first file's data.
  std::string Head(const std::string& label, long long now) const {
    // The buffer starts zero-filled, so unused bytes of the tables, the folders and the system
    // area stay zero.
    std::string head(static_cast<size_t>(headSectors_) * kSector, '\0');
    for (int tree = 0; tree < 2; ++tree) {
      Descriptor(&head, tree, label, now);
      std::string table[2];
      for (size_t folder : order_[tree]) {
        const Node& node = nodes_[folder];
        // The root is named by a single zero byte in both trees.
        const std::string id = folder == 0 ? std::string(1, '\0') : node.ids[tree];
        // Folder numbers come from FolderOrder, so a parent always has a lower number than its
        // child. The root is number 1 and is its own parent.
        const uint16_t parent = nodes_[node.parent].number[tree];
        for (int big = 0; big < 2; ++big) {
          // Byte 1, the extended attribute length, stays 0.
          std::string entry(8 + id.size() + id.size() % 2, '\0');
          entry[0] = static_cast<char>(id.size());
          Put(&entry, 2, node.extent[tree], 4, big);
          Put(&entry, 6, parent, 2, big);
          entry.replace(8, id.size(), id);
          table[big] += entry;
        }
        std::string records =
            Record(node.extent[tree], node.bytes[tree], node.modified, true, std::string(1, '\0'));
        const Node& up = nodes_[node.parent];
        // The '..' record repeats the parent's extent; for the root, that is the root's own
        // extent.
        records += Record(up.extent[tree], up.bytes[tree], up.modified, true, std::string(1, '\1'));
        std::vector<size_t> children = node.children;
        // Sorted by identifier bytes. For Joliet, comparing big-endian units byte by byte orders
        // them by code unit.
        std::sort(children.begin(), children.end(),
                  [&](size_t a, size_t b) { return nodes_[a].ids[tree] < nodes_[b].ids[tree]; });
        for (size_t child : children) {
          const Node& c = nodes_[child];
          std::string record =
              c.file ? Record(c.dataExtent, static_cast<uint32_t>(c.file->size), c.modified, false,
                              c.ids[tree])
                     : Record(c.extent[tree], c.bytes[tree], c.modified, true, c.ids[tree]);
          // The same sector rule as in the constructor: pad to the next sector rather than let a
          // record straddle a boundary.
          if (records.size() % kSector + record.size() > kSector) {
            records.append(kSector - records.size() % kSector, '\0');
          }
          records += record;
        }
        head.replace(static_cast<size_t>(node.extent[tree]) * kSector, records.size(), records);
      }
      for (int big = 0; big < 2; ++big) {
        head.replace(static_cast<size_t>(tableAt_[tree][big]) * kSector, table[big].size(),
                     table[big]);
      }
    }
    std::string end(kSector, '\0');
    end[0] = static_cast<char>(kTerminatorDescriptor);
    end.replace(1, 6, std::string(kStandardId) + '\1');  // version 1
    // The terminator goes into the third descriptor sector, after the primary and the Joliet
    // descriptors.
    head.replace(static_cast<size_t>(kFirstDescriptor + 2) * kSector, kSector, end);
    return head;
  }

 private:
  size_t Add(size_t parent, const std::string& name, const DiscFile* file) {
    Node node;
    node.name = name;
    node.file = file;
    node.parent = parent;
    node.modified = file ? file->modified : 0;
    nodes_.push_back(node);
    // Returns the new index. nodes_ may reallocate, so indexes, not references, are kept across
    // calls to Add.
    nodes_[parent].children.push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
  }

  // The folder node of `path`, made with the folders above it when new.
  size_t FolderAt(const std::string& path) {
    // folders_ remembers each path already made, so all files under one folder share its node.
    auto it = folders_.find(path);
    if (it != folders_.end()) return it->second;
    const size_t slash = path.rfind('/');
    // The recursion makes each missing ancestor first, so a parent always has a lower index than
    // its child.
    const size_t parent = slash == std::string::npos ? 0 : FolderAt(path.substr(0, slash));
    const size_t folder = Add(parent, path.substr(slash + 1), nullptr);
    folders_[path] = folder;
    return folder;
  }

  // The folders level by level, each level by its parents' numbers and
  // then by name, as the path table lists them; numbered from 1.
  std::vector<size_t> FolderOrder(int tree) {
    // A breadth-first walk: `order` grows while it is being read, and each folder appends its
    // subfolders sorted by this tree's identifiers.
    std::vector<size_t> order = {0};
    for (size_t i = 0; i < order.size(); ++i) {
      std::vector<size_t> folders;
      for (size_t child : nodes_[order[i]].children) {
        if (!nodes_[child].file) folders.push_back(child);
      }
      std::sort(folders.begin(), folders.end(),
                [&](size_t a, size_t b) { return nodes_[a].ids[tree] < nodes_[b].ids[tree]; });
      order.insert(order.end(), folders.begin(), folders.end());
    }
    // Numbers start at 1 in walk order. They are stored per tree because the two trees can sort
    // differently.
    for (size_t i = 0; i < order.size(); ++i) nodes_[order[i]].number[tree] = i + 1;
    return order;
  }

  static std::string Record(uint32_t extent, uint32_t bytes, long long modified, bool folder,
                            const std::string& id) {
    // Layout of the record: whole length at 0, extent at 2, data length at 10, date at 18, flags
    // at 25, volume sequence number 1 at 28, and identifier length at 32.
    std::string r(RecordSize(id.size()), '\0');
    r[0] = static_cast<char>(r.size());
    Both(&r, 2, extent, 4);
    Both(&r, 10, bytes, 4);
    time_t t = static_cast<time_t>(modified);
    struct tm utc = {};
    gmtime_r(&t, &utc);
    // tm_year already counts from 1900, as the record's year byte does. The GMT offset byte at 24
    // stays 0.
    const int fields[] = {utc.tm_year, utc.tm_mon + 1, utc.tm_mday,
                          utc.tm_hour, utc.tm_min,     utc.tm_sec};
    for (int i = 0; i < 6; ++i) r[18 + i] = static_cast<char>(fields[i]);
    r[25] = static_cast<char>(folder ? kFolderFlag : 0);
    Both(&r, 28, 1, 2);
    r[32] = static_cast<char>(id.size());
    r.replace(kRecordHead, id.size(), id);
    return r;
  }

  void Descriptor(std::string* head, int tree, const std::string& label, long long now) const {
    std::string d(kSector, '\0');
    // Tree 0 writes the primary descriptor, and tree 1 writes the supplementary one that holds the
    // Joliet escape sequences.
    d[0] = static_cast<char>(tree ? kSupplementaryDescriptor : kPrimaryDescriptor);
    d.replace(1, 6, std::string(kStandardId) + '\1');  // version 1
    // Identifiers padded with blanks: single bytes, or UCS-2 ones.
    auto text = [&](size_t at, size_t room, const std::string& value) {
      // In the Joliet descriptor, text is converted and padded with 00 20, a UCS-2 blank. Any
      // value longer than `room` bytes is cut.
      std::string padded = tree ? JolietId(value) : value;
      while (padded.size() < room) padded += tree ? std::string("\0 ", 2) : std::string(" ");
      d.replace(at, room, padded.substr(0, room));
    };
    std::string volume = label;
    // Only the primary volume name is upper-cased; the Joliet name keeps the label's case.
    if (!tree) std::transform(volume.begin(), volume.end(), volume.begin(), ::toupper);
    text(8, 32, "");
    text(kVolumeIdOffset, kVolumeIdSize, volume);
    // The volume space size counts every sector of the image, file data included.
    Both(&d, 80, sectors_, 4);
    if (tree) d.replace(kEscapesOffset, 3, kJolietEscapes);
    Both(&d, 120, 1, 2);
    Both(&d, 124, 1, 2);
    Both(&d, 128, static_cast<uint16_t>(kSector), 2);
    Both(&d, 132, static_cast<uint32_t>(tableBytes_[tree]), 4);
    // Only the L table's location (little-endian) and the M table's location (big-endian) are
    // written; the optional copies at 144 and 152 stay 0.
    Put(&d, 140, tableAt_[tree][0], 4, false);
    Put(&d, 148, tableAt_[tree][1], 4, true);
    const Node& root = nodes_[0];
    // The 34-byte root record, dated now rather than with the folders' latest file time.
    d.replace(156, 34,
              Record(root.extent[tree], root.bytes[tree], now, true, std::string(1, '\0')));
    // The volume set, publisher, data preparer and application identifiers are left blank.
    for (size_t at : {190, 318, 446, 574}) text(at, 128, "");
    for (size_t at : {702, 739, 776}) text(at, 37, "");
    time_t t = static_cast<time_t>(now);
    struct tm utc = {};
    gmtime_r(&t, &utc);
    char stamp[64];
    // Fourteen date digits plus 00 for hundredths. The time zone byte after each 16-digit field
    // stays 0.
    snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d00", utc.tm_year + 1900, utc.tm_mon + 1,
             utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    // Made and modified now; no expiry, effective at once.
    for (size_t at : {813, 830}) d.replace(at, 16, stamp);
    for (size_t at : {847, 864}) d.replace(at, 16, std::string(16, '0'));
    // The file structure version.
    d[881] = 1;
    head->replace(static_cast<size_t>(kFirstDescriptor + tree) * kSector, kSector, d);
  }

  std::vector<Node> nodes_;
  std::map<std::string, size_t> folders_;  // a folder's path -> its node
  std::vector<size_t> files_;  // in the plan's order
  // Each tree's folders in path table order, as FolderOrder returns them.
  std::vector<size_t> order_[2];
  // Path table bytes per tree, before rounding to sectors.
  size_t tableBytes_[2] = {0, 0};
  uint32_t tableAt_[2][2] = {{0, 0}, {0, 0}};  // L and M path tables of each tree
  uint32_t headSectors_ = 0, sectors_ = 0;
};

// One file's bytes into the image, through the progress bar; false with
// `problem` when it cannot be read whole or has another size now.
bool PutFile(FILE* image, const DiscFile& file, FileMeasurer& progress, std::string* problem) {
  bool written = false;  // whole, at the size planned
  std::string why;
  // Measure pulls blocks through the lambda, which writes each block to the image as it arrives. A
  // failed fwrite becomes a read failure of -1.
  auto put = [&](const BlockReader& read) {
    FileFacts facts;
    written = progress.Measure(
                  [&](char* buffer, size_t room, std::string* failure) -> long long {
                    long long got = read(buffer, room, failure);
                    if (got > 0 && fwrite(buffer, 1, static_cast<size_t>(got), image) !=
                                       static_cast<size_t>(got)) {
                      *failure = "the image cannot be written: " + SystemReason();
                      return -1;
                    }
                    return got;
                  },
                  &facts, &why) &&
              facts.bytes == file.size;
  };
  if (!file.source) {
    size_t at = 0;
    // An in-memory file is served from file.bytes, with `at` advancing until the reader returns 0.
    put([&](char* buffer, size_t room, std::string*) -> long long {
      size_t n = std::min(room, file.bytes.size() - at);
      file.bytes.copy(buffer, n, at);
      at += n;
      return static_cast<long long>(n);
    });
  } else if (!file.source->Read(
                 {file.path}, [&](const std::string&, const BlockReader& read) { put(read); },
                 problem)) {
    // A failure from Read keeps the problem that Read set.
    return false;
  }
  static const std::string zeros(kSector, '\0');
  // Zeros to the end of the sector keep the next file on its extent: 5000 bytes take 1144 more,
  // and 4096 bytes take none.
  const size_t pad = (kSector - file.size % kSector) % kSector;
  if (written && fwrite(zeros.data(), 1, pad, image) != pad) {
    why = "the image cannot be written: " + SystemReason();
    written = false;
  }
  if (!written) {
    *problem = (file.source ? file.source->Name(file.path) : file.path) +
               (why.empty() ? ": cannot be read whole, or changed while it was put on the disc"
                            : ": " + why);
  }
  return written;
}

}  // namespace

// Builds the whole layout only to count it, so the count agrees with the size WriteDiscImage
// writes.
unsigned long long ImageSectors(const DiscPlan& plan) { return Layout(plan).Sectors(); }

bool WriteDiscImage(const DiscPlan& plan, const std::string& path, FileMeasurer& progress,
                    std::string* problem) {
  const Layout layout(plan);
  // errno is cleared first, so its value after a failed open comes from this open.
  errno = 0;
  FILE* image = host::OpenFile(path, "wb");
  if (!image) {
    *problem = path + ": " + SystemReason();
    return false;
  }
  setvbuf(image, nullptr, _IOFBF, kOutputBuffer);
  const std::string head = layout.Head(plan.label, static_cast<long long>(time(nullptr)));
  // The head goes first, then the files strictly in Files() order, and the first failure stops the
  // loop.
  bool ok = fwrite(head.data(), 1, head.size(), image) == head.size();
  if (!ok) *problem = path + ": " + SystemReason();
  for (size_t i = 0; ok && i < layout.Files().size(); ++i) {
    ok = PutFile(image, *layout.At(layout.Files()[i]).file, progress, problem);
  }
  // A close error is reported only when nothing failed before, so an earlier problem is not
  // overwritten.
  if (fclose(image) != 0 && ok) {
    *problem = path + ": " + SystemReason();
    ok = false;
  }
  // No partial image is left behind on any failure.
  if (!ok) host::RemoveFile(path);
  return ok;
}

#include "tools/disc/disc_layout.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/cp932.h"
#include "tools/host/text_codec.h"

namespace {

// What ISO 9660 with Joliet holds. Windows reads the Joliet volume name, 16
// UCS-2 characters; the primary one, for systems without Joliet, only
// capitals, digits and '_'.
constexpr size_t kLabelMax = 16;
constexpr size_t kJolietNameMax = 64;  // UTF-16 units of one name
constexpr size_t kDeepestLevel = 7;    // names below the root (8 levels with it)
constexpr unsigned long long kFileSizeLimit = 1ull << 32;
constexpr unsigned long long kSectorSize = 2048;
// Disc sizes in sectors: CD-R of 80 minutes, the smaller of DVD-R and DVD+R
// (one layer, two layers).
constexpr unsigned long long kCdSectors = 360000;
constexpr unsigned long long kDvdSectors = 2295104;
constexpr unsigned long long kDvdDualSectors = 4171712;
// Besides the files: system area, volume descriptors, path tables and the
// directories of a small tree, and the 150 sectors of padding libarchive
// ends an image with (the image made is measured again).
constexpr unsigned long long kHeadSectors = 180;

const char kScriptName[] = "setup.dat";
const char kProgramName[] = "setup.exe";

unsigned long long Sectors(unsigned long long bytes) {
  return (bytes + kSectorSize - 1) / kSectorSize;
}

std::string Quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

// "" when the label can be a disc's, else why not.
std::string LabelProblem(const std::string& label) {
  if (label.empty()) return "no label: the installer finds the disc by it";
  if (label.size() > kLabelMax) {
    return "the label " + Quoted(Shown(label)) + " has " + std::to_string(label.size()) +
           " characters; a disc's label holds " + std::to_string(kLabelMax);
  }
  for (size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          c == '_')) {
      const size_t length = IsLeadByte(static_cast<unsigned char>(c)) ? 2 : 1;
      return "the label " + Quoted(Shown(label)) + " holds " +
             Quoted(Shown(label.substr(i, length))) +
             "; a disc's label holds only A-Z, 0-9 and _ (letters stored as capitals)";
    }
  }
  return "";
}

// The name as the Joliet tree stores it: libarchive puts '_' for what Joliet
// forbids; and as Windows compares it.
std::string StoredKey(const std::string& path) {
  std::string stored = path;
  for (char& c : stored) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string("*:;?\\").find(c) != std::string::npos) {
      c = '_';
    }
  }
  return DiscNameKey(stored);
}

// "" when every level of `item` fits a disc, else why not.
std::string NameProblem(const DiscFile& item) {
  size_t levels = std::count(item.path.begin(), item.path.end(), '/') + 1;
  if (levels > kDeepestLevel) {
    return std::to_string(levels) + " levels deep; a disc holds " +
           std::to_string(kDeepestLevel) + " below its root";
  }
  size_t start = 0;
  while (start <= item.path.size()) {
    size_t end = std::min(item.path.find('/', start), item.path.size());
    const std::string level = item.path.substr(start, end - start);
    size_t units = 0;
    for (size_t i = 0; i < level.size();) {
      uint32_t code;
      size_t length = DecodeUtf8(reinterpret_cast<const unsigned char*>(level.data()) + i,
                                 level.size() - i, &code);
      if (length == 0) return "the name is not UTF-8";
      units += code > 0xFFFF ? 2 : 1;
      i += length;
    }
    if (units > kJolietNameMax) {
      return Quoted(level) + " has " + std::to_string(units) + " characters; a disc's names hold " +
             std::to_string(kJolietNameMax);
    }
    start = end + 1;
  }
  return "";
}

// Where an entry names each file of medium `index`: its group's line, in
// the order the installer reads them.
std::vector<std::pair<std::string, size_t>> EntryFiles(const ScriptEntries& script,
                                                       const MediaFolders& media, size_t index) {
  std::vector<std::pair<std::string, size_t>> files;
  for (const std::string& name : NamedGroups(script)) {
    const ScriptEntry* group = FindEntry(script, name);
    if (!group) continue;
    for (const GroupItem& item : SplitGroup(ValueOf(*group))) {
      MediumPath file;
      std::string why;
      if (item.IsFolder() || item.source.empty() || !media.Locate(item, &file, &why) ||
          file.first != index) {
        continue;
      }
      files.push_back({file.second, group->where});
    }
  }
  return files;
}

// The files of one disc in their order, each path once, at its first
// place.
class DiscFiller {
 public:
  DiscFiller(DiscPlan* plan, const MediumSource& source) : plan_(plan), source_(source) {}

  // The first disc's setup.exe and setup.dat are the ones given, whatever
  // the folder holds.
  void PlaceGiven(const std::string& path, const std::string& bytes, long long modified) {
    DiscFile file;
    file.path = path;
    file.bytes = bytes;
    file.size = bytes.size();
    file.modified = modified;
    Place(file);
    passedOver_.insert(DiscNameKey(path));
  }
  void Place(const MediumItem& item, size_t where) {
    DiscFile file;
    file.path = item.path;
    file.folder = item.kind == host::PathKind::kFolder;
    file.size = item.bytes;
    file.modified = item.modified;
    file.source = &source_;
    file.where = where;
    Place(file);
  }

 private:
  void Place(const DiscFile& file) {
    if (passedOver_.count(DiscNameKey(file.path)) || !placed_.insert(file.path).second) return;
    plan_->files.push_back(file);
  }

  DiscPlan* plan_;
  const MediumSource& source_;
  std::set<std::string> passedOver_, placed_;
};

}  // namespace

bool ParseCapacity(const std::string& text, unsigned long long* bytes) {
  static const std::map<std::string, unsigned long long> kDiscs = {
      {"cd", kCdSectors}, {"dvd", kDvdSectors}, {"dvd-dl", kDvdDualSectors}};
  auto disc = kDiscs.find(text);
  if (disc != kDiscs.end()) {
    *bytes = SectorBytes(disc->second);
    return true;
  }
  if (text.empty() || text.size() > 19 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  *bytes = std::stoull(text);
  return *bytes > 0;
}

unsigned long long SectorBytes(unsigned long long sectors) { return sectors * kSectorSize; }

void CheckDiscFiles(DiscPlan* plan, const std::string& disc, Diagnostics* out) {
  std::map<std::string, const DiscFile*> stored;  // the stored name's key -> file
  for (const DiscFile& file : plan->files) {
    size_t where = file.where;
    std::string why = NameProblem(file);
    if (why.empty() && file.size >= kFileSizeLimit) {
      why = std::to_string(file.size) + " bytes; a disc holds files below 4 GiB";
    }
    auto other = stored.emplace(StoredKey(file.path), &file);
    if (why.empty() && !other.second) {
      why = "one name with " + other.first->second->path + " on the disc as Windows reads it";
      where = std::max(where, other.first->second->where);
    }
    if (!why.empty()) AddError(out, where, disc + ": " + file.path + ": " + why);
    plan->sectors += Sectors(file.size);
  }
}

std::vector<DiscPlan> PlanDiscs(const ScriptEntries& script, const MediaFolders& media,
                                const DiscOptions& options, Diagnostics* out) {
  std::vector<DiscPlan> plans;
  if (!media.Source(media.Media().size() - 1)) {
    size_t folders = 0;
    while (media.Source(folders)) ++folders;
    AddError(out, 0, "a --media folder for each of the script's " +
                         std::to_string(media.Media().size()) + " media, not " +
                         std::to_string(folders) + ": a release is all its discs");
  }
  std::map<std::string, std::string> labels;  // key -> the MEDIA entry that has it
  for (size_t index = 0; media.Source(index); ++index) {
    const MediumSource& source = *media.Source(index);
    const std::string medium = Shown(std::string(1, media.Media()[index]));
    const std::string key = "MEDIA" + medium;
    DiscPlan plan;
    plan.image = "disc" + std::to_string(index + 1) + ".iso";
    const std::string disc = "disc " + std::to_string(index + 1) + " (" + source.Where() + ")";
    MediumEntry entry = MediumEntryOf(script, media.Media()[index]);
    plan.label = entry.label;
    plan.where = entry.where;
    std::string problem = entry.present ? LabelProblem(entry.label)
                                        : "no " + key + " entry: the disc takes its label from it";
    if (problem.empty() && labels.count(DiscNameKey(entry.label))) {
      problem = "the label " + Quoted(Shown(entry.label)) + " is " +
                labels[DiscNameKey(entry.label)] +
                "'s too: the installer would take either disc for the other";
    }
    if (!problem.empty()) AddError(out, entry.where, key + ": " + problem);
    labels[DiscNameKey(entry.label)] = key;

    std::vector<MediumItem> items;
    if (source.IsImage()) {
      AddError(out, 0, source.Where() + " is a disc image: image takes a folder per medium");
      continue;
    }
    if (!source.List(&items, &problem)) {
      AddError(out, 0, problem);
      continue;
    }
    // An entry finds its file as Windows would: by its own name first.
    std::map<std::string, const MediumItem*> byPath, byKey;
    for (const MediumItem& item : items) {
      byPath[item.path] = &item;
      byKey.emplace(DiscNameKey(item.path), &item);
    }
    DiscFiller filler(&plan, source);
    if (index == 0) {
      auto own = byKey.find(DiscNameKey(kProgramName));
      if (options.setupExeGiven) {
        filler.PlaceGiven(kProgramName, options.setupExe, options.now);
      } else if (own != byKey.end()) {
        filler.Place(*own->second, 0);
      } else {
        AddError(out, 0, disc + ": no setup.exe at its root: put it there or give --setup-exe");
      }
      if (byKey.count(DiscNameKey(kScriptName))) {
        AddWarning(out, 0, disc + ": its setup.dat is replaced by the one built from the source");
      }
      filler.PlaceGiven(kScriptName, options.setupDat, options.now);
    }
    for (const auto& [path, where] : EntryFiles(script, media, index)) {
      auto exact = byPath.find(path);
      auto alike = byKey.find(DiscNameKey(path));
      const MediumItem* item = exact != byPath.end() ? exact->second
                               : alike != byKey.end() ? alike->second
                                                      : nullptr;
      if (!item || item->kind != host::PathKind::kFile) {
        AddError(out, where, disc + ": missing file " + source.Name(path));
      } else {
        filler.Place(*item, where);
      }
    }
    for (const MediumItem& item : items) filler.Place(item, 0);
    CheckDiscFiles(&plan, disc, out);
    if (SectorBytes(plan.sectors + kHeadSectors) > options.capacity) {
      AddError(out, entry.where, key + ": " + disc + " needs at least " +
                                     std::to_string(SectorBytes(plan.sectors + kHeadSectors)) +
                                     " bytes; the disc holds " + std::to_string(options.capacity));
    }
    plans.push_back(plan);
  }
  return plans;
}

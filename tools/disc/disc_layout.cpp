#include "tools/disc/disc_layout.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/cp932.h"
#include "base/safe_paths.h"
#include "script/setup_dat_format.h"
#include "tools/disc/disc_writer.h"
#include "tools/disc/iso9660.h"
#include "tools/host/text_codec.h"
#include "tools/media/setup_exe.h"

namespace {

// What ISO 9660 with Joliet holds. Windows reads the Joliet volume name, 16
// UCS-2 characters; the primary one, for systems without Joliet, only
// capitals, digits and '_'.
constexpr size_t kLabelMax = 16;
constexpr size_t kJolietNameMax = 64;  // UTF-16 units of one name
constexpr size_t kDeepestLevel = 7;    // names below the root (8 levels with it)
constexpr unsigned long long kFileSizeLimit = 1ull << 32;
// Disc sizes in sectors: CD-R of 80 minutes, the smaller of DVD-R and DVD+R
// (one layer, two layers).
constexpr unsigned long long kCdSectors = 360000;
constexpr unsigned long long kDvdSectors = 2295104;
constexpr unsigned long long kDvdDualSectors = 4171712;
// The names a warning lists of what no entry names.
constexpr size_t kLeftOffNamed = 10;

std::string Quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }


// "" when Windows opens a file of this one name (one level) and the disc
// stores it as it is: a name as the installer judges names
// (base/safe_paths.h), and no '\\', which Windows takes for a separator,
// or ';', which ends a name on the disc.
std::string WindowsNameProblem(const std::string& level) {
  // A character outside code page 932 is one Windows takes in a name.
  std::string cp932, unused;
  Utf8ToCp932(level, &cp932, &unused, '_');
  if (const char* why = ::NameProblem(cp932.data(), cp932.size(), false)) return why;
  for (char c : {'\\', ';'}) {
    if (level.find(c) != std::string::npos) {
      return "holds \"" + std::string(1, c) + "\", which " +
             (c == ';' ? "the disc stores otherwise" : "Windows does not take in a name");
    }
  }
  return "";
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
    if (level.empty()) return "a name of no characters";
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
    std::string why = WindowsNameProblem(level);
    if (!why.empty()) return Quoted(level) + ": " + why;
    start = end + 1;
  }
  return "";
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
    file.size = item.bytes;
    file.modified = item.modified;
    file.source = &source_;
    file.where = where;
    Place(file);
  }

  // Whether the medium's file at `path` is on the disc, or stands for
  // the one given.
  bool Has(const std::string& path) const {
    return placed_.count(path) || passedOver_.count(DiscNameKey(path));
  }

 private:
  void Place(const DiscFile& file) {
    if (Has(file.path)) return;
    placed_.insert(file.path);
    plan_->files.push_back(file);
  }

  DiscPlan* plan_;
  const MediumSource& source_;
  std::set<std::string> passedOver_, placed_;
};

// Names what the folder holds beyond the disc's files: no entry names it,
// so no player gets it (a folder none of whose files is named, once).
void WarnLeftOff(const std::vector<MediumItem>& items, const DiscFiller& filler,
                 const std::string& disc, Diagnostics* out) {
  // Each folder that holds something of the disc, at any depth.
  std::vector<bool> onDisc(items.size());
  std::set<std::string> holding;
  for (size_t i = 0; i < items.size(); ++i) {
    onDisc[i] = filler.Has(items[i].path);
    const std::string& path = items[i].path;
    for (size_t slash = path.find('/'); onDisc[i] && slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      holding.insert(path.substr(0, slash));
    }
  }
  // The folder comes before what it holds: what a folder left off whole
  // holds is not named again.
  std::set<std::string> leftFolders;
  std::vector<std::string> leftOff;  // a folder left off whole ends in '/'
  for (size_t i = 0; i < items.size(); ++i) {
    const MediumItem& item = items[i];
    const size_t slash = item.path.rfind('/');
    const bool folder = item.kind == host::PathKind::kFolder;
    if (slash != std::string::npos && leftFolders.count(item.path.substr(0, slash))) {
      if (folder) leftFolders.insert(item.path);
    } else if (folder && !holding.count(item.path)) {
      leftFolders.insert(item.path);
      leftOff.push_back(item.path + "/");
    } else if (!folder && !onDisc[i]) {
      leftOff.push_back(item.path + (item.problem.empty() ? "" : " (" + item.problem + ")"));
    }
  }
  if (leftOff.empty()) return;
  std::string names;
  for (size_t i = 0; i < leftOff.size() && i < kLeftOffNamed; ++i) {
    names += (i ? ", " : "") + leftOff[i];
  }
  if (leftOff.size() > kLeftOffNamed) {
    names += " and " + std::to_string(leftOff.size() - kLeftOffNamed) + " more";
  }
  AddWarning(out, 0,
             disc + ": left off the disc, as no entry names " +
                 (leftOff.size() == 1 ? "it: " : "them: ") + names);
}

}  // namespace

std::vector<NamedFile> NamedFiles(const ScriptEntries& script, const ReleaseMedia& media) {
  std::vector<NamedFile> files;
  for (const std::string& name : NamedGroups(script)) {
    const ScriptEntry* group = FindEntry(script, name);
    if (!group) continue;
    for (const GroupItem& item : SplitGroup(ValueOf(*group))) {
      MediumPath file;
      std::string why;
      if (item.IsFolder() || item.source.empty() || !media.Locate(item, &file, &why)) continue;
      files.push_back({item, file, group->where});
    }
  }
  return files;
}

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

unsigned long long SectorBytes(unsigned long long sectors) { return sectors * kSector; }

void CheckDiscFiles(DiscPlan* plan, const std::string& disc, Diagnostics* out) {
  // Each key of a file or folder and the path that has it: two of one key
  // are one on Windows.
  struct Seen {
    std::string path;
    const DiscFile* file;
    bool folder;
  };
  std::map<std::string, Seen> keys;
  for (const DiscFile& file : plan->files) {
    size_t where = file.where;
    std::string why = NameProblem(file);
    if (why.empty() && file.size >= kFileSizeLimit) {
      why = std::to_string(file.size) + " bytes; a disc holds files below 4 GiB";
    }
    for (size_t end = 0; why.empty() && end != std::string::npos;) {
      end = file.path.find('/', end + 1);
      const std::string path = file.path.substr(0, end);
      const bool folder = end != std::string::npos;
      auto other = keys.emplace(DiscNameKey(path), Seen{path, &file, folder});
      const Seen& seen = other.first->second;
      if (!other.second && (seen.path != path || !folder || !seen.folder)) {
        why = "one name with " + seen.file->path + " on the disc as Windows reads it";
        where = std::max(where, seen.file->where);
      }
    }
    if (!why.empty()) AddError(out, where, disc + ": " + file.path + ": " + why);
  }
}

std::vector<DiscPlan> PlanDiscs(const ScriptEntries& script, const ReleaseMedia& media,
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
  const std::vector<NamedFile> named = NamedFiles(script, media);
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
    DiscFiller filler(&plan, source);
    if (index == 0) {
      if (options.setupExeGiven) {
        filler.PlaceGiven(kProgramFileName, options.setupExe, options.now);
      } else {
        AddError(out, 0, disc + ": no setup.exe at its root: put it there or give --setup-exe");
      }
      if (source.Find(kScriptFileName).kind == host::PathKind::kFile) {
        AddWarning(out, 0, disc + ": its setup.dat is replaced by the one built from the source");
      }
      filler.PlaceGiven(kScriptFileName, options.setupDat, options.now);
    }
    // An entry finds its file as Windows would.
    for (const NamedFile& file : named) {
      if (file.file.first != index) continue;
      MediumItem item = source.Find(file.file.second);
      if (item.kind != host::PathKind::kFile) {
        AddError(out, file.where,
                 disc + ": " + source.Name(file.file.second) + ": " +
                     (item.problem.empty() ? "missing file" : item.problem));
      } else {
        filler.Place(item, file.where);
      }
    }
    WarnLeftOff(items, filler, disc, out);
    CheckDiscFiles(&plan, disc, out);
    plan.sectors = ImageSectors(plan);
    if (SectorBytes(plan.sectors) > options.capacity) {
      AddError(out, entry.where,
               key + ": " + disc + " needs " + std::to_string(SectorBytes(plan.sectors)) +
                   " bytes; the disc holds " + std::to_string(options.capacity));
    }
    plans.push_back(plan);
  }
  return plans;
}

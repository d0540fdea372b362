/*
 * Maps a setup script's media characters to the folders and images a publisher names, and finds
 * each entry's file on them. Set collects the MEDIAx characters after '0', opens one source per
 * name in that order and reduces INSTFROM to a relative path; Set must run first. MatchLabels may
 * then reorder the sources by disc label. Locate turns an entry into a medium index and a '/'
 * path. Measure reads each medium once and hands a file's facts to every entry that names it in
 * any spelling Windows treats as one.
 */
#include "tools/media/release_media.h"

#include <algorithm>
#include <map>

#include "tools/host/host.h"
#include "tools/host/text_codec.h"

namespace {

constexpr char kMediaKey[] = "MEDIA";
// The key's length without its terminating null: 5.
constexpr size_t kMediaKeyLength = sizeof kMediaKey - 1;

}  // namespace

MediumEntry MediumEntryOf(const ScriptEntries& script, char medium) {
  MediumEntry result;
  const ScriptEntry* entry = FindEntry(script, kMediaKey + std::string(1, medium));
  if (!entry) return result;
  result.present = true;
  result.where = entry->where;
  const std::string value = ValueOf(*entry);
  // The name is everything before the first comma; the label runs from there to the second comma
  // or to the end. "Disc 2,D2,x" gives name "Disc 2" and label "D2", and a value without a comma
  // gives only a name.
  size_t comma = value.find(',');
  result.name = value.substr(0, comma);
  if (comma != std::string::npos) {
    result.label = value.substr(comma + 1, value.find(',', comma + 1) - comma - 1);
  }
  return result;
}

bool ReleaseMedia::Set(const ScriptEntries& script,
                       const std::vector<std::string>& folders,
                       std::string* problem) {
  media_ = "0";
  for (const ScriptEntry& entry : script) {
    const std::string key = KeyOf(entry);
    // Only keys of exactly MEDIA plus one character count, each character once; MEDIA0 adds
    // nothing because '0' is already there.
    if (key.size() == kMediaKeyLength + 1 &&
        key.compare(0, kMediaKeyLength, kMediaKey) == 0 &&
        media_.find(key.back()) == std::string::npos) {
      media_ += key.back();
    }
  }
  // Sorting compares unsigned bytes after the leading '0', so a byte above 0x7F sorts after ASCII.
  // MEDIA3 and MEDIA2 give "023".
  std::sort(media_.begin() + 1, media_.end(),
            [](char a, char b) { return static_cast<unsigned char>(a) <
                                        static_cast<unsigned char>(b); });
  failure_ = Cause::kCommandLine;
  // Fewer folders than media is allowed; Locate reports each medium left without one.
  if (folders.size() > media_.size()) {
    *problem = std::to_string(folders.size()) + " --media folders for " +
               std::to_string(media_.size()) + " media (" + MediaOrder() + ")";
    return false;
  }
  sources_.clear();
  for (const std::string& folder : folders) {
    // OpenMedium overwrites failure_ on every call.
    sources_.push_back(OpenMedium(folder, problem, &failure_));
    // If one source fails to open, all are dropped, and HasMedia is then false.
    if (!sources_.back()) {
      sources_.clear();
      return false;
    }
  }

  // INSTFROM as the installer expands it: up to a '?'; a reference only the
  // installer can resolve. A leading ".." stays at the disc's root.
  const ScriptEntry* from = FindEntry(script, "INSTFROM");
  std::string subfolder = from ? ValueOf(*from) : std::string();
  subfolder = subfolder.substr(0, subfolder.find('?'));
  subfolderKnown_ = subfolder.find('<') == std::string::npos;
  // "..\\DATA?x" is cut at '?' to "..\\DATA", and then loses "..\\" to give "DATA".
  if (subfolder.compare(0, 2, "..") == 0) {
    subfolder.erase(0, subfolder.compare(0, 3, "..\\") == 0 ? 3 : 2);
  }
  subfolder_ = Shown(subfolder);
  // The replacement comes after Shown because in UTF-8 the byte 0x5C is only the backslash, while
  // in code page 932 it can be the second byte of a two-byte character.
  std::replace(subfolder_.begin(), subfolder_.end(), '\\', '/');
  return true;
}

std::string ReleaseMedia::MediaOrder() const {
  std::string order;
  for (char medium : media_) {
    if (!order.empty()) order += ", ";
    order += Shown(std::string(1, medium));
  }
  return order;
}

bool ReleaseMedia::Locate(const GroupItem& entry, MediumPath* file,
                          std::string* why) const {
  // An index into media_ is also an index into sources_, since Set opens the sources in that order
  // and MatchLabels reorders the sources onto media_'s places.
  size_t index = media_.find(entry.medium);
  const std::string medium = Shown(std::string(1, entry.medium));
  if (index == std::string::npos) {
    *why = UnknownMediumText(entry.medium);
    return false;
  }
  if (index >= sources_.size()) {
    *why = "no --media folder for medium " + medium + " (the media in their order: " +
           MediaOrder() + ")";
    return false;
  }
  std::string path = Shown(entry.File());
  std::replace(path.begin(), path.end(), '\\', '/');
  // Only medium 0 gets the INSTFROM prefix, and only medium 0 needs it resolved. INSTFROM
  // "..\\DATA" with file "BIN\\A.EXE" on medium '0' gives {0, "DATA/BIN/A.EXE"}.
  if (index == 0 && !subfolder_.empty()) {
    if (!subfolderKnown_) {
      *why = "INSTFROM holds a <NAME> reference, which only the installer resolves";
      return false;
    }
    path = subfolder_ + '/' + path;
  }
  *file = {index, path};
  return true;
}

std::vector<std::string> ReleaseMedia::PlacesOnAnyDisc(const GroupItem& entry) const {
  std::vector<std::string> places;
  GroupItem onFirst = entry;
  // The entry is located as if on medium 0 to get its INSTFROM form. If that fails, for example
  // with no sources or a <NAME> reference, only the root form is returned.
  onFirst.medium = media_[0];
  MediumPath underFrom;
  std::string why;
  if (Locate(onFirst, &underFrom, &why)) places.push_back(underFrom.second);
  std::string atRoot = Shown(entry.File());
  std::replace(atRoot.begin(), atRoot.end(), '\\', '/');
  places.push_back(atRoot);
  return places;
}

void ReleaseMedia::Measure(const std::vector<MediumPath>& files, FileMeasurer& measurer,
                           std::vector<FileFacts>* facts, std::vector<std::string>* why) const {
  facts->assign(files.size(), FileFacts());
  why->assign(files.size(), std::string());
  std::vector<bool> handed(files.size(), false);
  for (size_t medium = 0; medium < sources_.size(); ++medium) {
    // One file may serve two entries, also under two names Windows takes
    // for one.
    std::multimap<std::string, size_t> wanted;
    std::vector<std::string> paths;
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i].first != medium) continue;
      // Entries are grouped by DiscNameKey. The first spelling of a key is the one read, and every
      // index under that key gets its result, so two spellings that fold alike cost one read.
      const std::string key = DiscNameKey(files[i].second);
      if (wanted.count(key) == 0) paths.push_back(files[i].second);
      wanted.emplace(key, i);
    }
    std::string problem;
    sources_[medium]->Read(paths, [&](const std::string& path, const BlockReader& reader) {
      FileFacts measured;
      std::string failure;
      // A failed measurement with no reason gets a generic one, so it never looks like success.
      if (!measurer.Measure(reader, &measured, &failure) && failure.empty()) {
        failure = "an input or output error";
      }
      // The callback matches by the key of the path the medium hands back, whichever spelling that
      // is.
      auto range = wanted.equal_range(DiscNameKey(path));
      for (auto it = range.first; it != range.second; ++it) {
        (*facts)[it->second] = measured;
        (*why)[it->second] = failure;
        handed[it->second] = true;
      }
    }, &problem);
    // A file not handed over stays unread, for the medium's reason.
    for (const auto& [path, i] : wanted) {
      if (!handed[i]) (*why)[i] = problem.empty() ? "not found on the medium" : problem;
    }
  }
}

std::vector<std::string> ReleaseMedia::MatchLabels(const ScriptEntries& script) {
  const size_t given = sources_.size();
  std::vector<size_t> place(given, given);  // index in media_ by label
  std::vector<bool> taken(given, false);
  // Each image takes the first untaken medium among the first `given` whose MEDIA label folds
  // alike with the image's label. A medium without a MEDIA entry has an empty label and takes no
  // image. If one image finds no medium, matching is abandoned and the order stays as given.
  for (size_t i = 0; i < given; ++i) {
    if (!sources_[i]->IsImage()) continue;
    for (size_t m = 0; m < given; ++m) {
      const std::string label = Shown(MediumEntryOf(script, media_[m]).label);
      if (!taken[m] && !label.empty() &&
          DiscNameKey(label) == DiscNameKey(sources_[i]->Label())) {
        place[i] = m;
        taken[m] = true;
        break;
      }
    }
    if (place[i] == given) return {};
  }
  size_t next = 0;
  // Folders fill the free places in their order; there are as many places as sources, so `next`
  // stays in range.
  for (size_t i = 0; i < given; ++i) {
    if (sources_[i]->IsImage()) continue;
    while (taken[next]) ++next;
    place[i] = next;
    taken[next] = true;
  }
  std::vector<std::string> facts;
  std::vector<std::unique_ptr<MediumSource>> ordered(given);
  // Example: media "012" with --media x.iso, f, g, where x.iso carries MEDIA2's label, gives place
  // [2, 0, 1]. sources_ becomes f, g, x.iso, and each of the three gets a fact.
  for (size_t i = 0; i < given; ++i) {
    if (place[i] != i) {
      facts.push_back("disc " + std::to_string(i + 1) + " of --media (" + sources_[i]->Where() +
                      ") holds " + sources_[i]->Label() + ", MEDIA" +
                      Shown(std::string(1, media_[place[i]])) + "'s label: taken as disc " +
                      std::to_string(place[i] + 1));
    }
    ordered[place[i]] = std::move(sources_[i]);
  }
  sources_ = std::move(ordered);
  return facts;
}

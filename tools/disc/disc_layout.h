// What goes on each disc of a release, in which order, and what a disc
// cannot carry. One disc per medium of the script, labelled as its MEDIAx
// entry says; the first holds setup.exe and setup.dat at its root. Each
// disc holds the files the entries name on its medium, in the order the
// installer reads them (the groups as the install types name them), so
// that a drive reads forward; what else its folder holds is left off, with
// a warning.
#ifndef TOOLS_DISC_DISC_LAYOUT_H_
#define TOOLS_DISC_DISC_LAYOUT_H_

#include <string>
#include <vector>

#include "tools/media/release_media.h"
#include "tools/script/script_entries.h"

// A file of a disc; its folders follow from the paths.
struct DiscFile {
  std::string path;  // on the disc, '/' between levels, UTF-8
  unsigned long long size = 0;
  long long modified = 0;  // seconds since 1970
  // Its bytes: `bytes` when `source` is null, else `source`'s file at `path`.
  const MediumSource* source = nullptr;
  std::string bytes;
  size_t where = 0;  // the line of the entry that names it, 0 for none
};

struct DiscPlan {
  std::string label;  // the volume label, as the MEDIA entry writes it
  size_t where = 0;   // the MEDIA entry's line
  std::string image;  // disc1.iso, disc2.iso, ...
  std::vector<DiscFile> files;  // in the order they go onto the disc
  unsigned long long sectors = 0;  // the whole image's
};

struct DiscOptions {
  unsigned long long capacity = 0;  // bytes a disc holds
  std::string setupDat;  // the built file
  std::string setupExe;  // its bytes: the first folder's own or the one given
  bool setupExeGiven = false;  // false: there is none
  long long now = 0;     // the time setup.dat and setup.exe carry
};

// A file an entry names: the entry, where it lies on the media, and the
// line of its group.
struct NamedFile {
  GroupItem item;
  MediumPath file;
  size_t where = 0;
};
// The files the entries name on `media`, in the order the installer reads
// them (the groups as the install types name them); an entry whose file
// cannot be located is left out.
std::vector<NamedFile> NamedFiles(const ScriptEntries& script, const ReleaseMedia& media);

// "" when `label` can be a disc's label, else why not.
std::string LabelProblem(const std::string& label);

// The disc sizes --capacity names: cd, dvd, dvd-dl or a number of bytes.
bool ParseCapacity(const std::string& text, unsigned long long* bytes);

// One plan per medium in the order of `media`, whose sources must be
// folders; what a disc cannot carry goes into `diagnostics` as an error,
// with the line of its entry where it has one.
std::vector<DiscPlan> PlanDiscs(const ScriptEntries& script, const ReleaseMedia& media,
                                const DiscOptions& options, Diagnostics* diagnostics);

// Adds to `diagnostics` what of the plan's files a disc cannot carry (each
// reported as "`disc`: path: why"): names Windows would not open or the
// disc would store otherwise, two names Windows takes for one, sizes.
void CheckDiscFiles(DiscPlan* plan, const std::string& disc, Diagnostics* diagnostics);

// The bytes an image of `sectors` takes, 2048 each.
unsigned long long SectorBytes(unsigned long long sectors);

#endif  // TOOLS_DISC_DISC_LAYOUT_H_

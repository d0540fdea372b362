// setupdat image SOURCE --media DIR ... -o OUTDIR [--setup-exe FILE]
//                [--capacity cd|dvd|dvd-dl|BYTES] [--strict] [-q] [--progress]
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "tools/command/command_line.h"
#include "tools/command/commands.h"
#include "tools/disc/disc_layout.h"
#include "tools/disc/disc_writer.h"
#include "tools/host/files.h"
#include "tools/script/group_entries.h"
#include "tools/media/release_media.h"
#include "tools/compiler/setup_dat_writer.h"
#include "tools/media/setup_exe.h"
#include "tools/host/text_codec.h"

namespace {

// Used when --capacity is not given.
const char kDefaultCapacity[] = "dvd";
// The suffix an image carries until it is whole and read back. StaleImages removes leftovers that
// end with it.
const char kPartial[] = ".part";  // an image being written

// Removal results are ignored, so paths that do not exist can be passed too.
void RemoveFiles(const std::vector<std::string>& files) {
  for (const std::string& file : files) host::RemoveFile(file);
}

// The first folder's setup.exe, or the one given; false with `problem`.
bool SetupExeBytes(const ParsedArgs& parsed, const ReleaseMedia& media, std::string* bytes,
                   std::string* where, std::string* problem) {
  // A given --setup-exe takes the place of the first medium's own program.
  if (parsed.Has("--setup-exe")) {
    *where = parsed.Values("--setup-exe")[0];
    return ReadWholeFile(*where, bytes, problem);
  }
  const MediumSource* first = media.Source(0);
  // A first medium without the program is not an error: the function returns true with `where`
  // left empty, which the caller reads as no program given.
  if (!first || first->Find(kProgramFileName).kind != host::PathKind::kFile) return true;
  *where = first->Name(kProgramFileName);
  return ReadMediumFile(*first, kProgramFileName, bytes, problem);
}

// Each image written read again as verify reads a disc: its label, each
// file where the plan put it, the bytes of setup.exe and setup.dat, and
// every entry's file with its size and CRC-32. "" when all are right.
std::string ReadBack(const std::vector<std::string>& images, const std::vector<DiscPlan>& plans,
                     const ScriptEntries& script, FileMeasurer& progress) {
  ReleaseMedia discs;
  std::string problem;
  // The images are opened as media, so a failure here is a problem with what was written.
  if (!discs.Set(script, images, &problem)) return problem;
  for (size_t i = 0; i < plans.size(); ++i) {
    const MediumSource& disc = *discs.Source(i);
    // The label must read back exactly as planned.
    if (disc.Label() != plans[i].label) return disc.Where() + ": labelled \"" + disc.Label() + "\"";
    for (const DiscFile& file : plans[i].files) {
      MediumItem found = disc.Find(file.path);
      if (found.kind != host::PathKind::kFile || found.bytes != file.size) {
        return disc.Name(file.path) + ": not on the disc as written";
      }
      // A source-backed file gets only the presence and size check here; the entries' files are
      // measured below.
      if (file.source) continue;
      std::string again, why;
      if (!ReadMediumFile(disc, file.path, &again, &why)) return disc.Name(file.path) + ": " + why;
      if (again != file.bytes) return disc.Name(file.path) + ": other bytes than written";
    }
  }
  const std::vector<NamedFile> named = NamedFiles(script, discs);
  std::vector<MediumPath> files;
  for (const NamedFile& file : named) files.push_back(file.file);
  std::vector<FileFacts> facts;
  std::vector<std::string> unread;
  // Measures every named file; `facts` and `unread` line up with `files` by index.
  discs.Measure(files, progress, &facts, &unread);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = discs.Source(files[i].first)->Name(files[i].second);
    if (!unread[i].empty()) return path + ": " + unread[i];
    // An empty difference means the size and CRC match the entry.
    if (!EntryDifference(named[i].item, facts[i].bytes, facts[i].crc).empty()) {
      return path + ": not the file its entry names";
    }
  }
  return "";
}

// The images an earlier run left beyond this release's discs, and the
// partial ones of a run that was interrupted.
std::vector<std::string> StaleImages(const std::string& outdir, size_t discs) {
  std::vector<std::string> stale;
  std::error_code error;
  // A directory that cannot be listed, or an error partway through, simply ends the scan.
  for (std::filesystem::directory_iterator it(std::filesystem::u8path(outdir), error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    unsigned number = 0;
    // Names that do not start with disc and a number are skipped.
    if (sscanf(name.c_str(), "disc%u", &number) != 1) continue;
    const std::string image = "disc" + std::to_string(number) + ".iso";
    // Rebuilding the name accepts only exact forms: with 2 discs, disc3.iso and disc1.iso.part are
    // stale, while disc2.iso and disc03.iso are not.
    if ((name == image && number > discs) || name == image + kPartial) {
      stale.push_back(JoinHostPath(outdir, name));
    }
  }
  return stale;
}

}  // namespace

ToolExit RunImage(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  // Usage requires exactly one SOURCE and one -o, at least one --media, and at most one
  // --setup-exe and one --capacity.
  if (!ParseArgs(args,
                 {{"-o", true}, {"--media", true}, {"--setup-exe", true}, {"--capacity", true},
                  {"--strict", false}, {"-q", false}, {"--progress", false}},
                 &parsed, &problem) ||
      parsed.positional.size() != 1 || parsed.Values("-o").size() != 1 ||
      !parsed.Has("--media") || parsed.Values("--setup-exe").size() > 1 ||
      parsed.Values("--capacity").size() > 1) {
    PrintError(io, "image: " + (problem.empty() ? "expected one SOURCE, --media DIR and -o "
                                                  "OUTDIR (setupdat image --help)"
                                                : problem));
    return ToolExit::kUsage;
  }
  DiscOptions options;
  const std::string capacity =
      parsed.Has("--capacity") ? parsed.Values("--capacity")[0] : kDefaultCapacity;
  if (!ParseCapacity(capacity, &options.capacity)) {
    PrintError(io, "image: --capacity takes cd, dvd, dvd-dl or a number of bytes, not " +
                       capacity);
    return ToolExit::kUsage;
  }
  const std::string source = parsed.positional[0];
  const std::string outdir = parsed.Values("-o")[0];
  std::string text;
  if (!ReadInputFile(io, source, &text)) return ToolExit::kIo;
  // Set once for the whole run and passed to PlanDiscs; WriteDiscImage takes its own time() when
  // it writes.
  options.now = static_cast<long long>(time(nullptr));

  // setup.dat as build makes it, then the discs around it.
  SetupDatOptions build;
  build.media = parsed.Values("--media");
  build.progress = io.err;
  build.progressLines = parsed.Has("--progress");
  SetupDatResult result = BuildSetupDat(text, build);
  Diagnostics diagnostics = result.diagnostics;
  std::vector<DiscPlan> plans;
  ReleaseMedia media;
  // Without a built setup.dat there is nothing to plan, but its diagnostics still print below.
  if (result.ok) {
    options.setupDat = result.bytes;
    media.Set(result.entries, build.media, &problem);  // build has opened them already
    std::string program;
    if (!SetupExeBytes(parsed, media, &options.setupExe, &program, &problem)) {
      PrintError(io, "image: cannot read " + program + ": " + problem);
      return ToolExit::kIo;
    }
    // Set only when a setup.exe was found or given.
    options.setupExeGiven = !program.empty();
    const std::string why = program.empty() ? "" : SetupExeProblem(options.setupExe, false);
    if (!why.empty()) AddError(&diagnostics, 0, program + ": " + why);
    // Runs after SetupExeProblem, so the check sees the program as it was read.
    StampChecksum(&options.setupExe);
    plans = PlanDiscs(result.entries, media, options, &diagnostics);
  }
  const bool quiet = parsed.Has("-q");
  PrintDiagnostics(io, source, diagnostics, quiet);
  // Any error, whether from build, setup.exe or planning, stops the run before the output folder
  // is touched.
  if (HasErrors(diagnostics)) {
    PrintError(io, "nothing written to " + outdir);
    return ExitFor(result.refusal);
  }
  size_t warnings = std::count_if(diagnostics.begin(), diagnostics.end(),
                                  [](const Diagnostic& d) { return d.warning; });
  // --strict refuses on any warning and still writes nothing.
  if (parsed.Has("--strict") && warnings) {
    PrintError(io, "--strict: " + std::to_string(warnings) + " warning" +
                       (warnings == 1 ? "" : "s") + "; nothing written to " + outdir);
    return ToolExit::kStrict;
  }

  std::error_code error;
  // An error here is not reported; the image opens below then fail with their own reason.
  std::filesystem::create_directories(std::filesystem::u8path(outdir), error);
  unsigned long long total = 0;
  for (const DiscPlan& plan : plans) {
    for (const DiscFile& file : plan.files) total += file.size;
  }
  // Under a temporary name until every image is whole and read back.
  std::vector<std::string> partial, images;
  for (const DiscPlan& plan : plans) {
    images.push_back(JoinHostPath(outdir, plan.image));
    partial.push_back(images.back() + kPartial);
  }
  {
    // The total is twice the files' bytes, covering the writing and then the reading back, all on
    // one progress bar. The braces end its scope before any result is printed.
    FileMeasurer progress(io.err, 2 * total, parsed.Has("--progress"));
    for (size_t i = 0; i < plans.size(); ++i) {
      // Any failure removes every partial image, including the ones already complete.
      if (!WriteDiscImage(plans[i], partial[i], progress, &problem)) {
        RemoveFiles(partial);
        PrintError(io, "image: " + problem + "; no image written");
        return ToolExit::kIo;
      }
    }
    problem = ReadBack(partial, plans, result.entries, progress);
  }
  if (!problem.empty()) {
    RemoveFiles(partial);
    PrintError(io, "image: read back, " + problem + "; no image written");
    return ToolExit::kIo;
  }
  // Images are renamed only after every one was read back.
  for (size_t i = 0; i < plans.size(); ++i) {
    std::filesystem::rename(std::filesystem::u8path(partial[i]), std::filesystem::u8path(images[i]),
                            error);
    if (error) {
      // Images already renamed stay in place; only the remaining partials are removed.
      RemoveFiles({partial.begin() + i, partial.end()});
      PrintError(io, "image: cannot name " + images[i] + ": " + error.message());
      return ToolExit::kIo;
    }
  }
  std::vector<std::string> summary;
  for (size_t i = 0; i < plans.size(); ++i) {
    summary.push_back(images[i] + ": " + Shown(plans[i].label) + ", " +
                      std::to_string(plans[i].files.size()) + " files, " +
                      std::to_string(SectorBytes(plans[i].sectors)) + " bytes");
  }
  // Stale images are removed only after a successful run, and each is reported only when its
  // removal succeeds.
  for (const std::string& stale : StaleImages(outdir, plans.size())) {
    if (host::RemoveFile(stale)) summary.push_back(stale + ": removed, an earlier run's");
  }
  // -q hides the summary; the diagnostics were printed earlier under the same flag.
  if (!quiet) {
    for (const std::string& line : summary) fprintf(io.out, "%s\n", line.c_str());
  }
  return ToolExit::kOk;
}

// setupdat image SOURCE --media DIR ... -o OUTDIR [--setup-exe FILE]
//                [--capacity cd|dvd|dvd-dl|BYTES] [--strict] [-q] [--progress]
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "tools/command/command_line.h"
#include "tools/command/commands.h"
#include "tools/compiler/setup_dat_writer.h"
#include "tools/disc/disc_layout.h"
#include "tools/disc/disc_writer.h"
#include "tools/host/files.h"
#include "tools/host/text_codec.h"
#include "tools/media/media_folders.h"

namespace {

const char kDefaultCapacity[] = "dvd";

// Removes the images written so far: a release is all its discs or none.
void RemoveImages(const std::vector<std::string>& images) {
  for (const std::string& image : images) host::RemoveFile(image);
}

}  // namespace

ToolExit RunImage(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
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
  options.setupExeGiven = parsed.Has("--setup-exe");
  if (options.setupExeGiven &&
      !ReadInputFile(io, parsed.Values("--setup-exe")[0], &options.setupExe)) {
    return ToolExit::kIo;
  }
  options.now = static_cast<long long>(time(nullptr));

  // setup.dat as build makes it, then the discs around it.
  SetupDatOptions build;
  build.media = parsed.Values("--media");
  build.progress = io.err;
  build.progressLines = parsed.Has("--progress");
  SetupDatResult result = BuildSetupDat(text, build);
  Diagnostics diagnostics = result.diagnostics;
  std::vector<DiscPlan> plans;
  MediaFolders media;
  if (result.ok) {
    options.setupDat = result.bytes;
    media.Set(result.entries, build.media, &problem);  // build has opened them already
    plans = PlanDiscs(result.entries, media, options, &diagnostics);
  }
  const bool quiet = parsed.Has("-q");
  PrintDiagnostics(io, source, diagnostics, quiet);
  if (HasErrors(diagnostics)) {
    PrintError(io, "nothing written to " + outdir);
    return ToolExit::kRefused;
  }
  size_t warnings = std::count_if(diagnostics.begin(), diagnostics.end(),
                                  [](const Diagnostic& d) { return d.warning; });
  if (parsed.Has("--strict") && warnings) {
    PrintError(io, "--strict: " + std::to_string(warnings) + " warning" +
                       (warnings == 1 ? "" : "s") + "; nothing written to " + outdir);
    return ToolExit::kStrict;
  }

  std::error_code error;
  std::filesystem::create_directories(std::filesystem::u8path(outdir), error);
  unsigned long long total = 0;
  for (const DiscPlan& plan : plans) {
    for (const DiscFile& file : plan.files) total += file.size;
  }
  std::vector<std::string> written;
  std::vector<std::string> summary;
  {
    FileMeasurer progress(io.err, total, parsed.Has("--progress"));
    for (const DiscPlan& plan : plans) {
      const std::string image = JoinHostPath(outdir, plan.image);
      if (!WriteDiscImage(plan, image, progress, &problem)) {
        RemoveImages(written);
        PrintError(io, "image: " + problem + "; nothing left in " + outdir);
        return ToolExit::kIo;
      }
      written.push_back(image);
      unsigned long long bytes = 0;
      host::KindOf(image, &bytes);
      if (bytes > options.capacity) {
        RemoveImages(written);
        Diagnostics full;
        AddError(&full, plan.where,
                 plan.image + " takes " + std::to_string(bytes) + " bytes; the disc holds " +
                     std::to_string(options.capacity));
        PrintDiagnostics(io, source, full, quiet);
        PrintError(io, "nothing left in " + outdir);
        return ToolExit::kRefused;
      }
      summary.push_back(image + ": " + Shown(plan.label) + ", " +
                        std::to_string(plan.files.size()) + " files and folders, " +
                        std::to_string(bytes) + " bytes");
    }
  }
  if (!quiet) {
    for (const std::string& line : summary) fprintf(io.out, "%s\n", line.c_str());
  }
  return ToolExit::kOk;
}

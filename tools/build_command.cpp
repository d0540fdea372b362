// setupdat build SOURCE -o setup.dat [--media DIR ...]
#include <algorithm>

#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/files.h"
#include "tools/setup_dat_writer.h"

// Works on its own copy of the diagnostics, so sorting leaves the caller's list alone. stable_sort
// keeps diagnostics of one line in the order they were reported, and those with where 0 come
// first.
void PrintDiagnostics(const CommandIo& io, const std::string& source, Diagnostics diagnostics) {
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.where < b.where; });
  for (const Diagnostic& d : diagnostics) {
    // A diagnostic with no line gets the bare source name: for source "game.txt", where 7 gives
    // "game.txt:7" and where 0 gives "game.txt".
    std::string where = source + (d.where ? ":" + std::to_string(d.where) : "");
    fprintf(io.err, "%s: %s%s\n", where.c_str(), d.warning ? "warning: " : "",
            d.text.c_str());
  }
}

ExitCode RunBuild(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  if (!ParseArgs(args,
                 {{"-o", true}, {"--media", true}, {"--no-trailer", false},
                  {"--bad-trailer", false}, {"--no-end-marker", false}},
                 &parsed, &problem)) {
    PrintError(io, "build: " + problem);
    return kExitUsage;
  }
  // Values holds one string for each -o given, so a repeated -o is refused here just like a
  // missing one.
  if (parsed.positional.size() != 1 || parsed.Values("-o").size() != 1) {
    PrintError(io, "build: expected one SOURCE and one -o OUTPUT (setupdat build --help)");
    return kExitUsage;
  }
  const std::string source = parsed.positional[0];
  const std::string output = parsed.Values("-o")[0];
  std::string text;
  if (!ReadInputFile(io, source, &text)) return kExitIo;

  SetupDatOptions options;
  options.media = parsed.Values("--media");
  options.progress = io.err;
  options.noTrailer = parsed.Has("--no-trailer");
  options.badTrailer = parsed.Has("--bad-trailer");
  options.noEndMarker = parsed.Has("--no-end-marker");
  SetupDatResult result = BuildSetupDat(text, options);
  // Diagnostics are printed before the result is checked, so warnings appear on success and every
  // error appears before the refusal.
  PrintDiagnostics(io, source, result.diagnostics);
  if (!result.ok) {
    PrintError(io, "nothing written to " + output);
    return kExitRefused;
  }
  if (!WriteWholeFile(output, result.bytes)) {
    PrintError(io, "cannot write " + output);
    return kExitIo;
  }
  return kExitOk;
}

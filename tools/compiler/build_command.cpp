// setupdat build SOURCE -o setup.dat [--media DIR ...] [--strict] [-q] [-v]
//               [--progress]
#include <algorithm>
#include <map>
#include <set>

#include "base/bounds.h"
#include "script/read_decimal.h"
#include "tools/command/command_line.h"
#include "tools/command/commands.h"
#include "tools/compiler/setup_dat_writer.h"
#include "tools/host/files.h"
#include "tools/host/text_codec.h"
#include "tools/media/release_media.h"
#include "tools/script/group_entries.h"

// Diagnostics are taken by value and sorted by line, then by column. The sort is stable, so equal
// positions keep their reported order, and `hinted` records the hints already printed across the
// whole list.
void PrintDiagnostics(const CommandIo& io, const std::string& source, Diagnostics diagnostics,
                      bool quiet) {
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.where != b.where ? a.where < b.where : a.column < b.column;
                   });
  std::set<std::string> hinted;
  for (const Diagnostic& d : diagnostics) {
    // A skipped warning does not mark its hint as given, so a later shown diagnostic that carries
    // the same hint still prints it.
    if (quiet && d.warning) continue;
    std::string where = source;
    if (d.where) where += ":" + std::to_string(d.where);
    // The column shows only together with a line: where 4 and column 9 give "SOURCE:4:9", while
    // where 0 gives "SOURCE" whatever the column.
    if (d.where && d.column) where += ":" + std::to_string(d.column);
    std::string text = d.text;
    if (!d.hint.empty() && hinted.insert(d.hint).second) text += " (" + d.hint + ")";
    fprintf(io.err, "%s: %s%s\n", where.c_str(), d.warning ? "warning: " : "", text.c_str());
  }
}

namespace {

// What went into setup.dat: its version, install types, groups, and the
// files and folders with the KiB each medium holds.
void PrintSummary(FILE* out, const std::string& output, const SetupDatResult& result) {
  const ScriptEntries& entries = result.entries;
  fprintf(out, "setupdat: wrote %s: %s bytes\n", output.c_str(),
          std::to_string(result.bytes.size()).c_str());
  const std::vector<std::string> groups = NamedGroups(entries);
  std::string types;
  int typeCount = 0;
  for (int n = 0; n < kMaxInstallTypes; ++n) {
    const ScriptEntry* type = FindEntry(entries, "INSTTYPE" + std::to_string(n));
    if (!type) continue;
    // The value is split at its first comma, and the second field is cut at the next comma:
    // "A,標準,説明" yields "標準". With no comma the name stays empty.
    std::vector<std::string> fields = {ValueOf(*type), ""};
    size_t comma = fields[0].find(',');
    if (comma != std::string::npos) fields[1] = fields[0].substr(comma + 1);
    fields[1] = fields[1].substr(0, fields[1].find(','));
    // The first type listed opens with " (" and later ones join with ", ". The closing parenthesis
    // is added at printing, and only when at least one type exists.
    types += (typeCount++ ? ", " : " (") + std::to_string(n) + " " + Shown(fields[1]);
  }
  fprintf(out, "  install types: %d%s\n", typeCount, typeCount ? (types + ")").c_str() : "");
  std::string names;
  for (const std::string& name : groups) names += (names.empty() ? " (" : ", ") + Shown(name);
  fprintf(out, "  groups: %zu%s\n", groups.size(), names.empty() ? "" : (names + ")").c_str());
  size_t folders = 0;
  // Keyed by the medium character, so media print in character order. Each tally counts the files
  // and sums their KiB.
  std::map<char, std::pair<size_t, long long>> media;  // files and KiB
  for (const std::string& name : groups) {
    const ScriptEntry* group = FindEntry(entries, name);
    if (!group) continue;
    for (const GroupItem& item : SplitGroup(ValueOf(*group))) {
      if (item.text.empty()) continue;
      if (item.IsFolder()) {
        ++folders;
        continue;
      }
      auto& tally = media[item.medium];
      ++tally.first;
      // A negative result from ReadDecimal adds nothing to the KiB total.
      tally.second += std::max(0, ReadDecimal(item.size.c_str()));
    }
  }
  fprintf(out, "  folders: %zu\n", folders);
  for (const auto& [medium, tally] : media) {
    const MediumEntry entry = MediumEntryOf(entries, medium);
    std::string label = entry.present ? " (" + Shown(entry.name) + ")" : "";
    fprintf(out, "  medium %s%s: %zu file%s, %s KiB\n", Shown(std::string(1, medium)).c_str(),
            label.c_str(), tally.first, tally.first == 1 ? "" : "s",
            std::to_string(tally.second).c_str());
  }
}

}  // namespace

// Runs in a fixed order: parse, read the source, build, print the diagnostics, then refuse or
// enforce --strict. Only after these does it write and summarize, so a refused build writes
// nothing.
ToolExit RunBuild(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  if (!ParseArgs(args,
                 {{"-o", true}, {"--media", true}, {"--strict", false}, {"-q", false},
                  {"-v", false}, {"--progress", false}, {"--no-trailer", false},
                  {"--bad-trailer", false}, {"--no-end-marker", false}},
                 &parsed, &problem)) {
    PrintError(io, "build: " + problem);
    return ToolExit::kUsage;
  }
  if (parsed.positional.size() != 1 || parsed.Values("-o").size() != 1) {
    PrintError(io, "build: expected one SOURCE and one -o OUTPUT (setupdat build --help)");
    return ToolExit::kUsage;
  }
  const std::string source = parsed.positional[0];
  const std::string output = parsed.Values("-o")[0];
  // An output of "-" sends setup.dat to standard output, which moves the report to standard error.
  const bool quiet = parsed.Has("-q"), toOut = output == "-";
  std::string text;
  if (!ReadInputFile(io, source, &text)) return ToolExit::kIo;

  SetupDatOptions options;
  options.media = parsed.Values("--media");
  options.progress = io.err;
  options.progressLines = parsed.Has("--progress");
  options.noTrailer = parsed.Has("--no-trailer");
  options.badTrailer = parsed.Has("--bad-trailer");
  options.noEndMarker = parsed.Has("--no-end-marker");
  SetupDatResult result = BuildSetupDat(text, options);
  PrintDiagnostics(io, source, result.diagnostics, quiet);
  // Warnings are counted over all diagnostics, including those -q kept from printing, so --strict
  // still sees them.
  size_t warnings = std::count_if(result.diagnostics.begin(), result.diagnostics.end(),
                                  [](const Diagnostic& d) { return d.warning; });
  const std::string target = toOut ? "standard output" : output;
  if (!result.ok) {
    PrintError(io, "nothing written to " + target);
    // ExitFor turns the refusal cause into the exit code. A source problem gives kRefused, and a
    // --media folder or image problem gives kUsage, kIo or kDamaged.
    return ExitFor(result.refusal);
  }
  // --strict is checked only after the build succeeded, and it refuses with kStrict even though
  // bytes were produced.
  if (parsed.Has("--strict") && warnings) {
    PrintError(io, "--strict: " + std::to_string(warnings) + " warning" +
                       (warnings == 1 ? "" : "s") + "; nothing written to " + target);
    return ToolExit::kStrict;
  }
  // The summary goes where setup.dat does not.
  FILE* report = toOut ? io.err : io.out;
  if (parsed.Has("-v")) {
    for (const std::string& line : result.filled) fprintf(report, "filled %s\n", line.c_str());
  }
  std::string why;
  if (toOut) {
    // Both the byte count and fflush are checked, so a short or failing buffered write is reported
    // instead of ending with kOk.
    if (fwrite(result.bytes.data(), 1, result.bytes.size(), io.out) != result.bytes.size() ||
        fflush(io.out) != 0) {
      PrintError(io, "cannot write to standard output");
      return ToolExit::kIo;
    }
  } else if (!WriteWholeFile(output, result.bytes, &why)) {
    PrintError(io, "cannot write " + output + ": " + why);
    return ToolExit::kIo;
  }
  // The summary comes only after the file is written, and -q leaves it out.
  if (!quiet) PrintSummary(report, target, result);
  return ToolExit::kOk;
}

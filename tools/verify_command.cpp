// setupdat verify setup.dat --media DIR ... [--strict] [-q] [-v] [--progress]:
// every file entry of the groups the install types name is on its medium,
// with its size and CRC-32.
#include "script/read_decimal.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/escape_checks.h"
#include "tools/files.h"
#include "tools/group_entries.h"
#include "tools/host.h"
#include "tools/media_folders.h"
#include "tools/script_warnings.h"
#include "tools/text_codec.h"

namespace {

// One file entry that passed the first stage and waits to be measured: `where` prefixes every
// message about it, and `path` is the file on its medium that MediaFolders::Locate found for it.
struct Check {
  std::string where;  // "GROUP: entry "text": "
  GroupItem entry;
  std::string path;
};

// What differs between the file and its entry; empty when nothing.
std::string Difference(const GroupItem& entry, const FileFacts& facts) {
  std::string difference;
  const std::string size = SizeField(facts.bytes);
  // An entry with no size is not checked for size; the sizes are compared as the numbers
  // ReadDecimal reads from both fields, not as text, so the entry's spelling of the number does
  // not decide.
  if (!entry.size.empty() && ReadDecimal(entry.size.c_str()) != ReadDecimal(size.c_str())) {
    difference = "the file has " + size + " KiB, the entry says " + entry.size;
  }
  const std::string crc = ChecksumField(facts.crc);
  // The checksum is compared as text against ChecksumField's formatting, and an empty checksum is
  // not checked; when size and CRC-32 both differ, the two parts are joined with "; ".
  if (!entry.checksum.empty() && entry.checksum != crc) {
    if (!difference.empty()) difference += "; ";
    difference += "its CRC-32 is " + crc + ", the entry says " + Shown(entry.checksum);
  }
  return difference;
}

}  // namespace

// Works in two passes: the first resolves each entry to a file on its medium and sums the sizes,
// so the progress bar knows its total before any byte is read; the second reads every such file
// for its size and CRC-32.
ExitCode RunVerify(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  if (!ParseArgs(args,
                 {{"--media", true}, {"--strict", false}, {"-q", false}, {"-v", false},
                  {"--progress", false}},
                 &parsed, &problem) ||
      parsed.positional.size() != 1 || !parsed.Has("--media")) {
    PrintError(io, "verify: " + (problem.empty() ? "expected setup.dat and --media DIR"
                                                 : problem));
    return kExitUsage;
  }
  const std::string file = parsed.positional[0];
  std::string bytes;
  if (!ReadInputFile(io, file, &bytes)) return kExitIo;
  if (!FoldersExist(parsed.Values("--media"), &problem)) {
    PrintError(io, "verify: " + problem);
    return kExitIo;
  }
  SetupDatContents contents = ReadSetupDat(bytes);
  Diagnostics escapes;
  CheckEscapes(contents.entries, &escapes);
  for (const Diagnostic& d : escapes) contents.problems.push_back({d.where, d.text});
  PrintDatProblems(io, file, contents.problems);
  MediaFolders media;
  // MediaFolders::Set matches the --media folders to the script's media; its failure is a usage
  // error, unlike a missing folder, which is an I/O error.
  if (!media.Set(contents.entries, parsed.Values("--media"), &problem)) {
    PrintError(io, "verify: " + problem);
    return kExitUsage;
  }

  // Printed after the progress bar has gone.
  std::vector<std::string> mismatches, warnings, checked;
  // Mismatches are only collected here and printed after the measuring block, so they do not mix
  // with the progress bar on the same stream.
  auto report = [&](const std::string& text) { mismatches.push_back(text); };
  std::vector<Check> checks;
  unsigned long long total = 0;
  for (const std::string& name : NamedGroups(contents.entries)) {
    const ScriptEntry* group = FindEntry(contents.entries, name);
    if (!group) continue;
    std::vector<GroupItem> items = SplitGroup(ValueOf(*group));
    for (size_t i = 0; i < items.size(); ++i) {
      const GroupItem& item = items[i];
      // Folder items are not files to check, and an empty last item is skipped; an empty item
      // anywhere else still goes through GroupEntryProblem and is reported.
      if (item.IsFolder() || (item.text.empty() && i + 1 == items.size())) continue;
      Check check{Shown(name) + ": entry \"" + Shown(item.text) + "\": ", item, ""};
      std::string why = GroupEntryProblem(item, contents.entries);
      unsigned long long size = 0;
      // Locate runs only when GroupEntryProblem found nothing, and either failure reports its own
      // reason under the entry's prefix.
      if (!why.empty() || !media.Locate(item, &check.path, &why)) {
        report(check.where + why);
      } else if (host::KindOf(check.path, &size) != host::PathKind::kFile) {
        report(check.where + "missing file " + check.path);
      } else {
        // A size that DiscFileProblem objects to is only a warning: the file is still measured and
        // counted in the total.
        if (!DiscFileProblem(size).empty()) {
          warnings.push_back(check.where + check.path + " has " + DiscFileProblem(size));
        }
        checks.push_back(check);
        total += size;
      }
    }
  }
  {
    // The braces end the measurer's life before the messages below are printed.
    FileMeasurer measurer(io.err, total, parsed.Has("--progress"));
    for (const Check& check : checks) {
      FileFacts facts;
      std::string why;
      if (!measurer.Measure(check.path, &facts, &why)) {
        report(check.where + "cannot read " + check.path + ": " + why);
        continue;
      }
      std::string difference = Difference(check.entry, facts);
      if (!difference.empty()) {
        report(check.where + check.path + ": " + difference);
      } else {
        checked.push_back(check.where + check.path + ": " + std::to_string(facts.bytes) +
                          " bytes, CRC-32 " + ChecksumField(facts.crc));
      }
    }
  }
  for (const std::string& text : mismatches) {
    fprintf(io.err, "%s: %s\n", file.c_str(), text.c_str());
  }
  if (!parsed.Has("-q")) {
    for (const std::string& text : warnings) {
      fprintf(io.err, "%s: warning: %s\n", file.c_str(), text.c_str());
    }
  }
  if (parsed.Has("-v")) {
    for (const std::string& text : checked) fprintf(io.out, "ok %s\n", text.c_str());
  }

  // Exit codes take precedence in this order: problems in setup.dat, then mismatches, then
  // warnings under --strict; -q hides the warnings' text but --strict still counts them.
  if (!contents.problems.empty()) return kExitDamaged;
  if (!mismatches.empty()) return kExitMismatch;
  if (parsed.Has("--strict") && !warnings.empty()) {
    PrintError(io, "verify: --strict: " + std::to_string(warnings.size()) + " warning" +
                       (warnings.size() == 1 ? "" : "s"));
    return kExitStrict;
  }
  if (!parsed.Has("-q")) {
    // Reached only when nothing mismatched, so the count is of files that matched their entries.
    fprintf(io.out, "%s files checked: every one is on its medium, as its entry says\n",
            std::to_string(checks.size()).c_str());
  }
  return kExitOk;
}

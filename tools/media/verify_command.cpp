// setupdat verify setup.dat --media DIR|IMAGE ... [--strict] [-q] [-v]
//                 [--progress]: every file entry of the groups the install
// types name is on its medium, with its size and CRC-32; a disc image
// carries its medium's label, the first one setup.exe and this setup.dat.
#include <algorithm>
#include <map>

#include "tools/command/command_line.h"
#include "script/setup_dat_format.h"
#include "tools/command/commands.h"
#include "tools/script/escape_checks.h"
#include "tools/host/files.h"
#include "tools/script/group_entries.h"
#include "tools/host/host.h"
#include "tools/media/release_media.h"
#include "tools/media/media_source.h"
#include "tools/script/script_warnings.h"
#include "tools/media/setup_exe.h"
#include "tools/host/text_codec.h"

namespace {

// One group entry that was found as a file on its medium and still has to be measured; RunVerify
// pushes it onto `checks` at the same time as its place onto `files`, so checks[i] and files[i]
// always belong together.
struct Check {
  std::string where;  // "GROUP: entry "text": "
  GroupItem entry;
};

// The label each disc image is found by.
void CheckLabels(const ReleaseMedia& media, const ScriptEntries& script,
                 Diagnostics* mismatches) {
  // Sources are numbered from 0 without gaps, and the loop ends at the first null one; folder
  // sources are skipped, so only disc images are compared. Both labels go through DiscNameKey, so
  // labels that differ only in what that key folds together still match.
  for (size_t i = 0; media.Source(i); ++i) {
    const MediumSource& source = *media.Source(i);
    if (!source.IsImage()) continue;
    const char medium = media.Media()[i];
    const std::string label = Shown(MediumEntryOf(script, medium).label);
    if (DiscNameKey(source.Label()) != DiscNameKey(label)) {
      AddError(mismatches, 0,
               source.Where() + ": labelled \"" + source.Label() + "\", MEDIA" +
                   Shown(std::string(1, medium)) + " says \"" + label +
                   "\": the installer would not find this disc");
    }
  }
}

// Each medium's files by the form in which names look alike, listed once.
using LookAlikes = std::map<size_t, std::map<std::string, std::string>>;

// Why the installer would not find `path` of `entry`, with what the media
// hold instead: the file on another disc, or a name on its own medium that
// only looks the same.
std::string Missing(const ReleaseMedia& media, const GroupItem& entry, const MediumPath& path,
                    LookAlikes* lookAlikes) {
  const MediumSource& own = *media.Source(path.first);
  // `why` only receives List's reason further down, and that reason is not reported.
  std::string text = "missing file " + own.Name(path.second), why;
  // Every other source is tried, in index order, for any place the entry could take on any disc,
  // so the lowest-numbered disc holding it is the one named; the disc number shown is the index
  // plus one.
  const std::vector<std::string> places = media.PlacesOnAnyDisc(entry);
  for (size_t i = 0; media.Source(i); ++i) {
    for (const std::string& candidate : places) {
      if (i == path.first || media.Source(i)->Find(candidate).kind != host::PathKind::kFile) {
        continue;
      }
      return text + "; it lies on disc " + std::to_string(i + 1) + ", MEDIA" +
             Shown(std::string(1, media.Media()[i])) + "'s: " + media.Source(i)->Name(candidate);
    }
  }
  // The look-alike map of a medium is built once, on its first missing file, and later misses on
  // that medium reuse it; emplace keeps the first listed path when two files share a key.
  if (!lookAlikes->count(path.first)) {
    std::map<std::string, std::string>& files = (*lookAlikes)[path.first];
    std::vector<MediumItem> items;
    own.List(&items, &why);
    for (const MediumItem& item : items) {
      if (item.kind == host::PathKind::kFile) {
        files.emplace(DiscNameKey(LookAlikeForm(item.path)), item.path);
      }
    }
  }
  // The medium's map always exists at this point, either from an earlier call or from the block
  // above, so operator[] adds nothing here.
  const std::map<std::string, std::string>& files = (*lookAlikes)[path.first];
  auto alike = files.find(DiscNameKey(LookAlikeForm(path.second)));
  if (alike == files.end()) return text;
  return text + "; the medium holds " + own.Name(alike->second) +
         ", which looks the same: it has " +
         LookAlikeDifference(alike->second, path.second, "the entry");
}

// What the first disc image shows the installer besides the entries'
// files: setup.exe and this setup.dat at the root.
void CheckImages(const ReleaseMedia& media, const std::string& setupDat,
                 Diagnostics* mismatches) {
  // Only a first medium given as an image is checked; a folder holds no disc to inspect.
  const MediumSource* disc = media.Source(0);
  if (!disc || !disc->IsImage()) return;
  std::string program, onDisc, why;
  // Each of the two files reports at most one problem: missing, then unreadable, then wrong
  // content. Passing `true` to SetupExeProblem also makes a header checksum that does not match
  // the bytes an error.
  if (disc->Find(kProgramFileName).kind != host::PathKind::kFile) {
    AddError(mismatches, 0, "missing file " + disc->Name(kProgramFileName));
  } else if (!ReadMediumFile(*disc, kProgramFileName, &program, &why)) {
    AddError(mismatches, 0, "cannot read " + disc->Name(kProgramFileName) + ": " + why);
  } else if (const std::string problem = SetupExeProblem(program, true); !problem.empty()) {
    AddError(mismatches, 0, disc->Name(kProgramFileName) + ": " + problem);
  }
  if (disc->Find(kScriptFileName).kind != host::PathKind::kFile) {
    AddError(mismatches, 0, "missing file " + disc->Name(kScriptFileName));
  } else if (!ReadMediumFile(*disc, kScriptFileName, &onDisc, &why)) {
    AddError(mismatches, 0, "cannot read " + disc->Name(kScriptFileName) + ": " + why);
  } else if (onDisc != setupDat) {
    AddError(mismatches, 0, disc->Name(kScriptFileName) + ": not the setup.dat verified");
  }
}

}  // namespace

ToolExit RunVerify(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  if (!ParseArgs(args,
                 {{"--media", true}, {"--strict", false}, {"-q", false}, {"-v", false},
                  {"--progress", false}},
                 &parsed, &problem) ||
      parsed.positional.size() != 1 || !parsed.Has("--media")) {
    // An empty `problem` means the options parsed but there was not exactly one setup.dat or no
    // --media.
    PrintError(io, "verify: " + (problem.empty() ? "expected setup.dat and --media DIR"
                                                 : problem));
    return ToolExit::kUsage;
  }
  const std::string file = parsed.positional[0];
  std::string bytes;
  if (!ReadInputFile(io, file, &bytes)) return ToolExit::kIo;
  if (!MediaExist(parsed.Values("--media"), &problem)) {
    PrintError(io, "verify: " + problem);
    return ToolExit::kIo;
  }
  SetupDatContents contents = ReadSetupDat(bytes);
  Diagnostics escapes;
  CheckEscapes(contents.entries, &escapes);
  // Escape problems join the file's own problems, so they print with them and also end the run
  // with kDamaged below.
  for (const Diagnostic& d : escapes) contents.problems.push_back({d.where, d.text});
  PrintDatProblems(io, file, contents.problems);
  ReleaseMedia media;
  if (!media.Set(contents.entries, parsed.Values("--media"), &problem)) {
    PrintError(io, "verify: " + problem);
    // The exit code depends on the kind of failure that media records, not on one fixed code.
    return ExitFor(media.Failure());
  }

  for (const std::string& fact : media.MatchLabels(contents.entries)) {
    if (!parsed.Has("-q")) fprintf(io.err, "%s: %s\n", file.c_str(), fact.c_str());
  }
  // Printed after the progress bar has gone: the labels, the files, then
  // the warnings.
  Diagnostics mismatches, warnings;
  // Label errors are added first, so they print before any file's errors.
  CheckLabels(media, contents.entries, &mismatches);
  std::vector<std::string> checked;
  auto report = [&](const std::string& text) { AddError(&mismatches, 0, text); };
  std::vector<Check> checks;
  std::vector<MediumPath> files;
  LookAlikes lookAlikes;
  unsigned long long total = 0;
  for (const std::string& name : NamedGroups(contents.entries)) {
    const ScriptEntry* group = FindEntry(contents.entries, name);
    if (!group) continue;
    std::vector<GroupItem> items = SplitGroup(ValueOf(*group));
    for (size_t i = 0; i < items.size(); ++i) {
      const GroupItem& item = items[i];
      // Only an empty item in the last position is skipped; an empty item anywhere else is checked
      // like any other entry.
      if (item.IsFolder() || (item.text.empty() && i + 1 == items.size())) continue;
      Check check{Shown(name) + ": entry \"" + Shown(item.text) + "\": ", item};
      std::string why = GroupEntryProblem(item, contents.entries);
      MediumPath onMedium;
      // Because of the ||, Locate runs only when the entry itself has no problem; `why` then
      // carries whichever reason came first.
      if (!why.empty() || !media.Locate(item, &onMedium, &why)) {
        report(check.where + why);
        continue;
      }
      const MediumSource& source = *media.Source(onMedium.first);
      MediumItem found = source.Find(onMedium.second);
      if (found.kind != host::PathKind::kFile) {
        // A problem from Find, such as an unreadable path, is reported as it stands; only a plain
        // absence goes through Missing.
        report(check.where + (found.problem.empty()
                                  ? Missing(media, item, onMedium, &lookAlikes)
                                  : source.Name(onMedium.second) + ": " + found.problem));
        continue;
      }
      // A disc-file problem of the size is only a warning: the file is still measured and counted.
      if (!DiscFileProblem(found.bytes).empty()) {
        AddWarning(&warnings, 0, check.where + source.Name(onMedium.second) + " has " +
                                     DiscFileProblem(found.bytes));
      }
      checks.push_back(check);
      files.push_back(onMedium);
      // The sum of all sizes gives the progress bar its full length.
      total += found.bytes;
    }
  }
  {
    // The measurer lives only inside this block, so it has finished before CheckImages runs and
    // before anything is printed.
    FileMeasurer measurer(io.err, total, parsed.Has("--progress"));
    std::vector<FileFacts> facts;
    std::vector<std::string> unread;
    // The loop below reads facts[i] and unread[i] for each check, so it expects Measure to give
    // one of each per file, in the order of `files`; an empty unread[i] means the file was read.
    media.Measure(files, measurer, &facts, &unread);
    for (size_t i = 0; i < checks.size(); ++i) {
      const std::string path = media.Source(files[i].first)->Name(files[i].second);
      if (!unread[i].empty()) {
        report(checks[i].where + "cannot read " + path + ": " + unread[i]);
        continue;
      }
      // An empty difference means both the measured size and the CRC-32 agree with what the entry
      // states.
      std::string difference = EntryDifference(checks[i].entry, facts[i].bytes, facts[i].crc);
      if (!difference.empty()) {
        report(checks[i].where + path + ": " + difference);
      } else {
        // These lines are printed only with -v.
        checked.push_back(checks[i].where + path + ": " + std::to_string(facts[i].bytes) +
                          " bytes, CRC-32 " + ChecksumField(facts[i].crc));
      }
    }
  }
  CheckImages(media, bytes, &mismatches);
  const bool quiet = parsed.Has("-q");
  // Warnings go after the errors so they print last; `warnings` is kept separately because
  // --strict counts it.
  mismatches.insert(mismatches.end(), warnings.begin(), warnings.end());
  PrintDiagnostics(io, file, mismatches, quiet);
  if (parsed.Has("-v")) {
    for (const std::string& text : checked) fprintf(io.out, "ok %s\n", text.c_str());
  }

  // Damage to setup.dat outranks file mismatches, and mismatches outrank --strict. For example, a
  // wrong CRC together with one warning under --strict ends with kMismatch, not kStrict.
  if (!contents.problems.empty()) return ToolExit::kDamaged;
  if (HasErrors(mismatches)) return ToolExit::kMismatch;
  if (parsed.Has("--strict") && !warnings.empty()) {
    PrintError(io, "verify: --strict: " + std::to_string(warnings.size()) + " warning" +
                       (warnings.size() == 1 ? "" : "s"));
    return ToolExit::kStrict;
  }
  if (!quiet) {
    // This line is reached only with no errors, so every measured check passed; the count is
    // checks.size().
    fprintf(io.out, "%s files checked: every one is on its medium, as its entry says\n",
            std::to_string(checks.size()).c_str());
  }
  return ToolExit::kOk;
}

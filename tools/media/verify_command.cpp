// setupdat verify setup.dat --media DIR|IMAGE ... [--strict] [-q] [-v]
//                 [--progress]: every file entry of the groups the install
// types name is on its medium, with its size and CRC-32; a disc image
// carries its medium's label, the first one setup.exe and this setup.dat.
#include "script/read_decimal.h"
#include "tools/command/command_line.h"
#include "tools/command/commands.h"
#include "tools/host/files.h"
#include "tools/host/host.h"
#include "tools/host/text_codec.h"
#include "tools/media/media_folders.h"
#include "tools/media/media_source.h"
#include "tools/script/escape_checks.h"
#include "tools/script/group_entries.h"
#include "tools/script/script_warnings.h"

namespace {

struct Check {
  std::string where;  // "GROUP: entry "text": "
  GroupItem entry;
};

const char kScriptName[] = "setup.dat";
const char kProgramName[] = "setup.exe";

// What differs between the file and its entry; empty when nothing.
std::string Difference(const GroupItem& entry, const FileFacts& facts) {
  std::string difference;
  const std::string size = SizeField(facts.bytes);
  if (!entry.size.empty() && ReadDecimal(entry.size.c_str()) != ReadDecimal(size.c_str())) {
    difference = "the file has " + size + " KiB, the entry says " + entry.size;
  }
  const std::string crc = ChecksumField(facts.crc);
  if (!entry.checksum.empty() && entry.checksum != crc) {
    if (!difference.empty()) difference += "; ";
    difference += "its CRC-32 is " + crc + ", the entry says " + Shown(entry.checksum);
  }
  return difference;
}

// What a disc image shows the installer besides the entries' files: the
// label it is found by, and on the first disc setup.exe and this setup.dat
// at the root.
void CheckImages(const MediaFolders& media, const ScriptEntries& script,
                 const std::string& setupDat, Diagnostics* mismatches) {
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
    if (i != 0) continue;
    if (source.Find(kProgramName).kind != host::PathKind::kFile) {
      AddError(mismatches, 0, "missing file " + source.Name(kProgramName));
    }
    std::string onDisc, why, problem;
    bool handed = false, read = false;
    source.Read({kScriptName}, [&](const std::string&, const BlockReader& reader) {
      handed = true;
      char block[1 << 16];
      long long got;
      while ((got = reader(block, sizeof block, &why)) > 0) onDisc.append(block, got);
      read = got == 0;
    }, &problem);
    if (!handed) {
      AddError(mismatches, 0, "missing file " + source.Name(kScriptName));
    } else if (!read) {
      AddError(mismatches, 0, "cannot read " + source.Name(kScriptName) + ": " + why);
    } else if (onDisc != setupDat) {
      AddError(mismatches, 0, source.Name(kScriptName) + ": not the setup.dat verified");
    }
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
  for (const Diagnostic& d : escapes) contents.problems.push_back({d.where, d.text});
  PrintDatProblems(io, file, contents.problems);
  MediaFolders media;
  if (!media.Set(contents.entries, parsed.Values("--media"), &problem)) {
    PrintError(io, "verify: " + problem);
    return ToolExit::kUsage;
  }

  // Printed after the progress bar has gone: the mismatches, then the
  // warnings.
  Diagnostics mismatches, warnings;
  std::vector<std::string> checked;
  auto report = [&](const std::string& text) { AddError(&mismatches, 0, text); };
  std::vector<Check> checks;
  std::vector<MediumPath> files;
  unsigned long long total = 0;
  for (const std::string& name : NamedGroups(contents.entries)) {
    const ScriptEntry* group = FindEntry(contents.entries, name);
    if (!group) continue;
    std::vector<GroupItem> items = SplitGroup(ValueOf(*group));
    for (size_t i = 0; i < items.size(); ++i) {
      const GroupItem& item = items[i];
      if (item.IsFolder() || (item.text.empty() && i + 1 == items.size())) continue;
      Check check{Shown(name) + ": entry \"" + Shown(item.text) + "\": ", item};
      std::string why = GroupEntryProblem(item, contents.entries);
      MediumPath onMedium;
      if (!why.empty() || !media.Locate(item, &onMedium, &why)) {
        report(check.where + why);
        continue;
      }
      const MediumSource& source = *media.Source(onMedium.first);
      MediumItem found = source.Find(onMedium.second);
      if (found.kind != host::PathKind::kFile) {
        report(check.where + "missing file " + source.Name(onMedium.second));
        continue;
      }
      if (!DiscFileProblem(found.bytes).empty()) {
        AddWarning(&warnings, 0, check.where + source.Name(onMedium.second) + " has " +
                                     DiscFileProblem(found.bytes));
      }
      checks.push_back(check);
      files.push_back(onMedium);
      total += found.bytes;
    }
  }
  {
    FileMeasurer measurer(io.err, total, parsed.Has("--progress"));
    std::vector<FileFacts> facts;
    std::vector<std::string> unread;
    media.Measure(files, measurer, &facts, &unread);
    for (size_t i = 0; i < checks.size(); ++i) {
      const std::string path = media.Source(files[i].first)->Name(files[i].second);
      if (!unread[i].empty()) {
        report(checks[i].where + "cannot read " + path + ": " + unread[i]);
        continue;
      }
      std::string difference = Difference(checks[i].entry, facts[i]);
      if (!difference.empty()) {
        report(checks[i].where + path + ": " + difference);
      } else {
        checked.push_back(checks[i].where + path + ": " + std::to_string(facts[i].bytes) +
                          " bytes, CRC-32 " + ChecksumField(facts[i].crc));
      }
    }
  }
  CheckImages(media, contents.entries, bytes, &mismatches);
  const bool quiet = parsed.Has("-q");
  mismatches.insert(mismatches.end(), warnings.begin(), warnings.end());
  PrintDiagnostics(io, file, mismatches, quiet);
  if (parsed.Has("-v")) {
    for (const std::string& text : checked) fprintf(io.out, "ok %s\n", text.c_str());
  }

  if (!contents.problems.empty()) return ToolExit::kDamaged;
  if (HasErrors(mismatches)) return ToolExit::kMismatch;
  if (parsed.Has("--strict") && !warnings.empty()) {
    PrintError(io, "verify: --strict: " + std::to_string(warnings.size()) + " warning" +
                       (warnings.size() == 1 ? "" : "s"));
    return ToolExit::kStrict;
  }
  if (!quiet) {
    fprintf(io.out, "%s files checked: every one is on its medium, as its entry says\n",
            std::to_string(checks.size()).c_str());
  }
  return ToolExit::kOk;
}

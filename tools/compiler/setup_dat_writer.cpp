#include "tools/compiler/setup_dat_writer.h"

#include <algorithm>
#include <map>

#include "script/read_decimal.h"
#include "script/setup_dat_format.h"
#include "tools/host/files.h"
#include "tools/host/host.h"
#include "tools/host/text_codec.h"
#include "tools/media/release_media.h"
#include "tools/script/escape_checks.h"
#include "tools/script/group_entries.h"
#include "tools/script/script_checks.h"
#include "tools/script/script_warnings.h"
#include "tools/script/source_text.h"

namespace {

std::string Quoted(const std::string& cp932) { return "\"" + Shown(cp932) + "\""; }

// A file whose size and checksum the tool measures for an entry: to fill
// them in, or to hold them against what the entry writes.
struct FillJob {
  ScriptEntry* group;
  size_t item;
  bool written;
};

// Whether the line has an error already: its entry may hold stand-ins.
bool HasErrorOn(const Diagnostics& diagnostics, size_t line) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [&](const Diagnostic& d) { return !d.warning && d.where == line; });
}

// Entries without '=' get "=size=checksum" from their files when media
// folders are given; without them, only the last entry of a group may lack
// its '=' (the installer takes the rest of the value as its file name).
// Files are only read when nothing else is wrong.
void FillGroupEntries(ScriptEntries* entries, const ReleaseMedia& media,
                      const SetupDatOptions& options, SetupDatResult* result) {
  Diagnostics* out = &result->diagnostics;
  std::map<ScriptEntry*, std::vector<GroupItem>> groups;
  std::vector<FillJob> jobs;
  std::vector<MediumPath> files;
  unsigned long long total = 0;
  for (const std::string& name : NamedGroups(*entries)) {
    ScriptEntry* group = FindEntry(*entries, name);
    if (!group || HasErrorOn(*out, group->where)) continue;
    std::vector<GroupItem>& items = groups[group] = SplitGroup(ValueOf(*group));
    for (size_t i = 0; i < items.size(); ++i) {
      const GroupItem& item = items[i];
      const std::string where = Shown(name) + ": entry " + Quoted(item.text) + ": ";
      MediumPath file;
      std::string why;
      const MediumSource* source = nullptr;
      MediumItem found;
      if (media.HasMedia() && !item.IsFolder() && !item.text.empty() &&
          media.Locate(item, &file, &why)) {
        source = media.Source(file.first);
        found = source->Find(file.second);
      }
      const std::string path = source ? source->Name(file.second) : std::string();
      bool located = found.kind == host::PathKind::kFile;
      if (located && !DiscFileProblem(found.bytes).empty()) {
        AddWarning(out, group->where, where + path + " has " + DiscFileProblem(found.bytes),
                   "split it into pieces that append entries join at the target: "
                   "PIECE:+DESTINATION");
      }
      // An entry that writes its size is held against its file where that
      // medium has a folder.
      if (!GroupEntryProblem(item, *entries).empty() ||
          (item.hasEquals && (item.IsFolder() || !media.HasMedia() || !why.empty()))) {
        continue;
      }
      if (!media.HasMedia()) {
        if (i + 1 < items.size()) {
          AddError(out, group->where,
                   where + "no '=': the installer would take " +
                       Quoted(JoinGroup({items.begin() + i, items.end()})) +
                       " as one file name",
                   "give the entry its size, or --media to fill it in");
        } else {
          AddWarning(out, group->where, where + "no size and no checksum",
                     "give --media to fill in the size and CRC-32 of entries without them");
        }
        continue;
      }
      if (located && item.hasEquals && item.checksum.empty()) {
        // Only a size to hold against the file: no need to read it.
        const std::string difference = EntryDifference(item, found.bytes, 0);
        if (!difference.empty()) AddError(out, group->where, where + path + ": " + difference);
      } else if (located) {
        jobs.push_back({group, i, item.hasEquals});
        files.push_back(file);
        total += found.bytes;
      } else if (!why.empty()) {
        AddError(out, group->where, where + why);
      } else if (found.kind == host::PathKind::kFolder) {
        AddError(out, group->where, where + path + " is a folder: write " +
                                        Shown(item.text) + "=- for a folder entry");
      } else {
        AddError(
            out, group->where,
            where + (found.problem.empty() ? "missing file " + path : path + ": " + found.problem));
      }
    }
  }
  if (HasErrors(*out)) return;
  FileMeasurer measurer(options.progress, total, options.progressLines);
  std::vector<FileFacts> facts;
  std::vector<std::string> unread;
  media.Measure(files, measurer, &facts, &unread);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const FillJob& job = jobs[i];
    const std::string path = media.Source(files[i].first)->Name(files[i].second);
    if (!unread[i].empty()) {
      AddError(out, job.group->where, "cannot read " + path + ": " + unread[i]);
      continue;
    }
    GroupItem& item = groups[job.group][job.item];
    if (job.written) {
      const std::string difference = EntryDifference(item, facts[i].bytes, facts[i].crc);
      if (!difference.empty()) {
        AddError(out, job.group->where,
                 Shown(KeyOf(*job.group)) + ": entry " + Quoted(item.text) + ": " + path + ": " +
                     difference);
      }
      continue;
    }
    const std::string filled =
        "=" + SizeField(facts[i].bytes) + "=" + ChecksumField(facts[i].crc);
    result->filled.push_back(Shown(KeyOf(*job.group)) + ": " + Shown(item.text) + filled +
                             "  (" + path + ", " + std::to_string(facts[i].bytes) + " bytes)");
    item.text += filled;
  }
  for (auto& [group, items] : groups) {
    group->text = KeyOf(*group) + ',' + JoinGroup(items);
  }
}

}  // namespace

SetupDatResult BuildSetupDat(const std::string& text,
                             const SetupDatOptions& options) {
  SetupDatResult result;
  if (options.noTrailer && options.badTrailer) {
    AddError(&result.diagnostics, 0, "--no-trailer and --bad-trailer exclude each other");
    return result;
  }
  ScriptEntries entries;
  // Every phase reports in the same run; only the media are not read when
  // something is wrong already.
  ReadSource(text, &entries, &result.diagnostics);
  CheckScript(entries, &result.diagnostics);
  ReleaseMedia media;
  std::string problem;
  if (!media.Set(entries, options.media, &problem)) {
    AddError(&result.diagnostics, 0, problem);
    result.refusal = media.Failure();
  } else {
    FillGroupEntries(&entries, media, options, &result);
  }
  if (HasErrors(result.diagnostics)) return result;
  // The entries as they are written, which is what the loader reads.
  CheckEscapes(entries, &result.diagnostics);
  if (HasErrors(result.diagnostics)) return result;

  // The loader reads the first SETUPVER; so does the trailer rule.
  const ScriptEntry* version =
      FindEntry(entries, std::string(kVersionKey, kVersionKeyLength - 1));
  for (const ScriptEntry& entry : entries) AppendEntry(result.bytes, entry.text);
  if (!options.noEndMarker) AppendEndMarker(result.bytes);
  bool trailer = options.badTrailer ||
                 (!options.noTrailer && CarriesTrailer(ReadDecimal(ValueOf(*version).c_str())));
  if (trailer) {
    AppendTrailer(result.bytes);
    if (options.badTrailer) result.bytes[result.bytes.size() - kTrailerSize] ^= 1;
  }
  result.entries = entries;
  result.ok = true;
  return result;
}

// setupdat simulate setup.dat --media DIR ... [--type N] [--target DIR]
//                   [--uninstall] [--no-launch]
#include <algorithm>
#include <string>
#include <vector>

#include "base/bounds.h"
#include "base/programs_list.h"
#include "platform/platform.h"
#include "script/install_types.h"
#include "script/setup_dat_format.h"
#include "tools/command/command_line.h"
#include "tools/command/commands.h"
#include "tools/host/files.h"
#include "tools/script/group_entries.h"
#include "tools/host/host.h"
#include "tools/media/release_media.h"
#include "tools/simulate/player.h"
#include "tools/simulate/simulation.h"
#include "tools/script/typical_machine.h"
#include "tools/host/text_codec.h"

namespace {

// Prints a titled block with each line indented two spaces; an empty list prints "none", so every
// block appears even when nothing changed.
void PrintLines(FILE* out, const std::string& title, const std::vector<std::string>& lines) {
  fprintf(out, "%s:\n", title.c_str());
  if (lines.empty()) fprintf(out, "  none\n");
  for (const std::string& line : lines) fprintf(out, "  %s\n", line.c_str());
}

// What `to` holds that `from` does not (or holds otherwise): files with
// their sizes, folders with a closing backslash, registry keys with the
// values that came with them.
void PrintChanges(FILE* out, const std::string& what, const MachineState& from,
                  const MachineState& to, const std::vector<std::string>& atStart) {
  // A path is listed when `from` lacks it or holds it with another size; both states give every
  // folder the size kFolder, so a folder that was already there matches itself and is skipped.
  std::vector<std::string> files;
  for (const auto& [path, size] : to.files) {
    auto was = from.files.find(path);
    if (was != from.files.end() && was->second == size) continue;
    // A shortcut file's bytes are the simulated shell's, not the real one's.
    std::string line = size == kFolder            ? OneLine(path) + "\\"
                       : to.shortcuts.count(path) ? OneLine(path) + "  shortcut"
                                                  : OneLine(path) + "  " +
                                                        std::to_string(size) + " bytes";
    // Paths the machine removes at its next start are marked, so the publisher can see which of
    // the created files do not last past a restart.
    if (std::find(atStart.begin(), atStart.end(), path) != atStart.end()) {
      line += "  (deleted at the next start)";
    }
    files.push_back(line);
  }
  PrintLines(out, "files and folders " + what, files);
  std::vector<std::string> registry;
  // Keys go in map order. A new key lists all its values, and an existing key lists only the
  // values that are new or changed. A value that disappeared is never shown, because only `to`'s
  // values are walked.
  for (const auto& [key, data] : to.registry) {
    auto was = from.registry.find(key);
    bool newKey = was == from.registry.end();
    std::vector<std::string> values;
    for (const auto& [name, value] : data.values) {
      if (!newKey) {
        auto old = was->second.values.find(name);
        if (old != was->second.values.end() && old->second == value) continue;
      }
      // The unnamed value prints as (default), and a name found in data.numbers marks its value as
      // a DWORD.
      values.push_back("  " + (name.empty() ? std::string("(default)") : OneLine(name)) +
                       " = " + OneLine(value) + (data.numbers.count(name) ? " (DWORD)" : ""));
    }
    // An existing key with nothing new is skipped, while a new key prints even with no values, so
    // an empty key the install created still shows.
    if (!newKey && values.empty()) continue;
    registry.push_back(OneLine(key));
    registry.insert(registry.end(), values.begin(), values.end());
  }
  PrintLines(out, "registry keys and values " + what, registry);
}

// Lists the shortcuts that are new since `from`: a web shortcut shows only its address, and any
// other shows its target, arguments and working directory.
void PrintShortcuts(FILE* out, const MachineState& from, const MachineState& to) {
  std::vector<std::string> lines;
  for (const auto& [path, shortcut] : to.shortcuts) {
    if (from.shortcuts.count(path)) continue;
    lines.push_back(OneLine(path));
    if (!shortcut.url.empty()) {
      lines.push_back("  address: " + OneLine(shortcut.url));
      continue;
    }
    lines.push_back("  target: " + OneLine(shortcut.target));
    lines.push_back("  arguments: " + OneLine(shortcut.arguments));
    lines.push_back("  working directory: " + OneLine(shortcut.workingDirectory));
  }
  PrintLines(out, "shortcuts", lines);
}

// The programs the install put into Windows' list of installed programs:
// each by its name, with its key.
void PrintProgramsList(FILE* out, const MachineState& from, const MachineState& to) {
  // The trailing backslash keeps the list key itself out and matches only its subkeys; the text
  // after the prefix is printed as the program's key.
  const std::string list = std::string(kProgramsListKey) + "\\";
  std::vector<std::string> lines;
  for (const auto& [key, data] : to.registry) {
    // Only subkeys absent before the run count, so a program that was already listed is not shown
    // again.
    if (key.compare(0, list.size(), list) != 0 || from.registry.count(key)) continue;
    auto name = data.values.find("DisplayName");
    lines.push_back((name == data.values.end() ? std::string("(no name)") : OneLine(name->second)) +
                    "  (" + OneLine(key.substr(list.size())) + ")");
  }
  PrintLines(out, "in Windows' list of installed programs", lines);
}

std::string ResultLine(const SimulationResult& r) {
  // Indexed by the error class. Index 0 adds no words, and a class outside 0 to 3 is shown as 0.
  static const char* const kClasses[] = {"", " while reading the media", " while writing",
                                         " while writing the registry"};
  switch (r.outcome) {
    case SimulationOutcome::kScriptRefused:
      return "setup.dat refused by the installer (its message above)";
    case SimulationOutcome::kNoInstallType:
      return "setup.dat offers no install type: the installer asked for another source "
             "folder, and the player cancelled";
    case SimulationOutcome::kEndedEarly:
      return "the installer ended before its options dialog (its messages above)";
    case SimulationOutcome::kTargetRefused:
      return "the options dialog does not take the install folder (its message above)";
    case SimulationOutcome::kInstalled:
      return "installed";
    case SimulationOutcome::kCancelled:
      return "cancelled, then rolled back";
    case SimulationOutcome::kFailed: {
      int c = r.errorClass >= 0 && r.errorClass <= 3 ? r.errorClass : 0;
      return std::string("failed") + kClasses[c] + ": " + OneLine(r.errorText) +
             "; then rolled back";
    }
    // Any outcome not named above prints as not run.
    default:
      return "not run";
  }
}

// Names the two accounts the dry run plays, so the user folders and HKEY_USERS entries in the
// report can be matched to them.
void PrintAccounts(FILE* out) {
  fprintf(out,
          "accounts:\n"
          "  the administrator who installs: %s (%s), who starts setup.exe\n"
          "  the player at the desktop: %s (%s, %s)\n"
          "    his are the desktop, start menu, saved games, application data and\n"
          "    HKEY_CURRENT_USER the install writes to; EXEC and EXEC! start as him\n",
          kTypicalAdminName, ProfileOf(kTypicalAdminName).c_str(), kTypicalPlayerName,
          ProfileOf(kTypicalPlayerName).c_str(), kTypicalPlayerSid);
}

// Notes, accounts, road and result print for every outcome; the machine's changes follow only for
// an install that got as far as its job.
void PrintReport(FILE* out, const SimulationResult& r, bool uninstall) {
  for (const std::string& note : r.notes) fprintf(out, "note: %s\n", note.c_str());
  PrintAccounts(out);
  PrintLines(out, "road", r.road);
  fprintf(out, "result: %s\n", ResultLine(r).c_str());
  // targetDir is filled only when the options dialog took the folder, so the type and folder print
  // only then.
  if (!r.targetDir.empty()) {
    fprintf(out, "install type: %d (%s)\ninstall folder: %s\n", r.type,
            OneLine(r.typeName).c_str(), OneLine(r.targetDir).c_str());
  }
  // For any other outcome r.installed is never filled, so the report stops after the result line.
  if (r.outcome != SimulationOutcome::kInstalled && r.outcome != SimulationOutcome::kCancelled &&
      r.outcome != SimulationOutcome::kFailed) {
    return;
  }

  bool installed = r.outcome == SimulationOutcome::kInstalled;
  const std::vector<std::string>& atStart = r.deletedAtStart;
  // For a cancel or a failure, r.installed is the state at the job's end, so this lists what the
  // work had made before it stopped.
  PrintChanges(out,
               installed ? "created"
               : r.outcome == SimulationOutcome::kCancelled ? "created before the cancel"
                                                            : "created before the failure",
               r.before, r.installed, atStart);
  PrintShortcuts(out, r.before, r.installed);
  PrintProgramsList(out, r.before, r.installed);
  // The uninstall log is read only after a finished install; its records print indented two
  // spaces.
  if (r.hasUninstallLog) {
    fprintf(out, "uinst.dat, %s bytes:\n", std::to_string(r.uninstallLog.size()).c_str());
    PrintLogRecords(r.uninstallLog, "  ", out);
  }
  // removed is set when a rollback or the uninstaller ran; an install run without --uninstall ends
  // here.
  if (!r.removed) return;
  const std::string by = installed ? "the uninstaller" : "the rollback";
  // The arguments are swapped: what the installed state held that the later state lacks is what
  // was taken away.
  PrintChanges(out, "removed by " + by, r.after, r.installed, {});
  // What the next start of Windows deletes is gone then.
  MachineState left = r.after;
  std::vector<std::string> deleted;
  // erase returns 1 only for a path still present, so only files that were actually there at the
  // end are listed.
  for (const std::string& path : atStart) {
    if (left.files.erase(path)) deleted.push_back(OneLine(path));
  }
  PrintLines(out, "deleted at the next start of Windows", deleted);
  // Compared with the state before the run, what remains after the restart's deletions is what the
  // run leaves behind for good.
  PrintChanges(out, installed ? "left after the uninstall" : "left after the rollback",
               r.before, left, {});
  fprintf(out, "files %s could not delete: %s\n", by.c_str(), r.filesLeft ? "some" : "none");
  // Shown only when the uninstaller actually ran after a finished install.
  if (installed && uninstall) fprintf(out, "(the save-data box left unticked)\n");
}

// The setup.dat at the root of `disc`: false without one, and with
// `problem` when it cannot be read.
bool ReadDiscScript(const MediumSource& disc, std::string* bytes, std::string* problem) {
  // Cleared first, so the caller can tell a missing setup.dat (false, empty problem) from an
  // unreadable one (false, problem set).
  problem->clear();
  if (disc.Find(kScriptFileName).kind != host::PathKind::kFile) return false;
  std::string why;
  if (ReadMediumFile(disc, kScriptFileName, bytes, &why)) return true;
  *problem = "cannot read " + disc.Name(kScriptFileName) + ": " + why;
  return false;
}

// For example, 2 offered types give "types 0 to 1", and 1 gives "type 0 only".
std::string TypeRange(int offered) {
  return offered == 0   ? "no install type"
         : offered == 1 ? "type 0 only"
                        : "types 0 to " + std::to_string(offered - 1);
}

}  // namespace

ToolExit RunSimulate(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  // Options marked true take a value. Beyond parsing, the command needs exactly one positional
  // setup.dat and at least one --media, with --type and --target each given at most once.
  if (!ParseArgs(args,
                 {{"--media", true}, {"--type", true}, {"--target", true}, {"--uninstall", false},
                  {"--no-launch", false}},
                 &parsed, &problem) ||
      parsed.positional.size() != 1 || !parsed.Has("--media") ||
      parsed.Values("--type").size() > 1 || parsed.Values("--target").size() > 1) {
    // problem is empty when parsing worked but the arguments had the wrong shape, so the generic
    // usage hint is shown instead.
    PrintError(io, "simulate: " + (problem.empty() ? "expected setup.dat and --media DIR "
                                                     "(setupdat simulate --help)"
                                                   : problem));
    return ToolExit::kUsage;
  }
  SimulationOptions options;
  options.media = parsed.Values("--media");
  options.uninstall = parsed.Has("--uninstall");
  options.launch = !parsed.Has("--no-launch");
  // The folder reaches the simulated installer in code page 932; text that has no such form is a
  // usage error.
  if (parsed.Has("--target") &&
      !Utf8ToCp932(parsed.Values("--target")[0], &options.folder, &problem)) {
    PrintError(io, "simulate: --target: " + problem);
    return ToolExit::kUsage;
  }
  const std::string file = parsed.positional[0];
  if (!ReadInputFile(io, file, &options.setupDat)) return ToolExit::kIo;
  if (!MediaExist(options.media, &problem)) {
    PrintError(io, "simulate: " + problem);
    return ToolExit::kIo;
  }
  SetupDatContents contents = ReadSetupDat(options.setupDat);
  ReleaseMedia media;
  // Matches the script's media entries with the --media folders. A mismatch, such as 3 folders for
  // 2 media, exits with the code for that kind of failure.
  if (!media.Set(contents.entries, options.media, &problem)) {
    PrintError(io, "simulate: " + problem);
    return ExitFor(media.Failure());
  }
  // Discs are found by their labels: images go where theirs say.
  std::vector<std::string> notes = media.MatchLabels(contents.entries);
  // After label matching, options.media is rewritten in media order from each source's place, so
  // the simulation opens the folders in that same order.
  for (size_t i = 0; media.Source(i); ++i) options.media[i] = media.Source(i)->Where();
  // The player's setup.exe reads the setup.dat beside it.
  std::string onDisc, scriptName = file;
  // A disc script that differs replaces the given one. The media are then matched again, because
  // its entries may name other media.
  if (ReadDiscScript(*media.Source(0), &onDisc, &problem) && onDisc != options.setupDat) {
    scriptName = media.Source(0)->Name(kScriptFileName);
    notes.push_back(scriptName + " differs from " + file +
                    ": the dry run runs the disc's, as the player's setup.exe does");
    options.setupDat = onDisc;
    contents = ReadSetupDat(options.setupDat);
    if (!media.Set(contents.entries, options.media, &problem)) {
      PrintError(io, "simulate: " + problem);
      return ExitFor(media.Failure());
    }
  } else if (!problem.empty()) {
    PrintError(io, "simulate: " + problem);
    return ToolExit::kIo;
  }
  // Problems are reported under the name of the script that runs, which is the disc's when it
  // replaced the argument.
  PrintDatProblems(io, scriptName, contents.problems);
  // The same words for every --type the dialog does not offer.
  const int offered = OfferedTypeCount(InstallTypeCountOf(contents.entries));
  if (parsed.Has("--type")) {
    const std::string type = parsed.Values("--type")[0];
    // Only a single digit is taken: "x" or "10" become -1 and are refused with the offered range,
    // for example "offers types 0 to 1" when two types are offered.
    bool digit = type.size() == 1 && type[0] >= '0' && type[0] <= '9';
    options.type = digit ? type[0] - '0' : -1;
    if (options.type < 0 || options.type >= offered) {
      PrintError(io, "simulate: --type " + type + ": the options dialog of " + scriptName +
                         " offers " + TypeRange(offered));
      return ToolExit::kUsage;
    }
  }

  SimulationResult result = SimulateInstall(options);
  // kNotRun comes back with result.problem saying why the dry run could not start.
  if (result.outcome == SimulationOutcome::kNotRun) {
    PrintError(io, "simulate: " + result.problem);
    return ToolExit::kIo;
  }
  // The command's notes go after the first note the simulation puts in front, naming what E:
  // holds; with no simulation notes they go first.
  result.notes.insert(result.notes.begin() + std::min<size_t>(1, result.notes.size()),
                      notes.begin(), notes.end());
  PrintReport(io.out, result, options.uninstall);
  // The road is shown all the same: what the player meets with it.
  if (!contents.problems.empty()) return ToolExit::kDamaged;
  return result.outcome == SimulationOutcome::kInstalled ? ToolExit::kOk : ToolExit::kNotInstalled;
}

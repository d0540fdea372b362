// setupdat simulate setup.dat --media DIR ... [--type N] [--target DIR]
//                   [--uninstall]
#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/files.h"
#include "tools/host.h"
#include "tools/media_folders.h"
#include "tools/simulate/simulation.h"
#include "tools/text_codec.h"

namespace {

constexpr unsigned kButtonBits = 0x0F;
constexpr unsigned kIconBits = 0xF0;
constexpr int kOfferedTypes = 4;

// A code page 932 text on one line: UTF-8, its line breaks as escapes.
std::string OneLine(const std::string& cp932) {
  std::string line;
  for (char c : Shown(cp932)) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

std::string StyleOf(unsigned style) {
  unsigned buttons = style & kButtonBits, icon = style & kIconBits;
  std::string text = buttons == plat::kMbOkCancel ? "OK/Cancel"
                     : buttons == plat::kMbYesNo  ? "Yes/No"
                                                  : "OK";
  if (icon == plat::kMbIconWarning) text += ", warning icon";
  if (icon == plat::kMbIconInformation) text += ", information icon";
  return text;
}

const char* AnswerName(int answer) {
  switch (answer) {
    case plat::kIdCancel: return "Cancel";
    case plat::kIdYes: return "Yes";
    case plat::kIdNo: return "No";
    default: return "OK";
  }
}

void PrintLines(FILE* out, const std::string& title, const std::vector<std::string>& lines) {
  fprintf(out, "%s:\n", title.c_str());
  if (lines.empty()) fprintf(out, "  none\n");
  for (const std::string& line : lines) fprintf(out, "  %s\n", line.c_str());
}

// What `to` holds that `from` does not (or holds otherwise): files with
// their sizes, folders with a closing backslash, registry keys with the
// values that came with them.
void PrintChanges(FILE* out, const std::string& what, const MachineState& from,
                  const MachineState& to) {
  std::vector<std::string> files;
  for (const auto& [path, size] : to.files) {
    auto was = from.files.find(path);
    if (was != from.files.end() && was->second == size) continue;
    // A shortcut file's bytes are the simulated shell's, not the real one's.
    files.push_back(size == kFolder            ? OneLine(path) + "\\"
                    : to.shortcuts.count(path) ? OneLine(path) + "  shortcut"
                                               : OneLine(path) + "  " + std::to_string(size) +
                                                     " bytes");
  }
  PrintLines(out, "files and folders " + what, files);
  std::vector<std::string> registry;
  for (const auto& [key, data] : to.registry) {
    auto was = from.registry.find(key);
    bool newKey = was == from.registry.end();
    std::vector<std::string> values;
    for (const auto& [name, value] : data.values) {
      if (!newKey) {
        auto old = was->second.values.find(name);
        if (old != was->second.values.end() && old->second == value) continue;
      }
      values.push_back("  " + (name.empty() ? std::string("(default)") : OneLine(name)) +
                       " = " + OneLine(value));
    }
    if (!newKey && values.empty()) continue;
    registry.push_back(OneLine(key));
    registry.insert(registry.end(), values.begin(), values.end());
  }
  PrintLines(out, "registry keys and values " + what, registry);
}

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

std::string ResultLine(const SimulationResult& r) {
  static const char* const kClasses[] = {"", " while reading the media", " while writing",
                                         " while writing the registry"};
  switch (r.outcome) {
    case SimulationOutcome::kScriptRefused:
      return "setup.dat refused by the installer (its message above)";
    case SimulationOutcome::kNoInstallType:
      return "setup.dat offers no install type: the installer would ask for another "
             "source folder";
    case SimulationOutcome::kTargetRefused:
      return "the options dialog does not take the target folder (its message above)";
    case SimulationOutcome::kInstalled:
      return "installed";
    case SimulationOutcome::kCancelled:
      return "cancelled, then rolled back";
    case SimulationOutcome::kFailed: {
      int c = r.errorClass >= 0 && r.errorClass <= 3 ? r.errorClass : 0;
      return std::string("failed") + kClasses[c] + ": " + OneLine(r.errorText) +
             "; then rolled back";
    }
    default:
      return "not run";
  }
}

void PrintReport(FILE* out, const SimulationResult& r, bool uninstall) {
  for (const std::string& note : r.notes) fprintf(out, "note: %s\n", note.c_str());
  if (!r.targetDir.empty()) {
    fprintf(out, "install type: %d (%s)\ntarget: %s\n", r.type, OneLine(r.typeName).c_str(),
            OneLine(r.targetDir).c_str());
  }
  std::vector<std::string> messages;
  for (size_t i = 0; i < r.messages.size(); ++i) {
    const sim::MessageRecord& m = r.messages[i];
    messages.push_back("\"" + OneLine(m.text) + "\" (" + OneLine(m.caption) + "; " +
                       StyleOf(m.style) + ") -> " + AnswerName(m.answer));
    if (i < r.answerNotes.size() && !r.answerNotes[i].empty()) {
      messages.push_back("  " + r.answerNotes[i]);
    }
  }
  PrintLines(out, "messages", messages);
  fprintf(out, "result: %s\n", ResultLine(r).c_str());
  if (r.outcome != SimulationOutcome::kInstalled && r.outcome != SimulationOutcome::kCancelled &&
      r.outcome != SimulationOutcome::kFailed) {
    return;
  }

  bool installed = r.outcome == SimulationOutcome::kInstalled;
  PrintChanges(out,
               installed ? "created"
               : r.outcome == SimulationOutcome::kCancelled ? "created before the cancel"
                                                            : "created before the failure",
               r.before, r.installed);
  PrintShortcuts(out, r.before, r.installed);
  if (r.hasUninstallLog) {
    fprintf(out, "uinst.dat, %s bytes:\n", std::to_string(r.uninstallLog.size()).c_str());
    PrintLogRecords(r.uninstallLog, "  ", out);
  }
  if (!r.removed) return;
  const std::string by = installed ? "the uninstaller" : "the rollback";
  PrintChanges(out, "removed by " + by, r.after, r.installed);
  PrintChanges(out, installed ? "left after the uninstall" : "left after the rollback",
               r.before, r.after);
  fprintf(out, "files %s could not delete: %s\n", by.c_str(), r.filesLeft ? "some" : "none");
  if (installed && uninstall) fprintf(out, "(the save-data box left unticked)\n");
}

}  // namespace

ExitCode RunSimulate(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  if (!ParseArgs(args,
                 {{"--media", true}, {"--type", true}, {"--target", true}, {"--uninstall", false}},
                 &parsed, &problem) ||
      parsed.positional.size() != 1 || !parsed.Has("--media") ||
      parsed.Values("--type").size() > 1 || parsed.Values("--target").size() > 1) {
    PrintError(io, "simulate: " + (problem.empty() ? "expected setup.dat and --media DIR "
                                                     "(setupdat simulate --help)"
                                                   : problem));
    return kExitUsage;
  }
  SimulationOptions options;
  options.media = parsed.Values("--media");
  options.uninstall = parsed.Has("--uninstall");
  if (parsed.Has("--type")) {
    const std::string type = parsed.Values("--type")[0];
    if (type.empty() || type.size() > 1 || type[0] < '0' || type[0] > '9') {
      PrintError(io, "simulate: --type takes an install type number, 0 to 3");
      return kExitUsage;
    }
    options.type = type[0] - '0';
  }
  if (parsed.Has("--target") &&
      !Utf8ToCp932(parsed.Values("--target")[0], &options.target, &problem)) {
    PrintError(io, "simulate: --target: " + problem);
    return kExitUsage;
  }
  const std::string file = parsed.positional[0];
  if (!ReadInputFile(io, file, &options.setupDat)) return kExitIo;
  for (const std::string& folder : options.media) {
    if (host::KindOf(folder, nullptr) == host::PathKind::kMissing) {
      PrintError(io, "simulate: no folder or disc image " + folder);
      return kExitIo;
    }
  }
  SetupDatContents contents = ReadSetupDat(options.setupDat);
  PrintDatProblems(io, file, contents.problems);
  MediaFolders media;
  if (!media.Set(contents.entries, options.media, &problem)) {
    PrintError(io, "simulate: " + problem);
    return kExitUsage;
  }

  SimulationResult result = SimulateInstall(options);
  if (result.outcome == SimulationOutcome::kNotRun) {
    PrintError(io, "simulate: " + result.problem);
    return kExitIo;
  }
  if (result.outcome == SimulationOutcome::kTypeNotOffered) {
    int offered = std::min(result.typeCount, kOfferedTypes);
    PrintError(io, "simulate: --type " + std::to_string(options.type) +
                       ": the options dialog offers " +
                       (offered == 1 ? "type 0 only" : "types 0 to " + std::to_string(offered - 1)));
    return kExitUsage;
  }
  PrintReport(io.out, result, options.uninstall);
  return result.outcome == SimulationOutcome::kInstalled ? kExitOk : kExitNotInstalled;
}

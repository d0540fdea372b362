// setupdat dump FILE: setup.dat as source text, uinst.dat one record a line.
#include <algorithm>
#include <cctype>

#include "platform/digest.h"
#include "tools/command/command_line.h"
#include "tools/command/commands.h"
#include "tools/host/files.h"
#include "tools/host/text_codec.h"
#include "tools/script/escape_checks.h"
#include "tools/script/source_text.h"

namespace {

// The installer's own rule: a name that begins with "uinst" is the
// uninstaller's, and so is its log.
bool IsUninstallLogName(const std::string& path) {
  // Only the last part of the path counts, after either kind of separator, so "C:\game\UINST.DAT"
  // and "game/uinst.log" both give a name to test.
  size_t slash = path.find_last_of("/\\");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string prefix = "uinst";
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Compared through tolower, so "UInst.dat" matches too; the byte is cast to unsigned char
    // first because tolower is undefined for negative values.
    if (tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
  }
  return true;
}

// Each entry's line is printed even when EntryToLine fails. Its reason joins the reader's problems
// at the entry's offset, so the caller sorts them all together.
std::vector<DatProblem> DumpSetupDat(const std::string& bytes, FILE* out) {
  SetupDatContents contents = ReadSetupDat(bytes);
  std::string line, why;
  for (const ScriptEntry& entry : contents.entries) {
    if (!EntryToLine(entry.text, &line, &why)) {
      contents.problems.push_back(
          {entry.where, "this entry has no source line that builds it again: " + why});
    }
    fprintf(out, "%s\n", line.c_str());
  }
  return contents.problems;
}

}  // namespace

std::vector<DatProblem> PrintLogRecords(const std::string& bytes,
                                        const std::string& indent, FILE* out,
                                        const std::vector<std::string>* playerFolders) {
  UninstallLogContents log = ReadUninstallLog(bytes);
  std::vector<std::string> records;
  // Each record becomes one string, its type byte first, which is the form that RootsOfLog and
  // ForeignReason read.
  for (const LogRecord& record : log.records) records.push_back(record.type + record.text);
  const DumpRoots roots =
      RootsOfLog(records, playerFolders ? *playerFolders : std::vector<std::string>());
  std::string text;
  for (size_t i = 0; i < records.size(); ++i) {
    const LogRecord& record = log.records[i];
    size_t bad = 0;
    if (!Cp932ToUtf8(record.text, false, &text, &bad)) {
      // The offset counts from the record's start, where the type byte comes before the text, so a
      // record at offset 100 with a bad byte at 3 in its text reports 104.
      log.problems.push_back({record.offset + 1 + bad, "no code page 932 character here"});
    }
    // A type byte that isn't printable is shown as '?', so the line stays readable.
    const char type = isprint(static_cast<unsigned char>(record.type)) ? record.type : '?';
    // The road on which the uninstaller first passes the record over:
    // always, without the log's seal, or when the seal differs.
    std::string foreign;
    const struct {
      LogSeal seal;
      const char* mark;
    } roads[] = {{LogSeal::kMatches, "foreign"},
                 {LogSeal::kNone, "unsealed"},
                 {LogSeal::kChanged, "changed"}};
    // The roads are tried in order and the first reason found wins; with a null playerFolders none
    // is tried and nothing is marked.
    for (const auto& road : roads) {
      if (!playerFolders || !foreign.empty()) break;
      foreign = ForeignReason(records[i], roots, road.seal);
      if (!foreign.empty()) foreign = std::string("  [") + road.mark + ": " + foreign + "]";
    }
    fprintf(out, "%s%c %s%s\n", indent.c_str(), type, text.c_str(), foreign.c_str());
  }
  return log.problems;
}

void PrintError(const CommandIo& io, const std::string& text) {
  fprintf(io.err, "setupdat: %s\n", text.c_str());
}

bool ReadInputFile(const CommandIo& io, const std::string& path, std::string* bytes) {
  std::string why;
  if (ReadWholeFile(path, bytes, &why)) return true;
  PrintError(io, "cannot read " + path + ": " + why);
  return false;
}

void PrintDatProblems(const CommandIo& io, const std::string& file,
                      const std::vector<DatProblem>& problems) {
  for (const DatProblem& p : problems) {
    fprintf(io.err, "%s: offset %s: %s\n", file.c_str(), std::to_string(p.offset).c_str(),
            p.text.c_str());
  }
}

// Exactly one FILE is taken, and --folder may come more than once.
ToolExit RunDump(const Args& args, const CommandIo& io) {
  ParsedArgs parsed;
  std::string problem;
  if (!ParseArgs(args, {{"--folder", true}}, &parsed, &problem) ||
      parsed.positional.size() != 1) {
    PrintError(io, "dump: " + (problem.empty() ? "expected one FILE" : problem));
    return ToolExit::kUsage;
  }
  std::vector<std::string> folders;
  for (const std::string& folder : parsed.Values("--folder")) {
    folders.emplace_back();
    // Log records hold code page 932 text, so each folder is turned into it before comparing; a
    // folder outside the code page is a usage error.
    if (!Utf8ToCp932(folder, &folders.back(), &problem)) {
      PrintError(io, "dump: --folder: " + problem);
      return ToolExit::kUsage;
    }
  }
  const std::string file = parsed.positional[0];
  std::string bytes;
  if (!ReadInputFile(io, file, &bytes)) return ToolExit::kIo;
  // Whether FILE is a log or setup.dat is decided by its name alone, not by its contents.
  const bool log = IsUninstallLogName(file);
  std::vector<DatProblem> problems =
      log ? PrintLogRecords(bytes, "", io.out, &folders) : DumpSetupDat(bytes, io.out);
  // What the install's seal holds for the file as it was written.
  unsigned char digest[plat::kSha256Size];
  // The digest is of the bytes as read, printed only for a log and only when Sha256 returns 0.
  if (log && plat::Sha256(bytes.data(), bytes.size(), digest) == 0) {
    fprintf(io.out, "SHA-256 ");
    for (unsigned char byte : digest) fprintf(io.out, "%02x", byte);
    fprintf(io.out, "\n");
  }
  // The sort is stable, so problems at the same offset keep the order they were found in.
  std::stable_sort(problems.begin(), problems.end(),
            [](const DatProblem& a, const DatProblem& b) { return a.offset < b.offset; });
  PrintDatProblems(io, file, problems);
  // Any problem, even one that still let every line print, makes the exit kDamaged.
  return problems.empty() ? ToolExit::kOk : ToolExit::kDamaged;
}

// The commands of setupdat. Each takes the arguments after its name,
// prints its output to `out` and every error to `err`, and returns its
// exit code. setupdat.cpp holds their help and the dispatch.
#ifndef TOOLS_COMMANDS_H_
#define TOOLS_COMMANDS_H_

#include <cstdio>
#include <string>
#include <vector>

#include "tools/command/exit_codes.h"
#include "tools/script/dat_readers.h"
#include "tools/script/script_entries.h"

struct CommandIo {
  FILE* out;
  FILE* err;
};

using Args = std::vector<std::string>;

ToolExit RunBuild(const Args& args, const CommandIo& io);
ToolExit RunVerify(const Args& args, const CommandIo& io);
ToolExit RunDump(const Args& args, const CommandIo& io);
ToolExit RunSimulate(const Args& args, const CommandIo& io);
ToolExit RunImage(const Args& args, const CommandIo& io);

// Everything setupdat prints of itself begins with its name.
void PrintError(const CommandIo& io, const std::string& text);
// The whole file the command works on; false, with the error printed, when
// it cannot be read.
bool ReadInputFile(const CommandIo& io, const std::string& path, std::string* bytes);
// uinst.dat one record a line after `indent`: its type letter, a blank,
// its text in UTF-8; with `playerFolders` (code page 932), a record the
// uninstaller would pass over is marked "[foreign: why]". Returns what
// does not fit the format.
std::vector<DatProblem> PrintLogRecords(
    const std::string& bytes, const std::string& indent, FILE* out,
    const std::vector<std::string>* playerFolders = nullptr);
// "SOURCE:LINE:COLUMN: warning: text" (line and column where known),
// sorted by line; a hint goes after the first diagnostic that carries it
// and is not said again; `quiet` leaves the warnings out.
void PrintDiagnostics(const CommandIo& io, const std::string& source, Diagnostics diagnostics,
                      bool quiet);
// "FILE: offset N: text", one line each.
void PrintDatProblems(const CommandIo& io, const std::string& file,
                      const std::vector<DatProblem>& problems);

#endif  // TOOLS_COMMANDS_H_

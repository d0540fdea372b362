// Readers of the installer's two files, for dump and verify: setup.dat
// (entries, end marker, trailer; script/setup_dat_format.h) and uinst.dat
// (records, closing NUL). They take any bytes and report what does not fit
// the format with its offset; they never read past the data. Pure
// functions of the bytes, so a fuzz target can call them directly.
#ifndef TOOLS_DAT_READERS_H_
#define TOOLS_DAT_READERS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "tools/script/script_entries.h"

struct DatProblem {
  size_t offset;
  std::string text;
};

struct SetupDatContents {
  ScriptEntries entries;  // `where` is each entry's offset
  std::vector<DatProblem> problems;
};
SetupDatContents ReadSetupDat(const std::string& bytes);

struct LogRecord {
  size_t offset;
  char type;
  std::string text;  // code page 932
};
struct UninstallLogContents {
  std::vector<LogRecord> records;
  std::vector<DatProblem> problems;
};
UninstallLogContents ReadUninstallLog(const std::string& bytes);

#endif  // TOOLS_DAT_READERS_H_

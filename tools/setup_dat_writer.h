// Turns a readable setup script into setup.dat bytes, for mksetupdat.
//
// The text is UTF-8, one "KEY,VALUE" entry a line; blank lines and lines
// beginning with '#' are skipped. Each entry is converted to code page 932
// and written NUL-terminated, then the empty entry that ends the list and,
// from SETUPVER 12 on, the CRC-32 of all of it, least significant byte
// first. Values are otherwise taken as written: "\n" stays backslash and n.
#ifndef TOOLS_SETUP_DAT_WRITER_H_
#define TOOLS_SETUP_DAT_WRITER_H_

#include <string>

struct SetupDatOptions {
  bool noTrailer = false;    // never write the trailer
  bool badTrailer = false;   // write it, whatever the version, one bit wrong
  bool noEndMarker = false;  // leave out the empty entry
};

struct SetupDatResult {
  bool ok = false;
  std::string bytes;  // the file, when ok
  std::string error;  // what is wrong and on which line, when not
};

SetupDatResult BuildSetupDat(const std::string& text,
                             const SetupDatOptions& options);

#endif  // TOOLS_SETUP_DAT_WRITER_H_

// Turns the publisher's source into setup.dat bytes: checks the script as
// the installer will read it, fills in the size and checksum of file
// entries written without them from the files on the media, converts every
// entry to code page 932 and writes it NUL-terminated, then the empty entry
// that ends the list and, from SETUPVER 12 on, the CRC-32 trailer.
#ifndef TOOLS_SETUP_DAT_WRITER_H_
#define TOOLS_SETUP_DAT_WRITER_H_

#include <cstdio>
#include <string>
#include <vector>

#include "tools/command/exit_codes.h"
#include "tools/script/script_entries.h"

struct SetupDatOptions {
  // A folder or disc image per medium, in the script's media order
  // (release_media.h).
  std::vector<std::string> media;
  // Where the progress bar of large media goes (if it is a terminal).
  FILE* progress = nullptr;
  // For the installer's tests only.
  bool noTrailer = false;    // never write the trailer
  bool badTrailer = false;   // write it, whatever the version, one bit wrong
  bool noEndMarker = false;  // leave out the empty entry
  // A line at each tenth of the media read when `progress` is no terminal.
  bool progressLines = false;
};

struct SetupDatResult {
  bool ok = false;
  // Why not ok: the source's problems, or a --media folder or image.
  Cause refusal = Cause::kSourceRefused;
  std::string bytes;  // the file, when ok
  ScriptEntries entries;  // what went into it, sizes and checksums filled in
  Diagnostics diagnostics;  // by source line; warnings also when ok
  // UTF-8, one per entry filled in from the media: what was measured where.
  std::vector<std::string> filled;
};

SetupDatResult BuildSetupDat(const std::string& text,
                             const SetupDatOptions& options);

#endif  // TOOLS_SETUP_DAT_WRITER_H_

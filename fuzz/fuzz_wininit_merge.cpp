// wininit.ini texts through the [rename] merge.
//
// Input: the short path, a NUL, then the ini; a NUL in the ini stands for a
// CR LF line end (so readable seeds can hold lines), and a byte 0xFF for a
// NUL byte of the file. The merge leaves no
// temporary file, enters the line (or finds it there), and a second merge
// of the same path changes nothing.
#include <cstring>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "platform/sim/sim_machine.h"
#include "removal/deferred_delete.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::SimMachine& machine = FuzzMachine();
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  const char* cut = static_cast<const char*>(memchr(p, '\0', size));
  if (!cut) return 0;
  std::string shortPath(p, cut);
  // A path is one line of a file: no line ends inside it.
  if (shortPath.empty() || shortPath.size() > 259 ||
      shortPath.find_first_of("\r\n\x1A") != std::string::npos) {
    return 0;
  }
  std::string ini;
  for (const char* q = cut + 1; q < end; ++q) {
    ini += *q == '\xFF' ? std::string(1, '\0') : *q ? std::string(1, *q) : "\r\n";
  }
  machine.WriteFile("C:\\WINDOWS\\wininit.ini", ini);

  AddRenameEntry("C:\\WINDOWS\\wininit.ini", shortPath.c_str());
  FUZZ_CHECK(!machine.FileExists("C:\\WINDOWS\\wininit.ini.tmp"));
  std::string merged = machine.ReadFile("C:\\WINDOWS\\wininit.ini");
  // The ini is text: an entry line ended by a bare LF is the same line.
  FUZZ_CHECK(merged.find("NUL=" + shortPath + "\r\n") != std::string::npos ||
             merged.find("NUL=" + shortPath + "\n") != std::string::npos);
  AddRenameEntry("C:\\WINDOWS\\wininit.ini", shortPath.c_str());
  FUZZ_CHECK(!machine.FileExists("C:\\WINDOWS\\wininit.ini.tmp"));
  FUZZ_CHECK(machine.ReadFile("C:\\WINDOWS\\wininit.ini") == merged);
  return 0;
}

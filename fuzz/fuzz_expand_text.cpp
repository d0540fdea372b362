// Arbitrary text through the expander and the type condition.
//
// Input layout: byte 0 picks the selected install type, byte 1 the size of
// the destination; the rest splits at NUL bytes into the template, the
// target directory, the saved-games folder and, after that, the entries of
// a setup script that the template's references can reach.
#include <cstring>
#include <memory>
#include <string>

#include "base/install_state.h"
#include "base/cp932.h"
#include "fuzz/fuzz_targets.h"
#include "platform/sim/sim_machine.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "script/setup_script.h"

namespace {

const size_t kSizes[] = {1, 2, 3, 8, 255, 256, kTextSize, 2048};

// Takes the text up to the next NUL (or the end) and steps over the NUL.
std::string TakePart(const char** p, const char* end) {
  const char* start = *p;
  const char* nul = static_cast<const char*>(memchr(start, '\0', end - start));
  const char* stop = nul ? nul : end;
  *p = nul ? nul + 1 : end;
  return std::string(start, stop);
}

void CheckExpansion(const std::string& source, size_t size) {
  std::unique_ptr<char[]> dest(new char[size]);
  ExpandText(dest.get(), size, source.c_str());
  size_t length = strnlen(dest.get(), size);
  FUZZ_CHECK(length < size && length < kTextSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  sim::SimMachine& machine = FuzzMachine();
  SelectedInstallType = data[0] % 11;
  size_t destSize = kSizes[data[1] % (sizeof kSizes / sizeof kSizes[0])];
  const char* p = reinterpret_cast<const char*>(data) + 2;
  const char* end = reinterpret_cast<const char*>(data) + size;

  std::string source = TakePart(&p, end);
  CopyText(InstallContext.TargetDir, kTextSize, TakePart(&p, end).c_str());
  CopyText(InstallContext.SaveGameDir, kTextSize, TakePart(&p, end).c_str());
  std::string script = "SETUPVER,11";
  script += '\0';
  script.append(p, end);
  script += '\0';
  machine.WriteFile("C:\\src\\setup.dat", script);
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  // Version 11 has no trailer to fail; only a group name over 8 bytes in an
  // install type gets the script refused.
  int loaded = LoadSetupScript("setup.dat");
  FUZZ_CHECK(loaded >= 0 || loaded == -2);

  CheckExpansion(source, destSize);
  CheckExpansion(source, kTextSize);

  const char* rest = MatchTypeCondition(source.c_str());
  if (rest) {
    FUZZ_CHECK(rest >= source.c_str() && rest <= source.c_str() + source.size());
    for (int n = 0; *rest && n < 64; ++n) {
      std::unique_ptr<char[]> field(new char[destSize]);
      const char* next = NextExpandedField(field.get(), destSize, rest);
      FUZZ_CHECK(next > rest && next <= source.c_str() + source.size());
      rest = next;
    }
  }

  if (source.size() < kNameSize) LookupVariable(source.c_str());
  std::string converted = source;
  ConvertLineBreaks(&converted[0]);
  FUZZ_CHECK(converted.size() == source.size());
  return 0;
}

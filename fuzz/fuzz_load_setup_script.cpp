// setup.dat bytes through the loader and everything that reads the loaded
// script: lookup, the entry walk, the media count, the install-type table and
// the expansion of the keys the driver expands.
#include <cstring>
#include <memory>
#include <string>

#include "base/install_state.h"
#include "base/cp932.h"
#include "fuzz/fuzz_targets.h"
#include "platform/sim/sim_machine.h"
#include "script/setup_dat_format.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "script/setup_script.h"

namespace {

// Expands into a heap block of exactly `size` bytes, so that the address
// sanitizer sees any write past it.
void ExpandKeyInto(size_t size, const char* key) {
  std::unique_ptr<char[]> dest(new char[size]);
  ExpandKey(dest.get(), size, key);
  FUZZ_CHECK(strnlen(dest.get(), size) < size);
}

void ExpandFields(const char* value) {
  const char* p = MatchTypeCondition(value);
  for (int n = 0; p && *p && n < 16; ++n) {
    std::unique_ptr<char[]> field(new char[kNameSize]);
    p = NextExpandedField(field.get(), kNameSize, p);
    FUZZ_CHECK(strnlen(field.get(), kNameSize) < kNameSize);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::SimMachine& machine = FuzzMachine();
  // The first byte chooses whether a correct trailer is appended, so that
  // inputs also get past the integrity check of versions 12 and 13.
  bool addTrailer = size > 0 && (data[0] & 1);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0) bytes.erase(0, 1);
  if (addTrailer) AppendTrailer(bytes);
  machine.WriteFile("C:\\src\\setup.dat", bytes);
  CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  CopyText(InstallContext.TargetDir, kTextSize, "D:\\");
  SelectedInstallType = size > 1 ? data[1] % 11 : 0;

  int result = LoadSetupScript("setup.dat");
  FUZZ_CHECK(result == -2 || (result >= 0 && result <= kMaxInstallTypes));
  FUZZ_CHECK(machine.user.messages.size() == (result == -2 ? 1u : 0u));

  const char* end = SetupScript + bytes.size() + 2;
  for (const char* entry = FirstEntry(); entry; entry = NextEntry(entry)) {
    FUZZ_CHECK(entry >= SetupScript && entry < end);
    if (strncmp(entry, "STARTPRG,", 9) == 0 || strncmp(entry, "REG,", 4) == 0) {
      ExpandFields(strchr(entry, ',') + 1);
    }
  }
  int media = CountMedia();
  FUZZ_CHECK(media >= 0 && media <= 10);

  for (const InstallType& type : InstallTypeTable) {
    FUZZ_CHECK(memchr(type.Name, '\0', sizeof type.Name));
    FUZZ_CHECK(memchr(type.Description, '\0', sizeof type.Description));
    FUZZ_CHECK(type.TotalSize >= 0);
    for (const auto& slot : type.GroupKeys) {
      size_t length = strnlen(slot, sizeof slot);
      FUZZ_CHECK(length < sizeof slot);
      FUZZ_CHECK(length == 0 || slot[length - 1] == ',');
      SumGroupSizes(slot);
    }
  }

  static const char* const kKeys[] = {"TITLE", "SELECTDIR", "TARGETDIR",
                                      "MENUDIR", "MESSAGE", "INSTFROM",
                                      "EXEC!", "EXEC", "DOC"};
  for (const char* key : kKeys) {
    ExpandKeyInto(kTextSize, key);
    ExpandKeyInto(5, key);
  }
  std::unique_ptr<char[]> message(new char[kTextSize]);
  ExpandKey(message.get(), kTextSize, "MESSAGE");
  ConvertLineBreaks(message.get());
  return 0;
}

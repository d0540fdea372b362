// The program's dialogs as resources/setup.rc defines them. The table is
// generated at build time from the .rc (see cmake/program_dialogs.cmake).
#ifndef TESTS_SUPPORT_PROGRAM_DIALOGS_H_
#define TESTS_SUPPORT_PROGRAM_DIALOGS_H_

#include <cstdint>
#include <vector>

namespace sim {

struct RcControl {
  int id;
  const char* className;  // as SimControl spells it
  const char* text;       // code page 932
  uint32_t style;
};

struct RcDialog {
  int id;
  const char* caption;  // code page 932
  std::vector<RcControl> controls;  // template order
};

extern const std::vector<RcDialog> kProgramDialogs;

}  // namespace sim

#endif  // TESTS_SUPPORT_PROGRAM_DIALOGS_H_

#include "driver/relaunch.h"

#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "platform/platform.h"

namespace {

const char* const kProgramExtensions[] = {".com", ".exe", ".bat", ".cmd"};
// Room for a program path of a text buffer with an extension appended.
const size_t kResolvedSize = kTextSize + 4;

bool IsFile(const char* path) { return plat::PathKind(path) == plat::kPathFile; }

// Whether the last component (after the last backslash or slash) has a dot.
bool HasExtension(const char* path) {
  const char* component = path;
  for (const char* p = path; *p; p = NextChar(p)) {
    if (*p == '\\' || *p == '/') component = p + 1;
  }
  return strchr(component, '.') != nullptr;
}

// The file `program` names, into `resolved`; -1 when there is none.
int ResolveProgram(const char* program, char* resolved) {
  if (strlen(program) >= kTextSize) return -1;
  CopyText(resolved, kResolvedSize, program);
  if (HasExtension(program)) return IsFile(resolved) ? 0 : -1;
  for (const char* extension : kProgramExtensions) {
    CopyText(resolved, kResolvedSize, program);
    AppendText(resolved, kResolvedSize, extension);
    if (IsFile(resolved)) return 0;
  }
  return -1;
}

}  // namespace

int StartAndReplace(const char* program, const char* arguments) {
  char resolved[kResolvedSize];
  if (ResolveProgram(program, resolved) != 0) return -1;
  // The program's name as given, quoted: its C runtime ends the name at
  // the first blank outside quotes, and a folder such as C:\My Temp holds
  // one. Then the argument text.
  char commandLine[2 * kTextSize + 3];
  CopyText(commandLine, sizeof commandLine, "\"");
  AppendText(commandLine, sizeof commandLine, program);
  AppendText(commandLine, sizeof commandLine, "\"");
  if (arguments) {
    AppendText(commandLine, sizeof commandLine, " ");
    AppendText(commandLine, sizeof commandLine, arguments);
  }
  if (plat::StartProcess(resolved, commandLine, true, 0) != 0) return -1;
  plat::EndProcess(0);
  return kProcessEnded;
}

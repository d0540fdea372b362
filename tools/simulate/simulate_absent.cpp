// setupdat.exe has no simulated Windows to run the dry run on: the
// simulation is the host's (tools/simulate/).
#include "tools/command/commands.h"

ToolExit RunSimulate(const Args&, const CommandIo& io) {
  PrintError(io, "simulate: this build has no simulated Windows; use the host build's setupdat");
  return ToolExit::kUsage;
}

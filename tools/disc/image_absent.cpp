// setupdat.exe has no ISO 9660 library: disc images are the host build's
// (tools/disc/).
#include "tools/command/commands.h"
#include "tools/media/media_source.h"

ToolExit RunImage(const Args&, const CommandIo& io) {
  PrintError(io, "image: this build makes no disc images; use the host build's setupdat");
  return ToolExit::kUsage;
}

std::unique_ptr<MediumSource> OpenDiscImage(const std::string& path, std::string* problem) {
  *problem = path + " is no folder, and this build reads no disc images; use the host "
                    "build's setupdat";
  return nullptr;
}

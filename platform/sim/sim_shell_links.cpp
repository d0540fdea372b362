// The shell's shortcut objects, simulated: each save records the shortcut's
// properties and leaves a small readable file where the shortcut would be.
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::Fault;
using sim::SimMachine;

namespace plat {
namespace {

SimMachine& M() { return *SimMachine::Current(); }

// The COM failure the shell objects report for a file they cannot write.
// An HRESULT is 32 bits wide; a host long may be 64, where the plain
// conversion would make the failure a positive number.
constexpr long kAccessDenied = static_cast<int32_t>(0x80070005u);

// One save is one failable operation: the file is written straight to the
// host, as the shell object writes it without the program's file calls.
long Save(const char* file, const sim::ShortcutRecord& record,
          const std::string& text) {
  if (M().ShouldFail(Fault::kShortcutSave, file)) return kAccessDenied;
  std::string host = M().HostPath(file);
  if (host.empty()) return kAccessDenied;
  // A missing folder fails the open, as it fails the shell's save.
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) return kAccessDenied;
  M().shortcuts[file] = record;
  return 0;
}

}  // namespace

int InitializeCom() {
  if (M().ShouldFail(Fault::kComInit)) return -1;
  ++M().comDepth;
  return 0;
}

void UninitializeCom() { --M().comDepth; }

long SaveShellLink(const char* file, const char* target,
                   const char* description, const char* arguments,
                   const char* workingDirectory, const char* iconPath,
                   int iconIndex, int showCommand) {
  sim::ShortcutRecord record;
  record.target = target;
  record.description = description;
  record.arguments = arguments;
  record.workingDirectory = workingDirectory;
  record.iconPath = iconPath;
  record.iconIndex = iconIndex;
  record.showCommand = showCommand;
  return Save(file, record,
              "[simulated shell link]\r\ntarget=" + record.target +
                  "\r\narguments=" + record.arguments +
                  "\r\nworkingDirectory=" + record.workingDirectory + "\r\n");
}

long SaveInternetShortcut(const char* file, const char* url) {
  sim::ShortcutRecord record;
  record.url = url;
  return Save(file, record, "[InternetShortcut]\r\nURL=" + record.url + "\r\n");
}

}  // namespace plat

// PlatformScratch on the simulated machine.
#include <sys/stat.h>

#include "tests/support/machine_scope.h"
#include "tests/support/scratch.h"

// Through its MachineScope the scratch owns the simulated machine, and any complaint of the
// simulated user fails the test when the scratch is destroyed.
struct PlatformScratch::Side {
  MachineScope scope;
};

PlatformScratch::PlatformScratch()
    : side_(new Side), folder_("C:\\scratch"), registryKey_("Software\\Scratch") {
  side_->scope->AddDrive('C');
  side_->scope->WriteFile(folder_ + "\\.keep", "");
  // Indexing the registry adds each key if missing, parent first, so the scratch key exists empty.
  side_->scope->registry["HKEY_CURRENT_USER\\Software"];
  side_->scope->registry["HKEY_CURRENT_USER\\Software\\Scratch"];
  side_->scope->WriteFile(side_->scope->programPath, "MZ");
}

PlatformScratch::~PlatformScratch() = default;

// Read-only is the host file's missing write permission.
void PlatformScratch::MakeReadOnly(const std::string& path) const {
  // Mode 0444 clears every write bit on the host file behind the Windows path.
  chmod(side_->scope->HostPath(path).c_str(), 0444);
}

void PlatformScratch::MakeLink(const std::string& link,
                               const std::string& target) const {
  side_->scope->AddLink(Path(link), Path(target));
}

std::vector<std::string> PlatformScratch::PendingRemovals() const {
  return side_->scope->rebootRemovals;
}

void PlatformScratch::PlaceProgram(const std::string& path) const {
  side_->scope->WriteFile(path, "MZ");
}

// What the last program started received.
std::vector<std::string> PlatformScratch::Received(const std::string&) const {
  // The path is not looked at: the last process started is taken, and with none the list is empty.
  if (side_->scope->started.empty()) return {};
  const sim::StartedProcess& p = side_->scope->started.back();
  std::vector<std::string> received = p.argv;
  // The command line goes in front of argv.
  received.insert(received.begin(), p.arguments);
  return received;
}

void PlatformScratch::SetExpandableText(const std::string& name,
                                        const std::string& data) const {
  auto& key = side_->scope->registry["HKEY_CURRENT_USER\\" + registryKey_];
  key.values[name] = data;
  key.expandable.insert(name);
}

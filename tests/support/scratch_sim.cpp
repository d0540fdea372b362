// PlatformScratch on the simulated machine.
#include "tests/support/machine_scope.h"
#include "tests/support/scratch.h"

struct PlatformScratch::Side {
  MachineScope scope;
};

PlatformScratch::PlatformScratch()
    : side_(new Side), folder_("C:\\scratch"), registryKey_("Software\\Scratch") {
  side_->scope->AddDrive('C');
  side_->scope->WriteFile(folder_ + "\\.keep", "");
  side_->scope->registry["HKEY_CURRENT_USER\\Software"];
  side_->scope->registry["HKEY_CURRENT_USER\\Software\\Scratch"];
}

PlatformScratch::~PlatformScratch() = default;

// The program's dialogs for the simulation, from the table the build
// generates out of resources/setup.rc.
#include "tests/support/dialog_templates.h"

#include <cstdint>

#include "tests/support/program_dialogs.h"

namespace sim {
namespace {

// The low four bits of a button's style choose its kind.
const uint32_t kButtonKindMask = 0xF;   // BS_TYPEMASK
const uint32_t kAutoCheckBox = 0x3;     // BS_AUTOCHECKBOX
const uint32_t kAutoRadioButton = 0x9;  // BS_AUTORADIOBUTTON

SimControl FromResource(const RcControl& rc) {
  SimControl control{rc.id, rc.className, rc.text};
  bool button = control.className == "Button";
  uint32_t kind = rc.style & kButtonKindMask;
  control.autoRadio = button && kind == kAutoRadioButton;
  control.autoCheck = button && kind == kAutoCheckBox;
  return control;
}

}  // namespace

void LoadProgramDialogs(SimMachine& machine) {
  for (const RcDialog& rc : kProgramDialogs) {
    DialogResource resource;
    resource.caption = rc.caption;
    for (const RcControl& control : rc.controls) {
      resource.controls.push_back(FromResource(control));
    }
    machine.dialogResources[rc.id] = resource;
  }
}

}  // namespace sim

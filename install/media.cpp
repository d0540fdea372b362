/*
 * Finds an install disc by its volume label among the CD-ROM drives, and asks the user to insert
 * it while it is absent. PromptForMedia reads the display name and label of a MEDIA entry and
 * calls FindMediaDrive. That function tries each drive letter from the source drive on, testing
 * IsCdromDrive before VolumeLabelMatches. After each OK in the warning box the search runs again.
 * Only a find writes the shared MediaDrive.
 */
#include "install/media.h"

#include "base/bounds.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "script/setup_script.h"

char MediaDrive[3] = "";

namespace {

constexpr int kDriveLetters = 26;
// With the longest name (kMediaNameMax) this fills the prompt exactly.
const char kInsertMedium[] = "%sをセットしてください";

}  // namespace

bool IsCdromDrive(char letter) {
  const char root[] = {letter, ':', '\\', '\0'};
  return plat::DriveTypeOf(root) == plat::kDriveCdrom;
}

bool VolumeLabelMatches(char letter, const char* label) {
  const char root[] = {letter, ':', '\\', '\0'};
  char name[kVolumeNameSize];
  if (plat::VolumeLabel(root, name, sizeof name) != 0) return false;
  return EqualsNoCase(name, label);
}

char FindMediaDrive(const char* label) {
  char start = InstallContext.SourceDir[0];
  if (start >= 'a' && start <= 'z') start = static_cast<char>(start - 'a' + 'A');
  // A SourceDir that does not begin with a drive letter, such as the UNC path "\\server\cd",
  // starts the search at A.
  if (start < 'A' || start > 'Z') start = 'A';
  for (int i = 0; i < kDriveLetters; ++i) {
    // Wraps modulo 26: with start Z, i=1 gives (25+1)%26 = 0, so drive A comes next.
    char letter = static_cast<char>('A' + (start - 'A' + i) % kDriveLetters);
    if (IsCdromDrive(letter) && VolumeLabelMatches(letter, label)) {
      return letter;
    }
  }
  return 0;
}

int PromptForMedia(const char* mediumKey, plat::Window window) {
  const char* value = LookupKey(mediumKey);
  // Without the key there is neither a name to ask for nor a label to find.
  if (!value) return kMediaUnknown;
  char displayName[kMediaNameMax + 1];
  char label[kMediaLabelSize];
  // The inner call fills the display name and returns the rest, from which the label is taken;
  // each field is cut to its buffer.
  NextField(label, sizeof label, NextField(displayName, sizeof displayName, value));

  char letter = FindMediaDrive(label);
  if (!letter) {
    char prompt[kMediaPromptSize];
    FormatText(prompt, sizeof prompt, kInsertMedium, displayName);
    do {
      if (plat::ShowMessage(window, prompt, kSetupCaption,
                            plat::kMbOkCancel | plat::kMbIconWarning) !=
          plat::kIdOk) {
        return kMediaCancelled;
      }
      letter = FindMediaDrive(label);
    } while (!letter);
  }
  MediaDrive[0] = letter;
  MediaDrive[1] = ':';
  MediaDrive[2] = '\0';
  return kMediaFound;
}

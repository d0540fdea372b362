// The install media: discs recognised by their volume label in a CD-ROM
// drive, and the prompt that asks for one.
//
// A medium is the script key MEDIAn, "display name,volume label". The
// prompt names the display name; the label finds the disc.
#ifndef INSTALL_MEDIA_H_
#define INSTALL_MEDIA_H_

#include "platform/platform.h"

// The drive of the last medium found, a letter and a colon ("E:"); empty
// until one is found.
extern char MediaDrive[3];

// Results of PromptForMedia.
constexpr int kMediaUnknown = -1;   // the script has no such MEDIA key
constexpr int kMediaCancelled = 0;  // the user cancelled the prompt
constexpr int kMediaFound = 1;      // MediaDrive holds the disc's drive

// Makes sure that the medium of `mediumKey` ("MEDIA1,") is in a drive,
// asking the user to insert it (a box owned by `window`) until it is or the
// user cancels.
int PromptForMedia(const char* mediumKey, plat::Window window);

// The letter of a CD-ROM drive holding a volume labelled `label` (ASCII
// case aside), searched from the drive of SourceDir up to Z and on from A;
// 0 when there is none.
char FindMediaDrive(const char* label);

bool IsCdromDrive(char letter);
// The drive's volume label equals `label` without regard to ASCII case;
// false when the volume cannot be read.
bool VolumeLabelMatches(char letter, const char* label);

#endif  // INSTALL_MEDIA_H_

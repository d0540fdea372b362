// A disc image made from its plan: ISO 9660 with Joliet names for Windows
// and ISO level 1 names for systems that read only those, no Rock Ridge;
// the plan's label as volume name. The whole layout is known before a byte
// is written, so each file goes straight from its medium into its place in
// the image, in the plan's order, and the size of an image is known
// exactly beforehand.
#ifndef TOOLS_DISC_DISC_WRITER_H_
#define TOOLS_DISC_DISC_WRITER_H_

#include <string>

#include "tools/disc/disc_layout.h"
#include "tools/host/files.h"

// The sectors of the image of `plan`, 2048 bytes each.
unsigned long long ImageSectors(const DiscPlan& plan);

// Writes the image at `path`, drawing the progress through `progress`;
// false with `problem` (and no file left at `path`) when it cannot.
bool WriteDiscImage(const DiscPlan& plan, const std::string& path, FileMeasurer& progress,
                    std::string* problem);

#endif  // TOOLS_DISC_DISC_WRITER_H_

// A disc image made from its plan by libarchive's ISO 9660 writer: Joliet
// names for Windows, ISO level 1 names for systems that read only those,
// no Rock Ridge; the plan's label as volume name; the files in the plan's
// order.
#ifndef TOOLS_DISC_DISC_WRITER_H_
#define TOOLS_DISC_DISC_WRITER_H_

#include <string>

#include "tools/disc/disc_layout.h"
#include "tools/host/files.h"

// Writes the image at `path`, drawing the progress through `progress`;
// false with `problem` (and no image left behind) when it cannot.
bool WriteDiscImage(const DiscPlan& plan, const std::string& path, FileMeasurer& progress,
                    std::string* problem);

#endif  // TOOLS_DISC_DISC_WRITER_H_

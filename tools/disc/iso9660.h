// What the disc writer and the disc reader share of ISO 9660 and its
// Joliet extension: the sector, where the volume descriptors begin and the
// parts of one that both use.
#ifndef TOOLS_DISC_ISO9660_H_
#define TOOLS_DISC_ISO9660_H_

#include <cstddef>
#include <cstdint>

constexpr uint32_t kSector = 2048;  // bytes
constexpr uint32_t kFirstDescriptor = 16;  // the sectors before are the system area
// A volume descriptor: its type, then "CD001" and version 1.
constexpr unsigned char kPrimaryDescriptor = 1, kSupplementaryDescriptor = 2,
                        kTerminatorDescriptor = 255;
constexpr char kStandardId[] = "CD001";
constexpr size_t kVolumeIdOffset = 40, kVolumeIdSize = 32;
// A Joliet descriptor's escape sequence: "%/" and @, C or E for UCS-2
// level 1, 2 or 3.
constexpr size_t kEscapesOffset = 88;
constexpr char kJolietEscapes[] = "%/E";

#endif  // TOOLS_DISC_ISO9660_H_

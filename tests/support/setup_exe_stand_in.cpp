/*
 * Builds a minimal PE32 image in memory: headers padded to 0x200 bytes, then one .rsrc section
 * holding a resource tree whose single data entry is a version block naming originalName. Put
 * writes little-endian fields and pads with zeros, so fields go in at any offset in any order.
 */
#include "tests/support/setup_exe_stand_in.h"

#include <cstdint>

namespace {

void Put(std::string* out, size_t at, uint32_t value, int bytes) {
  if (out->size() < at + bytes) out->resize(at + bytes, '\0');
  for (int i = 0; i < bytes; ++i) (*out)[at + i] = static_cast<char>(value >> (8 * i));
}

// Each ASCII byte gets a zero high byte, terminator included: ab becomes a,0,b,0,0,0.
std::string Wide(const std::string& text) {
  std::string wide;
  for (char c : text + '\0') wide += std::string{c, '\0'};
  return wide;
}

}  // namespace

std::string SetupExeStandIn(const std::string& originalName) {
  constexpr uint32_t kRaw = 0x200, kRva = 0x1000, kSub = 0x80000000u;
  // The resource tree: dialogs 101-105 and version 1, all sharing one
  // language directory and one data entry (the version block).
  std::string tree;
  // A directory is a 16-byte header with its ID entry count at offset 14, then 8-byte entries; the
  // offsets pack tight, e.g. five entries at 32 end at 32+16+40=88.
  auto directory = [&](size_t at, std::initializer_list<std::pair<uint32_t, uint32_t>> entries) {
    Put(&tree, at + 14, static_cast<uint32_t>(entries.size()), 2);
    size_t i = 0;
    for (const auto& [name, target] : entries) {
      Put(&tree, at + 16 + 8 * i, name, 4);
      Put(&tree, at + 20 + 8 * i++, target, 4);
    }
  };
  directory(0, {{5, kSub | 32}, {16, kSub | 88}});
  directory(32, {{101, kSub | 112},
                 {102, kSub | 112},
                 {103, kSub | 112},
                 {104, kSub | 112},
                 {105, kSub | 112}});
  directory(88, {{1, kSub | 112}});
  directory(112, {{0x411, 136}});
  const std::string block =
      Wide("InternalName") + Wide("setup") + Wide("OriginalFilename") + Wide(originalName);
  // The section maps at RVA 0x1000 and the block sits at tree offset 152, so its RVA is 0x1098.
  Put(&tree, 136, kRva + 152, 4);
  Put(&tree, 140, static_cast<uint32_t>(block.size()), 4);
  tree.resize(152);
  tree += block;

  std::string exe = "MZ";
  Put(&exe, 0x3C, 0x40, 4);
  Put(&exe, 0x40, 0x4550, 4);
  Put(&exe, 0x44, 0x14C, 2);           // i386
  Put(&exe, 0x46, 1, 2);               // one section
  // 0x58 plus 0xE0 puts the section table at 0x138.
  Put(&exe, 0x54, 0xE0, 2);            // the optional header's size
  Put(&exe, 0x56, 0x0102, 2);          // an executable image
  Put(&exe, 0x58, 0x10B, 2);           // PE32
  Put(&exe, 0x58 + 92, 16, 4);         // data directories
  Put(&exe, 0x58 + 96 + 16, kRva, 4);  // the resources'
  Put(&exe, 0x58 + 96 + 20, static_cast<uint32_t>(tree.size()), 4);
  Put(&exe, 0x138 + 8, static_cast<uint32_t>(tree.size()), 4);
  Put(&exe, 0x138 + 12, kRva, 4);
  Put(&exe, 0x138 + 16, static_cast<uint32_t>(tree.size()), 4);
  Put(&exe, 0x138 + 20, kRaw, 4);
  exe.replace(0x138, 5, ".rsrc");
  exe.resize(kRaw, '\0');
  return exe + tree;
}

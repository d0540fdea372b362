/*
 * Checks that a program file is the installer by its PE header and resources, and computes and
 * writes the header's checksum. PeFile reads the DOS and COFF headers, the optional header and the
 * section table, and maps resource addresses to file offsets through the sections; every read is
 * bounded by the file's length. SetupExeProblem runs its checks in order and returns the first
 * reason, or an empty string: a parsable executable, a version block naming setup and setup.exe,
 * dialogs 101 to 105, then the checksum if asked. StampChecksum computes the same sum and stores
 * it.
 */
#include "tools/media/setup_exe.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace {

// Resource type ids of the Windows format: 5 for dialogs, 16 for version blocks.
constexpr uint32_t kResourceTypeDialog = 5, kResourceTypeVersion = 16;
constexpr uint32_t kFirstDialog = 101, kLastDialog = 105;
// Optional-header magic values for 32-bit and 64-bit images, then the COFF characteristics bits
// for an executable image and for a DLL.
constexpr uint16_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr uint16_t kExecutable = 0x0002, kLibrary = 0x2000;
// High bit of a resource entry's target: set when the target is a further directory, clear at a
// data entry.
constexpr uint32_t kSubdirectory = 0x80000000u;
// Index of the resource table among the optional header's data directories.
constexpr int kResourceDirectory = 2;
constexpr size_t kDepthMost = 3;  // type, name, language

// The header's parts of a PE file, every read inside its bytes.
class PeFile {
 public:
  explicit PeFile(const std::string& bytes) : bytes_(bytes) {}

  std::string Parse() {
    uint32_t pe = 0, signature = 0;
    // The offset at 0x3C locates the "PE\0\0" signature. The COFF header follows it, and the
    // optional header starts 20 bytes after that.
    if (bytes_.compare(0, 2, "MZ") != 0 || !U32(0x3C, &pe) || !U32(pe, &signature) ||
        signature != 0x00004550) {
      return "not a Windows program (no PE header)";
    }
    uint16_t sections = 0, optionalSize = 0, flags = 0, magic = 0;
    const size_t coff = pe + 4;
    optional_ = coff + 20;
    if (!U16(coff + 2, &sections) || !U16(coff + 16, &optionalSize) || !U16(coff + 18, &flags) ||
        !U16(optional_, &magic)) {
      return "not a Windows program (a cut PE header)";
    }
    if (!(flags & kExecutable) || (flags & kLibrary)) return "a Windows library, not a program";
    if (magic != kPe32 && magic != kPe32Plus) return "not a Windows program (unknown header)";
    // The data directories start 96 bytes into a PE32 optional header and 112 bytes into a PE32+
    // one.
    const size_t directories = optional_ + (magic == kPe32 ? 96 : 112);
    uint32_t count = 0;
    // The directory count sits in the four bytes just before the directories and must reach index
    // 2. Each directory is 8 bytes, an address and a size, so the resource address is at +16.
    if (!U32(directories - 4, &count) || count <= kResourceDirectory ||
        !U32(directories + 8 * kResourceDirectory, &resourceRva_) || resourceRva_ == 0) {
      return "a Windows program without resources, not the installer";
    }
    // Section headers are 40 bytes each and start after the optional header's declared size. A
    // section is taken to cover the larger of its virtual and raw sizes.
    for (size_t i = 0, at = optional_ + optionalSize; i < sections; ++i, at += 40) {
      uint32_t virtualSize, address, rawSize, raw;
      if (!U32(at + 8, &virtualSize) || !U32(at + 12, &address) || !U32(at + 16, &rawSize) ||
          !U32(at + 20, &raw)) {
        return "not a Windows program (a cut section table)";
      }
      sections_.push_back({address, std::max(virtualSize, rawSize), raw});
    }
    return "";
  }

  // CheckSum lies 64 bytes into the optional header in both PE32 and PE32+.
  size_t ChecksumAt() const { return optional_ + 64; }

  // The resource of `type` named `id` (any name when 0): its bytes.
  bool Resource(uint32_t type, uint32_t id, std::string* data) const {
    size_t root;
    if (!Offset(resourceRva_, &root)) return false;
    // For the version block this walks type 16, then any name (0), then any language, taking the
    // first matching entry at each level. A string-named entry has the high bit set in its name
    // field, so it never equals a numeric id.
    const uint32_t path[kDepthMost] = {type, id, 0};
    size_t directory = root;
    for (size_t depth = 0; depth < kDepthMost; ++depth) {
      uint16_t named, ids;
      // Each directory has a 16-byte header holding the named and id entry counts at 12 and 14,
      // followed by 8-byte entries of a name and a target.
      if (!U16(directory + 12, &named) || !U16(directory + 14, &ids)) return false;
      bool found = false;
      for (size_t i = 0; i < size_t{named} + ids && !found; ++i) {
        uint32_t name, target;
        if (!U32(directory + 16 + 8 * i, &name) || !U32(directory + 20 + 8 * i, &target)) {
          return false;
        }
        if (path[depth] && name != path[depth]) continue;
        found = true;
        const bool sub = target & kSubdirectory;
        // The first two levels must lead to directories and the last to a data entry; any other
        // shape fails.
        if (sub != (depth + 1 < kDepthMost)) return false;
        directory = root + (target & ~kSubdirectory);
      }
      if (!found) return false;
    }
    uint32_t rva, size;
    size_t at;
    // The data entry holds the data's address and size. Offset keeps `at` below the length, so the
    // subtraction cannot wrap.
    if (!U32(directory, &rva) || !U32(directory + 4, &size) || !Offset(rva, &at) ||
        size > bytes_.size() - at) {
      return false;
    }
    *data = bytes_.substr(at, size);
    return true;
  }

  // Each read is held inside the bytes without adding to `at`, which a
  // hostile header makes as large as it likes.
  bool U16(size_t at, uint16_t* v) const {
    if (at > bytes_.size() || bytes_.size() - at < 2) return false;
    *v = static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8);
    return true;
  }
  bool U32(size_t at, uint32_t* v) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    *v = Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 |
         static_cast<uint32_t>(Byte(at + 3)) << 24;
    return true;
  }

 private:
  struct Section {
    uint32_t address, size, raw;
  };
  uint32_t Byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  bool Offset(uint32_t rva, size_t* at) const {
    for (const Section& s : sections_) {
      // An address maps through the first section whose [address, address + size) holds it, and
      // only to an offset inside the file.
      if (rva >= s.address && rva - s.address < s.size) {
        *at = size_t{s.raw} + (rva - s.address);
        return *at < bytes_.size();
      }
    }
    return false;
  }

  // A reference only: the string passed in must outlive the PeFile.
  const std::string& bytes_;
  size_t optional_ = 0;
  uint32_t resourceRva_ = 0;
  std::vector<Section> sections_;
};

// The value of `key` in a version block: its UTF-16 text (ASCII only).
std::string VersionValue(const std::string& block, const std::string& key) {
  std::string wide;
  // The key as UTF-16LE with its null, so "InternalName" cannot match a longer key that starts
  // with it.
  for (char c : key + '\0') wide += std::string{c, '\0'};
  size_t at = block.find(wide);
  if (at == std::string::npos) return "";
  at += wide.size();
  while (at + 1 < block.size() && block[at] == 0 && block[at + 1] == 0) at += 2;
  std::string value;
  for (; at + 1 < block.size() && (block[at] || block[at + 1]); at += 2) {
    // Each character is lowercased and any non-ASCII one becomes '?', so "SETUP.EXE" compares
    // equal to "setup.exe".
    value +=
        block[at + 1] ? '?' : static_cast<char>(tolower(static_cast<unsigned char>(block[at])));
  }
  return value;
}

// The header's checksum: 16-bit words added with their carries, the
// checksum's own four bytes taken as zeros (wherever the header puts
// them), plus the length.
uint32_t Checksum(const std::string& bytes, size_t field) {
  auto byte = [&](size_t at) -> uint32_t {
    // Bytes past the end and the four checksum bytes read as 0, so with an odd length the last
    // byte is paired with zero.
    return at >= bytes.size() || (at >= field && at < field + 4)
               ? 0
               : static_cast<unsigned char>(bytes[at]);
  };
  uint64_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    sum += byte(i) | byte(i + 1) << 8;
    // Carries are folded back at each step. Example: bytes 01 02 03 with the field beyond them
    // give words 0x0201 and 0x0003, sum 0x0204, and adding the length 3 gives 0x0207.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + bytes.size());
}

}  // namespace

std::string SetupExeProblem(const std::string& bytes, bool checksum) {
  PeFile pe(bytes);
  std::string why = pe.Parse();
  if (!why.empty()) return why;
  std::string version;
  if (!pe.Resource(kResourceTypeVersion, 0, &version)) {
    return "a Windows program without a version block, not the installer";
  }
  if (VersionValue(version, "InternalName") != "setup" ||
      VersionValue(version, "OriginalFilename") != "setup.exe") {
    return "another Windows program: its version block names \"" +
           VersionValue(version, "OriginalFilename") + "\", not setup.exe";
  }
  std::string dialog;
  for (uint32_t id = kFirstDialog; id <= kLastDialog; ++id) {
    // The first missing dialog among 101 to 105 is named.
    if (!pe.Resource(kResourceTypeDialog, id, &dialog)) {
      return "not the installer: it has no dialog " + std::to_string(id);
    }
  }
  uint32_t stored = 0;
  // The checksum is compared only when asked for and when the field lies inside the file; a stored
  // 0 gets its own message.
  if (checksum && pe.U32(pe.ChecksumAt(), &stored) && stored != Checksum(bytes, pe.ChecksumAt())) {
    return stored == 0 ? "its header carries no checksum (image writes one)"
                       : "damaged: its bytes do not give the checksum its header carries";
  }
  return "";
}

void StampChecksum(std::string* bytes) {
  PeFile pe(*bytes);
  // A file that does not parse, or whose field would run past the end, is left unchanged.
  if (!pe.Parse().empty() || pe.ChecksumAt() + 4 > bytes->size()) return;
  // Checksum reads the field as zeros, so stamping a file that already carries a value writes the
  // same sum again, and SetupExeProblem's comparison then holds.
  const uint32_t sum = Checksum(*bytes, pe.ChecksumAt());
  for (int i = 0; i < 4; ++i) (*bytes)[pe.ChecksumAt() + i] = static_cast<char>(sum >> (8 * i));
}

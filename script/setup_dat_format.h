// The setup.dat container, described once for the loader, the publisher's
// tools, the fuzz targets and the tests.
//
//   entries   "KEY,VALUE" byte strings, each followed by one NUL
//   end       one more NUL: an empty entry ends the list
//   trailer   from version 12 on, the last four bytes: the CRC-32 of every
//             byte before them, least significant byte first
//
// No header, count or alignment. The version is the decimal value of the
// first SETUPVER entry.
#ifndef SCRIPT_SETUP_DAT_FORMAT_H_
#define SCRIPT_SETUP_DAT_FORMAT_H_

#include <cstddef>
#include <cstdint>

// The script's file name beside the installer's program.
constexpr char kScriptFileName[] = "setup.dat";

// The key of the format version, as looked up: with its comma.
constexpr char kVersionKey[] = "SETUPVER,";
constexpr size_t kVersionKeyLength = sizeof kVersionKey - 1;
// The highest version this program understands.
constexpr int kSetupVersion = 12;
// The first version that carries the trailer.
constexpr int kTrailerVersion = 12;
constexpr size_t kTrailerSize = 4;
// What ends an entry, and (doubled) the list.
constexpr char kEntryEnd = '\0';

inline bool CarriesTrailer(int version) { return version >= kTrailerVersion; }

// The four trailer bytes that seal `size` bytes of `body`.
void MakeTrailer(const void* body, size_t size, char trailer[kTrailerSize]);

// Whether the last four of `size` bytes are the CRC-32 of the bytes before
// them. False for a file shorter than the trailer.
bool TrailerMatches(const void* bytes, size_t size);

// For writers that build the file in a byte string (std::string): one
// entry with its NUL, the end marker, the trailer.
template <class Bytes>
void AppendEntry(Bytes& bytes, const Bytes& entry) {
  bytes += entry;
  bytes += kEntryEnd;
}
template <class Bytes>
void AppendEndMarker(Bytes& bytes) {
  bytes += kEntryEnd;
}
template <class Bytes>
void AppendTrailer(Bytes& bytes) {
  char trailer[kTrailerSize];
  MakeTrailer(bytes.data(), bytes.size(), trailer);
  bytes.append(trailer, kTrailerSize);
}

#endif  // SCRIPT_SETUP_DAT_FORMAT_H_

/*
 * Seals and checks the setup.dat trailer: MakeTrailer stores the CRC-32 of the body, seeded with
 * 0, least significant byte first, and TrailerMatches reassembles those four bytes the same way
 * before comparing.
 */
#include "script/setup_dat_format.h"

#include "script/crc32.h"

void MakeTrailer(const void* body, size_t size, char trailer[kTrailerSize]) {
  uint32_t crc = Crc32(0, body, size);
  for (size_t i = 0; i < kTrailerSize; ++i) {
    trailer[i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
}

bool TrailerMatches(const void* bytes, size_t size) {
  if (size < kTrailerSize) return false;
  const unsigned char* t =
      static_cast<const unsigned char*>(bytes) + size - kTrailerSize;
  uint32_t stored = 0;
  for (size_t i = 0; i < kTrailerSize; ++i) {
    stored |= static_cast<uint32_t>(t[i]) << (8 * i);
  }
  return Crc32(0, bytes, size - kTrailerSize) == stored;
}

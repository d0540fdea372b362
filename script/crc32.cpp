#include "script/crc32.h"

#include "script/crc32_clmul.h"
#include "script/crc32_engines.h"

namespace {

// Slicing by eight: table k advances a byte that still has k zero bytes to
// pass, so eight bytes fold into the register with one lookup each. Table 0
// alone is the byte-at-a-time routine.
struct CrcTables {
  uint32_t t[8][256];
};

constexpr CrcTables MakeTables() {
  CrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables.t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (int k = 1; k < 8; ++k) {
      uint32_t prev = tables.t[k - 1][n];
      tables.t[k][n] = (prev >> 8) ^ tables.t[0][prev & 0xFF];
    }
  }
  return tables;
}

constexpr CrcTables kTables = MakeTables();

// Little-endian whatever the host; compilers turn this into one load.
inline uint32_t Load32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The engines work on the register, the complement of the running value.
uint32_t Bytewise(uint32_t c, const unsigned char* p, size_t length) {
  while (length-- > 0) c = (c >> 8) ^ kTables.t[0][(c ^ *p++) & 0xFF];
  return c;
}

uint32_t Slicing8(uint32_t c, const unsigned char* p, size_t length) {
  const auto& t = kTables.t;
  for (; length >= 8; p += 8, length -= 8) {
    uint32_t lo = Load32(p) ^ c;
    uint32_t hi = Load32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^
        t[4][lo >> 24] ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^
        t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  return Bytewise(c, p, length);
}

// A folding kernel over the whole 16-byte blocks, the rest by the tables.
uint32_t Folded(uint32_t (*kernel)(uint32_t, const void*, size_t),
                size_t minimum, uint32_t c, const unsigned char* p,
                size_t length) {
  if (length >= minimum) {
    size_t blocks = length & ~(kClmulBlock - 1);
    c = kernel(c, p, blocks);
    p += blocks;
    length -= blocks;
  }
  return Slicing8(c, p, length);
}

uint32_t Run(CrcEngine engine, uint32_t c, const unsigned char* p,
             size_t length) {
  switch (engine) {
    case CrcEngine::kBytewise:
      return Bytewise(c, p, length);
    case CrcEngine::kSlicing8:
      return Slicing8(c, p, length);
    case CrcEngine::kPclmul:
      return Folded(FoldPclmul, kPclmulMinimum, c, p, length);
    case CrcEngine::kVpclmul:
      // Below its minimum the wide kernel hands over to the narrow one.
      if (length < kVpclmulMinimum) {
        return Folded(FoldPclmul, kPclmulMinimum, c, p, length);
      }
      return Folded(FoldVpclmul, kVpclmulMinimum, c, p, length);
  }
  return c;
}

}  // namespace

bool CrcEngineAvailable(CrcEngine engine) {
  switch (engine) {
    case CrcEngine::kPclmul:
      return HavePclmul();
    case CrcEngine::kVpclmul:
      return HaveVpclmul();
    default:
      return true;
  }
}

CrcEngine FastestCrcEngine() {
  static const CrcEngine fastest = HaveVpclmul()  ? CrcEngine::kVpclmul
                                   : HavePclmul() ? CrcEngine::kPclmul
                                                  : CrcEngine::kSlicing8;
  return fastest;
}

uint32_t Crc32With(CrcEngine engine, uint32_t running, const void* bytes,
                   size_t length) {
  if (bytes == nullptr) return 0;
  return ~Run(engine, ~running, static_cast<const unsigned char*>(bytes), length);
}

uint32_t Crc32(uint32_t running, const void* bytes, size_t length) {
  return Crc32With(FastestCrcEngine(), running, bytes, length);
}

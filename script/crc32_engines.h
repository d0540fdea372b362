// The ways Crc32 can compute the same value, for the tests that hold each
// of them to the byte-at-a-time definition and for the benchmark. The
// program itself only calls Crc32, which picks the fastest engine the
// processor has once, at its first call.
#ifndef SCRIPT_CRC32_ENGINES_H_
#define SCRIPT_CRC32_ENGINES_H_

#include <cstddef>
#include <cstdint>

enum class CrcEngine {
  kBytewise,  // one table lookup per byte: the reference
  kSlicing8,  // eight lookups per eight bytes: the portable fallback
  kPclmul,    // carry-less multiplication folding, 128 bits at a time
  kVpclmul,   // the same on 512-bit registers (AVX-512)
};

// Whether this build and this processor can run `engine`.
bool CrcEngineAvailable(CrcEngine engine);
// Crc32 computed by `engine`, which must be available.
uint32_t Crc32With(CrcEngine engine, uint32_t running, const void* bytes,
                   size_t length);
// The engine Crc32 uses.
CrcEngine FastestCrcEngine();

#endif  // SCRIPT_CRC32_ENGINES_H_

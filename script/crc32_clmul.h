// The carry-less multiplication kernels of Crc32 (x86-64 only; elsewhere
// they are never available).
#ifndef SCRIPT_CRC32_CLMUL_H_
#define SCRIPT_CRC32_CLMUL_H_

#include <cstddef>
#include <cstdint>

bool HavePclmul();
bool HaveVpclmul();

// Minimum lengths of the kernels; they take whole 16-byte blocks only.
constexpr size_t kPclmulMinimum = 64;
constexpr size_t kVpclmulMinimum = 256;
constexpr size_t kClmulBlock = 16;

// Continue the CRC register `reg` (the complemented running value) over
// `length` bytes, a multiple of 16 of at least the kernel's minimum.
uint32_t FoldPclmul(uint32_t reg, const void* bytes, size_t length);
uint32_t FoldVpclmul(uint32_t reg, const void* bytes, size_t length);

#endif  // SCRIPT_CRC32_CLMUL_H_

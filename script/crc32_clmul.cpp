// CRC-32 by carry-less multiplication: the data is folded 128 bits (or 512
// bits) at a time into a running remainder, which is reduced to the 32-bit
// CRC at the end (the method of Intel's "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ"). Built for x86-64 only: the 32-bit build
// cannot be run on the machines this is tested on, so it keeps the table
// engines.
#include "script/crc32_clmul.h"

#if defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

namespace {

// The folding constant for moving a 64-bit half `n` bits forward:
// x^n mod P, bit-reflected and shifted left by one, as the reflected CRC
// multiplies.
constexpr uint64_t FoldConstant(int n) {
  uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x100000000ull) r ^= 0x104C11DB7ull;
  }
  uint64_t reflected = 0;
  for (int i = 0; i < 32; ++i) {
    if ((r >> i) & 1) reflected |= 1ull << (31 - i);
  }
  return reflected << 1;
}

// Fold distances in bits: one 128-bit block, four of them (one 512-bit
// register), and sixteen (four 512-bit registers).
constexpr uint64_t kFold128Lo = FoldConstant(128 + 32);
constexpr uint64_t kFold128Hi = FoldConstant(128 - 32);
constexpr uint64_t kFold512Lo = FoldConstant(512 + 32);
constexpr uint64_t kFold512Hi = FoldConstant(512 - 32);
constexpr uint64_t kFold2048Lo = FoldConstant(2048 + 32);
constexpr uint64_t kFold2048Hi = FoldConstant(2048 - 32);
constexpr uint64_t kFold64 = FoldConstant(64);
// The reflected polynomial with its x^32 term, and the Barrett constant
// floor(x^64 / P), reflected.
constexpr uint64_t kPolynomial = 0x1DB710641ull;
constexpr uint64_t kBarrett = 0x1F7011641ull;

static_assert(kFold512Lo == 0x154442BD4ull, "fold constant");
static_assert(FoldConstant(32) == 0x1DB710640ull, "fold constant");

#define CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
#define VPCLMUL_TARGET \
  __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

CLMUL_TARGET inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00),
                                     _mm_clmulepi64_si128(x, k, 0x11)),
                       next);
}

// Folds the remaining 16-byte blocks into `x` and reduces it to the CRC
// register.
CLMUL_TARGET uint32_t Finish(__m128i x, const unsigned char* p, size_t length) {
  const __m128i k128 = _mm_set_epi64x(kFold128Hi, kFold128Lo);
  for (; length >= 16; p += 16, length -= 16) {
    x = Fold(x, k128, Load(p));
  }
  // 128 bits to 64, then to 32 + 32.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i t = _mm_clmulepi64_si128(x, k128, 0x10);
  x = _mm_xor_si128(_mm_srli_si128(x, 8), t);
  t = _mm_srli_si128(x, 4);
  x = _mm_clmulepi64_si128(_mm_and_si128(x, low32),
                           _mm_set_epi64x(0, kFold64), 0x00);
  x = _mm_xor_si128(x, t);
  // Barrett reduction to 32 bits.
  const __m128i poly = _mm_set_epi64x(kBarrett, kPolynomial);
  t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  x = _mm_xor_si128(x, t);
  return static_cast<uint32_t>(_mm_extract_epi32(x, 1));
}

CLMUL_TARGET uint32_t FoldSse(uint32_t reg, const unsigned char* p,
                              size_t length) {
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += 64;
  length -= 64;
  const __m128i k512 = _mm_set_epi64x(kFold512Hi, kFold512Lo);
  for (; length >= 64; p += 64, length -= 64) {
    x1 = Fold(x1, k512, Load(p));
    x2 = Fold(x2, k512, Load(p + 16));
    x3 = Fold(x3, k512, Load(p + 32));
    x4 = Fold(x4, k512, Load(p + 48));
  }
  const __m128i k128 = _mm_set_epi64x(kFold128Hi, kFold128Lo);
  x1 = Fold(x1, k128, x2);
  x1 = Fold(x1, k128, x3);
  x1 = Fold(x1, k128, x4);
  return Finish(x1, p, length);
}

VPCLMUL_TARGET inline __m512i Load512(const unsigned char* at) {
  return _mm512_loadu_si512(at);
}

// The same 128-bit pair of constants in each of the four lanes.
VPCLMUL_TARGET inline __m512i Broadcast(uint64_t hi, uint64_t lo) {
  return _mm512_set_epi64(static_cast<long long>(hi), static_cast<long long>(lo),
                          static_cast<long long>(hi), static_cast<long long>(lo),
                          static_cast<long long>(hi), static_cast<long long>(lo),
                          static_cast<long long>(hi), static_cast<long long>(lo));
}

VPCLMUL_TARGET inline __m512i Fold512(__m512i x, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
                                   _mm512_clmulepi64_epi128(x, k, 0x11), next,
                                   0x96);  // three-way exclusive or
}

VPCLMUL_TARGET uint32_t FoldAvx512(uint32_t reg, const unsigned char* p,
                                   size_t length) {
  __m512i z0 = _mm512_xor_si512(Load512(p),
                                _mm512_castsi128_si512(_mm_cvtsi32_si128(
                                    static_cast<int>(reg))));
  __m512i z1 = Load512(p + 64), z2 = Load512(p + 128), z3 = Load512(p + 192);
  p += 256;
  length -= 256;
  const __m512i k2048 = Broadcast(kFold2048Hi, kFold2048Lo);
  for (; length >= 256; p += 256, length -= 256) {
    z0 = Fold512(z0, k2048, Load512(p));
    z1 = Fold512(z1, k2048, Load512(p + 64));
    z2 = Fold512(z2, k2048, Load512(p + 128));
    z3 = Fold512(z3, k2048, Load512(p + 192));
  }
  const __m512i k512 = Broadcast(kFold512Hi, kFold512Lo);
  z0 = Fold512(z0, k512, z1);
  z0 = Fold512(z0, k512, z2);
  z0 = Fold512(z0, k512, z3);
  for (; length >= 64; p += 64, length -= 64) z0 = Fold512(z0, k512, Load512(p));
  // The four 128-bit lanes, earliest first, into one.
  __m128i lanes[4];
  _mm512_storeu_si512(lanes, z0);
  const __m128i k128 = _mm_set_epi64x(kFold128Hi, kFold128Lo);
  __m128i x = Fold(lanes[0], k128, lanes[1]);
  x = Fold(x, k128, lanes[2]);
  x = Fold(x, k128, lanes[3]);
  return Finish(x, p, length);
}

struct Features {
  bool pclmul = false;
  bool vpclmul = false;
};

Features Detect() {
  Features f;
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  bool sse41 = c & bit_SSE4_1, clmul = c & bit_PCLMUL, osxsave = c & bit_OSXSAVE;
  f.pclmul = sse41 && clmul;
  if (!f.pclmul || !osxsave) return f;
  // The system must save the AVX-512 registers: XMM, YMM, opmask and both
  // halves of the ZMM state.
  unsigned lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 0xE6) != 0xE6) return f;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
  f.vpclmul = (b & bit_AVX512F) && (b & bit_AVX512VL) && (c & bit_VPCLMULQDQ);
  return f;
}

const Features& Cpu() {
  static const Features features = Detect();
  return features;
}

}  // namespace

bool HavePclmul() { return Cpu().pclmul; }
bool HaveVpclmul() { return Cpu().vpclmul; }

uint32_t FoldPclmul(uint32_t reg, const void* bytes, size_t length) {
  return FoldSse(reg, static_cast<const unsigned char*>(bytes), length);
}

uint32_t FoldVpclmul(uint32_t reg, const void* bytes, size_t length) {
  return FoldAvx512(reg, static_cast<const unsigned char*>(bytes), length);
}

#else  // not x86-64

bool HavePclmul() { return false; }
bool HaveVpclmul() { return false; }
uint32_t FoldPclmul(uint32_t reg, const void*, size_t) { return reg; }
uint32_t FoldVpclmul(uint32_t reg, const void*, size_t) { return reg; }

#endif

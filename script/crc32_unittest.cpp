#include "script/crc32.h"
#include "script/crc32_engines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The definition itself, one bit at a time: the fast routine must agree.
uint32_t BitwiseCrc(uint32_t running, const unsigned char* p, size_t n) {
  uint32_t c = ~running;
  while (n--) {
    c ^= *p++;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

std::vector<unsigned char> PseudoRandomBytes(size_t n) {
  std::vector<unsigned char> bytes(n);
  uint32_t x = 0x12345678;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<unsigned char>(x >> 24);
  }
  return bytes;
}

TEST(Crc32Test, KnownValues) {
  struct Case {
    const char* text;
    uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.crc, Crc32(0, c.text, strlen(c.text))) << c.text;
  }
}

TEST(Crc32Test, NoByteRangeGivesZero) {
  EXPECT_EQ(0u, Crc32(0x1234u, nullptr, 0));
  EXPECT_EQ(0u, Crc32(0x1234u, nullptr, 16));
  EXPECT_EQ(0x1234u, Crc32(0x1234u, "x", 0));
}

// The engines held to the byte-at-a-time reference.
std::vector<CrcEngine> Engines() {
  std::vector<CrcEngine> engines;
  for (CrcEngine engine : {CrcEngine::kSlicing8,
                           CrcEngine::kPclmul, CrcEngine::kVpclmul}) {
    if (CrcEngineAvailable(engine)) engines.push_back(engine);
  }
  return engines;
}

// Every engine against the byte-at-a-time table: every length from 0 to
// 4096 bytes at every start offset from 0 to 63, so that each kernel's
// blocks, tails and misaligned loads meet every case.
TEST(Crc32Test, EveryEngineAgreesAtEveryLengthAndAlignment) {
  std::vector<unsigned char> data = PseudoRandomBytes(4096 + 64);
  for (CrcEngine engine : Engines()) {
    for (size_t start = 0; start < 64; ++start) {
      // The reference grows one byte at a time along the same data.
      uint32_t reference = 0;
      for (size_t length = 0; length <= 4096; ++length) {
        if (length > 0) {
          reference = Crc32With(CrcEngine::kBytewise, reference,
                                data.data() + start + length - 1, 1);
        }
        ASSERT_EQ(reference, Crc32With(engine, 0, data.data() + start, length))
            << "engine " << static_cast<int>(engine) << " start " << start
            << " length " << length;
      }
    }
  }
}

// Large buffers cut at random points: the chained result is the whole's.
TEST(Crc32Test, EveryEngineChainsOverRandomSplitsOfLargeBuffers) {
  std::vector<unsigned char> data = PseudoRandomBytes(3000000);
  uint32_t whole = Crc32With(CrcEngine::kBytewise, 0, data.data(), data.size());
  uint32_t x = 99;
  for (CrcEngine engine : Engines()) {
    EXPECT_EQ(whole, Crc32With(engine, 0, data.data(), data.size()));
    for (int round = 0; round < 8; ++round) {
      uint32_t crc = 0;
      for (size_t at = 0; at < data.size();) {
        x = x * 1103515245u + 12345u;
        size_t piece = std::min<size_t>((x >> 8) % 70000, data.size() - at);
        crc = Crc32With(engine, crc, data.data() + at, piece);
        at += piece;
      }
      ASSERT_EQ(whole, crc) << "engine " << static_cast<int>(engine);
    }
  }
}

TEST(Crc32Test, ChainedRangesGiveTheCrcOfTheWhole) {
  std::vector<unsigned char> data = PseudoRandomBytes(4099);
  uint32_t whole = Crc32(0, data.data(), data.size());
  EXPECT_EQ(BitwiseCrc(0, data.data(), data.size()), whole);
  for (size_t split : {size_t{1}, size_t{7}, size_t{8}, size_t{13}, size_t{2048},
                       size_t{4098}}) {
    uint32_t crc = Crc32(0, data.data(), split);
    crc = Crc32(crc, data.data() + split, data.size() - split);
    EXPECT_EQ(whole, crc) << "split at " << split;
  }
  // Many small pieces, as a reader with an odd block size would feed them.
  uint32_t crc = 0;
  for (size_t at = 0; at < data.size(); at += 37) {
    crc = Crc32(crc, data.data() + at, std::min<size_t>(37, data.size() - at));
  }
  EXPECT_EQ(whole, crc);
}

}  // namespace

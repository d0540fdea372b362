// crc32_bench: throughput of Crc32 against the one-lookup-per-byte routine,
// both measured in this run over 2 MiB blocks, as the copy stage feeds them.
// A measurement to read, not a test: it never fails on timing.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "script/crc32.h"

namespace {

uint32_t g_table[256];

void MakeTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    g_table[n] = c;
  }
}

uint32_t BytewiseCrc(uint32_t running, const unsigned char* p, size_t n) {
  uint32_t c = ~running;
  while (n--) c = (c >> 8) ^ g_table[(c ^ *p++) & 0xFF];
  return ~c;
}

template <typename F>
double BestSeconds(F run) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto start = std::chrono::steady_clock::now();
    run();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
  }
  return best;
}

}  // namespace

int main() {
  MakeTable();
  const size_t kBlock = 2u << 20;
  const int kBlocks = 32;
  std::vector<unsigned char> block(kBlock);
  uint32_t x = 1;
  for (auto& b : block) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);

  uint32_t fast = 0, slow = 0;
  double fastSeconds = BestSeconds([&] {
    for (int i = 0; i < kBlocks; ++i) fast = Crc32(fast, block.data(), block.size());
  });
  double slowSeconds = BestSeconds([&] {
    for (int i = 0; i < kBlocks; ++i) slow = BytewiseCrc(slow, block.data(), block.size());
  });
  if (fast != slow) {
    fprintf(stderr, "crc32_bench: results differ: %08X %08X\n", fast, slow);
    return 1;
  }
  double mib = kBlocks * 2.0;
  printf("Crc32 (slicing by 8): %7.0f MiB/s\n", mib / fastSeconds);
  printf("byte at a time:       %7.0f MiB/s\n", mib / slowSeconds);
  printf("ratio:                %7.2f\n", slowSeconds / fastSeconds);
  return 0;
}

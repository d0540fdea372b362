// Crc32 over 2 MiB blocks, as the copy stage feeds it, against the
// byte-at-a-time table routine measured in the same run. Prints one
// "name: value" line a figure; never fails on timing.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "script/crc32_engines.h"

namespace {

const char* Name(CrcEngine engine) {
  switch (engine) {
    case CrcEngine::kBytewise: return "bytewise";
    case CrcEngine::kSlicing8: return "slicing8";
    case CrcEngine::kPclmul: return "pclmul";
    case CrcEngine::kVpclmul: return "vpclmul";
  }
  return "?";
}

}  // namespace

int main() {
  const size_t kBlock = 2u << 20;
  const int kBlocks = 64;
  std::vector<unsigned char> block(kBlock);
  uint32_t x = 1;
  for (auto& b : block) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);

  auto measure = [&](CrcEngine engine, int blocks, uint32_t* crc) {
    return BestSeconds(5, [] {}, [&] {
      *crc = 0;
      for (int i = 0; i < blocks; ++i) {
        *crc = Crc32With(engine, *crc, block.data(), block.size());
      }
    });
  };
  // The reference goes over fewer blocks; rates are per byte either way.
  const int kTableBlocks = 8;
  uint32_t tableCrc, crc;
  double tableSeconds = measure(CrcEngine::kBytewise, kTableBlocks, &tableCrc);
  double tableRate = kTableBlocks * static_cast<double>(kBlock) / tableSeconds;
  CrcEngine fastest = FastestCrcEngine();
  for (CrcEngine engine : {CrcEngine::kSlicing8, CrcEngine::kPclmul,
                           CrcEngine::kVpclmul}) {
    if (!CrcEngineAvailable(engine)) continue;
    double seconds = measure(engine, kTableBlocks, &crc);
    if (crc != tableCrc) {
      fprintf(stderr, "crc32_bench: %s differs from the table\n", Name(engine));
      return 1;
    }
    seconds = measure(engine, kBlocks, &crc);
    double rate = kBlocks * static_cast<double>(kBlock) / seconds;
    printf("crc32_%s_gbps: %.2f\n", Name(engine), rate / 1e9);
  }
  double seconds = measure(fastest, kBlocks, &crc);
  double rate = kBlocks * static_cast<double>(kBlock) / seconds;
  printf("crc32_engine: %s\n", Name(fastest));
  printf("crc32_table_gbps: %.2f\n", tableRate / 1e9);
  printf("crc32_gbps: %.2f\n", rate / 1e9);
  printf("crc32_vs_table: %.1f\n", rate / tableRate);
  return 0;
}

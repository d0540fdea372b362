// The fuzz targets, callable both from libFuzzer and from fuzz_smoke.
//
// Each target takes arbitrary bytes, drives one part of the core with them
// and aborts (through FUZZ_CHECK) when an invariant breaks; the sanitizers
// catch the rest. Built with FUZZ_LIBFUZZER_ENTRY, a target file also
// defines LLVMFuzzerTestOneInput for itself.
#ifndef FUZZ_FUZZ_TARGETS_H_
#define FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sim {
class SimMachine;
}

int FuzzLoadSetupScript(const uint8_t* data, size_t size);
int FuzzExpandText(const uint8_t* data, size_t size);
int FuzzParseCommandLine(const uint8_t* data, size_t size);

// One simulated machine for the whole run, with drive C:. Made on first use
// and kept: a fresh one per input would spend the time on the file system.
sim::SimMachine& FuzzMachine();

#define FUZZ_CHECK(condition)                                            \
  do {                                                                   \
    if (!(condition)) {                                                  \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,   \
              #condition);                                               \
      abort();                                                           \
    }                                                                    \
  } while (0)

#ifdef FUZZ_LIBFUZZER_ENTRY
#define FUZZ_ENTRY(target)                                                   \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    return target(data, size);                                              \
  }
#else
#define FUZZ_ENTRY(target)
#endif

#endif  // FUZZ_FUZZ_TARGETS_H_

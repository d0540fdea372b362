// What the fuzz targets share.
//
// Each target (fuzz_<name>.cpp) defines LLVMFuzzerTestOneInput: it takes
// arbitrary bytes, drives one part of the core with them and aborts (through
// FUZZ_CHECK) when an invariant breaks; the sanitizers catch the rest.
#ifndef FUZZ_FUZZ_TARGETS_H_
#define FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sim {
class SimMachine;
}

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

#endif  // FUZZ_FUZZ_TARGETS_H_

// What the benchmarks share: timing, the "name: value" lines, and shell
// commands timed as references. No benchmark fails on its figures.
#ifndef BENCH_BENCH_SUPPORT_H_
#define BENCH_BENCH_SUPPORT_H_

#include <chrono>
#include <cstdio>
#include <string>

// Seconds of the fastest of `rounds` runs of `run`; `prepare` runs untimed
// before each.
template <typename Prepare, typename Run>
double BestSeconds(int rounds, Prepare prepare, Run run) {
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    prepare();
    auto start = std::chrono::steady_clock::now();
    run();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                             start).count();
    if (s < best) best = s;
  }
  return best;
}

// Runs a shell command; false when it failed.
bool Shell(const std::string& command);
// Quotes a host path for the shell.
std::string Quoted(const std::string& path);

inline void Figure(const char* name, double value) {
  printf("%s: %.2f\n", name, value);
  fflush(stdout);
}

#endif  // BENCH_BENCH_SUPPORT_H_

/*
 * Runs shell commands for the benchmarks and quotes host paths for them.
 */
#include "bench/bench_support.h"

#include <cstdlib>

bool Shell(const std::string& command) { return system(command.c_str()) == 0; }

std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // "it's" becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

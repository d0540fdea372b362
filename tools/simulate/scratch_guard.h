// The dry run's simulated Windows lives in a scratch folder of the host.
// Its machine removes it on every ordinary way out; an interruption
// (SIGINT, SIGTERM, SIGHUP) would end the process without that, so while a
// guard watches the folder such a signal removes it first and then ends
// the process as the signal would have.
#ifndef TOOLS_SIMULATE_SCRATCH_GUARD_H_
#define TOOLS_SIMULATE_SCRATCH_GUARD_H_

#include <string>

class ScratchGuard {
 public:
  ScratchGuard() = default;
  ScratchGuard(const ScratchGuard&) = delete;
  ScratchGuard& operator=(const ScratchGuard&) = delete;
  // Puts the former handlers back.
  ~ScratchGuard();
  // Watches `folder` (one at a time in the process) from now on.
  void Watch(const std::string& folder);

 private:
  bool watching_ = false;
};

#endif  // TOOLS_SIMULATE_SCRATCH_GUARD_H_

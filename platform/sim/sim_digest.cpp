// SHA-256 on the simulated machine: OpenSSL's libcrypto, as the system's
// CryptoAPI stands in setup.exe.
#include <openssl/evp.h>

#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

namespace plat {

int Sha256(const void* data, size_t size, unsigned char digest[kSha256Size]) {
  // Only a simulated machine's digest can be made to fail.
  if (sim::SimMachine::AnyCurrent() &&
      sim::SimMachine::Current()->ShouldFail(sim::Fault::kDigest)) {
    return -1;
  }
  unsigned length = 0;
  if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1 ||
      length != kSha256Size) {
    return -1;
  }
  return 0;
}

}  // namespace plat

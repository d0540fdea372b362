// The SHA-256 digest the system offers.
#ifndef PLATFORM_DIGEST_H_
#define PLATFORM_DIGEST_H_

#include <cstddef>

namespace plat {

constexpr size_t kSha256Size = 32;
// The SHA-256 digest of `size` bytes at `data` into `digest`. 0 on
// success; -1 when the system has no SHA-256 (Windows before XP SP3) or
// computing it failed.
int Sha256(const void* data, size_t size, unsigned char digest[kSha256Size]);

}  // namespace plat

#endif  // PLATFORM_DIGEST_H_

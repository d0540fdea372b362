// SHA-256 through the CryptoAPI of advapi32. Its AES provider knows
// CALG_SHA_256 from Windows XP SP3 on; before, there is no digest. The
// file depends on nothing else of the platform, so that setupdat.exe can
// link it alone.
#include <windows.h>
#include <wincrypt.h>

#include "platform/platform.h"

namespace plat {

int Sha256(const void* data, size_t size, unsigned char digest[kSha256Size]) {
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES,
                            CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
    return -1;
  }
  int result = -1;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
    const BYTE* p = static_cast<const BYTE*>(data);
    bool fed = true;
    // CryptHashData takes a DWORD of bytes at a time.
    while (fed && size > 0) {
      DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
      fed = CryptHashData(hash, p, piece, 0) != 0;
      p += piece;
      size -= piece;
    }
    DWORD length = kSha256Size;
    if (fed && CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0) &&
        length == kSha256Size) {
      result = 0;
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return result;
}

}  // namespace plat

// Running CRC-32 of ISO-HDLC / zlib (reflected polynomial 0xEDB88320).
#ifndef SCRIPT_CRC32_H_
#define SCRIPT_CRC32_H_

#include <cstddef>
#include <cstdint>

// Continues the CRC-32 `running` over `length` bytes; start with 0.
// Chaining calls over consecutive ranges gives the CRC of the whole.
// Without a byte range (`bytes` null) the result is 0.
uint32_t Crc32(uint32_t running, const void* bytes, size_t length);

#endif  // SCRIPT_CRC32_H_

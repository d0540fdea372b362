// The seal of an uninstall log: the SHA-256 digest of the uinst.dat bytes
// an install wrote, recorded where only administrators can write, so that
// the uninstaller can tell the install's own log from one changed after it.
//
//   HKEY_LOCAL_MACHINE\Software\torvane setup\Seals\<name>  (default value)
//
// <name> is the log's path with '/' for each backslash and ASCII letters in
// upper case (a key name holds no backslash; Windows paths ignore case);
// the value is the digest in 64 lower-case hexadecimal digits. The Windows
// 95 family protects no key: there no seal is written or believed.
#ifndef INSTALL_LOG_SEAL_H_
#define INSTALL_LOG_SEAL_H_

#include <cstddef>

#include "base/foreign_records.h"

// Seals the log at `path` that holds `bytes`. Where no seal can be had
// (no SHA-256 on the system, the 95 family, a path too long for a key
// name) none is written and an earlier one of that path goes, so that no
// stale seal outlives its log. 0 then and when sealed; -1 when the
// registry refuses the seal.
int SealLog(const char* path, const void* bytes, size_t size);

// What the seal of the log at `path` says of its `bytes`. A seal that is
// there but cannot be read, or checked for want of a digest, counts as
// differing.
LogSeal CheckLogSeal(const char* path, const void* bytes, size_t size);

// Removes the seal of the log at `path`, and the installer's keys above it
// once they hold no other seal.
void RemoveLogSeal(const char* path);

#endif  // INSTALL_LOG_SEAL_H_

#include "install/file_copy.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/install_state.h"
#include "install/install_errors.h"
#include "install/media.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "script/crc32.h"

int CopyProgressTotal = 1;
int CopyProgressDone = kNothingCounted;

namespace {

// The one copy buffer of the process: no allocation per file.
unsigned char CopyBuffer[kCopyBlockSize];

constexpr int64_t kBytesPerKiB = 1024;
constexpr int64_t kFullBar = 100;
// Room of a CRC printed with "%X" (8 digits), NUL included.
constexpr size_t kCrcTextSize = 9;

}  // namespace

void ResetCopyState() {
  CopyProgressTotal = 1;
  CopyProgressDone = kNothingCounted;
  MediaDrive[0] = '\0';
}

void AdvanceCopyProgress(plat::Window window, int64_t bytes) {
  int64_t position = 0;
  if (CopyProgressDone >= 0) {
    CopyProgressDone +=
        static_cast<int>((bytes + kBytesPerKiB - 1) / kBytesPerKiB);
    int64_t total = CopyProgressTotal > 0 ? CopyProgressTotal : 1;
    // Past 100 when the script's sizes fall short; the bar stops at its end.
    position = CopyProgressDone * kFullBar / total;
    if (position > INT_MAX) position = INT_MAX;
  }
  plat::SetProgressPosition(window, IDC_PROGRESS,
                            static_cast<int>(position));
}

int CopyFileChecked(const char* source, const char* destination,
                    plat::Window window, CopyMode mode, const char* checksum) {
  plat::PumpMessages(window);
  plat::FileStatus status;
  plat::File in = plat::GetFileStatus(source, &status) == 0
                      ? plat::FileOpen(source, plat::OpenMode::kRead)
                      : nullptr;
  if (!in) {
    SetError(kErrorMediaRead, kCannotOpenSource, source);
    return -1;
  }
  plat::File out = plat::FileOpen(
      destination,
      mode == CopyMode::Append ? plat::OpenMode::kAppend : plat::OpenMode::kCreate);
  if (!out) {
    SetError(kErrorWrite, kCannotOpenTarget, destination);
    plat::FileClose(in);
    return -1;
  }
  // Recorded before any byte arrives, so a rollback removes a partial file;
  // a file that no record names would never be removed again.
  if (mode == CopyMode::NewFile && AddLogRecord(RecordKind::kFile, destination) == kLogRefused) {
    plat::FileClose(in);
    plat::FileClose(out);
    plat::RemoveFile(destination);
    SetError(kErrorWrite, kCannotOpenTarget, destination);
    return -1;
  }

  int result = 0;
  bool whole = false;
  uint32_t crc = 0;
  int64_t remaining = status.size;
  do {
    size_t want = remaining < static_cast<int64_t>(kCopyBlockSize)
                      ? static_cast<size_t>(remaining)
                      : kCopyBlockSize;
    int64_t got = plat::FileRead(in, CopyBuffer, want);
    // No bytes before the recorded size: the file shrank since its status
    // was read, and the loop would never end.
    if (got < 0 || (got == 0 && want > 0)) {
      SetError(kErrorMediaRead, kCannotReadSource, source);
      result = -1;
      break;
    }
    size_t length = static_cast<size_t>(got);
    crc = Crc32(crc, CopyBuffer, length);
    if (plat::FileWrite(out, CopyBuffer, length) < length) {
      SetError(kErrorWrite, kCannotWriteTarget, destination);
      result = -1;
      break;
    }
    remaining -= got;
    if (mode != CopyMode::Plain) {
      AdvanceCopyProgress(window, got);
      plat::PumpMessages(window);
      // A confirmed cancel: the stage notices it at its next check.
      if (InstallStatus != kStatusOk) break;
    }
    whole = remaining <= 0;
  } while (remaining > 0);
  plat::FileClose(in);
  plat::FileClose(out);

  if (whole && checksum && checksum[0]) {
    char text[kCrcTextSize];
    snprintf(text, sizeof text, "%X", static_cast<unsigned>(crc));
    if (strcmp(text, checksum) != 0) {
      SetError(kErrorMediaRead, kChecksumDiffers, source);
      return -1;
    }
  }
  // The copy is whole whether or not the file system takes the times.
  if (result == 0) {
    plat::SetFileTimes(destination, status.modified, status.modified);
  }
  return result;
}

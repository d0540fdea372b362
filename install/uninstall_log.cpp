#include "install/uninstall_log.h"

#include <cstdint>
#include <cstring>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/log_record_kinds.h"
#include "base/safe_paths.h"
#include "install/install_errors.h"
#include "install/log_seal.h"
#include "install/paths.h"
#include "script/expand.h"
#include "script/setup_script.h"

namespace {

// Each record is a heap copy of its own, owned by the list.
char* g_records[kMaxLogRecords];
int g_count = 0;
// Records of loaded logs that the list could not take.
int g_passedOver = 0;
// Which records came from a file rather than from this run's own making.
bool g_fromFile[kMaxLogRecords];
// What the seal says of the file they came from.
LogSeal g_seal = LogSeal::kMatches;

// Beside the list, an index of the records by a hash of their bytes, so
// that the duplicate test of each addition costs one probe rather than a
// scan of up to 20,000 records. Open addressing over a power of two of
// slots, well above the record limit so probe chains stay short; a slot
// holds a record's number + 1, 0 when empty.
constexpr uint32_t kIndexSlots = 65536;
static_assert(kIndexSlots >= 2 * kMaxLogRecords, "index too small");
int32_t g_index[kIndexSlots];
uint32_t g_hashes[kMaxLogRecords];

// FNV-1a over the type letter and the text.
uint32_t RecordHash(char type, const char* text, size_t length) {
  uint32_t hash = 2166136261u;
  hash = (hash ^ static_cast<unsigned char>(type)) * 16777619u;
  for (size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
  }
  return hash;
}

// The slot of the record `type` + `text`, or of the empty slot where it
// belongs.
uint32_t FindSlot(uint32_t hash, char type, const char* text) {
  uint32_t slot = hash & (kIndexSlots - 1);
  while (int32_t entry = g_index[slot]) {
    int n = entry - 1;
    if (g_hashes[n] == hash && g_records[n][0] == type &&
        strcmp(g_records[n] + 1, text) == 0) {
      return slot;
    }
    slot = (slot + 1) & (kIndexSlots - 1);
  }
  return slot;
}

// Room of one OPTFILE entry, NUL included.
constexpr size_t kEntrySize = kPathSize;

// Appends a record to `out` (nullptr: only counts) at `*at`.
void PutRecord(char* out, size_t* at, char type, const char* text) {
  size_t length = strnlen(text, kLogTextMax);
  if (out) {
    out[*at] = type;
    memcpy(out + *at + 1, text, length);
    out[*at + 1 + length] = '\0';
  }
  *at += length + 2;
}

// A T or U record straight from the setup script, cut like any record.
void PutScriptRecord(char* out, size_t* at, RecordKind kind, const char* key) {
  const char* value = LookupKey(key);
  if (!value) return;
  char text[kLogRecordSize];
  CopyText(text, kLogTextMax + 1, value);
  PutRecord(out, at, static_cast<char>(kind), text);
}

// The file's bytes into `out`, or with nullptr only their number.
size_t PutLogBytes(char* out) {
  size_t at = 0;
  PutScriptRecord(out, &at, RecordKind::kQuestion, "UNINST,");
  PutScriptRecord(out, &at, RecordKind::kCaption, "UTITLE,");
  for (int i = 0; i < g_count; ++i) {
    PutRecord(out, &at, g_records[i][0], g_records[i] + 1);
  }
  if (out) out[at] = '\0';
  return at + 1;
}

// The bytes of uinst.dat for the list, in a block the caller frees;
// nullptr without memory.
char* FormLogBytes(size_t* size) {
  *size = PutLogBytes(nullptr);
  char* bytes = static_cast<char*>(plat::AllocateBlock(*size));
  if (bytes) PutLogBytes(bytes);
  return bytes;
}

int LoadLogFile(const char* path, const plat::FileStatus& status);

// Puts the list back to its first `count` records.
void TruncateLog(int count) {
  for (int i = count; i < g_count; ++i) plat::FreeBlock(g_records[i]);
  g_count = count;
  memset(g_index, 0, sizeof g_index);
  for (int i = 0; i < g_count; ++i) {
    g_index[FindSlot(g_hashes[i], g_records[i][0], g_records[i] + 1)] = i + 1;
  }
}

// False when a record was refused.
bool AddSaveDataRecords() {
  const char* value = LookupKey("OPTFILE,");
  bool logged = true;
  if (!value) return logged;
  MachineLogRoots roots;
  FindLogRoots(&roots);
  while (*value) {
    // A cut entry could be a wider pattern: it names nothing.
    bool cut = strcspn(value, ",") > kPathMax;
    char entry[kEntrySize];
    value = NextField(entry, sizeof entry, value);
    if (cut) continue;
    char path[kTextSize];
    if (entry[0] == '<') {
      ExpandText(path, sizeof path, entry);
    } else {
      CopyText(path, sizeof path, InstallContext.TargetDir);
      AppendText(path, sizeof path, "\\");
      AppendText(path, sizeof path, entry);
    }
    // "?" stands for a folder the system does not have, and is no path;
    // neither is recorded what the uninstaller would pass over.
    char record[kLogRecordSize];
    record[0] = static_cast<char>(RecordKind::kSaveData);
    CopyText(record + 1, sizeof record - 1, path);
    if (strlen(path) > kPathMax || ForeignRecordReason(record, roots.roots)) {
      continue;
    }
    if (AddLogRecord(RecordKind::kSaveData, path) == kLogRefused) logged = false;
  }
  return logged;
}

}  // namespace

int AddLogRecord(RecordKind kind, const char* text) {
  const char type = static_cast<char>(kind);
  size_t length = strlen(text);
  if (length > kLogTextMax) return kLogRefused;
  uint32_t hash = RecordHash(type, text, length);
  uint32_t slot = FindSlot(hash, type, text);
  if (g_index[slot]) return kLogPresent;
  if (g_count >= kMaxLogRecords) return kLogRefused;
  char* record = static_cast<char*>(plat::AllocateBlock(length + 2));
  if (!record) return kLogRefused;
  record[0] = type;
  memcpy(record + 1, text, length + 1);
  g_hashes[g_count] = hash;
  g_fromFile[g_count] = false;
  g_records[g_count++] = record;
  g_index[slot] = g_count;
  return kLogAdded;
}

int FindLogRecord(RecordKind kind, char* out) {
  for (int i = 0; i < g_count; ++i) {
    if (KindOf(g_records[i]) == kind) {
      CopyText(out, kLogRecordSize, g_records[i] + 1);
      return 0;
    }
  }
  return -1;
}

int LoadUninstallLog(const char* path) {
  plat::FileStatus status;
  if (plat::GetFileStatus(path, &status) != 0) return -1;
  return LoadLogFile(path, status);
}

namespace {

int LoadLogFile(const char* path, const plat::FileStatus& status) {
  // A log read in part would have the uninstaller leave what the rest
  // names and still call itself finished: a file that cannot be sized,
  // read whole or held in memory is no log. (A missing one is none.)
  int64_t size = status.directory ? 0 : status.size;
  if (static_cast<uint64_t>(size) > SIZE_MAX - 2) return -1;
  char* buffer =
      static_cast<char*>(plat::AllocateBlock(static_cast<size_t>(size) + 2));
  if (!buffer) return -1;
  plat::File file = plat::FileOpen(path, plat::OpenMode::kRead);
  if (!file) {
    plat::FreeBlock(buffer);
    return -1;
  }
  int64_t got = plat::FileRead(file, buffer, static_cast<size_t>(size));
  plat::FileClose(file);
  if (got != size) {
    plat::FreeBlock(buffer);
    return -1;
  }
  buffer[size] = '\0';
  buffer[size + 1] = '\0';

  // The two NULs end the last record and the list even in a file that lacks
  // its closing NUL. Damage (an over-long record, more than the list holds)
  // is passed over and counted; a record refused for want of memory fails
  // the load, and what it added goes again.
  const int before = g_count;
  int result = 0;
  for (const char* p = buffer; *p && result == 0;) {
    const char* text = p + 1;
    size_t length = strlen(text);
    bool fits = length <= kLogTextMax && g_count < kMaxLogRecords;
    switch (AddLogRecord(KindOf(p), text)) {
      case kLogAdded:
        g_fromFile[g_count - 1] = true;
        break;
      case kLogRefused:
        if (fits) {
          result = -1;
        } else {
          ++g_passedOver;
        }
        break;
      default:
        break;
    }
    p = text + length + 1;
  }
  if (result == 0) g_seal = CheckLogSeal(path, buffer, static_cast<size_t>(size));
  plat::FreeBlock(buffer);
  if (result != 0) TruncateLog(before);
  return result;
}

// Leaves out of the records from `first` on those that the uninstaller
// would pass over under `seal`: a reinstall seals what it keeps.
void DropForeign(int first, LogSeal seal) {
  MachineLogRoots roots;
  FindLogRoots(&roots);
  roots.roots.seal = seal;
  int kept = first;
  for (int i = first; i < g_count; ++i) {
    if (ForeignRecordReason(g_records[i], roots.roots)) {
      plat::FreeBlock(g_records[i]);
      continue;
    }
    g_records[kept] = g_records[i];
    g_hashes[kept] = g_hashes[i];
    g_fromFile[kept++] = g_fromFile[i];
  }
  g_count = kept;  // each record freed or moved: the index alone is rebuilt
  TruncateLog(kept);
}

}  // namespace

int LogRecordsPassedOver() { return g_passedOver; }

int MergeEarlierLog(const char* path) {
  plat::FileStatus status;
  // Only a log the system says is not there is missing; one it cannot
  // tell about is unreadable.
  if (plat::GetFileStatus(path, &status) != 0) return plat::PathAbsent(path) ? 0 : -1;
  const int before = g_count;
  const int passedOver = g_passedOver;
  // Part of it left out would be named by no log once this one replaces it.
  if (LoadLogFile(path, status) != 0 || g_passedOver != passedOver) {
    g_passedOver = passedOver;
    TruncateLog(before);
    return -1;
  }
  bool own = false;
  for (int i = before; i < g_count && !own; ++i) {
    own = KindOf(g_records[i]) == RecordKind::kFile && SamePathText(g_records[i] + 1, path);
  }
  if (!own) {
    TruncateLog(before);
  } else if (g_seal != LogSeal::kMatches) {
    DropForeign(before, g_seal);
  }
  return 0;
}

LogSeal LoadedLogSeal() { return g_seal; }

void TargetLogPath(char* out) {
  CopyText(out, kTextSize, InstallContext.TargetDir);
  AppendText(out, kTextSize, "\\");
  AppendText(out, kTextSize, kLogFileName);
}

void FindLogRoots(MachineLogRoots* out) {
  const InstallContextRecord& c = InstallContext;
  if (plat::WindowsDirectory(out->windows, sizeof out->windows) == 0) {
    out->windows[0] = '\0';
  }
  if (plat::SystemDirectory(out->system, sizeof out->system) == 0) {
    out->system[0] = '\0';
  }
  plat::VersionInfo version = {0, 0, 0};
  plat::QueryVersion(&version);
  out->roots = {c.TargetDir,  c.StartMenuDir, c.DesktopDir, c.SaveGameDir,
                c.AppDataDir, out->windows,   out->system,
                version.platformId == plat::kPlatformWindows9x};
}

int WriteLogRecords(plat::File file) {
  size_t size;
  char* bytes = FormLogBytes(&size);
  if (!bytes) return -1;
  int result = plat::FileWrite(file, bytes, size) == size ? 0 : -1;
  plat::FreeBlock(bytes);
  return result;
}

void SaveUninstallLog(plat::Window window) {
  bool logged = AddSaveDataRecords();
  if (const char* name = LookupKey("EXENAME,")) {
    logged = AddLogRecord(RecordKind::kProgram, name) != kLogRefused && logged;
  }
  char path[kTextSize];
  TargetLogPath(path);
  logged = AddLogRecord(RecordKind::kFile, path) != kLogRefused && logged;
  // The T and U records come from the script straight into the file; the
  // reader holds them in the list like any other.
  int records = g_count + (LookupKey("UNINST,") ? 1 : 0) +
                (LookupKey("UTITLE,") ? 1 : 0);
  // A log that cannot name everything, or that would lose records when it
  // is read back, is not written: the install fails and its rollback
  // removes what the list does name.
  // Nor is one written through a link put in its place.
  if (!logged || records > kMaxLogRecords || PassesThroughLink(path)) {
    FailStage(kErrorWrite, kCannotCreate, path);
    return;
  }

  // The seal is the digest of the very bytes written, never of the file
  // read back, which another could change in between.
  size_t size;
  char* bytes = FormLogBytes(&size);
  plat::File file = bytes ? plat::FileOpen(path, plat::OpenMode::kCreate) : nullptr;
  if (!file) {
    if (bytes) plat::FreeBlock(bytes);
    FailStage(kErrorWrite, kCannotCreate, path);
    return;
  }
  plat::PumpMessages(window);
  bool written = plat::FileWrite(file, bytes, size) == size;
  plat::FileClose(file);
  // A log without its seal, or with the earlier log's, would lose the
  // game's own records at the uninstall: an install that cannot seal fails
  // as one that cannot write its registry.
  if (!written) {
    FailStage(kErrorWrite, kCannotOpenTarget, path);
  } else if (SealLog(path, bytes, size) != 0) {
    FailStage(kErrorRegistry, kCannotWriteRegistry, nullptr);
  }
  plat::FreeBlock(bytes);
}

int LogRecordCount() { return g_count; }

bool LogRecordFromFile(int index) {
  return index >= 0 && index < g_count && g_fromFile[index];
}

const char* LogRecordAt(int index) {
  return index >= 0 && index < g_count ? g_records[index] : nullptr;
}

void ClearUninstallLog() {
  TruncateLog(0);
  g_passedOver = 0;
  g_seal = LogSeal::kMatches;
}

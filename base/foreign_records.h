// The records of an uninstall log that this installer could never have
// written where the log lies: foreign records. The removal passes over
// them (they count as left) and setupdat dump marks them. docs/safety.md
// tells the roots and keys, and why.
#ifndef BASE_FOREIGN_RECORDS_H_
#define BASE_FOREIGN_RECORDS_H_

// What the uninstaller knows of a log by its seal, the digest the install
// recorded where only administrators can write (install/log_seal.h).
enum class LogSeal : char {
  kMatches,  // the log is as its install wrote it
  kNone,     // no seal: an older log, another installer's, the 95 family
  kChanged,  // the log was changed after its install
};

// The folders a record may name, each a path of base/safe_paths.h or
// empty (then nothing lies in it), and the log's seal.
struct LogRoots {
  const char* logFolder;   // the folder the uinst.dat lies in
  const char* startMenu;   // the start menu's programs folder
  const char* desktop;
  const char* savedGames;  // the save-data folders
  const char* appData;
  const char* windows;     // the Windows folder and the system folder
  const char* system;
  // The Windows 95 family keeps the start menu and the desktop inside the
  // Windows folder; elsewhere a record there is foreign whatever the
  // player's folders say.
  bool userFoldersInWindows = false;
  // Without its seal a log is judged more narrowly; a changed one may
  // name files and folders in the log's folder only.
  LogSeal seal = LogSeal::kMatches;
};

// Why `record` (its type letter, then its text) is foreign; nullptr when
// this installer could have written it there. Only F, D, O and R records
// are ever acted on, and only they can be foreign; an R record of a root
// the removal does not handle is never acted on either.
const char* ForeignRecordReason(const char* record, const LogRoots& roots);

// Why the registry key (with its root, as an R record holds it) is one no
// install of a game makes: a hive, a key right below one, or a key every
// Windows has (or one above or below such a key); in a log without its
// seal also a key of the places every program registers in; in a changed
// log any key. nullptr otherwise.
const char* ForeignKeyReason(const char* key, LogSeal seal = LogSeal::kMatches);

// Why a REG entry may not write `key` (with its root, as the entry names
// it): under a root the install writes, a key every Windows has (a Run
// key), one above or below such a key, or a key with an empty name.
// nullptr otherwise, and for other roots (never written).
const char* RegistryEntryReason(const char* key);

#endif  // BASE_FOREIGN_RECORDS_H_

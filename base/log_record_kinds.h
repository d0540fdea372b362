// The uninstall log's name in the game's folder, and the kind of its
// records: the letter that is each one's first byte (install/uninstall_log.h
// tells the file). The name and the letters are what players' machines hold;
// they never change.
#ifndef BASE_LOG_RECORD_KINDS_H_
#define BASE_LOG_RECORD_KINDS_H_

constexpr char kLogFileName[] = "uinst.dat";

enum class RecordKind : char {
  kFile = 'F',      // a file the install created
  kFolder = 'D',    // a directory, outermost first
  kKey = 'R',       // a registry key with its root
  kSaveData = 'O',  // save data: a path or a pattern
  kProgram = 'E',   // the game's program name
  kQuestion = 'T',  // the uninstall question
  kCaption = 'U',   // the uninstaller's caption
};

// The kind of `record` (its letter, then its text).
inline RecordKind KindOf(const char* record) {
  return static_cast<RecordKind>(record[0]);
}

#endif  // BASE_LOG_RECORD_KINDS_H_

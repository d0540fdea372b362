// The failure texts of the install engine and the one way its stages report
// a failure: ErrorText, ErrorClass and, for a failed stage, InstallStatus.
#ifndef INSTALL_INSTALL_ERRORS_H_
#define INSTALL_INSTALL_ERRORS_H_

// "%s" is the path named. Each text replaces the previous one.
extern const char kCannotOpenSource[];    // "\"%s\"を読み込めません。"
extern const char kCannotReadSource[];    // "\"%s\"の読み込み中。"
extern const char kChecksumDiffers[];     // "\"%s\"の読み込み中\r\n..."
extern const char kCannotOpenTarget[];    // "\"%s\"に書き込めません。"
extern const char kCannotWriteTarget[];   // "\"%s\"に書き込み中。"
extern const char kCannotCreate[];        // "\"%s\"を作成できません。"
extern const char kCannotWriteRegistry[]; // "レジストリに書き込みできません。"

// ErrorText = `format` with `path`, ErrorClass = `errorClass`.
void SetError(int errorClass, const char* format, const char* path);
// The same, and the install stage has failed: InstallStatus = 2.
void FailStage(int errorClass, const char* format, const char* path);

#endif  // INSTALL_INSTALL_ERRORS_H_

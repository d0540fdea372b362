/*
 * Holds the installer's failure texts, each a pattern with one %s for a path, and the two calls
 * that format one into the shared ErrorText and set ErrorClass.
 */
#include "install/install_errors.h"

#include "base/cp932.h"
#include "base/install_state.h"

const char kCannotOpenSource[] = "\"%s\"を読み込めません。";
const char kCannotReadSource[] = "\"%s\"の読み込み中。";
const char kChecksumDiffers[] =
    "\"%s\"の読み込み中\r\nファイルが壊れている可能性があります。";
const char kCannotOpenTarget[] = "\"%s\"に書き込めません。";
const char kCannotWriteTarget[] = "\"%s\"に書き込み中。";
const char kCannotCreate[] = "\"%s\"を作成できません。";
const char kCannotWriteRegistry[] = "レジストリに書き込みできません。";

void SetError(int errorClass, const char* format, const char* path) {
  // A null path is formatted as an empty string, so texts without %s can be passed nullptr.
  FormatText(InstallContext.ErrorText, kTextSize, format, path ? path : "");
  ErrorClass = errorClass;
}

void FailStage(int errorClass, const char* format, const char* path) {
  SetError(errorClass, format, path);
  InstallStatus = kStatusFailed;
}

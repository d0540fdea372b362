// Variables and references inside setup-script values.
//
//   <NAME>    the value of NAME: a built-in variable, else the script key
//             NAME; a value holding '<' is expanded itself first
//   <?NAME>   the value of NAME if it is non-empty; else everything produced
//             so far is dropped and expansion resumes after the next '?'
//   ?         outside a reference: ends the text (so "A?B?C" is a chain of
//             alternatives)
//   ?INSTTYPEn?  at the start of a STARTPRG, STARTURL or REG value: the
//             entry applies only to install type n
#ifndef SCRIPT_EXPAND_H_
#define SCRIPT_EXPAND_H_

#include <cstddef>

#include "base/bounds.h"

// A built-in variable: its name and the InstallContext buffer it reads, so
// every expansion sees the buffer's current content.
struct Variable {
  const char* name;
  char* value;
};
constexpr int kVariableCount = 7;
// Their names, searched in this order (also for the publisher's tool, which
// warns about references to names that are neither these nor keys).
constexpr const char* kVariableNames[kVariableCount] = {
    "STARTMENU", "MENUDIR", "PROGRAMFILES", "SELECTDIR",
    "TARGETDIR", "SAVEGAME", "APPDATA"};
extern const Variable VariableTable[kVariableCount];

// References nest at most kMaxReferenceDepth deep; one expansion resolves
// at most kMaxReferences, nested ones included, and past it every reference
// yields nothing (and a <?NAME> counts as empty). This bounds the work of
// values that refer many times to values that refer many times.

// The built-in variable `name` (case-sensitive), else the value of the
// script key `name`; nullptr if neither exists.
const char* LookupVariable(const char* name);

// Writes the expansion of `source` into `dest`, NUL-terminated and cut at
// `destSize` bytes, and never past 1023 bytes of text, the room of the
// program's text buffers (a cut never keeps half a double-byte character).
// `dest` may be one of the variables' own buffers: references to it see its
// content from before the call.
void ExpandText(char* dest, size_t destSize, const char* source);

// Expands the value of the script key `keyName` (never a built-in variable)
// into `dest`; an empty text when the key is missing.
void ExpandKey(char* dest, size_t destSize, const char* keyName);

// Like NextField: expands `text` up to its first comma into `dest` and
// returns the position after the comma, or the end.
const char* NextExpandedField(char* dest, size_t destSize, const char* text);

// `value` without its "?INSTTYPEn?" condition when n is SelectedInstallType,
// `value` itself when it does not begin with '?', nullptr otherwise (the
// entry is skipped).
const char* MatchTypeCondition(const char* value);

// In place: every backslash followed by 'n' becomes CR LF. The second byte
// of a double-byte character is never taken for the backslash.
void ConvertLineBreaks(char* text);

#endif  // SCRIPT_EXPAND_H_

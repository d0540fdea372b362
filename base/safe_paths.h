// What a path this install may touch looks like, and whether it lies in a
// folder: the one rule the setup.dat loader, the install stages, the
// uninstall log, the removal engine and setupdat apply.
//
// Such a path is absolute, an ASCII drive letter, ':' and '\', followed by
// one or more names separated by single backslashes. A name is not empty,
// not "." or "..", holds no ':', '/', '<', '>', '|', '"', control byte, '*'
// or '?' (the last name of a save-data pattern may hold '*' and '?'), does
// not end in '.' or ' ', and is no device (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, with or without an extension). Only single-byte characters
// are looked at: a double-byte character is one character of its name, its
// second byte never a separator. So such a path says where it leads by its
// text alone: nothing in it climbs out of a folder it names.
#ifndef BASE_SAFE_PATHS_H_
#define BASE_SAFE_PATHS_H_

#include <cstddef>

enum PathForm {
  kPlainPath,    // a file or a folder
  kPatternPath,  // save data: the last name may hold wildcards
};

// nullptr when `path` is such a path; otherwise why it is not.
const char* PathProblem(const char* path, PathForm form);
// The same for the `length` bytes of a path relative to a root: names
// only, no drive.
const char* RelativePathProblem(const char* path, size_t length,
                                PathForm form);
// The same for one name of `length` bytes.
const char* NameProblem(const char* name, size_t length, bool wildcards);

// True when the path `text` is `folder` or lies below it, name by name,
// without regard to ASCII letter case. Pure text: neither is checked.
bool NamesWithin(const char* text, const char* folder);
// True when `path` is `folder` or lies below it and both are paths of the
// rule (so a folder that is not one holds nothing).
bool IsPathWithin(const char* path, const char* folder);
// True when `a` and `b` are the same text without regard to ASCII letter
// case, double-byte characters compared whole.
bool SamePathText(const char* a, const char* b);

#endif  // BASE_SAFE_PATHS_H_

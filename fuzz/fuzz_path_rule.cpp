// The path rule and the judges built on it.
//
// Input: a root folder, a NUL, a relative destination, a NUL, then a log
// record or a script entry. A destination the loader lets through stays
// inside any root it is joined to, as a path the removal accepts.
#include <string>

#include "base/foreign_records.h"
#include "base/safe_paths.h"
#include "fuzz/fuzz_targets.h"
#include "script/destinations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string parts[3];
  for (size_t i = 0, part = 0; i < size; ++i) {
    if (data[i] == 0 && part < 2) ++part; else parts[part] += static_cast<char>(data[i]);
  }
  const std::string &root = parts[0], &relative = parts[1], joined = root + "\\" + relative;
  for (PathForm form : {kPlainPath, kPatternPath}) {
    if (PathProblem(root.c_str(), kPlainPath) ||
        RelativePathProblem(relative.c_str(), relative.size(), form)) {
      continue;
    }
    FUZZ_CHECK(!PathProblem(joined.c_str(), form));
    FUZZ_CHECK(IsPathWithin(joined.c_str(), root.c_str()));
    FUZZ_CHECK(!IsPathWithin(root.c_str(), joined.c_str()));
  }
  const LogRoots roots = {root.c_str(),     relative.c_str(), root.c_str(), relative.c_str(),
                          root.c_str(),     "C:\\WINDOWS",    ""};
  ForeignRecordReason(parts[2].c_str(), roots);
  EntryEscape(parts[2].c_str(), false);
  EntryEscape(parts[2].c_str(), true);
  return 0;
}

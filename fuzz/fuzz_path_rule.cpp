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
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\0');
  const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  const std::string root = input.substr(0, first);
  const std::string relative =
      first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
  const std::string rest = second == std::string::npos ? "" : input.substr(second + 1);

  const std::string joined = root + "\\" + relative;
  for (PathForm form : {kPlainPath, kPatternPath}) {
    if (PathProblem(root.c_str(), kPlainPath) ||
        RelativePathProblem(relative.c_str(), relative.size(), form)) {
      continue;
    }
    FUZZ_CHECK(!PathProblem(joined.c_str(), form));
    FUZZ_CHECK(IsPathWithin(joined.c_str(), root.c_str()));
    FUZZ_CHECK(!IsPathWithin(root.c_str(), joined.c_str()));
  }
  const LogRoots roots = {root.c_str(), relative.c_str(), root.c_str(), relative.c_str(),
                          root.c_str(), "C:\\WINDOWS",    ""};
  ForeignRecordReason(rest.c_str(), roots);
  EntryEscape(rest.c_str(), false);
  EntryEscape(rest.c_str(), true);
  return 0;
}

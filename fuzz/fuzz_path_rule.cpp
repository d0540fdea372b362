// The path rule, the containment test and the judges built on them.
//
// Input: a root folder, a NUL, a relative destination, a NUL, then a log
// record or a script entry. A destination the loader lets through stays
// inside any root it is joined to, as a path the removal accepts.
#include <cstring>
#include <string>

#include "base/foreign_records.h"
#include "base/safe_paths.h"
#include "fuzz/fuzz_targets.h"
#include "script/destinations.h"

namespace {

std::string TakePart(const char** p, const char* end) {
  const char* stop = static_cast<const char*>(memchr(*p, '\0', end - *p));
  if (!stop) stop = end;
  std::string part(*p, stop);
  *p = stop < end ? stop + 1 : end;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  const std::string root = TakePart(&p, end);
  const std::string relative = TakePart(&p, end);
  const std::string rest(p, end);

  if (!PathProblem(root.c_str(), kPlainPath)) {
    FUZZ_CHECK(IsPathWithin(root.c_str(), root.c_str()));
    FUZZ_CHECK(SamePathText(root.c_str(), root.c_str()));
    const std::string joined = root + "\\" + relative;
    for (PathForm form : {kPlainPath, kPatternPath}) {
      if (RelativePathProblem(relative.c_str(), relative.size(), form)) continue;
      FUZZ_CHECK(!PathProblem(joined.c_str(), form));
      FUZZ_CHECK(IsPathWithin(joined.c_str(), root.c_str()));
      FUZZ_CHECK(!IsPathWithin(root.c_str(), joined.c_str()));
    }
  }
  const LogRoots roots = {root.c_str(),     relative.c_str(), root.c_str(),
                          relative.c_str(), root.c_str(),     "C:\\WINDOWS",
                          ""};
  ForeignRecordReason(rest.c_str(), roots);
  EntryEscape(rest.c_str(), false);
  EntryEscape(rest.c_str(), true);
  return 0;
}

// The part of the machine scope that reports through GoogleTest; the build
// keeps *_gtest.cpp out of the library the fuzz targets link.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "tests/support/machine_scope.h"

namespace {

// The complaint in UTF-8 for the terminal; as it is when it does not
// convert.
std::string Readable(const std::string& cp932) {
  iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return cp932;
  std::string in = cp932;
  std::string out(in.size() * 3 + 1, '\0');
  char* from = &in[0];
  size_t fromLeft = in.size();
  char* to = &out[0];
  size_t toLeft = out.size();
  size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
  iconv_close(convert);
  if (done == static_cast<size_t>(-1)) return cp932;
  out.resize(out.size() - toLeft);
  return out;
}

}  // namespace

MachineScope::~MachineScope() {
  for (const std::string& complaint : machine().user.Complaints()) {
    ADD_FAILURE() << "simulated user: " << Readable(complaint);
  }
}

// mksetupdat: builds setup.dat from the publisher's readable setup script.
//
//   mksetupdat [options] input.txt output.dat
//     --no-trailer     no CRC-32 trailer even for SETUPVER 12
//     --bad-trailer    a trailer with one bit flipped (to test the check)
//     --no-end-marker  leave out the empty entry that ends the list
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/setup_dat_writer.h"

namespace {

const char kUsage[] =
    "usage: mksetupdat [--no-trailer] [--bad-trailer] [--no-end-marker] "
    "input.txt output.dat\n"
    "Builds setup.dat (code page 932, CRC-32 trailer from SETUPVER 12 on) from\n"
    "a UTF-8 text of KEY,VALUE lines; blank lines and lines beginning with #\n"
    "are skipped.\n";

int Fail(const std::string& message) {
  fprintf(stderr, "mksetupdat: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  SetupDatOptions options;
  int i = 1;
  for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
    std::string option = argv[i];
    if (option == "--no-trailer") {
      options.noTrailer = true;
    } else if (option == "--bad-trailer") {
      options.badTrailer = true;
    } else if (option == "--no-end-marker") {
      options.noEndMarker = true;
    } else if (option == "--help") {
      fputs(kUsage, stdout);
      return 0;
    } else {
      fputs(kUsage, stderr);
      return Fail("unknown option " + option);
    }
  }
  if (argc - i != 2) {
    fputs(kUsage, stderr);
    return Fail("expected an input and an output file");
  }
  const std::string input = argv[i], output = argv[i + 1];

  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail("cannot read " + input);
  std::ostringstream text;
  text << in.rdbuf();

  SetupDatResult result = BuildSetupDat(text.str(), options);
  if (!result.ok) return Fail(input + ": " + result.error);

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
  out.close();
  if (!out) {
    std::remove(output.c_str());
    return Fail("cannot write " + output);
  }
  return 0;
}

// The entry point of the native build.
#include "tools/setupdat.h"

int main(int argc, char** argv) {
  return SetupdatMain(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}

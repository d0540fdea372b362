// setupdat, the publisher's tool for the installer's files: build, verify,
// image, dump and simulate. The host's main (setupdat_main.cpp, setupdat_wmain.cpp) hands
// it the arguments after the program's name, in UTF-8.
#ifndef TOOLS_SETUPDAT_H_
#define TOOLS_SETUPDAT_H_

#include <cstdio>
#include <string>
#include <vector>

int SetupdatMain(const std::vector<std::string>& args, FILE* out, FILE* err);

#endif  // TOOLS_SETUPDAT_H_

// The smallest program setupdat takes for the installer's setup.exe: a PE
// header and the resources it looks for (the version block's names and
// dialogs 101 to 105), nothing that runs. The shell scripts take its bytes
// from setup_exe_stand_in.gz.b64 (gzip, then base64, of what this makes).
#ifndef TESTS_SUPPORT_SETUP_EXE_STAND_IN_H_
#define TESTS_SUPPORT_SETUP_EXE_STAND_IN_H_

#include <string>

// `originalName` goes into the version block as OriginalFilename.
std::string SetupExeStandIn(const std::string& originalName = "setup.exe");

#endif  // TESTS_SUPPORT_SETUP_EXE_STAND_IN_H_

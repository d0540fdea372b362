// The installer's program as a disc carries it: a Windows executable (PE)
// whose resources hold its version block (internal name "setup", original
// file name "setup.exe") and its dialogs 101 to 105. image checks the
// setup.exe it masters and writes the header's checksum into it, so that
// verify finds a byte changed on the disc.
#ifndef TOOLS_SETUP_EXE_H_
#define TOOLS_SETUP_EXE_H_

#include <string>

// Its name at the root of the first disc, beside setup.dat.
constexpr char kProgramFileName[] = "setup.exe";

// "" when `bytes` are the installer's program, else why not. With
// `checksum`, its header must also carry the checksum of its bytes.
std::string SetupExeProblem(const std::string& bytes, bool checksum);

// Writes the checksum of the program's bytes into its header (the field
// Windows' loader leaves alone for programs, and signatures leave out).
void StampChecksum(std::string* bytes);

#endif  // TOOLS_SETUP_EXE_H_

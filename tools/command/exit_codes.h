// What setupdat returns. Scripts rely on these values: never renumber one,
// only add new ones.
#ifndef TOOLS_EXIT_CODES_H_
#define TOOLS_EXIT_CODES_H_

enum class ToolExit {
  kOk = 0,        // done (warnings may have been printed)
  kRefused = 1,   // build, image: the source has problems; nothing was written
  kUsage = 2,     // the command line is wrong
  kIo = 3,        // a file, folder or disc image is not there or cannot be read or written
  kDamaged = 4,   // a setup.dat, uinst.dat or disc image given is damaged
  kMismatch = 5,  // verify: a file is missing or differs from its entry
  kNotInstalled = 6,  // simulate: the install would not finish
  kStrict = 7,    // --strict: warnings were found (build: nothing written)
};

// Why a command stops, as the code shared by the commands finds it: one
// cause, one exit code, whichever command meets it.
enum class Cause {
  kCommandLine,    // an option, or more --media than the script has media
  kUnreadable,     // not there, or the system refuses to read or write it
  kDamaged,        // read, but not what its kind must be (a setup.dat, an image)
  kSourceRefused,  // the source's own problems, told with their lines
};

constexpr ToolExit ExitFor(Cause cause) {
  return cause == Cause::kCommandLine  ? ToolExit::kUsage
         : cause == Cause::kUnreadable ? ToolExit::kIo
         : cause == Cause::kDamaged    ? ToolExit::kDamaged
                                       : ToolExit::kRefused;
}

#endif  // TOOLS_EXIT_CODES_H_

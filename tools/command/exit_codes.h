// What setupdat returns. Scripts rely on these values: never renumber one,
// only add new ones.
#ifndef TOOLS_EXIT_CODES_H_
#define TOOLS_EXIT_CODES_H_

enum class ToolExit {
  kOk = 0,        // done (warnings may have been printed)
  kRefused = 1,   // build: the source has problems; nothing was written
  kUsage = 2,     // the command line is wrong
  kIo = 3,        // a file could not be read or written
  kDamaged = 4,   // dump, verify: the file given is damaged
  kMismatch = 5,  // verify: a file is missing or differs from its entry
  kNotInstalled = 6,  // simulate: the install would not finish
  kStrict = 7,    // --strict: warnings were found (build: nothing written)
};

#endif  // TOOLS_EXIT_CODES_H_

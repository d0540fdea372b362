// What setupdat returns. Scripts rely on these values: never renumber one,
// only add new ones.
#ifndef TOOLS_EXIT_CODES_H_
#define TOOLS_EXIT_CODES_H_

enum ExitCode {
  kExitOk = 0,        // done (warnings may have been printed)
  kExitRefused = 1,   // build: the source has problems; nothing was written
  kExitUsage = 2,     // the command line is wrong
  kExitIo = 3,        // a file could not be read or written
  kExitDamaged = 4,   // dump, verify: the file given is damaged
  kExitMismatch = 5,  // verify: a file is missing or differs from its entry
  kExitNotInstalled = 6,  // simulate: the install would not finish
  kExitStrict = 7,    // --strict: warnings were found (build: nothing written)
};

#endif  // TOOLS_EXIT_CODES_H_

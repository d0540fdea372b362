// Starting a program in place of the running process.
#ifndef DRIVER_RELAUNCH_H_
#define DRIVER_RELAUNCH_H_

// What StartAndReplace returns once the program has started and this
// process has ended with exit code 0. On Windows the call never returns
// then; only the simulated platform, whose end of the process is a record,
// comes back with it, and the caller returns at once.
constexpr int kProcessEnded = 1;

// Starts `program` with `arguments` (nullptr for none) and ends this
// process with exit code 0. The command line is the program's name in
// double quotes, a blank and the arguments. A program named without an extension is found
// as .com, .exe, .bat or .cmd, in that order; one named without a folder
// lies in the current directory (no search path). Returns -1 when no such
// file exists or the process cannot be created.
int StartAndReplace(const char* program, const char* arguments);

#endif  // DRIVER_RELAUNCH_H_

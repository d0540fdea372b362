// The program's run from start to exit code, below the system's entry point.
#ifndef DRIVER_SETUP_MAIN_H_
#define DRIVER_SETUP_MAIN_H_

// Exit codes of the process. The values never change: callers depend on them.
enum class SetupExit {
  kNormal = 0,         // every end of a run but the one below
  kCallerLaunch = 98,  // installed with EXEC set; the caller or the
                       // desktop user's token starts the game
};

// Puts every process-wide value of the program (the shared install state,
// the loaded setup script and its install types) back to its start value.
// Tests call it between cases; SetupMain at its own start.
void ResetProcessState();

// Runs setup or uninstall mode, chosen by the program's own file name, with
// the command-line text (without the program's name). Returns the exit code.
int SetupMain(const char* commandLine);

#endif  // DRIVER_SETUP_MAIN_H_

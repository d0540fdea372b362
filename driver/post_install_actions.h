// What a successful install does last: start the EXEC! program, or open the
// DOC document and offer to start the EXEC program.
#ifndef DRIVER_POST_INSTALL_ACTIONS_H_
#define DRIVER_POST_INSTALL_ACTIONS_H_

// Returned when the script names no EXEC program: the run goes on to its
// final message.
constexpr int kNoGameToStart = -1;

// The closing question when the script names an EXEC program.
extern const char kLaunchQuestion[];

// The post-install actions up to the question about the game. Returns the
// exit code when the run ends here, or kNoGameToStart.
int RunPostInstallActions();

#endif  // DRIVER_POST_INSTALL_ACTIONS_H_

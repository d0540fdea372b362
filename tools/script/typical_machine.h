// The Windows the tool assumes where the player's own is unknown: an
// administrator, "setup", installs, and the player at the desktop is
// another account, "Player", whose folders and registry hive the install
// uses. The dry run furnishes its simulated machine so; the build expands
// the script's paths on it to tell what the installer would refuse.
#ifndef TOOLS_TYPICAL_MACHINE_H_
#define TOOLS_TYPICAL_MACHINE_H_

#include <string>

#include "base/install_state.h"
#include "tools/script/script_entries.h"

extern const char kTypicalProgramFiles[];   // C:\Program Files
extern const char kTypicalWindows[];        // C:\WINDOWS
extern const char kTypicalAdminName[];      // setup
extern const char kTypicalPlayerName[];     // Player
extern const char kTypicalPlayerSid[];

// C:\Users\NAME, and the folders Windows gives that profile.
std::string ProfileOf(const std::string& account);
std::string DesktopOf(const std::string& account);
std::string StartMenuProgramsOf(const std::string& account);
std::string SavedGamesOf(const std::string& account);
std::string LocalAppDataOf(const std::string& account);
std::string TempOf(const std::string& account);

// The script's values as the installer's own expander gives them on that
// machine, with SELECTDIR, TARGETDIR and MENUDIR expanded as the start
// checks do. The installer's process-wide state is restored afterwards.
class TypicalExpansion {
 public:
  explicit TypicalExpansion(const ScriptEntries& entries);
  ~TypicalExpansion();
  TypicalExpansion(const TypicalExpansion&) = delete;
  TypicalExpansion& operator=(const TypicalExpansion&) = delete;

  // Code page 932, cut where the installer's buffers cut.
  std::string Expand(const std::string& text) const;
  std::string TargetDir() const { return InstallContext.TargetDir; }
  std::string MenuDir() const { return InstallContext.MenuDir; }

 private:
  InstallContextRecord savedContext_;
  const char* savedScript_;
  std::string script_;
};

#endif  // TOOLS_TYPICAL_MACHINE_H_

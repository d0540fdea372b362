/*
 * Builds the header's typical machine inside the installer's process-wide state. The constructor
 * saves the current InstallContext and SetupScript, then installs its own script buffer and the
 * base folders, and expands SELECTDIR, TARGETDIR and MENUDIR. The destructor puts the saved values
 * back, so expansions are valid only while the object lives. The path helpers build each account's
 * folders by string concatenation.
 */
#include "tools/script/typical_machine.h"

#include "base/cp932.h"
#include "script/expand.h"
#include "script/setup_dat_format.h"
#include "script/setup_script.h"

const char kTypicalProgramFiles[] = "C:\\Program Files";
const char kTypicalWindows[] = "C:\\WINDOWS";
const char kTypicalAdminName[] = "setup";
const char kTypicalPlayerName[] = "Player";
const char kTypicalPlayerSid[] = "S-1-5-21-1004336348-1177238915-682003330-1001";

// No check is made of the account name; DesktopOf("Player") gives C:\Users\Player\Desktop.
std::string ProfileOf(const std::string& account) { return "C:\\Users\\" + account; }
std::string DesktopOf(const std::string& account) {
  return ProfileOf(account) + "\\Desktop";
}
std::string StartMenuProgramsOf(const std::string& account) {
  return ProfileOf(account) + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
}
std::string SavedGamesOf(const std::string& account) {
  return ProfileOf(account) + "\\Saved Games";
}
std::string LocalAppDataOf(const std::string& account) {
  return ProfileOf(account) + "\\AppData\\Local";
}
std::string TempOf(const std::string& account) { return LocalAppDataOf(account) + "\\Temp"; }

TypicalExpansion::TypicalExpansion(const ScriptEntries& entries)
    : savedContext_(InstallContext), savedScript_(SetupScript) {
  for (const ScriptEntry& entry : entries) AppendEntry(script_, entry.text);
  AppendEndMarker(script_);
  AppendEndMarker(script_);
  // SetupScript points into script_, which lives as long as this object, and the destructor
  // repoints it before script_ is freed. Copying is deleted because a copy would restore the saved
  // state a second time.
  SetupScript = script_.c_str();
  InstallContextRecord& c = InstallContext;
  // The base folders are set before any key is expanded because the keys may name them, as
  // SELECTDIR,<PROGRAMFILES>\M does. SELECTDIR is expanded before TARGETDIR because TARGETDIR may
  // name <SELECTDIR>.
  CopyText(c.ProgramFilesDir, kTextSize, kTypicalProgramFiles);
  CopyText(c.StartMenuDir, kTextSize, StartMenuProgramsOf(kTypicalPlayerName).c_str());
  CopyText(c.DesktopDir, kTextSize, DesktopOf(kTypicalPlayerName).c_str());
  CopyText(c.SaveGameDir, kTextSize, SavedGamesOf(kTypicalPlayerName).c_str());
  CopyText(c.AppDataDir, kTextSize, LocalAppDataOf(kTypicalPlayerName).c_str());
  ExpandKey(c.SelectDir, kTextSize, "SELECTDIR");
  ExpandKey(c.TargetDir, kTextSize, "TARGETDIR");
  ExpandKey(c.MenuDir, kTextSize, "MENUDIR");
}

TypicalExpansion::~TypicalExpansion() {
  InstallContext = savedContext_;
  SetupScript = savedScript_;
}

std::string TypicalExpansion::Expand(const std::string& text) const {
  char value[kTextSize];
  ExpandText(value, sizeof value, text.c_str());
  return value;
}

// The simulated desktop user and started programs: the shell's window,
// process and token, the accounts' known folders, the starts of programs
// and the end of the process.
#include <cstring>
#include <string>
#include <utility>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::Fault;
using sim::SecurityObject;
using sim::SimMachine;

namespace sim {

// Adds an account whose known folders and environment all lie under `profile`. It lists the
// account in the registry's profile list with ProfileImagePath and creates its HKEY_USERS key.
// Returns the index in accounts that security objects carry; the first account added is 0, the one
// KnownFolderPath uses without a token.
int SimMachine::AddAccount(const std::string& sid, const std::string& profile) {
  SimAccount account;
  account.sid = sid;
  account.folders = {
      {plat::KnownFolder::kSavedGames, profile + "\\Saved Games"},
      {plat::KnownFolder::kDesktop, profile + "\\Desktop"},
      {plat::KnownFolder::kPrograms,
       profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {plat::KnownFolder::kLocalAppData, profile + "\\AppData\\Local"},
      {plat::KnownFolder::kProfile, profile},
  };
  account.environment = {
      {"USERPROFILE", profile},
      {"APPDATA", profile + "\\AppData\\Roaming"},
      {"LOCALAPPDATA", profile + "\\AppData\\Local"},
      {"TEMP", profile + "\\AppData\\Local\\Temp"},
      {"TMP", profile + "\\AppData\\Local\\Temp"},
  };
  accounts.push_back(account);
  // The profile list entry, every key above it, and the user's hive.
  std::string path = "HKEY_LOCAL_MACHINE";
  for (const char* level : {"SOFTWARE", "Microsoft", "Windows NT",
                            "CurrentVersion", "ProfileList"}) {
    path += std::string("\\") + level;
    // Indexing creates each key on the way down, so every level of the path exists.
    registry[path];
  }
  registry[path + "\\" + sid].values["ProfileImagePath"] = profile;
  registry["HKEY_USERS\\" + sid];
  return static_cast<int>(accounts.size()) - 1;
}

// The profile list values keep %SystemDrive% unexpanded and are marked expandable, e.g. Public is
// "%SystemDrive%\Users\Public".
void SimMachine::AddMachineFolders() {
  RegistryKeyData& programs =
      registry["HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"];
  programs.values["ProgramFilesDir"] = "C:\\Program Files";
  programs.values["ProgramFilesDir (x86)"] = "C:\\Program Files (x86)";
  RegistryKeyData& profiles = registry[
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList"];
  const std::pair<const char*, const char*> folders[] = {
      {"ProgramData", "ProgramData"}, {"Public", "Users\\Public"},
      {"ProfilesDirectory", "Users"}, {"Default", "Users\\Default"}};
  for (const auto& [name, folder] : folders) {
    profiles.values[name] = std::string("%SystemDrive%\\") + folder;
    profiles.expandable.insert(name);
  }
}

}  // namespace sim

namespace plat {
namespace {

// Every platform function below works on the current simulated machine.
SimMachine& M() { return *SimMachine::Current(); }

const char kShellWindowClass[] = "Progman";

// The handle is the object's own address, and the machine's map owns the object, so the handle
// resolves until its entry is erased.
Handle NewObject(SecurityObject::Kind kind, int account) {
  auto object = std::make_unique<SecurityObject>(SecurityObject{kind, account});
  Handle handle = object.get();
  M().securityObjects[handle] = std::move(object);
  return handle;
}

// The open object of a handle when it is one of `kind`, else nullptr.
SecurityObject* ObjectOf(Handle handle, SecurityObject::Kind kind) {
  // A handle of another kind fails too, e.g. a process handle passed as a token.
  auto it = M().securityObjects.find(handle);
  if (it == M().securityObjects.end() || it->second->kind != kind) return nullptr;
  return it->second.get();
}

bool IsFile(const std::string& path) {
  return PathKind(path.c_str()) == kPathFile;
}

// The program a command line names without an application name: its
// first word when quoted; else, as CreateProcess tries it, the text up to
// each blank in turn until one names a file. ".exe" is added to a name
// without extension.
std::string CommandProgram(const std::string& commandLine) {
  // Looks for a dot only in the last path component. It steps by CharLength, so a double-byte
  // character's second byte is never taken for a slash: "C:\a.b\prog" gets ".exe", "prog.com"
  // stays.
  auto withExtension = [](std::string word) {
    size_t component = 0;
    for (size_t i = 0; i < word.size(); i += CharLength(&word[i])) {
      if (word[i] == '\\' || word[i] == '/') component = i + 1;
    }
    if (word.find('.', component) == std::string::npos) word += ".exe";
    return word;
  };
  // Without a closing quote, the rest of the line is the program.
  if (!commandLine.empty() && commandLine[0] == '"') {
    size_t close = commandLine.find('"', 1);
    return withExtension(commandLine.substr(
        1, close == std::string::npos ? std::string::npos : close - 1));
  }
  // "C:\My Tools\run x" tries "C:\My.exe", then "C:\My Tools\run.exe", then the whole line, which
  // is returned even when it names no file.
  for (size_t blank = commandLine.find(' ');;) {
    std::string word = withExtension(commandLine.substr(0, blank));
    if (blank == std::string::npos || IsFile(word)) return word;
    blank = commandLine.find(' ', blank + 1);
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What the started program's C runtime makes of its command line (the
// rules are told at sim::StartedProcess).
void Receive(sim::StartedProcess started,
             const std::map<std::string, std::string>& environment) {
  // `started` is a copy, filled here and then recorded in the machine's started list.
  started.environment = environment;
  std::string line = started.commandLine;
  // With no command line, the application name stands in, quoted if it holds a blank, so argv[0]
  // is still the whole name.
  if (line.empty()) {
    line = started.application.find(' ') == std::string::npos
               ? started.application
               : "\"" + started.application + "\"";
  }
  const char* p = line.c_str();
  std::string word;
  // For argv[0], quotes only toggle, backslashes are kept as they are, and the first blank outside
  // quotes ends it.
  for (bool quoted = false; *p && (quoted || !IsBlank(*p)); p = NextChar(p)) {
    if (*p == '"') {
      quoted = !quoted;
    } else {
      word.append(p, CharLength(p));
    }
  }
  started.argv.push_back(word);
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  // `arguments` is the raw rest of the line after argv[0] and the blanks or control characters
  // that follow it.
  started.arguments = p;
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (!*p) break;
    word.clear();
    for (bool quoted = false; *p && (quoted || !IsBlank(*p));) {
      // Backslashes count only before a quote: 2n give n and toggle quoting, 2n+1 give n and a
      // literal quote. So a\\"b c" becomes one argument a\b c, and a\"b becomes a"b.
      size_t slashes = 0;
      for (; *p == '\\'; ++p) ++slashes;
      if (*p == '"') {
        word.append(slashes / 2, '\\');
        if (slashes % 2) word += '"';
        else quoted = !quoted;
        ++p;
      } else {
        word.append(slashes, '\\');
        // The blank that ends the word is left for the outer loop to skip.
        if (*p && (quoted || !IsBlank(*p))) {
          word.append(p, CharLength(p));
          p = NextChar(p);
        }
      }
    }
    started.argv.push_back(word);
  }
  M().started.push_back(started);
}

// Characters of a code page 932 text, as the wide conversion counts them.
size_t CharacterCount(const char* text) {
  // A double-byte pair counts as one character.
  size_t count = 0;
  for (const char* p = text; *p; p = NextChar(p)) ++count;
  return count;
}

// Character counts at which a start with a token refuses the program path or the command line.
const size_t kWidePathSize = 260;
const size_t kWideCommandSize = 256;

}  // namespace

int StartProcess(const char* application, const char* commandLine,
                 bool inheritHandles, unsigned flags) {
  if (M().ShouldFail(Fault::kProcessStart)) return -1;
  // Without an application name, the program is found from the command line.
  std::string program = application ? application : CommandProgram(commandLine);
  if (!IsFile(program)) return -1;
  // The started program gets the machine's current directory and environment and keeps the
  // caller's handle and flag choices.
  Receive({application ? application : "", commandLine, M().currentDirectory,
           inheritHandles, flags, ""},
          M().environment);
  return 0;
}

// Nothing waits: the total is only added up for tests to read.
void Pause(unsigned milliseconds) { M().pausedMs += milliseconds; }

// Only records the code; the caller goes on running.
void EndProcess(unsigned code) { M().endedWith = static_cast<int>(code); }

int WriteEnvironment(const char* name, const char* value) {
  M().environment[name] = value;
  return 0;
}

Handle OpenWindowProcess(const char* windowClass) {
  // Only the shell's window class yields a process, and only once a desktop account is set; the
  // process belongs to that account.
  if (strcmp(windowClass, kShellWindowClass) != 0 || M().desktopAccount < 0) {
    return nullptr;
  }
  if (M().ShouldFail(Fault::kShellProcess)) return nullptr;
  return NewObject(SecurityObject::kProcess, M().desktopAccount);
}

// Process, token and primary token form a chain: each step needs a handle of the previous kind and
// keeps its account.
Handle OpenProcessAccessToken(Handle process) {
  SecurityObject* object = ObjectOf(process, SecurityObject::kProcess);
  if (!object || M().ShouldFail(Fault::kProcessToken)) return nullptr;
  return NewObject(SecurityObject::kToken, object->account);
}

Handle DuplicatePrimaryToken(Handle token) {
  SecurityObject* object = ObjectOf(token, SecurityObject::kToken);
  if (!object || M().ShouldFail(Fault::kTokenDuplicate)) return nullptr;
  return NewObject(SecurityObject::kPrimaryToken, object->account);
}

// A null token means account 0, and a token of another kind fails. For account 0, desktop and
// programs come from shellFolders by CSIDL; everything else comes from the account's folders.
// `size` must hold the NUL, so a 10-character path needs 11.
int KnownFolderPath(KnownFolder folder, Handle token, char* buffer,
                    size_t size) {
  SecurityObject* object = ObjectOf(token, SecurityObject::kPrimaryToken);
  if (!M().Offers(Source::kKnownFolders) || (token && !object) ||
      M().ShouldFail(Fault::kKnownFolder)) {
    return -1;
  }
  std::string path;
  int index = object ? object->account : 0;
  const sim::SimAccount& account = M().accounts[index];
  int csidl = folder == KnownFolder::kDesktop    ? kCsidlDesktopDirectory
              : folder == KnownFolder::kPrograms ? kCsidlPrograms
                                                 : -1;
  if (index == 0 && csidl >= 0) {
    auto it = M().shellFolders.find(csidl);
    if (it == M().shellFolders.end()) return -1;
    path = it->second;
  } else {
    auto it = account.folders.find(folder);
    if (it == account.folders.end()) return -1;
    path = it->second;
  }
  if (path.size() + 1 > size) return -1;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return 0;
}

int UserIsAdministrator() {
  // Yields 1 only when the admin test is offered and the machine runs as administrator.
  return M().Offers(Source::kAdminTest) && M().runningAsAdministrator;
}

EnvironmentBlock CreateUserEnvironment(Handle token) {
  SecurityObject* object = ObjectOf(token, SecurityObject::kPrimaryToken);
  if (!M().Offers(Source::kUserEnvironment) || !object) return nullptr;
  // The block is a handle tied to the token's account, whose environment a later start uses.
  return NewObject(SecurityObject::kEnvironment, object->account);
}

void DestroyUserEnvironment(EnvironmentBlock block) {
  // Only environment blocks are erased; any other handle is ignored.
  if (ObjectOf(block, SecurityObject::kEnvironment)) {
    M().securityObjects.erase(block);
  }
}

int StartProcessWithToken(Handle token, const char* application,
                          const char* commandLine,
                          EnvironmentBlock environment) {
  SecurityObject* object = ObjectOf(token, SecurityObject::kPrimaryToken);
  SecurityObject* block = ObjectOf(environment, SecurityObject::kEnvironment);
  std::string program = application ? application
                        : commandLine ? CommandProgram(commandLine)
                                      : std::string();
  // Counted as in CharacterCount, a 255-character command line passes and 256 fails; a program
  // path fails from 260. Without the offered source, a primary token or an existing program file,
  // the start fails too.
  if (!M().Offers(Source::kTokenStart) || !object ||
      CharacterCount(program.c_str()) >= kWidePathSize ||
      (commandLine && CharacterCount(commandLine) >= kWideCommandSize) ||
      M().ShouldFail(Fault::kTokenStart) || !IsFile(program)) {
    return -1;
  }
  // Never inherits handles. It runs under the token account's sid, with the block account's
  // environment, or the machine's when no valid block was given.
  Receive({application ? application : "", commandLine ? commandLine : "",
           M().currentDirectory, false, kCreateUnicodeEnvironment,
           M().accounts[object->account].sid},
          block ? M().accounts[block->account].environment : M().environment);
  return 0;
}

}  // namespace plat

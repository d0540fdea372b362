// A simulated Windows machine for native tests.
//
// Each test owns one SimMachine (the test support's MachineScope makes and
// removes it, with the program's process-wide state): drive
// letters mapped to host folders with a type, label and free space, an
// environment, a version, shell folders, named mutexes, an in-memory registry,
// a process table, the strict scripted user of scripted_user.h who answers
// message boxes, dialogs and the folder browser, and switches that make the
// Nth operation of a kind fail.
// The plat:: functions of platform.h act on the current machine.
#ifndef PLATFORM_SIM_SIM_MACHINE_H_
#define PLATFORM_SIM_SIM_MACHINE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/scripted_user.h"

namespace sim {

// Operations whose failure a test can force.
enum class Fault {
  kAllocate,
  kFileOpen,
  kFileSize,
  kFileStatus,
  kMutexCreate,
  kFreeSpace,
  kVersion,
  kWindowsDirectory,
  kFileRead,
  kFileWrite,
  kFileTimes,
  kMakeDirectory,
  kRemoveFile,
  kVolumeLabel,
  kRegistryOpen,
  kRegistryCreate,
  kRegistrySet,
  kComInit,
  kShortcutSave,
  kProcessSnapshot,
  // The desktop user: opening the shell's process, its token, the
  // duplicate, a known-folder query, and the starts of programs.
  kShellProcess,
  kProcessToken,
  kTokenDuplicate,
  kKnownFolder,
  kProcessStart,
  kTokenStart,
  // A modal dialog that cannot be made (DialogBoxParam's -1).
  kDialogCreate,
  kRenameFile,
  kDigest,
  kCount
};

// One failable operation as the machine was asked it, whether it failed
// or not: what it acts on (a path, a registry key, a mutex name), a detail
// (the open mode, the value name) and the dialog open at that moment.
struct Operation {
  Fault fault;
  std::string subject;
  std::string detail;
  int dialog;  // resource ID of the open dialog, 0 when none
  bool failed;
};

// Registry key and value names are code page 932 text compared without
// regard to the case of single-byte letters (CompareNoCase).
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// One registry key: its values by name ("" is the default value), and the
// names of those stored as expandable strings (REG_EXPAND_SZ) and as
// numbers (REG_DWORD, held in decimal).
struct RegistryKeyData {
  std::map<std::string, std::string, NoCaseLess> values;
  std::set<std::string, NoCaseLess> expandable{};
  std::set<std::string, NoCaseLess> numbers{};
};

// A shortcut as the simulated shell objects saved it: the properties a .lnk
// or .url file carries.
struct ShortcutRecord {
  std::string target, description, arguments, workingDirectory, iconPath,
      url;
  int iconIndex = 0;
  int showCommand = 0;
};

// An account of the machine: its security identifier, the folders a
// known-folder query with a token of it gives, and the environment its
// profile makes.
struct SimAccount {
  std::string sid;
  std::map<plat::KnownFolder, std::string> folders;
  std::map<std::string, std::string> environment{};
};

// A process or token handle of the simulated security calls, or an
// account's environment block.
struct SecurityObject {
  enum Kind { kProcess, kToken, kPrimaryToken, kEnvironment } kind;
  int account;  // index into SimMachine::accounts
};

// A program started by the program under test, and what it receives:
// its C runtime splits the command line (the application's name, quoted
// when it holds a blank, when none was given). The program's name runs to
// the first blank or tab outside double quotes; WinMain gets the rest
// without its leading blanks. argv[0] is that name without its quotes;
// each further word ends at a blank outside quotes, where 2n backslashes
// before a quote give n and the quote opens or closes, 2n+1 give n and a
// quote. A second byte 0x5C (ソ) is no backslash.
struct StartedProcess {
  std::string application;  // "" when the command line names the program
  std::string commandLine;  // "" when none was given
  std::string currentDirectory;
  bool inheritHandles = false;
  unsigned flags = 0;
  std::string account;  // sid of the token it runs under; "" for our own
  std::string arguments{};  // WinMain's command line
  std::vector<std::string> argv{};
  std::map<std::string, std::string> environment{};
};

// A running process: its image, a full path or a file name alone, and,
// for an NTVDM.EXE, the 16-bit tasks inside it with their files as the
// task walk reports them (full paths). Toolhelp reports the image whole
// on the 9x family and only its file name on the NT family, as PSAPI's
// module base name does.
struct SimTask {
  uint16_t handle;
  std::string fileName;
};
struct SimProcess {
  uint32_t id;
  std::string name;
  bool openable = true;  // false: OpenProcess is refused (no rights)
  std::vector<SimTask> tasks{};
};

struct Drive {
  std::string hostRoot;  // host folder that stands for the drive's root
  int type = plat::kDriveFixed;
  std::string label;
  uint64_t freeBytes = 10ull << 30;
};

struct SimControl {
  int id;
  std::string className;  // "Button", "Edit", "Static", "msctls_progress32"
  std::string text;
  bool autoRadio = false;
  bool autoCheck = false;
  int checked = 0;
  int position = 0;  // progress bars
  std::vector<int> positions{};  // every position set, in order
};

// A dialog resource of the program under test: its caption at load and its
// controls in template order.
struct DialogResource {
  std::string caption;
  std::vector<SimControl> controls;
};

// One live dialog of the simulation.
class SimDialog {
 public:
  int resourceId = 0;
  std::string caption;
  plat::Window owner = nullptr;
  const plat::DialogHandler* handler = nullptr;
  std::vector<SimControl> controls;
  bool modal = false;
  bool ended = false;
  bool visible = false;
  intptr_t result = 0;
  plat::Rect rect{0, 0, 400, 300};

  SimControl* Find(int id);
  bool Has(int id) { return Find(id) != nullptr; }
  std::string Text(int id);
  bool Checked(int id);

  // What a user does: a click goes through the handler as BN_CLICKED (an
  // auto radio button or check box changes state first); typing replaces an
  // edit box's text and sends EN_CHANGE.
  void Click(int id);
  void Type(int id, const std::string& text);
  // The Esc key and the close box, as the dialog manager turns them into
  // commands.
  void PressEscape() { Click(plat::kIdCancel); }
};

class SimMachine {
 public:
  SimMachine();
  ~SimMachine();

  // The machine the plat:: functions act on (one per test).
  static SimMachine* Current();
  // Whether one is current: setupdat's dump digests a file without one.
  static bool AnyCurrent();

  // A temp host folder unique to this machine, removed with it.
  const std::string& HostTemp() const { return hostTemp_; }

  // Maps `letter` to a new host folder below HostTemp() and returns it.
  std::string AddDrive(char letter, int type = plat::kDriveFixed,
                       const std::string& label = "",
                       uint64_t freeBytes = 10ull << 30);
  Drive* DriveOf(char letter);
  const Drive* DriveOf(char letter) const;
  // Host path of a Windows path on a mapped drive ("" when unmapped), with
  // "." and ".." resolved by name and never above the drive's root.
  std::string HostPath(const std::string& windowsPath) const;
  // Writes a file at a Windows path, creating its host folders.
  void WriteFile(const std::string& windowsPath, const std::string& bytes);
  bool FileExists(const std::string& windowsPath) const;
  // Makes `windowsLink` a link to the folder or file `windowsTarget`, as
  // Wine shows a host symbolic link: a reparse point that opens the
  // target, through which files are written and deleted.
  void AddLink(const std::string& windowsLink, const std::string& windowsTarget);
  std::string ReadFile(const std::string& windowsPath) const;

  // Fails the Nth (1-based) next call of `fault`'s operation; 0 disarms.
  void FailNth(Fault fault, int n) { failAt_[static_cast<int>(fault)] = n; }
  // Fails every call from now on.
  void FailAlways(Fault fault) { failAt_[static_cast<int>(fault)] = -1; }
  // Fails the Nth (1-based) next failable operation, whatever its kind;
  // 0 disarms.
  void FailNthOperation(int n) {
    failOperationAt_ = n > 0 ? operations.size() + static_cast<size_t>(n) : 0;
  }
  // Called by the operations: true when this call is to fail. Every call
  // is noted in `operations`.
  bool ShouldFail(Fault fault, const std::string& subject = std::string(),
                  const std::string& detail = std::string());
  // Every failable operation asked so far, in order.
  std::vector<Operation> operations;

  std::string programPath = "C:\\setup\\setup.exe";
  std::string currentDirectory = "C:\\";
  std::map<std::string, std::string> environment;
  plat::VersionInfo version{6, 1, plat::kPlatformNt};
  std::map<int, std::string> shellFolders;  // by CSIDL
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\system32";
  // Folders made by MakePrivateDirectory, by Windows path: only
  // administrators and the system may write in them; true while the
  // program holds one open (it can then be neither renamed nor removed).
  // The handle is the address of the flag.
  std::map<std::string, bool, NoCaseLess> privateFolders;
  // The generator's bytes count up from here (a test can name them);
  // a system without one answers none.
  unsigned randomNext = 0;
  bool hasRandom = true;
  // Files handed to the delayed delete of the NT family, in order.
  std::vector<std::string> rebootRemovals;
  // Mutex names that exist (held by this process or by others).
  std::set<std::string> mutexes;
  // The handles of the mutexes this process made, each its name; closing
  // one removes the name again.
  std::map<const void*, std::unique_ptr<std::string>> madeMutexes;
  // Registry: every key by its full path with the root's name
  // ("HKEY_LOCAL_MACHINE\\Software\\Game"); the roots themselves exist
  // without an entry.
  std::map<std::string, RegistryKeyData, NoCaseLess> registry;
  // The key `path` (with its root's name) and every key above it, as a
  // Windows that has it holds them.
  void AddRegistryKey(const std::string& path);
  // Registry keys opened and not yet closed; files and searches the same.
  int openKeys = 0;
  int openFiles = 0;
  // The open files by host path, each open as reading or not. Every open
  // of the program shares reading only (FILE_SHARE_READ): a file open for
  // writing opens no second time, one open for reading opens for no
  // writing, and an open file is neither deleted nor renamed. The running
  // program's image is open for reading and may be renamed.
  std::multimap<std::string, bool> openFileReads;
  int openSearches = 0;
  // Shortcut files saved by the simulated shell objects, by Windows path;
  // each also exists as a small file on its drive.
  std::map<std::string, ShortcutRecord> shortcuts;
  // COM initialisations not yet undone.
  int comDepth = 0;
  // The process list, in the order the system reports it.
  std::vector<SimProcess> processes;
  // The functions not every system has: each source is there unless named
  // here. Every source the program asked after, in order.
  std::set<plat::Source> absentSources;
  std::vector<plat::Source> sourcesAsked;
  bool Offers(plat::Source source) const { return !absentSources.count(source); }
  // The room in bytes of every process id block handed to EnumProcesses.
  std::vector<uint32_t> processIdBlocks;
  // Process and snapshot handles not yet closed.
  std::set<void*> processHandles;

  // Accounts; accounts[0] runs the program, elevated. A known-folder query
  // with its token answers the desktop and programs folders from
  // shellFolders (the shell's two views of one folder agree), the others
  // from its own folders.
  std::vector<SimAccount> accounts{
      {"S-1-5-21-1004336348-1177238915-682003330-1000",
       {{plat::KnownFolder::kSavedGames, "C:\\Users\\setup\\Saved Games"},
        {plat::KnownFolder::kLocalAppData, "C:\\Users\\setup\\AppData\\Local"},
        {plat::KnownFolder::kProfile, "C:\\Users\\setup"}}}};
  // The account whose shell owns the "Progman" window; -1: no such window.
  int desktopAccount = 0;
  // IsUserAnAdmin's answer for the running account.
  bool runningAsAdministrator = true;
  // Adds another account whose folders lie below `profile`, and its
  // profile's variables (USERPROFILE, APPDATA, LOCALAPPDATA, TEMP, TMP),
  // with its entry in the registry's ProfileList and its hive under
  // HKEY_USERS. Returns its index.
  int AddAccount(const std::string& sid, const std::string& profile);
  // The machine's folders as Vista and later keep them in
  // HKEY_LOCAL_MACHINE: the programs folders (C:\Program Files and its
  // (x86) twin) and, stored with %SystemDrive%, the ProgramData, Public,
  // Users and Default profile folders.
  void AddMachineFolders();
  // The desktop user's process and token handles not yet closed.
  std::map<const void*, std::unique_ptr<SecurityObject>> securityObjects;
  // Programs started, in order; the code the process ended with (-1 while
  // it runs); milliseconds slept.
  std::vector<StartedProcess> started;
  int endedWith = -1;
  unsigned pausedMs = 0;

  // The program's dialog resources by ID, as the executable would carry
  // them; a dialog whose resource is missing cannot be made.
  std::map<int, DialogResource> dialogResources;

  // What the user does while the program pumps its messages (a click on
  // a modeless dialog, a file changed under a running copy); called at
  // every plat::PumpMessages.
  std::function<void()> onPump;

  ScriptedUser user{*this};
  // Every dialog made during the run, in order of creation; kept after it
  // closes so tests can look at it.
  std::vector<std::unique_ptr<SimDialog>> dialogs;
  // Number of free-space queries answered (a test of the cache).
  int freeSpaceQueries = 0;
  // Heap blocks handed out and not yet freed.
  int liveBlocks = 0;

  // The dialog behind a window (also one that has ended), nullptr for any
  // other window.
  SimDialog* DialogOf(plat::Window window);
  // The dialog most recently made and not yet ended, nullptr when none is.
  SimDialog* OpenDialog();

 private:
  std::map<char, Drive> drives_;
  std::string hostTemp_;
  SimMachine* previous_ = nullptr;
  int failAt_[static_cast<int>(Fault::kCount)] = {};
  int calls_[static_cast<int>(Fault::kCount)] = {};
  size_t failOperationAt_ = 0;  // 1-based number in `operations`, 0: none
};


}  // namespace sim

#endif  // PLATFORM_SIM_SIM_MACHINE_H_

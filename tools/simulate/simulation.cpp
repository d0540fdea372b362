#include "tools/simulate/simulation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/log_record_kinds.h"
#include "base/programs_list.h"
#include "driver/setup_main.h"
#include "driver/temp_copy.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "script/install_types.h"
#include "tests/support/dialog_templates.h"
#include "tools/media/setup_exe.h"
#include "tools/script/dat_readers.h"
#include "tools/script/group_entries.h"
#include "tools/media/release_media.h"
#include "tools/simulate/player.h"
#include "tools/simulate/scratch_guard.h"
#include "tools/host/text_codec.h"
#include "tools/script/typical_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSystemDrive = 'C';
constexpr char kDiscDrive = 'E';
const char kDiscRoot[] = "E:";
const char kProgramPath[] = "E:\\setup.exe";
// The program, the temporary copy it hands over to, and one more start: a
// copy that handed over again would be a fault of the installer, shown on
// the road once and not followed further.
constexpr int kMaxRuns = 3;
// Keys every Windows has; the install's own keys go below them.
const char* const kExistingKeys[] = {"HKEY_LOCAL_MACHINE\\Software",
                                     "HKEY_CURRENT_USER\\Software", kProgramsListKey};
// What every Windows opens .txt and .html files and web addresses with,
// so that a DOC opens something.
const char kEditor[] = "C:\\WINDOWS\\notepad.exe";
const char kBrowser[] = "C:\\Program Files\\Internet Explorer\\iexplore.exe";
const struct {
  const char* key;
  std::string value;
} kFileClasses[] = {
    {"HKEY_CLASSES_ROOT\\.txt", "txtfile"},
    {"HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command", std::string(kEditor) + " %1"},
    {"HKEY_CLASSES_ROOT\\.htm", "htmlfile"},
    {"HKEY_CLASSES_ROOT\\.html", "htmlfile"},
    {"HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command",
     "\"" + std::string(kBrowser) + "\" %1"},
    {"HKEY_CLASSES_ROOT\\HTTP\\shell\\open\\command", "\"" + std::string(kBrowser) + "\" %1"},
};

// What the install of `type` may read on each disc: setup.exe on the
// first; and each file of the type's groups under INSTFROM and at the
// root of every disc, where the installer looks for it after a disc
// change.
std::vector<std::set<std::string>> PathsRead(const ScriptEntries& entries,
                                             const ReleaseMedia& media, int type) {
  std::vector<std::set<std::string>> paths(media.Media().size());
  paths[0].insert(kProgramFileName);
  const ScriptEntry* typeEntry = FindEntry(entries, "INSTTYPE" + std::to_string(type));
  std::vector<std::string> groups = typeEntry ? GroupNamesOf(ValueOf(*typeEntry))
                                              : std::vector<std::string>();
  if (groups.size() > kMaxTypeGroups) groups.resize(kMaxTypeGroups);
  for (const std::string& name : groups) {
    const ScriptEntry* group = FindEntry(entries, name);
    for (const GroupItem& item : group ? SplitGroup(ValueOf(*group)) : std::vector<GroupItem>()) {
      if (item.text.empty() || item.IsFolder()) continue;
      const std::vector<std::string> places = media.PlacesOnAnyDisc(item);
      for (std::set<std::string>& disc : paths) disc.insert(places.begin(), places.end());
    }
  }
  return paths;
}

// Copies the files of `paths` that the medium holds into `to`, each under
// its name in code page 932, as the simulated drives keep names; a name
// without that form could not be on the disc and is left out with a note.
bool CopyFromMedium(const MediumSource& from, const std::set<std::string>& paths,
                    const std::string& to, std::vector<std::string>* notes,
                    std::string* problem) {
  std::map<std::string, std::string> copies;  // path on the medium -> host path
  std::vector<std::string> files;
  std::error_code error;
  if (!fs::create_directories(to, error) && error) {
    *problem = "cannot make " + to + ": " + error.message();
    return false;
  }
  for (const std::string& path : paths) {
    if (from.Find(path).kind != host::PathKind::kFile) continue;
    std::string name, part, why;
    bool named = true;
    for (const fs::path& level : fs::u8path(path)) {
      named = named && Utf8ToCp932(level.u8string(), &part, &why);
      name += '/' + part;
    }
    if (!named) {
      notes->push_back("left out " + from.Name(path) + ": " + why);
      continue;
    }
    const std::string host = to + name;
    if (!fs::create_directories(fs::path(host).parent_path(), error) && error) {
      *problem = "cannot make the folder of " + host + ": " + error.message();
      return false;
    }
    copies[path] = host;
    files.push_back(path);
  }
  bool copied = true;
  if (!from.Read(files, [&](const std::string& path, const BlockReader& read) {
        std::ofstream out(copies[path], std::ios::binary);
        char block[1 << 16];
        long long got;
        std::string why;
        while ((got = read(block, sizeof block, &why)) > 0 && out) out.write(block, got);
        if (got >= 0 && !out) why = "cannot write " + copies[path];
        if ((got < 0 || !out) && copied) {
          *problem = "cannot copy " + from.Name(path) + ": " + why;
          copied = false;
        }
      }, problem)) {
    return false;
  }
  return copied;
}

// The typical machine: the administrator's and the player's folders, the
// temporary folder, the keys and programs any Windows has.
void Furnish(sim::SimMachine& machine) {
  machine.AddDrive(kSystemDrive);
  machine.shellFolders[plat::kCsidlProgramFiles] = kTypicalProgramFiles;
  machine.shellFolders[plat::kCsidlPrograms] = StartMenuProgramsOf(kTypicalAdminName);
  machine.shellFolders[plat::kCsidlDesktopDirectory] = DesktopOf(kTypicalAdminName);
  machine.windowsDirectory = kTypicalWindows;
  machine.desktopAccount = machine.AddAccount(kTypicalPlayerSid, ProfileOf(kTypicalPlayerName));
  machine.AddMachineFolders();
  const std::string temp = TempOf(kTypicalAdminName);
  machine.environment = {{"TMP", temp}, {"TEMP", temp}, {"SystemDrive", "C:"}};
  std::vector<std::string> folders = {machine.windowsDirectory, temp};
  for (const auto& folder : machine.shellFolders) folders.push_back(folder.second);
  for (const sim::SimAccount& account : machine.accounts) {
    for (const auto& folder : account.folders) folders.push_back(folder.second);
  }
  for (const std::string& folder : folders) fs::create_directories(machine.HostPath(folder));
  for (const char* key : kExistingKeys) machine.AddRegistryKey(key);
  machine.registry["HKEY_USERS\\" + std::string(kTypicalPlayerSid) + "\\Software"];
  for (const auto& fileClass : kFileClasses) {
    machine.registry[fileClass.key].values[""] = fileClass.value;
  }
  machine.WriteFile(kEditor, "");
  machine.WriteFile(kBrowser, "");
  sim::LoadProgramDialogs(machine);
}

// The MEDIA entry's two fields for each --media folder or image, in media
// order; an image carries its own label.
std::vector<Disc> DiscsOf(const ScriptEntries& entries, const ReleaseMedia& media,
                          const std::vector<std::string>& folders) {
  std::vector<Disc> discs;
  for (size_t i = 0; i < folders.size() && i < media.Media().size(); ++i) {
    MediumEntry entry = MediumEntryOf(entries, media.Media()[i]);
    Disc disc;
    disc.name = entry.name;
    disc.label = entry.label;
    std::string why;
    if (media.Source(i)->IsImage()) Utf8ToCp932(media.Source(i)->Label(), &disc.label, &why);
    disc.folder = folders[i];
    discs.push_back(disc);
  }
  return discs;
}

// Whether `program` is a temporary copy of the installer itself.
bool IsOwnCopy(const std::string& program) {
  std::string name = program.substr(program.rfind('\\') + 1);
  return name == kSetupCopyName || name == kUninstallCopyName;
}

// Runs `program` as the machine starts it, and the temporary copy it hands
// over to, as its own process each.
void RunProgram(sim::SimMachine& machine, Player& player, std::string program,
                std::string arguments) {
  for (int run = 0; run < kMaxRuns; ++run) {
    machine.programPath = program;
    machine.endedWith = -1;
    player.NoteRun(arguments.empty() ? program : program + " " + arguments);
    size_t started = machine.started.size();
    int code = SetupMain(arguments.c_str());
    bool replaced = machine.endedWith >= 0 && machine.started.size() > started;
    player.NoteEnd(code, replaced);
    if (!replaced || !IsOwnCopy(machine.started.back().application)) return;
    // What the copy's own start-up reads, split as its C runtime splits it.
    program = machine.started.back().application;
    arguments = machine.started.back().arguments;
  }
}

bool Made(sim::SimMachine& machine, int resourceId) {
  for (const auto& dialog : machine.dialogs) {
    if (dialog->resourceId == resourceId) return true;
  }
  return false;
}

// The setup road, its outcome and the machine at its end, and the
// uninstaller's road after a finished install when asked.
void RunRoads(sim::SimMachine& machine, Player& player, const SimulationOptions& options,
              SimulationResult* r) {
  // The install's work as it stood when the job ended: the last message
  // box after the job began and before a rollback is the failure's or the
  // cancelled prompt's.
  bool setupRoad = true;
  MachineState atJobEnd;
  player.onMessage = [&] {
    if (setupRoad && Made(machine, IDD_INSTALL_PROGRESS) && !Made(machine, IDD_ROLLBACK)) {
      atJobEnd = TakeState(machine);
    }
  };
  RunProgram(machine, player, kProgramPath, "");
  setupRoad = false;
  r->type = options.type;
  r->typeName = InstallTypeTable[options.type].Name;
  r->errorClass = ErrorClass;
  r->errorText = InstallContext.ErrorText;
  if (player.optionsShown() && !player.typeOffered()) {
    r->outcome = SimulationOutcome::kTypeNotOffered;
  } else if (InstallTypeCount == -2) {
    r->outcome = SimulationOutcome::kScriptRefused;
  } else if (InstallTypeCount <= 0) {
    r->outcome = SimulationOutcome::kNoInstallType;
  } else if (!player.optionsShown()) {
    r->outcome = SimulationOutcome::kEndedEarly;
  } else if (!OptionsAccepted) {
    r->outcome = SimulationOutcome::kTargetRefused;
  } else {
    r->targetDir = InstallContext.TargetDir;
    r->outcome = InstallStatus == kStatusOk          ? SimulationOutcome::kInstalled
                 : InstallStatus == kStatusCancelled ? SimulationOutcome::kCancelled
                                                     : SimulationOutcome::kFailed;
  }
  if (r->outcome == SimulationOutcome::kCancelled || r->outcome == SimulationOutcome::kFailed) {
    r->installed = atJobEnd;
    r->removed = true;
    r->filesLeft = FilesLeft;
    r->after = TakeState(machine);
  }
  if (r->outcome != SimulationOutcome::kInstalled) return;
  r->installed = TakeState(machine);
  const std::string log = r->targetDir + "\\" + kLogFileName;
  r->hasUninstallLog = machine.FileExists(log);
  r->uninstallLog = machine.ReadFile(log);
  if (!options.uninstall) return;
  // The player starts the uninstaller from the game's folder.
  RunProgram(machine, player, r->targetDir + "\\uinst.exe", "");
  r->removed = true;
  r->filesLeft = FilesLeft;
  r->after = TakeState(machine);
}

}  // namespace

MachineState TakeState(sim::SimMachine& machine) {
  MachineState state;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    sim::Drive* drive = machine.DriveOf(letter);
    if (!drive || drive->type != plat::kDriveFixed) continue;
    std::error_code error;
    fs::recursive_directory_iterator it(drive->hostRoot, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::string path = std::string(1, letter) + ':';
      for (const fs::path& level : it->path().lexically_relative(drive->hostRoot)) {
        path += '\\' + level.string();
      }
      std::error_code ignored;
      state.files[path] = it->is_directory(ignored)
                              ? kFolder
                              : static_cast<long long>(it->file_size(ignored));
    }
  }
  state.registry = machine.registry;
  for (const auto& shortcut : machine.shortcuts) {
    if (machine.FileExists(shortcut.first)) state.shortcuts.insert(shortcut);
  }
  return state;
}

SimulationResult SimulateInstall(const SimulationOptions& options) {
  SimulationResult result;
  // Declared first, so that it still watches while the machine goes.
  ScratchGuard guard;
  sim::SimMachine machine;
  guard.Watch(machine.HostTemp());
  ResetProcessState();
  Furnish(machine);
  ScriptEntries entries = ReadSetupDat(options.setupDat).entries;
  ReleaseMedia media;
  if (!media.Set(entries, options.media, &result.problem)) return result;
  std::vector<Disc> discs = DiscsOf(entries, media, options.media);
  const std::vector<std::set<std::string>> read = PathsRead(entries, media, options.type);
  for (size_t i = 0; i < discs.size(); ++i) {
    discs[i].hostRoot = machine.HostTemp() + "/disc" + std::to_string(i);
    if (!CopyFromMedium(*media.Source(i), read[i], discs[i].hostRoot, &result.notes,
                        &result.problem)) {
      return result;
    }
  }
  if (discs.empty()) {
    result.problem = "no --media folder";
    return result;
  }
  machine.AddDrive(kDiscDrive, plat::kDriveCdrom);
  PlayerChoices choices;
  choices.type = options.type;
  choices.folder = options.folder;
  choices.launch = options.launch;
  Player player(machine, kDiscDrive, discs, choices);
  result.notes.insert(result.notes.begin(), "E: holds " + player.DescribeDisc(0));
  // setup.exe and setup.dat lie at the disc's root, as the publisher ships them.
  machine.WriteFile(std::string(kDiscRoot) + "\\setup.dat", options.setupDat);
  if (!machine.FileExists(kProgramPath)) {
    machine.WriteFile(kProgramPath, "");
    result.notes.push_back("the first medium holds no setup.exe: an empty stand-in runs, "
                           "and uinst.exe is a copy of it");
  }
  machine.user.answerEveryMessage = [&](const sim::MessageRecord& asked) {
    return player.Answer(asked);
  };
  machine.user.actInEveryDialog = [&](sim::SimDialog& dialog) { player.Act(dialog); };

  result.before = TakeState(machine);
  RunRoads(machine, player, options, &result);
  result.road = player.road();
  result.deletedAtStart = machine.rebootRemovals;
  ResetProcessState();
  return result;
}

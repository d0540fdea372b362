#include "tools/simulate/simulation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

#include "base/cp932.h"
#include "base/install_state.h"
#include "environment/start_checks.h"
#include "install/file_copy.h"
#include "install/install_job.h"
#include "install/uninstall_log.h"
#include "platform/platform.h"
#include "removal/removal_engine.h"
#include "script/expand.h"
#include "script/install_types.h"
#include "script/setup_script.h"
#include "tools/dat_readers.h"
#include "tools/media_folders.h"
#include "tools/text_codec.h"
#include "ui/options_dialog.h"

namespace fs = std::filesystem;

const char kSimProgramFiles[] = "C:\\Program Files";
const char kSimStartMenuPrograms[] =
    "C:\\Users\\Player\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
const char kSimDesktop[] = "C:\\Users\\Player\\Desktop";

namespace {

constexpr char kSystemDrive = 'C';
constexpr char kDiscDrive = 'E';
const char kScriptName[] = "setup.dat";
const char kDiscRoot[] = "E:";
const char kProgramPath[] = "E:\\setup.exe";
// The options dialog has buttons for types 0 to 3.
constexpr int kOfferedTypes = 4;
// The part of a message box style that names its buttons.
constexpr unsigned kButtonBits = 0x0F;
// Keys every Windows has; the install's own keys go below them.
const char* const kExistingKeys[] = {"HKEY_LOCAL_MACHINE\\Software",
                                     "HKEY_CURRENT_USER\\Software"};

// What the install road keeps between calls. The road starts from it
// fresh, as a new process does; the tests run several roads in one.
void ResetRoadState() {
  ResetInstallState();
  ResetSetupScript();
  ClearUninstallLog();
  ResetCopyState();
}

// A copy of one --media folder, and the MEDIA entry of its medium.
struct Disc {
  std::string name, label;  // code page 932
  std::string hostRoot;     // the copy
  std::string folder;       // the publisher's folder
};

// Copies the medium into `to` with every name in code page 932, as the
// simulated drives keep names; a name without that form could not be on
// the disc and is left out with a note.
bool CopyMedium(const MediumSource& from, const std::string& to,
                std::vector<std::string>* notes, std::string* problem) {
  std::vector<MediumItem> items;
  if (!from.List(&items, problem)) return false;
  std::error_code error;
  fs::create_directories(to, error);
  std::map<std::string, std::string> copies;  // path on the medium -> host path
  std::vector<std::string> files, leftOut;
  for (const MediumItem& item : items) {
    if (std::any_of(leftOut.begin(), leftOut.end(), [&](const std::string& folder) {
          return item.path.compare(0, folder.size() + 1, folder + '/') == 0;
        })) {
      continue;
    }
    std::string name, part, why;
    bool named = true;
    for (const fs::path& level : fs::u8path(item.path)) {
      named = Utf8ToCp932(level.u8string(), &part, &why);
      if (!named) break;
      name += '/' + part;
    }
    if (!named) {
      notes->push_back("left out " + from.Name(item.path) + ": " + why);
      leftOut.push_back(item.path);
    } else if (item.kind == host::PathKind::kFolder) {
      fs::create_directories(to + name, error);
    } else {
      copies[item.path] = to + name;
      files.push_back(item.path);
    }
  }
  bool copied = !error;
  if (!from.Read(files, [&](const std::string& path, const BlockReader& read) {
        std::ofstream out(copies[path], std::ios::binary);
        char block[1 << 16];
        long long got;
        while ((got = read(block, sizeof block)) > 0) out.write(block, got);
        if (got < 0 || !out) {
          *problem = "cannot copy " + from.Name(path);
          copied = false;
        }
      }, problem)) {
    return false;
  }
  if (error) *problem = "cannot copy " + from.Where() + ": " + error.message();
  return copied;
}

// The one CD-ROM drive and the player beside it with the discs at hand:
// asked for a disc, the player puts in the one whose name the prompt holds.
class DiscChanger {
 public:
  DiscChanger(sim::SimMachine& machine, std::vector<Disc> discs)
      : machine_(machine), discs_(std::move(discs)) {
    Put(0);
  }

  // False when no other disc at hand fits the prompt: the player cancels.
  // Either way `note` says what the player did.
  bool Answer(const std::string& prompt, std::string* note) {
    // Two discs of one name but other labels would be swapped for ever.
    if (prompt == lastPrompt_ && ++repeats_ > discs_.size()) return Refuse(note);
    if (prompt != lastPrompt_) repeats_ = 0;
    lastPrompt_ = prompt;
    size_t best = discs_.size();
    for (size_t i = 0; i < discs_.size(); ++i) {
      const std::string& name = discs_[i].name;
      if (i == inDrive_ || name.empty() || prompt.find(name) == std::string::npos) continue;
      if (best == discs_.size() || name.size() > discs_[best].name.size()) best = i;
    }
    if (best == discs_.size()) return Refuse(note);
    Put(best);
    *note = "put in: " + Describe(best);
    return true;
  }

  std::string Describe(size_t i) const {
    return "\"" + Shown(discs_[i].name) + "\" (" + Shown(discs_[i].label) + ") from " +
           discs_[i].folder;
  }

 private:
  void Put(size_t i) {
    sim::Drive* drive = machine_.DriveOf(kDiscDrive);
    drive->hostRoot = discs_[i].hostRoot;
    drive->label = discs_[i].label;
    inDrive_ = i;
  }
  bool Refuse(std::string* note) {
    *note = "no other --media folder holds the disc asked for";
    return false;
  }

  sim::SimMachine& machine_;
  std::vector<Disc> discs_;
  size_t inDrive_ = 0;
  std::string lastPrompt_;
  size_t repeats_ = 0;
};

// The sensible answer: every question Yes, every notice OK, and the only
// OK/Cancel box, the prompt for a disc, by the player at the drive.
int Answer(const sim::MessageRecord& asked, DiscChanger& discs, std::string* note) {
  switch (asked.style & kButtonBits) {
    case plat::kMbYesNo:
      return plat::kIdYes;
    case plat::kMbOkCancel:
      return discs.Answer(asked.text, note) ? plat::kIdOk : plat::kIdCancel;
    default:
      return plat::kIdOk;
  }
}

// The folders and keys any Windows has before the game comes.
void Furnish(sim::SimMachine& machine) {
  machine.AddDrive(kSystemDrive);
  machine.shellFolders[plat::kCsidlProgramFiles] = kSimProgramFiles;
  machine.shellFolders[plat::kCsidlPrograms] = kSimStartMenuPrograms;
  machine.shellFolders[plat::kCsidlDesktopDirectory] = kSimDesktop;
  for (const auto& folder : machine.shellFolders) {
    fs::create_directories(machine.HostPath(folder.second));
  }
  fs::create_directories(machine.HostPath(machine.windowsDirectory));
  for (const char* key : kExistingKeys) machine.registry[key];
}

// The MEDIA entry's two fields for each --media folder or image, in media
// order; an image carries its own label.
std::vector<Disc> DiscsOf(const ScriptEntries& entries, const MediaFolders& media,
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

// The road of setup mode from the loaded script to the end of the job, and
// the rollback or the uninstall after it.
void RunRoad(sim::SimMachine& machine, const SimulationOptions& options,
             SimulationResult* r) {
  InstallContextRecord& c = InstallContext;
  CopyText(c.ProgramDir, kTextSize, kDiscRoot);
  CopyText(c.SourceDir, kTextSize, kDiscRoot);
  plat::ChangeDirectory(kDiscRoot);
  r->typeCount = InstallTypeCount = LoadSetupScript(kScriptName);
  if (InstallTypeCount == -2) {
    r->outcome = SimulationOutcome::kScriptRefused;
    return;
  }
  if (InstallTypeCount <= 0) {
    r->outcome = SimulationOutcome::kNoInstallType;
    return;
  }
  if (options.type < 0 || options.type >= InstallTypeCount || options.type >= kOfferedTypes) {
    r->outcome = SimulationOutcome::kTypeNotOffered;
    return;
  }
  RunStartChecks();
  ExpandKey(c.SourceSubdir, kTextSize, "MESSAGE");
  if (c.SourceSubdir[0]) {
    // The dry run's player accepts it.
    ConvertLineBreaks(c.SourceSubdir);
    plat::ShowMessage(nullptr, c.SourceSubdir, kSetupCaption, plat::kMbYesNo);
  }
  ExpandKey(c.SourceSubdir, kTextSize, "INSTFROM");

  // The options dialog, left as it opens but for the type and the target.
  SelectedInstallType = options.type;
  r->type = options.type;
  r->typeName = InstallTypeTable[options.type].Name;
  if (!options.target.empty()) CopyText(c.TargetDir, kTextSize, options.target.c_str());
  r->targetDir = c.TargetDir;
  DesktopShortcutState = kDesktopShortcutWanted;
  if (!ValidateTargetDir(nullptr)) {
    r->outcome = SimulationOutcome::kTargetRefused;
    r->installed = TakeState(machine);
    return;
  }
  OptionsAccepted = 1;

  c.ErrorText[0] = '\0';
  ErrorClass = kErrorNone;
  RunInstallJob(nullptr);
  r->errorClass = ErrorClass;
  r->errorText = c.ErrorText;
  r->installed = TakeState(machine);
  if (InstallStatus == kStatusOk) {
    r->outcome = SimulationOutcome::kInstalled;
    std::string log = std::string(c.TargetDir) + "\\uinst.dat";
    r->hasUninstallLog = machine.FileExists(log);
    r->uninstallLog = machine.ReadFile(log);
    if (!options.uninstall) return;
    // The uninstaller reads the log afresh; its save-data box is unticked.
    ClearUninstallLog();
    LoadUninstallLog(log.c_str());
    RemoveSaveData = 0;
    RemoveLoggedItems(nullptr, 1);
  } else {
    r->outcome = InstallStatus == kStatusCancelled ? SimulationOutcome::kCancelled
                                                   : SimulationOutcome::kFailed;
    RemoveLoggedItems(nullptr, 0);
  }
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
  sim::SimMachine machine;
  ResetRoadState();
  Furnish(machine);
  ScriptEntries entries = ReadSetupDat(options.setupDat).entries;
  MediaFolders media;
  if (!media.Set(entries, options.media, &result.problem)) return result;
  std::vector<Disc> discs = DiscsOf(entries, media, options.media);
  for (size_t i = 0; i < discs.size(); ++i) {
    discs[i].hostRoot = machine.HostTemp() + "/disc" + std::to_string(i);
    if (!CopyMedium(*media.Source(i), discs[i].hostRoot, &result.notes, &result.problem)) {
      return result;
    }
  }
  if (discs.empty()) {
    result.problem = "no --media folder";
    return result;
  }
  machine.AddDrive(kDiscDrive, plat::kDriveCdrom);
  DiscChanger changer(machine, discs);
  result.notes.insert(result.notes.begin(), "E: holds " + changer.Describe(0));
  // setup.exe and setup.dat lie at the disc's root, as the publisher ships them.
  machine.WriteFile(std::string(kDiscRoot) + "\\" + kScriptName, options.setupDat);
  if (!machine.FileExists(kProgramPath)) {
    machine.WriteFile(kProgramPath, "");
    result.notes.push_back("the first medium holds no setup.exe: uinst.exe is an empty stand-in");
  }
  machine.programPath = kProgramPath;
  machine.user.answerEveryMessage = [&](const sim::MessageRecord& asked) {
    std::string note;
    int answer = Answer(asked, changer, &note);
    result.answerNotes.push_back(note);
    return answer;
  };

  result.before = TakeState(machine);
  RunRoad(machine, options, &result);
  result.messages = machine.user.messages;
  ResetRoadState();
  return result;
}

/*
 * Keeps the simulated machine's own state. A machine becomes current when it is built, remembers
 * the one it replaced, and hands that role back when it is destroyed, after removing its private
 * host temp folder. Drive letters map to folders below that temp folder, and HostPath turns
 * Windows paths into host paths under them for both the plat:: functions and the test helpers.
 * Every failable plat:: call passes through ShouldFail, which records the operation and decides
 * from per-kind switches and an overall operation number whether the call fails. Dialogs are
 * driven as a user would, through their handler's onCommand.
 */
#include "platform/sim/sim_machine.h"

#include "base/cp932.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>


namespace sim {
namespace {

// The machine the plat:: functions act on; Current aborts while it is null, and AnyCurrent lets
// code check first.
SimMachine* g_current = nullptr;

}  // namespace

// ---- SimDialog ---------------------------------------------------------

SimControl* SimDialog::Find(int id) {
  for (auto& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

std::string SimDialog::Text(int id) {
  SimControl* control = Find(id);
  return control ? control->text : std::string();
}

bool SimDialog::Checked(int id) {
  SimControl* control = Find(id);
  return control && control->checked;
}

// A click on a dialog that has ended does nothing, just as typing into one does nothing.
void SimDialog::Click(int id) {
  if (ended) return;
  SimControl* control = Find(id);
  if (control && control->autoRadio) {
    // An auto radio button checks itself and unchecks the others of its
    // group; in these dialogs every radio button forms one group.
    for (auto& other : controls) {
      if (other.autoRadio) other.checked = 0;
    }
    control->checked = 1;
  } else if (control && control->autoCheck) {
    control->checked = !control->checked;
  }
  // The dialog manager sends IDOK/IDCANCEL even without such a button.
  if (!control && id != plat::kIdOk && id != plat::kIdCancel) return;
  if (handler && handler->onCommand) {
    handler->onCommand(this, id, plat::kBnClicked);
  }
}

void SimDialog::Type(int id, const std::string& text) {
  if (ended) return;
  SimControl* control = Find(id);
  if (!control) return;
  control->text = text;
  if (handler && handler->onCommand) {
    handler->onCommand(this, id, plat::kEnChange);
  }
}

// ---- SimMachine ---------------------------------------------------------

SimMachine::SimMachine() {
  // The drives live in TMPDIR (a memory file system makes tests faster).
  const char* base = getenv("TMPDIR");
  // mkdtemp replaces the XXXXXX in place, so the pattern is passed as a writable buffer; if it
  // fails, the fixed fallback folder is used, and AddDrive's create_directories makes it when
  // needed.
  std::string pattern = std::string(base && *base ? base : "/tmp") +
                        "/simwin.XXXXXX";
  const char* made = mkdtemp(&pattern[0]);
  hostTemp_ = made ? made : "/tmp/simwin.fallback";
  // previous_ lets a machine built during another's lifetime restore that one as current when it
  // is destroyed.
  previous_ = g_current;
  g_current = this;
}

SimMachine::~SimMachine() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(hostTemp_, ignored);
  // A machine made inside another one's lifetime hands the current role back.
  if (g_current == this) g_current = previous_;
}

bool SimMachine::AnyCurrent() { return g_current != nullptr; }

SimMachine* SimMachine::Current() {
  if (!g_current) {
    fprintf(stderr, "no simulated machine: make one before the first operation\n");
    abort();
  }
  return g_current;
}

std::string SimMachine::AddDrive(char letter, int type, const std::string& label,
                                 uint64_t freeBytes) {
  // A small letter is made a capital so that 'c' and 'C' name one drive and one host folder: 'c' -
  // 32 gives 'C', which gives ".../drive_C".
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  std::string root = hostTemp_ + "/drive_" + letter;
  std::filesystem::create_directories(root);
  Drive drive;
  drive.hostRoot = root;
  drive.type = type;
  drive.label = label;
  drive.freeBytes = freeBytes;
  // Adding a letter again replaces its Drive record but keeps the same folder and any files in it,
  // since create_directories leaves an existing folder alone.
  drives_[letter] = drive;
  return root;
}

Drive* SimMachine::DriveOf(char letter) {
  return const_cast<Drive*>(
      static_cast<const SimMachine*>(this)->DriveOf(letter));
}

const Drive* SimMachine::DriveOf(char letter) const {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  auto it = drives_.find(letter);
  return it == drives_.end() ? nullptr : &it->second;
}

namespace {

// The entry of host folder `folder` that is `name` on Windows, or `name`.
std::string NameAlike(const std::string& folder, const std::string& name) {
  // Both names are folded with FoldNameCase before they are compared. The name comes back
  // unchanged when no entry matches or the folder cannot be read.
  std::string wanted = name;
  FoldNameCase(&wanted[0]);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string found = it->path().filename().string();
    std::string folded = found;
    FoldNameCase(&folded[0]);
    if (folded == wanted) return found;
  }
  return name;
}

}  // namespace

std::string SimMachine::HostPath(const std::string& windowsPath) const {
  std::string path = windowsPath;
  bool absolute = path.size() >= 2 && path[1] == ':';
  // A path without "X:" is joined to currentDirectory. With currentDirectory "C:\" the path
  // "setup\a.txt" becomes "C:\setup\a.txt", and if the result still has no drive the answer is "".
  if (!absolute) {
    std::string base = currentDirectory;
    if (!base.empty() && base.back() != '\\') base += '\\';
    path = base + path;
    if (path.size() < 2 || path[1] != ':') return std::string();
  }
  char letter = path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  auto it = drives_.find(letter);
  if (it == drives_.end()) return std::string();
  std::string rest = path.substr(2);
  // Separators only: the second byte of a double-byte character stays.
  for (size_t i = 0; i < rest.size(); i += CharLength(rest.c_str() + i)) {
    if (rest[i] == '\\') rest[i] = '/';
  }
  // "." and ".." are resolved by name, as Windows does, and ".." stops at
  // the drive's root: no path leads out of the drive's host folder.
  std::vector<std::string> parts;
  // The condition start <= size also visits the final part. "/a/../../b" gives the parts "", "a",
  // "..", "..", "b", which leave only ["b"], because a ".." at the root is dropped.
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  // Each level as Windows finds it: by its own name, else by the name the
  // folder holds that folds alike.
  std::string host = it->second.hostRoot;
  for (const std::string& part : parts) {
    std::string name = part;
    struct stat info;
    // lstat counts a symbolic link as present even when its target is not. Only a level with no
    // entry of that exact name is looked up by its folded name.
    if (lstat((host + '/' + part).c_str(), &info) != 0) name = NameAlike(host, part);
    host += '/' + name;
  }
  // A trailing separator is kept: "C:\dir\" ends in "/dir/" and "C:\" ends in "/", but plain "C:"
  // gives the bare root.
  if (!rest.empty() && rest.back() == '/' && !parts.empty()) host += '/';
  if (parts.empty() && !rest.empty()) host += '/';
  return host;
}

void SimMachine::WriteFile(const std::string& windowsPath,
                           const std::string& bytes) {
  std::string host = HostPath(windowsPath);
  std::filesystem::create_directories(
      std::filesystem::path(host).parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SimMachine::AddLink(const std::string& windowsLink,
                         const std::string& windowsTarget) {
  std::string link = HostPath(windowsLink);
  std::filesystem::create_directories(std::filesystem::path(link).parent_path());
  std::filesystem::create_symlink(HostPath(windowsTarget), link);
}

bool SimMachine::FileExists(const std::string& windowsPath) const {
  std::string host = HostPath(windowsPath);
  struct stat info;
  return !host.empty() && stat(host.c_str(), &info) == 0;
}

std::string SimMachine::ReadFile(const std::string& windowsPath) const {
  std::ifstream in(HostPath(windowsPath), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool SimMachine::ShouldFail(Fault fault, const std::string& subject,
                            const std::string& detail) {
  SimDialog* open = OpenDialog();
  // The operation is recorded before the check, so the size it is compared with counts this call.
  // With 3 recorded, FailNthOperation(1) stores 4, and the next call fails.
  operations.push_back({fault, subject, detail, open ? open->resourceId : 0,
                        false});
  bool fail = false;
  if (failOperationAt_ == operations.size()) {
    failOperationAt_ = 0;
    fail = true;
  }
  // In failAt_, -1 fails every call and N > 0 counts calls until the Nth, then resets both
  // counters. 0 leaves calls_ alone. Both switches may fire on the same call.
  int index = static_cast<int>(fault);
  if (failAt_[index] < 0) {
    fail = true;
  } else if (failAt_[index] > 0 && ++calls_[index] == failAt_[index]) {
    failAt_[index] = 0;
    calls_[index] = 0;
    fail = true;
  }
  operations.back().failed = fail;
  return fail;
}

SimDialog* SimMachine::DialogOf(plat::Window window) {
  for (auto& dialog : dialogs) {
    if (dialog.get() == window) return dialog.get();
  }
  return nullptr;
}

SimDialog* SimMachine::OpenDialog() {
  // The search runs from newest to oldest, so the dialog made most recently that has not ended
  // wins.
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    if (!(*it)->ended) return it->get();
  }
  return nullptr;
}

}  // namespace sim

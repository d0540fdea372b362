// Files, directories and volumes of the simulated machine, on the host
// folders that stand for its drives.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::Fault;
using sim::SimMachine;

namespace plat {
namespace {

SimMachine& M() { return *SimMachine::Current(); }

// Seconds between 1601 and 1970, and FILETIME units per second.
constexpr uint64_t kEpochDifference = 11644473600ull;
constexpr uint64_t kTicksPerSecond = 10000000ull;

bool HasWildcard(const char* path) {
  return strchr(path, '*') != nullptr || strchr(path, '?') != nullptr;
}

// The host path of a Windows path, "" when it has none or is a pattern.
std::string Host(const char* path) {
  if (!path || !*path || HasWildcard(path)) return std::string();
  return M().HostPath(path);
}

struct OpenFile {
  int fd;
  std::string path;  // as the program named it
  std::string host;
  bool reading;
};

// What sharing refuses (the rule is told at SimMachine::openFileReads).
enum class Use { kRead, kWrite, kDelete, kRename };
bool Refused(const std::string& host, Use use) {
  bool reading = false, writing = false;
  auto opens = M().openFileReads.equal_range(host);
  for (auto it = opens.first; it != opens.second; ++it) {
    (it->second ? reading : writing) = true;
  }
  bool image = use != Use::kRename && host == M().HostPath(M().programPath);
  return writing || (use != Use::kRead && (reading || image));
}

const char* ModeName(OpenMode mode) {
  return mode == OpenMode::kRead     ? "read"
         : mode == OpenMode::kCreate ? "create"
                                     : "append";
}

}  // namespace

// Plain descriptors rather than stdio: each copy reads and writes whole
// blocks, and a buffer per open file would only add a copy.
File FileOpen(const char* path, OpenMode mode) {
  if (M().ShouldFail(Fault::kFileOpen, path, ModeName(mode))) return nullptr;
  std::string host = Host(path);
  if (host.empty()) return nullptr;
  int flags = mode == OpenMode::kRead     ? O_RDONLY
              : mode == OpenMode::kCreate ? O_WRONLY | O_CREAT | O_TRUNC
                                          : O_WRONLY | O_APPEND;
  // A read-only file refuses writing, as on Windows (the tests run as root,
  // whom the host would let write).
  struct stat existing;
  if (mode != OpenMode::kRead && stat(host.c_str(), &existing) == 0 &&
      !(existing.st_mode & S_IWUSR)) {
    return nullptr;
  }
  if (Refused(host, mode == OpenMode::kRead ? Use::kRead : Use::kWrite)) {
    return nullptr;
  }
  int fd = open(host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  ++M().openFiles;
  M().openFileReads.emplace(host, mode == OpenMode::kRead);
  return new OpenFile{fd, path, host, mode == OpenMode::kRead};
}

int64_t FileRead(File file, void* buffer, size_t size) {
  OpenFile* open = static_cast<OpenFile*>(file);
  if (M().ShouldFail(Fault::kFileRead, open->path)) return -1;
  int fd = open->fd;
  size_t total = 0;
  while (total < size) {
    ssize_t got = read(fd, static_cast<char*>(buffer) + total, size - total);
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(total);
}

size_t FileWrite(File file, const void* bytes, size_t size) {
  // A failed write stores nothing, as a full disk would.
  OpenFile* open = static_cast<OpenFile*>(file);
  if (M().ShouldFail(Fault::kFileWrite, open->path)) return 0;
  int fd = open->fd;
  size_t total = 0;
  while (total < size) {
    ssize_t put = write(fd, static_cast<const char*>(bytes) + total, size - total);
    if (put <= 0) break;
    total += static_cast<size_t>(put);
  }
  return total;
}

void FileClose(File file) {
  if (!file) return;
  OpenFile* open = static_cast<OpenFile*>(file);
  close(open->fd);
  auto opens = M().openFileReads.equal_range(open->host);
  for (auto it = opens.first; it != opens.second; ++it) {
    if (it->second == open->reading) {
      M().openFileReads.erase(it);
      break;
    }
  }
  delete open;
  --M().openFiles;
}

int GetFileStatus(const char* path, FileStatus* status) {
  if (M().ShouldFail(Fault::kFileStatus, path)) return -1;
  std::string host = Host(path);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) != 0) return -1;
  status->size = S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
  status->directory = S_ISDIR(info.st_mode);
  status->modified =
      (static_cast<uint64_t>(info.st_mtim.tv_sec) + kEpochDifference) *
          kTicksPerSecond +
      static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
  return 0;
}

int SetFileTimes(const char* path, uint64_t accessed, uint64_t modified) {
  if (M().ShouldFail(Fault::kFileTimes, path)) return -1;
  std::string host = Host(path);
  if (host.empty()) return -1;
  auto toTimespec = [](uint64_t ticks) {
    timespec t;
    t.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifference);
    t.tv_nsec = static_cast<long>(ticks % kTicksPerSecond) * 100;
    return t;
  };
  timespec times[2] = {toTimespec(accessed), toTimespec(modified)};
  return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0 ? 0 : -1;
}

int SetNormalAttributes(const char* path) {
  std::string host = Host(path);
  if (host.empty()) return -1;
  // Read-only is the host's missing write permission.
  return chmod(host.c_str(), 0644) == 0 ? 0 : -1;
}

int MakeDirectory(const char* path) {
  if (M().ShouldFail(Fault::kMakeDirectory, path)) return -1;
  std::string host = Host(path);
  if (host.empty()) return -1;
  return mkdir(host.c_str(), 0755) == 0 ? 0 : -1;
}

// A folder the program holds open (MakePrivateDirectory) stays where it is.
static bool Held(const char* path) {
  auto found = M().privateFolders.find(path);
  return found != M().privateFolders.end() && found->second;
}

int RemoveEmptyDirectory(const char* path) {
  std::string host = Host(path);
  if (host.empty() || Held(path)) return -1;
  return rmdir(host.c_str()) == 0 ? 0 : -1;
}

int RemoveFile(const char* path) {
  if (M().ShouldFail(Fault::kRemoveFile, path)) return -1;
  std::string host = Host(path);
  struct stat info;
  if (host.empty() || lstat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode) ||
      Refused(host, Use::kDelete)) {
    return -1;
  }
  // A read-only file refuses deletion, as on Windows.
  if (!(info.st_mode & S_IWUSR)) return -1;
  return unlink(host.c_str()) == 0 ? 0 : -1;
}

int RenameFile(const char* from, const char* to) {
  if (M().ShouldFail(Fault::kRenameFile, from, to)) return -1;
  std::string source = Host(from), target = Host(to);
  struct stat info;
  if (source.empty() || target.empty() || stat(target.c_str(), &info) == 0 ||
      Refused(source, Use::kRename) || Held(from)) {
    return -1;
  }
  return rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

namespace {

struct OpenSearch {
  std::vector<FoundFile> matches;
  size_t next = 0;
};

// The 8.3 alias the file system gives a long name, as Windows forms it:
// up to six characters of the name before its last dot, "~1", and up to
// three of the extension, in capitals, blanks and dots left out. A name
// that is 8.3 already has none ("").
std::string ShortAlias(const std::string& name) {
  size_t dot = name.rfind('.');
  std::string base = name.substr(0, dot), extension;
  if (dot != std::string::npos) extension = name.substr(dot + 1);
  bool plain = !base.empty() && base.size() <= 8 && extension.size() <= 3 &&
               base.find_first_of(". +,;=[]") == std::string::npos &&
               extension.find_first_of(". +,;=[]") == std::string::npos;
  if (plain) return std::string();
  auto squeeze = [](const std::string& text, size_t most) {
    std::string out;
    for (const char* p = text.c_str(); *p; p = NextChar(p)) {
      size_t length = CharLength(p);
      if (out.size() + length > most) break;
      if (*p == ' ' || *p == '.') continue;
      char c = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
      out += length == 2 ? std::string(p, 2) : std::string(1, c);
    }
    return out;
  };
  std::string alias = squeeze(base, 6) + "~1";
  if (!extension.empty()) alias += "." + squeeze(extension, 3);
  return alias;
}

// A directory search matches the long name and the short alias, as
// Windows (and Wine) do: "*.sav" finds notes.saved (NOTES~1.SAV).
bool NameMatches(const std::string& pattern, const char* name) {
  if (MatchesPattern(pattern.c_str(), name)) return true;
  std::string alias = ShortAlias(name);
  return !alias.empty() && MatchesPattern(pattern.c_str(), alias.c_str());
}

}  // namespace

Search FindFirst(const char* pattern, FoundFile* found) {
  const char* cut = FindLastBackslash(pattern);
  if (!cut) return nullptr;
  std::string folder(pattern, static_cast<size_t>(cut - pattern));
  std::string leaf(cut + 1);
  std::string host = folder.size() == 2 ? M().HostPath(folder + "\\")
                                        : Host(folder.c_str());
  DIR* dir = host.empty() ? nullptr : opendir(host.c_str());
  if (!dir) return nullptr;
  OpenSearch* search = new OpenSearch;
  while (dirent* entry = readdir(dir)) {
    if (!NameMatches(leaf, entry->d_name)) continue;
    FoundFile match;
    CopyText(match.name, sizeof match.name, entry->d_name);
    struct stat info;
    std::string full = host + "/" + entry->d_name;
    match.directory = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    search->matches.push_back(match);
  }
  closedir(dir);
  if (search->matches.empty()) {
    delete search;
    return nullptr;
  }
  *found = search->matches[search->next++];
  ++M().openSearches;
  return search;
}

int FindNext(Search handle, FoundFile* found) {
  OpenSearch* search = static_cast<OpenSearch*>(handle);
  if (search->next >= search->matches.size()) return 0;
  *found = search->matches[search->next++];
  return 1;
}

void FindEnd(Search handle) {
  if (!handle) return;
  delete static_cast<OpenSearch*>(handle);
  --M().openSearches;
}

// A host symbolic link is the simulated reparse point; the walk stops at
// the first level that is not there.
int LeadsThroughLink(const char* root, const char* path) {
  const size_t rootLength = strlen(root);
  if (strlen(path) <= rootLength) return kReachPlain;
  for (const char* p = path + rootLength + 1;; p = NextChar(p)) {
    if (*p && *p != '\\') continue;
    std::string host = Host(std::string(path, p).c_str());
    struct stat info;
    if (host.empty() || lstat(host.c_str(), &info) != 0) return kReachMissing;
    if (S_ISLNK(info.st_mode)) return kReachLink;
    if (!*p) return kReachPlain;
  }
}

int VolumeLabel(const char* root, char* buffer, size_t size) {
  if (M().ShouldFail(Fault::kVolumeLabel, root ? root : "")) return -1;
  if (!root || !root[0] || root[1] != ':') return -1;
  sim::Drive* drive = M().DriveOf(root[0]);
  if (!drive) return -1;
  CopyText(buffer, size, drive->label.c_str());
  return 0;
}

int RandomBytes(void* buffer, size_t size) {
  if (!M().hasRandom) return -1;
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(M().randomNext++);
  return 0;
}

Handle MakePrivateDirectory(const char* path) {
  if (MakeDirectory(path) != 0) return nullptr;
  bool& held = M().privateFolders[path];
  held = true;
  return &held;
}

}  // namespace plat

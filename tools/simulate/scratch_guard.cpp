#include "tools/simulate/scratch_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The handler may only make async-signal-safe calls: no allocation, no
// stdio, no directory streams; so the folder is walked with getdents64.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
char g_folder[4096];
struct sigaction g_previous[kSignalCount];

struct DirectoryEntry {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

bool IsDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes `name` below the folder `parent` with all it holds; links are
// removed, never followed. Whether it is gone.
bool RemoveTree(int parent, const char* name) {
  if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
  int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    // Entries removed while the folder is read can hide others from that
    // read: read it again while entries go (one that stays, stays).
    for (bool removed = true; removed;) {
      removed = false;
      lseek(folder, 0, SEEK_SET);
      alignas(8) char buffer[4096];
      long got;
      while ((got = syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0) {
        for (long at = 0; at < got;) {
          const DirectoryEntry* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
          at += entry->length;
          if (IsDot(entry->name)) continue;
          removed = RemoveTree(folder, entry->name) || removed;
        }
      }
    }
    close(folder);
  }
  return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

void OnInterruption(int signal) {
  RemoveTree(AT_FDCWD, g_folder);
  struct sigaction ordinary {};
  ordinary.sa_handler = SIG_DFL;
  sigaction(signal, &ordinary, nullptr);
  raise(signal);
}

}  // namespace

void ScratchGuard::Watch(const std::string& folder) {
  if (folder.empty() || folder.size() >= sizeof g_folder) return;
  // Set before the handler can run.
  memcpy(g_folder, folder.c_str(), folder.size() + 1);
  struct sigaction handler {};
  handler.sa_handler = OnInterruption;
  sigfillset(&handler.sa_mask);
  for (size_t i = 0; i < kSignalCount && !watching_; ++i) {
    sigaction(kSignals[i], &handler, &g_previous[i]);
    // A signal the caller ignores (nohup) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  watching_ = true;
}

ScratchGuard::~ScratchGuard() {
  if (!watching_) return;
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

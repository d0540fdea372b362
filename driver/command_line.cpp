#include "driver/command_line.h"

#include <cstring>

#include "base/install_state.h"
#include "base/cp932.h"
#include "platform/platform.h"

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* SkipWhite(const char* p) {
  while (IsWhite(*p)) ++p;
  return p;
}

// CSETUP_MUTEX and the script's INST_MUTEX.
constexpr int kMaxClaimedMutexes = 2;
plat::Handle g_claimed[kMaxClaimedMutexes];
int g_claimedCount = 0;

}  // namespace

int CallerLaunch = 0;
int UninstallCopy = 0;
int SetupCopyMode = 0;

void ParseCommandLine(const char* text) {
  const char* p = SkipWhite(text);
  if (*p != '-') return;
  ++p;
  if (*p == '-') {
    CallerLaunch = 1;
    p = SkipWhite(p + 1);
    if (*p != '-') return;
    ++p;
  }
  switch (*p) {
    case 'u': UninstallCopy = 1; break;
    case 'c': SetupCopyMode = 1; break;
    case 'C': SetupCopyMode = 2; break;
    case 'U': break;
    default: return;
  }
  p = SkipWhite(p + 1);
  const char* end;
  if (*p == '"') {
    ++p;
    end = strchr(p, '"');
    if (!end) end = p + strlen(p);
  } else {
    end = p;
    while (*end && !IsWhite(*end)) ++end;
  }
  // An argument longer than SourceDir's 1023 bytes is cut there: no path
  // the system can open is that long, so the cut one finds nothing rather
  // than some other file, and the run asks for a source as with any wrong
  // one.
  CopyTextPart(InstallContext.SourceDir, kTextSize, p,
               static_cast<size_t>(end - p));
}

int ClaimMutex(const char* name) {
  if (!name) return 1;
  bool existed = false;
  plat::Handle handle = plat::CreateNamedMutex(name, &existed);
  if (!handle) return 0;
  if (existed) {
    plat::CloseKernelHandle(handle);
    return 0;
  }
  // Held until the process ends, or until it hands over to its copy.
  if (g_claimedCount < kMaxClaimedMutexes) g_claimed[g_claimedCount++] = handle;
  return 1;
}

void ReleaseClaimedMutexes() {
  for (int i = 0; i < g_claimedCount; ++i) plat::CloseKernelHandle(g_claimed[i]);
  g_claimedCount = 0;
}

void ResetCommandLineState() {
  CallerLaunch = 0;
  UninstallCopy = 0;
  SetupCopyMode = 0;
  g_claimedCount = 0;
}

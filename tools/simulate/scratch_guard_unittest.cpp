// An interrupted dry run leaves no scratch folder behind, and follows no
// link out of it.
#include "tools/simulate/scratch_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/host_folder.h"

namespace {

TEST(ScratchGuardTest, AnInterruptionRemovesTheFolderAndEndsAsTheSignalWould) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    HostFolder folder;
    folder.Write("outside/keep.txt", "keep");
    for (int i = 0; i < 300; ++i) folder.Write("scratch/d/e/f" + std::to_string(i), "x");
    std::filesystem::create_symlink(folder.Path("outside"), folder.Path("scratch/d/link"));
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
      signal(sig, SIG_DFL);  // as a terminal would deliver it, also under nohup
      ScratchGuard guard;
      guard.Watch(folder.Path("scratch"));
      raise(sig);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_FALSE(folder.Exists("scratch")) << sig;
    EXPECT_EQ("keep", folder.Read("outside/keep.txt")) << sig;
  }
}

}  // namespace

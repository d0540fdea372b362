/*
 * Runs RunPostInstallActions over a table of script endings on a simulated machine and checks its
 * return code, every process start, how this process ended and where ProgramDir was left. Each
 * case sets the DesktopUserLaunch and CallerLaunch globals and queues the message boxes it expects
 * on the simulated user before the call, so a missing or extra box fails it.
 */
#include "driver/post_install_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "base/cp932.h"
#include "base/install_state.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// Must match kLaunchQuestion byte for byte, since the queued box is compared by its text.
const char kQuestion[] = "インストールが終了しました。\nゲームを起動しますか？";

struct ActionCase {
  const char* name;
  std::vector<std::string> entries;
  int desktopUserLaunch;
  // Nonzero makes an EXEC program the caller's: 98 comes back without the question.
  int callerLaunch;
  bool tokenStart;  // the system has CreateProcessWithTokenW
  int answer;       // to the question about the game; 0: not asked
  // 0, 98 when the game is the caller's to start, or kNoGameToStart.
  int result;
  // Each start as "how program @directory": "open" a document's command,
  // "token" under the desktop user's token, "replace" this process.
  std::vector<std::string> started;
  // 0 after a replacing start; -1 in the cases where this process went on.
  int endedWith;
  // ProgramDir after the call: the started program's folder, even when the start failed, else
  // C:\setup.
  const char* programDir;
  const char* refused = nullptr;  // the game shown as not started
};

// How a start looked: see ActionCase::started.
std::string Describe(const sim::StartedProcess& p) {
  std::string program = p.application.empty() ? p.commandLine : p.application;
  std::string how = !p.account.empty()      ? "token " + program
                    : p.application.empty() ? "open " + p.commandLine
                                            : "replace " + p.application;
  return how + " @" + p.currentDirectory;
}

TEST(PostInstallActionsTest, ProgramsAndTheDocumentAfterASuccessfulInstall) {
  const std::string exec = "EXEC,C:\\Game\\game.exe";
  const std::string doc = "DOC,C:\\Game\\readme.txt";
  const std::string openDoc = "open C:\\Docs\\viewer.exe \"C:\\Game\\readme.txt\" @C:\\setup";
  // Example: "EXEC that cannot start" fails to replace this process, so 98 comes back with no
  // notice, while "EXEC, no token" fails under the token launch and shows one.
  const ActionCase cases[] = {
      {"EXEC! wins over DOC and EXEC", {"EXEC!,C:\\Game\\run.exe", doc, exec}, 0, 0,
       true, 0, 0, {"replace C:\\Game\\run.exe @C:\\Game"}, 0, "C:\\Game"},
      {"EXEC! under the desktop user's token", {"EXEC!,C:\\Game\\run.exe"}, 1, 0,
       true, 0, 0, {"token C:\\Game\\run.exe @C:\\Game"}, -1, "C:\\Game"},
      {"EXEC! without a token start starts nothing", {"EXEC!,C:\\Game\\run.exe"}, 1,
       0, false, 0, 0, {}, -1, "C:\\Game", "C:\\Game\\run.exe"},
      {"EXEC, no token", {exec}, 1, 0, false, plat::kIdYes, 98, {}, -1, "C:\\Game", "C:\\Game\\game.exe"},
      {"EXEC! that cannot start", {"EXEC!,C:\\Game\\none.exe", exec}, 0, 0, true, 0,
       0, {}, -1, "C:\\Game"},
      {"EXEC! without a backslash starts in the current directory",
       {"EXEC!,tool.exe"}, 0, 0, true, 0, 0, {"replace tool.exe @C:\\setup"}, 0,
       "C:\\setup"},
      {"EXEC! in a drive's root", {"EXEC!,C:\\root.exe"}, 0, 0, true, 0, 0,
       {"replace C:\\root.exe @C:\\"}, 0, "C:\\"},
      {"DOC then EXEC", {doc, exec}, 0, 0, true, plat::kIdYes, 0,
       {openDoc, "replace C:\\Game\\game.exe @C:\\Game"}, 0, "C:\\Game"},
      {"DOC then EXEC under the token", {doc, exec}, 1, 0, true, plat::kIdYes, 98,
       {"token C:\\Docs\\viewer.exe \"C:\\Game\\readme.txt\" @C:\\setup",
        "token C:\\Game\\game.exe @C:\\Game"},
       -1, "C:\\Game"},
      {"EXEC with -- is the caller's to start", {exec}, 1, 1, true, 0, 98, {}, -1,
       "C:\\setup"},
      {"DOC opens also for the caller", {doc, exec}, 0, 1, true, 0, 98, {openDoc},
       -1, "C:\\setup"},
      {"EXEC declined", {exec}, 1, 0, true, plat::kIdNo, 0, {}, -1, "C:\\setup"},
      {"EXEC that cannot start", {"EXEC,C:\\Game\\none.exe"}, 0, 0, true,
       plat::kIdYes, 98, {}, -1, "C:\\Game"},
      {"EXEC without a backslash", {"EXEC,tool"}, 0, 0, true, plat::kIdYes, 0,
       {"replace tool.exe @C:\\setup"}, 0, "C:\\setup"},
      {"DOC alone", {doc}, 0, 0, true, 0, kNoGameToStart, {openDoc}, -1, "C:\\setup"},
      {"nothing to start", {}, 1, 1, true, 0, kNoGameToStart, {}, -1, "C:\\setup"},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    m->AddDrive('C');
    for (const char* file : {"C:\\setup\\setup.exe", "C:\\setup\\tool.exe",
                             "C:\\Game\\run.exe", "C:\\Game\\game.exe",
                             "C:\\Docs\\viewer.exe", "C:\\root.exe"}) {
      m->WriteFile(file, "MZ");
    }
    // The .txt class and its open command give the DOC cases openDoc: the readme's path in place
    // of %1, started from the unchanged C:\setup.
    m->registry["HKEY_CLASSES_ROOT\\.txt"].values[""] = "txtfile";
    m->registry["HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command"].values[""] =
        "C:\\Docs\\viewer.exe \"%1\"";
    std::vector<std::string> entries = {"INSTTYPE0,A,n,d", "A,x=1=0"};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    ASSERT_EQ(1, LoadScriptEntries(entries));
    // ProgramDir and the current directory start as C:\setup, so a case that enters no program
    // folder expects them unchanged.
    CopyText(InstallContext.ProgramDir, kTextSize, "C:\\setup");
    m->currentDirectory = "C:\\setup";
    DesktopUserLaunch = c.desktopUserLaunch;
    CallerLaunch = c.callerLaunch;
    // Without the token start, a launch under the desktop user's token creates nothing, and such a
    // case expects the failed-start notice.
    if (!c.tokenStart) m->absentSources.insert(plat::Source::kTokenStart);
    // Only cases that reach the launch question give an answer to queue.
    if (c.answer) {
      m->user.Expect(sim::Message{kQuestion, "インストール", plat::kMbYesNo, nullptr})
          .Answer(c.answer);
    }
    // The failed-start text is built as ReportFailedStart builds it, around the program's path.
    if (c.refused) {
      m->user.Expect(sim::Message{std::string("「") + c.refused + "」を実行できません！",
                                  "実行エラー", plat::kMbIconError, nullptr});
    }

    EXPECT_EQ(c.result, RunPostInstallActions());
    std::vector<std::string> started;
    for (const auto& p : m->started) started.push_back(Describe(p));
    EXPECT_EQ(c.started, started);
    EXPECT_EQ(c.endedWith, m->endedWith);
    EXPECT_STREQ(c.programDir, InstallContext.ProgramDir);
  }
}

}  // namespace

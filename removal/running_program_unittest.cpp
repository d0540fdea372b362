/*
 * Drives EnumerateProcesses and IsProgramRunning against a simulated machine that MachineScope
 * sets up anew for each case, with a version, a process list with ntvdm tasks, absent sources and
 * injected faults. Record turns each visit into an "id:task:name" string, so that whole walks
 * compare as vectors. After a walk, ExpectReleased checks that no process handle or allocated
 * block is left behind. The cases cover which source each system uses, stopping partway through a
 * walk, growth of the NT 4 id block, and the file-name match.
 */
#include "removal/running_program.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/machine_scope.h"

namespace {

const plat::VersionInfo kWin95{4, 0, 1};
const plat::VersionInfo kNt4{4, 0, 2};
const plat::VersionInfo kWin7{6, 1, 2};

constexpr plat::Source kToolhelp = plat::Source::kToolhelp;
constexpr plat::Source kPsapi = plat::Source::kPsapi;
constexpr plat::Source kTasks = plat::Source::kVdmTasks;

// Process 8 carries two 16-bit tasks, which show up in the visits as tasks 16 and 32. Process 12
// is stored with a full path, but only the 9x case reports it whole; the NT cases see game.exe.
const std::vector<sim::SimProcess> kSystem = {
    {4, "System"},
    {8, "ntvdm.exe", true, {{0x10, "C:\\OLD\\GAME.EXE"}, {0x20, "WOWEXEC.EXE"}}},
    {12, "C:\\G\\game.exe"},
    {16, "game.exe"},
};

// Every visit as "id:task:name"; stops at visit number `stopAt` (0: never).
struct Recorder {
  std::vector<std::string> visits;
  size_t stopAt = 0;
};

int Record(uint32_t processId, uint32_t task, const char* exeName,
           void* userData) {
  Recorder* recorder = static_cast<Recorder*>(userData);
  recorder->visits.push_back(std::to_string(processId) + ":" +
                             std::to_string(task) + ":" + exeName);
  // With stopAt 0 this is never false, since the size is at least 1 after the push. With stopAt 3,
  // the third visit returns 0 and ends the walk.
  return recorder->visits.size() != recorder->stopAt;
}

// Whatever the walk did, it gave everything back.
void ExpectReleased(sim::SimMachine& m, const char* what) {
  EXPECT_TRUE(m.processHandles.empty()) << what;
  EXPECT_EQ(0, m.liveBlocks) << what;
}

TEST(RunningProgramTest, EachSystemHasItsSource) {
  const std::vector<std::string> all = {
      "4:0:System",  "8:0:ntvdm.exe",  "8:16:C:\\OLD\\GAME.EXE",
      "8:32:WOWEXEC.EXE", "12:0:game.exe", "16:0:game.exe"};
  const struct {
    const char* what;
    plat::VersionInfo version;
    std::set<plat::Source> absent;
    size_t stopAt;
    // The result of EnumerateProcesses is 0 only for NT 3.51 and Win32s, where no source is
    // chosen. An absent source still gives 1, with no visits.
    int result;
    std::vector<std::string> visits;
  } cases[] = {
      {"NT 5 on", kWin7, {}, 0, 1, all},
      {"NT 4", kNt4, {}, 0, 1, all},
      {"9x: full paths, no 16-bit tasks", kWin95, {}, 0, 1,
       {"4:0:System", "8:0:ntvdm.exe", "12:0:C:\\G\\game.exe", "16:0:game.exe"}},
      {"stop inside the tasks", kWin7, {}, 3, 1,
       {"4:0:System", "8:0:ntvdm.exe", "8:16:C:\\OLD\\GAME.EXE"}},
      {"stop inside the tasks, NT 4", kNt4, {}, 3, 1,
       {"4:0:System", "8:0:ntvdm.exe", "8:16:C:\\OLD\\GAME.EXE"}},
      {"stop at a process", kWin95, {}, 1, 1, {"4:0:System"}},
      {"NT 4 without PSAPI", kNt4, {kPsapi}, 0, 1, {}},
      {"NT 5 on without PSAPI", kWin7, {kPsapi}, 0, 1, all},
      {"NT without VDMDBG", kWin7, {kTasks}, 0, 1, {}},
      {"NT 4 without VDMDBG", kNt4, {kTasks}, 0, 1, {}},
      {"9x without toolhelp", kWin95, {kToolhelp}, 0, 1, {}},
      {"NT 3.51", {3, 51, 2}, {}, 0, 0, {}},
      {"Win32s", {3, 11, 0}, {}, 0, 0, {}},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->version = c.version;
    m->processes = kSystem;
    // An absent PSAPI matters only on NT 4. An absent task source empties the whole walk on both
    // NT paths, not only the 16-bit tasks.
    m->absentSources = c.absent;
    Recorder recorder;
    recorder.stopAt = c.stopAt;
    EXPECT_EQ(c.result, EnumerateProcesses(Record, &recorder)) << c.what;
    EXPECT_EQ(c.visits, recorder.visits) << c.what;
    ExpectReleased(m.machine(), c.what);
  }
}

TEST(RunningProgramTest, WalkThatCannotStartVisitsNothing) {
  const struct {
    const char* what;
    sim::Fault fault;
  } cases[] = {
      {"version unknown", sim::Fault::kVersion},
      {"no snapshot", sim::Fault::kProcessSnapshot},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->processes = kSystem;
    m->FailNth(c.fault, 1);
    Recorder recorder;
    EXPECT_EQ(0, EnumerateProcesses(Record, &recorder)) << c.what;
    EXPECT_TRUE(recorder.visits.empty()) << c.what;
    ExpectReleased(m.machine(), c.what);
  }
}

// On NT 4 a process that cannot be opened is still visited, nameless.
TEST(RunningProgramTest, ProcessOutOfReachIsVisitedWithoutName) {
  MachineScope m;
  m->version = kNt4;
  // On NT 4 the name comes from opening the process; when that open fails, ProcessName leaves the
  // buffer empty, which gives "4:0:".
  m->processes = {{4, "System", false}, {12, "game.exe"}};
  Recorder recorder;
  EnumerateProcesses(Record, &recorder);
  EXPECT_EQ((std::vector<std::string>{"4:0:", "12:0:game.exe"}),
            recorder.visits);
}

// A full id block may hide processes: it doubles until one is left over.
TEST(RunningProgramTest, ProcessIdBlockGrowsUntilNotFull) {
  const struct {
    uint32_t processes;
    // These are the byte sizes of each id block asked for. 255 ids fill 1020 of 1024 bytes, so one
    // block is enough. 256 ids fill it exactly and force 2048. 600 ids need 2400 bytes, so 1024
    // and 2048 come back full and 4096 is the first with room left.
    std::vector<uint32_t> blocks;
  } cases[] = {
      {255, {1024}},
      {256, {1024, 2048}},
      {600, {1024, 2048, 4096}},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->version = kNt4;
    for (uint32_t i = 1; i <= c.processes; ++i) {
      m->processes.push_back({i * 4, "p" + std::to_string(i) + ".exe"});
    }
    Recorder recorder;
    EnumerateProcesses(Record, &recorder);
    EXPECT_EQ(c.blocks, m->processIdBlocks) << c.processes;
    EXPECT_EQ(c.processes, recorder.visits.size());
    EXPECT_EQ("4:0:p1.exe", recorder.visits.front());
    ExpectReleased(m.machine(), "growing");
  }
  MachineScope m;
  m->version = kNt4;
  // 300 ids overflow the first block, and the second allocation fails. WalkPsapi then frees the
  // first block and returns before any visit, so game.exe is not found even though it is listed.
  m->processes.assign(300, {4, "game.exe"});
  m->FailNth(sim::Fault::kAllocate, 2);
  EXPECT_EQ(0, IsProgramRunning("game.exe"));
  ExpectReleased(m.machine(), "no memory for the larger block");
}

TEST(RunningProgramTest, NameMatchesTheFileNamePartWithoutCase) {
  const struct {
    const char* what;
    plat::VersionInfo version;
    std::vector<sim::SimProcess> processes;
    // Only the reported name is cut to its file-name part; the target is compared whole, so a
    // target with a folder never matches.
    const char* target;
    int running;
  } cases[] = {
      {"other case", kWin7, {{4, "GAME.EXE"}}, "game.exe", 1},
      {"two of them", kWin7, {{4, "game.exe"}, {8, "GAME.exe"}}, "Game.exe", 1},
      {"9x reports the folder", kWin95, {{4, "C:\\ゲーム表\\GAME.EXE"}}, "game.exe", 1},
      {"in another folder's name", kWin95, {{4, "C:\\game.exe\\x.exe"}}, "game.exe", 0},
      {"target with a directory", kWin7, {{4, "game.exe"}}, "C:\\game.exe", 0},
      {"part of a name", kWin7, {{4, "game.exe"}}, "game.ex", 0},
      // ア is 83 41 and ヂ 83 61: a second byte is no letter.
      {"second byte not folded", kWin7, {{4, "ヂ.exe"}}, "ア.EXE", 0},
      {"16-bit task", kWin7,
       {{4, "NTVDM.EXE", true, {{0x10, "C:\\OLD\\OLDGAME.EXE"}}}}, "oldgame.exe", 1},
      {"16-bit task on NT 4", kNt4,
       {{4, "NTVDM.EXE", true, {{0x10, "OLDGAME.EXE"}}}}, "oldgame.exe", 1},
      {"no 16-bit tasks on 9x", kWin95,
       {{4, "NTVDM.EXE", true, {{0x10, "OLDGAME.EXE"}}}}, "oldgame.exe", 0},
      {"none running", kWin7, {}, "game.exe", 0},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->version = c.version;
    m->processes = c.processes;
    EXPECT_EQ(c.running, IsProgramRunning(c.target)) << c.what;
  }
}

}  // namespace

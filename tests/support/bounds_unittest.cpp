// The bounds of base/bounds.h that no test of their own module pins: each
// driven through the function that enforces it, with an input at the bound
// and one byte past it.
#include "base/bounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/cp932.h"
#include "base/install_state.h"
#include "driver/relaunch.h"
#include "environment/desktop_user.h"
#include "install/media.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

const char kInsertSuffix[] = "をセットしてください";

// `prefix` grown with folders of 99 bytes (the host keeps the simulated
// files) and `last` to exactly `length` bytes.
std::string PathOf(const std::string& prefix, size_t length, const std::string& last) {
  std::string path = prefix;
  while (path.size() + last.size() < length) {
    size_t room = length - path.size() - last.size();
    path += room >= 200 ? std::string(99, 'd') + "\\" : std::string(room, 'd');
  }
  return path + last;
}

// The disc prompt for a display name of `length` bytes; the user cancels.
std::string DiscPrompt(size_t length, const std::string& expected) {
  MachineScope m;
  m->AddDrive('C');
  EXPECT_EQ(0, LoadScriptEntries({"MEDIA0," + std::string(length, 'n') + ",DISC"}));
  m->user
      .Expect(sim::Message{expected, "インストール",
                           plat::kMbOkCancel | plat::kMbIconWarning, nullptr})
      .Answer(plat::kIdCancel);
  PromptForMedia("MEDIA0,", nullptr);
  return m->user.messages.empty() ? "" : m->user.messages.back().text;
}

// Whether a disc whose label is the script's label of `length` bytes is
// recognised; else the user is asked for it and cancels.
std::string DiscLabel(size_t length, const std::string& expected) {
  MachineScope m;
  const std::string label(length, 'L');
  m->AddDrive('C');
  m->AddDrive('E', plat::kDriveCdrom, label);
  EXPECT_EQ(0, LoadScriptEntries({"MEDIA0,disc," + label}));
  CopyText(InstallContext.SourceDir, kTextSize, "E:");
  if (expected == "asked") {
    m->user
        .Expect(sim::Message{std::string("disc") + kInsertSuffix, "インストール",
                             plat::kMbOkCancel | plat::kMbIconWarning, nullptr})
        .Answer(plat::kIdCancel);
  }
  return PromptForMedia("MEDIA0,", nullptr) == kMediaFound ? "found" : "asked";
}

// Whether a program path of `length` bytes is started in place of this one.
std::string ProgramStart(size_t length, const std::string&) {
  MachineScope m;
  m->AddDrive('C');
  const std::string program = PathOf("C:\\", length, "\\g.exe");
  m->WriteFile(program, "MZ");
  return StartAndReplace(program.c_str(), nullptr) == kProcessEnded &&
                 m->started.size() == 1 && m->started[0].application == program
             ? "started"
             : "refused";
}

// The desktop user's profile looked up by a folder of `length` bytes.
std::string ProfileLookup(size_t length, const std::string&) {
  MachineScope m;
  const std::string folder = PathOf("C:\\Users\\", length, "");
  m->AddAccount("S-1-5-21-1", folder);
  char path[kTextSize];
  CopyText(path, sizeof path, folder.c_str());
  if (FindUserProfile(path, sizeof path) != 0) {
    return folder == path ? "not found" : "changed";
  }
  return path;
}

TEST(BoundsTest, AtTheBoundAndOneBytePast) {
  const std::string name(kMediaNameMax, 'n');
  const std::string suffix = kInsertSuffix;
  const struct {
    const char* what;
    size_t bound;  // the longest input taken whole
    std::function<std::string(size_t, const std::string&)> drive;
    std::string atBound, pastBound;
  } rows[] = {
      // The name is cut; the request after it stays whole.
      {"disc prompt", kMediaNameMax, DiscPrompt, name + suffix, name + suffix},
      // A cut label no longer equals the disc's own.
      {"volume label", kMediaLabelSize - 1, DiscLabel, "found", "asked"},
      {"program to start", kTextSize - 1, ProgramStart, "started", "refused"},
      // 260 bytes with the NUL; the last byte stays for a value without one.
      {"profile folder", kProfileNameSize - 2, ProfileLookup, "S-1-5-21-1",
       "not found"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.atBound, row.drive(row.bound, row.atBound));
    EXPECT_EQ(row.pastBound, row.drive(row.bound + 1, row.pastBound));
  }
}

}  // namespace

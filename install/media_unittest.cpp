/*
 * Tests media lookup and the insert prompt on a simulated machine. Each case builds a fresh
 * MachineScope, adds drives with a type and a label, and sets SourceDir or loads a MEDIA entry.
 * Expected message boxes are queued on m->user with their exact text, caption, buttons and owner.
 * Each answer can give F: the label DISC2 to stand for the disc being inserted.
 */
#include "install/media.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"

namespace {

// One simulated drive: its letter, its plat drive type and its volume label.
struct DriveSpec {
  char letter;
  int type;
  const char* label;
};

// Every case searches for DISC1. Removable and fixed drives are skipped even with that label. From
// X: or x: the search reaches Y before it wraps to D. From Z: and from a UNC path it starts at A,
// so D is found. DISC1X shows that the whole label must match.
TEST(MediaTest, OnlyCdromDrivesAreSearchedFromTheSourceDriveOn) {
  const int kCd = plat::kDriveCdrom;
  const struct {
    const char* sourceDir;
    std::vector<DriveSpec> drives;
    char found;
  } cases[] = {
      {"E:", {{'E', kCd, "disc1"}}, 'E'},  // labels compared without case
      {"C:\\src", {{'D', plat::kDriveRemovable, "DISC1"},
                   {'F', plat::kDriveFixed, "DISC1"}}, 0},
      {"X:\\", {{'D', kCd, "DISC1"}, {'Y', kCd, "DISC1"}}, 'Y'},
      {"x:\\", {{'D', kCd, "DISC1"}, {'Y', kCd, "DISC1"}}, 'Y'},
      {"Z:", {{'D', kCd, "DISC1"}, {'F', kCd, "DISC1"}}, 'D'},  // wraps
      {"\\\\server\\cd", {{'D', kCd, "DISC1"}, {'Y', kCd, "DISC1"}}, 'D'},
      {"D:", {{'D', kCd, "DISC2"}, {'E', kCd, "DISC1X"}}, 0},
  };
  for (const auto& c : cases) {
    MachineScope m;
    for (const DriveSpec& d : c.drives) m->AddDrive(d.letter, d.type, d.label);
    CopyText(InstallContext.SourceDir, kTextSize, c.sourceDir);
    EXPECT_EQ(c.found, FindMediaDrive("DISC1")) << c.sourceDir;
  }
  MachineScope m;
  m->AddDrive('E', kCd, "DISC1");
  // A volume whose label cannot be read never matches, even though it carries the label sought.
  m->FailAlways(sim::Fault::kVolumeLabel);
  EXPECT_FALSE(VolumeLabelMatches('E', "DISC1"));
}

// The prompt for MEDIA1 ("ディスク2", label DISC2) with drive F: empty;
// `insert` answers put the disc into F:.
TEST(MediaTest, PromptRepeatsUntilTheDiscIsInOrTheUserCancels) {
  struct Reply {
    int button;
    bool insert;
  };
  const struct {
    std::vector<Reply> replies;
    bool inserted;  // before the prompt
    int result;
  } cases[] = {
      {{}, true, kMediaFound},
      {{{plat::kIdOk, true}}, false, kMediaFound},
      {{{plat::kIdOk, false}, {plat::kIdOk, true}}, false, kMediaFound},
      {{{plat::kIdCancel, false}}, false, kMediaCancelled},
      {{{plat::kIdOk, false}, {plat::kIdCancel, true}}, false, kMediaCancelled},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    // F: with an empty label misses DISC2, so the search fails until an answer inserts the disc.
    m->AddDrive('F', plat::kDriveCdrom, c.inserted ? "DISC2" : "");
    ASSERT_EQ(0, LoadScriptEntries({"MEDIA1,ディスク2,DISC2"}));
    plat::Window window =
        plat::CreateModelessDialog(IDD_INSTALL_PROGRESS, nullptr, nullptr);
    for (const Reply& r : c.replies) {
      m->user
          .Expect(sim::Message{"ディスク2をセットしてください", "インストール",
                               plat::kMbOkCancel | plat::kMbIconWarning, window})
          .Answer(r.button, [&m, r] {
            if (r.insert) m->DriveOf('F')->label = "DISC2";
          });
    }
    EXPECT_EQ(c.result, PromptForMedia("MEDIA1,", window));
    // A cancelled prompt is expected to leave MediaDrive empty, because only a find writes it.
    EXPECT_STREQ(c.result == kMediaFound ? "F:" : "", MediaDrive);
  }
  MachineScope m;
  m->AddDrive('C');
  ASSERT_EQ(0, LoadScriptEntries({"MEDIA1,ディスク2,DISC2"}));
  // A MEDIA key absent from the script returns at once and shows no box.
  EXPECT_EQ(kMediaUnknown, PromptForMedia("MEDIA3,", nullptr));
  EXPECT_TRUE(m->user.messages.empty());
}

// A display name of 300 bytes is cut to the 235 the prompt leaves, at a
// whole character, so the request itself is still shown.
TEST(MediaTest, LongDisplayNameLeavesTheRequestInThePrompt) {
  MachineScope m;
  m->AddDrive('C');
  std::string name;
  for (int i = 0; i < 150; ++i) name += "メ";
  ASSERT_EQ(0, LoadScriptEntries({"MEDIA1," + name + ",DISC2"}));
  std::string shown;
  // 117 double-byte characters are 234 bytes. A 118th character would need bytes 235 and 236, past
  // the room, so the cut stops before it.
  for (int i = 0; i < 117; ++i) shown += "メ";
  m->user
      .Expect(sim::Message{shown + "をセットしてください", "インストール",
                           plat::kMbOkCancel | plat::kMbIconWarning, nullptr})
      .Answer(plat::kIdCancel);
  EXPECT_EQ(kMediaCancelled, PromptForMedia("MEDIA1,", nullptr));
}

// At the bound and one byte past it: the display name is cut, the request
// after it stays whole; a label cut in its buffer no longer equals the
// disc's own, which is then asked for.
TEST(MediaTest, NameAndLabelAtTheBoundAndOneBytePast) {
  // Both name lengths expect this one prompt: a name one byte over kMediaNameMax is cut back to
  // the bound.
  const sim::Message prompt{std::string(kMediaNameMax, 'n') + "をセットしてください",
                            "インストール", plat::kMbOkCancel | plat::kMbIconWarning,
                            nullptr};
  for (size_t length : {kMediaNameMax, kMediaNameMax + 1}) {
    MachineScope m;
    m->AddDrive('C');
    ASSERT_EQ(0, LoadScriptEntries({"MEDIA0," + std::string(length, 'n') + ",DISC"}));
    m->user.Expect(prompt).Answer(plat::kIdCancel);
    EXPECT_EQ(kMediaCancelled, PromptForMedia("MEDIA0,", nullptr));
  }
  for (size_t length : {kMediaLabelSize - 1, kMediaLabelSize}) {
    MachineScope m;
    const std::string label(length, 'L');
    m->AddDrive('C');
    m->AddDrive('E', plat::kDriveCdrom, label);
    ASSERT_EQ(0, LoadScriptEntries({"MEDIA0," + std::string(kMediaNameMax, 'n') + "," + label}));
    // With the source on E:, the search starts at the drive that holds the disc.
    CopyText(InstallContext.SourceDir, kTextSize, "E:");
    // A label of kMediaLabelSize bytes leaves no room for the terminator, so the cut label misses
    // the disc's own and the prompt appears.
    const bool found = length < kMediaLabelSize;
    if (!found) m->user.Expect(prompt).Answer(plat::kIdCancel);
    EXPECT_EQ(found ? kMediaFound : kMediaCancelled, PromptForMedia("MEDIA0,", nullptr));
  }
}

}  // namespace

#include "ui/window_helpers.h"

#include <gtest/gtest.h>

#include "tests/support/machine_scope.h"
#include "resources/resource_ids.h"

namespace {

int NoInit(plat::Window) { return 1; }
int NoCommand(plat::Window, int, int) { return 0; }
const plat::DialogHandler kPlain = {NoInit, NoCommand};

TEST(CenterWindowTest, CentresOverOwnerOrDesktopTruncatingTowardZero) {
  const struct {
    plat::Rect self;
    bool owned;
    plat::Rect owner;
    long left, top;
  } cases[] = {
      // Over the 1024 x 768 desktop.
      {{0, 0, 301, 201}, false, {}, 361, 283},
      // Over an owner; a window wider than its owner moves left of it, and
      // the odd difference truncates toward zero (-3 / 2 = -1).
      {{0, 0, 100, 50}, true, {10, 20, 210, 120}, 60, 45},
      {{0, 0, 203, 50}, true, {10, 20, 210, 120}, 9, 45},
  };
  for (const auto& c : cases) {
    MachineScope m;
    plat::Window owner = nullptr;
    if (c.owned) {
      owner = plat::CreateModelessDialog(IDD_ROLLBACK, nullptr, &kPlain);
      m->DialogOf(owner)->rect = c.owner;
    }
    plat::Window window = plat::CreateModelessDialog(IDD_ROLLBACK, owner, &kPlain);
    m->DialogOf(window)->rect = c.self;
    CenterWindow(window);
    plat::Rect r = m->DialogOf(window)->rect;
    EXPECT_EQ(c.left, r.left);
    EXPECT_EQ(c.top, r.top);
    EXPECT_EQ(c.self.right - c.self.left, r.right - r.left);
  }
}

TEST(BrowseForFolderTest, ChoiceFillsBufferAndCancelLeavesIt) {
  MachineScope m;
  // The browser belongs to the window given.
  plat::Window owner = plat::CreateModelessDialog(IDD_ROLLBACK, nullptr, &kPlain);
  const sim::FolderBrowser browser{"title", owner};
  char buffer[260] = "C:\\before";
  m->user.Expect(browser).Cancel();
  EXPECT_EQ(0, BrowseForFolder(owner, buffer, "title"));
  EXPECT_STREQ("C:\\before", buffer);
  m->user.Expect(browser).Choose(std::string(400, 'a'));  // longer than a path
  EXPECT_EQ(1, BrowseForFolder(owner, buffer, "title"));
  EXPECT_EQ(259u, strlen(buffer));
}

}  // namespace

/*
 * Each test runs a dialog handler inside a MachineScope, a simulated machine whose user answers
 * the dialogs the test expects. The question test seeds log records and sets the caption. It then
 * checks the dialog's text, box and position before clicking, and afterwards checks the handler's
 * return value and the globals it wrote. The progress test creates its dialog modeless, then
 * presses Esc on it.
 */
#include "ui/uninstall_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"

namespace {

using sim::SimDialog;

const char kTemplateQuestion[] =
    "アプリケーションをアンインストールします。\nよろしいですか？";

TEST(UninstallConfirmTest, QuestionBoxAndAnswer) {
  const struct {
    const char* name;
    // The first character is the record's type letter, which KindOf reads from the whole string;
    // AddLogRecord gets only the text after it.
    std::vector<std::string> records;  // type letter + text
    const char* question;              // control 1011
    bool box;                          // 1012 still there
    int press;                         // IDOK or IDCANCEL (Esc, close box)
    bool tick;
    int status, removeSaveData;
    intptr_t result;
  } cases[] = {
      {"template text, no save data: the box goes", {"FC:\\G\\a"},
       kTemplateQuestion, false, IDOK, false, kStatusOk, 0, IDOK},
      {"the log's text and save data", {"T消しますか？", "OC:\\G\\*.sav"},
       "消しますか？", true, IDOK, false, kStatusOk, 0, IDOK},
      {"the ticked box deletes the save data", {"OC:\\G\\*.sav"},
       kTemplateQuestion, true, IDOK, true, kStatusOk, 1, IDOK},
      {"no, with the box ticked", {"OC:\\G\\*.sav"}, kTemplateQuestion, true,
       IDCANCEL, true, kStatusCancelled, 0, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineScope m;
    for (const std::string& r : c.records) {
      AddLogRecord(KindOf(r.c_str()), r.c_str() + 1);
    }
    CopyText(UninstallCaption, kTextSize, "ゲーム　アンインストール");
    m->user.Expect(sim::ModalDialog{IDD_UNINSTALL_CONFIRM, nullptr})
        .Do([&c](SimDialog& d) {
          EXPECT_EQ("ゲーム　アンインストール", d.caption);
          EXPECT_EQ(c.question, d.Text(IDC_UNINSTALL_TEXT));
          EXPECT_EQ(c.box, d.Has(IDC_REMOVE_SAVES));
          // Centred over the 1024 x 768 desktop.
          EXPECT_EQ(312, d.rect.left);
          EXPECT_EQ(234, d.rect.top);
          if (c.tick) d.Click(IDC_REMOVE_SAVES);
          d.Click(c.press);
        });
    EXPECT_EQ(c.result, plat::RunModalDialog(IDD_UNINSTALL_CONFIRM, nullptr,
                                             &UninstallConfirmProc));
    EXPECT_EQ(c.status, InstallStatus);
    EXPECT_EQ(c.removeSaveData, RemoveSaveData);
  }
}

TEST(UninstallProgressTest, CentredAndEscDoesNothing) {
  MachineScope m;
  SimDialog* d = m->DialogOf(plat::CreateModelessDialog(
      IDD_UNINSTALL_PROGRESS, nullptr, &UninstallProgressProc));
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(312, d->rect.left);
  EXPECT_EQ("アンインストールしています。", d->Text(IDC_STAGE));
  // InstallStatus is set before Esc so that the check afterwards shows the handler left it
  // untouched.
  InstallStatus = kStatusOk;
  d->PressEscape();
  EXPECT_FALSE(d->ended);
  EXPECT_EQ(kStatusOk, InstallStatus);
  EXPECT_TRUE(m->user.messages.empty());
}

}  // namespace

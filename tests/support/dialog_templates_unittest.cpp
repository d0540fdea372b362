// The simulated machine carries the program's dialogs as resources/setup.rc
// defines them: the captions and texts a user sees, and the controls the
// dialog logic addresses, with the class and auto behaviour it relies on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "resources/resource_ids.h"
#include "tests/support/machine_scope.h"

namespace {

// The scope's machine already holds the dialogs. Comparing whole maps fails on a missing or extra
// dialog ID as well as on a wrong caption.
TEST(ProgramDialogsTest, TheFiveDialogsWithTheirCaptions) {
  MachineScope scope;
  std::map<int, std::string> captions;
  for (const auto& entry : scope->dialogResources) {
    captions[entry.first] = entry.second.caption;
  }
  EXPECT_EQ(captions, (std::map<int, std::string>{
                          {IDD_INSTALL_PROGRESS, "SETUP"},
                          {IDD_INSTALL_OPTIONS, "インストール"},
                          {IDD_ROLLBACK, "インストール"},
                          {IDD_UNINSTALL_CONFIRM, "アンインストール"},
                          {IDD_UNINSTALL_PROGRESS, "アンインストール"},
                      }));
}

// kPlain means both auto flags are false; each of the other two kinds sets exactly one of them.
enum Kind { kPlain, kAutoRadio, kAutoCheck };

struct ControlRow {
  int dialog;
  int id;
  const char* className;
  const char* text;  // at load
  Kind kind;
};

// Such a row is still looked up by ID, so the label must carry -1 in the resource.
const int kNoId = -1;  // a label the logic never addresses

// IDCANCEL and IDC_PROGRESS occur in two dialogs, so each row is matched only within its own
// dialog. A text is the one shown at load; for example, IDC_TARGET_DIR reads "Static" until the
// logic fills it in.
const ControlRow kControls[] = {
    {IDD_INSTALL_PROGRESS, IDCANCEL, "Button", "ｷｬﾝｾﾙ", kPlain},
    {IDD_INSTALL_PROGRESS, IDC_PROGRESS, "msctls_progress32", "Progress1", kPlain},
    {IDD_INSTALL_PROGRESS, IDC_STAGE, "Static", "ファイルのコピー中", kPlain},
    {IDD_INSTALL_PROGRESS, IDC_CURRENT_FILE, "Static", "", kPlain},
    {IDD_INSTALL_OPTIONS, IDC_BROWSE, "Button", "インストール先の変更", kPlain},
    {IDD_INSTALL_OPTIONS, IDC_SELECT_DIR, "Edit", "", kPlain},
    {IDD_INSTALL_OPTIONS, IDC_TYPE0, "Button", "標準", kAutoRadio},
    {IDD_INSTALL_OPTIONS, IDC_TYPE1, "Button", "最大", kAutoRadio},
    {IDD_INSTALL_OPTIONS, IDC_TYPE2, "Button", "少なめ", kAutoRadio},
    {IDD_INSTALL_OPTIONS, IDC_TYPE3, "Button", "多め", kAutoRadio},
    {IDD_INSTALL_OPTIONS, IDC_DESKTOP_SHORTCUT, "Button",
     "デスクトップにショートカットを作成する", kAutoCheck},
    {IDD_INSTALL_OPTIONS, IDOK, "Button", "インストール開始", kPlain},
    {IDD_INSTALL_OPTIONS, IDCANCEL, "Button", "インストール中止", kPlain},
    {IDD_INSTALL_OPTIONS, IDC_TARGET_DIR, "Static", "Static", kPlain},
    {IDD_INSTALL_OPTIONS, IDC_DISK_SPACE, "Static",
     "HDD要 0000M HDD空き 000000M", kPlain},
    {IDD_INSTALL_OPTIONS, IDC_DESCRIPTION, "Static", "Static", kPlain},
    {IDD_ROLLBACK, kNoId, "Static",
     "インストール情報を削除しています。\nお待ちください。", kPlain},
    {IDD_UNINSTALL_CONFIRM, IDC_REMOVE_SAVES, "Button", "セーブデータも削除する",
     kAutoCheck},
    {IDD_UNINSTALL_CONFIRM, IDOK, "Button", "はい", kPlain},
    {IDD_UNINSTALL_CONFIRM, IDCANCEL, "Button", "いいえ", kPlain},
    {IDD_UNINSTALL_CONFIRM, IDC_UNINSTALL_TEXT, "Static",
     "アプリケーションをアンインストールします。\nよろしいですか？", kPlain},
    {IDD_UNINSTALL_PROGRESS, IDC_PROGRESS, "msctls_progress32", "Progress1", kPlain},
    {IDD_UNINSTALL_PROGRESS, IDC_STAGE, "Static", "アンインストールしています。",
     kPlain},
};

TEST(ProgramDialogsTest, ControlsTheLogicAndTheUserRelyOn) {
  MachineScope scope;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " control " +
                 std::to_string(row.id));
    const sim::SimControl* found = nullptr;
    // operator[] adds an empty entry for an unknown dialog ID, which has no controls, so the row
    // fails at the assertion below instead of crashing.
    for (const sim::SimControl& control :
         scope->dialogResources[row.dialog].controls) {
      if (control.id == row.id) {
        found = &control;
        break;
      }
    }
    // ASSERT is needed here rather than EXPECT, because `found` is dereferenced on the next lines.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->className, row.className);
    EXPECT_EQ(found->text, row.text);
    EXPECT_EQ(found->autoRadio, row.kind == kAutoRadio);
    EXPECT_EQ(found->autoCheck, row.kind == kAutoCheck);
    // Every control starts unchecked, so IDC_REMOVE_SAVES stays off unless the user clicks it.
    EXPECT_EQ(found->checked, 0);
  }
}

// The rows above compare literals with literals that go through the same conversion, so they would
// agree under any character set. Only raw bytes pin down what the program actually receives.
TEST(ProgramDialogsTest, TextsAreCodePage932Bytes) {
  MachineScope scope;
  // ｷｬﾝｾﾙ, the first control: half-width katakana take one byte each.
  EXPECT_EQ(scope->dialogResources[IDD_INSTALL_PROGRESS].controls.at(0).text,
            "\xB7\xAC\xDD\xBE\xD9");
}

}  // namespace

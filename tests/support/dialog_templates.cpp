// The dialogs of resources/setup.rc as the simulation builds them: the
// controls in template order with their texts, and the caption at load.
// dialog_templates_unittest.cpp keeps this table in step with the .rc.
// DialogTemplate stays in namespace sim for the test that reads it.
#include "tests/support/dialog_templates.h"
#include "resources/resource_ids.h"

namespace sim {
namespace {

const int kNoId = -1;  // group boxes and labels

SimControl Button(int id, const char* text) {
  return SimControl{id, "Button", text};
}

SimControl AutoRadio(int id, const char* text) {
  SimControl control = Button(id, text);
  control.autoRadio = true;
  return control;
}

SimControl AutoCheck(int id, const char* text) {
  SimControl control = Button(id, text);
  control.autoCheck = true;
  return control;
}

SimControl Static(int id, const char* text) {
  return SimControl{id, "Static", text};
}

SimControl Edit(int id) { return SimControl{id, "Edit", ""}; }

SimControl Progress(int id) {
  return SimControl{id, "msctls_progress32", "Progress1"};
}

}  // namespace

std::vector<SimControl> DialogTemplate(int resourceId, std::string* caption) {
  switch (resourceId) {
    case IDD_INSTALL_PROGRESS:
      *caption = "SETUP";
      return {
          Button(IDCANCEL, "ｷｬﾝｾﾙ"),
          Progress(IDC_PROGRESS),
          Static(IDC_STAGE, "ファイルのコピー中"),
          Static(IDC_CURRENT_FILE, ""),
      };
    case IDD_INSTALL_OPTIONS:
      *caption = "インストール";
      return {
          Button(IDC_BROWSE, "インストール先の変更"),
          Edit(IDC_SELECT_DIR),
          AutoRadio(IDC_TYPE0, "標準"),
          AutoRadio(IDC_TYPE1, "最大"),
          AutoRadio(IDC_TYPE2, "少なめ"),
          AutoRadio(IDC_TYPE3, "多め"),
          AutoCheck(IDC_DESKTOP_SHORTCUT,
                    "デスクトップにショートカットを作成する"),
          Button(IDOK, "インストール開始"),
          Button(IDCANCEL, "インストール中止"),
          Static(IDC_TARGET_DIR, "Static"),
          Button(kNoId, "インストールタイプ"),
          Button(kNoId, "インストール先"),
          Static(IDC_DISK_SPACE, "HDD要 0000M HDD空き 000000M"),
          Static(IDC_DESCRIPTION, "Static"),
          Static(kNoId, "インストール先："),
      };
    case IDD_ROLLBACK:
      *caption = "インストール";
      return {
          Static(kNoId, "インストール情報を削除しています。\nお待ちください。"),
      };
    case IDD_UNINSTALL_CONFIRM:
      *caption = "アンインストール";
      return {
          AutoCheck(IDC_REMOVE_SAVES, "セーブデータも削除する"),
          Button(IDOK, "はい"),
          Button(IDCANCEL, "いいえ"),
          Static(IDC_UNINSTALL_TEXT,
                 "アプリケーションをアンインストールします。\nよろしいですか？"),
      };
    case IDD_UNINSTALL_PROGRESS:
      *caption = "アンインストール";
      return {
          Progress(IDC_PROGRESS),
          Static(IDC_STAGE, "アンインストールしています。"),
      };
    default:
      // No such resource: the dialog cannot be made.
      caption->clear();
      return {};
  }
}

void LoadProgramDialogs(SimMachine& machine) {
  for (int id = IDD_INSTALL_PROGRESS; id <= IDD_UNINSTALL_PROGRESS; ++id) {
    DialogResource resource;
    resource.controls = DialogTemplate(id, &resource.caption);
    machine.dialogResources[id] = resource;
  }
}

}  // namespace sim

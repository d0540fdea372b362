#include "install/install_job.h"

#include "base/cp932.h"
#include "base/install_state.h"
#include "base/log_record_kinds.h"
#include "install/file_groups.h"
#include "install/install_errors.h"
#include "install/registry_entries.h"
#include "install/shortcuts.h"
#include "install/uninstall_entry.h"
#include "install/uninstall_log.h"
#include "resources/resource_ids.h"
#include "script/install_types.h"

namespace {

// Between the later stages the file line shows one blank, and the dialog
// gets a moment to repaint and to serve its cancel button.
void NextStage(plat::Window window) {
  plat::SetItemText(window, IDC_CURRENT_FILE, " ");
  plat::PumpMessages(window);
}

}  // namespace

void RunInstallJob(plat::Window window) {
  plat::SetItemText(window, IDC_STAGE, "ファイルをコピーしています。");
  // An earlier install of the game into the same folder: its log is
  // extended, and a rollback removes its items too. A missing file is no
  // error; one that cannot be read is not replaced, lest its items be
  // named by no log: the install stops before anything is copied.
  char logPath[kTextSize];
  TargetLogPath(logPath);
  if (MergeEarlierLog(logPath) != 0) {
    FailStage(kErrorWrite, kCannotOpenTarget, logPath);
    return;
  }
  plat::PumpMessages(window);

  CopyFileGroups(window, SelectedInstallType);
  if (InstallStatus != kStatusOk) return;

  plat::SetItemText(window, IDC_STAGE, "プログラムを登録しています。");
  NextStage(window);
  // Without COM there are no shortcuts, and that is not a failure.
  if (plat::InitializeCom() == 0) {
    CreateShortcuts(window);
    plat::UninitializeCom();
  }
  if (InstallStatus != kStatusOk) return;

  NextStage(window);
  WriteRegistryEntries(window);
  if (InstallStatus != kStatusOk) return;

  NextStage(window);
  // The entry in Windows' list of installed programs comes last, once the
  // log that names it is saved: its record goes in first, so that a failed
  // write of the entry is rolled back like any key.
  char entry[kTextSize];
  const bool listed = UninstallEntryKey(entry, sizeof entry);
  if (listed && AddLogRecord(RecordKind::kKey, entry) == kLogRefused) {
    FailStage(kErrorRegistry, kCannotWriteRegistry, nullptr);
    return;
  }
  SaveUninstallLog(window);
  if (InstallStatus != kStatusOk || !listed) return;
  WriteUninstallEntry(entry);
}

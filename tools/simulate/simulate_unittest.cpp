// The dry run against the install job run directly on the simulated
// machine, and what the publisher reads of it: a missing disc, a damaged
// file, the uninstall, a target the dialog refuses.
#include "tools/simulate/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "install/install_job.h"
#include "removal/removal_engine.h"
#include "script/crc32.h"
#include "script/setup_script.h"
#include "script/install_types.h"
#include "tests/support/host_folder.h"
#include "tests/support/machine_scope.h"
#include "tests/support/script_bytes.h"
#include "tools/exit_codes.h"
#include "tools/setupdat.h"

namespace {

const char kTarget[] = "C:\\Program Files\\Maker\\Game";
const char kDiscPrompt[] = "ゲーム ディスク2をセットしてください";

std::string CrcText(const std::string& bytes) {
  char text[16];
  snprintf(text, sizeof text, "%X", Crc32(0, bytes.data(), bytes.size()));
  return text;
}

// Two discs: the first with its files under INSTFROM (one with a Japanese
// name), the second with one file at its root; type 1 takes both.
std::vector<std::string> TwoDiscScript(const std::string& checksumOfA) {
  return {"SETUPVER,12",
          "SELECTDIR,<PROGRAMFILES>\\Maker",
          "TARGETDIR,<SELECTDIR>\\Game",
          "MENUDIR,<STARTMENU>\\Game",
          "INSTFROM,files",
          "MEDIA0,ゲーム ディスク1,DISC1",
          "MEDIA1,ゲーム ディスク2,DISC2",
          "INSTTYPE0,A,標準,x",
          "INSTTYPE1,A+B,最大,y",
          "A,data=-,表.txt=1,a.txt=1=" + checksumOfA,
          "B,1:b.bin:data\\b.bin=1",
          "STARTPRG,ゲーム,,\"<TARGETDIR>\\a.txt\" -x",
          "STARTURL,ホーム,http://example.com/",
          "REG,HKEY_LOCAL_MACHINE\\Software\\Game,Path,<TARGETDIR>",
          "REG,HKEY_CURRENT_USER\\Software\\Game,Name,プレイヤー",
          "UTITLE,ゲーム削除",
          "EXENAME,game"};
}

// The publisher's folders: the script and both discs.
struct Publisher {
  HostFolder folder;
  explicit Publisher(const std::string& checksumOfA = CrcText("alpha")) {
    folder.Write("setup.dat", ScriptBytes(TwoDiscScript(checksumOfA)));
    folder.Write("disc1/files/a.txt", "alpha");
    folder.Write(u8"disc1/files/表.txt", "hyou");
    folder.Write("disc2/b.bin", "beta");
  }
  std::string Read() const { return folder.Read("setup.dat"); }
};

// What `to` holds that `from` lacks, one line each, in a fixed order.
std::vector<std::string> Made(const MachineState& from, const MachineState& to) {
  std::vector<std::string> lines;
  for (const auto& [path, size] : to.files) {
    if (!from.files.count(path)) lines.push_back(path + " " + std::to_string(size));
  }
  for (const auto& [key, data] : to.registry) {
    bool newKey = !from.registry.count(key);
    if (newKey) lines.push_back(key);
    for (const auto& [name, value] : data.values) {
      if (newKey || !from.registry.at(key).values.count(name)) {
        lines.push_back(key + " " + name + "=" + value);
      }
    }
  }
  for (const auto& [path, s] : to.shortcuts) {
    if (!from.shortcuts.count(path)) {
      lines.push_back(path + " " + s.target + "|" + s.arguments + "|" + s.workingDirectory +
                      "|" + s.url);
    }
  }
  return lines;
}

TEST(SimulateTest, AgreesWithTheJobRunDirectly) {
  Publisher publisher;
  SimulationOptions options;
  options.setupDat = publisher.Read();
  options.media = {publisher.folder.Path("disc1"), publisher.folder.Path("disc2")};
  options.type = 1;
  SimulationResult simulated = SimulateInstall(options);
  ASSERT_EQ(SimulationOutcome::kInstalled, simulated.outcome) << simulated.errorText;

  // The same install by hand: the start checks' folders, the target made as
  // the options dialog makes it, disc 2 put in at its prompt.
  MachineScope m;
  m->AddDrive('C');
  for (const char* folder : {kSimProgramFiles, kSimStartMenuPrograms, kSimDesktop}) {
    std::filesystem::create_directories(m->HostPath(folder));
  }
  m->registry["HKEY_LOCAL_MACHINE\\Software"];
  m->registry["HKEY_CURRENT_USER\\Software"];
  m->AddDrive('E', plat::kDriveCdrom, "DISC1");
  m->WriteFile("E:\\setup.dat", publisher.Read());
  m->WriteFile("E:\\setup.exe", "");
  m->WriteFile("E:\\files\\a.txt", "alpha");
  m->WriteFile("E:\\files\\表.txt", "hyou");
  m->programPath = "E:\\setup.exe";
  const std::string disc2 = m->HostTemp() + "/disc2";
  std::filesystem::create_directories(disc2);
  std::filesystem::copy_file(publisher.folder.Path("disc2/b.bin"), disc2 + "/b.bin");
  m->user.Expect(sim::Message{kDiscPrompt, kSetupCaption,
                              plat::kMbOkCancel | plat::kMbIconWarning, nullptr})
      .Answer(plat::kIdOk, [&] {
        m->DriveOf('E')->hostRoot = disc2;
        m->DriveOf('E')->label = "DISC2";
      });
  CopyText(InstallContext.SourceDir, kTextSize, "E:");
  ASSERT_EQ(2, LoadSetupScript("setup.dat"));
  CopyText(InstallContext.SourceSubdir, kTextSize, "files");
  CopyText(InstallContext.TargetDir, kTextSize, kTarget);
  CopyText(InstallContext.StartMenuDir, kTextSize, kSimStartMenuPrograms);
  FormatText(InstallContext.MenuDir, kTextSize, "%s\\Game", kSimStartMenuPrograms);
  CopyText(InstallContext.DesktopDir, kTextSize, kSimDesktop);
  SelectedInstallType = 1;
  MachineState before = TakeState(m.machine());
  ASSERT_EQ(0, CreateDirectoriesOrRollBack(kTarget));
  RunInstallJob(nullptr);
  ASSERT_EQ(kStatusOk, InstallStatus) << InstallContext.ErrorText;

  std::vector<std::string> made = Made(before, TakeState(m.machine()));
  EXPECT_EQ(made, Made(simulated.before, simulated.installed));
  // Not two empty lists: disc 2's file came.
  EXPECT_NE(std::find(made.begin(), made.end(), std::string(kTarget) + "\\data\\b.bin 4"),
            made.end());
  EXPECT_EQ(m->ReadFile(std::string(kTarget) + "\\uinst.dat"), simulated.uninstallLog);
  ASSERT_EQ(2u, simulated.messages.size());
  EXPECT_EQ(kDiscPrompt, simulated.messages[1].text);
  EXPECT_EQ(plat::kIdOk, simulated.messages[1].answer);
}

ToolOutcome Setupdat(const std::vector<std::string>& args) {
  return CaptureTool([&](FILE* out, FILE* err) { return SetupdatMain(args, out, err); });
}

TEST(SimulateTest, TellsThePublisherWhatThePlayerMeets) {
  Publisher good;
  Publisher damaged("12345678");
  auto run = [](const Publisher& p, std::vector<std::string> extra, bool secondDisc = true) {
    std::vector<std::string> args = {"simulate", p.folder.Path("setup.dat"), "--media",
                                     p.folder.Path("disc1")};
    if (secondDisc) args.insert(args.end(), {"--media", p.folder.Path("disc2")});
    args.insert(args.end(), extra.begin(), extra.end());
    return Setupdat(args);
  };
  const struct {
    const char* name;
    ToolOutcome run;
    int code;
    std::vector<std::string> shown;  // each on standard output
  } cases[] = {
      {"a missing disc is asked for and cancelled", run(good, {"--type", "1"}, false),
       kExitNotInstalled,
       {u8"\"ゲーム ディスク2をセットしてください\" (インストール; OK/Cancel, warning icon)"
        u8" -> Cancel\n",
        "\n    no other --media folder holds the disc asked for\n",
        "result: cancelled, then rolled back\n",
        "files and folders left after the rollback:\n  none\n"}},
      {"a damaged file fails with the installer's text", run(damaged, {}),
       kExitNotInstalled,
       {u8"result: failed while reading the media: \"E:\\files\\a.txt\"の読み込み中\\r\\n"
        u8"ファイルが壊れている可能性があります。; then rolled back\n",
        "files and folders left after the rollback:\n  none\n"
        "registry keys and values left after the rollback:\n  none\n"}},
      {"the uninstall leaves nothing of the install",
       run(good, {"--type", "1", "--uninstall"}), kExitOk,
       {"result: installed\n",
        u8"  C:\\Program Files\\Maker\\Game\\表.txt  4 bytes\n",
        u8"  C:\\Users\\Player\\Desktop\\ゲーム.lnk  shortcut\n",
        "  HKEY_LOCAL_MACHINE\\Software\\Game\n    Path = C:\\Program Files\\Maker\\Game\n",
        u8"uinst.dat, ", u8"  U ゲーム削除\n",
        "files and folders left after the uninstall:\n  none\n"
        "registry keys and values left after the uninstall:\n  none\n"
        "files the uninstaller could not delete: none\n"}},
      {"a target on the CD-ROM drive is refused", run(good, {"--target", "E:\\Game"}),
       kExitNotInstalled,
       {u8"\"E:\\Gameにはインストールできません。\" (インストール; OK, information icon)"
        u8" -> OK\n",
        "result: the options dialog does not take the target folder"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.code, c.run.code) << c.run.err;
    for (const std::string& text : c.shown) {
      EXPECT_NE(std::string::npos, c.run.out.find(text)) << text << "\nin:\n" << c.run.out;
    }
  }
}

TEST(SimulateTest, CommandLine) {
  Publisher p;
  const std::string dat = p.folder.Path("setup.dat"), disc1 = p.folder.Path("disc1");
  const struct {
    std::vector<std::string> args;
    int code;
    std::string text;  // on standard error
  } cases[] = {
      {{"simulate", dat}, kExitUsage, "expected setup.dat and --media DIR"},
      {{"simulate", dat, "--media", disc1, "--type", "x"}, kExitUsage,
       "--type takes an install type number"},
      {{"simulate", dat, "--media", disc1, "--type", "2"}, kExitUsage,
       "--type 2: the options dialog offers types 0 to 1"},
      {{"simulate", dat, "--media", disc1, "--media", disc1, "--media", disc1}, kExitUsage,
       "3 --media folders for 2 media"},
      {{"simulate", dat, "--media", p.folder.Path("none")}, kExitIo, "no folder"},
  };
  for (const auto& c : cases) {
    ToolOutcome run = Setupdat(c.args);
    EXPECT_EQ(c.code, run.code) << c.text;
    EXPECT_NE(std::string::npos, run.err.find(c.text)) << run.err;
  }
  EXPECT_NE(std::string::npos,
            Setupdat({"simulate", "--help"}).out.find("usage: setupdat simulate setup.dat"));
}

}  // namespace

// The dry run as the publisher reads it: the installer's whole road from
// setup.exe to its exit code, a missing disc, a damaged file, the
// uninstall, what the options dialog refuses, and the closing question.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/crc32.h"
#include "tests/support/host_folder.h"
#include "tests/support/script_bytes.h"
#include "tools/command/exit_codes.h"
#include "tools/setupdat.h"

namespace {

// Gives the CRC-32 of `bytes`, starting from 0, as uppercase hex without padding, the form the A
// group's checksum field takes.
std::string CrcText(const std::string& bytes) {
  char text[16];
  snprintf(text, sizeof text, "%X", Crc32(0, bytes.data(), bytes.size()));
  return text;
}

// Two discs: the first with its files under INSTFROM (one with a Japanese
// name), the second with one file at its root; type 1 takes both. `more`
// entries go first, so that they win over the same keys.
std::vector<std::string> TwoDiscScript(const std::string& checksumOfA,
                                       const std::vector<std::string>& more) {
  std::vector<std::string> script = {"SETUPVER,12",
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
  // For `deep`, its TARGETDIR line comes before the default one, so the deeper folder is the one
  // used.
  script.insert(script.begin(), more.begin(), more.end());
  return script;
}

// The publisher's folders: the script and both discs.
struct Publisher {
  HostFolder folder;
  // By default a.txt's checksum matches its bytes "alpha"; any other value, as the damaged
  // publisher gives, makes the read of a.txt fail.
  explicit Publisher(const std::string& checksumOfA = CrcText("alpha"),
                     const std::vector<std::string>& more = {}) {
    folder.Write("setup.dat", ScriptBytes(TwoDiscScript(checksumOfA, more)));
    // disc1 holds its files under the INSTFROM folder and disc2 holds its file at the root,
    // matching the script's two MEDIA entries.
    folder.Write("disc1/files/a.txt", "alpha");
    folder.Write(u8"disc1/files/表.txt", "hyou");
    folder.Write("disc2/b.bin", "beta");
  }
  std::string Read() const { return folder.Read("setup.dat"); }
};

// Runs the whole command line as the tool's main would, and captures standard output, standard
// error and the exit code.
ToolOutcome Setupdat(const std::vector<std::string>& args) {
  return CaptureTool([&](FILE* out, FILE* err) { return SetupdatMain(args, out, err); });
}

TEST(SimulateTest, TellsThePublisherWhatThePlayerMeets) {
  Publisher good;
  Publisher damaged("12345678");
  // The finished publisher adds a message to agree to, a document opened after the install, and
  // the program the closing question offers to start.
  const std::vector<std::string> afterwards = {
      "MESSAGE,読んでください\\n同意しますか？", "DOC,<TARGETDIR>\\表.txt",
      "EXEC,<TARGETDIR>\\a.txt"};
  Publisher finished(CrcText("alpha"), afterwards);
  // The case expects a.txt to start at once as the player, and the installer to end with exit code
  // 0.
  Publisher started(CrcText("alpha"), {"EXEC!,<TARGETDIR>\\a.txt", "EXEC,<TARGETDIR>\\x.exe"});
  // Adding 190 characters below SELECTDIR pushes the install folder past what the options dialog
  // accepts.
  Publisher deep(CrcText("alpha"), {"TARGETDIR,<SELECTDIR>\\" + std::string(190, 'x')});
  // Without secondDisc only disc1 is given, so the installer's request for disc 2 finds no folder
  // and the player cancels.
  auto run = [](const Publisher& p, std::vector<std::string> extra, bool secondDisc = true) {
    std::vector<std::string> args = {"simulate", p.folder.Path("setup.dat"), "--media",
                                     p.folder.Path("disc1")};
    if (secondDisc) args.insert(args.end(), {"--media", p.folder.Path("disc2")});
    args.insert(args.end(), extra.begin(), extra.end());
    return Setupdat(args);
  };
  // The closing question up to the player's answer; each case appends Yes or No, depending on
  // --no-launch.
  const std::string question =
      u8"    message \"インストールが終了しました。\\nゲームを起動しますか？\" (インストール; Yes/No) -> ";
  const struct {
    const char* name;
    ToolOutcome run;
    ToolExit code;
    std::vector<std::string> shown;  // each on standard output, in this order
  } cases[] = {
      {"a missing disc is asked for and cancelled", run(good, {"--type", "1"}, false),
       ToolExit::kNotInstalled,
       {"  E:\\setup.exe starts\n",
        "    started: \"C:\\Users\\setup\\AppData\\Local\\Temp\\torvane_000102030405060708090a0b0c0d0e0f\\setup_torvane.exe\" -c \"E:\"",
        "  C:\\Users\\setup\\AppData\\Local\\Temp\\torvane_000102030405060708090a0b0c0d0e0f\\setup_torvane.exe -c \"E:\" starts\n",
        u8"    message \"ゲーム ディスク2をセットしてください\" (インストール; OK/Cancel, "
        u8"warning icon) -> Cancel\n      no other --media folder holds the disc asked for\n",
        u8"    message \"インストールを中止しました。\"",
        "result: cancelled, then rolled back\n",
        "files and folders left after the rollback:\n  none\n"}},
      {"a damaged file fails with the installer's text", run(damaged, {}), ToolExit::kNotInstalled,
       {u8"    message \"インストール中にエラーが発生しました。(メディア読み込み中)\\r\\n"
        u8"\"E:\\files\\a.txt\"の読み込み中\\r\\nファイルが壊れている可能性があります。\"",
        u8"result: failed while reading the media: \"E:\\files\\a.txt\"の読み込み中\\r\\n"
        u8"ファイルが壊れている可能性があります。; then rolled back\n",
        u8"  C:\\Program Files\\Maker\\Game\\uinst.exe  0 bytes\n",
        "files and folders left after the rollback:\n  none\n"
        "registry keys and values left after the rollback:\n  none\n"}},
      {"the uninstall leaves nothing of the install",
       run(good, {"--type", "1", "--uninstall"}), ToolExit::kOk,
       {"accounts:\n  the administrator who installs: setup (C:\\Users\\setup)",
        "  the player at the desktop: Player (C:\\Users\\Player, S-1-5-21-",
        u8"install type 1 (最大), folder \"C:\\Program Files\\Maker\", install folder "
        u8"\"C:\\Program Files\\Maker\\Game\"",
        u8"  C:\\Program Files\\Maker\\Game\\uinst.exe starts\n",
        u8"    uninstall question \"アプリケーションをアンインストールします。\\nよろしいですか？\""
        u8" (ゲーム削除), no save-data box -> はい\n",
        "result: installed\n", u8"  C:\\Program Files\\Maker\\Game\\表.txt  4 bytes\n",
        u8"  C:\\Users\\Player\\Desktop\\ゲーム.lnk  shortcut\n",
        "  HKEY_LOCAL_MACHINE\\Software\\Game\n    Path = C:\\Program Files\\Maker\\Game\n",
        "  HKEY_USERS\\S-1-5-21-", u8"  U ゲーム削除\n",
        "deleted at the next start of Windows:\n"
        "  C:\\Users\\setup\\AppData\\Local\\Temp\\torvane_000102030405060708090a0b0c0d0e0f\\setup_torvane.exe\n"
        "  C:\\Users\\setup\\AppData\\Local\\Temp\\torvane_000102030405060708090a0b0c0d0e0f\n"
        "  C:\\Users\\setup\\AppData\\Local\\Temp\\torvane_101112131415161718191a1b1c1d1e1f\\uinst_torvane.exe\n"
        "  C:\\Users\\setup\\AppData\\Local\\Temp\\torvane_101112131415161718191a1b1c1d1e1f\n",
        "files and folders left after the uninstall:\n  none\n"
        "registry keys and values left after the uninstall:\n  none\n"
        "files the uninstaller could not delete: none\n"}},
      {"the whole road to the last question", run(finished, {"--type", "1"}), ToolExit::kOk,
       {u8"    message \"読んでください\\r\\n同意しますか？\" (インストール; Yes/No) -> Yes\n",
        "    options dialog ",
        u8"    started: C:\\WINDOWS\\notepad.exe C:\\Program Files\\Maker\\Game\\表.txt",
        question + "Yes\n",
        "    started: C:\\Program Files\\Maker\\Game\\a.txt (in C:\\Program Files\\Maker\\Game,"
        " as the player Player)\n    ends, exit code 98\n"}},
      {"no launch", run(finished, {"--no-launch"}), ToolExit::kOk,
       {question + "No\n    ends, exit code 0\n"}},
      {"EXEC! starts at once and asks nothing", run(started, {}), ToolExit::kOk,
       {"    started: C:\\Program Files\\Maker\\Game\\a.txt (in C:\\Program Files\\Maker\\Game,"
        " as the player Player)\n    ends, exit code 0\n"}},
      {"a target on the CD-ROM drive is refused", run(good, {"--target", "E:\\Games"}),
       ToolExit::kNotInstalled,
       {u8"folder \"E:\\Games\", install folder \"E:\\Games\\Game\"",
        u8"    message \"E:\\Games\\Gameにはインストールできません。\" (インストール; OK, "
        u8"information icon) -> OK\n    options dialog stays open -> Cancel\n",
        "result: the options dialog does not take the install folder"}},
      {"a target too deep is no path", run(deep, {}), ToolExit::kNotInstalled,
       {u8"install folder \"インストール先が深すぎます\"",
        u8"    message \"インストール先が深すぎます\" (インストール; OK, information icon) -> OK\n",
        "result: the options dialog does not take the install folder"}},
  };
  // Each expected text must appear after the end of the previous match, so the check covers both
  // content and order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A wrong exit code prints the captured standard error to show why.
    EXPECT_EQ(c.code, ToolExit(c.run.code)) << c.run.err;
    size_t at = 0;
    for (const std::string& text : c.shown) {
      size_t found = c.run.out.find(text, at);
      EXPECT_NE(std::string::npos, found) << text << "\nin:\n" << c.run.out;
      // A miss leaves `at` where it was, so the texts after it are still looked for.
      if (found != std::string::npos) at = found + text.size();
    }
  }
}

// Each bad command line must exit with its code and name the problem on standard error.
TEST(SimulateTest, CommandLine) {
  Publisher p;
  const std::string dat = p.folder.Path("setup.dat"), disc1 = p.folder.Path("disc1");
  // Used as a disc, this setup.dat differs from `dat` and replaces it; with INSTTYPE0 and
  // INSTTYPE2, the expected range is 0 to 1.
  p.folder.Write("own/setup.dat", ScriptBytes({"SETUPVER,11", "INSTTYPE0,A,n,d", "INSTTYPE2,A,n,d"}));
  const struct {
    std::vector<std::string> args;
    ToolExit code;
    std::string text;  // on standard error
  } cases[] = {
      {{"simulate", dat}, ToolExit::kUsage, "expected setup.dat and --media DIR"},
      {{"simulate", dat, "--media", disc1, "--type", "x"}, ToolExit::kUsage,
       "--type x: the options dialog of " + dat + " offers types 0 to 1"},
      {{"simulate", dat, "--media", disc1, "--type", "2"}, ToolExit::kUsage,
       "--type 2: the options dialog of " + dat + " offers types 0 to 1"},
      {{"simulate", dat, "--media", disc1, "--media", disc1, "--media", disc1}, ToolExit::kUsage,
       "3 --media folders for 2 media"},
      // The disc's own setup.dat runs; its dialog offers types by count.
      {{"simulate", dat, "--media", p.folder.Path("own"), "--type", "2"}, ToolExit::kUsage,
       "--type 2: the options dialog of " + p.folder.Path("own/setup.dat") + " offers types 0 to 1"},
      {{"simulate", dat, "--media", p.folder.Path("none")}, ToolExit::kIo,
       "--media " + p.folder.Path("none") + ": no such folder or disc image"},
  };
  for (const auto& c : cases) {
    ToolOutcome run = Setupdat(c.args);
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.text;
    EXPECT_NE(std::string::npos, run.err.find(c.text)) << run.err;
  }
  // --help prints the usage on standard output rather than as an error.
  EXPECT_NE(std::string::npos,
            Setupdat({"simulate", "--help"}).out.find("usage: setupdat simulate setup.dat"));
}

}  // namespace

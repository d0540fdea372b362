// The command line as the publisher meets it: exit codes, help, messages
// with file and line or offset, and what is (not) written.
#include "tools/setupdat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_folder.h"
#include "tools/command/exit_codes.h"

namespace {

// Runs the tool in the test's process through CaptureTool, which hands SetupdatMain two streams.
// The returned ToolOutcome carries the exit code and what each stream received.
ToolOutcome Setupdat(const std::vector<std::string>& args) {
  return CaptureTool([&](FILE* out, FILE* err) { return SetupdatMain(args, out, err); });
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Covers each route through RunCommand and the first argument checks of the commands. Each case
// states the exit code and the stream its text must reach.
TEST(SetupdatTest, HelpUsageAndExitCodes) {
  struct Case {
    std::vector<std::string> args;
    ToolExit code;
    bool onOut;  // the text is on standard output, else on standard error
    std::string text;
  } cases[] = {
      {{"--help"}, ToolExit::kOk, true, "usage: setupdat COMMAND"},
      {{}, ToolExit::kUsage, false, "usage: setupdat COMMAND"},
      {{"build", "--help"}, ToolExit::kOk, true, "usage: setupdat build SOURCE -o setup.dat"},
      {{"verify", "--help"}, ToolExit::kOk, true, "usage: setupdat verify setup.dat --media DIR"},
      {{"dump", "-h"}, ToolExit::kOk, true, "usage: setupdat dump FILE"},
      {{"frobnicate"}, ToolExit::kUsage, false, "setupdat: unknown command \"frobnicate\""},
      {{"build", "s.txt"}, ToolExit::kUsage, false, "expected one SOURCE and one -o OUTPUT"},
      {{"build", "s.txt", "-o"}, ToolExit::kUsage, false, "setupdat: build: -o needs a value"},
      {{"build", "s.txt", "-o", "x", "--fast"}, ToolExit::kUsage, false, "unknown option --fast"},
      {{"verify", "x.dat"}, ToolExit::kUsage, false, "expected setup.dat and --media DIR"},
      {{"dump", "a", "b"}, ToolExit::kUsage, false, "dump: expected one FILE"},
      {{"dump", "/nonexistent/setup.dat"}, ToolExit::kIo, false,
       "cannot read /nonexistent/setup.dat: No such file or directory"},
      {{"verify", "/dev/null", "--media", "/nonexistent"}, ToolExit::kIo, false,
       "verify: --media /nonexistent: no such folder or disc image"},
  };
  // Only part of each message is matched, so wording after that part may change without breaking a
  // case.
  for (const Case& c : cases) {
    ToolOutcome run = Setupdat(c.args);
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.text;
    EXPECT_TRUE(Holds(c.onOut ? run.out : run.err, c.text)) << run.out << run.err;
  }
  // The installer's test switches stay out of the publisher's help.
  EXPECT_FALSE(Holds(Setupdat({"build", "--help"}).out, "--no-trailer"));
}

// build, dump, build again: the same bytes, also after sizes and checksums
// were filled in from the media.
TEST(SetupdatTest, RoundTripsGiveTheSameBytes) {
  // Medium 0 lies under media/ with the INSTFROM folder ゲーム, and medium 1 under disc2/. At 3001
  // bytes, b.dat comes to 3 KiB when its size is filled in.
  HostFolder folder;
  folder.Write(u8"media/ゲーム/ソ表.bin", "hello");
  folder.Write("disc2/b.dat", std::string(3001, 'x'));
  const std::string base = u8"SETUPVER,12\nINSTTYPE0,A,標準,1行目\\n2行目\nTARGETDIR,C:\\G\n";
  struct Case {
    const char* name;
    std::string source;
    bool media;
  } cases[] = {
      {"plain", base + u8"A,a.bin=1=3610A686\nTITLE,ソフト表\n", false},
      {"version 11", u8"SETUPVER,11\nINSTTYPE0,A,n,d\nA,a.bin\nTARGETDIR,C:\\G\n", false},
      {"filled", base + u8"INSTFROM,ゲーム\nMEDIA1,ディスク2,D2\nA,data=-,ソ表.bin,1:b.dat:d\\b\n",
       true},
      {"comments and blanks", u8"# x\n\n" + base + u8"A,a=1\nNOTE,  ,#\n", false},
  };
  // Each case rewrites source.txt. Only the filled case passes --media, one per medium, in the
  // order 0 and then MEDIA1.
  for (const Case& c : cases) {
    folder.Write("source.txt", c.source);
    std::vector<std::string> build = {"build", folder.Path("source.txt"), "-o",
                                      folder.Path("a.dat")};
    if (c.media) {
      build.insert(build.end(), {"--media", folder.Path("media"), "--media",
                                 folder.Path("disc2")});
    }
    // The first build writes sizes and CRCs from the media, and the dump prints them. The second
    // build therefore needs no --media and must still give identical bytes.
    ASSERT_EQ(ToolExit::kOk, ToolExit(Setupdat(build).code)) << c.name;
    ToolOutcome dump = Setupdat({"dump", folder.Path("a.dat")});
    ASSERT_EQ(ToolExit::kOk, ToolExit(dump.code)) << c.name << dump.err;
    folder.Write("dump.txt", dump.out);
    ASSERT_EQ(ToolExit::kOk,
              ToolExit(
                  Setupdat({"build", folder.Path("dump.txt"), "-o", folder.Path("b.dat")}).code))
        << c.name;
    EXPECT_EQ(folder.Read("a.dat"), folder.Read("b.dat")) << c.name;
  }
}

// out.dat is pre-filled with "old" so that each case shows a refused build leaves the existing
// file untouched.
TEST(SetupdatTest, BuildRefusesWithFileAndLineAndWritesNothing) {
  HostFolder folder;
  folder.Write("out.dat", "old");
  struct Case {
    std::string source;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a,b=1\n", {},
       ":3: A: entry \"a\": no '=': the installer would take \"a,b=1\" as one file name"},
      {"INSTTYPE0,A,n,d\nA,a=1\n", {}, "source.txt: no SETUPVER entry"},
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a=1,b:..\\x=-\nTARGETDIR,C:\\G\n", {},
       ":3: A: a \".\" or \"..\" name: a destination could leave its folder"},
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a=1\n"
       "REG,?INSTTYPE0?HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run,"
       "Game,x\nTARGETDIR,C:\\G\n",
       {},
       ":4: REG: a key every Windows has: a key the uninstaller could never remove"},
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a=1\nREG,HKEY_CURRENT_USER\\<K>,n,d\n"
       "K,Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\nTARGETDIR,C:\\G\n",
       {},
       ":4: REG: the key yields HKEY_CURRENT_USER\\Software\\Microsoft\\Windows"},
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a=1\n", {"--no-trailer", "--bad-trailer"},
       "--no-trailer and --bad-trailer exclude each other"},
  };
  for (const Case& c : cases) {
    folder.Write("source.txt", c.source);
    std::vector<std::string> args = {"build", folder.Path("source.txt"), "-o",
                                     folder.Path("out.dat")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolOutcome run = Setupdat(args);
    // Every refusal gives kRefused, the option clash included.
    EXPECT_EQ(ToolExit::kRefused, ToolExit(run.code)) << c.message;
    // Most messages follow the source path directly with :LINE. The second form also matches a
    // message that names the source itself without a line, as "no SETUPVER" does, or no path at
    // all, as the option clash does.
    EXPECT_TRUE(Holds(run.err, folder.Path("source.txt") + c.message) ||
                Holds(run.err, c.message)) << run.err;
    EXPECT_TRUE(Holds(run.err, "setupdat: nothing written to " + folder.Path("out.dat")));
    EXPECT_EQ("old", folder.Read("out.dat"));
  }
}

// Each slip of a publisher's that builds a setup.dat the installer reads
// otherwise than meant, in a script otherwise whole: its warning, with
// line (and column), and --strict refusing to write.
TEST(SetupdatTest, SlipsAreWarnedWithTheirLineAndStrictRefusesThem) {
  const std::string whole =
      "SETUPVER,12\nTITLE,t\nSELECTDIR,<PROGRAMFILES>\\M\nTARGETDIR,<SELECTDIR>\\G\n"
      "MENUDIR,<STARTMENU>\\G\nINSTTYPE0,A,n,d\nINSTTYPE1,A,m,d\nA,a=1\nUNINST,u\n"
      "UTITLE,t\nEXENAME,g\n";
  // 18001 folder entries in a group B, which the edited INSTTYPE1 names. They bring that type to
  // about 18002 uinst.dat records, near the 20000 the log holds.
  std::string manyFolders = "B";
  for (int i = 0; i < 18001; ++i) manyFolders += ",f" + std::to_string(i) + "=-";
  HostFolder folder;
  folder.Write("media/a", "a");
  folder.Write("media/big.bin", "");
  // resize_file extends big.bin to 4 GiB + 1 = 4294967297 bytes. Its entry's 4194305 is that size
  // in KiB rounded up, since 4294967297 / 1024 is just over 4194304.
  std::filesystem::resize_file(folder.Path("media/big.bin"), (4ull << 30) + 1);
  struct Case {
    std::string from, to;  // the script's text replaced; from "" appends
    std::string warning;
  } cases[] = {
      {"", "TITEL,x\n", ":12: warning: unknown key \"TITEL\": the installer never reads it; "
                        "did you mean TITLE?"},
      {"", "title,x\n", ":12: warning: unknown key \"title\": the installer never reads it; "
                        "did you mean TITLE? Keys are written in capitals."},
      {"", "STRATPRG,n,,c\n", ":12: warning: unknown key \"STRATPRG\": the installer never "
                              "reads it; did you mean STARTPRG?"},
      {"INSTTYPE1", "INSTYPE1", ":7: warning: unknown key \"INSTYPE1\": the installer never "
                                "reads it; did you mean INSTTYPE1?"},
      {"", "REG,HKEY_LOCAL_MACHIEN\\S,n,d\n",
       ":12:5: warning: REG: \"HKEY_LOCAL_MACHIEN\" is no root the installer writes: the key "
       "goes into uinst.dat, but no value is written; did you mean HKEY_LOCAL_MACHINE?"},
      {"", "TITLE,again\n",
       ":12: warning: \"TITLE\" again: the installer reads only the first, on line 2"},
      {"", "A,b=1\n", ":12: warning: group \"A\" has a second line: the installer reads only "
                      "the first, on line 8"},
      {"", "STARTPRG,?INSTTYPE3?n,,c\n",
       ":12:10: warning: STARTPRG: the condition \"?INSTTYPE3?\" names install type 3; the "
       "options dialog offers types 0 to 1; this entry is never made"},
      {"", "STARTPRG,n,c\n", ":12:13: warning: STARTPRG without its command"},
      {"INSTTYPE1,A,m", "INSTTYPE1,A+A,m", ":7: warning: INSTTYPE1 names group \"A\" again: the "
                                           "installer copies its files twice"},
      {"", "UENTRY,no\n", ":12: warning: UENTRY \"no\": only 0 leaves the game out of "
                          "Windows' list of installed programs; this puts it in"},
      {"", "UENTRY,0\nUPUBLISHER,p\n", ":13: warning: UPUBLISHER: shown only in Windows' "
                                       "list of installed programs, which UENTRY,0 leaves"},
      {"UNINST,u\n", "", ": warning: no UNINST: the uninstaller asks its general question"},
      {"EXENAME,g\n", "", ": warning: no EXENAME: the uninstaller cannot tell that the game "
                          "runs"},
      {"<SELECTDIR>\\G", "<SELECTDIR>\\" + std::string(190, 'g'),
       u8":4: warning: TARGETDIR gives 209 bytes on a typical machine (C:\\Program Files, the "
       u8"player's folders under C:\\Users\\Player): the options dialog refuses a target "
       u8"over 200 bytes (\"インストール先が深すぎます\")"},
      {"A,a=1", "A,a=1,big.bin=4194305",
       ":8: warning: A: entry \"big.bin=4194305\": " + folder.Path("media/big.bin") +
           " has 4294967297 bytes: a disc's file system holds files up to 4 GiB - 1"},
      {"A,m,d", "A+B,m,d\n" + manyFolders, ":7: warning: INSTTYPE1 makes about 18002 records "
                                           "in uinst.dat; the log holds 20000"},
  };
  for (const Case& c : cases) {
    std::string source = whole;
    if (c.from.empty()) {
      source += c.to;
    } else {
      // Only the first occurrence is replaced, and for each from string that is the line the
      // warning names.
      source.replace(source.find(c.from), c.from.size(), c.to);
    }
    folder.Write("source.txt", source);
    ToolOutcome run = Setupdat({"build", folder.Path("source.txt"), "-o", folder.Path("out.dat"),
                                "--media", folder.Path("media"), "--strict"});
    EXPECT_EQ(ToolExit::kStrict, ToolExit(run.code)) << c.warning;
    EXPECT_TRUE(Holds(run.err, folder.Path("source.txt") + c.warning)) << run.err;
    EXPECT_TRUE(Holds(run.err, "; nothing written to " + folder.Path("out.dat"))) << run.err;
    // out.dat never existed in this folder, so its absence shows that no case wrote it.
    EXPECT_FALSE(folder.Exists("out.dat"));
  }
}

// What build prints besides its diagnostics, and where it writes.
TEST(SetupdatTest, BuildReportsEveryPhaseOnceAndSummarises) {
  // media/a.bin holds 5 bytes, which the summary counts as 1 KiB.
  HostFolder folder;
  folder.Write("media/a.bin", "hello");
  const std::string script =
      u8"SETUPVER,12\nINSTTYPE0,A+B,標準,d\nMEDIA0,ディスク1,D1\nTARGETDIR,C:\\G\n";
  struct Case {
    std::string source;
    std::vector<std::string> options;
    ToolExit code;
    std::string out;
    std::vector<std::string> err;  // in this order
  } cases[] = {
      {script + "A,a.bin\nB,b.bin\n", {"-o", "OUT"}, ToolExit::kOk,
       u8"setupdat: wrote OUT: ",
       {"A: entry \"a.bin\": no size and no checksum (give --media to fill in the size and "
        "CRC-32 of entries without them)\nSRC:6: warning: B: entry \"b.bin\": no size and no "
        "checksum\n"}},
      {script + "A,a.bin\n", {"-o", "OUT", "--media", "MEDIA"}, ToolExit::kOk,
       u8"  install types: 1 (0 標準)\n  groups: 2 (A, B)\n  folders: 0\n"
       u8"  medium 0 (ディスク1): 1 file, 1 KiB\n", {}},
      {script + "A,a.bin\n", {"-o", "OUT", "--media", "MEDIA", "-q", "-v"}, ToolExit::kOk,
       "filled A: a.bin=1=3610A686  (", {}},
      {"TITEL,x\nSETUPVER,12\nINSTTYPE0,A,n,\xF0\x9F\x98\x80\nA,x=1,,y=1\n", {"-o", "OUT"},
       ToolExit::kRefused, "",
       {"SRC:1: warning: unknown key \"TITEL\"",
        "SRC:3: U+1F600 (\xF0\x9F\x98\x80) is not in code page 932",
        "SRC:4: A: entry \"\": empty entry", "setupdat: nothing written to OUT"}},
      {script + "A,a.bin\n", {"-o", "OUT", "--media", "NONE"}, ToolExit::kIo, "",
       {"SRC: --media NONE: no such folder or disc image"}},
      {script, {"-o", "/nonexistent/x.dat"}, ToolExit::kIo, "",
       {"setupdat: cannot write /nonexistent/x.dat: No such file or directory"}},
  };
  // Replaces each placeholder word with the path of that name in the temporary folder, in options
  // and expected texts alike. Each search restarts from the front, so every occurrence is
  // replaced.
  auto expand = [&](std::string text) {
    for (const auto& [word, path] : {std::pair<std::string, std::string>{"SRC", "source.txt"},
                                     {"OUT", "out.dat"}, {"MEDIA", "media"}, {"NONE", "none"}}) {
      for (size_t at; (at = text.find(word)) != std::string::npos;) {
        text.replace(at, word.size(), folder.Path(path));
      }
    }
    return text;
  };
  // The first case has no --media. a.bin and b.bin are each the only, and so the last, entry of
  // their group, so they are warned about and the build still writes.
  for (const Case& c : cases) {
    folder.Write("source.txt", c.source);
    std::vector<std::string> args = {"build", folder.Path("source.txt")};
    for (const std::string& option : c.options) args.push_back(expand(option));
    ToolOutcome run = Setupdat(args);
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.source << run.err;
    EXPECT_TRUE(Holds(run.out, expand(c.out))) << run.out;
    // Expected error texts must appear in the listed order. Each search starts where the previous
    // one matched, so the fourth case checks that an unknown key, a character outside code page
    // 932 and an empty entry are reported together, by line, before the refusal.
    size_t at = 0;
    for (const std::string& text : c.err) {
      at = run.err.find(expand(text), at);
      EXPECT_NE(std::string::npos, at) << text << "\nin:\n" << run.err;
    }
  }
  // -o -: the bytes on standard output, the summary beside the warnings.
  folder.Write("source.txt", script + "A,a.bin=1\nB,b=1\n");
  // With -o -, the bytes go to standard output and must equal the file a second build writes. The
  // "wrote" line moves to standard error.
  ToolOutcome toOut = Setupdat({"build", folder.Path("source.txt"), "-o", "-"});
  ASSERT_EQ(ToolExit::kOk,
            ToolExit(Setupdat({"build", folder.Path("source.txt"), "-o", folder.Path("a.dat")}).code));
  EXPECT_EQ(folder.Read("a.dat"), toOut.out);
  EXPECT_TRUE(Holds(toOut.err, "setupdat: wrote standard output: ")) << toOut.err;
}

// Each case builds setup.dat from fresh media, changes one thing and runs verify. flip alters one
// bit at offset 1234, so the size stays and only the CRC differs. grow adds 1024 bytes for 4025 in
// all, 4 KiB against the entry's 3.
TEST(SetupdatTest, VerifyCatchesAFlippedByteAndAMissingFile) {
  struct Case {
    const char* change;
    ToolExit code;
    std::vector<std::string> messages;
  } cases[] = {
      {"none", ToolExit::kOk, {}},
      {"flip", ToolExit::kMismatch,
       {"setup.dat: A: entry \"1:b.dat=3=B22A8F4F\": ", "/disc2/b.dat: its CRC-32 is ",
        ", the entry says B22A8F4F"}},
      {"remove", ToolExit::kMismatch, {"setup.dat: A: entry \"a.bin=1=3610A686\": missing file "}},
      {"grow", ToolExit::kMismatch, {"the file has 4 KiB, the entry says 3"}},
      {"elsewhere", ToolExit::kMismatch,
       {"/media/a.bin; it lies on disc 2, MEDIA1's: ", "/disc2/a.bin\n"}},
      {u8"ガ〜.txt", ToolExit::kMismatch,
       {u8"/media/ガ～.txt; the medium holds ", u8"/media/ガ〜.txt, which looks the same: it has "
        u8"U+301C (〜) where the entry has U+FF5E (～)"}},
      {u8"カ\u3099～.txt", ToolExit::kMismatch,
       {u8"which looks the same: it has U+30AB (カ) U+3099", u8"where the entry has U+30AC (ガ)"}},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    folder.Write("media/a.bin", "hello");
    std::string b(3001, 'x');
    folder.Write("disc2/b.dat", b);
    // ガ～ ends in the fullwidth tilde U+FF5E. The last two cases rename the file to look-alikes:
    // one with the wave dash U+301C, one with カ plus the combining mark U+3099 instead of the
    // single ガ.
    folder.Write(u8"media/ガ～.txt", "");
    folder.Write("source.txt", u8"SETUPVER,12\nINSTTYPE0,A,n,d\nMEDIA1,two,TWO\n"
                               u8"A,a.bin,1:b.dat,ガ～.txt\nTARGETDIR,C:\\G\n");
    ASSERT_EQ(ToolExit::kOk, ToolExit(Setupdat({"build", folder.Path("source.txt"), "-o",
                                 folder.Path("setup.dat"), "--media", folder.Path("media"),
                                 "--media", folder.Path("disc2")}).code));
    // The changes come after the build, so setup.dat holds the original sizes and CRCs. b.dat is
    // rewritten in every case, unchanged unless flipped or grown.
    if (std::string(c.change) == "flip") b[1234] ^= 1;
    if (std::string(c.change) == "grow") b += std::string(1024, 'x');
    folder.Write("disc2/b.dat", b);
    const std::string change = c.change;
    // remove leaves a.bin nowhere. elsewhere moves it to the root of disc2, and verify names the
    // disc it found it on.
    if (change == "remove") std::remove(folder.Path("media/a.bin").c_str());
    if (change == "elsewhere") {
      std::rename(folder.Path("media/a.bin").c_str(), folder.Path("disc2/a.bin").c_str());
    }
    if (change.find(".txt") != std::string::npos) {
      std::rename(folder.Path(u8"media/ガ～.txt").c_str(), folder.Path("media/" + change).c_str());
    }

    ToolOutcome run = Setupdat({"verify", folder.Path("setup.dat"), "--media", folder.Path("media"),
                        "--media", folder.Path("disc2")});
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.change;
    for (const std::string& m : c.messages) EXPECT_TRUE(Holds(run.err, m)) << run.err;
    if (c.code == ToolExit::kOk) {
      // Three files: a.bin, b.dat and ガ～.txt, all of group A.
      EXPECT_EQ("3 files checked: every one is on its medium, as its entry says\n", run.out);
    }
  }
}

// One cause, one exit code, whichever command meets it.
TEST(SetupdatTest, ExitCodesMeanOneCauseInEveryCommand) {
  // One script and one setup.dat serve every command. Each cause then adds its --media arguments
  // to each of the four commands and must get the same exit code from all of them.
  HostFolder folder;
  folder.Write("media/a.bin", "a");
  folder.Write("bad.iso", "not an image");
  folder.Write("source.txt", "SETUPVER,12\nINSTTYPE0,A,n,d\nA,a.bin=1\nTARGETDIR,C:\\G\n");
  const std::string source = folder.Path("source.txt"), dat = folder.Path("setup.dat");
  // Built once without --media, so that verify and simulate have a setup.dat to read.
  ASSERT_EQ(0, Setupdat({"build", source, "-o", dat}).code);
  const std::vector<std::vector<std::string>> commands = {
      {"build", source, "-o", folder.Path("out.dat")},
      {"image", source, "-o", folder.Path("out")},
      {"verify", dat},
      {"simulate", dat}};
  const struct {
    std::vector<std::string> media;
    ToolExit code;
  } causes[] = {
      {{folder.Path("none")}, ToolExit::kIo},
      {{folder.Path("bad.iso")}, ToolExit::kDamaged},
      {{folder.Path("media"), folder.Path("media")}, ToolExit::kUsage},
  };
  // A path that does not exist gives the I/O code, a file that is no disc image gives the damaged
  // code, and the same folder given twice gives a usage error.
  for (const auto& cause : causes) {
    // args is copied for each command, so each cause's --media arguments go onto a fresh list.
    for (std::vector<std::string> args : commands) {
      for (const std::string& medium : cause.media) args.insert(args.end(), {"--media", medium});
      ToolOutcome run = Setupdat(args);
      EXPECT_EQ(cause.code, ToolExit(run.code)) << args[0] << " " << cause.media[0] << run.err;
    }
  }
}

TEST(SetupdatTest, DumpPrintsRecordsAndReportsDamageWithItsOffset) {
  // A three-record uninstall log: a T record, a D folder and an F file, each NUL-terminated, with
  // an empty record ending the list.
  const std::string log = std::string("Tアンインストールしますか？") + '\0' +
                          "DC:\\ゲーム" + '\0' + "FC:\\ゲーム\\表.dat" + '\0' + '\0';
  // Four trailer bytes follow at offset 17, after 12 + 4 bytes of entries and the 1-byte end
  // marker, and they do not match the CRC.
  std::string badTrailer = std::string("SETUPVER,12") + '\0' + "A,1" + '\0' + '\0' + "abcd";
  struct Case {
    const char* name;
    std::string bytes;
    ToolExit code;
    std::string out;
    std::string err;
  } cases[] = {
      {"uinst.dat", log, ToolExit::kOk,
       u8"T アンインストールしますか？\nD C:\\ゲーム\nF C:\\ゲーム\\表.dat\n"
       "SHA-256 3fe0892e2c52202b0eecc0fd151a45df4feeb12fcef3bbb6ba431530a7d1d9bc\n", ""},
      // What the uninstaller passes over only without the seal, or only
      // when the seal differs.
      {"uinst.dat",
       std::string("FC:\\G\\uinst.dat") + '\0' + "RHKEY_CURRENT_USER\\Software\\M\\G" + '\0' +
           "RHKEY_CURRENT_USER\\Software\\Classes\\M\\shell\\open" + '\0' + '\0',
       ToolExit::kOk,
       "F C:\\G\\uinst.dat\nR HKEY_CURRENT_USER\\Software\\M\\G  [changed: a key, and the "
       "log changed after its install]\nR HKEY_CURRENT_USER\\Software\\Classes\\M\\shell\\open"
       "  [unsealed: a place every program registers in, and the log has no seal]\n"
       "SHA-256 ",
       ""},
      {"uinst.dat", std::string("Q?") + '\0' + '\0', ToolExit::kDamaged,
       "Q ?\nSHA-256 8e01865c1976ef793582b5ba95a4ed89fdee43ae7e7ed53aec1bd0493579132f\n",
       "uinst.dat: offset 0: record type 0x51 is none of F, D, R, O, E, T, U"},
      {"UINST.DAT", std::string("Fa\x81") + '\0' + '\0', ToolExit::kDamaged,
       u8"F a\uFFFD  [foreign: not an absolute path (X:\\...)]\n"
       "SHA-256 8648d1c12996b368dc27b30bef51e79ad9fc4eea6bc686f61c61ae090e74877e\n",
       "UINST.DAT: offset 2: no code page 932 character here"},
      {"setup.dat", badTrailer, ToolExit::kDamaged, "SETUPVER,12\nA,1\n",
       "setup.dat: offset 17: the trailer holds CRC-32 64636261, the bytes before it have "},
      {"setup.dat", std::string("SETUPVER,11") + '\0' + "NOCOMMA" + '\0' + '\0', ToolExit::kDamaged,
       "SETUPVER,11\nNOCOMMA\n",
       "setup.dat: offset 12: this entry has no source line that builds it again: no comma"},
      {"setup.dat", "SETUPVER,1", ToolExit::kDamaged, "SETUPVER,1\n",
       "setup.dat: offset 0: the file ends inside this entry"},
  };
  // Offsets count from the file's start. NOCOMMA begins after the 12 bytes of SETUPVER,11 and its
  // NUL. In Fa followed by 0x81, the third byte, at offset 2, begins no code page 932 character.
  for (const Case& c : cases) {
    HostFolder folder;
    // The file keeps the case's name because dump reads a name beginning with uinst as an
    // uninstall log, and UINST.DAT shows that letter case does not matter.
    folder.Write(c.name, c.bytes);
    ToolOutcome run = Setupdat({"dump", folder.Path(c.name)});
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.name << run.err;
    // A digest cut after its name is any digest.
    EXPECT_EQ(c.out, c.out.back() == ' ' ? run.out.substr(0, c.out.size()) : run.out) << c.name;
    if (c.err.empty()) {
      EXPECT_EQ("", run.err);
    } else {
      // c.err begins with the file's name, so folder.Path turns it into the full path that the
      // message starts with.
      EXPECT_TRUE(Holds(run.err, folder.Path(c.err))) << run.err;
    }
  }
}

}  // namespace

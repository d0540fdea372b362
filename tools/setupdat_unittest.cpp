// The command line as the publisher meets it: exit codes, help, messages
// with file and line or offset, and what is (not) written.
#include "tools/setupdat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/host_folder.h"
#include "tools/exit_codes.h"

namespace {

ToolOutcome Setupdat(const std::vector<std::string>& args) {
  return CaptureTool([&](FILE* out, FILE* err) { return SetupdatMain(args, out, err); });
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SetupdatTest, HelpUsageAndExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    bool onOut;  // the text is on standard output, else on standard error
    std::string text;
  } cases[] = {
      {{"--help"}, kExitOk, true, "usage: setupdat COMMAND"},
      {{}, kExitUsage, false, "usage: setupdat COMMAND"},
      {{"build", "--help"}, kExitOk, true, "usage: setupdat build SOURCE -o setup.dat"},
      {{"verify", "--help"}, kExitOk, true, "usage: setupdat verify setup.dat --media DIR"},
      {{"dump", "-h"}, kExitOk, true, "usage: setupdat dump FILE"},
      {{"frobnicate"}, kExitUsage, false, "setupdat: unknown command \"frobnicate\""},
      {{"build", "s.txt"}, kExitUsage, false, "expected one SOURCE and one -o OUTPUT"},
      {{"build", "s.txt", "-o"}, kExitUsage, false, "setupdat: build: -o needs a value"},
      {{"build", "s.txt", "-o", "x", "--fast"}, kExitUsage, false, "unknown option --fast"},
      {{"verify", "x.dat"}, kExitUsage, false, "expected setup.dat and --media DIR"},
      {{"dump", "a", "b"}, kExitUsage, false, "dump: expected one FILE"},
      {{"dump", "/nonexistent/setup.dat"}, kExitIo, false, "cannot read /nonexistent/setup.dat"},
  };
  for (const Case& c : cases) {
    ToolOutcome run = Setupdat(c.args);
    EXPECT_EQ(c.code, run.code) << c.text;
    EXPECT_TRUE(Holds(c.onOut ? run.out : run.err, c.text)) << run.out << run.err;
  }
  // The installer's test switches stay out of the publisher's help.
  EXPECT_FALSE(Holds(Setupdat({"build", "--help"}).out, "--no-trailer"));
}

// build, dump, build again: the same bytes, also after sizes and checksums
// were filled in from the media.
TEST(SetupdatTest, RoundTripsGiveTheSameBytes) {
  HostFolder folder;
  folder.Write(u8"media/ゲーム/ソ表.bin", "hello");
  folder.Write("disc2/b.dat", std::string(3001, 'x'));
  const std::string base = u8"SETUPVER,12\nINSTTYPE0,A,標準,1行目\\n2行目\n";
  struct Case {
    const char* name;
    std::string source;
    bool media;
  } cases[] = {
      {"plain", base + u8"A,a.bin=1=3610A686\nTITLE,ソフト表\n", false},
      {"version 11", u8"SETUPVER,11\nINSTTYPE0,A,n,d\nA,a.bin\n", false},
      {"filled", base + u8"INSTFROM,ゲーム\nMEDIA1,ディスク2,D2\nA,data=-,ソ表.bin,1:b.dat:d\\b\n",
       true},
      {"comments and blanks", u8"# x\n\n" + base + u8"A,a=1\nNOTE,  ,#\n", false},
  };
  for (const Case& c : cases) {
    folder.Write("source.txt", c.source);
    std::vector<std::string> build = {"build", folder.Path("source.txt"), "-o",
                                      folder.Path("a.dat")};
    if (c.media) {
      build.insert(build.end(), {"--media", folder.Path("media"), "--media",
                                 folder.Path("disc2")});
    }
    ASSERT_EQ(kExitOk, Setupdat(build).code) << c.name;
    ToolOutcome dump = Setupdat({"dump", folder.Path("a.dat")});
    ASSERT_EQ(kExitOk, dump.code) << c.name << dump.err;
    folder.Write("dump.txt", dump.out);
    ASSERT_EQ(kExitOk,
              Setupdat({"build", folder.Path("dump.txt"), "-o", folder.Path("b.dat")}).code)
        << c.name;
    EXPECT_EQ(folder.Read("a.dat"), folder.Read("b.dat")) << c.name;
  }
}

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
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a=1,b:..\\x=-\n", {},
       ":3: A: a \".\" or \"..\" name: a destination could leave its folder"},
      {"SETUPVER,12\nINSTTYPE0,A,n,d\nA,a=1\n", {"--no-trailer", "--bad-trailer"},
       "--no-trailer and --bad-trailer exclude each other"},
  };
  for (const Case& c : cases) {
    folder.Write("source.txt", c.source);
    std::vector<std::string> args = {"build", folder.Path("source.txt"), "-o",
                                     folder.Path("out.dat")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolOutcome run = Setupdat(args);
    EXPECT_EQ(kExitRefused, run.code) << c.message;
    EXPECT_TRUE(Holds(run.err, folder.Path("source.txt") + c.message) ||
                Holds(run.err, c.message)) << run.err;
    EXPECT_TRUE(Holds(run.err, "setupdat: nothing written to " + folder.Path("out.dat")));
    EXPECT_EQ("old", folder.Read("out.dat"));
  }
}

TEST(SetupdatTest, VerifyCatchesAFlippedByteAndAMissingFile) {
  struct Case {
    const char* change;
    int code;
    std::vector<std::string> messages;
  } cases[] = {
      {"none", kExitOk, {}},
      {"flip", kExitMismatch,
       {"setup.dat: A: entry \"1:b.dat=3=B22A8F4F\": ", "/disc2/b.dat: its CRC-32 is ",
        ", the entry says B22A8F4F"}},
      {"remove", kExitMismatch, {"setup.dat: A: entry \"a.bin=1=3610A686\": missing file "}},
      {"grow", kExitMismatch, {"the file has 4 KiB, the entry says 3"}},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    folder.Write("media/a.bin", "hello");
    std::string b(3001, 'x');
    folder.Write("disc2/b.dat", b);
    folder.Write("source.txt", "SETUPVER,12\nINSTTYPE0,A,n,d\nMEDIA1,two,TWO\nA,a.bin,1:b.dat\n");
    ASSERT_EQ(kExitOk, Setupdat({"build", folder.Path("source.txt"), "-o",
                                 folder.Path("setup.dat"), "--media", folder.Path("media"),
                                 "--media", folder.Path("disc2")}).code);
    if (std::string(c.change) == "flip") b[1234] ^= 1;
    if (std::string(c.change) == "grow") b += std::string(1024, 'x');
    folder.Write("disc2/b.dat", b);
    if (std::string(c.change) == "remove") std::remove(folder.Path("media/a.bin").c_str());

    ToolOutcome run = Setupdat({"verify", folder.Path("setup.dat"), "--media", folder.Path("media"),
                        "--media", folder.Path("disc2")});
    EXPECT_EQ(c.code, run.code) << c.change;
    for (const std::string& m : c.messages) EXPECT_TRUE(Holds(run.err, m)) << run.err;
    if (c.code == kExitOk) {
      EXPECT_EQ("2 files checked: every one is on its medium, as its entry says\n", run.out);
    }
  }
}

TEST(SetupdatTest, DumpPrintsRecordsAndReportsDamageWithItsOffset) {
  const std::string log = std::string("Tアンインストールしますか？") + '\0' +
                          "DC:\\ゲーム" + '\0' + "FC:\\ゲーム\\表.dat" + '\0' + '\0';
  std::string badTrailer = std::string("SETUPVER,12") + '\0' + "A,1" + '\0' + '\0' + "abcd";
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"uinst.dat", log, kExitOk,
       u8"T アンインストールしますか？\nD C:\\ゲーム\nF C:\\ゲーム\\表.dat\n", ""},
      {"uinst.dat", std::string("Q?") + '\0' + '\0', kExitDamaged, "Q ?\n",
       "uinst.dat: offset 0: record type 0x51 is none of F, D, R, O, E, T, U"},
      {"UINST.DAT", std::string("Fa\x81") + '\0' + '\0', kExitDamaged,
       u8"F a\uFFFD  [foreign: not an absolute path (X:\\...)]\n",
       "UINST.DAT: offset 2: no code page 932 character here"},
      {"setup.dat", badTrailer, kExitDamaged, "SETUPVER,12\nA,1\n",
       "setup.dat: offset 17: the trailer holds CRC-32 64636261, the bytes before it have "},
      {"setup.dat", std::string("SETUPVER,11") + '\0' + "NOCOMMA" + '\0' + '\0', kExitDamaged,
       "SETUPVER,11\nNOCOMMA\n",
       "setup.dat: offset 12: this entry has no source line that builds it again: no comma"},
      {"setup.dat", "SETUPVER,1", kExitDamaged, "SETUPVER,1\n",
       "setup.dat: offset 0: the file ends inside this entry"},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    folder.Write(c.name, c.bytes);
    ToolOutcome run = Setupdat({"dump", folder.Path(c.name)});
    EXPECT_EQ(c.code, run.code) << c.name << run.err;
    EXPECT_EQ(c.out, run.out) << c.name;
    if (c.err.empty()) {
      EXPECT_EQ("", run.err);
    } else {
      EXPECT_TRUE(Holds(run.err, folder.Path(c.err))) << run.err;
    }
  }
}

}  // namespace

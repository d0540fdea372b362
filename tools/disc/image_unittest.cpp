// setupdat image as the publisher meets it: what a disc cannot carry is
// refused with its line and nothing is written; the images it makes are
// taken by verify and simulate as the folders are, and an image with
// another label or another setup.dat is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_folder.h"
#include "tools/command/exit_codes.h"
#include "tools/setupdat.h"

namespace {

ToolOutcome Setupdat(const std::vector<std::string>& args) {
  return CaptureTool([&](FILE* out, FILE* err) { return SetupdatMain(args, out, err); });
}

const std::string kScript =
    u8"SETUPVER,12\nINSTFROM,game\nMEDIA0,ディスク1,D1\nMEDIA1,ディスク2,D2\n"
    u8"INSTTYPE0,A,標準,x\nA,a.txt,1:b\\ソ表.txt\nTARGETDIR,<SELECTDIR>\n";

// disc1/setup.exe, disc1/game/a.txt, disc2/b/ソ表.txt and the source.
void WriteRelease(const HostFolder& folder, const std::string& script) {
  folder.Write("disc1/setup.exe", "MZ");
  folder.Write("disc1/game/a.txt", "a");
  folder.Write(u8"disc2/b/ソ表.txt", "b");
  folder.Write("source.txt", script);
}

std::vector<std::string> ImageArgs(const HostFolder& folder, std::vector<std::string> more,
                                   const std::string& out = "out") {
  std::vector<std::string> args = {"image", folder.Path("source.txt"), "--media",
                                   folder.Path("disc1"), "--media", folder.Path("disc2"),
                                   "-o", folder.Path(out)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(ImageTest, RefusesWhatADiscCannotCarryWithItsLine) {
  const std::string noFile = "SETUPVER,12\nMEDIA1,e,D2\nINSTTYPE0,A,n,x\nA,a=1\nMEDIA0,d,";
  struct Case {
    std::string script;
    std::vector<std::string> extraFiles;  // under disc1/
    unsigned long long extraSize;
    std::vector<std::string> options;
    std::string where, text;  // where: after the source's path; empty: the image is made
  } cases[] = {
      {noFile + "DISC_NUMBER_ONE_IS_LONG\n", {}, 0, {}, ":5: MEDIA0: ",
       "the label \"DISC_NUMBER_ONE_IS_LONG\" has 23 characters; a disc's label holds 16"},
      {noFile + u8"ディスク\n", {}, 0, {}, ":5: MEDIA0: ",
       u8"the label \"ディスク\" holds \"デ\"; a disc's label holds only A-Z, 0-9 and _"},
      {noFile + "d2\n", {}, 0, {}, ":2: MEDIA1: ",
       "the label \"D2\" is MEDIA0's too: the installer would take either disc for the other"},
      {noFile + "\n", {}, 0, {}, ":5: MEDIA0: ", "no label: the installer finds the disc by it"},
      {kScript, {"game/A.txt"}, 1, {}, ":6: disc 1 (", "game/A.txt: one name with game/a.txt"},
      {kScript, {"game/a;b", "game/a_b"}, 1, {}, ": disc 1 (",
       "game/a_b: one name with game/a;b on the disc as Windows reads it"},
      {kScript, {"big.bin"}, 1ull << 32, {}, ": disc 1 (",
       "big.bin: 4294967296 bytes; a disc holds files below 4 GiB"},
      {kScript, {std::string(65, 'n')}, 1, {}, ": disc 1 (",
       " has 65 characters; a disc's names hold 64"},
      {kScript, {"1/2/3/4/5/6/7/8"}, 1, {}, ": disc 1 (",
       "1/2/3/4/5/6/7/8: 8 levels deep; a disc holds 7 below its root"},
      {kScript, {}, 0, {"--capacity", "300000"}, ":3: MEDIA0: disc 1 (",
       " needs at least 374784 bytes; the disc holds 300000"},
      {kScript + "MEDIA2,e,D3\n", {}, 0, {}, ": ",
       "a --media folder for each of the script's 3 media, not 2: a release is all its discs"},
      {kScript, {}, 0, {"--capacity", "cd"}, "", ""},
  };
  for (const Case& c : cases) {
    HostFolder folder;
    WriteRelease(folder, c.script);
    for (const std::string& file : c.extraFiles) {
      folder.Write("disc1/" + file, "x");
      std::filesystem::resize_file(folder.Path("disc1/" + file), c.extraSize);
    }
    ToolOutcome run = Setupdat(ImageArgs(folder, c.options));
    const bool made = c.where.empty();
    EXPECT_EQ(made ? ToolExit::kOk : ToolExit::kRefused, ToolExit(run.code)) << c.text << run.err;
    if (!made) {
      EXPECT_NE(std::string::npos, run.err.find(folder.Path("source.txt") + c.where)) << run.err;
      EXPECT_NE(std::string::npos, run.err.find(c.text)) << run.err;
    }
    EXPECT_EQ(made, folder.Exists("out/disc1.iso")) << c.text;
    EXPECT_EQ(made, folder.Exists("out/disc2.iso")) << c.text;
  }
}

TEST(ImageTest, VerifyAndSimulateTakeTheImagesAndTellAWrongOne) {
  HostFolder folder;
  WriteRelease(folder, kScript + "TITLE,other\n");
  ASSERT_EQ(ToolExit::kOk, ToolExit(Setupdat(ImageArgs(folder, {}, "other")).code));
  WriteRelease(folder, kScript);
  ASSERT_EQ(ToolExit::kOk, ToolExit(Setupdat(ImageArgs(folder, {})).code));
  ToolOutcome built = Setupdat({"build", folder.Path("source.txt"), "-o", folder.Path("setup.dat"),
                                "--media", folder.Path("disc1"), "--media", folder.Path("disc2")});
  ASSERT_EQ(ToolExit::kOk, ToolExit(built.code));
  const std::string one = folder.Path("out/disc1.iso"), two = folder.Path("out/disc2.iso");
  struct Case {
    std::vector<std::string> media;
    ToolExit code;
    std::string text;
  } cases[] = {
      {{one, two}, ToolExit::kOk, "2 files checked: every one is on its medium, as its entry says"},
      {{folder.Path("disc1"), two}, ToolExit::kOk, "2 files checked"},
      {{two, one}, ToolExit::kMismatch,
       two + ": labelled \"D2\", MEDIA0 says \"D1\": the installer would not find this disc"},
      {{two, one}, ToolExit::kMismatch, "missing file " + two + ":game/a.txt"},
      {{folder.Path("other/disc1.iso"), two}, ToolExit::kMismatch,
       folder.Path("other/disc1.iso") + ":setup.dat: not the setup.dat verified"},
      {{folder.Path("source.txt")}, ToolExit::kUsage,
       "neither a folder nor a disc image: " + folder.Path("source.txt") + ": Unrecognized"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"verify", folder.Path("setup.dat")};
    for (const std::string& medium : c.media) args.insert(args.end(), {"--media", medium});
    ToolOutcome run = Setupdat(args);
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.text << run.err;
    EXPECT_NE(std::string::npos, (run.out + run.err).find(c.text)) << run.out << run.err;
  }
  ToolOutcome dryRun = Setupdat({"simulate", folder.Path("setup.dat"), "--media", one,
                                 "--media", two, "--target", "C:\\Game"});
  EXPECT_EQ(ToolExit::kOk, ToolExit(dryRun.code)) << dryRun.err;
  EXPECT_NE(std::string::npos, dryRun.out.find(u8"C:\\Game\\b\\ソ表.txt  1 bytes"))
      << dryRun.out;
  // A disc image is put in under its own label, not its MEDIA entry's.
  ToolOutcome swapped = Setupdat({"simulate", folder.Path("setup.dat"), "--media", two,
                                  "--media", one});
  EXPECT_NE(std::string::npos, swapped.out.find("(D2) from " + two)) << swapped.out;
}

}  // namespace

// setupdat image as the publisher meets it: what a disc cannot carry is
// refused with its line and nothing is written; the images it makes are
// taken by verify and simulate as the folders are, and an image with
// another label or another setup.dat is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_folder.h"
#include "tools/disc/disc_writer.h"
#include "tests/support/setup_exe_stand_in.h"
#include "tools/command/exit_codes.h"
#include "tools/setupdat.h"

namespace {

// Runs the tool in process and captures its output and error streams.
ToolOutcome Setupdat(const std::vector<std::string>& args) {
  return CaptureTool([&](FILE* out, FILE* err) { return SetupdatMain(args, out, err); });
}

// A TARGETDIR line for the scripts that end without one.
const std::string kTarget = "TARGETDIR,C:\\G\n";
// Two media labelled D1 and D2 under install type A. The entry's second file, marked 1:, is
// written under disc2 by WriteRelease.
const std::string kScript =
    u8"SETUPVER,12\nINSTFROM,game\nMEDIA0,ディスク1,D1\nMEDIA1,ディスク2,D2\n"
    u8"INSTTYPE0,A,標準,x\nA,a.txt,1:b\\ソ表.txt\nTARGETDIR,<SELECTDIR>\n";

// disc1/setup.exe, disc1/game/a.txt, disc2/b/ソ表.txt and the source.
void WriteRelease(const HostFolder& folder, const std::string& script) {
  folder.Write("disc1/setup.exe", SetupExeStandIn());
  folder.Write("disc1/game/a.txt", "a");
  folder.Write(u8"disc2/b/ソ表.txt", "b");
  folder.Write("source.txt", script);
}

// Passes both disc folders in order; `out` names the output folder inside the test folder.
std::vector<std::string> ImageArgs(const HostFolder& folder, std::vector<std::string> more,
                                   const std::string& out = "out") {
  std::vector<std::string> args = {"image", folder.Path("source.txt"), "--media",
                                   folder.Path("disc1"), "--media", folder.Path("disc2"),
                                   "-o", folder.Path(out)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// kScript with a group X (line 8) of `entries` beside A.
std::string Naming(const std::string& entries) {
  std::string script = kScript;
  // Makes the install type take A and X, so group X's entries are planned too; "INSTTYPE0,A," is
  // 12 characters long.
  script.replace(script.find("INSTTYPE0,A,"), 12, "INSTTYPE0,A+X,");
  return script + "X," + entries + "\n";
}

// Each case writes the release and adds its files, runs image, and checks the exit code, the
// message with its source place, and which images exist.
TEST(ImageTest, RefusesWhatADiscCannotCarryWithItsLine) {
  const std::string noFile = "SETUPVER,12\nMEDIA1,e,D2\nINSTTYPE0,A,n,x\nA,game\\a.txt\nMEDIA0,d,";
  const std::string link = "->";  // a file's bytes that make it a link to the rest
  struct Case {
    std::string script;
    std::vector<std::pair<std::string, std::string>> extraFiles;  // under disc1/, and bytes
    std::vector<std::string> options;
    std::string where, text;  // where: after the source's path; empty: the image is made
  } cases[] = {
      {noFile + "DISC_NUMBER_ONE_IS_LONG\n" + kTarget, {}, {}, ":5: MEDIA0: ",
       "the label \"DISC_NUMBER_ONE_IS_LONG\" has 23 characters; a disc's label holds 16"},
      {noFile + u8"ディスク\n" + kTarget, {}, {}, ":5: MEDIA0: ",
       u8"the label \"ディスク\" holds \"デ\"; a disc's label holds only A-Z, 0-9 and _"},
      {noFile + "d2\n" + kTarget, {}, {}, ":2: MEDIA1: ",
       "the label \"D2\" is MEDIA0's too: the installer would take either disc for the other"},
      {noFile + "\n" + kTarget, {}, {}, ":5: MEDIA0: ", "no label: the installer finds the disc by it"},
      {Naming("A.txt"), {{"game/A.txt", "x"}}, {}, ":8: X: entry \"A.txt\": ",
       "game/A.txt: \"A.txt\" and \"a.txt\" in its folder are one name on Windows"},
      {Naming("semi;1.txt:s.txt"), {{"game/semi;1.txt", "x"}}, {}, ":8: disc 1 (",
       "game/semi;1.txt: \"semi;1.txt\": holds \";\", which the disc stores otherwise"},
      {Naming("pipe|.txt:p.txt"), {{"game/pipe|.txt", "x"}}, {}, ":8: disc 1 (",
       "\"pipe|.txt\": a character no name may hold (: / < > | \" * ? or a control byte)"},
      {Naming("star*.txt:s.txt"), {{"game/star*.txt", "x"}}, {}, ":8: disc 1 (",
       "\"star*.txt\": a character no name may hold"},
      {Naming("con.txt:c.txt"), {{"game/con.txt", "x"}}, {}, ":8: disc 1 (",
       "\"con.txt\": a device name (CON, NUL, COM1, ...)"},
      {Naming("dot.:d.txt"), {{"game/dot.", "x"}}, {}, ":8: disc 1 (",
       "\"dot.\": a name ending in a dot or a blank"},
      {Naming(std::string(65, 'n')), {{"game/" + std::string(65, 'n'), "x"}}, {}, ":8: disc 1 (",
       " has 65 characters; a disc's names hold 64"},
      {Naming("1\\2\\3\\4\\5\\6\\7"), {{"game/1/2/3/4/5/6/7", "x"}}, {}, ":8: disc 1 (",
       "game/1/2/3/4/5/6/7: 8 levels deep; a disc holds 7 below its root"},
      {Naming("pw"), {{"game/pw", link + "/etc/passwd"}}, {}, ":8: X: entry \"pw\": ",
       "game/pw: a link that leads to /etc/passwd, outside "},
      {Naming("gone"), {{"game/gone", link + "nowhere"}}, {}, ":8: X: entry \"gone\": ",
       "game/gone: a link to nowhere, which is not there"},
      {kScript, {{"setup.exe", "a text\n"}}, {}, ": ", "setup.exe: not a Windows program (no PE header)"},
      {kScript, {{"setup.exe", SetupExeStandIn("game.exe")}}, {}, ": ",
       "another Windows program: its version block names \"game.exe\", not setup.exe"},
      {kScript, {}, {"--capacity", "30000"}, ":3: MEDIA0: disc 1 (",
       " needs 61440 bytes; the disc holds 30000"},
      {kScript + "MEDIA2,e,D3\n", {}, {}, ": ",
       "a --media folder for each of the script's 3 media, not 2: a release is all its discs"},
      // Made, with what no entry names left off.
      {kScript, {{".DS_Store", "x"}, {".git/HEAD", "x"}, {"game/unnamed.bin", "x"}},
       {"--capacity", "cd"}, "",
       "left off the disc, as no entry names them: .DS_Store, .git/, game/unnamed.bin"},
  };
  // Each case runs in a fresh folder.
  for (const Case& c : cases) {
    HostFolder folder;
    WriteRelease(folder, c.script);
    // An earlier run's third image, which a successful run removes and a refused one leaves alone.
    folder.Write("out/disc3.iso", "an earlier release's");
    for (const auto& [file, bytes] : c.extraFiles) {
      // Bytes that start with "->" make a symbolic link to the rest of the string instead of a
      // file.
      if (bytes.compare(0, link.size(), link) != 0) {
        folder.Write("disc1/" + file, bytes);
      } else {
        std::filesystem::create_symlink(bytes.substr(link.size()), folder.Path("disc1/" + file));
      }
    }
    ToolOutcome run = Setupdat(ImageArgs(folder, c.options));
    // A case with an empty `where` must succeed, and its text is then a warning.
    const bool made = c.where.empty();
    EXPECT_EQ(made ? ToolExit::kOk : ToolExit::kRefused, ToolExit(run.code)) << c.text << run.err;
    // Each message carries the source path followed by the line and place given in `where`.
    EXPECT_NE(std::string::npos, run.err.find(folder.Path("source.txt") + c.where)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.text)) << run.err;
    // Both images exist only when the case succeeds, and no image is left when it is refused.
    EXPECT_EQ(made, folder.Exists("out/disc1.iso")) << c.text;
    EXPECT_EQ(made, folder.Exists("out/disc2.iso")) << c.text;
    EXPECT_EQ(!made, folder.Exists("out/disc3.iso")) << c.text;
  }
}

TEST(ImageTest, VerifyAndSimulateTakeTheImagesAndTellAWrongOne) {
  // Two releases are made: one into other/ with an extra TITLE line, so its setup.dat differs,
  // then the one verified here into out/.
  HostFolder folder;
  WriteRelease(folder, kScript + "TITLE,other\n");
  ASSERT_EQ(ToolExit::kOk, ToolExit(Setupdat(ImageArgs(folder, {}, "other")).code));
  WriteRelease(folder, kScript);
  ASSERT_EQ(ToolExit::kOk, ToolExit(Setupdat(ImageArgs(folder, {})).code));
  // The setup.dat that verify and simulate check the media against.
  ToolOutcome built = Setupdat({"build", folder.Path("source.txt"), "-o", folder.Path("setup.dat"),
                                "--media", folder.Path("disc1"), "--media", folder.Path("disc2")});
  ASSERT_EQ(ToolExit::kOk, ToolExit(built.code));
  const std::string one = folder.Path("out/disc1.iso"), two = folder.Path("out/disc2.iso");
  // A byte changed inside setup.exe (past its headers, where the stand-in is blank).
  std::string flipped = folder.Read("out/disc1.iso");
  // The first "MZ" in disc1.iso is taken as the start of setup.exe's bytes.
  flipped[flipped.find("MZ") + 0x1F0] ^= 1;
  folder.Write("flipped.iso", flipped);
  // Each case passes its media to verify and expects the exit code, and its text somewhere in the
  // combined output.
  struct Case {
    std::vector<std::string> media;
    ToolExit code;
    std::string text;
  } cases[] = {
      {{one, two}, ToolExit::kOk, "2 files checked: every one is on its medium, as its entry says"},
      {{folder.Path("disc1"), two}, ToolExit::kOk, "2 files checked"},
      // Found by their labels, as the installer finds them; said first.
      {{two, one}, ToolExit::kOk,
       "setup.dat: disc 1 of --media (" + two + ") holds D2, MEDIA1's label: taken as disc 2\n" +
           folder.Path("setup.dat") + ": disc 2 of --media (" + one +
           ") holds D1, MEDIA0's label: taken as disc 1\n"},
      {{folder.Path("other/disc1.iso"), one}, ToolExit::kMismatch,
       one + ": labelled \"D1\", MEDIA1 says \"D2\": the installer would not find this disc\n"},
      {{folder.Path("other/disc1.iso"), two}, ToolExit::kMismatch,
       folder.Path("other/disc1.iso") + ":setup.dat: not the setup.dat verified"},
      {{folder.Path("flipped.iso"), two}, ToolExit::kMismatch,
       folder.Path("flipped.iso") +
           ":setup.exe: damaged: its bytes do not give the checksum its header carries"},
      {{folder.Path("source.txt")}, ToolExit::kDamaged,
       "neither a folder nor a disc image: " + folder.Path("source.txt") + ": Unrecognized"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"verify", folder.Path("setup.dat")};
    // Each medium becomes its own --media pair, in the case's order.
    for (const std::string& medium : c.media) args.insert(args.end(), {"--media", medium});
    ToolOutcome run = Setupdat(args);
    EXPECT_EQ(c.code, ToolExit(run.code)) << c.text << run.err;
    EXPECT_NE(std::string::npos, (run.out + run.err).find(c.text)) << run.out << run.err;
  }
  // A simulated install from the images lists the second disc's file under the target with its 1
  // byte.
  ToolOutcome dryRun = Setupdat({"simulate", folder.Path("setup.dat"), "--media", one,
                                 "--media", two, "--target", "C:\\Game"});
  EXPECT_EQ(ToolExit::kOk, ToolExit(dryRun.code)) << dryRun.err;
  EXPECT_NE(std::string::npos, dryRun.out.find(u8"C:\\Game\\b\\ソ表.txt  1 bytes"))
      << dryRun.out;
  // Disc images go where their labels say, the first into the drive.
  ToolOutcome swapped = Setupdat({"simulate", folder.Path("setup.dat"), "--media", two,
                                  "--media", one, "--target", "C:\\Game"});
  // With the images given in swapped order, D1 is still taken from disc1.iso, and a note follows.
  EXPECT_EQ(ToolExit::kOk, ToolExit(swapped.code)) << swapped.out;
  EXPECT_NE(std::string::npos, swapped.out.find("(D1) from " + one + "\nnote: disc 1 of"))
      << swapped.out;
}

// Names are found as the player's Windows finds them, by every command
// alike: INSTFROM,GAME serves the folder game/, and two entries that name
// one file in two cases are that file.
TEST(ImageTest, EveryCommandFindsNamesAsWindowsDoes) {
  HostFolder folder;
  // INSTFROM,GAME is matched against the folder game/, and A.TXT and B\ソ表.TXT against files
  // written in another case.
  WriteRelease(folder, "SETUPVER,12\nINSTFROM,GAME\nMEDIA0,d1,D1\nMEDIA1,d2,D2\n"
                       u8"INSTTYPE0,A,n,x\nA,a.txt,A.TXT:b.txt,1:B\\ソ表.TXT\nTARGETDIR,C:\\G\n");
  const std::string one = folder.Path("out/disc1.iso"), two = folder.Path("out/disc2.iso");
  // build, image, and then verify and simulate against both the folders and the images; every run
  // must exit with kOk.
  const std::vector<std::vector<std::string>> runs = {
      {"build", folder.Path("source.txt"), "-o", folder.Path("setup.dat"), "--media",
       folder.Path("disc1"), "--media", folder.Path("disc2")},
      ImageArgs(folder, {}),
      {"verify", folder.Path("setup.dat"), "--media", folder.Path("disc1"), "--media",
       folder.Path("disc2")},
      {"verify", folder.Path("setup.dat"), "--media", one, "--media", two},
      {"simulate", folder.Path("setup.dat"), "--media", one, "--media", two},
      {"simulate", folder.Path("setup.dat"), "--media", folder.Path("disc1"), "--media",
       folder.Path("disc2")},
  };
  for (const std::vector<std::string>& args : runs) {
    ToolOutcome run = Setupdat(args);
    EXPECT_EQ(ToolExit::kOk, ToolExit(run.code)) << args[0] << run.err << run.out;
  }
}

// The names an image stores: level 1 ones of capitals, digits and '_', made
// unique in their folder, and the Joliet ones as written, which the reader
// gives back with the label.
TEST(ImageTest, StoresBothTreesOfNames) {
  HostFolder folder;
  // A plan built directly, with no script or media.
  DiscPlan plan;
  plan.label = "Lbl";
  // Two names that clash once cut to eight, a non-ASCII folder and file, a file without an
  // extension, and three names that clean to the same identifier.
  for (const char* path : {"movie/opening_1.bin", "movie/opening_2.bin", u8"ボイス/ソラ.dat", "readme",
                           "a-b.txt", "a+b.txt", "a=b.txt"}) {
    DiscFile file;
    file.path = path;
    // Each file's bytes are its own path and it has no source, so PutFile copies the bytes from
    // memory.
    file.bytes = path;
    file.size = file.bytes.size();
    plan.files.push_back(file);
  }
  FileMeasurer progress(nullptr, 0);
  std::string problem;
  ASSERT_TRUE(WriteDiscImage(plan, folder.Path("d.iso"), progress, &problem)) << problem;
  const std::string bytes = folder.Read("d.iso");
  // The file is exactly the counted sectors long, so the head and the per-file padding match the
  // layout.
  EXPECT_EQ(ImageSectors(plan) * 2048, bytes.size());
  // opening_1 and opening_2 both clean to OPENING_, so the second is numbered. ボイス and ソラ become
  // one '_' per UTF-8 byte, cut to eight. a-b, a+b and a=b all clean to A_B, so the third becomes
  // A_B_2. LBL is the upper-cased volume name, padded with blanks.
  for (const char* id : {"OPENING_.BIN;1", "OPENIN_1.BIN;1", "MOVIE", "________", "______.DAT;1",
                         "README.;1", "A_B_2.TXT;1", "LBL      "}) {
    EXPECT_NE(std::string::npos, bytes.find(id)) << id;
  }
  std::unique_ptr<MediumSource> image = OpenDiscImage(folder.Path("d.iso"), &problem);
  ASSERT_TRUE(image) << problem;
  // The Joliet tree keeps the label's case.
  EXPECT_EQ("Lbl", image->Label());
  for (const DiscFile& file : plan.files) {
    // Each file is found by its plan path with its planned size.
    EXPECT_EQ(file.size, image->Find(file.path).bytes) << file.path;
  }
}

}  // namespace

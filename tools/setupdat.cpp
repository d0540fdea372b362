/*
 * Routes the setupdat command line to one of five commands through the kCommands table. Each row
 * pairs a name with its synopsis for the overview, its full help text and the function that runs
 * it. RunCommand looks only at the first argument and at help switches, and hands every other
 * argument unparsed to the chosen function. That function's ToolExit becomes the process's exit
 * code through SetupdatMain. The overview goes to standard output when asked for and to standard
 * error when no command is given.
 */
#include "tools/setupdat.h"

#include "tools/command/commands.h"

namespace {

// The help texts stay ASCII: sources are compiled to code page 932, the
// tool prints UTF-8.
const char kOverview[] =
    "usage: setupdat COMMAND ARGUMENTS...\n"
    "The publisher's tool for the installer's setup.dat.\n"
    "\n"
    "Commands:\n"
    "%s"
    "\n"
    "\"setupdat COMMAND --help\" tells more of each. The setup script's\n"
    "language, every key with its fields and limits, is described in\n"
    "docs/setup-script.md.\n"
    "\n"
    "Exit codes:\n"
    "  0  done (warnings may have been printed)\n"
    "  1  build or image refused the source; nothing was written\n"
    "  2  the command line is wrong\n"
    "  3  a file, folder or disc image given is not there, or could not be\n"
    "     read or written\n"
    "  4  a setup.dat, uinst.dat or disc image given is damaged\n"
    "  5  verify found a file missing or unlike its entry\n"
    "  6  simulate: the install would not finish\n"
    "  7  --strict: there were warnings (build and image wrote nothing)\n"
    "Errors and warnings go to standard error.\n";

// Help texts are printed with fputs, so unlike kOverview this is not a format. Like every help
// text here it is ASCII and ends in a newline. The test switches --no-trailer and --bad-trailer
// are not named in it.
const char kBuildHelp[] =
    "usage: setupdat build SOURCE -o setup.dat [--media DIR|IMAGE ...] [--strict]\n"
    "                      [-q] [-v] [--progress]\n"
    "\n"
    "SOURCE is UTF-8 text, one KEY,VALUE entry a line in the order they go\n"
    "into setup.dat; blank lines and lines beginning with # are skipped. The\n"
    "entries are converted to code page 932 and followed by the end marker\n"
    "and, from SETUPVER 12 on, the CRC-32 trailer. docs/setup-script.md\n"
    "describes every key.\n"
    "\n"
    "A file entry of a group written without \"=\" (a.bin, or\n"
    "1:pack\\b.dat:data\\b.dat) gets its size in KiB and its CRC-32 from the\n"
    "file on its medium:\n"
    "  --media DIR  a folder holding what a medium holds, or its disc image;\n"
    "               one per medium, in the order 0, then each MEDIAx of the\n"
    "               script by x. Files of medium 0 are looked up under\n"
    "               INSTFROM, the others at the root, as the installer does.\n"
    "An entry that writes its size or CRC-32 is held against its file there:\n"
    "a difference, or a missing file, is an error. Names are found as Windows\n"
    "finds them, without regard to letter case (INSTFROM,GAME finds game/).\n"
    "Without --media only the last entry of a group may go without \"=\".\n"
    "  -o -         write setup.dat to standard output\n"
    "  --strict     warnings count as errors: nothing is written, exit code 7\n"
    "  -q           print errors only: no warnings, no summary\n"
    "  -v           also print each entry filled in from the media\n"
    "  --progress   a line at each tenth of the media read, also when standard\n"
    "               error is no terminal (on a terminal a bar shows anyway)\n"
    "\n"
    "Every problem of the source, its checks and its media is printed in one\n"
    "run, sorted by line, as SOURCE:LINE[:COLUMN]: reason; with an error\n"
    "nothing is written. Warnings tell what the installer would read\n"
    "otherwise than meant or refuse at run time: unknown keys (with the\n"
    "nearest known one), a key or group given twice, registry roots it never\n"
    "writes, conditions naming no offered install type, keys the install or\n"
    "the uninstall needs, a file one install type makes twice, paths too deep\n"
    "on a typical machine, installs near the uninstall log's 20000 records,\n"
    "files over 4 GiB - 1 for a disc. What the installer refuses or drops on\n"
    "every machine is an error (docs/setup-script.md lists both).\n"
    "After a build a summary tells the install types,\n"
    "groups, folders and each medium's files and KiB.\n";

// Printed alone with exit 0 when --help or -h comes anywhere before "--" after "verify", whatever
// else is given.
const char kVerifyHelp[] =
    "usage: setupdat verify setup.dat --media DIR|IMAGE ... [--strict] [-q]\n"
    "                       [-v] [--progress]\n"
    "\n"
    "Checks that every file entry of the groups that the install types name\n"
    "is on its medium with the size and the CRC-32 that the entry gives.\n"
    "--media as for build: a folder or a disc image (an .iso that image made)\n"
    "per medium. Images are taken by their labels, as the installer finds\n"
    "discs, in any order (said first when not in the media's); each must\n"
    "carry a MEDIA entry's label, and the first one setup.exe and this\n"
    "setup.dat at its root, the installer's program with the checksum image\n"
    "wrote into it. A missing file found on another disc, or under a\n"
    "name that only looks the same, is said so. Every problem is\n"
    "printed; on a terminal a progress bar shows while large media are read,\n"
    "elsewhere --progress prints a line at each tenth. -v lists each file\n"
    "found right, -q prints problems only, --strict fails on warnings (a file\n"
    "over 4 GiB - 1 for a disc).\n";

// The image command's help. Like the others it is reached only through its kCommands row, which
// also holds the three-line synopsis shown in the overview.
const char kImageHelp[] =
    "usage: setupdat image SOURCE --media DIR ... -o OUTDIR [--setup-exe FILE]\n"
    "                      [--capacity cd|dvd|dvd-dl|BYTES] [--strict] [-q]\n"
    "                      [--progress]\n"
    "\n"
    "Builds setup.dat from SOURCE as build does, then masters one ISO 9660\n"
    "image per medium, OUTDIR/disc1.iso, disc2.iso, ... in the media's order:\n"
    "Joliet names (as Windows shows them, Japanese included) and ISO level 1\n"
    "names, the volume label from the medium's MEDIA entry. Each image holds\n"
    "the files the entries name on its medium (what else the folder holds is\n"
    "left off, with a warning naming it); the first one also setup.exe (the\n"
    "folder's own, or --setup-exe FILE: the installer's program, whose header\n"
    "gets the checksum verify checks) and the setup.dat built, at its root.\n"
    "The files the installer reads come first, in the order it reads them.\n"
    "Each image is written as discN.iso.part, read back as verify reads it,\n"
    "then named discN.iso; images discN.iso beyond this release's are removed.\n"
    "  --capacity    the disc: cd (700 MB), dvd (4.7 GB, the default), dvd-dl\n"
    "                (8.5 GB) or a number of bytes\n"
    "  --strict, -q, --progress  as for build; -q also leaves out the list of\n"
    "                the images written\n"
    "Refused, with the line of the entry, and nothing written: what build\n"
    "refuses, a label that a disc cannot hold (more than 16 characters,\n"
    "others than letters, digits and _), a file of 4 GiB or more, names that\n"
    "become one on the disc as Windows reads it (letter case), a name Windows\n"
    "would not open or the disc would store otherwise (control characters,\n"
    "< > : \" | ? * ;, a dot or blank at its end, CON and the other device\n"
    "names), a link out of the --media folder or to nothing, a setup.exe\n"
    "that is not the installer's program, a name of more than 64 characters\n"
    "or a path more than 7 deep, a medium larger than the disc. Only the host\n"
    "build makes images.\n";

// The dump command's help. Its name rule (a file name beginning with "uinst") is the one the dump
// tests exercise with uinst.dat and UINST.DAT.
const char kDumpHelp[] =
    "usage: setupdat dump FILE [--folder DIR ...]\n"
    "\n"
    "Prints a setup.dat as SOURCE text, which builds the same bytes again;\n"
    "or, when the file name begins with \"uinst\", an uninstall log one record\n"
    "a line: its type letter, a blank, its text. The output is UTF-8. What\n"
    "does not fit the file's format is reported with its offset.\n"
    "\n"
    "A record of an uninstall log that the uninstaller would pass over (and\n"
    "count as left) ends in \"[foreign: why]\"; one it passes over only when\n"
    "the log has no seal in \"[unsealed: why]\", only when the log changed\n"
    "after its install in \"[changed: why]\"; the last line is the file's\n"
    "SHA-256, which the install's seal holds. docs/safety.md tells the\n"
    "rules. The log's own folder is that of its uinst.dat record (without\n"
    "one, only the form of each record is judged); the player's folders\n"
    "(start menu, desktop, saved games, local application data) are those\n"
    "given, and without them every record outside the log's folder is\n"
    "marked:\n"
    "  --folder DIR  a folder of the player's, as a Windows path\n";

// The simulate help names the machine's accounts, "setup" and "Player". These are the same names
// kTypicalAdminName and kTypicalPlayerName hold in the typical machine.
const char kSimulateHelp[] =
    "usage: setupdat simulate setup.dat --media DIR|IMAGE ... [--type N]\n"
    "                         [--target DIR] [--uninstall] [--no-launch]\n"
    "\n"
    "A dry run on a simulated Windows: the installer's own setup road runs\n"
    "from the start of setup.exe to its exit code, answered by a scripted\n"
    "player; the publisher's folders and images are only read. The machine\n"
    "has a fixed drive C: and one CD-ROM drive E:, which holds the first\n"
    "medium's files that the install reads, with setup.dat (the medium's own\n"
    "when it holds one, with a note when it differs from the one given), and\n"
    "setup.exe when the medium has one, at its root. The administrator \"setup\" runs the installer; the player\n"
    "\"Player\" sits at the desktop, and his folders and registry hive take\n"
    "what is his. The player answers every question Yes and every notice OK,\n"
    "chooses the install type in the options dialog, and puts in the disc a\n"
    "prompt names (or cancels when no --media folder or image holds it).\n"
    "  --media DIR   a folder holding what a medium holds, or its disc image,\n"
    "                as for verify; a disc image shows its own label and is\n"
    "                taken as the disc it names\n"
    "  --type N      the install type chosen, one the options dialog offers\n"
    "                (default 0, as the dialog opens)\n"
    "  --target DIR  what the player types into the dialog's folder box, a\n"
    "                Windows path such as C:\\Games; TARGETDIR gives the\n"
    "                install folder from it\n"
    "  --uninstall   afterwards, run the installed uinst.exe as the player\n"
    "                would (its save-data box unticked)\n"
    "  --no-launch   answer No to \"start the game?\" after the install\n"
    "\n"
    "Prints, in UTF-8: the accounts; the road: each program run with its\n"
    "command line, every message with the answer given, the options dialog,\n"
    "each program started afterwards (EXEC!, DOC, EXEC) and the exit code;\n"
    "the result; the files and folders created with their sizes, the\n"
    "shortcuts, the registry keys and values; uinst.dat one record a line, as\n"
    "dump prints it; and, after a failure or with --uninstall, what the\n"
    "rollback or the uninstaller removes and what it leaves. Exit code 6 when\n"
    "the install would not finish, 4 when the setup.dat run is damaged (its\n"
    "road is shown). Only the host build has the simulated\n"
    "Windows; setupdat.exe has not.\n";

// One row per command. The synopsis lines are pre-indented to sit under "Commands:" in kOverview,
// and run receives only the arguments after the command name.
struct Command {
  const char* name;
  const char* synopsis;  // for the overview
  const char* help;
  ToolExit (*run)(const Args& args, const CommandIo& io);
};

// The order of the rows is the order of the synopses in the overview. Names are compared exactly,
// so "Build" is an unknown command.
const Command kCommands[] = {
    {"build", "  build SOURCE -o setup.dat [--media DIR|IMAGE ...] [--strict] [-q] [-v]\n"
              "                 builds setup.dat from its source text\n",
     kBuildHelp, RunBuild},
    {"verify", "  verify setup.dat --media DIR|IMAGE ...\n"
               "                 checks the media against setup.dat\n",
     kVerifyHelp, RunVerify},
    {"image", "  image SOURCE --media DIR ... -o OUTDIR [--setup-exe FILE] [--capacity C]\n"
              "                 [--strict] [-q]\n"
              "                 masters a disc image per medium\n",
     kImageHelp, RunImage},
    {"dump", "  dump FILE [--folder DIR ...]\n"
             "                 prints setup.dat as source text, or uinst.dat\n",
     kDumpHelp, RunDump},
    {"simulate", "  simulate setup.dat --media DIR|IMAGE ... [--type N] [--target DIR]\n"
                 "                 [--uninstall] [--no-launch]\n"
                 "                 a dry run of the install (and uninstall)\n",
     kSimulateHelp, RunSimulate},
};

// Only these two spellings count as a help switch. A bare "help" is accepted as a command word by
// RunCommand but not among a command's arguments.
bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// The synopses are joined on each call from kCommands, so adding a row there is enough to list it.
void PrintOverview(FILE* stream) {
  std::string synopses;
  for (const Command& c : kCommands) synopses += c.synopsis;
  fprintf(stream, kOverview, synopses.c_str());
}

ToolExit RunCommand(const std::vector<std::string>& args, const CommandIo& io) {
  // No arguments at all is a usage error. The overview goes to standard error and the usage exit
  // code is returned.
  if (args.empty()) {
    PrintOverview(io.err);
    return ToolExit::kUsage;
  }
  // Asking for help is not an error, so the same overview goes to standard output with kOk.
  if (IsHelp(args[0]) || args[0] == "help") {
    PrintOverview(io.out);
    return ToolExit::kOk;
  }
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    // rest holds the arguments after the command name. Each run function receives exactly these.
    Args rest(args.begin() + 1, args.end());
    // A help switch before "--" wins over every other argument, even one that looks like an
    // option's value, so "build s.txt -o --help" prints the build help. A --help after "--" is
    // left to the command.
    for (const std::string& arg : rest) {
      if (arg == "--") break;
      if (IsHelp(arg)) {
        fputs(command.help, io.out);
        return ToolExit::kOk;
      }
    }
    // The names in kCommands are distinct, so at most one row matches and runs.
    return command.run(rest, io);
  }
  // Reached only when no row matched. The tests expect the message as: setupdat: unknown command
  // "frobnicate", with the hint to --help.
  PrintError(io, "unknown command \"" + args[0] + "\" (setupdat --help)");
  return ToolExit::kUsage;
}

}  // namespace

int SetupdatMain(const std::vector<std::string>& args, FILE* out, FILE* err) {
  // setupdat_main.cpp passes stdout and stderr and returns this value from main. The tests pass
  // streams of their own.
  return static_cast<int>(RunCommand(args, CommandIo{out, err}));
}

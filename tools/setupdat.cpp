#include "tools/setupdat.h"

#include "tools/commands.h"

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
    "\"setupdat COMMAND --help\" tells more of each.\n"
    "\n"
    "Exit codes:\n"
    "  0  done (warnings may have been printed)\n"
    "  1  build refused the source; nothing was written\n"
    "  2  the command line is wrong\n"
    "  3  a file could not be read or written\n"
    "  4  the file given to dump or verify is damaged\n"
    "  5  verify found a file missing or unlike its entry\n"
    "  6  simulate: the install would not finish\n"
    "Errors and warnings go to standard error.\n";

const char kBuildHelp[] =
    "usage: setupdat build SOURCE -o setup.dat [--media DIR ...]\n"
    "\n"
    "SOURCE is UTF-8 text, one KEY,VALUE entry a line in the order they go\n"
    "into setup.dat; blank lines and lines beginning with # are skipped. The\n"
    "entries are converted to code page 932 and followed by the end marker\n"
    "and, from SETUPVER 12 on, the CRC-32 trailer.\n"
    "\n"
    "A file entry of a group written without \"=\" (a.bin, or\n"
    "1:pack\\b.dat:data\\b.dat) gets its size in KiB and its CRC-32 from the\n"
    "file on its medium:\n"
    "  --media DIR  a folder holding what a medium holds; one per medium, in\n"
    "               the order 0, then each MEDIAx of the script by x. Files\n"
    "               of medium 0 are looked up under INSTFROM, the others at\n"
    "               the root, as the installer does.\n"
    "Without --media only the last entry of a group may go without \"=\".\n"
    "\n"
    "Each error is shown as SOURCE:LINE: reason, and then nothing is written.\n"
    "Warnings (a reference to an unknown <NAME>, ...) do not stop the build.\n";

const char kVerifyHelp[] =
    "usage: setupdat verify setup.dat --media DIR ...\n"
    "\n"
    "Checks that every file entry of the groups that the install types name\n"
    "is on its medium with the size and the CRC-32 that the entry gives.\n"
    "--media as for build. Every problem is printed; on a terminal a progress\n"
    "bar shows while large media are read.\n";

const char kDumpHelp[] =
    "usage: setupdat dump FILE [--folder DIR ...]\n"
    "\n"
    "Prints a setup.dat as SOURCE text, which builds the same bytes again;\n"
    "or, when the file name begins with \"uinst\", an uninstall log one record\n"
    "a line: its type letter, a blank, its text. The output is UTF-8. What\n"
    "does not fit the file's format is reported with its offset.\n"
    "\n"
    "A record of an uninstall log that the uninstaller would pass over (and\n"
    "count as left) ends in \"[foreign: why]\": docs/safety.md tells the\n"
    "rules. The log's own folder is that of its uinst.dat record (without\n"
    "one, only the form of each record is judged); the player's folders\n"
    "(start menu, desktop, saved games, local application data) are those\n"
    "given, and without them every record outside the log's folder is\n"
    "marked:\n"
    "  --folder DIR  a folder of the player's, as a Windows path\n";

const char kSimulateHelp[] =
    "usage: setupdat simulate setup.dat --media DIR ... [--type N]\n"
    "                         [--target DIR] [--uninstall]\n"
    "\n"
    "A dry run of the install on a simulated Windows; the publisher's folders\n"
    "are only read. The machine has a fixed drive C: (C:\\Program Files, the\n"
    "player's start menu and desktop) and one CD-ROM drive E:, which holds a\n"
    "copy of the first medium with setup.dat, and setup.exe when the medium\n"
    "has one, at its root. When the installer asks for another disc, the\n"
    "player puts in the one the prompt names, or cancels when no --media\n"
    "folder holds it; every other question is answered Yes or OK.\n"
    "  --media DIR   a folder holding what a medium holds, as for build\n"
    "  --type N      the install type chosen (default 0, as the dialog opens)\n"
    "  --target DIR  the install folder, a Windows path such as C:\\Games\\X,\n"
    "                instead of the one the installer proposes\n"
    "  --uninstall   afterwards, remove the install as the uninstaller does\n"
    "                (its save-data box unticked)\n"
    "\n"
    "Prints, in UTF-8: every message the installer shows with the answer\n"
    "given; the result (a failure with the installer's own text); the files\n"
    "and folders created with their sizes, the shortcuts, the registry keys\n"
    "and values; uinst.dat one record a line, as dump prints it; and, after a\n"
    "failure or with --uninstall, what the rollback or the uninstaller removes\n"
    "and what it leaves. Exit code 6 when the install would not finish.\n"
    "Only the host build has the simulated Windows; setupdat.exe has not.\n";

struct Command {
  const char* name;
  const char* synopsis;  // for the overview
  const char* help;
  ExitCode (*run)(const Args& args, const CommandIo& io);
};

const Command kCommands[] = {
    {"build", "  build SOURCE -o setup.dat [--media DIR ...]\n"
              "                 builds setup.dat from its source text\n",
     kBuildHelp, RunBuild},
    {"verify", "  verify setup.dat --media DIR ...\n"
               "                 checks the media against setup.dat\n",
     kVerifyHelp, RunVerify},
    {"dump", "  dump FILE [--folder DIR ...]\n"
             "                 prints setup.dat as source text, or uinst.dat\n",
     kDumpHelp, RunDump},
    {"simulate", "  simulate setup.dat --media DIR ... [--type N] [--target DIR] [--uninstall]\n"
                 "                 a dry run of the install (and uninstall)\n",
     kSimulateHelp, RunSimulate},
};

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

void PrintOverview(FILE* stream) {
  std::string synopses;
  for (const Command& c : kCommands) synopses += c.synopsis;
  fprintf(stream, kOverview, synopses.c_str());
}

}  // namespace

int SetupdatMain(const std::vector<std::string>& args, FILE* out, FILE* err) {
  const CommandIo io{out, err};
  if (args.empty()) {
    PrintOverview(err);
    return kExitUsage;
  }
  if (IsHelp(args[0]) || args[0] == "help") {
    PrintOverview(out);
    return kExitOk;
  }
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    Args rest(args.begin() + 1, args.end());
    for (const std::string& arg : rest) {
      if (arg == "--") break;
      if (IsHelp(arg)) {
        fputs(command.help, out);
        return kExitOk;
      }
    }
    return command.run(rest, io);
  }
  PrintError(io, "unknown command \"" + args[0] + "\" (setupdat --help)");
  return kExitUsage;
}

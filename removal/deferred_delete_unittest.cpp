/*
 * Tests of the deferred deletion against a simulated machine, with a fresh MachineScope for each
 * case. The first table gives AddRenameEntry some ini bytes and compares the bytes it leaves. The
 * second arms a fault at the nth open, read, write or rename and requires the ini to be unchanged.
 * The third sets the reported version and checks whether ScheduleDeleteAtReboot writes wininit.ini
 * or records a delayed removal.
 */
#include "removal/deferred_delete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/machine_scope.h"

namespace {

// The temporary file checked below is this path with ".tmp" appended, where the rewrite goes
// before it replaces the ini.
const char kIni[] = "C:\\WINDOWS\\wininit.ini";
const char kTemp[] = "C:\\WINDOWS\\wininit.ini.tmp";
const char kShort[] = "C:\\GAME\\UINST.EXE";

// Readable text with its line ends as the file holds them.
std::string Crlf(const std::string& text) {
  // Each "\n" becomes "\r\n", so "a\nb" gives "a\r\nb" and the expected texts can be written with
  // plain line ends.
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// With "[x]" and its line end after it, the line runs past one 1023-byte piece; the expected
// output shows "[x]" read as the rest of that line, not as a header that ends the section.
const std::string kLongLine(1023, 'a');
// Built with a length, because the literal "\0" would give an empty std::string; a line that
// starts with this byte must not be taken for the empty line that ends a section.
const std::string kNul(1, '\0');

TEST(DeferredDeleteTest, EntryJoinsTheFirstRenameSection) {
  const struct {
    const char* what;
    std::string before;  // bytes of the ini; "-" for none
    std::string after;
  } cases[] = {
      {"no ini", "-", Crlf("[rename]\nNUL=C:\\GAME\\UINST.EXE\n\n")},
      {"empty ini", "", Crlf("[rename]\nNUL=C:\\GAME\\UINST.EXE\n\n")},
      {"no [rename] section", Crlf("[boot]\nshell=x\n"),
       Crlf("[boot]\nshell=x\n[rename]\nNUL=C:\\GAME\\UINST.EXE\n\n")},
      {"section, empty line, another section",
       Crlf("[rename]\nNUL=C:\\A\n\n[boot]\nx=1\n"),
       Crlf("[rename]\nNUL=C:\\A\nNUL=C:\\GAME\\UINST.EXE\n\n[boot]\nx=1\n")},
      {"section ends at the next header", Crlf("[Rename]\n[boot]\n"),
       Crlf("[Rename]\nNUL=C:\\GAME\\UINST.EXE\n[boot]\n")},
      {"other letter case is another entry",
       Crlf("[rename]\nNUL=C:\\game\\uinst.exe\n"),
       Crlf("[rename]\nNUL=C:\\game\\uinst.exe\nNUL=C:\\GAME\\UINST.EXE\n")},
      {"section last, without an empty line",
       Crlf("[boot]\nx=1\n[RENAME] ; pending\nNUL=C:\\A\n"),
       Crlf("[boot]\nx=1\n[RENAME] ; pending\nNUL=C:\\A\n"
            "NUL=C:\\GAME\\UINST.EXE\n")},
      {"only the first section is searched",
       Crlf("[rename]\n\n[rename]\nNUL=C:\\GAME\\UINST.EXE\n"),
       Crlf("[rename]\nNUL=C:\\GAME\\UINST.EXE\n\n[rename]\n"
            "NUL=C:\\GAME\\UINST.EXE\n")},
      {"bare LF lines come out as CR LF", "[rename]\nNUL=C:\\A\n",
       Crlf("[rename]\nNUL=C:\\A\nNUL=C:\\GAME\\UINST.EXE\n")},
      {"last line without its line end", Crlf("[boot]\nshell=x"),
       Crlf("[boot]\nshell=x\n[rename]\nNUL=C:\\GAME\\UINST.EXE\n\n")},
      // Lines longer than a read piece of 1023 bytes are carried whole.
      {"long lines", Crlf("[rename]\n" + kLongLine + "[x]\n" + kLongLine + "\n\n"),
       Crlf("[rename]\n" + kLongLine + "[x]\n" + kLongLine + "\nNUL=C:\\GAME\\UINST.EXE\n\n")},
      // A NUL byte is a byte of its line, also the first: lines stay apart.
      {"NUL bytes in lines", Crlf("[rename]\n" + kNul + "x\na" + kNul + "b\n[boot]\n"),
       Crlf("[rename]\n" + kNul + "x\na" + kNul + "b\nNUL=C:\\GAME\\UINST.EXE\n[boot]\n")},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    // Gives C:\WINDOWS a file, so the folder is there even in the case without an ini.
    m->WriteFile("C:\\WINDOWS\\win.ini", "");
    if (c.before != "-") m->WriteFile(kIni, c.before);
    AddRenameEntry(kIni, kShort);
    EXPECT_EQ(c.after, m->ReadFile(kIni)) << c.what;
    // The temporary file is gone after a successful rewrite too, not only after a failed one.
    EXPECT_FALSE(m->FileExists(kTemp)) << c.what;
    EXPECT_EQ(0, m->openFiles) << c.what;
  }
}

// A present entry, a temporary file that cannot be made and a copy that is
// not whole all leave the ini byte for byte as it was.
TEST(DeferredDeleteTest, IniStaysUnlessRewrittenWhole) {
  // The section already holds the entry, followed by another line, so no rewrite is needed.
  const std::string ini =
      Crlf("[boot]\nx=1\n[rename]\nNUL=C:\\GAME\\UINST.EXE\nNUL=C:\\B\n");
  // Lacks the entry, so a rewrite is attempted and the armed fault strikes it.
  const std::string other = Crlf("[boot]\nx=1\n");
  const struct {
    const char* what;
    std::string before;
    sim::Fault fault;
    // 0 arms nothing and -1 fails every call of that kind; a positive count fails only that call,
    // so the temporary file being refused at the second open means the ini is opened first.
    int nth;
  } cases[] = {
      {"entry present", ini, sim::Fault::kFileOpen, 0},
      {"temporary file refused", other, sim::Fault::kFileOpen, 2},
      {"read error", other, sim::Fault::kFileRead, 1},
      {"write error", other, sim::Fault::kFileWrite, 3},
      {"ini cannot be read", other, sim::Fault::kFileOpen, 1},
      {"new ini cannot take its place", other, sim::Fault::kRenameFile, 2},
      {"no rename at all", other, sim::Fault::kRenameFile, -1},
  };
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile(kIni, c.before);
    if (c.nth) m->FailNth(c.fault, c.nth);
    if (c.nth < 0) m->FailAlways(c.fault);
    AddRenameEntry(kIni, kShort);
    EXPECT_EQ(c.before, m->ReadFile(kIni)) << c.what;
    EXPECT_FALSE(m->FileExists(kTemp)) << c.what;
    EXPECT_EQ(0, m->openFiles) << c.what;
  }
  // With no ini at all and the first write failing, no file appears: a new ini that was not
  // written whole is not left behind.
  MachineScope m;
  m->AddDrive('C');
  m->FailNth(sim::Fault::kFileWrite, 1);
  AddRenameEntry(kIni, kShort);
  EXPECT_FALSE(m->FileExists(kIni)) << "a new ini not written whole";
}

TEST(DeferredDeleteTest, EachFamilyHasItsWay) {
  // The folder names have spaces and more than eight characters, so the 9x line holds their short
  // forms; uinst.exe already fits and stays as written.
  const char kPath[] = "C:\\Program Files\\Sample Game\\uinst.exe";
  const struct {
    const char* what;
    plat::VersionInfo version;
    bool fileExists;
    sim::Fault fault;  // fails once when `failing`
    bool failing;
    std::string ini;  // "-" for none
    // Paths the simulated machine recorded as delayed removals, given as the full long path unlike
    // the ini line.
    std::vector<std::string> delayed;
  } cases[] = {
      {"9x", {4, 10, 1}, true, sim::Fault::kVersion, false,
       Crlf("[rename]\nNUL=C:\\PROGRA~1\\SAMPLE~1\\uinst.exe\n\n"), {}},
      {"9x, file missing", {4, 10, 1}, false, sim::Fault::kVersion, false, "-",
       {}},
      {"9x, no Windows directory", {4, 10, 1}, true,
       sim::Fault::kWindowsDirectory, true, "-", {}},
      {"NT 4", {4, 0, 2}, true, sim::Fault::kVersion, false, "-", {kPath}},
      {"Windows 7", {6, 1, 2}, true, sim::Fault::kVersion, false, "-",
       {kPath}},
      {"version unknown", {4, 10, 1}, true, sim::Fault::kVersion, true, "-",
       {kPath}},
  };
  // The 9x cases write only the ini and the NT ones only a delayed removal. A failed version query
  // falls to the delayed removal even with 9x numbers, while a failed Windows directory query,
  // like a missing file on 9x, leaves both untouched.
  for (const auto& c : cases) {
    MachineScope m;
    m->AddDrive('C');
    m->WriteFile("C:\\WINDOWS\\system.ini", "");
    if (c.fileExists) m->WriteFile(kPath, "MZ");
    m->version = c.version;
    // In the other cases the named fault is never armed.
    if (c.failing) m->FailNth(c.fault, 1);
    ScheduleDeleteAtReboot(kPath);
    EXPECT_EQ(c.ini, m->FileExists(kIni) ? m->ReadFile(kIni) : "-") << c.what;
    EXPECT_EQ(c.delayed, m->rebootRemovals) << c.what;
  }
}

}  // namespace

/*
 * Tests FileExtensionOf, BuildOpenCommand, OpenDocument and StartCommand on a simulated machine.
 * Each OpenDocumentTest test starts from drive C with a viewer, a setup program and Notepad,
 * SystemRoot at C:\WINDOWS, and ProgramDir and the current directory at C:\Game, where
 * StartCommand must leave them. Register and Command fill HKEY_CLASSES_ROOT as the code reads it:
 * an extension names a class, whose shell\open\command default value is the template.
 */
#include "driver/post_install_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/install_state.h"
#include "tests/support/machine_scope.h"

namespace {

TEST(FileExtensionOfTest, FromTheLastDotWhenNoSeparatorFollows) {
  const struct {
    const char* text;
    const char* extension;
  } cases[] = {
      {"C:\\Game\\readme.txt", ".txt"},
      {"C:\\Game\\manual.pdf", ".pdf"},
      {"http://example.com/", ""},
      {"http://example.com", ".com"},
      {"http://example.com/help/index.HTML", ".HTML"},
      {"http://example.com/a.b/page", ""},
      {"C:\\Game.v2\\readme", ""},
      {".profile", ".profile"},
      {"archive.tar.gz", ".gz"},
      {"C:x.", "."},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* extension = FileExtensionOf(c.text);
    EXPECT_STREQ(c.extension, extension);
    // The result lies inside the text: its end when there is no extension.
    EXPECT_EQ(c.text + strlen(c.text) - strlen(c.extension), extension);
  }
}

const char kClasses[] = "HKEY_CLASSES_ROOT\\";
// 21 bytes with its trailing blank; Pad measures command lines from it.
const std::string kViewer = "C:\\Viewer\\viewer.exe ";

// Blanks that make the viewer's command line for `target` `length` bytes.
std::string Pad(size_t length, const std::string& target) {
  return std::string(length - kViewer.size() - target.size(), ' ');
}

class OpenDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_->AddDrive('C');
    m_->WriteFile("C:\\Viewer\\viewer.exe", "MZ");
    m_->WriteFile("C:\\Game\\setup.exe", "MZ");
    m_->WriteFile("C:\\WINDOWS\\system32\\NOTEPAD.EXE", "MZ");
    m_->environment["SystemRoot"] = "C:\\WINDOWS";
    CopyText(InstallContext.ProgramDir, kTextSize, "C:\\Game");
    m_->currentDirectory = "C:\\Game";
  }
  // An extension naming a class, and the class's open command.
  void Register(const std::string& extension, const std::string& fileClass) {
    m_->registry[kClasses + extension].values[""] = fileClass;
  }
  void Command(const std::string& fileClass, const std::string& command,
               bool expandable = false) {
    auto& key = m_->registry[kClasses + fileClass + "\\shell\\open\\command"];
    key.values[""] = command;
    // Marks the default value as an expandable string, which the code expands when it reads an
    // open command.
    if (expandable) key.expandable.insert("");
  }
  std::vector<std::string> Started() {
    std::vector<std::string> lines;
    for (const auto& p : m_->started) lines.push_back(p.commandLine);
    return lines;
  }
  MachineScope m_;
};

TEST_F(OpenDocumentTest, TheRegisteredCommandOpensTheTarget) {
  const std::string target = "C:\\Game\\manual.pdf";
  const struct {
    const char* name;
    std::string command;  // registered for .pdf
    std::string started;  // "" when nothing starts
    bool expandable = false;
  } cases[] = {
      {"placeholder in quotes", "\"C:\\Viewer\\viewer.exe\" \"%1\"",
       "\"C:\\Viewer\\viewer.exe\" \"" + target + "\""},
      {"no placeholder", "C:\\Viewer\\viewer.exe /open",
       "C:\\Viewer\\viewer.exe /open \"" + target + "\""},
      {"only the first %1 is one, other % stay",
       "C:\\Viewer\\viewer.exe %1 %* %L %SystemRoot% %%1 %s %1",
       "C:\\Viewer\\viewer.exe " + target + " %* %L %SystemRoot% %%1 %s %1"},
      {"command line of 255 bytes fits", kViewer + "%1" + Pad(255, target),
       kViewer + target + Pad(255, target)},
      {"command line over 255 bytes is not run", kViewer + "%1" + Pad(256, target),
       ""},
      {"an expandable command takes the environment's values",
       "%systemroot%\\system32\\NOTEPAD.EXE %1 %Unset% %", "C:\\WINDOWS\\system32\\NOTEPAD.EXE " + target + " %Unset% %",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_->started.clear();
    Register(".pdf", "AcroExch.Document");
    Command("AcroExch.Document", c.command, c.expandable);
    int result = OpenDocument(target.c_str(), ".pdf");
    EXPECT_EQ(c.started.empty() ? -1 : 0, result);
    EXPECT_EQ(c.started.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{c.started},
              Started());
    // Every key opened while building the command must be closed again, on success and on refusal
    // alike.
    EXPECT_EQ(0, m_->openKeys);
  }
}

TEST_F(OpenDocumentTest, OnlyHtmlFallsBackToTheWebHandlers) {
  const struct {
    const char* target;
    std::vector<std::string> classes;  // those with an open command
    const char* opener;                // nullptr: nothing opens
  } cases[] = {
      {"C:\\Game\\a.html", {"HtmlPage", "HTTP", "htmlfile"}, "HtmlPage"},
      {"C:\\Game\\a.html", {"HTTP", "htmlfile"}, "HTTP"},
      {"C:\\Game\\a.html", {"htmlfile"}, "htmlfile"},
      {"C:\\Game\\a.html", {}, nullptr},
      {"http://example.com/A.HtMl", {"HTTP"}, "HTTP"},
      {"C:\\Game\\a.HTM", {"HTTP", "htmlfile"}, nullptr},
      {"http://example.com/", {"HTTP", "htmlfile"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target << ", " << c.classes.size());
    // Cleared each case so commands of an earlier case's classes cannot answer.
    m_->registry.clear();
    m_->started.clear();
    // .htm names the same class, yet only the extension .html, in any letter case, reaches the
    // HTTP and htmlfile fallbacks.
    Register(".html", "HtmlPage");
    Register(".htm", "HtmlPage");
    for (const std::string& fileClass : c.classes) {
      // The class's name in its command shows which handler opened the target.
      Command(fileClass, kViewer + fileClass + " %1");
    }
    EXPECT_EQ(c.opener ? 0 : -1, OpenDocument(c.target, FileExtensionOf(c.target)));
    EXPECT_EQ(c.opener ? std::vector<std::string>{kViewer + c.opener + " " + c.target}
                       : std::vector<std::string>{},
              Started());
  }
}

TEST_F(OpenDocumentTest, TargetsAndTemplatesOver255BytesAreRefused) {
  Register(".txt", "txtfile");
  Command("txtfile", "C:\\Viewer\\viewer.exe %1");
  // 3 + 248 + 4 bytes; over is 256, one byte more than a target may have.
  const std::string fits = "C:\\" + std::string(248, 'a') + ".txt";  // 255
  const std::string over = "C:\\" + std::string(249, 'a') + ".txt";  // 256
  // The target is refused on its own length, whatever the template.
  EXPECT_EQ(-1, OpenDocument(over.c_str(), ".txt"));
  EXPECT_TRUE(m_->started.empty());
  char line[512];
  // The template "C:\Viewer\viewer.exe %1" is 23 bytes, so the line is 23 - 2 + 255 = 276 bytes:
  // too long for 256, room enough in 512.
  EXPECT_EQ(-1, BuildOpenCommand(".txt", fits.c_str(), line, 256));
  EXPECT_EQ(0, BuildOpenCommand(".txt", fits.c_str(), line, sizeof line));
  // A registered template counts as missing from 255 bytes on.
  Command("txtfile", kViewer + std::string(254 - kViewer.size(), 'b'));
  EXPECT_EQ(0, BuildOpenCommand(".txt", "t", line, sizeof line));
  Command("txtfile", kViewer + std::string(255 - kViewer.size(), 'b'));
  EXPECT_EQ(-1, BuildOpenCommand(".txt", "t", line, sizeof line));
}

TEST_F(OpenDocumentTest, AStartedCommandRunsFromProgramDirAndIsGivenTime) {
  m_->currentDirectory = "C:\\Viewer";
  EXPECT_EQ(1, StartCommand("x", "\"C:\\Viewer\\viewer.exe\" a"));
  ASSERT_EQ(1u, m_->started.size());
  EXPECT_EQ("", m_->started[0].application);
  // 0x480 is the high-priority class (0x80) with the Unicode environment (0x400).
  EXPECT_EQ(0x480u, m_->started[0].flags);
  EXPECT_FALSE(m_->started[0].inheritHandles);
  // Back in ProgramDir rather than the C:\Viewer it was in, and paused kStartPauseMs.
  EXPECT_EQ("C:\\Game", m_->currentDirectory);
  EXPECT_EQ(500u, m_->pausedMs);
}

TEST_F(OpenDocumentTest, ACommandThatDoesNotStartNamesTheDocument) {
  Register(".pdf", "AcroExch.Document");
  Command("AcroExch.Document", "C:\\Missing\\viewer.exe \"%1\"");
  m_->currentDirectory = "C:\\Viewer";
  // 0x10 is the error icon; the notice names the document's path, since a document has no program
  // name to show.
  m_->user.Expect(sim::Message{"「C:\\Game\\説明書.pdf」を実行できません！",
                               "実行エラー", 0x10, nullptr});
  // 0 although nothing started: a command was found, which is all OpenDocument reports.
  EXPECT_EQ(0, OpenDocument("C:\\Game\\説明書.pdf", ".pdf"));
  EXPECT_TRUE(m_->started.empty());
  EXPECT_EQ("C:\\Game", m_->currentDirectory);
  // No pause follows a failed start.
  EXPECT_EQ(0u, m_->pausedMs);
}

}  // namespace

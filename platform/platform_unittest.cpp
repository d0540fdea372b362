// What the installer expects of the platform's operations, held against
// both sides: natively these tests run on the simulated machine, and the
// Windows build runs the same file under Wine against the real calls.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace {

std::string ReadAll(const std::string& path) {
  plat::File file = plat::FileOpen(path.c_str(), plat::OpenMode::kRead);
  if (!file) return "<missing>";
  std::string text;
  char buffer[7];  // odd on purpose: several reads
  int64_t got;
  while ((got = plat::FileRead(file, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
  }
  plat::FileClose(file);
  return text;
}

bool WriteAll(const std::string& path, plat::OpenMode mode,
              const std::string& text) {
  plat::File file = plat::FileOpen(path.c_str(), mode);
  if (!file) return false;
  size_t put = plat::FileWrite(file, text.data(), text.size());
  plat::FileClose(file);
  return put == text.size();
}

TEST(PlatformTest, FilesOpenByMode) {
  PlatformScratch scratch;
  std::string path = scratch.Path("a.bin");
  EXPECT_FALSE(WriteAll(path, plat::OpenMode::kAppend, "x"));  // must exist
  EXPECT_EQ(nullptr, plat::FileOpen(path.c_str(), plat::OpenMode::kRead));
  EXPECT_TRUE(WriteAll(path, plat::OpenMode::kCreate, "first"));
  EXPECT_TRUE(WriteAll(path, plat::OpenMode::kAppend, "+second"));
  EXPECT_EQ("first+second", ReadAll(path));
  EXPECT_TRUE(WriteAll(path, plat::OpenMode::kCreate, "new"));  // emptied
  EXPECT_EQ("new", ReadAll(path));
  EXPECT_EQ(nullptr, plat::FileOpen(scratch.folder().c_str(), plat::OpenMode::kRead));
}

TEST(PlatformTest, StatusAndTimes) {
  PlatformScratch scratch;
  std::string path = scratch.Path("t.txt");
  ASSERT_TRUE(WriteAll(path, plat::OpenMode::kCreate, "12345"));
  plat::FileStatus status;
  ASSERT_EQ(0, plat::GetFileStatus(path.c_str(), &status));
  EXPECT_EQ(5, status.size);
  EXPECT_FALSE(status.directory);
  ASSERT_EQ(0, plat::GetFileStatus(scratch.folder().c_str(), &status));
  EXPECT_TRUE(status.directory);
  for (const char* pattern : {"t.tx?", "*.txt", "missing"}) {
    EXPECT_EQ(-1, plat::GetFileStatus(scratch.Path(pattern).c_str(), &status))
        << pattern;
  }
  // 2001-02-03 04:05:06 UTC, as a FILETIME; whole seconds survive every
  // file system.
  const uint64_t kWhen = 126256611060000000ull;
  ASSERT_EQ(0, plat::SetFileTimes(path.c_str(), kWhen, kWhen));
  ASSERT_EQ(0, plat::GetFileStatus(path.c_str(), &status));
  EXPECT_EQ(kWhen, status.modified);
}

TEST(PlatformTest, DirectoriesRenamesAndRemovals) {
  PlatformScratch scratch;
  std::string dir = scratch.Path("表ソ");  // second bytes 0x5C
  EXPECT_EQ(0, plat::MakeDirectory(dir.c_str()));
  EXPECT_EQ(-1, plat::MakeDirectory(scratch.Path("no\\such").c_str()));
  std::string inner = dir + "\\f";
  ASSERT_TRUE(WriteAll(inner, plat::OpenMode::kCreate, "x"));
  EXPECT_EQ(-1, plat::RemoveEmptyDirectory(dir.c_str()));  // not empty
  ASSERT_TRUE(WriteAll(dir + "\\h", plat::OpenMode::kCreate, "y"));
  EXPECT_EQ(-1, plat::RenameFile(inner.c_str(), (dir + "\\h").c_str()));
  EXPECT_EQ(0, plat::RemoveFile((dir + "\\h").c_str()));
  EXPECT_EQ(0, plat::RenameFile(inner.c_str(), (dir + "\\g").c_str()));
  EXPECT_EQ(0, plat::SetNormalAttributes((dir + "\\g").c_str()));
  EXPECT_EQ(0, plat::RemoveFile((dir + "\\g").c_str()));
  EXPECT_EQ(-1, plat::RemoveFile((dir + "\\g").c_str()));
  EXPECT_EQ(-1, plat::RemoveFile(dir.c_str()));  // a directory is no file
  EXPECT_EQ(0, plat::RemoveEmptyDirectory(dir.c_str()));
}

// Making a folder or a file that is there fails and leaves it as it was;
// the install's folder creation counts on the failure to find it made.
TEST(PlatformTest, MakingWhatExistsFailsAndKeepsIt) {
  PlatformScratch scratch;
  std::string dir = scratch.Path("d");
  ASSERT_EQ(0, plat::MakeDirectory(dir.c_str()));
  ASSERT_TRUE(WriteAll(dir + "\\f", plat::OpenMode::kCreate, "kept"));
  EXPECT_EQ(-1, plat::MakeDirectory(dir.c_str()));
  EXPECT_EQ("kept", ReadAll(dir + "\\f"));
  EXPECT_EQ(-1, plat::MakeDirectory((dir + "\\f").c_str()));
  EXPECT_EQ(plat::kPathFile, plat::PathKind((dir + "\\f").c_str()));
}

// A folder of the program's own is new and stays where it is while held:
// what a temporary copy is written into. (Who may write in it is the NT
// family's security, which Wine does not keep.)
TEST(PlatformTest, AFolderOfOurOwnIsNewAndHeld) {
  PlatformScratch scratch;
  std::string dir = scratch.Path("own"), moved = scratch.Path("moved");
  plat::Handle held = plat::MakePrivateDirectory(dir.c_str());
  ASSERT_NE(nullptr, held);
  EXPECT_EQ(nullptr, plat::MakePrivateDirectory(dir.c_str()));
  ASSERT_TRUE(WriteAll(dir + "\\f", plat::OpenMode::kCreate, "copy"));
  EXPECT_EQ(-1, plat::RenameFile(dir.c_str(), moved.c_str()));
  EXPECT_EQ(0, plat::RemoveFile((dir + "\\f").c_str()));
  EXPECT_EQ(-1, plat::RemoveEmptyDirectory(dir.c_str()));
  plat::CloseKernelHandle(held);
  EXPECT_EQ(0, plat::RenameFile(dir.c_str(), moved.c_str()));
  EXPECT_EQ(0, plat::RemoveEmptyDirectory(moved.c_str()));
  unsigned char first[16] = {}, second[16] = {};
  ASSERT_EQ(0, plat::RandomBytes(first, sizeof first));
  ASSERT_EQ(0, plat::RandomBytes(second, sizeof second));
  EXPECT_FALSE(std::equal(first, first + 16, second));
}

// A read-only file can be read but not deleted until its attributes are
// made plain, which the removal does first. (Windows refuses to rewrite it
// too, as the simulation does; Wine run by root does not, so that is not
// held against both sides here.)
TEST(PlatformTest, AReadOnlyFileGoesOnceMadePlain) {
  PlatformScratch scratch;
  std::string path = scratch.Path("ro.txt");
  ASSERT_TRUE(WriteAll(path, plat::OpenMode::kCreate, "kept"));
  scratch.MakeReadOnly(path);
  EXPECT_EQ(-1, plat::RemoveFile(path.c_str()));
  EXPECT_EQ("kept", ReadAll(path));
  EXPECT_EQ(0, plat::SetNormalAttributes(path.c_str()));
  EXPECT_TRUE(WriteAll(path, plat::OpenMode::kAppend, "+"));
  EXPECT_EQ(0, plat::RemoveFile(path.c_str()));
  EXPECT_EQ(plat::kPathMissing, plat::PathKind(path.c_str()));
  EXPECT_EQ(-1, plat::SetNormalAttributes(path.c_str()));
}

// Every open shares reading only, and the running program's image is open
// for reading: what would write, delete or rename a file in use, or read
// one being written, is refused.
TEST(PlatformTest, FilesInUseShareReadingOnly) {
  PlatformScratch scratch;
  char image[260];
  ASSERT_NE(0u, plat::OwnProgramPath(image, sizeof image));
  using M = plat::OpenMode;
  const struct {
    M held;  // kCreate: the running program's image
    int then;  // an OpenMode as a number, 3 a deletion, 4 a rename
    bool done;
  } cases[] = {{M::kRead, 0, true},  {M::kRead, 1, false},   {M::kRead, 2, false},
               {M::kRead, 3, false}, {M::kRead, 4, false},   {M::kAppend, 0, false},
               {M::kAppend, 2, false}, {M::kCreate, 0, true}, {M::kCreate, 2, false},
               {M::kCreate, 3, false}};
  for (const auto& c : cases) {
    bool own = c.held == M::kCreate;
    std::string path = own ? image : scratch.Path("f.txt");
    ASSERT_TRUE(own || WriteAll(path, M::kCreate, "kept"));
    plat::File holder = own ? nullptr : plat::FileOpen(path.c_str(), c.held), file = nullptr;
    bool done = c.then == 3   ? plat::RemoveFile(path.c_str()) == 0
                : c.then == 4 ? plat::RenameFile(path.c_str(), (path + "2").c_str()) == 0
                              : (file = plat::FileOpen(path.c_str(), M(c.then))) != nullptr;
    plat::FileClose(file);
    plat::FileClose(holder);
    EXPECT_EQ(c.done, done) << own << c.then;
    EXPECT_TRUE(own || ReadAll(path) == "kept") << c.then;
  }
}

// A deletion at the next start is a request the system records under the
// path given; the file stays until then.
TEST(PlatformTest, RemovalAtTheNextStartIsRecordedAndWaits) {
  PlatformScratch scratch;
  std::string path = scratch.Path("copy.exe");
  ASSERT_TRUE(WriteAll(path, plat::OpenMode::kCreate, "MZ"));
  EXPECT_EQ(0, plat::ScheduleRemovalAtReboot(path.c_str()));
  EXPECT_EQ(plat::kPathFile, plat::PathKind(path.c_str()));
  std::vector<std::string> pending = scratch.PendingRemovals();
  EXPECT_EQ(1, std::count(pending.begin(), pending.end(), path));
}

TEST(PlatformTest, SearchesMatchTheLastComponent) {
  PlatformScratch scratch;
  for (const char* name : {"a.dat", "b.dat", "c.txt", "noext", "ア.[1]",
                           "1.sav", "notes.saved", "1.sav_old"}) {
    ASSERT_TRUE(WriteAll(scratch.Path(name), plat::OpenMode::kCreate, name));
  }
  ASSERT_EQ(0, plat::MakeDirectory(scratch.Path("d.dat").c_str()));
  const struct {
    const char* pattern;
    std::set<std::string> files;  // directories other than . and .. too
  } cases[] = {
      {"*.dat", {"a.dat", "b.dat", "d.dat/"}},
      {"?.txt", {"c.txt"}},
      {"*.*", {"a.dat", "b.dat", "c.txt", "noext", "ア.[1]", "d.dat/", "1.sav",
               "notes.saved", "1.sav_old"}},
      // The 8.3 aliases match too: NOTES~1.SAV, 1~1.SAV.
      {"*.sav", {"1.sav", "notes.saved", "1.sav_old"}},
      {"?.[1]", {"ア.[1]"}},  // one character, a double-byte one too
      {"ヂ*", {}},            // ア is 83 41, ヂ 83 61
      {"x*", {}},
  };
  for (const auto& c : cases) {
    std::set<std::string> found;
    plat::FoundFile match;
    plat::Search search = plat::FindFirst(scratch.Path(c.pattern).c_str(), &match);
    if (search) {
      do {
        std::string name = match.name;
        if (name == "." || name == ".." || name == ".keep") continue;
        found.insert(name + (match.directory ? "/" : ""));
      } while (plat::FindNext(search, &match));
      plat::FindEnd(search);
    }
    EXPECT_EQ(c.files, found) << c.pattern;
  }
}

// A link in the folder is a reparse point at every level through it, and
// no empty folder to remove: what lies through it stays the target's.
TEST(PlatformTest, LinksAreSeenAtEveryLevel) {
  PlatformScratch s;
  ASSERT_EQ(0, plat::MakeDirectory(s.Path("real").c_str()));
  ASSERT_TRUE(WriteAll(s.Path("real\\x.txt"), plat::OpenMode::kCreate, "x"));
  s.MakeLink("link", "real");
  const std::pair<const char*, int> cases[] = {{"link", plat::kReachLink},
      {"link\\x.txt", plat::kReachLink}, {"real\\x.txt", plat::kReachPlain},
      {"none\\x.txt", plat::kReachMissing}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.second, plat::LeadsThroughLink(s.folder().c_str(), s.Path(c.first).c_str()));
  }
  EXPECT_NE(0, plat::RemoveEmptyDirectory(s.Path("link").c_str()));
  EXPECT_TRUE(plat::PathAbsent(s.Path("none\\x.txt").c_str()));
  EXPECT_FALSE(plat::PathAbsent(s.Path("link\\x.txt").c_str()));
}

TEST(PlatformTest, RegistryKeysAndTexts) {
  PlatformScratch scratch;
  plat::RegKey user = plat::RegistryRoot(plat::RegRoot::kCurrentUser);
  std::string base = scratch.registryKey();
  plat::RegKey key;
  bool created = false;
  ASSERT_EQ(0, plat::RegistryCreate(user, (base + "\\A\\B").c_str(), &key, &created));
  EXPECT_TRUE(created);
  plat::RegistryClose(key);
  ASSERT_EQ(0, plat::RegistryCreate(user, (base + "\\a\\B").c_str(), &key, &created));
  EXPECT_FALSE(created);  // opened, in any case
  EXPECT_EQ(0, plat::RegistrySetText(key, "", "default"));
  EXPECT_EQ(0, plat::RegistrySetText(key, "Path", "C:\\表\\ゲーム"));
  plat::RegistryClose(key);

  ASSERT_EQ(0, plat::RegistryOpen(user, (base + "\\a\\b").c_str(),
                                  plat::kKeyReadWrite, &key));  // any case
  char text[16];
  EXPECT_EQ(0, plat::RegistryQueryText(key, "path", text, sizeof text));
  EXPECT_STREQ("C:\\表\\ゲーム", text);
  EXPECT_EQ(0, plat::RegistryQueryText(key, "", text, sizeof text));
  EXPECT_STREQ("default", text);
  // The value with its NUL must fit one byte less than the buffer.
  EXPECT_EQ(0, plat::RegistryQueryText(key, "", text, 9));
  EXPECT_EQ(-1, plat::RegistryQueryText(key, "", text, 8));
  EXPECT_EQ(-1, plat::RegistryQueryText(key, "none", text, sizeof text));
  plat::RegistryClose(key);

  ASSERT_EQ(0, plat::RegistryOpen(user, base.c_str(), plat::kKeyReadWrite, &key));
  EXPECT_EQ(0, plat::RegistryEnumKey(key, 0, text, sizeof text));
  EXPECT_STREQ("A", text);
  EXPECT_EQ(-1, plat::RegistryEnumKey(key, 1, text, sizeof text));
  EXPECT_EQ(-1, plat::RegistryDeleteKey(key, "A"));  // it has a subkey
  EXPECT_EQ(0, plat::RegistryDeleteKey(key, "A\\B"));
  EXPECT_EQ(0, plat::RegistryDeleteKey(key, "A"));
  EXPECT_EQ(-1, plat::RegistryOpen(key, "A", plat::kKeyRead, &key));
  plat::RegistryClose(key);
}

// Key names are code page 932 text: 表 (95 5C) and ソ (83 5C) hold no
// backslash, and ア (83 41) and ヂ (83 61) are two names.
TEST(PlatformTest, RegistryKeyNamesAreTextByCharacter) {
  PlatformScratch scratch;
  plat::RegKey user = plat::RegistryRoot(plat::RegRoot::kCurrentUser), key;
  std::string base = scratch.registryKey();
  for (const char* name : {"\\表\\ソフト", "\\ア", "\\ヂ"}) {
    ASSERT_EQ(0, plat::RegistryCreate(user, (base + name).c_str(), &key));
    plat::RegistryClose(key);
  }
  const struct {
    const char* key;
    std::set<std::string> subkeys;
  } cases[] = {{"", {"表", "ア", "ヂ"}}, {"\\表", {"ソフト"}}, {"\\表\\ソフト", {}}};
  for (const auto& c : cases) {
    ASSERT_EQ(0, plat::RegistryOpen(user, (base + c.key).c_str(), plat::kKeyRead, &key));
    std::set<std::string> subkeys;
    char name[16];
    for (unsigned i = 0; plat::RegistryEnumKey(key, i, name, sizeof name) == 0; ++i) {
      subkeys.insert(name);
    }
    EXPECT_EQ(c.subkeys, subkeys) << c.key;
    plat::RegistryClose(key);
  }
  ASSERT_EQ(0, plat::RegistryOpen(user, (base + "\\表").c_str(), plat::kKeyReadWrite, &key));
  EXPECT_EQ(0, plat::RegistryDeleteKey(key, "ソフト"));
  plat::RegistryClose(key);
}

// An expandable string reads as the shell reads it: a set name, in any
// case, gives its value and the rest stays; a plain read or value keeps it.
TEST(PlatformTest, ExpandableTextsTakeTheEnvironment) {
  PlatformScratch scratch;
  std::string name = "TorvaneExpand" + scratch.registryKey().substr(9);
  ASSERT_EQ(0, plat::WriteEnvironment(name.c_str(), "D:\\x"));
  std::string stored = "%" + name + "%\\表 %1 %TorvaneUnset% %";
  std::transform(stored.begin(), stored.begin() + 9, stored.begin(), ::toupper);
  scratch.SetExpandableText("e", stored);
  plat::RegKey key;
  ASSERT_EQ(0, plat::RegistryOpen(plat::RegistryRoot(plat::RegRoot::kCurrentUser),
                                  scratch.registryKey().c_str(), plat::kKeyReadWrite, &key));
  ASSERT_EQ(0, plat::RegistrySetText(key, "p", stored.c_str()));
  const struct {
    const char* value;
    bool expanded;
    std::string text;
  } cases[] = {{"e", true, "D:\\x\\表 %1 %TorvaneUnset% %"}, {"e", false, stored}, {"p", true, stored}};
  for (const auto& c : cases) {
    char text[64] = "";
    EXPECT_EQ(0, c.expanded ? plat::RegistryQueryExpandedText(key, c.value, text, sizeof text)
                            : plat::RegistryQueryText(key, c.value, text, sizeof text));
    EXPECT_EQ(c.text, text) << c.value << c.expanded;
  }
  plat::RegistryClose(key);
}

// The published SHA-256 test vectors.
TEST(PlatformTest, Sha256GivesThePublishedDigests) {
  PlatformScratch scratch;
  const struct {
    std::string message, digest;
  } vectors[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& v : vectors) {
    unsigned char digest[plat::kSha256Size];
    ASSERT_EQ(0, plat::Sha256(v.message.data(), v.message.size(), digest));
    std::string hex;
    for (unsigned char byte : digest) {
      hex += "0123456789abcdef"[byte >> 4];
      hex += "0123456789abcdef"[byte & 15];
    }
    EXPECT_EQ(v.digest, hex) << v.message.size() << " bytes";
  }
}

TEST(PlatformTest, NamedMutexesKnowTheirSecondCreation) {
  PlatformScratch scratch;
  std::string name = "TorvaneContract" + scratch.registryKey().substr(9);
  bool existed = true;
  plat::Handle first = plat::CreateNamedMutex(name.c_str(), &existed);
  ASSERT_NE(nullptr, first);
  EXPECT_FALSE(existed);
  plat::Handle second = plat::CreateNamedMutex(name.c_str(), &existed);
  ASSERT_NE(nullptr, second);
  EXPECT_TRUE(existed);
  plat::CloseKernelHandle(second);
  plat::CloseKernelHandle(first);
}

TEST(PlatformTest, EnvironmentWrittenIsWhatProgramsInherit) {
  PlatformScratch scratch;
  std::string name = "TorvaneContract" + scratch.registryKey().substr(9);
  char value[16];
  EXPECT_EQ(0, plat::ReadEnvironment(name.c_str(), value, sizeof value));
  // ASCII: Wine's GetEnvironmentVariableA cuts a double-byte value to its
  // length in wide characters.
  EXPECT_EQ(0, plat::WriteEnvironment(name.c_str(), "D:\\x"));
  EXPECT_EQ(1, plat::ReadEnvironment(name.c_str(), value, sizeof value));
  EXPECT_STREQ("D:\\x", value);
}

// A started program's C runtime splits its command line: the name ends at
// the first blank outside quotes, WinMain gets the rest, and the second
// byte of ソ (83 5C) escapes no quote. (Without an application name Wine
// quotes a name it found at a later blank; Windows passes the line as it
// is, so that case is not held here.)
TEST(PlatformTest, AStartedProgramReceivesItsCommandLineSplit) {
  PlatformScratch scratch;
  ASSERT_EQ(0, plat::MakeDirectory(scratch.Path("a b").c_str()));
  const std::string program = scratch.Path("a b\\p.exe");
  scratch.PlaceProgram(program);
  const struct {
    std::string commandLine;
    std::vector<std::string> received;  // WinMain's text, then argv
  } cases[] = {
      {"\"" + program + "\" -u \"C:\\x y\\ソ\" z", {"-u \"C:\\x y\\ソ\" z", program, "-u", "C:\\x y\\ソ", "z"}},
      {program + " -c E:", {"b\\p.exe -c E:", scratch.Path("a"), "b\\p.exe", "-c", "E:"}},
  };
  for (const auto& c : cases) {
    const char* application = c.commandLine[0] == '"' ? nullptr : program.c_str();
    ASSERT_EQ(0, plat::StartProcess(application, c.commandLine.c_str(), false, 0));
    EXPECT_EQ(c.received, scratch.Received(program)) << c.commandLine;
  }
}

TEST(PlatformTest, NothingStartsFromAMissingFileOrWindow) {
  PlatformScratch scratch;
  std::string missing = scratch.Path("none.exe");
  EXPECT_EQ(-1, plat::StartProcess(missing.c_str(), missing.c_str(), true, 0));
  EXPECT_EQ(-1, plat::StartProcess(nullptr, ("\"" + missing + "\" x").c_str(),
                                   false, plat::kHighPriorityClass));
  EXPECT_EQ(nullptr, plat::OpenWindowProcess("TorvaneNoSuchWindowClass"));
}

}  // namespace

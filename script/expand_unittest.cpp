#include "script/expand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/cp932.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "script/install_types.h"
#include "script/setup_script.h"

namespace {

class ExpandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_->AddDrive('C');
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
    Set(InstallContext.ProgramFilesDir, "C:\\Program Files");
    Set(InstallContext.TargetDir, "D:\\Games\\Test");
    Set(InstallContext.SaveGameDir, "C:\\Saved Games");
  }
  static void Set(char* buffer, const std::string& value) {
    CopyText(buffer, kTextSize, value.c_str());
  }
  void Load(std::vector<std::string> entries) {
    entries.insert(entries.begin(), "SETUPVER,12");
    m_->WriteFile("C:\\src\\setup.dat", ScriptBytes(entries));
    ASSERT_EQ(0, LoadSetupScript("setup.dat"));
  }
  // Expands into a buffer of exactly `size` bytes followed by guard bytes.
  std::string Expand(const std::string& source, size_t size = kTextSize) {
    std::vector<char> dest(size + 8, 'Z');
    ExpandText(dest.data(), size, source.c_str());
    for (size_t i = size; i < dest.size(); ++i) {
      EXPECT_EQ('Z', dest[i]) << "wrote past " << size << ": " << source;
    }
    return dest.data();
  }
  MachineScope m_;
};

struct ExpandCase {
  const char* source;
  const char* result;
};

class ExpandCasesTest : public ExpandTest {
 protected:
  void Check(const std::vector<ExpandCase>& cases) {
    for (const ExpandCase& c : cases) EXPECT_EQ(c.result, Expand(c.source)) << c.source;
  }
};

TEST_F(ExpandCasesTest, ReferencesAndAlternatives) {
  Load({"GAMEDIR,<TARGETDIR>\\bin", "TARGETDIR,<SELECTDIR>\\template",
        "QUESTION,a?b", "RAW,<TARGETDIR>", "EMPTY,", "COMMAS,x,y",
        "ALT,<?NOSUCH>first?second", "targetdir,lower"});
  Check({
      {"<PROGRAMFILES>\\Game", "C:\\Program Files\\Game"},
      {"plain text", "plain text"},
      {"abc?def", "abc"},
      {"?all dropped", ""},
      {"<NOSUCH>x", "x"},
      {"<GAMEDIR>\\run.exe", "D:\\Games\\Test\\bin\\run.exe"},
      {"<TARGETDIR>", "D:\\Games\\Test"},  // the built-in, not the key
      {"<targetdir>", "lower"},            // names are case-sensitive
      {"X<?SAVEGAME>\\a?Y", "XC:\\Saved Games\\a"},
      {"X<?NOSUCH>\\a?Y", "Y"},
      {"X<?EMPTY>a?Y<?NOSUCH>b?Z", "Z"},
      {"<?NOSUCH>a", ""},
      {"<?NOSUCH>a?", ""},
      {"<QUESTION>c", "a?bc"},    // a '?' of a value is just a byte
      {"<?RAW>", "<TARGETDIR>"},  // taken as it is, not expanded again
      {"<COMMAS>", "x,y"},
      {"<ALT>!", "second!"},      // the value's alternatives are its own
      {"<TARGETDIR", "D:\\Games\\Test"},  // no '>': the rest is the name
      {"<>", ""},
      {"<EMPTY>x", "x"},
      {"a<APPDATA>b", "a?b"},  // "?" until the folder is known
  });
}

TEST_F(ExpandCasesTest, BackslashJoin) {
  Load({"ROOTKEY,<TARGETDIR>", "SLASHKEY,C:\\dir\\"});
  Set(InstallContext.TargetDir, "D:\\");
  Set(InstallContext.SaveGameDir, "S:\\");
  Set(InstallContext.MenuDir, "C:\\メニュー表");  // ends in 0x5C as second byte
  Check({
      {"<TARGETDIR>\\save", "D:\\save"},
      {"<TARGETDIR>save", "D:\\save"},
      {"<TARGETDIR>\\\\save", "D:\\\\save"},  // only the value's one goes
      {"<ROOTKEY>\\x", "D:\\x"},              // also after a nested value
      {"<?SAVEGAME>\\a", "S:\\a"},
      {"<SLASHKEY>\\f", "C:\\dir\\f"},
      // 表 keeps its second byte; the separator stays.
      {"<MENUDIR>\\a", "C:\\メニュー表\\a"},
  });
}

TEST_F(ExpandTest, ResultIsCutAtTheDestination) {
  Load({"LONG," + std::string(300, 'L')});
  EXPECT_EQ("abcd", Expand("abcdefg", 5));
  EXPECT_EQ("", Expand("abc", 1));
  EXPECT_EQ("ab", Expand("ab表", 4));  // no half character
  EXPECT_EQ("ab表", Expand("ab表", 5));
  EXPECT_EQ("D:\\G", Expand("<TARGETDIR>\\x", 5));
  // A failing alternative starts over even after the output was full.
  EXPECT_EQ("xy", Expand("abcdefgh<?NOSUCH>?xy", 4));
  EXPECT_EQ(std::string(300, 'L'), Expand("<LONG>"));
  EXPECT_EQ(std::string(9, 'L'), Expand("<LONG>", 10));
  // Results never exceed the 1023 bytes of the program's text buffers.
  std::string big(1500, 'b');
  EXPECT_EQ(std::string(1023, 'b'), Expand(big, 2048));
  EXPECT_EQ(std::string(1023, 'b'), Expand(big));
}

TEST_F(ExpandTest, ZeroSizedDestinationIsLeftAlone) {
  char guard = 'Z';
  ExpandText(&guard, 0, "abc");
  EXPECT_EQ('Z', guard);
  ExpandKey(&guard, 0, "X");
  EXPECT_EQ('Z', guard);
}

TEST_F(ExpandTest, NamesOver255BytesAreUnknown) {
  std::string name255(255, 'N'), name256(256, 'N');
  Load({name255 + ",found", name256 + ",too long", "SHORT,<" + name256 + ">x"});
  EXPECT_EQ("found", Expand("<" + name255 + ">"));
  EXPECT_EQ("", Expand("<" + name256 + ">"));
  EXPECT_EQ("found", Expand("<?" + name255 + ">"));
  EXPECT_EQ("alt", Expand("<?" + name256 + ">?alt"));
  EXPECT_EQ("x", Expand("<SHORT>"));
  EXPECT_EQ(nullptr, LookupVariable(name256.c_str()));
}

TEST_F(ExpandTest, NestedResultsAreCutAt255Bytes) {
  Load({"NEST,<PROGRAMFILES>" + std::string(300, 'n'), "NESTED表,<EMPTY>" +
        std::string(254, 'm') + "表", "EMPTY,"});
  EXPECT_EQ("C:\\Program Files" + std::string(255 - 16, 'n') + "!",
            Expand("<NEST>!"));
  // 254 bytes and a double-byte character: the cut drops it whole.
  EXPECT_EQ(std::string(254, 'm'), Expand("<NESTED表>"));
}

TEST_F(ExpandTest, ReferenceCyclesEndAfterEightRounds) {
  Load({"SELF,x<SELF>", "A,a<B>", "B,b<A>", "STOP,<SELF>!",
        "FAN,<FAN><FAN><FAN><FAN><FAN><FAN><FAN><FAN><FAN><FAN>f",
        "DEEP1,1<DEEP2>", "DEEP2,2<DEEP3>", "DEEP3,3<DEEP4>", "DEEP4,4<DEEP5>",
        "DEEP5,5<DEEP6>", "DEEP6,6<DEEP7>", "DEEP7,7<DEEP8>", "DEEP8,8<DEEP9>",
        "DEEP9,9<TARGETDIR>"});
  EXPECT_EQ("xxxxxxxx", Expand("<SELF>"));
  EXPECT_EQ("abababab", Expand("<A>"));
  EXPECT_EQ("xxxxxxx!", Expand("<STOP>"));
  // Eight levels expand fully; the ninth reference (to a value with '<')
  // yields nothing.
  EXPECT_EQ("12345678", Expand("<DEEP1>"));
  EXPECT_EQ("2345678" "9D:\\Games\\Test", Expand("<DEEP2>"));
  // A value that refers to itself ten times over stops within the reference
  // budget instead of after 10^8 lookups.
  std::string fan = Expand("<FAN>");
  EXPECT_FALSE(fan.empty());
  EXPECT_LE(fan.size(), 255u);
  EXPECT_EQ(std::string(fan.size(), 'f'), fan);
  char key[16];
  ExpandKey(key, sizeof key, "SELF");
  EXPECT_STREQ("xxxxxxxxx", key);  // the key's own value is round one
}

TEST_F(ExpandTest, ExpandKeyReadsOnlyTheScript) {
  Load({"TARGETDIR,<SELECTDIR>\\Game", "MESSAGE,line1\\nline2", "EMPTY,"});
  Set(InstallContext.SelectDir, "C:\\Sel");
  char dest[kTextSize];
  ExpandKey(dest, sizeof dest, "TARGETDIR");
  EXPECT_STREQ("C:\\Sel\\Game", dest);
  ExpandKey(dest, sizeof dest, "MESSAGE");
  EXPECT_STREQ("line1\\nline2", dest);
  strcpy(dest, "old");
  ExpandKey(dest, sizeof dest, "NOSUCH");
  EXPECT_STREQ("", dest);
  strcpy(dest, "old");
  ExpandKey(dest, sizeof dest, "PROGRAMFILES");  // a variable, not a key
  EXPECT_STREQ("", dest);
  strcpy(dest, "old");
  ExpandKey(dest, sizeof dest, std::string(255, 'K').c_str());
  EXPECT_STREQ("", dest);
}

// The start checks expand TARGETDIR into the variable's own buffer.
TEST_F(ExpandTest, ExpandingIntoAReferencedBufferSeesItsOldContent) {
  Load({"TARGETDIR,ab<TARGETDIR>\\sub", "MENUDIR,<MENUDIR><MENUDIR>"});
  Set(InstallContext.TargetDir, "C:\\old");
  ExpandKey(InstallContext.TargetDir, kTextSize, "TARGETDIR");
  EXPECT_STREQ("abC:\\old\\sub", InstallContext.TargetDir);
  Set(InstallContext.MenuDir, std::string(700, 'm'));
  ExpandKey(InstallContext.MenuDir, kTextSize, "MENUDIR");
  EXPECT_EQ(std::string(1023, 'm'), InstallContext.MenuDir);
}

TEST_F(ExpandTest, NextExpandedFieldSplitsBeforeExpanding) {
  Load({"COMMAS,x,y"});
  Set(InstallContext.SaveGameDir, "");
  std::string text = "<TARGETDIR>\\a,<?SAVEGAME>s?t,<COMMAS>,,last";
  std::vector<std::string> fields;
  for (const char* p = text.c_str(); *p;) {
    char dest[64];
    p = NextExpandedField(dest, sizeof dest, p);
    fields.push_back(dest);
  }
  EXPECT_EQ((std::vector<std::string>{"D:\\Games\\Test\\a", "t", "x,y", "", "last"}),
            fields);

  // A field is taken up to 1023 bytes; the rest of it is lost.
  std::string longField = std::string(1100, 'f') + ",next";
  std::vector<char> dest(2048);
  const char* rest = NextExpandedField(dest.data(), dest.size(), longField.c_str());
  EXPECT_EQ(std::string(1023, 'f'), dest.data());
  EXPECT_STREQ("next", rest);
}

TEST(MatchTypeConditionTest, SelectsEntriesByInstallType) {
  struct Case {
    const char* value;
    int selected;
    const char* result;  // nullptr: the entry is skipped
  } cases[] = {
      {"plain,value", 3, "plain,value"},
      {"", 0, ""},
      {"?INSTTYPE1?rest", 1, "rest"},
      {"?INSTTYPE1?rest", 0, nullptr},
      {"?INSTTYPE?rest", 0, "rest"},
      {"?INSTTYPE?rest", 1, nullptr},
      {"?INSTTYPE 2?r", 2, "r"},
      {"?INSTTYPE02?r", 2, "r"},
      {"?INSTTYPE1x?r", 1, "r"},
      {"?INSTTYPE1??r", 1, "?r"},
      {"?FOO?rest", 0, nullptr},
      {"?INSTTYP?rest", 0, nullptr},
      {"?INSTTYPE1rest", 1, nullptr},
      {"?", 0, nullptr},
      {"??rest", 0, nullptr},
      {"?insttype1?rest", 1, nullptr},
  };
  for (const Case& c : cases) {
    SelectedInstallType = c.selected;
    const char* result = MatchTypeCondition(c.value);
    if (!c.result) {
      EXPECT_EQ(nullptr, result) << c.value;
    } else {
      EXPECT_STREQ(c.result, result) << c.value;
    }
  }
  SelectedInstallType = 0;
  // A condition over 255 bytes is malformed.
  std::string fits = "?INSTTYPE" + std::string(247, '0') + "?ok";
  std::string over = "?INSTTYPE" + std::string(248, '0') + "?ok";
  EXPECT_STREQ("ok", MatchTypeCondition(fits.c_str()));
  EXPECT_EQ(nullptr, MatchTypeCondition(over.c_str()));
}

TEST(ConvertLineBreaksTest, BackslashNBecomesCrLf) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"a\\nb\\n", "a\r\nb\r\n"},
      {"\\n\\n", "\r\n\r\n"},
      {"a\\xb\\", "a\\xb\\"},
      {"\\\\n", "\\\r\n"},
      {"", ""},
      // ソ and 表 end in the byte 0x5C; with an 'n' after them they stay.
      {"ソnext\\n表n", "ソnext\r\n表n"},
      {"\x83", "\x83"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ConvertLineBreaks(&text[0]);
    EXPECT_EQ(c.result, text) << c.text;
  }
}

TEST(VariableTableTest, NamesTheContextBuffersInOrder) {
  const Variable expected[] = {
      {"STARTMENU", InstallContext.StartMenuDir},
      {"MENUDIR", InstallContext.MenuDir},
      {"PROGRAMFILES", InstallContext.ProgramFilesDir},
      {"SELECTDIR", InstallContext.SelectDir},
      {"TARGETDIR", InstallContext.TargetDir},
      {"SAVEGAME", InstallContext.SaveGameDir},
      {"APPDATA", InstallContext.AppDataDir},
  };
  for (int i = 0; i < kVariableCount; ++i) {
    EXPECT_STREQ(expected[i].name, VariableTable[i].name);
    EXPECT_EQ(expected[i].value, VariableTable[i].value) << expected[i].name;
    EXPECT_EQ(expected[i].value, LookupVariable(expected[i].name));
  }
}

}  // namespace

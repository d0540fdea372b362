/*
 * Checks install-type parsing on a simulated machine: the fixture writes each script to
 * C:\src\setup.dat and loads it, so SumGroupSizes and FillInstallType find groups through
 * LookupKey. The last tests go through LoadSetupScript, showing that an over-long group name
 * refuses the script and a valid entry fills InstallTypeTable.
 */
#include "script/install_types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/cp932.h"
#include "tests/support/script_bytes.h"
#include "tests/support/machine_scope.h"
#include "script/setup_script.h"

namespace {

class InstallTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_->AddDrive('C');
    CopyText(InstallContext.SourceDir, kTextSize, "C:\\src");
  }
  // Puts SETUPVER,12 first, a trailer-checked version, and returns the loader's count of INSTTYPE
  // entries.
  int Load(std::vector<std::string> entries) {
    entries.insert(entries.begin(), "SETUPVER,12");
    m_->WriteFile("C:\\src\\setup.dat", ScriptBytes(entries));
    return LoadSetupScript("setup.dat");
  }
  std::vector<std::string> Groups(const InstallType& type) {
    std::vector<std::string> keys;
    for (const auto& slot : type.GroupKeys) {
      if (slot[0]) keys.push_back(slot);
    }
    return keys;
  }
  MachineScope m_;
};

// With size 4 the room is 3 bytes: after ab the double-byte character would need bytes 3 and 4, so
// it is left out, while size 5 keeps it. In abc with an escaped n, the line feed would be a fourth
// byte and is dropped.
TEST(UnescapeDescriptionTest, ResolvesEscapesAndKeepsDoubleByteCharacters) {
  struct Case {
    const char* source;
    size_t size;
    const char* result;
  } cases[] = {
      {"1行目\\n2行目", 64, "1行目\n2行目"},
      {"a\\\\b\\,c\\x", 64, "a\\b,cx"},
      {"trailing\\", 64, "trailing"},
      {"表示ソフト\\n", 64, "表示ソフト\n"},  // 95 5C and 83 5C stay whole
      {"\\表", 64, "表"},                     // the escaped character is whole too
      {"cut\x95", 64, "cut"},                 // lead byte without its partner
      {"ab表", 4, "ab"},                      // no half character at the cut
      {"ab表", 5, "ab表"},
      {"abc\\n", 4, "abc"},
      {"", 64, ""},
  };
  for (const Case& c : cases) {
    char dest[80];
    memset(dest, 'Z', sizeof dest);
    UnescapeDescription(dest, c.size, c.source);
    EXPECT_STREQ(c.result, dest) << c.source;
    EXPECT_EQ('Z', dest[c.size]) << c.source;
  }
}

// G1 adds 100 and 2048, and save=- reads as 0. G2's search for '=' runs past dir into y=2. G4
// skips -5 and 0 and adds +7 and the space-led 12, for 19. G6 sticks at INT32_MAX.
TEST_F(InstallTypesTest, SumGroupSizesAddsThePositiveSizes) {
  ASSERT_EQ(0, Load({"G1,a.dat=100=1A2B3C4D,save=-,b.dat=2048=5E0C",
                     "G2,x=1,dir,y=2",        // the search crosses commas
                     "G3,x=1,y=2,dir",        // the last entry has no '='
                     "G4,a=-5,b=0,c=+7,d= 12,e=x9",
                     "G5,", "G6,a=2147483647,b=5,c=1"}));
  struct Case {
    const char* key;
    int32_t kilobytes;
  } cases[] = {
      {"G1,", 2148}, {"G2,", 3}, {"G3,", 3},       {"G4,", 19},
      {"G5,", 0},    {"NONE,", 0}, {"G6,", INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kilobytes, SumGroupSizes(c.key)) << c.key;
}

// An empty name after a doubled, leading or trailing '+' ends the list. A missing group adds 0,
// and an 8-byte name fits with its comma and NUL. Of eleven names only ten get slots; none of them
// is defined, so the total is 0.
TEST_F(InstallTypesTest, GroupsFieldFillsTheSlots) {
  struct Case {
    const char* value;
    std::vector<std::string> keys;
    int32_t total;
  } cases[] = {
      {"A,n,d", {"A,"}, 1},
      {"A+B+C,n,d", {"A,", "B,", "C,"}, 111},
      {"A++B,x,y", {"A,"}, 1},
      {"A+,x,y", {"A,"}, 1},
      {"+A,x,y", {}, 0},
      {",x,y", {}, 0},
      {"A+A,x,y", {"A,", "A,"}, 2},  // counted twice
      {"NOSUCH+B,x,y", {"NOSUCH,", "B,"}, 10},
      {"ABCDEFGH+B", {"ABCDEFGH,", "B,"}, 1010},
      {"1+2+3+4+5+6+7+8+9+10+11", {"1,", "2,", "3,", "4,", "5,", "6,", "7,", "8,",
                                    "9,", "10,"}, 0},
  };
  ASSERT_EQ(0, Load({"A,a=1", "B,b=10", "C,c=100", "ABCDEFGH,x=1000"}));
  for (const Case& c : cases) {
    InstallType type;
    // The 0x5A fill shows that FillInstallType clears stale bytes itself, leaving every slot
    // terminated.
    memset(&type, 0x5A, sizeof type);
    EXPECT_TRUE(FillInstallType(&type, c.value)) << c.value;
    EXPECT_EQ(c.keys, Groups(type)) << c.value;
    EXPECT_EQ(c.total, type.TotalSize) << c.value;
    for (const auto& slot : type.GroupKeys) {
      EXPECT_NE(nullptr, memchr(slot, '\0', sizeof slot)) << c.value;
    }
  }
}

// A group name over 8 bytes neither fits its slot nor may be cut to another
// group's name: the loader refuses the script as damaged.
TEST_F(InstallTypesTest, GroupNameOverEightBytesIsRefused) {
  // The script defines ABCDEFGHI, so the refusal comes from the name's length, whether the name
  // stands alone, follows B, or runs 300 bytes.
  for (const std::string& groups :
       std::vector<std::string>{"ABCDEFGHI", "B+ABCDEFGHI", std::string(300, 'X')}) {
    InstallType type;
    EXPECT_FALSE(FillInstallType(&type, (groups + ",n,d").c_str())) << groups;
    m_->user.Expect(sim::Message{"setup.datが正しくありません。", "インストール",
                                 plat::kMbIconWarning, nullptr});
    EXPECT_EQ(-2, Load({"INSTTYPE0," + groups + ",n,d", "ABCDEFGHI,x=1"}))
        << groups;
  }
}

// 254 bytes plus a double-byte character would need 256, so the name stops at 254. In the last
// case, 249 d's and three escaped n's fill exactly 255 bytes, so xyz is cut before the escapes
// become line feeds.
TEST_F(InstallTypesTest, NameAndDescriptionFields) {
  std::string longName(254, 'n');
  struct Case {
    std::string value;
    std::string name;
    std::string description;
  } cases[] = {
      {"A,標準,1行目\\n2行目", "標準", "1行目\n2行目"},
      {"A,name,desc,ignored,more", "name", "desc"},
      {"A,only", "only", ""},
      {"A", "", ""},
      {"A,,", "", ""},
      {"A," + std::string(300, 'n') + ",d", std::string(255, 'n'), "d"},
      // 254 bytes and a double-byte character: cut before it, not inside.
      {"A," + longName + "表,d", longName, "d"},
      {"A,n," + std::string(300, 'd'), "n", std::string(255, 'd')},
      // Escapes are resolved after the cut at 255 bytes as written.
      {"A,n," + std::string(249, 'd') + "\\n\\n\\nxyz", "n",
       std::string(249, 'd') + "\n\n\n"},
  };
  ASSERT_EQ(0, Load({}));
  for (const Case& c : cases) {
    InstallType type;
    FillInstallType(&type, c.value.c_str());
    EXPECT_EQ(c.name, type.Name) << c.value;
    EXPECT_EQ(c.description, type.Description) << c.value;
  }
}

// BASE gives 3. DATA's first size '-' reads as 0 and its second gives 4, for 7.
TEST_F(InstallTypesTest, LoaderFillsTheTable) {
  ASSERT_EQ(1, Load({"INSTTYPE0,BASE+DATA,最大,すべて\\nです", "BASE,a=3",
                     "DATA,data=-,data\\x=4=0"}));
  const InstallType& type = InstallTypeTable[0];
  EXPECT_STREQ("最大", type.Name);
  EXPECT_STREQ("すべて\nです", type.Description);
  EXPECT_EQ((std::vector<std::string>{"BASE,", "DATA,"}), Groups(type));
  EXPECT_EQ(7, type.TotalSize);
}

}  // namespace

#include <gtest/gtest.h>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"

TEST(IniFile, ReadsDefaultsWhenFileMissing) {
  TIniFile ini(ProgramFile("missing.ini"));
  EXPECT_EQ(ini.ReadString("Options", "LangIntrf", "RU"), "RU");
  EXPECT_EQ(ini.ReadInteger("Options", "CBSize", 8), 8);
  EXPECT_FALSE(ini.ReadBool("Options", "Scale", false));
}

TEST(IniFile, MatchesNamesWithoutCaseTrimsValuesAndKeepsOrder) {
  std::string path = ProgramFile("a.ini");
  ASSERT_TRUE(WriteFileAtomic(path, "; note\r\n[Options]\r\n LangIntrf =  EN \r\nCBSize=$10\r\n\r\n[Other]\r\nX=1\r\n"));
  {
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("OPTIONS", "langintrf", ""), "EN");
    EXPECT_EQ(ini.ReadInteger("options", "CBSize", 0), 16);
    EXPECT_TRUE(ini.ReadBool("Other", "X", false));
    EXPECT_EQ(ini.ReadInteger("Other", "Missing", -3), -3);
    ini.WriteString("options", "Scale", "1");
    ini.WriteBool("New", "Flag", true);
    ini.WriteString("Other", "X", "Привет");
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes,
            "; note\r\n[Options]\r\nLangIntrf=EN\r\nCBSize=$10\r\nScale=1\r\n\r\n[Other]\r\nX=Привет\r\n[New]\r\nFlag=1\r\n");
}

TEST(IniFile, EraseAndDeleteAndSectionListing) {
  std::string path = ProgramFile("b.ini");
  TIniFile ini(path);
  ini.WriteInteger("S", "A", 1);
  ini.WriteInteger("S", "B", 2);
  ini.WriteInteger("T", "C", 3);
  ini.DeleteKey("s", "a");
  EXPECT_EQ(ini.ReadSection("S"), std::vector<std::string>{"B"});
  ini.EraseSection("t");
  EXPECT_FALSE(ini.SectionExists("T"));
  EXPECT_TRUE(ini.UpdateFile());
  TIniFile again(path);
  EXPECT_EQ(again.ReadSections(), std::vector<std::string>{"S"});
  EXPECT_TRUE(again.ValueExists("S", "b"));
}

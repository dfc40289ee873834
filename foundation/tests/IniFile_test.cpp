#include <gtest/gtest.h>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

#include <sys/stat.h>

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

// A settings file the user made read-only is left as it is; a write at the end is reported once.
TEST(IniFile, ReadOnlyFileIsNotReplacedAndReportedOnce) {
  const std::string path = ProgramFile("ro.ini");
  ASSERT_TRUE(WriteFileAtomic(path, "[Options]\r\nCBSize=9\r\n"));
  ASSERT_EQ(::chmod(ToFsPath(path).c_str(), 0444), 0);
  {
    TIniFile ini(path);
    ini.WriteInteger("Options", "CBSize", 12);
    EXPECT_FALSE(ini.UpdateFile());  // the caller of UpdateFile reports its own failure
  }
  for (int i = 0; i < 2; ++i) {
    TIniFile ini(path);
    ini.WriteInteger("Options", "CBSize", 13 + i);
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "[Options]\r\nCBSize=9\r\n");
  // Said as every failed write of the program's files is: the file may not be written, it is held.
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Файл " + path + "\r\nзанят другим Приложением"});
  // Writable again: written, and a later failure is reported again.
  ASSERT_EQ(::chmod(ToFsPath(path).c_str(), 0644), 0);
  {
    TIniFile ini(path);
    ini.WriteInteger("Options", "CBSize", 15);
  }
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "[Options]\r\nCBSize=15\r\n");
  ASSERT_EQ(::chmod(ToFsPath(path).c_str(), 0444), 0);
  {
    TIniFile ini(path);
    ini.WriteInteger("Options", "CBSize", 16);
  }
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
  ::chmod(ToFsPath(path).c_str(), 0644);
}

// Settings written back as they stand leave the file in place (the same inode, no temporary file
// beside it); a file that another writer changed since it was read still gets this object's
// contents, as any write does.
TEST(IniFile, UnchangedContentsLeaveTheFileInPlace) {
  const std::string path = ProgramFile("same.ini");
  const std::string text = "[Options]\r\nCBSize=9\r\nLangIntrf=RU\r\n";
  ASSERT_TRUE(WriteFileAtomic(path, text));
  auto inode = [&path] {
    struct stat st {};
    return ::stat(ToFsPath(path).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  {
    TIniFile ini(path);
    ini.WriteInteger("Options", "CBSize", 10);
    ini.WriteString("options", "langintrf", "EN");
    ini.WriteInteger("Options", "CBSize", 9);
    ini.WriteString("options", "langintrf", "RU");
    EXPECT_TRUE(ini.UpdateFile());
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, text);
  EXPECT_EQ(inode(), before);
  {
    TIniFile mine(path);
    mine.WriteInteger("Options", "CBSize", 11);
    mine.WriteInteger("Options", "CBSize", 9);
    {
      TIniFile other(path);
      other.WriteInteger("Options", "CBSize", 10);
    }
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "[Options]\r\nCBSize=10\r\nLangIntrf=RU\r\n");
  }
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, text);
}

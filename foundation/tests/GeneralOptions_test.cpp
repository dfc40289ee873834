#include <gtest/gtest.h>

#include "foundation/FileIO.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

#include <filesystem>

namespace {

void SetIni(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), text)); }
std::string IniValue(const char* section, const char* key) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  return ini.ReadString(section, key, "<none>");
}

TEST(ReadGeneralOptions, DefaultsWithoutSettings) {
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  ProtocolMode = 5;
  NoSessionSave = true;
  ReadGeneralOptions();
  EXPECT_EQ(HistorySize, 7);
  EXPECT_EQ(ProtLineWidth, 128);
  EXPECT_EQ(ResultListMax, 25000);
  EXPECT_EQ(GridStepX, 1);
  EXPECT_EQ(GridStepY, 1);
  EXPECT_EQ(ProtocolMode, 0);
  EXPECT_FALSE(NoSessionSave);
  EXPECT_FALSE(AskSaveFile);
  EXPECT_FALSE(AskSaveProtocol);
  EXPECT_FALSE(ShowInputLine);
  EXPECT_FALSE(AutoReplaceOn);
  EXPECT_FALSE(FirstCapitalOn);
}

TEST(ReadGeneralOptions, StoredValues) {
  SetIni("[options]\r\ncbsize=12\r\nmszProt=200\r\nmszRLst=10\r\nBaseLineX=4\r\nBaseLineY=3\r\nOptProt0=1\r\n"
         "OptProt1=1\r\nInstalSession=0\r\nFileSave=1\r\nProtSave=1\r\nInpStrShow=1\r\n"
         "[AutoEditOptions]\r\nAutoRepl=1\r\nFirstSmbTxt=1\r\n");
  ReadGeneralOptions();
  EXPECT_EQ(HistorySize, 11);
  EXPECT_EQ(ProtLineWidth, 200);
  EXPECT_EQ(ResultListMax, 10);
  EXPECT_EQ(GridStepX, 4);
  EXPECT_EQ(GridStepY, 3);
  EXPECT_EQ(ProtocolMode, 1);
  EXPECT_TRUE(NoSessionSave);
  EXPECT_TRUE(AskSaveFile && AskSaveProtocol && ShowInputLine && AutoReplaceOn && FirstCapitalOn);
  // Both protocol switches off leave the mode as it was.
  SetIni("[Options]\r\nOptProt0=0\r\nOptProt1=0\r\n");
  ProtocolMode = 1;
  ReadGeneralOptions();
  EXPECT_EQ(ProtocolMode, 1);
  ProtocolMode = 0;
  ReadGeneralOptions();
  EXPECT_EQ(ProtocolMode, 0);
}

TEST(ReadGeneralOptions, EditorIsToldAfterReading) {
  static int told = 0;
  told = 0;
  GeneralOptionsChanged = [] { ++told; };
  ReadGeneralOptions();
  GeneralOptionsChanged = nullptr;
  EXPECT_EQ(told, 1);
}

TEST(DirPaneOptions, HistoryEntriesAndDefaults) {
  EXPECT_EQ(LastHistoryEntry(15), 15);
  EXPECT_EQ(LastHistoryEntry(29), 16);
  EXPECT_EQ(LanguageCodeOf("Английский (EN)"), "EN");
  EXPECT_EQ(LanguageCodeOf("English (EN)"), "EN");
  EXPECT_EQ(LanguageCodeOf("none"), "");
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    TDirPaneOptions p = LoadDirPaneOptions(ini, 'L', 2);
    EXPECT_EQ(p.Dir, "/");
    EXPECT_EQ(p.MaskTxt, "*.*");
    EXPECT_EQ(p.MaskInd, 0);
    EXPECT_EQ(p.RegInd, 0);
    EXPECT_EQ(p.Masks, (std::vector<std::string>{"", "", ""}));
    p.Dir = "/home/";
    p.Masks = {"*.*", "*.txt"};
    p.RegInd = 1;
    SaveDirPaneOptions(ini, 'R', p, 16);
  }
  EXPECT_EQ(IniValue("DirFileOper", "RDir"), "/home/");
  EXPECT_EQ(IniValue("DirFileOper", "RMask01"), "*.txt");
  EXPECT_EQ(IniValue("DirFileOper", "RMask16"), "");
  EXPECT_EQ(IniValue("DirFileOper", "RMask17"), "<none>");
  EXPECT_EQ(IniValue("DirFileOper", "RRegInd"), "1");
  EXPECT_EQ(IniValue("DirFileOper", "LDir"), "<none>");
}

}  // namespace

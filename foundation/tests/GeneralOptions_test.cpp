/*
 * Checks how the settings in Korvix.ini become the program's shared option variables, and how
 * option records go back to that file. A test usually writes or removes the ini file, calls
 * ReadGeneralOptions and compares the globals, or loads a record straight from the file. The
 * globals and the ini file outlive a single test, so a test sets up the state its expectations
 * depend on. The table of option items and the settings of the two folder panes are checked the
 * same way, by values written and read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/GeneralOptions.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

#include <filesystem>

namespace {

// Replaces the whole file, so a key left out of the text is missing and falls back to its default.
// ASSERT_TRUE requires a function returning void, hence no result here.
void SetIni(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), text)); }
std::string IniValue(const char* section, const char* key) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // The odd default tells a missing key from one stored empty.
  return ini.ReadString(section, key, "<none>");
}

TEST(ReadGeneralOptions, DefaultsWithoutSettings) {
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  // Start from values other than the expected ones, so the checks below prove that the read
  // assigns both even when the file is missing.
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
  // Section and key are in lower case on purpose: the lookup ignores case, or HistorySize would
  // stay at its default 7.
  SetIni("[options]\r\ncbsize=12\r\nmszProt=200\r\nmszRLst=10\r\nBaseLineX=4\r\nBaseLineY=3\r\nOptProt0=1\r\n"
         "OptProt1=1\r\nInstalSession=0\r\nFileSave=1\r\nProtSave=1\r\nInpStrShow=1\r\n"
         "[AutoEditOptions]\r\nAutoRepl=1\r\nFirstSmbTxt=1\r\n");
  ReadGeneralOptions();
  // One less than the stored size: cbsize=12 gives 11.
  EXPECT_EQ(HistorySize, 11);
  EXPECT_EQ(ProtLineWidth, 200);
  EXPECT_EQ(ResultListMax, 10);
  EXPECT_EQ(GridStepX, 4);
  EXPECT_EQ(GridStepY, 3);
  // With both protocol switches on, OptProt1 decides.
  EXPECT_EQ(ProtocolMode, 1);
  // The key has the opposite sense: InstalSession=0 turns NoSessionSave on.
  EXPECT_TRUE(NoSessionSave);
  EXPECT_TRUE(AskSaveFile && AskSaveProtocol && ShowInputLine && AutoReplaceOn && FirstCapitalOn);
  // Both protocol switches off leave the mode as it was.
  SetIni("[Options]\r\nOptProt0=0\r\nOptProt1=0\r\n");
  // Tried from 1 and then from 0, since one starting value alone could match a fixed result.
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
  // The hook is global; left set, it would go on counting reads made by later tests.
  GeneralOptionsChanged = nullptr;
  EXPECT_EQ(told, 1);
}

// Every key is one item: read with its default, kept in its range, written once, applied.
TEST(GeneralOptionItems, ValuesOutOfRangeAreClampedWhenRead) {
  // Expected values after clamping. CBSize stays within 6 to 17 and HistorySize is one less: -3
  // becomes 6 and gives 5, 30 becomes 17 and gives 16.
  struct Case {
    const char* ini;
    int historySize, protWidth, gridX, gridY, langInd;
  } cases[] = {
      {"CBSize=-3\r\nmszProt=999999\r\n", 5, 1024, 1, 1, 0},
      // Histories hold 17 entries at most (00 to 16): a larger size still keeps entry 16.
      {"CBSize=17\r\nmszProt=-1\r\nBaseLineX=0\r\nBaseLineY=5000\r\nLangIntrfInd=7\r\n", 16, 0, 1, 1000, 1},
      {"CBSize=30\r\n", 16, 128, 1, 1, 0},
      {"CBSize=16\r\n", 15, 128, 1, 1, 0},
      {"CBSize=6\r\nmszProt=0\r\nBaseLineX=1000\r\nBaseLineY=1\r\nLangIntrfInd=-2\r\n", 5, 0, 1000, 1, 0},
      {"CBSize=abc\r\nmszProt=\r\n", 7, 128, 1, 1, 0},  // not a number: the default
  };
  for (const Case& c : cases) {
    SetIni(std::string("[Options]\r\n") + c.ini);
    ReadGeneralOptions();
    EXPECT_EQ(HistorySize, c.historySize) << c.ini;
    EXPECT_EQ(ProtLineWidth, c.protWidth) << c.ini;
    EXPECT_EQ(GridStepX, c.gridX) << c.ini;
    EXPECT_EQ(GridStepY, c.gridY) << c.ini;
    TIniFile ini(ProgramFile("Korvix.ini"));
    const TGeneralOptionsRec r = LoadGeneralOptions(ini);
    EXPECT_EQ(r.CBSize - 1, HistorySize) << c.ini;  // what the settings window shows
    EXPECT_EQ(r.LangIntrfInd, c.langInd) << c.ini;
  }
}

TEST(GeneralOptionItems, EachKeyIsOneItemAndOnlyTheWindowsKeysAreWritten) {
  std::vector<std::string> keys;
  for (const TOptionItem& i : GeneralOptionItems()) {
    // Lower case, because keys differing only in case would name the same setting.
    keys.push_back(LowerCaseRu(i.Key));
    EXPECT_EQ((i.Flag != nullptr) + (i.Number != nullptr) + (i.Text != nullptr), 1) << i.Key;
    if (i.Number) {
      EXPECT_LT(i.Min, i.Max) << i.Key;
    }
  }
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  // Sorting puts equal keys side by side, so one pass over neighbours finds a duplicate.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(GeneralOptionItem("cbsize").Key, std::string("CBSize"));
  EXPECT_EQ(GeneralOptionItem("CBSize").Min, 6);
  EXPECT_EQ(GeneralOptionItem("mszProt").Max, 1024);

  // A record written and read back is the same record; the hand-edited keys are left alone.
  SetIni("[Options]\r\nmszRLst=77\r\n[AutoEditOptions]\r\nAutoRepl=1\r\n");
  TGeneralOptionsRec w;
  w.CBSize = 12;
  w.mszProt = 300;
  w.OptProt1 = true;
  w.ParamConfig = "LED";
  w.LangIntrf = "EN";
  w.LangIntrfInd = 1;
  w.BaseLineY = 9;
  w.mszRLst = 5;        // not the window's key
  w.AutoRepl = false;   // nor this one
  ASSERT_TRUE(SaveGeneralOptions(w));
  TIniFile ini(ProgramFile("Korvix.ini"));
  const TGeneralOptionsRec r = LoadGeneralOptions(ini);
  EXPECT_EQ(r.CBSize, 12);
  EXPECT_EQ(r.mszProt, 300);
  EXPECT_TRUE(r.OptProt1);
  EXPECT_EQ(r.ParamConfig, "LED");
  EXPECT_EQ(r.LangIntrf, "EN");
  EXPECT_EQ(r.LangIntrfInd, 1);
  EXPECT_EQ(r.BaseLineY, 9);
  // The file's 77 survives although the record held 5.
  EXPECT_EQ(r.mszRLst, 77);
  EXPECT_TRUE(r.AutoRepl);
}

TEST(DirPaneOptions, HistoryEntriesAndDefaults) {
  EXPECT_EQ(LastHistoryEntry(15), 15);
  // Entry numbers stop at 16, however large the size asked for.
  EXPECT_EQ(LastHistoryEntry(29), 16);
  EXPECT_EQ(LanguageCodeOf("Английский (EN)"), "EN");
  EXPECT_EQ(LanguageCodeOf("English (EN)"), "EN");
  EXPECT_EQ(LanguageCodeOf("none"), "");
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    // The letter is the prefix of the pane's keys, and 2 is the last mask number, hence three
    // masks, 0 to 2.
    TDirPaneOptions p = LoadDirPaneOptions(ini, 'L', 2);
    EXPECT_EQ(p.Dir, HomeFolder());  // "Каталог загрузки" defaults to the user's home folder
    EXPECT_EQ(p.MaskTxt, "*.*");
    EXPECT_EQ(p.MaskInd, 0);
    EXPECT_EQ(p.RegInd, 1);  // names as on disk
    EXPECT_EQ(p.Masks, (std::vector<std::string>{"", "", ""}));
    p.Dir = "/home/";
    p.Masks = {"*.*", "*.txt"};
    p.RegInd = 1;
    // Only two masks are given, but numbers up to 16 are written, the rest empty: RMask16 exists
    // and RMask17 does not.
    SaveDirPaneOptions(ini, 'R', p, 16);
  }
  EXPECT_EQ(IniValue("DirFileOper", "RDir"), "/home/");
  EXPECT_EQ(IniValue("DirFileOper", "RMask01"), "*.txt");
  EXPECT_EQ(IniValue("DirFileOper", "RMask16"), "");
  EXPECT_EQ(IniValue("DirFileOper", "RMask17"), "<none>");
  EXPECT_EQ(IniValue("DirFileOper", "RRegInd"), "1");
  // Loading the left pane stored none of its defaults, and saving the right one left its keys
  // alone.
  EXPECT_EQ(IniValue("DirFileOper", "LDir"), "<none>");
}

}  // namespace

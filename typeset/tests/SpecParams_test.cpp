// The settings record of the special set read from a damaged [SetParms], the history keys by
// the history size, and the run's header choosing the font and size without any window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecValues.h"

namespace {

class SpecParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HistorySize = 7;
    std::remove(ProgramFile("Korvix.ini").c_str());
    SpecSetParams = TSpecSetParams();
  }
  // A settings file holding [SetParms] with the given lines.
  static TSpecSetParams LoadFrom(const std::string& lines) {
    EXPECT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[SetParms]\r\n" + lines));
    const TIniFile ini(ProgramFile("Korvix.ini"));
    return LoadSpecSetParams(ini);
  }
};

TEST_F(SpecParamsTest, ADamagedSectionIsClampedOrDroppedKeyByKey) {
  struct Case {
    const char* line;
    int TSpecSetParams::*field;
    int expected;
  };
  const std::vector<Case> cases = {
      {"NameFont=-1", &TSpecSetParams::NameFont, SpecFontTimes},  // no item: the default
      {"NameFont=3", &TSpecSetParams::NameFont, SpecFontTimes},
      {"NameFont=Arial", &TSpecSetParams::NameFont, SpecFontTimes},
      {"NameFont=0", &TSpecSetParams::NameFont, SpecFontArial},
      {"SizeFont=-1", &TSpecSetParams::SizeFont, SpecSizeMedium},
      {"SizeFont=7", &TSpecSetParams::SizeFont, SpecSizeMedium},
      {"SizeFont=2", &TSpecSetParams::SizeFont, SpecSizeSmall},
      {"NumPage=99", &TSpecSetParams::NumPage, 7},  // too large: the last item
      {"NumPage=-3", &TSpecSetParams::NumPage, 0},
      {"NumPage=5x", &TSpecSetParams::NumPage, 0},
      {"TopAlign=9", &TSpecSetParams::TopAlign, 3},
      {"DownStyle=4", &TSpecSetParams::DownStyle, 3},
      {"DownAlign=-1", &TSpecSetParams::DownAlign, 0},
      {"AbzSize=11", &TSpecSetParams::AbzSize, 10},
      {"AbzSize=-2", &TSpecSetParams::AbzSize, 0},
      {"StartNum=0", &TSpecSetParams::StartNum, 1},
      {"StartNum=99999", &TSpecSetParams::StartNum, 10000},
      {"StartNum=двенадцать", &TSpecSetParams::StartNum, 1},
  };
  for (const Case& c : cases) {
    const TSpecSetParams p = LoadFrom(std::string(c.line) + "\r\n");
    EXPECT_EQ(p.*c.field, c.expected) << c.line;
  }
  // The title boxes: a selection out of range selects nothing; the text stays as stored.
  TSpecSetParams p = LoadFrom("TopColontIndex=8\r\nTopColontText=abc\r\nDownColontIndex=-7\r\n");
  EXPECT_EQ(p.TopTitle.Index, -1);
  EXPECT_EQ(p.TopTitle.Text, "abc");
  EXPECT_EQ(p.DownTitle.Index, -1);
  p = LoadFrom("TopColontIndex=7\r\nTopColont07=last\r\n");
  EXPECT_EQ(p.TopTitle.Index, 7);
  EXPECT_EQ(p.TopTitle.Items.back(), "last");
}

TEST_F(SpecParamsTest, TheHistoryKeysFollowTheHistorySizeUpToSeventeenEntries) {
  for (const auto& [size, keys] : std::vector<std::pair<int, int>>{{7, 8}, {15, 16}, {16, 17}, {40, 17}}) {
    HistorySize = size;
    std::remove(ProgramFile("Korvix.ini").c_str());
    std::string stored;
    for (int i = 0; i < 20; ++i) stored += "TopColont" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=t" + std::to_string(i) + "\r\n";
    const TSpecSetParams p = LoadFrom(stored);
    ASSERT_EQ(p.TopTitle.Items.size(), static_cast<size_t>(keys)) << size;
    EXPECT_EQ(p.TopTitle.Items.back(), "t" + std::to_string(keys - 1));
    EXPECT_EQ(p.DownTitle.Items.size(), static_cast<size_t>(keys));
    {
      TIniFile ini(ProgramFile("Korvix.ini"));
      ini.EraseSection("SetParms");
      SaveSpecSetParams(ini, p);
    }
    const TIniFile ini(ProgramFile("Korvix.ini"));
    int written = 0;
    for (const std::string& key : ini.ReadSection("SetParms")) written += key.rfind("DownColont", 0) == 0 && key.size() == 12;
    EXPECT_EQ(written, keys) << size;
    EXPECT_FALSE(ini.ValueExists("SetParms", "TopColont17"));
  }
}

TEST_F(SpecParamsTest, TheHeaderChoosesFontAndSizeWithoutAWindow) {
  // A fresh settings file: Times New Roman, "Средний".
  ReadSpecSetParams();
  EXPECT_EQ(SpecBaseFontName, "Times New Roman");
  EXPECT_EQ(SpecFontName, "Times New Roman");
  EXPECT_EQ(SpecScaleX, 6.2L);
  EXPECT_EQ(SpecScaleY, 5.9L);
  EXPECT_EQ(SpecPrinterFontSize, 10);
  EXPECT_EQ(SpecJustifySlack, 3);
  EXPECT_EQ(SpecSetParams.StartNum, 1);
  // "Font: Cur # S".
  SetSpecFontChoice(SpecFontCourier, SpecSizeSmall);
  EXPECT_EQ(SpecSetParams.NameFont, SpecFontCourier);
  EXPECT_EQ(SpecFontName, "Courier New");
  EXPECT_EQ(SpecScaleX, 6.3L);
  EXPECT_EQ(SpecScaleY, 5.4L);
  EXPECT_EQ(SpecBaseScreenFontSize, 9);
  EXPECT_EQ(SpecScreenFontSize, 9);
  // A choice outside the table keeps the factors and sizes, and the name without a font item.
  SpecScaleX = 7.0L;
  SetSpecFontChoice(5, SpecSizeLarge);
  EXPECT_EQ(SpecBaseFontName, "Courier New");
  EXPECT_EQ(SpecScaleX, 7.0L);
  EXPECT_EQ(SpecPrinterFontSize, 9);
  // The paragraph indent the line breaking reads is the record's.
  SpecSetParams.AbzSize = 4;
  EXPECT_EQ(AbzSize, 4);
}

}  // namespace

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecTestFont.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/InlineMarkup.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

class SpecPass2 : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecTestRun();
    SpecScreenFontSize = 12;
    SpecJustifySlack = 3;
    SpecStartNumber = 1;
    SpecNumberFirstPage = false;
    SpecScaleX = SpecScaleY = 6.24L;
    SpecAskPageRange = nullptr;
    SpecPass2Handlers.clear();
    TestUi().Clear();
  }
  void TearDown() override {
    SpecAskPageRange = nullptr;
    SpecEventIntervalMs = 50;
    NoHyphenation = false;
    TestUi().escAfter = -1;
    TestUi().ResetEsc();
  }
  static std::string SourcePath() { return std::string(std::getenv("KORVIX_HOME")) + "/" + kSpecSetWorkFile; }
  static std::string Fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/pass2/" + name, text));
    return text;
  }
  // The whole run of a document with the range answered by the page-range step.
  static void Generate(const std::string& text, const std::string& range = {}) {
    ASSERT_TRUE(WriteFileAtomic(SourcePath(), text));
    SpecAskPageRange = [range](int, std::string& answer) {
      answer = range;
      return true;
    };
    GenerateSpecSet(SourcePath());
  }
  static std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
  static bool Ink(int x, int y) { return qGray(SpecViewerPages().Pixel(x, y)) < 128; }
  // The columns of a band of rows that hold ink, from x0 up to (not including) x1.
  static std::vector<bool> InkColumns(int top, int bottom, int x0, int x1) {
    std::vector<bool> columns(static_cast<size_t>(std::max(0, x1 - x0)), false);
    for (int x = x0; x < x1; ++x)
      for (int y = top; y < bottom && !columns[static_cast<size_t>(x - x0)]; ++y) columns[static_cast<size_t>(x - x0)] = Ink(x, y);
    return columns;
  }
  // The rightmost column with ink inside the text area of a band of rows, -1 when none.
  static int RightmostInk(int top, int bottom) {
    const SpecRunState& r = SpecRun();
    const std::vector<bool> columns = InkColumns(top, bottom, r.TextLeft + 1, r.TextRight + 40);
    for (int i = static_cast<int>(columns.size()) - 1; i >= 0; --i)
      if (columns[static_cast<size_t>(i)]) return r.TextLeft + 1 + i;
    return -1;
  }
  static int Band(int slot, int k) { return slot * SpecRun().SpecScreenPageHeight + SpecRun().TopMargin + k * SpecRun().SpecScreenLineHeight; }
  // Some ink in the text area of a band of rows.
  static bool InkIn(int top, int bottom) {
    const SpecRunState& r = SpecRun();
    for (int y = top; y < bottom; ++y)
      for (int x = r.TextLeft + 1; x < r.TextRight; ++x)
        if (Ink(x, y)) return true;
    return false;
  }
  static QRgb PageColour() { return QGuiApplication::palette().color(QPalette::ToolTipBase).rgb(); }
  // A document in CR LF lines.
  static std::string Doc(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  static void SavePages(const std::string& name) {
    const char* dir = std::getenv("KORVIX_SPEC_PNG");
    if (!dir) return;
    for (int slot = 0; slot < SpecViewerPages().Slots(); ++slot)
      SpecViewerPages().PageImage(slot).save(QString::fromStdString(std::string(dir) + "/" + name + "-" + std::to_string(slot) + ".png"));
  }
};

}  // namespace


// The four full lines of a paragraph, broken by pass 1 for the printer, are stretched on the screen
// to end at the right edge of the text; the last line keeps its natural width.
TEST_F(SpecPass2, JustifiedParagraphEndsAtTheRightEdgeButNotItsLastLine) {
  Generate(Fixture("justify.txt"));
  SavePages("justify");
  EXPECT_TRUE(TestUi().Texts("message").empty());
  const SpecRunState& r = SpecRun();
  ASSERT_GE(r.SpecOutputLines.Count(), 6);
  ASSERT_TRUE(r.SpecOutputLines[0].rfind("[p]", 0) == 0);
  ASSERT_EQ(r.SpecOutputLines[5], "") << "the paragraph was expected on five printer lines";
  for (int k = 0; k < 4; ++k) {
    const int right = RightmostInk(Band(0, k), Band(0, k + 1));
    EXPECT_GE(right, r.TextRight - 3) << "line " << k;
    EXPECT_LE(right, r.TextRight) << "line " << k;
  }
  const int last = RightmostInk(Band(0, 4), Band(0, 5));
  EXPECT_GT(last, r.TextLeft);
  EXPECT_LT(last, r.TextRight - 40);
  // The laid-out lines are read, never rewritten.
  EXPECT_EQ(r.SpecOutputLines[1].find("[s]"), std::string::npos);
}

// A link's rectangle holds exactly the ink of its display text (a word between blanks): one run
// of ink columns (gaps of 4 pixels or more part the words) and no other.
void ExpectRectangleCoversItsWord(int n) {
  SCOPED_TRACE("link " + std::to_string(n) + " " + SpecLinkInfo[n]);
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[n], left) && ParseIntText(SpecLinkRectRight[n], right));
  ASSERT_TRUE(ParseIntText(SpecLinkRectTop[n], top) && ParseIntText(SpecLinkRectBottom[n], bottom));
  EXPECT_EQ(bottom - top, SpecRun().SpecScreenLineHeight);
  const SpecRunState& r = SpecRun();
  std::vector<std::pair<int, int>> words;
  int gap = 99;
  for (int x = r.TextLeft + 1; x < r.TextRight + 40; ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = qGray(SpecViewerPages().Pixel(x, y)) < 128;
    if (!ink) {
      ++gap;
      continue;
    }
    if (gap >= 4 || words.empty())
      words.push_back({x, x});
    else
      words.back().second = x;
    gap = 0;
  }
  ASSERT_GE(words.size(), 2u);
  std::vector<std::pair<int, int>> inside;
  for (const auto& word : words)
    if (word.second >= left && word.first <= right) inside.push_back(word);
  ASSERT_EQ(inside.size(), 1u) << "left " << left << " right " << right;
  EXPECT_GE(inside[0].first, left - 1);
  // A glyph's ink stands a few pixels inside its advance (most for a digit such as "1").
  EXPECT_LE(inside[0].first, left + 4);
  EXPECT_LE(inside[0].second, right + 1);
  EXPECT_GE(inside[0].second, right - 5);
}

TEST_F(SpecPass2, LinkRectanglesCoverTheirTextAndGetRecords) {
  Generate(Fixture("justify.txt"));
  ASSERT_EQ(SpecLinkInfo.Count(), 2);
  for (int n = 0; n < 2; ++n) ExpectRectangleCoversItsWord(n);
  EXPECT_EQ(SpecLinkInfo[0].substr(0, 5), "сюда%");
  EXPECT_NE(SpecLinkInfo[0].find("%\"DejaVu Serif\"%12%0"), std::string::npos) << SpecLinkInfo[0];
  EXPECT_EQ(SpecLinkInfo[1].substr(0, 2), "1%") << "the bookmark intro lies on page 1";
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecDrawnLinks.size(), 2u);
  EXPECT_EQ(r.SpecDrawnLinks[0].Name, "RefLink0");
  EXPECT_EQ(r.SpecDrawnLinks[1].Name, "RefLink1");
  EXPECT_EQ(std::to_string(r.SpecDrawnLinks[0].Left), SpecLinkRectLeft[0]);
  EXPECT_EQ(std::to_string(r.SpecDrawnLinks[1].Bottom), SpecLinkRectBottom[1]);
  EXPECT_EQ(r.SpecPageCountText, "Число страниц: 1");

  // Links inside the full lines of a paragraph that the screen stretches.
  ResetSpecRun();
  Generate(Fixture("links.txt"));
  SavePages("links");
  EXPECT_TRUE(TestUi().Texts("message").empty());
  ASSERT_EQ(SpecLinkInfo.Count(), 4);
  for (int n = 0; n < 4; ++n) ExpectRectangleCoversItsWord(n);
  EXPECT_EQ(SpecLinkInfo[3].substr(0, 2), "1%");
  EXPECT_EQ(SpecRun().SpecDrawnLinks.size(), 4u);
}

TEST_F(SpecPass2, PglinkShowsThePageOfItsBookmark) {
  struct Case {
    std::string target;
    bool numberFirstPage;
    int start;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"bmark:intro", true, 5, "11"}, {"bmark:intro", false, 5, "7"}, {"bmark:intro", true, 1, "7"},
      {"bmark:other", true, 5, "no"}, {"bmark:Page#7", false, 1, "no"},
  };
  SpecRun().SpecBookmarks.Add("top%496%1");
  SpecRun().SpecBookmarks.Add("intro%620%7");
  SpecRun().SpecBookmarks.Add("intro%700%9");  // the first of two equal names counts
  for (const Case& c : cases) {
    SpecNumberFirstPage = c.numberFirstPage;
    SpecStartNumber = c.start;
    EXPECT_EQ(SpecLinkPageNumber(c.target), c.shown) << c.target << ' ' << c.start;
  }
}

// A line with a formula is recorded with the rows it takes; the next line starts below them.
TEST_F(SpecPass2, FormulaLinesAreRecordedWithTheirRows) {
  Generate(Fixture("justify.txt"));
  const SpecRunState& r = SpecRun();
  // The formula blanks that stretch the paragraph's full lines make them formula lines too.
  ASSERT_EQ(r.SpecFormulaLineBottoms.Count(), r.SpecFormulaLineTops.Count());
  ASSERT_EQ(r.SpecFormulaLineIndexes.Count(), r.SpecFormulaLineTops.Count());
  int record = -1;
  for (int i = 0; i < r.SpecFormulaLineIndexes.Count(); ++i) {
    const int index = std::stoi(r.SpecFormulaLineIndexes[i]);
    if (r.SpecOutputLines[index].find("[s]x_i^2[/s]") != std::string::npos) record = i;
  }
  ASSERT_GE(record, 0);
  EXPECT_EQ(record, r.SpecFormulaLineIndexes.Count() - 1) << "the bookmark line after it has no formula";
  const int top = std::stoi(r.SpecFormulaLineTops[record]);
  const int bottom = std::stoi(r.SpecFormulaLineBottoms[record]);
  // The indices make the line higher than a line of text.
  EXPECT_GT(bottom - top + 1, r.SpecScreenLineHeight);
  EXPECT_TRUE(InkIn(top, bottom + 1));
  // The bookmark line follows right below: its ink lies within one line height from bottom + 1,
  // and nothing is drawn further down.
  EXPECT_TRUE(InkIn(bottom + 1, bottom + 1 + r.SpecScreenLineHeight));
  EXPECT_FALSE(InkIn(bottom + 1 + r.SpecScreenLineHeight, r.TextBottom));
}

// "_up" + level + "_" lifts the line by half a line and a quarter line a level, "_dn" lowers it
// as far; with a level the line is drawn 2 points smaller. The row the line takes stays where it
// was: the next line follows one line height below it.
TEST_F(SpecPass2, RaisedAndLoweredFormulaLines) {
  struct Case {
    std::string formula;
    int direction;  // -1 up, +1 down
    int level;
    bool smaller;
  };
  const std::vector<Case> cases{{"_up2_y", -1, 2, true}, {"_up_y", -1, 0, false}, {"_dn1_y", 1, 1, true},
                                {"_dn_y", 1, 0, false}, {"y", 0, 0, false}};
  std::map<bool, int> inkHeights;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    ResetSpecRun();
    TestUi().Clear();
    // Blank lines around it, so its ink is the only ink on the page.
    Generate(Doc({"", "", "[s]" + c.formula + "[/s]", "", ""}));
    EXPECT_TRUE(TestUi().Texts("message").empty());
    const SpecRunState& r = SpecRun();
    ASSERT_EQ(r.SpecFormulaLineTops.Count(), 1);
    EXPECT_EQ(r.SpecFormulaLineIndexes[0], "2");
    const int top = std::stoi(r.SpecFormulaLineTops[0]);
    const int bottom = std::stoi(r.SpecFormulaLineBottoms[0]);
    EXPECT_EQ(top, Band(0, 2));
    const int lh = r.SpecScreenLineHeight;
    const int shift = c.direction * static_cast<int>(SpecRound(lh / 2.0L) + SpecRound(lh * static_cast<long double>(c.level) / 4.0L));
    // The ink lies inside the shifted row and nowhere else.
    std::vector<int> inkRows;
    for (int y = r.TextTop + 1; y < Band(0, 6); ++y)
      if (InkIn(y, y + 1)) inkRows.push_back(y);
    ASSERT_FALSE(inkRows.empty());
    EXPECT_GE(inkRows.front(), top + shift);
    EXPECT_LT(inkRows.back(), top + shift + lh);
    inkHeights[c.smaller] = std::max(inkHeights[c.smaller], inkRows.back() - inkRows.front() + 1);
    // The line advances by its own chain's height: a smaller chain is lower than a text line.
    if (c.smaller)
      EXPECT_LT(bottom - top + 1, lh);
    else
      EXPECT_EQ(bottom - top + 1, lh);
  }
  EXPECT_LT(inkHeights[true], inkHeights[false]);
}

// Every chosen page has its own area in list order, a separator at its top unless it is page 1
// in the first area, its "Page#" bookmark and its lines; an empty page keeps its area, so later
// pages never shift; one empty area closes the image.
TEST_F(SpecPass2, EveryChosenPageHasItsArea) {
  // Page N holds N lines; page 3 is empty.
  const std::string document = Doc({"[pp]Один[/p]", "[pg]", "[pp]Два[/p]", "[pp]Два[/p]", "[pg]", "[pg]",
                                    "[pp]Четыре[/p]", "[pp]Четыре[/p]", "[pp]Четыре[/p]", "[pp]Четыре[/p]"});
  struct Case {
    std::string range;
    std::vector<int> pages;
  };
  const std::vector<Case> cases{{"", {1, 2, 3, 4}}, {"4;1", {4, 1}}, {"2", {2}}, {"3-4", {3, 4}}, {"2;1;3", {2, 1, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("range \"" + c.range + "\"");
    ResetSpecRun();
    TestUi().Clear();
    Generate(document, c.range);
    if (c.range == "4;1") SavePages("areas");
    EXPECT_TRUE(TestUi().Texts("message").empty());
    const SpecRunState& r = SpecRun();
    const int areas = static_cast<int>(c.pages.size());
    EXPECT_EQ(r.ImagePageCount, areas);
    ASSERT_EQ(SpecViewerPages().Slots(), areas + 1);
    std::vector<std::string> pageMarks;
    for (int i = 0; i < r.SpecBookmarks.Count(); ++i)
      if (r.SpecBookmarks[i].rfind("Page#", 0) == 0) pageMarks.push_back(r.SpecBookmarks[i]);
    const int height = r.SpecScreenPageHeight;
    const int width = SpecViewerPages().Width();
    for (int slot = 0; slot < areas; ++slot) {
      const int page = c.pages[static_cast<size_t>(slot)];
      SCOPED_TRACE("area " + std::to_string(slot) + ", page " + std::to_string(page));
      EXPECT_EQ(pageMarks.at(static_cast<size_t>(slot)), "Page#" + std::to_string(page) + "%0%" + std::to_string(slot + 1));
      const bool separator = page > 1 || slot > 0;
      for (int x : {0, width / 2, width - 1}) {
        EXPECT_EQ(Ink(x, slot * height), separator) << x;
        EXPECT_EQ(Ink(x, slot * height + 1), separator) << x;
        EXPECT_FALSE(Ink(x, slot * height + 2)) << x;
        EXPECT_EQ(SpecViewerPages().Pixel(x, slot * height + height / 2), PageColour()) << x;
      }
      const int lines = page == 3 ? 0 : page;
      for (int k = 0; k < 5; ++k) EXPECT_EQ(InkIn(Band(slot, k), Band(slot, k + 1)), k < lines) << "line " << k;
    }
    EXPECT_EQ(pageMarks.size(), c.pages.size());
    // The tail: one area of page colour, the separator row of the area above aside.
    for (int y = areas * height + 2; y < (areas + 1) * height; y += 37)
      for (int x = 0; x < width; x += 41) ASSERT_EQ(SpecViewerPages().Pixel(x, y), PageColour()) << x << ',' << y;
    const std::string total = std::to_string(r.SpecPageStarts.Count());
    EXPECT_EQ(r.SpecCurrentPage, 4);
    EXPECT_EQ(r.SpecPageCountText,
              c.range.empty() ? "Число страниц: 4" : "Число страниц: " + std::to_string(areas) + " (4)");
  }
}

// The page number and running titles are drawn once a page, before its lines, in Times New
// Roman without size correction, with the page's text area set; the document font comes back.
TEST_F(SpecPass2, PageDecorationIsDrawnAtEveryPageStart) {
  std::vector<std::string> calls;
  SpecDrawPageDecor = [&calls] {
    const SpecRunState& r = SpecRun();
    calls.push_back(std::to_string(r.SpecCurrentPage) + ' ' + std::to_string(r.TextTop) + ' ' +
                    std::to_string(r.TextBottom - r.TextTop) + ' ' + std::to_string(SpecSizeDelta) + ' ' + SpecFontName +
                    ' ' + std::to_string(r.CurY == r.TextTop) + ' ' + r.SpecBookmarks[r.SpecBookmarks.Count() - 1]);
  };
  SpecRunningTitleTexts = [](std::string& top, std::string& bottom) {
    top = "Сверху";
    bottom.clear();
  };
  Generate(Doc({"[pp]Раз[/p]", "[pg]", "[pg]", "[pp]Три[/p]"}), "3;2;1");
  SpecDrawPageDecor = nullptr;
  SpecRunningTitleTexts = nullptr;
  const SpecRunState& r = SpecRun();
  // Every page of the document has its title entries, drawn or not.
  EXPECT_EQ(Items(r.SpecTopTitles), (std::vector<std::string>{"Сверху", "Сверху", "Сверху"}));
  EXPECT_EQ(Items(r.SpecBottomTitles), (std::vector<std::string>{"", "", ""}));
  const int height = r.SpecScreenPageHeight, top = r.TopMargin;
  const std::string area = std::to_string(SpecTarget().Y(r.TextHeight));
  const std::vector<std::string> expected{
      "3 " + std::to_string(top) + ' ' + area + " 0 Times New Roman 1 Page#3%0%1",
      "2 " + std::to_string(height + top) + ' ' + area + " 0 Times New Roman 1 Page#2%0%2",
      "1 " + std::to_string(2 * height + top) + ' ' + area + " 0 Times New Roman 1 Page#1%0%3"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(SpecFontName, SpecTestFace);
}

// The drawing pass moves the editor's second gauge over the laid-out lines; the end of the run
// hides both gauges and clears the editor's status text.
TEST_F(SpecPass2, GaugeFollowsTheLinesAndIsHiddenAtTheEnd) {
  std::vector<std::tuple<int, int, int>> gauge;
  std::vector<std::string> status;
  SpecEditorGauge = [&gauge](int which, int position, int max) { gauge.emplace_back(which, position, max); };
  SpecEditorStatusText = [&status](const std::string& text) { status.push_back(text); };
  Generate(Doc({"[pp]Раз[/p]", "[pp]Два[/p]", "[pg]", "[pp]Три[/p]"}), "2");
  SpecEditorGauge = nullptr;
  SpecEditorStatusText = nullptr;
  std::vector<std::tuple<int, int, int>> second;
  for (const auto& g : gauge)
    if (std::get<0>(g) == 2) second.push_back(g);
  // Shown at 1 of 3 lines, moved to line 3 (the only line of page 2), hidden.
  const std::vector<std::tuple<int, int, int>> expected{{2, 1, 3}, {2, 3, 3}, {2, 0, 0}};
  EXPECT_EQ(second, expected);
  EXPECT_EQ(gauge.back(), std::make_tuple(2, 0, 0));
  EXPECT_NE(std::find(gauge.begin(), gauge.end(), std::make_tuple(1, 0, 0)), gauge.end());
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "");
}

// A hundred pages whole and the range "60-61": the pages of the range come out exactly as in the
// whole document, the links of the other pages get no records, and the image is kept compressed.
TEST_F(SpecPass2, HundredPagesWholeAndARange) {
  std::vector<std::string> lines;
  for (int page = 1; page <= 100; ++page) {
    if (page > 1) lines.push_back("[pg]");
    lines.push_back("[pp]Страница " + std::to_string(page) + ", ссылка [r](bmark:p" + std::to_string(page) + ",\"дальше\").[/p]");
    for (int k = 0; k < 3; ++k) lines.push_back("[pp]Строка " + std::to_string(k) + " страницы " + std::to_string(page) + ".[/p]");
  }
  const std::string document = Doc(lines);
  Generate(document);
  ASSERT_TRUE(TestUi().Texts("message").empty());
  SpecRunState& r = SpecRun();
  EXPECT_EQ(r.ImagePageCount, 100);
  EXPECT_EQ(SpecViewerPages().Slots(), 101);
  EXPECT_EQ(r.SpecPageCountText, "Число страниц: 100");
  EXPECT_EQ(r.SpecDrawnLinks.size(), 100u);
  EXPECT_EQ(r.SpecBookmarks[r.SpecBookmarks.Count() - 1], "Page#100%0%100");
  const size_t raw = static_cast<size_t>(SpecViewerPages().PageImage(0).sizeInBytes()) * 101;
  EXPECT_LT(SpecViewerPages().StoredBytes(), raw / 20);
  const QImage page60 = SpecViewerPages().PageImage(59);
  const QImage page61 = SpecViewerPages().PageImage(60);
  const std::string info60 = SpecLinkInfo[59];

  ResetSpecRun();
  Generate(document, "60-61");
  ASSERT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(r.ImagePageCount, 2);
  EXPECT_EQ(SpecViewerPages().Slots(), 3);
  EXPECT_EQ(r.SpecPageCountText, "Число страниц: 2 (100)");
  EXPECT_EQ(r.SpecCurrentPage, 100);
  EXPECT_TRUE(SpecViewerPages().PageImage(0) == page60);
  // Page 61 ends the range: no separator of a page 62 below it in its last row.
  const QImage alone61 = SpecViewerPages().PageImage(1);
  EXPECT_TRUE(alone61.copy(0, 0, alone61.width(), alone61.height() - 1) == page61.copy(0, 0, page61.width(), page61.height() - 1));
  EXPECT_FALSE(alone61 == page61);
  ASSERT_EQ(r.SpecDrawnLinks.size(), 2u);
  EXPECT_EQ(r.SpecDrawnLinks[0].Name, "RefLink59");
  EXPECT_EQ(r.SpecDrawnLinks[1].Name, "RefLink60");
  EXPECT_EQ(SpecLinkInfo[59], info60);
  // The link rectangles are image coordinates: page 60 is now the first area.
  EXPECT_LT(r.SpecDrawnLinks[0].Bottom, r.SpecScreenPageHeight);
  EXPECT_GT(r.SpecDrawnLinks[1].Top, r.SpecScreenPageHeight);
  for (int i : {0, 58, 61, 99}) EXPECT_EQ(SpecLinkInfo[i], "") << i;
}

// A paragraph that runs over a page end: its next page drawn alone is justified as in the whole
// document.
TEST_F(SpecPass2, PageDrawnAloneContinuesTheParagraphRun) {
  std::vector<std::string> lines;
  for (int k = 0; k < 49; ++k) lines.push_back("[pp]Строка " + std::to_string(k) + ".[/p]");
  std::string paragraph = "[p]";
  for (int k = 0; k < 12; ++k) paragraph += "Длинный абзац переходит на следующую страницу и там продолжается. ";
  lines.push_back(paragraph);
  const std::string document = Doc(lines);
  Generate(document);
  ASSERT_TRUE(TestUi().Texts("message").empty());
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecPageStarts.Count(), 2);
  const int start = std::stoi(r.SpecPageStarts[0]);
  ASSERT_GE(r.SpecOutputLines.Count() - start, 3) << "the paragraph was expected to go on for three lines";
  ASSERT_EQ(r.SpecOutputLines[start].rfind("[p", 0), std::string::npos);
  const QImage whole = SpecViewerPages().PageImage(1);
  // Its first line on page 2 is a full line: it ends at the right edge.
  const int right = RightmostInk(Band(1, 0), Band(1, 1));
  EXPECT_GE(right, r.TextRight - 3);

  ResetSpecRun();
  Generate(document, "2");
  ASSERT_TRUE(TestUi().Texts("message").empty());
  EXPECT_TRUE(SpecViewerPages().PageImage(0) == whole);
}

// Esc in the middle of page 3: pages 1 and 2 and the first line of page 3 stay, the stop
// message is shown, no page count, and only the links drawn get records.
TEST_F(SpecPass2, EscStopsThePassAndKeepsWhatWasDrawn) {
  std::vector<std::string> lines;
  for (int page = 1; page <= 4; ++page) {
    if (page > 1) lines.push_back("[pg]");
    for (int k = 0; k < 3; ++k) {
      std::string line = "[pp]Строка " + std::to_string(k) + " страницы " + std::to_string(page);
      if (k == 0) line += " [r](bmark:x,\"ссылка\")";
      lines.push_back(line + ".[/p]");
    }
  }
  ASSERT_TRUE(WriteFileAtomic(SourcePath(), Doc(lines)));
  bool shown = false;
  SpecShowPages = [&shown](const std::string&) { shown = true; };
  // The range step stands between the passes: from there, the eighth check of the drawing pass
  // finds Esc (one check a line).
  SpecAskPageRange = [](int, std::string& range) {
    range.clear();
    TestUi().escChecks = 0;
    TestUi().escAfter = 8;
    return true;
  };
  GenerateSpecSet(SourcePath());
  SpecShowPages = nullptr;
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс генерации прерван по Esc"});
  const SpecRunState& r = SpecRun();
  EXPECT_EQ(r.ImagePageCount, 3);
  EXPECT_EQ(SpecViewerPages().Slots(), 4);
  for (int slot = 0; slot < 2; ++slot)
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(InkIn(Band(slot, k), Band(slot, k + 1))) << slot << ' ' << k;
  EXPECT_TRUE(InkIn(Band(2, 0), Band(2, 1)));
  EXPECT_FALSE(InkIn(Band(2, 1), Band(2, 3)));
  EXPECT_EQ(r.SpecPageCountText, "");
  EXPECT_FALSE(shown);
  std::vector<std::string> names;
  for (const auto& link : r.SpecDrawnLinks) names.push_back(link.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"RefLink0", "RefLink1", "RefLink2"}));
}

// Lines go to the drawing of their kind; a kind nobody draws, and a formula the layer cannot
// read, stop the pass with the generation error and the line, keeping the pages drawn so far.
TEST_F(SpecPass2, LinesGoToTheDrawingOfTheirKind) {
  const std::string document = Doc({"[pp]Раз[/p]", "[sz](2)", "[sh](2|0)", "[h]Заголовок", "[pp]Два[/p]"});
  Generate(document);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс прерван, ошибка набора в строке:\r\n[sz](2)"});
  EXPECT_TRUE(InkIn(Band(0, 0), Band(0, 1)));
  EXPECT_EQ(SpecRun().SpecPageCountText, "");

  std::vector<std::string> seen;
  for (LaidOutLineKind kind : {LaidOutLineKind::Size, LaidOutLineKind::Shift, LaidOutLineKind::Heading})
    SpecPass2Handlers[kind] = [&seen, kind] {
      SpecRunState& r = SpecRun();
      seen.push_back(std::to_string(static_cast<int>(kind)) + ' ' + r.SpecOutputLines[r.LineIndex]);
      ++r.LineIndex;
      return true;
    };
  ResetSpecRun();
  TestUi().Clear();
  Generate(document);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  const std::vector<std::string> expected{std::to_string(static_cast<int>(LaidOutLineKind::Size)) + " [sz](2)",
                                          std::to_string(static_cast<int>(LaidOutLineKind::Shift)) + " [sh](2|0)",
                                          std::to_string(static_cast<int>(LaidOutLineKind::Heading)) + " [h]Заголовок"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(SpecRun().SpecPageCountText, "Число страниц: 1");

  // A handler that fails stops the pass at its line.
  SpecPass2Handlers[LaidOutLineKind::Shift] = [] { return false; };
  ResetSpecRun();
  TestUi().Clear();
  Generate(document);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс прерван, ошибка набора в строке:\r\n[sh](2|0)"});

  // A formula that cannot be read reaches the drawing only in lines pass 1 did not measure.
  SpecPass2Handlers.clear();
  ResetSpecRun();
  TestUi().Clear();
  Generate(Doc({"[pp]Раз[/p]", "[pp]Два[/p]"}));
  ASSERT_TRUE(TestUi().Texts("message").empty());
  SpecRun().SpecOutputLines[1] = "[pp]Два [s](a[/s][/p]";
  EXPECT_FALSE(RunSpecPass2());
  FinishSpecRun(true);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Процесс прерван, ошибка набора в строке:\r\n[pp]Два [s](a[/s][/p]"});
  EXPECT_TRUE(InkIn(Band(0, 0), Band(0, 1)));
  EXPECT_EQ(SpecRun().SpecPageCountText, "");
}

// Each drawn page starts with the size correction pass 1 had in force at its start.
TEST_F(SpecPass2, PageDrawnAloneStartsWithItsSizeCorrection) {
  Generate(Doc({"[pp]Раз[/p]", "[sz](2)", "[pg]", "[pp]Два [r](https://example.org,\"тут\")[/p]"}), "2");
  EXPECT_TRUE(TestUi().Texts("message").empty());
  ASSERT_EQ(SpecLinkInfo.Count(), 1);
  EXPECT_EQ(SpecLinkInfo[0].substr(SpecLinkInfo[0].size() - 5), "%14%0") << SpecLinkInfo[0];
}

// Numbers too big for the page are held where they are read, and the user is told: a shift
// of a hundred million blanks leaves the text on the page, right of where it was and in the
// text area; a size correction of a billion points gives letters of the largest size taken.
TEST_F(SpecPass2, HugeShiftAndSizeAreHeld) {
  InstallSpecHeadingDrawing();  // the shift and size lines
  Generate(Doc({"[sh](100000000)", "[pp]Сдвиг[/p]", "[sh]", "[sz](999999999)", "[pp]Размер[/p]", "[sz](0)", "[pp]Конец[/p]"}));
  const SpecRunState& r = SpecRun();
  const std::vector<std::string> messages = TestUi().Texts("message");
  ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(messages);
  const int room = r.BaseTextWidth / r.BaseBlankWidth - SpecShiftKeeps;
  EXPECT_EQ(messages[0], "Значение тега вне допустимых пределов, взято [sh](" + std::to_string(room) + "|0):\r\n[sh](100000000)");
  EXPECT_EQ(messages[1], "Значение тега вне допустимых пределов, взято [sz](100):\r\n[sz](999999999)");
  EXPECT_EQ(r.SpecOutputLines[0], "[sh](" + std::to_string(room) + "|0)");
  SavePages("held");
  // The shifted word: on the page, in the right part of the text area.
  const std::vector<bool> first = InkColumns(Band(0, 0), Band(0, 1), 0, SpecPageWidth);
  const auto inked = std::find(first.begin(), first.end(), true);
  ASSERT_NE(inked, first.end());
  const int left = static_cast<int>(inked - first.begin());
  EXPECT_GT(left, r.TextLeft + (r.TextRight - r.TextLeft) * 3 / 4);
  const int right = static_cast<int>(first.rend() - std::find(first.rbegin(), first.rend(), true)) - 1;
  EXPECT_LE(right, r.TextRight);
  // The large word: taller than several body lines, below the shifted one; the last word again
  // at the body size.
  int top = -1, bottom = -1;
  for (int y = Band(0, 1); y < SpecRun().SpecScreenPageHeight; ++y)
    if (InkIn(y, y + 1)) {
      if (top < 0) top = y;
      bottom = y;
    }
  ASSERT_GE(top, 0);
  EXPECT_GT(bottom - top, 4 * r.SpecScreenLineHeight);
}

TEST_F(SpecPass2, ParagraphRunEnds) {
  SpecRunState& r = SpecRun();
  for (const char* line : {"[p]а", "б", "в", "", "[pp]г", "д[/p]", "[p]е[/p]", "[pp]ж", "з", "[h]и", "к"})
    r.SpecOutputLines.Add(line);
  const std::vector<std::pair<int, int>> cases{{0, 2}, {4, 4}, {6, 6}, {7, 8}};
  for (const auto& [index, end] : cases) EXPECT_EQ(SpecParagraphRunEnd(index), end) << index;
}

// Which paragraph lines are stretched to the width: the lines of a paragraph run but its short
// last line, a last line that lacks at most the slack, a bare paragraph tag, lines holding links
// as the others; never a line outside a run or a line ending the paragraph with its mark.
TEST_F(SpecPass2, JustificationDecision) {
  PrepareSpecPass1();
  const std::string face = SpecDefaultFace();
  const int fullChars = PrinterCharsInWidth(face, SpecPrinterFontSize, SpecRun().TextWidth);
  std::string full = "слово";
  while (PrinterCharsInWidth(face, SpecPrinterFontSize, PrinterSpecTextWidth(face, SpecPrinterFontSize, full + " и", 0, 0)) <= fullChars)
    full += " и";
  ASSERT_TRUE(SpecNearFull(full));
  const std::string shortLine = "коротко";
  ASSERT_FALSE(SpecNearFull(shortLine));
  // The full line with its last word a link to a web page.
  const std::string linked = full.substr(0, full.rfind(' ') + 1) + "[r](0,\"и\")";
  ASSERT_TRUE(SpecNearFull(linked));
  struct Case {
    std::vector<std::string> lines;
    std::vector<bool> stretched;
  };
  const std::vector<Case> cases{
      {{"[p]" + full, full, full, shortLine}, {true, true, true, false}},
      {{"[p]" + full, full, full}, {true, true, true}},
      {{"[p]" + full, shortLine + "[/p]"}, {true, false}},
      {{"[p]" + full, full + "[/p]"}, {true, false}},
      {{"[pp]" + shortLine + "[/p]", "[p]", " "}, {false, true, false}},
      {{shortLine, full}, {false, false}},
      {{"[p]" + full, full, "", full}, {true, true, false, false}},
      {{"[pp]" + full, full, "[h]Заголовок"}, {true, true, false}},
      // former fault: a link counted as its tag, not as the text it shows, so that a line nearly
      // full with it seemed too long to stretch
      {{"[p]" + full, linked, shortLine + "[/p]"}, {true, true, false}},
      {{"[p]" + linked, full, shortLine + "[/p]"}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SpecRunState& r = SpecRun();
    r.SpecOutputLines.Clear();
    for (const std::string& line : c.lines) r.SpecOutputLines.Add(line);
    r.ParagraphRunEnd = 0;
    std::vector<bool> stretched;
    for (int i = 0; i < r.SpecOutputLines.Count(); ++i) {
      if (r.SpecOutputLines[i].rfind("[p", 0) == 0) r.ParagraphRunEnd = SpecParagraphRunEnd(i);
      const int width = SpecJustifyWidth(i);
      if (width != 0) {
        EXPECT_EQ(width, -SpecTarget().X(r.TextWidth));
      }
      stretched.push_back(width != 0);
    }
    EXPECT_EQ(stretched, c.stretched) << c.lines.size() << " lines: " << c.lines[0];
  }
}

// The fine step: a short line gets a formula blank before its last word and then ends exactly
// at the width; a wide line loses blanks of double blanks, a rest narrower than a blank becomes
// a narrower formula blank; single blanks and lines with links keep their width.
TEST_F(SpecPass2, FineAdjustment) {
  MeasureSpecDrawBlank();
  const int blank = SpecRun().BlankWidth;
  ASSERT_GT(blank, 2);
  auto width = [](const std::string& line) {
    return CanvasSpecTextWidth(SpecTarget().Canvas, SpecDefaultFace(), SpecScreenFontSize, 0, 0, line);
  };
  struct Case {
    std::string line;
    int delta;  // target - width of the line
    bool link;
    std::string expected;  // "" when it is worked out below
  };
  const std::string words = "слово и слово";
  const std::vector<Case> cases{
      {"слово и слово", 7, false, "слово и [s]Space(7)[/s]слово"},
      {"текст и [s]y[/s]", 5, false, "текст и [s]Space(5)&y[/s]"},
      {"а  б  в", -blank, false, "а б  в"},
      {"а  б  в", -2 * blank, false, "а б в"},
      {"а  б  в", -2, false, "а[s]Space(" + std::to_string(blank - 2) + ")[/s] б  в"},
      {"а б в", -blank, false, "а б в"},
      {"а  б  в", -blank, true, "а  б  в"},
      {"а  б", 200, false, "а  б"},  // far from full: not stretched
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    const int target = width(c.line) + c.delta;
    FineAdjustSpecLine(line, target, c.link);
    EXPECT_EQ(line, c.expected) << c.line << ' ' << c.delta;
  }
  std::string line = words;
  const int target = width(words) + 9;
  FineAdjustSpecLine(line, target, false);
  EXPECT_NEAR(width(line), target, 1);
}

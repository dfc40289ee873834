#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <tuple>
#include <vector>

#include "support/SpecRender.h"
#include "support/SpecTestFont.h"
#include "foundation/TextHelpers.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParagraphDraw.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TStringList ListOf(const std::vector<std::string>& items) {
  TStringList list;
  for (const std::string& item : items) list.Add(item);
  return list;
}

const std::string LongText =
    "Текст идёт рядом с картинкой и занимает несколько строк узкой колонки, пока место на странице "
    "не кончится, а остаток переходит дальше.";

class SpecParagraphDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    image_ = QImage(800, 400, QImage::Format_RGB32);
    image_.fill(Qt::white);
    place_.canvas = &image_;
    place_.fontName = SpecTestFace;
    place_.size = 12;
    place_.x = 150;
    place_.objectWidth = 100;
    place_.textWidth = 400;
    SpecRun().SpecPageSlack = 0;
  }
  void TearDown() override { EndSpecRenderTest(); }
  // The lines of the text broken to the column, all of them placed, and their height.
  std::vector<std::string> AllLines(const TStringList& lines, int& lineHeight) {
    place_.availableHeight = 10000;
    int y = 0;
    TStringList overflow, placed;
    DrawSpecParagraph(place_, y, overflow, placed, lines);
    EXPECT_TRUE(overflow.Empty());
    lineHeight = placed.Empty() ? 0 : y / placed.Count();
    return Items(placed);
  }
  QImage image_;
  SpecParagraphPlace place_;
};

}  // namespace

// How many lines fit: a line whose bottom lies at most the slack below the room is still drawn,
// one pixel more moves it and every later line to the overflow; nothing at all fits leaves y.
TEST_F(SpecParagraphDraw, LinesFitUpToTheRoomAndTheSlack) {
  const TStringList text = ListOf({LongText});
  int h = 0;
  const std::vector<std::string> all = AllLines(text, h);
  ASSERT_GE(all.size(), 4u);
  ASSERT_GT(h, 0);
  for (const auto& [room, slack, fit] : {std::tuple{2 * h, 0, 2}, {2 * h - 1, 0, 1}, {2 * h - 5, 5, 2},
                                         {2 * h - 6, 5, 1}, {0, 0, 0}, {h - 1, 0, 0}}) {
    SCOPED_TRACE(std::to_string(room) + " " + std::to_string(slack));
    SpecRun().SpecPageSlack = slack;
    place_.availableHeight = room;
    int y = 20;
    TStringList overflow, placed;
    DrawSpecParagraph(place_, y, overflow, placed, text);
    EXPECT_EQ(placed.Count(), fit);
    EXPECT_EQ(y, 20 + fit * h);
    std::vector<std::string> joined = Items(placed);
    for (const std::string& line : Items(overflow)) joined.push_back(line);
    EXPECT_EQ(joined, all);
  }
}

// The lines drawn stand at x from y down; nothing is drawn below them.
TEST_F(SpecParagraphDraw, DrawsOnlyThePlacedLines) {
  QPainter painter(&image_);
  place_.painter = &painter;
  place_.availableHeight = 60;
  int y = 10;
  TStringList overflow, placed;
  DrawSpecParagraph(place_, y, overflow, placed, ListOf({LongText}));
  painter.end();
  ASSERT_FALSE(placed.Empty());
  ASSERT_FALSE(overflow.Empty());
  int top = -1, bottom = -1, left = 10000;
  for (int row = 0; row < image_.height(); ++row)
    for (int col = 0; col < image_.width(); ++col)
      if (qGray(image_.pixel(col, row)) < 128) {
        if (top < 0) top = row;
        bottom = row;
        left = std::min(left, col);
      }
  EXPECT_GE(top, 10);
  EXPECT_LT(bottom, y);
  EXPECT_GE(left, 150);
  EXPECT_LE(left, 152);
}

// A closing "[/p]" stays on the paragraph's last line: of the overflow, or of the placed lines
// when all fit.
TEST_F(SpecParagraphDraw, ClosingMarkStaysOnTheLastLine) {
  const TStringList text = ListOf({LongText + "[/p]"});
  for (const int room : {30, 10000}) {
    place_.availableHeight = room;
    int y = 0;
    TStringList overflow, placed;
    DrawSpecParagraph(place_, y, overflow, placed, text);
    const TStringList& last = overflow.Empty() ? placed : overflow;
    ASSERT_FALSE(last.Empty());
    EXPECT_TRUE(EndsWith(last[last.Count() - 1], "[/p]")) << room;
    int marks = 0;
    for (const std::string& line : Items(placed)) marks += Holds(line, "[/p]");
    for (const std::string& line : Items(overflow)) marks += Holds(line, "[/p]");
    EXPECT_EQ(marks, 1);
  }
}

// A bookmark is recorded with the top of the line it stands on and taken out of the line; one on
// a line that moves on keeps the y where that line would have stood.
TEST_F(SpecParagraphDraw, BookmarkRecordedWhereItsLineStands) {
  int h = 0;
  const std::vector<std::string> all = AllLines(ListOf({LongText}), h);
  ASSERT_GE(all.size(), 4u);
  // The first word of the third line gets the bookmark.
  std::string third = all[2];
  const std::string word = third.substr(0, third.find(' '));
  std::string marked = LongText;
  marked.replace(marked.find(word), word.size(), "[m](метка)" + word);
  for (const auto& [room, page] : {std::tuple{10000, 2}, {2 * h, 3}}) {
    SpecRun().SpecBookmarks.Clear();
    SpecRun().SpecCurrentPage = page;
    place_.availableHeight = room;
    int y = 50;
    TStringList overflow, placed;
    DrawSpecParagraph(place_, y, overflow, placed, ListOf({marked}));
    ASSERT_EQ(SpecRun().SpecBookmarks.Count(), 1);
    EXPECT_EQ(SpecRun().SpecBookmarks[0], "метка%" + std::to_string(50 + 2 * h) + "%" + std::to_string(page));
    for (const std::string& line : Items(placed)) EXPECT_FALSE(Holds(line, "[m]("));
    for (const std::string& line : Items(overflow)) EXPECT_FALSE(Holds(line, "[m]("));
  }
}

// Hyphenations of the overflow are undone; a lone "-" is a dash, not a cut word.
TEST(SpecHyphenations, UndoneBetweenNeighbours) {
  const std::vector<std::tuple<std::vector<std::string>, std::vector<std::string>>> cases{
      {{"раз пере-", "нос дальше"}, {"раз", "перенос дальше"}},
      {{"раз пере-  ", "нос"}, {"раз", "перенос"}},
      {{"тире -", "дальше"}, {"тире -", "дальше"}},
      {{"раз", "два"}, {"раз", "два"}},
      {{"а пере-", "но-", "с"}, {"а", "", "перенос"}},
  };
  for (const auto& [in, out] : cases) {
    TStringList lines = ListOf(in);
    UndoSpecHyphenations(lines);
    EXPECT_EQ(Items(lines), out) << in[0];
  }
}

namespace {

// The rightmost ink column of the image, -1 when none.
int RightmostInk(const QImage& image) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}
// The leftmost ink column of the image, -1 when none.
int LeftmostInk(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

}  // namespace

// Lines with formulas are recorded with their rows and laid-out index, unless the index is -1.
TEST_F(SpecParagraphDraw, LayoutRecordsFormulaLines) {
  const TStringList lines = ListOf({"площадь [s]x^2[/s] равна", "просто текст"});
  for (const int first : {7, -1}) {
    SpecRun().SpecFormulaLineTops.Clear();
    SpecRun().SpecFormulaLineBottoms.Clear();
    SpecRun().SpecFormulaLineIndexes.Clear();
    int y = 30;
    ASSERT_TRUE(LayoutSpecParagraph(place_, 0, first, y, lines));
    if (first < 0) {
      EXPECT_TRUE(SpecRun().SpecFormulaLineTops.Empty());
      EXPECT_TRUE(SpecRun().SpecFormulaLineIndexes.Empty());
      continue;
    }
    EXPECT_EQ(Items(SpecRun().SpecFormulaLineTops), std::vector<std::string>{"30"});
    EXPECT_EQ(Items(SpecRun().SpecFormulaLineIndexes), std::vector<std::string>{"7"});
    ASSERT_EQ(SpecRun().SpecFormulaLineBottoms.Count(), 1);
    int bottom = 0;
    ASSERT_TRUE(ParseIntText(SpecRun().SpecFormulaLineBottoms[0], bottom));
    EXPECT_GT(bottom, 30);
    EXPECT_LT(bottom, y - 1);
  }
}

// A line a little short of the column ends at the column's edge; one many characters short is
// drawn as it stands.
TEST_F(SpecParagraphDraw, LayoutWidensANearlyFullLine) {
  const std::string line = "слово слово слово";
  const int natural = CanvasSpecTextWidth(&image_, SpecTestFace, 12, 0, 0, line);
  for (const auto& [extra, widened] : {std::tuple{6, true}, {200, false}}) {
    SCOPED_TRACE(extra);
    image_.fill(Qt::white);
    QPainter painter(&image_);
    place_.painter = &painter;
    int y = 10;
    ASSERT_TRUE(LayoutSpecParagraph(place_, natural + extra, -1, y, ListOf({line})));
    painter.end();
    const int right = RightmostInk(image_) + 1 - place_.x;
    if (widened)
      EXPECT_LE(std::abs(right - (natural + extra)), 2);
    else
      EXPECT_LE(std::abs(right - natural), 2);
  }
}

// A link's rectangle starts after the text before it and is as wide as its text, on the viewer
// and on the printer alike; the printer draws its text blue.
TEST_F(SpecParagraphDraw, LayoutMeasuresLinks) {
  SpecLinkTargets.Clear();
  for (TStringList* list : {&SpecLinkTargets, &SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop, &SpecLinkRectBottom,
                            &SpecLinkInfo})
    list->Add("");
  const std::string before = "Смотри ";
  const int wB = CanvasSpecTextWidth(&image_, SpecTestFace, 12, 0, 0, before);
  const int wT = CanvasSpecTextWidth(&image_, SpecTestFace, 12, 0, 0, "сайт");
  for (const bool printer : {false, true}) {
    SCOPED_TRACE(printer);
    image_.fill(Qt::white);
    QPainter painter(&image_);
    place_.painter = &painter;
    SpecRun().SpecCurrentPage = 4;
    int y = 10;
    ASSERT_TRUE(LayoutSpecParagraph(place_, 0, -1, y, ListOf({before + "[r](0,\"сайт\") дальше"}), printer));
    painter.end();
    int left = 0, right = 0;
    ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[0], left) && ParseIntText(SpecLinkRectRight[0], right));
    EXPECT_NEAR(left - place_.x, wB, 1.0);
    EXPECT_NEAR(right - left, wT, 1.0);
    EXPECT_TRUE(EndsWith(SpecLinkInfo[0], printer ? "%4" : "%12%0")) << SpecLinkInfo[0];
    bool blue = false;
    for (int x = left; x < right && !blue; ++x)
      for (int row = 10; row < y && !blue; ++row) {
        const QColor c(image_.pixel(x, row));
        blue = c.blue() > 150 && c.red() < 110;
      }
    EXPECT_EQ(blue, printer);
  }
}

// A line too wide for the column gives the excess back from its double blanks, a rest narrower
// than a blank becoming a formula blank, so it ends at the column's edge; a line with no blank
// to take from is drawn as it stands.
TEST_F(SpecParagraphDraw, LayoutNarrowsAnOverWideLine) {
  const int blank = SpecBlankWidth(&image_, SpecTestFace, 12);
  ASSERT_GT(blank, 3);
  for (const auto& [line, short_, narrowed] : {std::tuple{std::string("слово  слово  слово"), 2, true},
                                               {std::string("слово  слово  слово"), blank + 1, true},
                                               {std::string("слово слово  слово"), 1, true},
                                               {std::string("словословослово"), 3, false}}) {
    SCOPED_TRACE(line + " " + std::to_string(short_));
    const int natural = CanvasSpecTextWidth(&image_, SpecTestFace, 12, 0, 0, line);
    image_.fill(Qt::white);
    QPainter painter(&image_);
    place_.painter = &painter;
    int y = 10;
    ASSERT_TRUE(LayoutSpecParagraph(place_, natural - short_, -1, y, ListOf({line})));
    painter.end();
    const int right = RightmostInk(image_) + 1 - place_.x;
    EXPECT_LE(std::abs(right - (narrowed ? natural - short_ : natural)), 1) << right;
  }
}

// A centred line is laid out again at the column and stands in its middle; a full-width line
// with a negative (justify) width is spread from the column's left edge to its right one, its
// mark not drawn as text. The document's laid-out lines are not touched by it.
TEST_F(SpecParagraphDraw, LayoutRelaysCentredAndFullWidthLines) {
  const int column = 500;
  const std::string words = "раз два три";
  const int natural = CanvasSpecTextWidth(&image_, SpecTestFace, 12, 0, 0, words);
  const int blank = SpecBlankWidth(&image_, SpecTestFace, 12);
  SpecRun().SpecOutputLines.Clear();
  SpecRun().SpecOutputLines.Add("[pp]документ");
  for (const auto& [line, width, left, right] :
       {std::tuple{words + "[ml]", column, (column - natural) / 2, (column + natural) / 2},
        {words + "[fl]", -column, 0, column}}) {
    SCOPED_TRACE(line);
    image_.fill(Qt::white);
    QPainter painter(&image_);
    place_.painter = &painter;
    int y = 10;
    ASSERT_TRUE(LayoutSpecParagraph(place_, width, -1, y, ListOf({line})));
    painter.end();
    EXPECT_GT(y, 10);
    // Whole blanks are spread (each measured, not drawn, width rounded): within two of them.
    EXPECT_LE(std::abs(LeftmostInk(image_) - place_.x - left), 2 * blank);
    EXPECT_LE(std::abs(RightmostInk(image_) + 1 - place_.x - right), 2 * blank);
    EXPECT_EQ(Items(SpecRun().SpecOutputLines), std::vector<std::string>{"[pp]документ"});
  }
}

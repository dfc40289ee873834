// Tables of special-set documents: the ".tbl" files are written by the table model's own writer,
// laid out by pass 1 and drawn on the viewer image.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "support/SpecRender.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

const std::string ErrorPrefix = "Процесс прерван, ошибка набора в строке:\r\n";

// A table of cols x rows, every column width wide and every row height high, no lines.
TTableModel Grid(int cols, int rows, int width, int height) {
  TTableModel t;
  t.SetColCount(cols);
  t.SetRowCount(rows);
  for (int c = 0; c < cols; ++c) t.SetColWidth(c, width);
  for (int r = 0; r < rows; ++r) t.SetRowHeight(r, height);
  return t;
}

void SetFlags(TTableModel& t, std::initializer_list<TableFlag> flags) {
  for (TableFlag f : flags) t.SetFlag(f, true);
}

class SpecTables : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    ResetProgramDirForTests();
    InstallSpecHeadingDrawing();
    InstallSpecPictures();
    InstallSpecTables();
    home_ = ProgramDir();
  }
  void TearDown() override { EndSpecRenderTest(); }

  void Save(const TTableModel& t, const std::string& name) { ASSERT_TRUE(WriteFileTable(t, home_ + name)); }
  // A red picture of 20 x 10 pixels.
  static void SaveRed(const std::string& path) {
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(path), "png"));
  }
  // Pass 1 alone: the printer values stay for the test to read.
  void Layout(const std::vector<std::string>& lines) {
    TestUi().Clear();
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    ASSERT_TRUE(WriteFileAtomic(home_ + kSpecSetWorkFile, text));
    RunSpecPass1(home_ + kSpecSetWorkFile);
  }
  static void Render(const std::vector<std::string>& lines) {
    TestUi().Clear();
    RenderSpecLines(lines);
  }
  static std::vector<std::string> Messages() { return TestUi().Texts("message"); }
  // A table of one row of cells, each width x height, with or without its body lines, typeset
  // before a paragraph.
  void RenderRow(int width, int height, const std::vector<std::string>& cells, bool lines) {
    TTableModel t = Grid(static_cast<int>(cells.size()), 1, width, height);
    if (lines) SetFlags(t, {TableFlag::VertLine, TableFlag::HorzLine});
    for (size_t c = 0; c < cells.size(); ++c) t.SetCell(static_cast<int>(c), 0, cells[c]);
    Save(t, "row.tbl");
    Render({"[t](row.tbl)", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
  }
  static QColor At(int x, int y) { return QColor(SpecViewerPages().Pixel(x, y)); }
  static bool Dark(int x, int y) { return qGray(SpecViewerPages().Pixel(x, y)) < 80; }
  static bool Page(int x, int y) { return At(x, y) == SpecPageColour; }
  std::string home_;
};

}  // namespace

// ---- Pass 1 ----

// The height a table takes: its rows scaled, the spaces above and below in quarters of a line,
// and a title (half a line and its lines, one size smaller or larger by the title's flags).
TEST_F(SpecTables, HeightReservedInPass1) {
  TTableModel t = Grid(3, 2, 64, 20);
  t.SetOffsTop(2);
  Save(t, "spaced.tbl");
  Layout({"[t](spaced.tbl)", "Текст после."});
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecOutputLines[0], "[t](spaced.tbl)");
  // 40 rows' pixels x 6.24 = 249.6: 250, and Trunc(2 x LineHeight / 4) above.
  EXPECT_EQ(r.SpecLineHeights[0], 250 + r.LineHeight / 2);

  std::vector<int> heights;
  for (const auto flag : {TableFlag::TitlSize, TableFlag::TitlBold, TableFlag::TitlSize1}) {
    TTableModel titled = Grid(3, 2, 64, 20);
    titled.SetTitleText("Таблица 1[br]вторая строка");
    titled.SetFlag(flag, true);
    Save(titled, "titled.tbl");
    Layout({"[t](titled.tbl)", "Текст после."});
    ASSERT_TRUE(Messages().empty());
    heights.push_back(SpecRun().SpecLineHeights[0]);
  }
  const int line = SpecRun().SpecLineHeights[1];
  // Half a line and two title lines more than the bare grid; the smaller size takes less room.
  EXPECT_GT(heights[0], 250 + line / 2 + line);
  EXPECT_LT(heights[0], heights[1]);
  EXPECT_LT(heights[1], heights[2]);
  EXPECT_LE(heights[2], 250 + line / 2 + 3 * line);
  // A file that sets both size flags (in the order the writer keeps, after the lines that cleared
  // them): the larger size wins.
  std::string both = FormatTableFile(Grid(3, 2, 64, 20));
  both += "TitleText>Таблица 1[br]вторая строка\r\nTitlSize>1\r\nTitlSize1>1\r\n";
  ASSERT_TRUE(WriteFileAtomic(home_ + "both.tbl", both));
  Layout({"[t](both.tbl)", "Текст после."});
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(SpecRun().SpecLineHeights[0], heights[2]);
}

// Tables in a row advance the line once, by the tallest; the text after them starts below it.
TEST_F(SpecTables, RowOfTablesAdvancesOnce) {
  Save(Grid(2, 2, 50, 20), "low.tbl");
  Save(Grid(2, 5, 50, 20), "high.tbl");
  Layout({"Текст до.", "[t](low.tbl)", "[t](high.tbl)", "[t](low.tbl)", "Текст после."});
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecOutputLines.Count(), 5);
  EXPECT_EQ(r.SpecLineHeights[1], 0);
  EXPECT_EQ(r.SpecLineHeights[2], 0);
  EXPECT_EQ(r.SpecLineHeights[3], 624);  // 100 x 6.24: the high table
}

// A table or row that does not fit starts the next page with its line (or with the size line
// written just before it, or with the row's first table).
TEST_F(SpecTables, PageStartsBeforeATableThatDoesNotFit) {
  Save(Grid(2, 10, 50, 30), "big.tbl");
  std::vector<std::string> text;
  for (int i = 0; i < 38; ++i) text.push_back("Строка текста " + std::to_string(i));
  struct Case {
    std::vector<std::string> block;
    int pageStart;
  };
  const std::vector<Case> cases{
      {{"[t](big.tbl)"}, 38},
      {{"[sz](1)", "[t](big.tbl)"}, 38},
      {{"[t](big.tbl)", "[t](big.tbl)"}, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.size());
    std::vector<std::string> doc = text;
    doc.insert(doc.end(), c.block.begin(), c.block.end());
    doc.push_back("Текст после.");
    Layout(doc);
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    ASSERT_EQ(r.SpecPageStarts.Count(), 2);
    EXPECT_EQ(r.SpecPageStarts[0], std::to_string(c.pageStart));
  }
  // A table taller than a page goes on over the pages in parts from where it stands: each page
  // starts with a part, its rows follow the rows before (every row once, in order), each part
  // stays inside the margins, and the text after the table follows the last part on its page.
  TTableModel tall = Grid(1, 100, 50, 40);
  Save(tall, "tall.tbl");
  for (const bool textBefore : {false, true}) {
    SCOPED_TRACE(textBefore);
    std::vector<std::string> doc{"[t](tall.tbl)", "Текст после."};
    if (textBefore) doc.insert(doc.begin(), "Текст до.");
    Layout(doc);
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    ASSERT_GE(r.SpecPageStarts.Count(), 4);
    int next = 0, start = 0;
    for (int page = 0; page < r.SpecPageStarts.Count(); ++page) {
      std::string line = r.SpecOutputLines[start];
      int first = -1, last = -1;
      if (page == 0 && textBefore) line = r.SpecOutputLines[++start];
      ASSERT_TRUE(TakeSpecTablePart(line, first, last)) << "page " << page + 1 << ": " << line;
      EXPECT_EQ(line, "[t](tall.tbl)");
      EXPECT_EQ(first, next) << "page " << page + 1;
      EXPECT_GE(last, first);
      EXPECT_LE(r.SpecLineHeights[static_cast<size_t>(start)], r.TextHeight) << "page " << page + 1;
      next = last + 1;
      start = std::stoi(r.SpecPageStarts[page]);
    }
    EXPECT_EQ(next, 100);
    EXPECT_EQ(r.SpecOutputLines[r.SpecOutputLines.Count() - 1], "Текст после.");
    EXPECT_EQ(r.SpecPageStarts[r.SpecPageStarts.Count() - 2], std::to_string(r.SpecOutputLines.Count() - 2));
  }
}

// What the text beside a table finds of it: in pass 1 the table line still current, its height,
// advance, back count and the width the objects of its group take (the grid, the indent unit
// and the smaller offset in blanks); in the drawing pass the table's place and offsets.
TEST_F(SpecTables, TextBesideFindsTheTable) {
  TTableModel t = Grid(3, 2, 64, 20);
  t.SetOffsLeft(2);
  t.SetOffsRight(5);
  Save(t, "side.tbl");
  struct Seen {
    bool called = false;
    int sourceIndex = -1, height = 0, advance = 0, back = 0, objectWidth = 0;
    bool follows = true;
    std::string line;
  } seen;
  SpecTableTextBeside = [&seen](int height, int advance, int back, bool follows) {
    SpecRunState& r = SpecRun();
    seen = {true, r.SourceIndex, height, advance, back, SpecLayout().ObjectWidth, follows,
            r.SpecOutputLines[r.SpecOutputLines.Count() - 1]};
    r.SourceIndex = r.SpecSourceLines.Count();
    return true;
  };
  Layout({"[sz](1)", "[t](side.tbl)", "Текст рядом с таблицей."});
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  SpecTableTextBeside = nullptr;
  EXPECT_TRUE(seen.called);
  EXPECT_FALSE(seen.follows);
  EXPECT_EQ(seen.sourceIndex, 1);
  EXPECT_EQ(seen.line, "[t](side.tbl)");
  EXPECT_EQ(seen.height, 250);
  EXPECT_EQ(seen.advance, 250);
  EXPECT_EQ(seen.back, 1);  // the size line stands in the source before the table line
  EXPECT_EQ(seen.objectWidth, 1198 + r.IndentUnit + 2 * r.BlankWidth);  // 192 x 6.24 = 1198.08
  // Without text after it the table is placed and nobody else is asked.
  seen = Seen();
  SpecTableTextBeside = [&seen](int, int, int, bool) { return seen.called = true; };
  Layout({"[t](side.tbl)", "[pp]Абзац.[/p]"});
  SpecTableTextBeside = nullptr;
  EXPECT_FALSE(seen.called);
  // The drawing passes hand the block after the table over, the table's place and offsets set.
  SpecTableTextBeside = [](int, int advance, int, bool) {
    SpecRunState& run = SpecRun();
    run.CurY += advance;
    run.SpecOutputLines.Add("[pf](2000)Текст рядом с таблицей.");
    run.SourceIndex += 2;
    return true;
  };
  struct Drawn {
    std::string line;
    int left = 0, right = 0, offsLeft = 0, offsRight = 0, besideOffset = -1;
    bool beside = false;
  } drawn;
  SpecDrawTableTextBeside = [&drawn] {
    SpecRunState& run = SpecRun();
    drawn = {run.SpecOutputLines[run.LineIndex], run.TableLeft, run.TableRight, run.TableOffsLeft,
             run.TableOffsRight, run.TableBesideOffset, run.TableBeside && run.TextBeside};
    ++run.LineIndex;
    return true;
  };
  Render({"[t](side.tbl)", "Текст рядом с таблицей."});
  SpecTableTextBeside = nullptr;
  SpecDrawTableTextBeside = nullptr;
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(drawn.line, "[pf](2000)Текст рядом с таблицей.");
  EXPECT_TRUE(drawn.beside);
  EXPECT_EQ(drawn.left, SpecRun().BaseLeftMargin + 2 * SpecRun().BlankWidth);
  EXPECT_EQ(drawn.right - drawn.left, 192);
  EXPECT_EQ(drawn.offsLeft, 2);
  EXPECT_EQ(drawn.offsRight, 5);
  EXPECT_EQ(drawn.besideOffset, 0);
}

// ---- The table line ----

TEST(SpecTableLines, FileNameAndCellSettings) {
  SpecTableLine a = ReadSpecTableLine("[t](tables/a.tbl)");
  EXPECT_EQ(a.File, "tables/a.tbl");
  EXPECT_TRUE(a.Settings.empty());
  a = ReadSpecTableLine("  [t](a.tbl R{0:1}=\"Итого за[br]год\" R{1#-1}=img:p.png Х R{2})");
  EXPECT_EQ(a.File, "a.tbl");
  ASSERT_EQ(a.Settings.size(), 3u);
  EXPECT_EQ(a.Settings[0].Rows, "0:0");
  EXPECT_EQ(a.Settings[0].Cols, "0:1");
  EXPECT_EQ(a.Settings[0].Value, "Итого за[br]год");
  EXPECT_EQ(a.Settings[1].Rows, "1");
  EXPECT_EQ(a.Settings[1].Cols, "-1");
  EXPECT_EQ(a.Settings[1].Value, "img:p.png");
  EXPECT_EQ(a.Settings[2].Cols, "2");
  EXPECT_EQ(a.Settings[2].Value, "");
  EXPECT_EQ(ReadSpecTableLine("[t](\"мой файл.tbl\" R{0}=x)").File, "мой файл.tbl");
}

// ---- Drawing ----

// The rules by the line flags, probed in the middle of each segment of a 3 x 3 table with one
// fixed column and one fixed row (empty cells, 60 x 30 pixels).
TEST_F(SpecTables, RulesFollowTheLineFlags) {
  using F = TableFlag;
  struct Probe {
    int col2, row2;  // a point at x(col2 / 2), y(row2 / 2): halves are the middles between lines
  };
  struct Case {
    std::string name;
    std::vector<F> flags;
    std::vector<Probe> dark, blank;
  };
  // x(0) left edge, x(1) the fixed column's line, x(2) the inner line, x(3) right edge; y alike.
  const std::vector<Case> cases{
      {"all", {F::FixedVertLine, F::FixedHorzLine, F::VertLine, F::HorzLine},
       {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {1, 0}, {1, 2}, {1, 4}, {1, 6}, {5, 4}, {3, 6}},
       {}},
      {"no outer edges", {F::FixedVertLine, F::FixedHorzLine, F::VertLine, F::HorzLine, F::ArndLine},
       {{2, 3}, {4, 3}, {3, 2}, {3, 4}},
       {{0, 3}, {6, 3}, {3, 0}, {3, 6}}},
      {"no body row lines", {F::FixedVertLine, F::FixedHorzLine, F::VertLine},
       {{3, 2}, {5, 2}, {0, 3}, {6, 3}, {4, 3}},
       {{3, 4}, {5, 4}}},
      {"no body column lines", {F::FixedVertLine, F::FixedHorzLine, F::HorzLine},
       {{2, 3}, {2, 5}, {3, 4}},
       {{4, 3}, {4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTableModel t = Grid(3, 3, 60, 30);
    t.SetFixedCols(1);
    t.SetFixedRows(1);
    for (F f : c.flags) t.SetFlag(f, true);
    Save(t, "rules.tbl");
    Render({"[t](rules.tbl)", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    ASSERT_EQ(r.TableRight - r.TableLeft, 180);
    ASSERT_EQ(r.TableBottom - r.TableTop, 90);
    auto point = [&r](Probe p) { return std::pair{r.TableLeft + p.col2 * 30, r.TableTop + p.row2 * 15}; };
    for (const Probe& p : c.dark) {
      const auto [x, y] = point(p);
      EXPECT_TRUE(Dark(x, y)) << p.col2 << "," << p.row2;
    }
    for (const Probe& p : c.blank) {
      const auto [x, y] = point(p);
      EXPECT_FALSE(Dark(x, y)) << p.col2 << "," << p.row2;
    }
  }
}

// A header row over a table without fixed columns has its inner column lines as the fixed
// columns' lines are drawn: by the fixed cells' flag.
TEST_F(SpecTables, HeaderRowWithoutFixedColumnsHasItsColumnLines) {
  for (const bool fixedLines : {true, false}) {
    SCOPED_TRACE(fixedLines);
    TTableModel t = Grid(3, 3, 60, 30);
    t.SetFixedRows(1);
    SetFlags(t, {TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine});
    t.SetFlag(TableFlag::FixedVertLine, fixedLines);
    Save(t, "header.tbl");
    Render({"[t](header.tbl)", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const int headerMiddle = r.TableTop + 15, bodyMiddle = r.TableTop + 45;
    for (const int col : {1, 2}) {
      EXPECT_EQ(Dark(r.TableLeft + 60 * col, headerMiddle), fixedLines) << col;
      EXPECT_TRUE(Dark(r.TableLeft + 60 * col, bodyMiddle)) << col;
    }
  }
}

// Placement by the offsets in blanks: centred, at the left, at the right.
TEST_F(SpecTables, PlacedByItsOffsets) {
  struct Case {
    int left, right;
  };
  for (const Case c : {Case{0, 0}, Case{2, 5}, Case{5, 2}}) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.right));
    TTableModel t = Grid(2, 1, 100, 30);
    t.SetOffsLeft(c.left);
    t.SetOffsRight(c.right);
    Save(t, "placed.tbl");
    Render({"[t](placed.tbl)", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const int textRight = r.BaseLeftMargin + static_cast<int>(SpecRound(r.TextWidth / SpecScaleX));
    const int expectedLeft = c.left == 0   ? r.BaseLeftMargin + (textRight - r.BaseLeftMargin - 200) / 2
                             : c.left == 2 ? r.BaseLeftMargin + 2 * r.BlankWidth
                                           : textRight - 2 * r.BlankWidth - 200;
    EXPECT_NEAR(r.TableLeft, expectedLeft, c.left == 0 ? 1 : 0);
    EXPECT_EQ(r.TableRight - r.TableLeft, 200);
  }
}

// Three tables in a row share their top: each starts at the right edge of the one before plus
// its own left offset, and the line moves once, by the tallest; the layout pass flagged the
// table-editor's changed flag to be cleared once.
TEST_F(SpecTables, RowOfTablesSharesItsTop) {
  int cleared = 0;
  SpecClearTableEditorChanged = [&cleared] { ++cleared; };
  for (const int rows : {2, 4}) {
    TTableModel t = Grid(2, rows, 50, 20);
    t.SetOffsLeft(2);
    t.SetOffsRight(4);
    SetFlags(t, {TableFlag::VertLine, TableFlag::HorzLine});
    Save(t, "row" + std::to_string(rows) + ".tbl");
  }
  Render({"[t](row2.tbl)", "[t](row4.tbl)", "[t](row2.tbl)", "[pp]Текст под рядом.[/p]"});
  SpecClearTableEditorChanged = nullptr;
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(cleared, 1);
  const SpecRunState& r = SpecRun();
  const int top = r.TopMargin;
  std::vector<int> lefts;
  for (int x = r.BaseLeftMargin; x < SpecPageWidth; ++x)
    if (Dark(x, top + 10) && Dark(x, top) && !Dark(x - 1, top + 10)) lefts.push_back(x);
  // Each table: its left edge, its inner line and its right edge; the next one starts 2 blanks
  // after that.
  ASSERT_EQ(lefts.size(), 9u);
  EXPECT_EQ(lefts[0], r.BaseLeftMargin + 2 * r.BlankWidth);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(lefts[3 * k + 1] - lefts[3 * k], 50);
    EXPECT_EQ(lefts[3 * k + 2] - lefts[3 * k], 100);
  }
  EXPECT_EQ(lefts[3] - lefts[2], 2 * r.BlankWidth);
  EXPECT_EQ(lefts[6] - lefts[5], 2 * r.BlankWidth);
  EXPECT_EQ(r.TableTop, top);
  // The text below the tallest table.
  const InkBox text = SpecInk(top + 81, top + 81 + 3 * r.SpecScreenLineHeight, r.BaseLeftMargin, SpecPageWidth);
  ASSERT_FALSE(text.Empty());
  EXPECT_TRUE(SpecInk(top + 41, top + 80, r.BaseLeftMargin, lefts[3] - 1).Empty());
}

// Cell marks: a fill one pixel inside the cell's rules ("none" and unknown names fill nothing),
// a diagonal from N per cent of the width at the top to 100 - N at the bottom.
TEST_F(SpecTables, CellFillsAndDiagonals) {
  RenderRow(100, 60, {"[fn](yellow)", "[fn](none)", "[dg](0)", "[dg](20%)[fn](blah)"}, true);
  const SpecRunState& r = SpecRun();
  const int x0 = r.TableLeft, y0 = r.TableTop;
  EXPECT_EQ(At(x0 + 1, y0 + 1), QColor(Qt::yellow));
  EXPECT_EQ(At(x0 + 50, y0 + 30), QColor(Qt::yellow));
  EXPECT_EQ(At(x0 + 98, y0 + 58), QColor(Qt::yellow));
  EXPECT_TRUE(Dark(x0, y0 + 30));  // the rule stays
  EXPECT_TRUE(Page(x0 + 150, y0 + 30));
  EXPECT_TRUE(Page(x0 + 350, y0 + 45));
  // Corner to corner through the middle; from 20 to 80 per cent.
  EXPECT_TRUE(Dark(x0 + 250, y0 + 30) || Dark(x0 + 251, y0 + 30) || Dark(x0 + 249, y0 + 30));
  EXPECT_FALSE(Dark(x0 + 230, y0 + 30));
  auto darkNear = [](int x, int y) { return Dark(x - 1, y) || Dark(x, y) || Dark(x + 1, y); };
  EXPECT_TRUE(darkNear(x0 + 320, y0 + 1));
  EXPECT_TRUE(darkNear(x0 + 350, y0 + 30));
  EXPECT_TRUE(darkNear(x0 + 380, y0 + 59));
  EXPECT_FALSE(darkNear(x0 + 310, y0 + 1));
}

// Cell texts: one line centred in its cell, several lines at equal steps from the top; "[sp]"
// puts a line at the left; formulas are drawn in their cell.
TEST_F(SpecTables, CellTextsAreCentredOrLeft) {
  RenderRow(160, 60, {"Один", "Раз\r\nДва", "[sp]Лево", "[s]x^2+y^2[/s]"}, false);
  const SpecRunState& r = SpecRun();
  const int x0 = r.TableLeft, y0 = r.TableTop;
  const InkBox one = SpecInk(y0 + 1, y0 + 59, x0 + 1, x0 + 159);
  ASSERT_FALSE(one.Empty());
  EXPECT_LE(std::abs((one.left - x0) - (x0 + 160 - one.right)), 3);
  EXPECT_LE(std::abs((one.top - y0) - (y0 + 60 - one.bottom)), 6);
  const InkBox first = SpecInk(y0 + 1, y0 + 30, x0 + 161, x0 + 319);
  const InkBox second = SpecInk(y0 + 30, y0 + 59, x0 + 161, x0 + 319);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(second.Empty());
  EXPECT_LT(first.top, y0 + 10);
  EXPECT_GE(second.top, y0 + 30);
  const InkBox left = SpecInk(y0 + 1, y0 + 59, x0 + 321, x0 + 479);
  ASSERT_FALSE(left.Empty());
  EXPECT_LE(left.left, x0 + 324);
  EXPECT_FALSE(SpecInk(y0 + 1, y0 + 59, x0 + 481, x0 + 639).Empty());  // the formula
}

// Header cell settings: the header row is cleared, "R{0:1}" shows its text centred over the two
// columns with no rule between them, "R{2}" draws its own left rule; a range that is not a number
// draws no header text at all; "img:" stretches a picture from the table's folder into the cell.
TEST_F(SpecTables, HeaderCellSettingsMergeCells) {
  TTableModel t = Grid(3, 2, 100, 40);
  t.SetFixedRows(1);
  SetFlags(t, {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine});
  t.SetCell(0, 0, "Стар");
  t.SetCell(1, 0, "Стар");
  Save(t, "head.tbl");
  Render({"[t](head.tbl R{0:1}=\"Итого за год\" R{2}=Всего)", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const SpecRunState& r = SpecRun();
  const int x0 = r.TableLeft, y0 = r.TableTop;
  EXPECT_FALSE(Dark(x0 + 100, y0 + 3));  // no rule inside the merged cell
  EXPECT_TRUE(Dark(x0 + 200, y0 + 3));   // the last setting's left rule
  EXPECT_TRUE(Dark(x0 + 100, y0 + 60));  // the body keeps its rule
  EXPECT_TRUE(Dark(x0, y0 + 20));        // and the table its frame
  const InkBox merged = SpecInk(y0 + 2, y0 + 39, x0 + 2, x0 + 198);
  ASSERT_FALSE(merged.Empty());
  EXPECT_LE(std::abs((merged.left + merged.right) / 2 - (x0 + 100)), 3);
  EXPECT_GT(merged.Width(), 60);  // one text over both columns, not the two old ones

  Render({"[t](head.tbl R{a:1}=Итого)", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty());
  EXPECT_TRUE(SpecInk(r.TableTop + 2, r.TableTop + 39, r.TableLeft + 2, r.TableLeft + 298).Empty());

  std::filesystem::create_directories(ToFsPath(home_ + "tab"));
  SaveRed(home_ + "tab/red.png");
  Save(t, "tab/pic.tbl");
  Render({"[t](tab/pic.tbl R{-1}=img:red.png)", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(At(r.TableLeft + 250, r.TableTop + 20), QColor(255, 0, 0));
  EXPECT_EQ(At(r.TableLeft + 203, r.TableTop + 3), QColor(255, 0, 0));
  EXPECT_NE(At(r.TableLeft + 150, r.TableTop + 20), QColor(255, 0, 0));
  // A picture that is not there stops the run, named.
  Render({"[t](tab/pic.tbl R{-1}=img:нет.png)"});
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Нет файла Картинки\r\n" + home_ + "tab/нет.png");
}

// The title above or below the table, aligned by its flags.
TEST_F(SpecTables, TitleAboveOrBelow) {
  for (const bool below : {false, true}) {
    SCOPED_TRACE(below);
    TTableModel t = Grid(2, 1, 150, 30);
    SetFlags(t, {TableFlag::TitlAlnRight});
    t.SetFlag(TableFlag::TitlPlace, below);
    t.SetTitleText("Таблица 7");
    Save(t, "title.tbl");
    Render({"[t](title.tbl)", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const InkBox title = below ? SpecInk(r.TableBottom + 1, r.TableBottom + 3 * r.SpecScreenLineHeight, r.TableLeft,
                                         SpecPageWidth)
                               : SpecInk(r.TopMargin, r.TableTop - 1, r.TableLeft, SpecPageWidth);
    ASSERT_FALSE(title.Empty());
    EXPECT_NEAR(title.right, r.TableRight, 3);
    if (below) {
      EXPECT_GE(title.top, r.TableBottom + r.SpecScreenLineHeight / 2 - 1);
    } else {
      EXPECT_LT(title.bottom, r.TableTop);
    }
    // The text after the table stands below table and title.
    const InkBox text = SpecInk(r.TopMargin, r.TableBottom + 6 * r.SpecScreenLineHeight, 0, r.TableLeft);
    ASSERT_FALSE(text.Empty());
    EXPECT_GT(text.top, std::max(title.bottom, r.TableBottom));
  }
}

// A table taller than a page drawn in parts: at the top of every page it goes on to, its header
// row with the merged header cell of the table line; its title below the last part; nothing of
// it below any page's text area.
TEST_F(SpecTables, PartsRepeatTheHeaderAndTheLastTakesTheTitleBelow) {
  TTableModel t = Grid(3, 80, 100, 30);
  t.SetFixedRows(1);
  SetFlags(t, {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine,
               TableFlag::TitlPlace});
  t.SetTitleText("Итог");
  for (int row = 1; row < 80; ++row) t.SetCell(2, row, std::to_string(row));
  Save(t, "long.tbl");
  Render({"[pp]Текст.[/p]", "[t](long.tbl R{0:1}=\"Шапка\")", "[pp]После.[/p]"});
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const SpecRunState& r = SpecRun();
  const int pages = r.SpecPageStarts.Count();
  ASSERT_GE(pages, 3);
  const int height = r.SpecScreenPageHeight, left = r.TableLeft;
  for (int page = 2; page <= pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const int top = (page - 1) * height + r.TopMargin;
    // The merged header cell: its text over the first two columns, no rule between them.
    EXPECT_FALSE(SpecInk(top + 2, top + 28, left + 2, left + 198).Empty());
    EXPECT_FALSE(Dark(left + 100, top + 3));
    EXPECT_TRUE(Dark(left + 100, top + 45));
  }
  // Nothing of the table, and no title, below the text area of any page.
  for (int page = 1; page <= pages; ++page) {
    const int textBottom = (page - 1) * height + r.TopMargin + (r.TextBottom - r.TextTop);
    EXPECT_TRUE(SpecInk(textBottom + 2, page * height - 4, left, r.TableRight + 1).Empty()) << "page " << page;
  }
  // The last part's rows end with row 79, its title under it; the text after the title.
  const InkBox title = SpecInk(r.TableBottom + 1, r.TableBottom + 3 * r.SpecScreenLineHeight, left, r.TableRight);
  ASSERT_FALSE(title.Empty());
  EXPECT_GE(title.top, r.TableBottom + r.SpecScreenLineHeight / 2 - 1);
  std::string last = r.SpecOutputLines[r.SpecOutputLines.Count() - 2];
  int first = 0, end = 0;
  ASSERT_TRUE(TakeSpecTablePart(last, first, end));
  EXPECT_EQ(end, 79);
  EXPECT_EQ(last, "[t](long.tbl R{0:1}=\"Шапка\")");
}

// A 3 x 2 table beside a picture at the left: both at one top, the text after them below both.
TEST_F(SpecTables, TableBesideAPicture) {
  SaveRed(home_ + "red.png");
  TTableModel t = Grid(3, 2, 60, 30);
  t.SetOffsLeft(5);
  SetFlags(t, {TableFlag::VertLine, TableFlag::HorzLine});
  Save(t, "beside.tbl");
  Render({"[pp]Текст до.[/p]", "[g](src=\"red.png\" width=\"100\" height=\"120\" align=\"left\")", "[t](beside.tbl)",
          "[pp]Текст после.[/p]"});
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const SpecRunState& r = SpecRun();
  InkBox picture;
  for (int y = r.TopMargin; y < r.TopMargin + 400; ++y)
    for (int x = 0; x < SpecPageWidth; ++x)
      if (At(x, y) == QColor(255, 0, 0)) {
        picture.left = std::min(picture.left, x);
        picture.right = std::max(picture.right, x);
        picture.top = std::min(picture.top, y);
        picture.bottom = std::max(picture.bottom, y);
      }
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(r.TableTop, picture.top);
  EXPECT_GT(r.TableLeft, picture.right);
  const InkBox after = SpecInk(picture.bottom + 1, picture.bottom + 4 * r.SpecScreenLineHeight, r.BaseLeftMargin,
                               picture.right);
  ASSERT_FALSE(after.Empty());
  EXPECT_GT(after.top, std::max(picture.bottom, r.TableBottom));
}

// ---- What the typesetter relies on of the table reader ----

// A key missing from a file keeps its reset value, and a second file resets what the first set;
// a missing file leaves the table as it was.
TEST_F(SpecTables, ReaderResetsBeforeEachFile) {
  TTableModel first = Grid(4, 3, 30, 20);
  first.SetFixedCols(1);
  first.SetFixedRows(2);
  first.SetOffsLeft(3);
  first.SetOffsDown(7);
  first.SetTitleText("Заголовок");
  for (int k = 0; k < TableFlagCount; ++k)
    if (static_cast<TableFlag>(k) != TableFlag::TitlSize && static_cast<TableFlag>(k) != TableFlag::TitlAlnLeft)
      first.SetFlag(static_cast<TableFlag>(k), true);
  Save(first, "first.tbl");
  ASSERT_TRUE(WriteFileAtomic(home_ + "second.tbl", "ColCount>2\r\nRowCount>2\r\nColWidths>11;12;\r\n0,0>a\r\n"));
  TTableModel table;
  ASSERT_TRUE(LoadSpecTable(home_ + "first.tbl", table));
  EXPECT_EQ(table.FixedRows(), 2);
  EXPECT_TRUE(table.Flag(TableFlag::TitlSize1));
  ASSERT_TRUE(LoadSpecTable(home_ + "second.tbl", table));
  EXPECT_EQ(table.ColCount(), 2);
  EXPECT_EQ(table.ColWidth(1), 12);
  EXPECT_EQ(table.FixedCols(), 0);
  EXPECT_EQ(table.FixedRows(), 0);
  EXPECT_EQ(table.OffsLeft(), 0);
  EXPECT_EQ(table.OffsDown(), 0);
  EXPECT_EQ(table.TitleText(), "");
  for (int k = 0; k < TableFlagCount; ++k) EXPECT_FALSE(table.Flag(static_cast<TableFlag>(k))) << TableFlagKeys[k];
  EXPECT_EQ(table.Cell(0, 0), "a");
  EXPECT_EQ(table.Cell(0, 1), "");
  TestUi().Clear();
  EXPECT_FALSE(LoadSpecTable(home_ + "nothing.tbl", table));
  EXPECT_EQ(table.Cell(0, 0), "a");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет tbl-файла загрузки\r\n" + home_ + "nothing.tbl"});
}

// ---- Bad input ----

// A missing or damaged table file stops the run with its message and the error report; a file
// with no columns or rows and a table of 5000 rows (read as the 100 a table holds, the rest
// named in a warning) are typeset.
TEST_F(SpecTables, BadTableFiles) {
  struct Stop {
    std::string line;
    std::string message;
  };
  ASSERT_TRUE(WriteFileAtomic(home_ + "damaged.tbl", "ColCount>2\r\nOffsTop>много\r\n"));
  const std::vector<Stop> stops{
      {"[t](nothing.tbl)", "Нет tbl-файла загрузки\r\n" + home_ + "nothing.tbl"},
      {"[t]()", "Нет tbl-файла загрузки\r\n"},
      {"[t](C:\\tables\\a.tbl)", "Нет tbl-файла загрузки\r\nC:\\tables\\a.tbl"},
      {"[t](damaged.tbl)", "Файл " + home_ + "damaged.tbl"},
  };
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.line);
    Render({"[pp]Текст.[/p]", s.line, "[pp]После.[/p]"});
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].substr(0, s.message.size()), s.message);
    EXPECT_EQ(messages[1], ErrorPrefix + s.line);
  }
  ASSERT_TRUE(WriteFileAtomic(home_ + "empty.tbl", "ColCount>0\r\nRowCount>0\r\nColWidths>0;\r\nRowHeights>-5;\r\n"));
  Render({"[t](empty.tbl R{0}=x)", "[pp]После.[/p]"});
  EXPECT_TRUE(Messages().empty());
  std::string many = "ColCount>2\r\nRowCount>5000\r\nRowHeights>";
  for (int i = 0; i < 5000; ++i) many += "20;";
  many += "\r\n";
  for (int i = 0; i < 5000; ++i) many += "0," + std::to_string(i) + ">Строка " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(home_ + "many.tbl", many));
  Render({"[pp]Текст.[/p]", "[t](many.tbl)", "[pp]После.[/p]"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Файл " + home_ + "many.tbl\r\n"
                                                 "Строк в файле таблицы больше, чем в неё входит (RowCount>5000; не более 100):\r\n"
                                                 "строка 104: 0,100>Строка 100\r\nСтрок, не вошедших в таблицу: 4900"});
  // Its 100 rows of 20 pixels, taller than a page, in parts: the last part's rows drawn last.
  const SpecRunState& r = SpecRun();
  std::string last = r.SpecOutputLines[r.SpecOutputLines.Count() - 2];
  int first = 0, end = 0;
  ASSERT_TRUE(TakeSpecTablePart(last, first, end)) << last;
  EXPECT_EQ(end, 99);
  EXPECT_EQ(r.TableBottom - r.TableTop, 20 * (end - first + 1));
  EXPECT_EQ(r.SpecPageStarts.Count(), 3);  // the text and the first part, the second, the third
}

// ---- The printer and PDF pass ----

// The same table on a page image of the PDF mode: the grid scaled to printer pixels, the rules
// three pixels wide, the fill inside them, the cell text drawn.
TEST(SpecTablesPrinted, DrawnAtPrinterResolution) {
  StartSpecOutputTest("tables");
  InstallSpecTables();
  const std::string home = ProgramDir();
  TTableModel t = Grid(3, 2, 60, 30);
  SetFlags(t, {TableFlag::VertLine, TableFlag::HorzLine});
  t.SetCell(1, 1, "[fn](yellow)");
  t.SetCell(0, 0, "Ячейка");
  ASSERT_TRUE(WriteFileTable(t, home + "printed.tbl"));
  RenderSpecLines({"[t](printed.tbl)", "[pp]Текст.[/p]"});
  ASSERT_TRUE(TestUi().Texts("message").empty());
  SpecSetParams.SelectSpan = 1;
  SpecSetParams.Span = "1";
  ASSERT_TRUE(OutputSpecSetPages(SpecOutputMode::Pdf));
  ASSERT_EQ(SpecPageImages.size(), 1u);
  QByteArray bytes = SpecPageImages[0].Jpeg;
  QBuffer buffer(&bytes);
  // The whole page at 600 dpi is more than the readers allocate by default.
  const int limit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(0);
  const QImage page = QImageReader(&buffer, "JPG").read().convertToFormat(QImage::Format_Grayscale8);
  QImageReader::setAllocationLimit(limit);
  SpecPageImages.clear();
  EndSpecOutputTest();
  ASSERT_EQ(page.width(), 4960);
  auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 100; };
  // The frame: its left edge on the row through the middle of the table, found from the left.
  const int middleY = 496 + 94;  // 30 of the 90 pixels of the table, scaled, below its top
  int left = -1;
  for (int x = 402; x < 4960 && left < 0; ++x)
    if (dark(x, middleY)) left = x;
  ASSERT_GT(left, 402);
  int width = 0;
  while (dark(left + width, middleY)) ++width;
  EXPECT_GE(width, 2);
  EXPECT_LE(width, 4);
  // The inner column lines 374 and 749 printer pixels (60 and 120 scaled) right of the edge.
  EXPECT_TRUE(dark(left + 374, middleY) || dark(left + 375, middleY) || dark(left + 373, middleY));
  EXPECT_TRUE(dark(left + 749, middleY) || dark(left + 748, middleY) || dark(left + 750, middleY));
  EXPECT_FALSE(dark(left + 560, middleY));
  // The yellow cell (column 1, row 1) is lighter than the rules and darker than the white page.
  const int fill = qGray(page.pixel(left + 560, 496 + 280));
  EXPECT_LT(fill, 250);
  EXPECT_GT(fill, 150);
  // The text of cell (0, 0) inked inside it.
  bool text = false;
  for (int y = 496 + 20; y < 496 + 170 && !text; ++y)
    for (int x = left + 20; x < left + 354 && !text; ++x) text = dark(x, y);
  EXPECT_TRUE(text);
}

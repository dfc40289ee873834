// The search over one compared window: the editor's search run over the window's own text from
// an end of the file (both windows taken there first) or from the caret of the comparison view,
// the found context marked and stepped into view with the caret behind it (on it, backward), F3
// going on from there, the case option, nothing found, Esc, a find deep in a long line, far finds
// behind wrapped lines, a binary comparison, and a caret that stands on no row of the window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "compare/CompareEdit.h"
#include "compare/CompareSearch.h"
#include "compare/EditorSearch.h"
#include "compare/LineCompare.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/RunDriver.h"
#include "support/TestFiles.h"

namespace {

// Twelve lines; the second file holds "ключ" on line 3, line 9 and, in capitals, on line 11.
std::string Lines(bool withKeys) {
  std::string s;
  for (int n = 1; n <= 12; ++n) {
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    if (withKeys && n == 3) s += "строка 03 ключ\r\n";
    else if (withKeys && n == 9) s += "ключ строка 09\r\n";
    else if (withKeys && n == 11) s += "строка 11 КЛЮЧ\r\n";
    else s += "строка " + number + "\r\n";
  }
  return s;
}

class CompareSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompareTest();
    TestUi().Clear();
    SetRunEventInterval(std::chrono::milliseconds(0));
    for (TEditorSearchPage& p : SearchPages) p = TEditorSearchPage{};
    FirstSearchContext.clear();
    SearchTableReady = false;
    view.CharWidth = 7;
    view.RowHeight = 10;
    view.ViewRows = 8;
    view.SearchMode = -1;
  }
  void TearDown() override {
    FreeEditRec();
    FreeComparisonData(CompareRec);
    SetProtocolTimeForTests("", "");
  }
  void Start(const std::string& a, const std::string& b, CompareOptions opt = {}) {
    CompareRec.Cmp1.Name = WriteProgramFile("a.txt", a);
    CompareRec.Cmp2.Name = WriteProgramFile("b.txt", b);
    ASSERT_TRUE(CompareFilesByLines(CompareRec, opt, true));
    view.CaretX = 10 * view.CharWidth + 1;
    view.CaretY = 1;
  }
  TCompareSearchResult Search(int file, const std::string& context, int direction, bool ignoreCase = true,
                              bool goOn = false) {
    TCompareSearchRequest r;
    r.File = file;
    r.Context = context;
    r.FindText = context;
    r.IgnoreCase = ignoreCase;
    r.Direction = direction;
    r.Continue = goOn;
    return SearchCompareWindow(CompareRec, view, r);
  }
  // The caret on a character (from 0) of a screen row.
  void Caret(int row, int cell) {
    view.CaretX = (10 + cell) * view.CharWidth + 1;
    view.CaretY = row * view.RowHeight + 1;
  }
  int CaretRow() const { return view.CaretY / view.RowHeight; }
  int CaretCell() const { return view.CaretX / view.CharWidth - 10; }
  // The text of the marked find, and its line in its window.
  std::string FoundText() const {
    const TCompareFound& f = CompareRec.Found;
    return f.File == 0 ? std::string() : CompareRec.Cmp(f.File).Pieces.Read(f.From, f.To - f.From + 1);
  }
  std::int64_t FoundLine() const {
    TLineInfo info;
    const TCompareFound& f = CompareRec.Found;
    return f.File != 0 && CompareRec.Cmp(f.File).Pieces.LineAt(f.From, info) ? info.Line : 0;
  }
  std::vector<int> FoundCells(int row) const {
    int first = 0, last = 0;
    if (!CompareFoundCells(CompareRec, static_cast<size_t>(row), first, last)) return {};
    return {first, last};
  }
  TStrucRec view;
};

TEST_F(CompareSearchTest, FromAnEndOfTheChosenFileTheFindIsMarkedAndShown) {
  struct Case {
    int file;
    std::string context;
    int direction;
    bool ignoreCase;
    std::string found;      // empty: nothing found
    std::int64_t line;      // the find's line
    std::int64_t topLine;   // F2's first line on the page afterwards
    int caretRow, caretCell;
  };
  const Case cases[] = {
      // From the start both windows go to the start: line 3 is on that page (its last pair),
      // so the page stays; the caret stands behind the find.
      {2, "ключ", SearchFromStart, true, "ключ", 3, 1, 7, 14},
      // From the end both windows go to the last row first; backward, they step up row by row
      // until the find is on the page, so it shows on the first pair. The caret on the find's
      // first character.
      {2, "ключ", SearchFromEnd, true, "КЛЮЧ", 11, 11, 1, 10},
      {2, "ключ", SearchFromEnd, false, "ключ", 9, 9, 1, 0},
      // Forward, a find below the page is stepped to until it shows on the last pair.
      {2, "КЛЮЧ", SearchFromStart, false, "КЛЮЧ", 11, 9, 7, 14},
      // A find in the first row of the file: both windows at the start.
      {2, "строка 01", SearchFromStart, true, "строка 01", 1, 1, 1, 9},
      // Only the chosen window's file is searched; with nothing found the windows stay where
      // the direction took them.
      {1, "ключ", SearchFromStart, true, "", 0, 1, 0, 0},
      {2, "нет такого", SearchFromEnd, true, "", 0, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context + " file " + std::to_string(c.file) + " direction " + std::to_string(c.direction));
    Start(Lines(false), Lines(true));
    // The page shows lines 5 to 7 and the caret stands on F2's line 6.
    ShowCompareLine(CompareRec, 5);
    Caret(4, 3);
    TestUi().Clear();
    const TCompareSearchResult result = Search(c.file, c.context, c.direction, c.ignoreCase);
    EXPECT_EQ(CompareRec.Cmp2.Pos.Line, c.topLine);
    EXPECT_EQ(CompareRec.Cmp1.Pos.Line, c.topLine);
    if (c.found.empty()) {
      EXPECT_EQ(result, TCompareSearchResult::NotFound);
      EXPECT_EQ(TestUi().Texts("message"),
                std::vector<std::string>{"Контекст \"" + c.context + "\"\r\nбольше не найден!"});
      EXPECT_EQ(CompareRec.Found.File, 0);
      // The caret on the first text cell, as Ctrl+Home and Ctrl+End leave it; F3 may go on.
      EXPECT_EQ(CaretRow(), 0);
      EXPECT_EQ(CaretCell(), 0);
      EXPECT_TRUE(SearchTableReady);
      continue;
    }
    EXPECT_TRUE(TestUi().Texts("message").empty());
    ASSERT_EQ(result, TCompareSearchResult::Found);
    EXPECT_EQ(CompareRec.Found.File, c.file);
    EXPECT_EQ(FoundText(), c.found);
    EXPECT_EQ(FoundLine(), c.line);
    EXPECT_EQ(CaretRow(), c.caretRow);
    EXPECT_EQ(CaretCell(), c.caretCell);
    // The view marks the find's cells in its row, and nowhere in F1's row above it.
    const TCompareRow& row = CompareRec.Rows[static_cast<size_t>(c.caretRow)];
    EXPECT_EQ(row.Line, c.line);
    const int first = static_cast<int>(CompareRec.Found.From - row.Offset);
    EXPECT_EQ(FoundCells(c.caretRow), (std::vector<int>{first, first + static_cast<int>(c.found.size()) - 1}));
    EXPECT_TRUE(FoundCells(c.caretRow - 1).empty());
  }
}

TEST_F(CompareSearchTest, F3GoesOnFromTheCaretInTheSearchsDirection) {
  struct Case {
    int direction;
    std::vector<std::int64_t> lines;  // the lines found one after the other, then nothing
  };
  const Case cases[] = {{SearchFromStart, {3, 9, 11}}, {SearchFromEnd, {11, 9, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Start(Lines(false), Lines(true));
    TestUi().Clear();
    std::vector<std::int64_t> lines;
    for (bool goOn = false; Search(2, "ключ", c.direction, true, goOn) == TCompareSearchResult::Found && lines.size() < 5;
         goOn = true)
      lines.push_back(FoundLine());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Контекст \"ключ\"\r\nбольше не найден!"});
  }
  // "Вперед от курсора" from a caret put back on line 1 of F2 finds line 3 again; "Назад от
  // курсора" from the caret behind that find finds nothing before it.
  Start(Lines(false), Lines(true));
  Caret(1, 0);
  ASSERT_EQ(Search(2, "ключ", SearchForward), TCompareSearchResult::Found);
  EXPECT_EQ(FoundLine(), 3);
  ASSERT_EQ(Search(2, "ключ", SearchBackward), TCompareSearchResult::Found);
  EXPECT_EQ(FoundLine(), 3);
  EXPECT_EQ(CaretCell(), 10);
  TestUi().Clear();
  EXPECT_EQ(Search(2, "ключ", SearchBackward, true, true), TCompareSearchResult::NotFound);
}

TEST_F(CompareSearchTest, AFindDeepInALongLineAndOneAcrossTwoRows) {
  // F2's first line takes six rows of ten; the page shows three pairs.
  const std::string longLine = std::string(48, '-') + "ключ" + std::string(8, '-') + "\r\nконец\r\n";
  CompareOptions opt;
  opt.MaxLineSize = 10;
  Start("abc\r\nконец\r\n", longLine, opt);
  ASSERT_EQ(Search(2, "ключ", SearchFromStart), TCompareSearchResult::Found);
  EXPECT_EQ(FoundText(), "ключ");
  // The find covers the last two cells of the row from column 40 and the first two of the next.
  int first = -1, second = -1;
  for (int k = 0; k < static_cast<int>(CompareRec.Rows.size()); ++k) {
    const TCompareRow& r = CompareRec.Rows[static_cast<size_t>(k)];
    if (r.File == 2 && r.Shown && r.Column == 40) first = k;
    if (r.File == 2 && r.Shown && r.Column == 50) second = k;
  }
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(FoundCells(first), (std::vector<int>{8, 9}));
  EXPECT_EQ(FoundCells(second), (std::vector<int>{0, 1}));
  EXPECT_EQ(CaretRow(), second);
  EXPECT_EQ(CaretCell(), 2);
}

TEST_F(CompareSearchTest, ABinaryComparisonShowsTheRowOfTheFind) {
  CompareOptions opt;
  opt.FileType = 1;
  opt.MaxLineSize = 8;
  std::string a(64, '\x01');
  std::string b = a;
  b.replace(41, 3, "PDF");
  Start(a, b, opt);
  ASSERT_EQ(Search(2, "pdf", SearchFromStart), TCompareSearchResult::Found);
  EXPECT_EQ(CompareRec.Found.From, 41);
  EXPECT_EQ(CompareRec.Found.To, 43);
  // Rows of eight bytes: the find lies in row 6 (bytes 40-47); stepped down to from the start,
  // it shows on the last pair of the page, which starts with row 4.
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 4);
  EXPECT_EQ(CompareRec.Rows[7].Offset, 40);
  EXPECT_EQ(FoundCells(7), (std::vector<int>{1, 3}));
  EXPECT_EQ(CaretRow(), 7);
  EXPECT_EQ(CaretCell(), 4);
  // From the end (the last row, 8, on top) backward: up until row 6 shows, on the first pair.
  ASSERT_EQ(Search(2, "pdf", SearchFromEnd), TCompareSearchResult::Found);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Row, 6);
  EXPECT_EQ(FoundCells(1), (std::vector<int>{1, 3}));
  EXPECT_EQ(CaretRow(), 1);
  EXPECT_EQ(CaretCell(), 1);
}

TEST_F(CompareSearchTest, FarFindsEndWhereRowByRowSteppingEnds) {
  // Two hundred lines; F2 holds "ключ" on lines 40 and 150, and line 150 follows two long lines
  // of three rows each.
  std::string a, b;
  for (int n = 1; n <= 200; ++n) {
    const std::string number = std::to_string(n);
    a += "line " + number + "\r\n";
    if (n == 40 || n == 150) b += "ключ " + number + "\r\n";
    else if (n == 148 || n == 149) b += std::string(25, 'x') + "\r\n";
    else b += "line " + number + "\r\n";
  }
  CompareOptions opt;
  opt.MaxLineSize = 10;
  Start(a, b, opt);
  // Forward from the start: the page ends with the find's row, whatever wraps before it.
  ASSERT_EQ(Search(2, "ключ 150", SearchFromStart), TCompareSearchResult::Found);
  EXPECT_EQ(FoundLine(), 150);
  EXPECT_EQ(CaretRow(), 7);
  EXPECT_EQ(FoundCells(7), (std::vector<int>{0, 7}));
  // One row further up the find would be below the page.
  ASSERT_TRUE(CompareRowUp(CompareRec));
  EXPECT_TRUE(FoundCells(7).empty());
  // A find that ends with its line's end is on the page with its row: the same page.
  ASSERT_EQ(Search(2, "ключ 150\\0d\\0a", SearchFromStart), TCompareSearchResult::Found);
  EXPECT_EQ(FoundCells(7), (std::vector<int>{0, 7}));
  EXPECT_EQ(CompareRec.Found.To - CompareRec.Found.From, 9);
  // Backward from the end: the find on the first pair of the page, F3 going on backward.
  ASSERT_EQ(Search(2, "ключ", SearchFromEnd), TCompareSearchResult::Found);
  EXPECT_EQ(FoundLine(), 150);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 150);
  EXPECT_EQ(CaretRow(), 1);
  ASSERT_EQ(Search(2, "ключ", SearchFromEnd, true, true), TCompareSearchResult::Found);
  EXPECT_EQ(FoundLine(), 40);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 40);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 40);
  EXPECT_EQ(CaretRow(), 1);
}

TEST_F(CompareSearchTest, TheRefusalsAndEsc) {
  // F2 has two lines: on the page of F1's lines 4 to 6 the caret stands on no row of F2.
  Start(Lines(false), "строка 01\r\nстрока 02\r\n");
  ShowCompareLine(CompareRec, 4);
  Caret(4, 0);
  TestUi().Clear();
  EXPECT_EQ(Search(2, "строка", SearchForward), TCompareSearchResult::Refused);
  EXPECT_EQ(Search(2, "строка", SearchForward, true, true), TCompareSearchResult::Refused);
  EXPECT_EQ(TestUi().Texts("message"),
            (std::vector<std::string>{"Курсор вне позиции байта информации", "Курсор находится вне файла"}));
  // From the start the caret does not matter.
  EXPECT_EQ(Search(2, "02", SearchFromStart), TCompareSearchResult::Found);

  // Esc stops the run: no "not found" message, the view as it was.
  Start(Lines(false), Lines(true));
  TestUi().Clear();
  TestUi().escAfter = 0;
  EXPECT_EQ(Search(2, "нет такого", SearchFromStart), TCompareSearchResult::Stopped);
  TestUi().escAfter = -1;
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(CompareRec.Found.File, 0);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 1);
}

}  // namespace

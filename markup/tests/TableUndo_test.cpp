#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "TableTestSupport.h"
#include "markup/TableCommands.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "markup/TableUndo.h"

namespace {

// Texts a cell may hold: line breaks, tabs, the characters other formats escape, Cyrillic.
const char* const kTexts[] = {"", "жук", "Ель", "две\r\nстроки", "a\tb", "#13", "C*|1|x\t", "10", "2", "Я"};

// A table of cols x rows whose cells name their place, a fixed row and column, some text in
// places beyond the counts (kept for when the table grows).
TTableModel NamedTable(int cols, int rows) {
  TTableModel t;
  t.SetColCount(cols);
  t.SetRowCount(rows);
  t.SetFixedCols(1);
  t.SetFixedRows(1);
  for (int c = 0; c < cols + 2; ++c)
    for (int r = 0; r < rows + 2; ++r) t.SetCell(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
  return t;
}

// One of the table editor's commands, chosen and aimed by the generator; each is one step.
void RandomCommand(TTableModel& t, std::mt19937& gen) {
  const auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(std::max(n, 1))); };
  const int col = pick(t.ColCount()), row = pick(t.RowCount());
  switch (pick(14)) {
    case 0:
    case 1: {
      TTableStepScope step(t);  // a cell typed, as the window records it
      t.SetCell(col, row, kTexts[pick(10)] + std::to_string(pick(3)));
      break;
    }
    case 2:
      (void)InsertTableRow(t, row);
      break;
    case 3:
      (void)InsertTableCol(t, col);
      break;
    case 4:
      DeleteTableRow(t, row);
      break;
    case 5:
      DeleteTableCol(t, col);
      break;
    case 6:
      pick(2) ? (void)InsertFixedRow(t) : (void)InsertFixedCol(t);
      break;
    case 7:
      pick(2) ? (void)DeleteFixedRow(t) : (void)DeleteFixedCol(t);
      break;
    case 8:
      SortTableRows(t, col, pick(2) == 1);
      break;
    case 9:
      SortTableCols(t, row, pick(2) == 1);
      break;
    case 10:
      pick(2) ? (void)SwapTableRows(t, row, pick(2) ? 1 : -1, pick(2) == 1)
              : (void)SwapTableCols(t, col, pick(2) ? 1 : -1, pick(2) == 1);
      break;
    case 11:
      ClearTableCells(t, static_cast<TableClear>(pick(6)), col, row);
      break;
    case 12: {
      TTableStepScope step(t);  // the counts' spin boxes
      pick(2) ? t.SetColCount(t.ColCount() + pick(5) - 2) : t.SetRowCount(t.RowCount() + pick(5) - 2);
      break;
    }
    default: {
      TTableStepScope step(t);
      t.SetFlag(static_cast<TableFlag>(pick(TableFlagCount)), pick(2) == 1);
      t.SetOffsLeft(pick(5));
      break;
    }
  }
}

// Random commands, then every step undone back to the start and redone to the end: each undo
// gives back the table as it was before its step, each redo as it was after, to the last place
// of the 100 x 100.
TEST(TableUndo, RandomCommandsAreUndoneAndRedoneExactly) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    TTableModel t = seed % 2 ? NamedTable(20, 100) : NamedTable(4, 5);
    std::vector<std::string> states{WholeTableDump(t)};
    for (int k = 0; k < 60; ++k) {
      RandomCommand(t, gen);
      const std::string now = WholeTableDump(t);
      if (now != states.back()) states.push_back(now);
    }
    const int steps = static_cast<int>(states.size()) - 1;
    ASSERT_EQ(t.UndoHistory().UndoCount(), steps);
    for (int k = steps; k > 0; --k) {
      ASSERT_TRUE(t.UndoStep());
      ASSERT_EQ(DumpDifference(WholeTableDump(t), states[static_cast<size_t>(k - 1)]), "") << "undo to state " << k - 1;
    }
    EXPECT_FALSE(t.CanUndo());
    EXPECT_FALSE(t.UndoStep());
    for (int k = 1; k <= steps; ++k) {
      ASSERT_TRUE(t.RedoStep());
      ASSERT_EQ(DumpDifference(WholeTableDump(t), states[static_cast<size_t>(k)]), "") << "redo to state " << k;
    }
    EXPECT_FALSE(t.CanRedo());
  }
}

// The faults a step-less history had: a deleted row and column written back over the rows and
// columns that moved into their places, and an inserted column left behind.
TEST(TableUndo, DeletedAndInsertedLinesGoBackToTheirPlaces) {
  TTableModel t = NamedTable(20, 100);
  t.SetCell(2, 4, "жук");
  t.SetCell(4, 6, "Ель");
  const std::string start = WholeTableDump(t);
  DeleteTableRow(t, 3);
  DeleteTableCol(t, 5);
  ASSERT_TRUE(InsertTableCol(t, 3));
  {
    TTableStepScope step(t);
    t.SetCell(3, 10, "EDITED");
  }
  EXPECT_EQ(t.UndoHistory().UndoCount(), 4);
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(DumpDifference(WholeTableDump(t), start), "");
  EXPECT_EQ(t.Cell(2, 4), "жук");
  EXPECT_EQ(t.Cell(4, 6), "Ель");
}

// A command that changes nothing is no step, and a new step ends what could be redone.
TEST(TableUndo, NoStepForNothingAndNoRedoAfterANewStep) {
  TTableModel t = NamedTable(4, 4);
  EXPECT_FALSE(SwapTableCols(t, 3, 1, true));
  SortTableRows(t, 0, false);  // already in order
  ClearTableCells(t, TableClear::Row, 0, 0);
  ClearTableCells(t, TableClear::Row, 0, 0);
  EXPECT_EQ(t.UndoHistory().UndoCount(), 1);
  ASSERT_TRUE(t.UndoStep());
  EXPECT_TRUE(t.CanRedo());
  DeleteTableRow(t, 2);
  EXPECT_FALSE(t.CanRedo());
  EXPECT_EQ(t.UndoHistory().UndoCount(), 1);
}

// A change made outside any step (a table read from a file, a reader filling its table) leaves
// nothing that could be taken back wrongly.
TEST(TableUndo, AChangeOutsideAStepEmptiesTheHistory) {
  TTableModel t = NamedTable(4, 4);
  DeleteTableRow(t, 1);
  ASSERT_TRUE(InsertTableCol(t, 1));
  ASSERT_TRUE(t.UndoStep());
  t.SetCell(0, 0, "x");
  EXPECT_FALSE(t.CanUndo());
  EXPECT_FALSE(t.CanRedo());

  DeleteTableRow(t, 1);
  ASSERT_TRUE(t.CanUndo());
  ASSERT_TRUE(ParseTableFile(t, "ColCount>2\r\n0,0>a\r\n").Ok);
  EXPECT_FALSE(t.CanUndo());
  EXPECT_FALSE(t.UndoStep());
  EXPECT_EQ(t.Cell(0, 0), "a");
}

// Joinable steps of one item (an edge dragged, the title typed) are one step; anything between
// them, an undo too, starts a new one.
TEST(TableUndo, ADragIsOneStep) {
  TTableModel t = NamedTable(4, 4);
  const auto drag = [&t](int col, int width) {
    TTableStepScope step(t, true);
    t.SetColWidth(col, width);
  };
  for (int w = 80; w <= 120; w += 10) drag(1, w);
  EXPECT_EQ(t.UndoHistory().UndoCount(), 1);
  drag(2, 50);
  drag(2, 60);
  EXPECT_EQ(t.UndoHistory().UndoCount(), 2);
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(t.ColWidth(2), TTableModel::DefaultColWidth);
  EXPECT_EQ(t.ColWidth(1), 120);
  drag(1, 130);
  EXPECT_EQ(t.UndoHistory().UndoCount(), 2);
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(t.ColWidth(1), 120);
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(t.ColWidth(1), TTableModel::DefaultColWidth);
  // Dragged back to where it began: no step at all.
  drag(3, 90);
  drag(3, TTableModel::DefaultColWidth);
  EXPECT_FALSE(t.CanUndo());
}

// The oldest steps go beyond the limit of steps and beyond the budget of texts; the newest
// always stays.
TEST(TableUndo, TheHistoryKeepsItsNewestStepsWithinItsLimits) {
  TTableModel t;
  t.SetColCount(2);
  const int over = TTableUndoHistory::StepLimit + 5;
  for (int k = 0; k < over; ++k) {
    TTableStepScope step(t);
    t.SetCell(0, 0, std::to_string(k));
  }
  EXPECT_EQ(t.UndoHistory().UndoCount(), TTableUndoHistory::StepLimit);
  while (t.UndoStep()) {
  }
  EXPECT_EQ(t.Cell(0, 0), "4");

  const std::string big(TTableUndoHistory::TextBudget / 3, 'x');
  for (int k = 0; k < 4; ++k) {
    TTableStepScope step(t);
    t.SetCell(1, 0, big + std::to_string(k));
  }
  EXPECT_EQ(t.UndoHistory().UndoCount(), 1);
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(t.Cell(1, 0), big + "2");
}

}  // namespace

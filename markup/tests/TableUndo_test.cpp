#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "markup/TableModel.h"
#include "markup/TableUndo.h"

namespace {

// A 4 x 4 table whose cell texts name their place ("c0r0" ...).
TTableModel Named4x4() {
  TTableModel t;
  t.SetColCount(4);
  t.SetRowCount(4);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) t.SetCell(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
  return t;
}

// What the sort and swap commands do to the grid after recording: rows (columns) exchanged.
void SwapRows(TTableModel& t, int a, int b) {
  for (int c = 0; c < t.ColCount(); ++c) {
    const std::string x = t.Cell(c, a);
    t.SetCell(c, a, t.Cell(c, b));
    t.SetCell(c, b, x);
  }
}
void SwapCols(TTableModel& t, int a, int b) {
  for (int r = 0; r < t.RowCount(); ++r) {
    const std::string x = t.Cell(a, r);
    t.SetCell(a, r, t.Cell(b, r));
    t.SetCell(b, r, x);
  }
}

TEST(TableUndo, EveryTextComesBackExactly) {
  // Texts that the entry format has to carry: line breaks, tabs, the escape's own characters,
  // the separators of the entries.
  const std::string texts[] = {"",           "plain", "две\r\nстроки", "a\rb\nc", "a\tb\t", "#13 is not a break",
                               "#10#09#35#", "a|b|c", "C*|1|x\t",      "R |2|",   "#"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TTableModel t = Named4x4();
    t.SetCell(2, 1, text);
    t.RecordCellStep(2, 1);
    t.SetCell(2, 1, "typed");
    ASSERT_TRUE(t.UndoStep());
    EXPECT_EQ(t.Cell(2, 1), text);
    EXPECT_FALSE(t.CanUndo());

    // The same texts inside a row and a column step.
    t.SetCell(0, 2, text);
    t.SetCell(3, 2, text + "!");
    t.RecordRowStep({1, 2});
    SwapRows(t, 1, 2);
    ASSERT_TRUE(t.UndoStep());
    EXPECT_EQ(t.Cell(2, 1), text);
    EXPECT_EQ(t.Cell(0, 2), text);
    EXPECT_EQ(t.Cell(3, 2), text + "!");
    t.RecordColumnStep({0, 3});
    SwapCols(t, 0, 3);
    ASSERT_TRUE(t.UndoStep());
    EXPECT_EQ(t.Cell(0, 2), text);
    EXPECT_EQ(t.Cell(3, 2), text + "!");
    EXPECT_EQ(t.Cell(0, 0), "c0r0");
  }
}

TEST(TableUndo, EntriesKeepTheirFormat) {
  TTableModel t;
  t.SetColCount(2);
  t.SetRowCount(2);
  t.SetCell(1, 0, "a\r\nb");
  t.SetCell(0, 1, "x");
  t.RecordCellStep(1, 0);
  t.RecordCellStep(0, 1);
  EXPECT_EQ(t.UndoHistory().TableUndoLines(), (std::vector<std::string>{"1|0|a#13#10b", "0|1|x"}));
  t.RecordRowStep({0, 1});
  t.RecordColumnStep({1});
  EXPECT_EQ(t.UndoHistory().TableUndoLines(),
            (std::vector<std::string>{"R |0|\ta#13#10b\t", "R*|1|x\t\t", "C*|1|a#13#10b\t\t"}));
  EXPECT_EQ(t.UndoHistory().TableUndoSteps(), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(JoinCellsForUndo({"a\tb", "", "#"}), "a#09b\t\t#35\t");
}

TEST(TableUndo, TwelveCellClicksLeaveTheNineNewest) {
  TTableModel t;
  t.SetColCount(12);
  for (int c = 0; c < 12; ++c) {
    t.SetCell(c, 0, "old" + std::to_string(c));
    t.RecordCellStep(c, 0);
    t.SetCell(c, 0, "new");
  }
  EXPECT_EQ(t.UndoHistory().StepCount(), 9);
  for (int k = 0; k < 9; ++k) {
    EXPECT_TRUE(t.CanUndo());
    EXPECT_TRUE(t.UndoStep());
  }
  EXPECT_FALSE(t.CanUndo());
  EXPECT_FALSE(t.UndoStep());
  for (int c = 0; c < 12; ++c) EXPECT_EQ(t.Cell(c, 0), c < 3 ? "new" : "old" + std::to_string(c)) << c;
}

TEST(TableUndo, ARowSortIsOneStepAndACellClickAfterItIsItsOwn) {
  TTableModel t = Named4x4();
  const std::string before = GridDump(t);
  t.RecordRowStep({0, 1, 2, 3});
  SwapRows(t, 0, 3);
  SwapRows(t, 1, 2);
  t.RecordCellStep(1, 1);
  t.SetCell(1, 1, "typed");
  const std::string sorted = GridDump(t);

  ASSERT_TRUE(t.UndoStep());
  EXPECT_NE(GridDump(t), sorted);
  t.SetCell(1, 1, "typed");
  EXPECT_EQ(GridDump(t), sorted);  // the cell step touched that cell only
  t.SetCell(1, 1, "c1r2");
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(GridDump(t), before);
  EXPECT_FALSE(t.CanUndo());
}

TEST(TableUndo, SwapsAreUndoneOneAtATimeAndDropTheCellStepsBeforeThem) {
  TTableModel t = Named4x4();
  const std::string before = GridDump(t);
  t.RecordCellStep(0, 0);  // dropped by the swap: it names a cell the swap moves
  t.SetCell(0, 0, "edited");
  const std::string edited = GridDump(t);
  t.RecordColumnStep({0, 1});
  SwapCols(t, 0, 1);
  const std::string once = GridDump(t);
  t.RecordColumnStep({2, 3});
  SwapCols(t, 2, 3);
  EXPECT_EQ(t.UndoHistory().TableUndoSteps(), (std::vector<std::string>{"2", "2"}));

  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(GridDump(t), once);
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(GridDump(t), edited);
  EXPECT_FALSE(t.CanUndo());
  EXPECT_NE(edited, before);
}

TEST(TableUndo, RowAndColumnStepsKeepAtMostTen) {
  TTableModel t = Named4x4();
  for (int k = 0; k < 12; ++k) t.RecordRowStep({k % 4, (k + 1) % 4});
  EXPECT_EQ(t.UndoHistory().StepCount(), 10);
  EXPECT_EQ(t.UndoHistory().TableUndoLines().size(), 20u);
  // A cell step on top of ten trims after it is added, down to nine, the cell step newest.
  t.RecordCellStep(0, 0);
  EXPECT_EQ(t.UndoHistory().StepCount(), 9);
  EXPECT_EQ(t.UndoHistory().TableUndoLines().size(), 17u);
  EXPECT_EQ(t.UndoHistory().TableUndoLines().back(), "0|0|c0r0");
  // The oldest steps went first: the oldest left is the fifth row step (rows 0 and 1).
  EXPECT_EQ(t.UndoHistory().TableUndoLines().front().substr(0, 5), "R |0|");
}

}  // namespace

/*
 * Checks the rules a table model keeps by itself, by sending values through its setters and
 * reading them back. Counts are forced into 1 to 100, margins into 0 to 50, and the fixed zone
 * leaves at least one free column and row. Cells, widths and heights have 100 places in each
 * direction whatever the visible counts are, so a shrinking table loses no text. The later tests
 * follow the change notices and set a reset table against a new one, which differ in what they
 * keep.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "markup/TableModel.h"

namespace {

// Each case starts from a 10 x 10 table with 2 fixed columns and rows and applies its steps in
// order; the clamping of one value may move another (the fixed zone stays inside the table).
TEST(TableModel, SizesAndMarginsAreClampedWheneverTheyAreSet) {
  // The steps run on the prepared table; the four numbers are its final state, including values
  // the steps change only indirectly.
  struct Case {
    const char* what;
    std::function<void(TTableModel&)> steps;
    int cols, rows, fixedCols, fixedRows;
  };
  const Case cases[] = {
      {"150 columns give 100", [](TTableModel& t) { t.SetColCount(150); }, 100, 10, 2, 2},
      {"0 and negative counts give 1, and no fixed zone",
       [](TTableModel& t) {
         // Both counts end at 1. A single column or row must stay free, so the starting zone of 2
         // drops to 0 in both directions.
         t.SetColCount(0);
         t.SetRowCount(-5);
       },
       1, 1, 0, 0},
      {"7 fixed columns in 5 columns give 4",
       [](TTableModel& t) {
         t.SetColCount(5);
         t.SetFixedCols(7);
       },
       5, 10, 4, 2},
      {"5 fixed rows in 3 rows give 2",
       [](TTableModel& t) {
         t.SetRowCount(3);
         t.SetFixedRows(5);
       },
       10, 3, 2, 2},
      {"at most 10 fixed in a large table",
       [](TTableModel& t) {
         // The limit is the smaller of 10 and count - 1: 100 columns would allow 99, so 10 decides
         // and 12 becomes 10.
         t.SetColCount(100);
         t.SetFixedCols(12);
         t.SetFixedRows(-1);
       },
       100, 10, 10, 0},
      {"a shrinking table shrinks its fixed zone",
       [](TTableModel& t) {
         t.SetFixedCols(6);
         t.SetColCount(4);
         t.SetRowCount(2);
       },
       4, 2, 3, 1},
      {"a growing table does not give the fixed zone back",
       [](TTableModel& t) {
         // With 4 columns the 6 is overwritten by 3, and no trace of the 6 is left for the growth
         // to 20 to restore.
         t.SetFixedCols(6);
         t.SetColCount(4);
         t.SetColCount(20);
       },
       20, 10, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableModel t;
    // Counts go first: a fixed zone is clamped against the size the table has at that moment, not
    // a later one.
    t.SetColCount(10);
    t.SetRowCount(10);
    t.SetFixedCols(2);
    t.SetFixedRows(2);
    c.steps(t);
    EXPECT_EQ(t.ColCount(), c.cols);
    EXPECT_EQ(t.RowCount(), c.rows);
    EXPECT_EQ(t.FixedCols(), c.fixedCols);
    EXPECT_EQ(t.FixedRows(), c.fixedRows);
  }
  TTableModel t;
  // The values cover both sides of the range 0 to 50, its upper end and a number inside it: 80
  // becomes 50, -3 becomes 0, 50 and 17 stay.
  t.SetOffsLeft(80);
  t.SetOffsRight(-3);
  t.SetOffsTop(50);
  t.SetOffsDown(17);
  EXPECT_EQ(t.OffsLeft(), 50);
  EXPECT_EQ(t.OffsRight(), 0);
  EXPECT_EQ(t.OffsTop(), 50);
  EXPECT_EQ(t.OffsDown(), 17);
}

TEST(TableModel, TheFontSizesAndTheTitleAlignmentsExcludeEachOther) {
  TTableModel t;
  t.SetFlag(TableFlag::TitlSize, true);
  t.SetFlag(TableFlag::TitlSize1, true);
  EXPECT_FALSE(t.Flag(TableFlag::TitlSize));
  EXPECT_TRUE(t.Flag(TableFlag::TitlSize1));
  t.SetFlag(TableFlag::TitlSize, true);
  EXPECT_TRUE(t.Flag(TableFlag::TitlSize));
  EXPECT_FALSE(t.Flag(TableFlag::TitlSize1));
  // Turning one off does not turn the other on.
  t.SetFlag(TableFlag::TitlSize, false);
  EXPECT_FALSE(t.Flag(TableFlag::TitlSize1));

  t.SetFlag(TableFlag::TitlAlnRight, true);
  t.SetFlag(TableFlag::TitlAlnLeft, true);
  EXPECT_TRUE(t.Flag(TableFlag::TitlAlnLeft));
  EXPECT_FALSE(t.Flag(TableFlag::TitlAlnRight));

  // Every other flag stands alone: all of them on together.
  for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine,
                      TableFlag::ArndLine, TableFlag::TitlBold, TableFlag::TitlItalic, TableFlag::TitlUnderline,
                      TableFlag::TitlPlace, TableFlag::CellFont})
    t.SetFlag(f, true);
  // Both size flags are off by now and left alignment has replaced right, so the total falls short
  // of 11 if one of the ten merely switches another off.
  int on = 0;
  for (int k = 0; k < TableFlagCount; ++k) on += t.Flag(static_cast<TableFlag>(k));
  EXPECT_EQ(on, 11);  // the ten, and TitlAlnLeft
}

TEST(TableModel, CellsOutliveAShrinkingGridAndStayInsideTheirHundredPlaces) {
  TTableModel t;
  FillGrid(t, {{"a", "b", "c"}, {"d", "e", "f"}});
  t.SetColCount(1);
  t.SetRowCount(1);
  EXPECT_EQ(GridDump(t), "a\n");
  t.SetColCount(3);
  t.SetRowCount(2);
  EXPECT_EQ(GridDump(t), "a|b|c\nd|e|f\n");

  // The grid is only 3 x 2 here: SetCell checks the index against the 100 places, not against the
  // visible counts.
  EXPECT_TRUE(t.SetCell(99, 99, "corner"));
  EXPECT_EQ(t.Cell(99, 99), "corner");
  for (auto [c, r] : {std::pair{100, 0}, {0, 100}, {-1, 0}, {0, -1}}) {
    EXPECT_FALSE(t.SetCell(c, r, "x")) << c << "," << r;
    EXPECT_EQ(t.Cell(c, r), "");
  }
  // A bad index is ignored, not moved to the nearest place: column 99 and row 0 still have their
  // default sizes afterwards.
  t.SetColWidth(100, 5);
  t.SetRowHeight(-1, 5);
  EXPECT_EQ(t.ColWidth(100), 0);
  EXPECT_EQ(t.ColWidth(99), TTableModel::DefaultColWidth);
  EXPECT_EQ(t.RowHeight(0), TTableModel::DefaultRowHeight);

  t.ClearCells();
  // GridDump shows visible cells only, so the table grows to its full size to prove that "corner"
  // at 99,99 is gone too.
  t.SetColCount(100);
  t.SetRowCount(100);
  EXPECT_EQ(GridDump(t).find_first_not_of("|\n"), std::string::npos);
}

TEST(TableModel, TheChangeHandlerHearsRealChangesOnly) {
  TTableModel t;
  std::vector<TableItem> heard;
  t.OnChange = [&heard](TableItem item) { heard.push_back(item); };
  t.SetColCount(5);
  t.SetColCount(5);
  t.SetColCount(300);  // clamped to 100: a change
  t.SetColCount(100);  // no change
  EXPECT_EQ(heard, (std::vector<TableItem>{TableItem::ColCount, TableItem::ColCount}));

  heard.clear();
  t.SetFixedCols(4);
  t.SetColCount(3);  // the fixed zone follows
  EXPECT_EQ(heard, (std::vector<TableItem>{TableItem::FixedCols, TableItem::ColCount, TableItem::FixedCols}));

  heard.clear();
  // Three Flag notices come from two calls: one for TitlSize on, two for the exchange with
  // TitlSize1. The empty title, the empty cell and the margin of 0 equal what a fresh table holds,
  // so they are silent.
  t.SetFlag(TableFlag::TitlSize, true);
  t.SetFlag(TableFlag::TitlSize1, true);  // and TitlSize off
  t.SetOffsTop(0);
  t.SetTitleText("");
  t.SetCell(0, 0, "");
  t.SetCell(0, 0, "x");
  EXPECT_EQ(heard, (std::vector<TableItem>{TableItem::Flag, TableItem::Flag, TableItem::Flag, TableItem::Cell}));
}

TEST(TableModel, ResetAndNewTable) {
  TTableModel t;
  FillGrid(t, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  t.SetFixedCols(1);
  t.SetFixedRows(1);
  t.SetOffsLeft(1);
  t.SetOffsRight(2);
  t.SetOffsTop(3);
  t.SetOffsDown(4);
  // Of two flags that exclude each other, the one set later stays on, so not quite all flags are
  // on after this loop.
  for (int k = 0; k < TableFlagCount; ++k) t.SetFlag(static_cast<TableFlag>(k), true);
  t.SetTitleText("Заголовок");
  t.SetColWidth(1, 10);
  t.SetRowHeight(2, 30);
  {
    // The braces end the step's scope before CanUndo is asked.
    TTableStepScope step(t);
    t.SetCell(1, 1, "x");
  }
  // Without a step to undo here, the check after NewTable that nothing can be undone would prove
  // nothing.
  ASSERT_TRUE(t.CanUndo());

  // ResetTableForm works on a copy, so that NewTable below still starts from the filled table with
  // its margins, flags and undo step.
  TTableModel reset = t;
  ResetTableForm(reset);
  EXPECT_EQ(reset.ColCount(), 1);
  EXPECT_EQ(reset.RowCount(), 1);
  // No fixed count or margin can be negative, so a sum of 0 means that each part is 0.
  EXPECT_EQ(reset.FixedCols() + reset.FixedRows(), 0);
  EXPECT_EQ(reset.OffsLeft() + reset.OffsRight() + reset.OffsTop() + reset.OffsDown(), 0);
  for (int k = 0; k < TableFlagCount; ++k) EXPECT_FALSE(reset.Flag(static_cast<TableFlag>(k))) << TableFlagKeys[k];
  EXPECT_EQ(reset.TitleText(), "");
  // Cells, widths and heights stay.
  EXPECT_EQ(reset.Cell(2, 2), "i");
  EXPECT_EQ(reset.ColWidth(1), 10);
  EXPECT_EQ(reset.RowHeight(2), 30);

  NewTable(t);
  EXPECT_EQ(t.ColCount(), 5);
  EXPECT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.FixedCols(), 0);
  EXPECT_EQ(t.FixedRows(), 1);
  EXPECT_EQ(t.OffsLeft() + t.OffsRight(), 0);
  EXPECT_EQ(t.OffsTop(), 3);  // the top and bottom margins stay
  EXPECT_EQ(t.OffsDown(), 4);
  for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine,
                      TableFlag::ArndLine, TableFlag::TitlSize1, TableFlag::TitlAlnRight, TableFlag::CellFont})
    EXPECT_TRUE(t.Flag(f)) << TableFlagKeys[static_cast<int>(f)];
  for (TableFlag f : {TableFlag::TitlBold, TableFlag::TitlItalic, TableFlag::TitlUnderline, TableFlag::TitlSize,
                      TableFlag::TitlPlace})
    EXPECT_FALSE(t.Flag(f)) << TableFlagKeys[static_cast<int>(f)];
  EXPECT_EQ(t.ColWidth(1), TTableModel::DefaultColWidth);
  EXPECT_EQ(t.RowHeight(2), TTableModel::DefaultRowHeight);
  EXPECT_EQ(t.TitleText(), "");
  EXPECT_FALSE(t.CanUndo());
  // No old text comes back when the new table grows.
  t.SetColCount(3);
  // These 3 x 3 places held the letters a to i, so a cell that escaped clearing would show in the
  // dump.
  t.SetRowCount(3);
  EXPECT_EQ(GridDump(t), "||\n||\n||\n");
}

}  // namespace

// The table editor's commands on the model alone: rows and columns inserted and deleted (the
// fixed zone too), clearing, sorting with the Russian collation, swapping neighbours, the cell
// sizes text, the ruler's markers and the recent files.
#include <gtest/gtest.h>

#include <set>

#include "TableTestSupport.h"
#include "foundation/IniFile.h"
#include "markup/TableCommands.h"

namespace {

// A 3 x 3 table: cells named by column letter and row digit ("a0" .. "c2").
TTableModel Abc() {
  // Each inner list is a row, top to bottom, so "b2" lands in column 1, row 2. A cell found
  // elsewhere after a command shows by its name where it came from.
  TTableModel t;
  FillGrid(t, {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
  return t;
}

// The cells of one column, top to bottom, joined by ",".
std::string Column(const TTableModel& t, int col) {
  std::string out;
  // The separator goes before each row but the first, so an empty cell still shows: an empty row
  // above "a0" reads ",a0".
  for (int r = 0; r < t.RowCount(); ++r) out += (r ? "," : "") + t.Cell(col, r);
  return out;
}

TEST(TableCommands, RowsAndColumnsAreInsertedAndDeletedAtTheMarkedPlace) {
  struct Case {
    const char* name;
    std::function<void(TTableModel&)> command;
    const char* dump;
  };
  // The index given to an insert is the place the new empty line takes. Inserting row 1 puts it
  // between a0 and a1, and what stood at that index or after it moves on by one.
  const Case cases[] = {
      {"insert row 1", [](TTableModel& t) { EXPECT_TRUE(InsertTableRow(t, 1)); }, "a0|b0|c0\n||\na1|b1|c1\na2|b2|c2\n"},
      {"insert row 0", [](TTableModel& t) { EXPECT_TRUE(InsertTableRow(t, 0)); }, "||\na0|b0|c0\na1|b1|c1\na2|b2|c2\n"},
      {"insert column 2", [](TTableModel& t) { EXPECT_TRUE(InsertTableCol(t, 2)); },
       "a0|b0||c0\na1|b1||c1\na2|b2||c2\n"},
      {"delete row 0", [](TTableModel& t) { DeleteTableRow(t, 0); }, "a1|b1|c1\na2|b2|c2\n"},
      {"delete last row", [](TTableModel& t) { DeleteTableRow(t, 2); }, "a0|b0|c0\na1|b1|c1\n"},
      {"delete column 1", [](TTableModel& t) { DeleteTableCol(t, 1); }, "a0|c0\na1|c1\na2|c2\n"},
      {"fixed row in", [](TTableModel& t) { EXPECT_TRUE(InsertFixedRow(t)); }, "||\na0|b0|c0\na1|b1|c1\na2|b2|c2\n"},
      {"fixed column in", [](TTableModel& t) { EXPECT_TRUE(InsertFixedCol(t)); },
       "|a0|b0|c0\n|a1|b1|c1\n|a2|b2|c2\n"},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps one command's result from feeding the next.
    TTableModel t = Abc();
    c.command(t);
    EXPECT_EQ(GridDump(t), c.dump) << c.name;
  }
}

TEST(TableCommands, TheOnlyRowOrColumnStaysWithItsText) {
  // A new model is one row by one column. Deleting that last row or column changes nothing, so the
  // grid cannot shrink to zero and its text survives.
  TTableModel t;
  t.SetCell(0, 0, "x");
  DeleteTableRow(t, 0);
  DeleteTableCol(t, 0);
  EXPECT_EQ(GridDump(t), "x\n");
}

TEST(TableCommands, GrowingPastOneHundredIsRefusedAndLosesNothing) {
  TTableModel t;
  t.SetRowCount(100);
  t.SetColCount(100);
  t.SetFixedRows(2);
  // The texts stand in the outermost row and column, the first that an insert at full size would
  // push out. Finding them again proves the refusal came before any cell moved.
  t.SetCell(0, 99, "last row");
  t.SetCell(99, 0, "last column");
  EXPECT_FALSE(InsertTableRow(t, 5));
  EXPECT_FALSE(InsertTableCol(t, 5));
  EXPECT_FALSE(InsertFixedRow(t));
  EXPECT_FALSE(InsertFixedCol(t));
  EXPECT_EQ(t.RowCount(), 100);
  EXPECT_EQ(t.ColCount(), 100);
  EXPECT_EQ(t.FixedRows(), 2);
  EXPECT_EQ(t.Cell(0, 99), "last row");
  EXPECT_EQ(t.Cell(99, 0), "last column");
  EXPECT_NE(TableLimitText(true), TableLimitText(false));
}

TEST(TableCommands, TheFixedZoneGrowsAndShrinksFromItsTopRowAndLeftColumn) {
  TTableModel t = Abc();
  t.SetFixedRows(1);
  // The new row goes in at the very top, above a0, and the fixed count rises from 1 to 2.
  ASSERT_TRUE(InsertFixedRow(t));
  EXPECT_EQ(t.FixedRows(), 2);
  EXPECT_EQ(Column(t, 0), ",a0,a1,a2");
  ASSERT_TRUE(DeleteFixedRow(t));
  // The first delete takes the empty row just added, the second takes the a0 row itself. The count
  // reaches 0 together with the loss of real text.
  ASSERT_TRUE(DeleteFixedRow(t));
  EXPECT_EQ(t.FixedRows(), 0);
  EXPECT_EQ(Column(t, 0), "a1,a2");
  // Without a fixed row there is nothing to delete.
  EXPECT_FALSE(DeleteFixedRow(t));
  EXPECT_FALSE(DeleteFixedCol(t));
  EXPECT_EQ(Column(t, 0), "a1,a2");

  // At ten fixed rows the row is added and the zone stays at ten.
  TTableModel ten;
  ten.SetRowCount(20);
  ten.SetFixedRows(10);
  ASSERT_TRUE(InsertFixedRow(ten));
  EXPECT_EQ(ten.RowCount(), 21);
  EXPECT_EQ(ten.FixedRows(), 10);

  TTableModel cols = Abc();
  cols.SetFixedCols(1);
  ASSERT_TRUE(InsertFixedCol(cols));
  EXPECT_EQ(cols.FixedCols(), 2);
  ASSERT_TRUE(DeleteFixedCol(cols));
  EXPECT_EQ(cols.FixedCols(), 1);
  EXPECT_EQ(GridDump(cols), "a0|b0|c0\na1|b1|c1\na2|b2|c2\n");
}

TEST(TableCommands, ClearingTouchesOnlyItsCells) {
  struct Case {
    TableClear what;
    const char* dump;
  };
  // One fixed row and column; the marked cell is column 1, row 2.
  for (const Case& c : {Case{TableClear::All, "||\n||\n||\n"}, Case{TableClear::Info, "a0|b0|c0\na1||\na2||\n"},
                        Case{TableClear::Row, "a0|b0|c0\na1|b1|c1\n||\n"},
                        Case{TableClear::InfoRow, "a0|b0|c0\na1|b1|c1\na2||\n"},
                        Case{TableClear::Col, "a0||c0\na1||c1\na2||c2\n"},
                        Case{TableClear::InfoCol, "a0|b0|c0\na1||c1\na2||c2\n"}}) {
    TTableModel t = Abc();
    t.SetFixedRows(1);
    t.SetFixedCols(1);
    // The column argument matters to Col and InfoCol, the row argument to Row and InfoRow; All and
    // Info clear the same cells wherever the mark is. The Info kinds spare the fixed zone: Row
    // empties a2 as well, while InfoRow keeps it.
    ClearTableCells(t, c.what, 1, 2);
    EXPECT_EQ(GridDump(t), c.dump) << static_cast<int>(c.what);
  }
}

TEST(TableCommands, SortingComparesWithoutCaseAndTiesByRowNumberAsText) {
  // Rows 1..12 under a fixed row; "b" and "B" stand in rows 2, 10 and 11 so that the tie is
  // broken by "10" < "11" < "2".
  const auto make = [] {
    TTableModel t;
    t.SetRowCount(13);
    t.SetColCount(2);
    t.SetFixedRows(1);
    t.SetCell(0, 0, "head");
    // The first entry is only a placeholder that makes the index equal the row number; the loop
    // starts at 1 because row 0 holds "head".
    const char* keys[] = {"", "z", "b", "a9", "z", "z", "z", "z", "z", "z", "B", "b", "a10"};
    for (int r = 1; r < 13; ++r) {
      t.SetCell(0, r, keys[r]);
      t.SetCell(1, r, "row" + std::to_string(r));
    }
    return t;
  };
  TTableModel up = make();
  SortTableRows(up, 0, false);
  // Keys compare as text, so "a10" precedes "a9": the "1" is weighed against the "9" before the
  // length counts.
  EXPECT_EQ(Column(up, 0), "head,a10,a9,B,b,b,z,z,z,z,z,z,z");
  EXPECT_EQ(Column(up, 1), ",row12,row3,row10,row11,row2,row1,row4,row5,row6,row7,row8,row9");

  // Descending is the exact reverse, equal texts included.
  TTableModel down = make();
  SortTableRows(down, 0, true);
  // The tied rows turn round too: 10, 11, 2 going up becomes 2, 11, 10 going down. Reversing only
  // the key comparison and keeping the tie rule would fail here.
  EXPECT_EQ(Column(down, 1), ",row9,row8,row7,row6,row5,row4,row1,row2,row11,row10,row3,row12");
}

TEST(TableCommands, SortingUsesTheRussianCollationNotTheByteOrder) {
  // Windows-1251 puts every capital before every small letter; the collation does not.
  TTableModel t;
  // By bytes the order would be Бета, Вишня, абрикос, яблоко. No row is fixed, so row 0 is sorted
  // with the others.
  FillGrid(t, {{"яблоко", "1"}, {"Вишня", "2"}, {"абрикос", "3"}, {"Бета", "4"}});
  SortTableRows(t, 0, false);
  EXPECT_EQ(Column(t, 0), "абрикос,Бета,Вишня,яблоко");
  EXPECT_EQ(Column(t, 1), "3,4,2,1");
  // Columns by a row, the twin: the fixed column stays.
  TTableModel c;
  FillGrid(c, {{"key", "Вишня", "абрикос", "Бета"}, {"x", "1", "2", "3"}});
  c.SetFixedCols(1);
  SortTableCols(c, 0, false);
  EXPECT_EQ(GridDump(c), "key|абрикос|Бета|Вишня\nx|2|3|1\n");
}

TEST(TableCommands, FixedColumnsMoveWithTheirRowsAndOneUndoPutsTheSortBack) {
  TTableModel t;
  FillGrid(t, {{"n", "name", "v"}, {"1", "c", "x"}, {"2", "a", "y"}, {"3", "b", "z"}});
  t.SetFixedRows(1);
  t.SetFixedCols(2);
  const std::string before = GridDump(t);
  // The key column 1 lies inside the fixed columns and is still a valid key. Only fixed rows are
  // held back, and each other row moves whole, its fixed cells included.
  SortTableRows(t, 1, false);
  EXPECT_EQ(GridDump(t), "n|name|v\n2|a|y\n3|b|z\n1|c|x\n");
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(GridDump(t), before);
  // No step is left after one undo, so the sort was a single step and filling the table and
  // setting the fixed zone added none.
  EXPECT_FALSE(t.CanUndo());
}

TEST(TableCommands, SwappingRefusesAMissingOrFixedNeighbour) {
  TTableModel t = Abc();
  t.SetFixedCols(1);
  t.SetFixedRows(1);
  const std::string before = GridDump(t);
  EXPECT_FALSE(SwapTableCols(t, 1, -1, true));  // next to the fixed column
  EXPECT_FALSE(SwapTableCols(t, 2, 1, true));   // no right neighbour
  EXPECT_FALSE(SwapTableRows(t, 1, -1, false));
  EXPECT_FALSE(SwapTableRows(t, 2, 1, false));
  EXPECT_EQ(GridDump(t), before);
  // A refused swap must not add a step to the history, or the next undo would appear to do
  // nothing.
  EXPECT_FALSE(t.CanUndo());
}

TEST(TableCommands, SwappingWithoutTheFixedZoneKeepsItsRowsAndEachSwapIsOneUndo) {
  TTableModel t = Abc();
  t.SetRowCount(4);
  t.SetCell(1, 3, "b3");
  t.SetCell(2, 3, "c3");
  t.SetFixedRows(2);
  const std::string before = GridDump(t);
  // The third argument is the direction to the neighbour, the fourth tells whether the fixed zone
  // moves too. With false, columns 1 and 2 trade cells in rows 2 and 3 only.
  ASSERT_TRUE(SwapTableCols(t, 1, 1, false));
  EXPECT_EQ(GridDump(t), "a0|b0|c0\na1|b1|c1\na2|c2|b2\n|c3|b3\n");
  // With true the fixed rows take part as well, so b0 and b1 move to column 0 along with the cells
  // below them.
  ASSERT_TRUE(SwapTableCols(t, 0, 1, true));
  EXPECT_EQ(GridDump(t), "b0|a0|c0\nb1|a1|c1\nc2|a2|b2\nc3||b3\n");
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(GridDump(t), "a0|b0|c0\na1|b1|c1\na2|c2|b2\n|c3|b3\n");
  ASSERT_TRUE(t.UndoStep());
  EXPECT_EQ(GridDump(t), before);

  TTableModel r = Abc();
  r.SetFixedCols(1);
  ASSERT_TRUE(SwapTableRows(r, 1, 1, false));
  EXPECT_EQ(GridDump(r), "a0|b0|c0\na1|b2|c2\na2|b1|c1\n");
  // Row 0 is not fixed here, so it is an allowed neighbour above. The fixed column's a0 and a1 now
  // change places, which the previous swap left alone.
  ASSERT_TRUE(SwapTableRows(r, 1, -1, true));
  EXPECT_EQ(GridDump(r), "a1|b2|c2\na0|b0|c0\na2|b1|c1\n");
}

TEST(TableCommands, DelimiterAnswers) {
  EXPECT_EQ(TableDelimiterOfAnswer("EOLN"), "\r\n");
  EXPECT_EQ(TableDelimiterOfAnswer("TAB"), "\t");
  EXPECT_EQ(TableDelimiterOfAnswer(";;"), ";;");
  // The two words match only in capitals. Other answers, the empty one included, are returned
  // unchanged as the delimiter.
  EXPECT_EQ(TableDelimiterOfAnswer("eoln"), "eoln");
  EXPECT_EQ(TableDelimiterOfAnswer(""), "");
}

TEST(TableCommands, CellSizesAreShownAndSetItemByItem) {
  TTableModel t;
  t.SetColCount(3);
  t.SetRowCount(2);
  t.SetColWidth(1, 100);
  // Items count from 1 while the model's indexes start at 0, and two spaces follow each item, the
  // last included. Sizes not set show the defaults, 72 for a width and 24 for a height.
  EXPECT_EQ(TableCellSizesText(t, true), "1>72  2>100  3>72  ");
  EXPECT_EQ(TableCellSizesText(t, false), "1>24  2>24  ");

  struct Case {
    const char* text;
    std::vector<int> widths;
    std::vector<std::string> bad;
  };
  // An item counts only if its number matches its place in the text: in "2>80 1>70 3>60" just the
  // third fits. Rejected items come back as written and leave their width alone. A column without
  // an item adds an empty string, so "1>50" over three columns gives two.
  const Case cases[] = {
      {"1>80 2>x 3>90", {80, 72, 90}, {"2>x"}},
      {"   1>81     2>82   3>83  ", {81, 82, 83}, {}},
      {"2>80 1>70 3>60", {72, 72, 60}, {"2>80", "1>70"}},
      {"1>50", {50, 72, 72}, {"", ""}},
      {"1> 2>5 3>99999999999", {72, 5, 72}, {"1>", "3>99999999999"}},
  };
  for (const Case& c : cases) {
    TTableModel w;
    w.SetColCount(3);
    EXPECT_EQ(ApplyTableCellSizes(w, c.text, true), c.bad) << c.text;
    EXPECT_EQ((std::vector<int>{w.ColWidth(0), w.ColWidth(1), w.ColWidth(2)}), c.widths) << c.text;
  }
  // An empty result means every item was accepted; false directs the same text at row heights.
  ASSERT_TRUE(ApplyTableCellSizes(t, "1>30 2>40", false).empty());
  EXPECT_EQ(t.RowHeight(0), 30);
  EXPECT_EQ(t.RowHeight(1), 40);
}

TEST(TableCommands, RulerMarkersToggleAndGiveTheColumnWidths) {
  TRulerMarkers m;
  // A click is divided by the character width and rounded down: 85 / 8 gives position 10, stored
  // as pixel 80. Both lists stay sorted whatever the order of the clicks.
  m.Toggle(85, 8);  // position 10
  m.Toggle(20, 8);  // position 2
  m.Toggle(41, 8);  // position 5
  EXPECT_EQ(m.Markers, (std::vector<int>{2, 5, 10}));
  EXPECT_EQ(m.Pixels, (std::vector<int>{16, 40, 80}));
  // Pixel 47 differs from 41, but both fall in position 5, so this removes the marker instead of
  // adding one.
  m.Toggle(47, 8);  // position 5 again: removed
  EXPECT_EQ(m.Markers, (std::vector<int>{2, 10}));
  EXPECT_EQ(m.Pixels, (std::vector<int>{16, 80}));

  TTableModel t;
  t.SetColCount(3);
  // A width is the distance from the previous marker, or from 0 for the first: 16, then 80 - 16 =
  // 64.
  ASSERT_TRUE(m.ToColumns(t));
  EXPECT_EQ(t.ColWidth(0), 16);
  EXPECT_EQ(t.ColWidth(1), 64);
  EXPECT_EQ(t.ColWidth(2), 72);  // no marker for it

  t.SetColWidth(2, 50);
  // The reverse path adds the widths up: 16, 16 + 64 = 80, 80 + 50 = 130. Pixels keep the exact
  // edge, while the position is rounded down, 130 / 8 giving 16.
  m.FromColumns(t, 8);
  EXPECT_EQ(m.Pixels, (std::vector<int>{16, 80, 130}));
  EXPECT_EQ(m.Markers, (std::vector<int>{2, 10, 16}));

  m.Clear();
  EXPECT_FALSE(m.ToColumns(t));
  EXPECT_EQ(t.ColWidth(0), 16);
}

TEST(TableCommands, RecentFilesKeepFiveNewestFirstWithoutRepeats) {
  TTableRecentFiles r;
  for (const char* f : {"/a.tbl", "/b.tbl", "/c.tbl", "/d.tbl"}) r.Opened(f);
  // The list has five slots at all times; an unused one is an empty string at the end.
  EXPECT_EQ(r.Entries(), (std::vector<std::string>{"/d.tbl", "/c.tbl", "/b.tbl", "/a.tbl", ""}));
  r.Opened("/e.tbl");
  EXPECT_EQ(r.Entries(), (std::vector<std::string>{"/e.tbl", "/d.tbl", "/c.tbl", "/b.tbl", "/a.tbl"}));
  r.Opened("/f.tbl");
  EXPECT_EQ(r.Entries(), (std::vector<std::string>{"/f.tbl", "/e.tbl", "/d.tbl", "/c.tbl", "/b.tbl"}));
  // Reopening a listed file moves it to the front and drops nothing, unlike /f.tbl, which pushed
  // /a.tbl out.
  r.Opened("/d.tbl");
  EXPECT_EQ(r.Entries(), (std::vector<std::string>{"/d.tbl", "/f.tbl", "/e.tbl", "/c.tbl", "/b.tbl"}));

  const std::set<std::string> gone = {"/f.tbl", "/c.tbl"};
  // The callback answers true for a file to keep. Prune returns just the kept names, and also
  // closes the gaps in the stored list, padding it with empty slots.
  const auto shown = r.Prune([&](const std::string& f) { return !gone.count(f); });
  EXPECT_EQ(shown, (std::vector<std::string>{"/d.tbl", "/e.tbl", "/b.tbl"}));
  EXPECT_EQ(r.Entries(), (std::vector<std::string>{"/d.tbl", "/e.tbl", "/b.tbl", "", ""}));

  TableFolder dir;
  const std::string iniFile = dir.Path("Korvix.ini");
  {
    // The inner block ends this object's life before the same file is opened again for reading.
    TIniFile ini(iniFile);
    r.Write(ini);
  }
  TTableRecentFiles back;
  back.Read(TIniFile(iniFile));
  EXPECT_EQ(back.Entries(), r.Entries());
  // The raw text is checked too, since a wrong section or key name would still pass the round trip
  // if Read and Write shared it.
  EXPECT_NE(dir.Read("Korvix.ini").find("[UtableFiles]\r\nOpf1=/d.tbl\r\n"), std::string::npos);
  back.Clear();
  EXPECT_EQ(back.Entries(), std::vector<std::string>(5));
}

}  // namespace

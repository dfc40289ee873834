/*
 * Checks how a table's cells travel to a text file and back. Saving is compared byte by byte with
 * the file written; loading starts from a file of known bytes and compares the resulting grid and
 * the TableLoad value. The splitting of a text into fields is tested alone first, since the loads
 * rest on the same rule that a trailing delimiter adds no field. The mode number decides whether
 * lines run along rows or columns, and whether the grid may grow or keeps its size. Further tests
 * cover the limit of 100 columns and rows, and failures, which must leave the grid as it was.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "markup/TableModel.h"
#include "markup/TableText.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;

TEST(TableText, SaveTableCellsWritesColumnsOrRows) {
  TTableModel t;
  // The awkward cells are chosen on purpose: an empty last one, one with a line break and one
  // holding the delimiter of the second case.
  FillGrid(t, {{"№", "Имя", ""}, {"1", "две\r\nстроки", "x;y"}});
  // A fixed zone makes no difference to saving: the expected bytes hold the fixed column and row
  // as well.
  t.SetFixedCols(1);
  t.SetFixedRows(1);
  struct Case {
    // Mode 1 writes a line for each row, mode 0 a line for each column.
    int mode;
    std::string delim;
    std::string bytes;
  };
  // The delimiter stands between cells only, so the first line of the first case ends in a tab
  // because its last cell is empty. Nothing is quoted or escaped: "x;y" saved with ";" looks just
  // like two cells, and a line break inside a cell looks like the end of a line.
  const Case cases[] = {
      {1, "\t", "№\tИмя\t\r\n1\tдве\r\nстроки\tx;y\r\n"},
      {0, ";", "№;1\r\nИмя;две\r\nстроки\r\n;x;y\r\n"},
      {1, "<>", "№<>Имя<>\r\n1<>две\r\nстроки<>x;y\r\n"},
  };
  TableFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The cases share one file name, so an exact match also shows that each save replaces the old
    // content instead of adding to it.
    ASSERT_TRUE(SaveTableCells(t, dir.Path("cells.txt"), c.delim, c.mode));
    EXPECT_EQ(dir.Read("cells.txt"), c.bytes);
  }
  // A 2 x 2 table by rows with tabs: two lines of two cells.
  TTableModel small;
  FillGrid(small, {{"a", "b"}, {"c", "d"}});
  ASSERT_TRUE(SaveTableCells(small, dir.Path("small.txt"), "\t", 1));
  EXPECT_EQ(dir.Read("small.txt"), "a\tb\r\nc\td\r\n");

  // An unknown mode fails silently, while a missing folder is reported; the single message
  // expected below belongs to the second call.
  EXPECT_FALSE(SaveTableCells(t, dir.Path("mode2.txt"), ";", 2));
  EXPECT_FALSE(SaveTableCells(t, dir.Path("no/folder/cells.txt"), ";", 1));
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Файл " + dir.Path("no/folder/cells.txt") + "\r\nПапка не найдена");
  EXPECT_EQ(dir.Read("small.txt"), "a\tb\r\nc\td\r\n");
}

TEST(TableText, FieldsOfAText) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},    {"a", {"a"}},     {"a;b", {"a", "b"}}, {"a;b;", {"a", "b"}},  // a trailing delimiter adds no field
      {";", {""}}, {";;", {"", ""}}, {";a", {"", "a"}},   {"a;;b", {"a", "", "b"}},
  };
  for (const auto& [text, fields] : cases) EXPECT_EQ(SplitTableFields(text, ";"), fields) << text;
  // Only the whole delimiter separates: two in a row enclose an empty field, and the last one just
  // closes "c".
  EXPECT_EQ(SplitTableFields("a<>b<><>c<>", "<>"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitTableFields("a<b>", "<>"), (std::vector<std::string>{"a<b>"}));
  // An empty delimiter separates nothing, so the text stays one field.
  EXPECT_EQ(SplitTableFields("a;b", ""), (std::vector<std::string>{"a;b"}));
}

// Each case fills a grid, sets its fixed zone, loads a file and checks the grid and the result.
TEST(TableText, LoadTableFromTextModes) {
  struct Case {
    const char* what;
    Grid start;
    int fixedCols, fixedRows;
    std::string bytes;
    bool includeFixed;
    // Counted from 1, and from the end of the fixed zone unless includeFixed is set. With one
    // fixed row, number 2 means row index 2, or row index 1 when the fixed zone is included.
    int number;
    std::string delim;
    int mode;
    std::string grid;
    TableLoad result;
  };
  // Each text names its own row and column, so a dump shows at once which cells a load left alone.
  const Grid g3 = {{"h1", "h2", "h3"}, {"x1", "x2", "x3"}, {"y1", "y2", "y3"}};
  // With one fixed column and row, the cells marked "o" form the open area of nine places that
  // modes 10 and 11 fill.
  const Grid g4 = {{"f", "f", "f", "f"}, {"f", "o", "o", "o"}, {"f", "o", "o", "o"}, {"f", "o", "o", "o"}};
  // In the first case "a;b;" gives two fields and "c" one, so a grid of 1 x 2 grows to 2 x 3 and
  // the new cells beside "h" and "c" are empty. In the second the grid is already large enough,
  // and the cells without a field keep "x3", "y2" and "y3". In mode 10 a line break ends a field
  // just as the delimiter does, so "5" and "6" are two fields; a tenth field has no place in the
  // area of nine and makes the load Incomplete.
  const Case cases[] = {
      // Mode 1: lines become rows.
      {"rows from row 1 after one fixed row; the grid grows",
       {{"h"}, {"x"}},
       0,
       1,
       "a;b;\r\nc\r\n",
       false,
       1,
       ";",
       1,
       "h|\na|b\nc|\n",
       TableLoad::Loaded},
      {"cells after a line's last field keep their text", g3, 0, 1, "a;b;\r\nc\r\n", false, 1, ";", 1,
       "h1|h2|h3\na|b|x3\nc|y2|y3\n", TableLoad::Loaded},
      {"after a fixed column the grid grows to hold every field",
       {{"h", "h"}, {"x", "x"}},
       1,
       1,
       "a;b;c\r\n",
       false,
       1,
       ";",
       1,
       "h|h||\nx|a|b|c\n",
       TableLoad::Loaded},
      {"an empty line clears its row after the fixed zone", g3, 1, 1, "\r\n", false, 2, ";", 1,
       "h1|h2|h3\nx1|x2|x3\ny1||\n", TableLoad::Loaded},
      {"with the fixed zone and from row 2", g3, 1, 1, "a\nb;c\n", true, 2, ";", 1, "h1|h2|h3\na|x2|x3\nb|c|y3\n",
       TableLoad::Loaded},
      {"a line holding ; inside a longer delimiter",
       {{"h"}},
       0,
       0,
       "a;b<>c<>\r\n",
       true,
       1,
       "<>",
       1,
       "a;b|c\n",
       TableLoad::Loaded},
      {"Windows-1251 text and a Cyrillic delimiter",
       {{"h"}},
       0,
       0,
       "Иванов№Пётр\r\nЁж№ёлка№\r\n",
       true,
       1,
       "№",
       1,
       "Иванов|Пётр\nЁж|ёлка\n",
       TableLoad::Loaded},
      // Mode 2: lines become columns.
      {"columns from column 1 after one fixed column",
       {{"h", "x"}, {"k", "y"}},
       1,
       0,
       "a;b\r\nc\r\n",
       false,
       1,
       ";",
       2,
       "h|a|c\nk|b|\n",
       TableLoad::Loaded},
      // Modes 21 and 22, and a CR LF delimiter turning 1 and 2 into them.
      {"each line one cell of a row, from the grid's first column", g3, 1, 1, "a\r\nb\r\n", false, 2, ";", 21,
       "h1|h2|h3\nx1|x2|x3\na|b|y3\n", TableLoad::Loaded},
      {"mode 1 with CR LF works as 21 and grows the columns", g3, 1, 1, "a\r\nb\r\nc\r\nd\r\n", false, 1, "\r\n", 1,
       "h1|h2|h3|\na|b|c|d\ny1|y2|y3|\n", TableLoad::Loaded},
      {"mode 21 into a row past the grid grows the rows",
       {{"h"}},
       0,
       0,
       "a\r\n",
       true,
       3,
       "\r\n",
       21,
       "h\n\na\n",
       TableLoad::Loaded},
      {"mode 2 with CR LF works as 22", g3, 1, 1, "a\r\nb\r\n", false, 1, "\r\n", 2, "h1|a|h3\nx1|b|x3\ny1|y2|y3\n",
       TableLoad::Loaded},
      // Modes 10 and 11: the whole file over the area; the grid keeps its size.
      {"nine fields fill a 3 x 3 area", g4, 1, 1, "1;2;3;4;5\r\n6;7;8;9\r\n", false, 1, ";", 10,
       "f|f|f|f\nf|1|2|3\nf|4|5|6\nf|7|8|9\n", TableLoad::Loaded},
      {"ten fields overflow it", g4, 1, 1, "1;2;3;4;5;6;7;8;9;10", false, 1, ";", 10,
       "f|f|f|f\nf|1|2|3\nf|4|5|6\nf|7|8|9\n", TableLoad::Incomplete},
      {"fewer fields leave the rest of the area", g4, 1, 1, "1;2;", false, 1, ";", 10,
       "f|f|f|f\nf|1|2|o\nf|o|o|o\nf|o|o|o\n", TableLoad::Loaded},
      {"a text without fields clears the area", g4, 1, 1, "", false, 1, ";", 10, "f|f|f|f\nf|||\nf|||\nf|||\n",
       TableLoad::Loaded},
      {"mode 11 fills by columns, the fixed zone included",
       {{"a", "b"}, {"c", "d"}},
       1,
       1,
       "1;2;3",
       true,
       1,
       ";",
       11,
       "1|3\n2|d\n",
       TableLoad::Loaded},
      {"CR LF as delimiter makes each line a field", g4, 1, 1, "1\r\n2\r\n\r\n4\r\n", false, 1, "\r\n", 11,
       "f|f|f|f\nf|1|4|o\nf|2|o|o\nf||o|o\n", TableLoad::Loaded},
  };
  TableFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableModel t;
    // The grid is filled before the fixed zone is set, because filling sets the counts that the
    // zone is clamped against.
    FillGrid(t, c.start);
    t.SetFixedCols(c.fixedCols);
    t.SetFixedRows(c.fixedRows);
    // The one file is overwritten for every case, so nothing of an earlier, longer text is left in
    // it.
    const std::string file = dir.Write("load.txt", c.bytes);
    EXPECT_EQ(LoadTableFromText(t, file, c.includeFixed, c.number, c.delim, c.mode), c.result);
    EXPECT_EQ(GridDump(t), c.grid);
  }
  // This also covers the Incomplete case: the return value alone tells that fields were dropped,
  // no message appears.
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

// The grid stops at 100 columns and rows: what finds no place makes the load incomplete, and
// everything that fits is loaded.
TEST(TableText, WhatPassesTheHundredthColumnOrRowIsReported) {
  // Both texts hold v0 to v100, one value more than fits: once as 101 lines, once as 101 fields of
  // a single line, whose trailing delimiter adds no further one.
  std::string manyLines, manyFields;
  for (int k = 0; k < 101; ++k) {
    manyLines += "v" + std::to_string(k) + "\r\n";
    manyFields += "v" + std::to_string(k) + ";";
  }
  TableFolder dir;
  const std::string lines = dir.Write("lines.txt", manyLines);
  const std::string fields = dir.Write("fields.txt", manyFields + "\r\n");
  struct Case {
    const char* what;
    std::string file;
    int mode;
    std::string delim;
    int number;
    int cols, rows;
    int lastCol, lastRow;  // the last cell of the grid's corner that was filled
    std::string last;      // and its text
  };
  // From row 1, v99 lands in the last place, index 99, and v100 is dropped. From row 2 everything
  // moves down by one: v98 takes index 99, while v99 and v100 are dropped.
  const Case cases[] = {
      {"101 cells of a row", lines, 21, ";", 1, 100, 1, 99, 0, "v99"},
      {"101 cells of a column", lines, 22, ";", 1, 1, 100, 0, 99, "v99"},
      {"101 fields in a line", fields, 1, ";", 1, 100, 1, 99, 0, "v99"},
      {"101 lines as rows", lines, 1, ";", 1, 1, 100, 0, 99, "v99"},
      {"rows from row 2: the last two lines find no row", lines, 1, ";", 2, 1, 100, 0, 99, "v98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableModel t;
    EXPECT_EQ(LoadTableFromText(t, c.file, true, c.number, c.delim, c.mode), TableLoad::Incomplete);
    EXPECT_EQ(t.ColCount(), c.cols);
    EXPECT_EQ(t.RowCount(), c.rows);
    EXPECT_EQ(t.Cell(c.lastCol, c.lastRow), c.last);
    // The first value must land at the chosen row, index number - 1. The column mode has number 1
    // here, so the same expression fits every case.
    EXPECT_EQ(t.Cell(0, c.number - 1), "v0");
  }
}

TEST(TableText, StatusTextsAndFailures) {
  EXPECT_EQ(TableLoadStatusText(TableLoad::Loaded), "Файл загружен в Таблицу");
  EXPECT_EQ(TableLoadStatusText(TableLoad::Incomplete), "Неполная загрузка Таблицы из Файла");
  EXPECT_EQ(TableLoadStatusText(TableLoad::Failed), "");

  TableFolder dir;
  TTableModel t;
  FillGrid(t, {{"a", "b"}});
  // A file that does not exist gives Failed and exactly one message.
  EXPECT_EQ(LoadTableFromText(t, dir.Path("нет.txt"), true, 1, ";", 1), TableLoad::Failed);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0], "Файл " + dir.Path("нет.txt") + "\r\nзанят другим Приложением");
  // The file is readable here, so the failure comes from mode 3, which is not a known mode.
  EXPECT_EQ(LoadTableFromText(t, dir.Write("x.txt", "1;2\r\n"), true, 1, ";", 3), TableLoad::Failed);
  // Checked after both failures: neither of them touched the cells or the counts.
  EXPECT_EQ(GridDump(t), "a|b\n");
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "TableTestSupport.h"
#include "markup/TableCommands.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

namespace {

std::string Tbl(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The table of the golden file "quarter.tbl", built through the setters.
TTableModel QuarterTable() {
  TTableModel t;
  t.SetColCount(3);
  t.SetRowCount(4);
  t.SetFixedCols(1);
  t.SetFixedRows(1);
  t.SetOffsLeft(2);
  t.SetOffsRight(3);
  t.SetOffsTop(1);
  t.SetOffsDown(4);
  for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::HorzLine, TableFlag::TitlBold,
                      TableFlag::TitlUnderline, TableFlag::TitlSize1, TableFlag::TitlAlnRight, TableFlag::TitlPlace})
    t.SetFlag(f, true);
  t.SetTitleText("Таблица 1\r\nРасходы за квартал");
  const int widths[] = {40, 96, 120};
  const int heights[] = {24, 24, 48, 24};
  for (int c = 0; c < 3; ++c) t.SetColWidth(c, widths[c]);
  for (int r = 0; r < 4; ++r) t.SetRowHeight(r, heights[r]);
  FillGrid(t, {{"№", "Статья", "Сумма, руб."},
               {"1", "Аренда", "12 500"},
               {"2", "Связь\r\nи почта", "a>b"},
               {"3", "", "Итого: 15 000"}});
  return t;
}

// Everything a reader of the table takes from the model, as text.
// The messages the queued port was shown: kind and text.
std::vector<std::pair<int, std::string>> Messages() {
  std::vector<std::pair<int, std::string>> out;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message") out.emplace_back(r.kind, r.text);
  return out;
}

TEST(TableFile, TheGoldenTablesAreWrittenByteForByte) {
  TableFolder dir;
  const TTableModel quarter = QuarterTable();
  EXPECT_EQ(FormatTableFile(quarter), FixtureBytes("quarter.tbl"));
  ASSERT_TRUE(WriteFileTable(quarter, dir.Path("q.tbl")));
  EXPECT_EQ(dir.Read("q.tbl"), FixtureBytes("quarter.tbl"));

  // "Новая таблица" in a window just made.
  TTableModel fresh;
  NewTable(fresh);
  EXPECT_EQ(FormatTableFile(fresh), FixtureBytes("new.tbl"));
  EXPECT_TRUE(Messages().empty());
}

TEST(TableFile, EveryFixtureReadsBackAndWritesUnchanged) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KORVIX_TEST_DATA)) {
    if (entry.path().extension() != ".tbl") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++seen;
    TTableModel t;
    ASSERT_TRUE(ReadFileTable(t, entry.path().string()));
    EXPECT_EQ(FormatTableFile(t), FixtureBytes(entry.path().filename().string()));
  }
  EXPECT_GE(seen, 2);
  // And the golden table reads into exactly the model it was written from.
  TTableModel t;
  ASSERT_TRUE(ReadFileTable(t, Fixture("quarter.tbl")));
  EXPECT_EQ(ModelDump(t), ModelDump(QuarterTable()));
  EXPECT_TRUE(Messages().empty());
}

// Generated tables, their texts drawn from the characters the format has to carry (line breaks,
// ">", ",", ";", "#", digits, Cyrillic), read back into models equal to the ones written. Only
// "#13" and "#10" typed as text cannot come back, so "1" is left out of the texts.
TEST(TableFile, GeneratedTablesComeBackWhole) {
  std::mt19937 rng(1251);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string alphabet = std::string("aЖё>,;#03 |\t\r\n");
  auto text = [&]() {
    std::string out;
    for (int n = pick(0, 6); n > 0; --n)
      out += alphabet[static_cast<size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
    return out;
  };
  TableFolder dir;
  for (int round = 0; round < 150; ++round) {
    TTableModel t;
    t.SetColCount(round == 0 ? 100 : pick(1, 12));
    t.SetRowCount(round == 0 ? 100 : pick(1, 12));
    t.SetFixedCols(pick(0, 10));
    t.SetFixedRows(pick(0, 10));
    t.SetOffsLeft(pick(0, 50));
    t.SetOffsRight(pick(0, 50));
    t.SetOffsTop(pick(0, 50));
    t.SetOffsDown(pick(0, 50));
    for (int k = 0; k < TableFlagCount; ++k) t.SetFlag(static_cast<TableFlag>(k), pick(0, 1) == 1);
    t.SetTitleText(text());
    for (int c = 0; c < t.ColCount(); ++c) t.SetColWidth(c, pick(0, 400));
    for (int r = 0; r < t.RowCount(); ++r) t.SetRowHeight(r, pick(0, 400));
    for (int c = 0; c < t.ColCount(); ++c)
      for (int r = 0; r < t.RowCount(); ++r) t.SetCell(c, r, text());
    ASSERT_TRUE(WriteFileTable(t, dir.Path("gen.tbl")));
    TTableModel back;
    ASSERT_TRUE(ReadFileTable(back, dir.Path("gen.tbl")));
    ASSERT_EQ(ModelDump(back), ModelDump(t)) << round;
  }
}

// Each case reads its lines into a table that already holds a former table, then checks it.
TEST(TableFile, ReadingRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::function<void(const TTableModel&)> check;
  };
  const Case cases[] = {
      {"150 columns give 100", Tbl({"ColCount>150"}), [](const TTableModel& t) { EXPECT_EQ(t.ColCount(), 100); }},
      {"7 fixed columns after 5 columns give 4", Tbl({"ColCount>5", "FixedCols>7"}),
       [](const TTableModel& t) { EXPECT_EQ(t.FixedCols(), 4); }},
      {"fixed columns before the columns are clamped to the reset's one column", Tbl({"FixedCols>3", "ColCount>5"}),
       [](const TTableModel& t) { EXPECT_EQ(t.FixedCols(), 0); }},
      {"a left margin of 80 gives 50", Tbl({"OffsLeft>80"}), [](const TTableModel& t) { EXPECT_EQ(t.OffsLeft(), 50); }},
      {"a flag value 2 leaves the reset's off", Tbl({"VertLine>2"}),
       [](const TTableModel& t) { EXPECT_FALSE(t.Flag(TableFlag::VertLine)); }},
      {"a flag value 2 leaves an earlier on", Tbl({"VertLine>1", "VertLine>-1"}),
       [](const TTableModel& t) { EXPECT_TRUE(t.Flag(TableFlag::VertLine)); }},
      {"a key that comes again overrides", Tbl({"HorzLine>1", "ColCount>4", "HorzLine>0", "ColCount>2"}),
       [](const TTableModel& t) {
         EXPECT_FALSE(t.Flag(TableFlag::HorzLine));
         EXPECT_EQ(t.ColCount(), 2);
       }},
      {"the reduced and enlarged fonts exclude each other",
       Tbl({"TitlSize>1", "TitlSize1>1", "TitlAlnRight>1", "TitlAlnLeft>1"}),
       [](const TTableModel& t) {
         EXPECT_FALSE(t.Flag(TableFlag::TitlSize));
         EXPECT_TRUE(t.Flag(TableFlag::TitlSize1));
         EXPECT_TRUE(t.Flag(TableFlag::TitlAlnLeft));
         EXPECT_FALSE(t.Flag(TableFlag::TitlAlnRight));
       }},
      {"with both title sizes on the enlarged one wins, written first or last",
       Tbl({"TitlSize1>1", "TitlSize>1"}),
       [](const TTableModel& t) {
         EXPECT_FALSE(t.Flag(TableFlag::TitlSize));
         EXPECT_TRUE(t.Flag(TableFlag::TitlSize1));
       }},
      {"only the first > splits", Tbl({"ColCount>4", "RowCount>3", "3,2>a>b", "1,0>>"}),
       [](const TTableModel& t) {
         EXPECT_EQ(t.Cell(3, 2), "a>b");
         EXPECT_EQ(t.Cell(1, 0), ">");
       }},
      {"line breaks are decoded in the title and the cells", Tbl({"TitleText>один#13#10два", "0,0>#13x#10"}),
       [](const TTableModel& t) {
         EXPECT_EQ(t.TitleText(), "один\r\nдва");
         EXPECT_EQ(t.Cell(0, 0), "\rx\n");
       }},
      {"widths before the column count set the columns the grid had then", Tbl({"ColWidths>10;20;30;", "ColCount>3"}),
       [](const TTableModel& t) {
         EXPECT_EQ(t.ColWidth(0), 10);
         EXPECT_EQ(t.ColWidth(1), 55);  // the former table's width
         EXPECT_EQ(t.ColWidth(2), 55);
       }},
      {"heights take their fields in order, more fields than rows are left",
       Tbl({"RowCount>2", "RowHeights>30;40;50;"}),
       [](const TTableModel& t) {
         EXPECT_EQ(t.RowHeight(0), 30);
         EXPECT_EQ(t.RowHeight(1), 40);
         EXPECT_EQ(t.RowHeight(2), 55);
       }},
      {"lines without >, unknown keys and keys in another case are skipped",
       Tbl({"just text", "Colcount>7", "Foo>1", "", "ColCount>3"}),
       [](const TTableModel& t) { EXPECT_EQ(t.ColCount(), 3); }},
      {"cells outside 0..99 are skipped and the reading goes on",
       Tbl({"100,0>x", "-1,2>y", "0,100>z", "99,99>corner", "0,0>ok"}),
       [](const TTableModel& t) {
         EXPECT_EQ(t.Cell(0, 0), "ok");
         EXPECT_EQ(t.Cell(99, 99), "corner");
       }},
      {"lines ending in LF alone read the same", "ColCount>2\nRowCount>2\n1,1>x\n",
       [](const TTableModel& t) { EXPECT_EQ(GridDump(t), "|\n|x\n"); }},
      {"the former table is gone: title, flags, margins, sizes and cells", Tbl({"ColCount>3", "RowCount>2", "0,0>new"}),
       [](const TTableModel& t) {
         EXPECT_EQ(ModelDump(t),
                   "3x2 fixed 0,0 margins 0,0,0,0\nflags 00000000000000\ntitle \nwidths 55 55 55\n"
                   "heights 55 55\nnew||\n||\n");
       }},
  };
  TableFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableModel t;
    FillGrid(t, {{"old", "old", "old"}, {"old", "old", "old"}, {"old", "old", "old"}});
    t.SetFixedRows(1);
    t.SetOffsTop(5);
    t.SetTitleText("old title");
    for (int k = 0; k < TableFlagCount; ++k) t.SetFlag(static_cast<TableFlag>(k), k % 2 == 0);
    for (int k = 0; k < 100; ++k) {
      t.SetColWidth(k, 55);
      t.SetRowHeight(k, 55);
    }
    DeleteTableCol(t, 0);  // a step of the history
    ASSERT_TRUE(t.CanUndo());
    ASSERT_TRUE(ReadFileTable(t, dir.Write("case.tbl", c.bytes)));
    c.check(t);
    EXPECT_FALSE(t.CanUndo());
    EXPECT_TRUE(Messages().empty());
  }
}

TEST(TableFile, AMissingOrUnreadableFileLeavesTheTableAsItWas) {
  TableFolder dir;
  TTableModel t = QuarterTable();
  ASSERT_TRUE(SwapTableRows(t, 1, 1, true));
  const std::string before = ModelDump(t);

  const std::string missing = dir.Path("нет такого.tbl");
  EXPECT_FALSE(ReadFileTable(t, missing));
  std::filesystem::create_directory(ToFsPath(dir.Path("папка.tbl")));
  EXPECT_FALSE(ReadFileTable(t, dir.Path("папка.tbl")));
  const std::vector<std::pair<int, std::string>> expected = {
      {static_cast<int>(MsgKind::Warning), "Нет tbl-файла загрузки\r\n" + missing},
      {static_cast<int>(MsgKind::Error), "Файл " + dir.Path("папка.tbl") + "\r\nзанят другим Приложением"},
  };
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(ModelDump(t), before);
  EXPECT_TRUE(t.CanUndo());
}

// A value that is not a number ends the reading with one message naming the file and the line;
// what the lines before it set stays.
TEST(TableFile, ANonNumberEndsTheReadingAndKeepsWhatWasRead) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int badLine;
    std::string applied;  // ModelDump's first line and the title afterwards
  };
  const Case cases[] = {
      {"a size", {"ColCount>3", "TitleText>T", "RowCount>x7", "FixedRows>1"}, 3, "3x1 fixed 0,0|T"},
      {"the very first line", {"ColCount>x7", "RowCount>2"}, 1, "1x1 fixed 0,0|"},
      {"a flag", {"RowCount>4", "VertLine>on", "TitleText>T"}, 2, "1x4 fixed 0,0|"},
      {"a blank before the number", {"ColCount>2", "RowCount> 2"}, 2, "2x1 fixed 0,0|"},
      {"a cell column", {"ColCount>2", "a,1>x", "TitleText>T"}, 2, "2x1 fixed 0,0|"},
      {"an empty cell row", {"TitleText>T", "1,>x"}, 2, "1x1 fixed 0,0|T"},
      {"too few widths", {"ColCount>3", "ColWidths>10;20;", "TitleText>T"}, 2, "3x1 fixed 0,0|"},
  };
  TableFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestUi().Clear();
    TTableModel t;
    const std::string file = dir.Write("bad.tbl", Tbl(c.lines));
    EXPECT_FALSE(ReadFileTable(t, file));
    const std::string dump = ModelDump(t);
    EXPECT_EQ(dump.substr(0, dump.find(" margins")) + "|" + t.TitleText(), c.applied);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, static_cast<int>(MsgKind::Error));
    const std::string& text = messages[0].second;
    EXPECT_NE(text.find(file), std::string::npos) << text;
    EXPECT_NE(text.find("строка " + std::to_string(c.badLine) + ": " + c.lines[static_cast<size_t>(c.badLine - 1)]),
              std::string::npos)
        << text;
  }
  // The widths before the missing field were applied.
  TTableModel t;
  EXPECT_FALSE(ReadFileTable(t, dir.Write("short.tbl", Tbl({"ColCount>3", "ColWidths>10;20;"}))));
  EXPECT_EQ(t.ColWidth(0), 10);
  EXPECT_EQ(t.ColWidth(1), 20);
  EXPECT_EQ(t.ColWidth(2), TTableModel::DefaultColWidth);
}

// A write that fails part-way (here the file size limit stands in for a full disk) is reported
// and leaves the former file exactly as it was, with no work file left beside it.
// Rows with more cells than the table's columns: the first line of each such row past the
// columns, rows in order, whichever line sets the column count; cells of rows the table does not
// have, and places outside the 100 x 100, are not counted.
TEST(TableFile, RowsWithCellsPastTheColumnsAreFoundByTheirLines) {
  struct Case {
    const char* what;
    const char* bytes;
    std::vector<std::pair<int, std::string>> lines;
  };
  const Case cases[] = {
      {"within the columns", "ColCount>2\r\nRowCount>2\r\n0,0>a\r\n1,1>b\r\n", {}},
      {"rows of four cells over two columns",
       "ColCount>2\r\nRowCount>2\r\n0,0>a\r\n1,0>b\r\n2,0>c\r\n3,0>d\r\n0,1>e\r\n3,1>\r\n",
       {{5, "2,0>c"}, {8, "3,1>"}}},
      {"rows in order, whatever the order of the lines", "ColCount>1\r\nRowCount>3\r\n1,2>x\r\n1,0>y\r\n",
       {{4, "1,0>y"}, {3, "1,2>x"}}},
      {"the column count after the cells", "RowCount>1\r\n4,0>e\r\nColCount>4\r\n", {{2, "4,0>e"}}},
      {"rows past the table and places past 100", "ColCount>1\r\nRowCount>1\r\n1,1>x\r\n100,0>y\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableModel t;
    const TTableReadResult read = ParseTableFile(t, c.bytes);
    ASSERT_TRUE(read.Ok);
    std::vector<std::pair<int, std::string>> got;
    for (const TTableFileLine& l : read.BeyondColumns) got.emplace_back(l.Line, l.Text);
    EXPECT_EQ(got, c.lines);
  }
  // The warning names the file, the columns and at most five rows, then counts the cells past
  // the columns that it did not name: those of the rows left unnamed and the further ones of
  // the rows named.
  TTableModel t;
  std::string wide = "ColCount>1\r\nRowCount>7\r\n";
  for (int row = 0; row < 7; ++row) wide += "1," + std::to_string(row) + ">x\r\n";
  wide += "2,0>y\r\n3,0>z\r\n";
  const TTableReadResult read = ParseTableFile(t, wide);
  EXPECT_EQ(read.CellsBeyondColumns, 9);
  EXPECT_EQ(TableBeyondColumnsText("/t/w.tbl", t, read),
            "Файл /t/w.tbl\r\nВ строках таблицы больше ячеек, чем её столбцов (ColCount>1):\r\nстрока 3: 1,0>x\r\n"
            "строка 4: 1,1>x\r\nстрока 5: 1,2>x\r\nстрока 6: 1,3>x\r\nстрока 7: 1,4>x\r\n"
            "Ещё ячеек за последним столбцом: 4\r\nЯчейки за последним столбцом в таблицу не входят");
}

// Columns and rows a file gives past the 100 a table holds: the table takes 100, and the warning
// names the file, the count given, the first cell line past the limit and how many were left
// out; a file within the limit, or one whose cells past 100 lie outside the counts it gives,
// is not warned about.
TEST(TableFile, ColumnsAndRowsPastWhatATableHoldsAreCounted) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string warning;
  };
  const Case cases[] = {
      {"within the limit", "ColCount>100\r\nRowCount>100\r\n0,99>a\r\n", ""},
      {"cells past the counts given", "ColCount>2\r\nRowCount>2\r\n0,150>a\r\n150,0>b\r\n", ""},
      {"250 rows", "ColCount>1\r\nRowCount>250\r\n0,99>a\r\n0,100>b\r\n0,249>c\r\n",
       "Файл /t/l.tbl\r\nСтрок в файле таблицы больше, чем в неё входит (RowCount>250; не более 100):\r\n"
       "строка 4: 0,100>b\r\nСтрок, не вошедших в таблицу: 150"},
      {"130 columns, no cell past the limit", "RowCount>1\r\nColCount>130\r\n0,0>a\r\n",
       "Файл /t/l.tbl\r\nСтолбцов в файле таблицы больше, чем в неё входит (ColCount>130; не более 100):\r\n"
       "Столбцов, не вошедших в таблицу: 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableModel t;
    const TTableReadResult read = ParseTableFile(t, c.bytes);
    ASSERT_TRUE(read.Ok);
    EXPECT_LE(t.RowCount(), TTableModel::MaxCount);
    EXPECT_EQ(TablePastLimitText("/t/l.tbl", read), c.warning);
  }
}

TEST(TableFile, AFailedSaveKeepsTheFormerFile) {
  TableFolder dir;
  const std::string file = dir.Write("keep.tbl", "former bytes\r\n");
  TTableModel t = QuarterTable();

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 64;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = WriteFileTable(t, file);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(dir.Read("keep.tbl"), "former bytes\r\n");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path(""))) ++entries;
  EXPECT_EQ(entries, 1);

  // A folder that does not exist.
  EXPECT_FALSE(WriteFileTable(t, dir.Path("no/such/folder/t.tbl")));
  const std::vector<std::pair<int, std::string>> expected = {
      {static_cast<int>(MsgKind::Error), "Файл " + file + "\r\nПревышен допустимый размер файла"},
      {static_cast<int>(MsgKind::Error), "Файл " + dir.Path("no/such/folder/t.tbl") + "\r\nПапка не найдена"},
  };
  EXPECT_EQ(Messages(), expected);

  if (::geteuid() != 0) {  // a read-only folder binds everyone but root
    std::filesystem::permissions(dir.Path(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WriteFileTable(t, file));
    std::filesystem::permissions(dir.Path(""), std::filesystem::perms::owner_all);
    EXPECT_EQ(dir.Read("keep.tbl"), "former bytes\r\n");
  }
  // And a write that can succeed replaces the file whole.
  ASSERT_TRUE(WriteFileTable(t, file));
  EXPECT_EQ(dir.Read("keep.tbl"), FixtureBytes("quarter.tbl"));
}

}  // namespace

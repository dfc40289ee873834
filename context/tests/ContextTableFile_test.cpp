// The query file: byte-exact writing, reading, condition marks, failures.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "context/ContextErrors.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"

namespace {

// Saves tables to query files and loads them back, comparing exact bytes, rows and shown messages.
// Table builds rows in the order number, search, replacement, name, and Body reads a written file
// without its changing date line. Each save or load goes through Raise, which gives false on
// failure and leaves a message for TestUi to list. The last argument of both calls turns on
// numbered condition marks, and each file is loaded with the flag it was saved with.
ContextTable Table(std::initializer_list<ContextRow> rows) {
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", "Имя"};
  t.Rows = rows;
  return t;
}

std::string Body(const std::string& file) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes));
  // The header's date line changes with the clock: check its form and cut it.
  const size_t d = bytes.find("\r\n") + 2;
  // Searching from d makes d and e enclose the second line without its line end; the e + 2 below
  // drops that line end too, so the title runs straight on to the asterisks.
  const size_t e = bytes.find("\r\n", d);
  const std::string dateLine = bytes.substr(d, e - d);
  EXPECT_TRUE(std::regex_match(dateLine, std::regex(R"(\*\*\* \d\d\.\d\d\.\d{4} \( \d\d:\d\d \) \*\*\*)"))) << dateLine;
  return bytes.substr(0, d) + bytes.substr(e + 2);
}

TEST(ContextTableFile, WritesTheFormatByteForByte) {
  const std::string f = ProgramFile("_tabcnt.tab");
  // A record is a ~~name line, the search text, the replacement and a line of one space. The
  // unnamed second row is written as Контекст 2 after Контекст 1, and the wholly empty third row
  // is left out.
  ContextTable t = Table({{"", "a&b", "x", "Контекст 1"}, {"", "!c", "", ""}, {"", "", "", ""}});
  ASSERT_TRUE(Raise(SaveContextTable(t, f, false)));
  EXPECT_EQ(Body(f), "Контексты поиска и замены\r\n*******************************\r\n>\r\n"
                     "~~Контекст 1\r\na&b\r\nx\r\n \r\n~~Контекст 2\r\n!c\r\n\r\n \r\n");
  // When the first name has another form, the missing second name stays empty and its record opens
  // with a bare ~~ line.
  ContextTable named = Table({{"", "a", "", "a"}, {"", "b", "", ""}});
  ASSERT_TRUE(Raise(SaveContextTable(named, f, false)));
  EXPECT_EQ(Body(f), "Контексты поиска и замены\r\n*******************************\r\n>\r\n"
                     "~~a\r\na\r\n\r\n \r\n~~\r\nb\r\n\r\n \r\n");
}

TEST(ContextTableFile, RoundTripNumbersTheRowsAndAddsAnEmptyRow) {
  const std::string f = ProgramFile("q.tab");
  ContextTable t = Table({{"", "a", "1", "n1"}, {"", "!c", "2", ""}, {"", "<var>", "#[v]", ""}, {"", "<cnd>", "3", ""},
                          {"", "b", "", ""}});
  ASSERT_TRUE(Raise(SaveContextTable(t, f, false)));
  ContextTable back = Table({});
  ASSERT_TRUE(Raise(LoadContextTable(back, f, false)));
  ASSERT_EQ(back.RowCount(), 7);
  const char* numbers[] = {"1", "", "", "2", "3", ""};
  // Grid row 0 is the title row, hence r - 1. The rows with !c and var get no number and do not
  // advance the count: a is 1, cnd is 2, b is 3.
  for (int r = 1; r < back.RowCount(); ++r) EXPECT_EQ(back.GridRow(r).Number, numbers[r - 1]) << r;
  EXPECT_EQ(back.GridRow(1).Name, "n1");
  EXPECT_EQ(back.GridRow(3).Replace, "#[v]");
  EXPECT_EQ(back.GridRow(6).Search, "");
  // A search-only grid ignores the replacement column.
  ContextTable searchOnly = Table({});
  // Must be set before the load, which takes the flag from the table it fills; the file does hold
  // 1 as the first replacement.
  searchOnly.SearchOnly = true;
  ASSERT_TRUE(Raise(LoadContextTable(searchOnly, f, false)));
  EXPECT_EQ(searchOnly.GridRow(1).Replace, "");
}

TEST(ContextTableFile, ConditionMarksAreNumberedAndStripped) {
  // A mark gets the number of the alternative it opens. The first is therefore 2, even when
  // alternative 1 before it is empty.
  EXPECT_EQ(NumberConditionMarks("x::y::z"), "x:2:y:3:z");
  EXPECT_EQ(NumberConditionMarks("::z"), ":2:z");
  // A :: inside the brackets of a block function call is left alone and uses up no number, so the
  // mark after the call is 3.
  EXPECT_EQ(NumberConditionMarks("a::blockfind(p::q)::b"), "a:2:blockfind(p::q):3:b");
  EXPECT_EQ(StripConditionNumbers("x:2:y:13:z"), "x::y::z");
  EXPECT_EQ(StripConditionNumbers("blockx(a:2:b) :4:"), "blockx(a:2:b) ::");
  const std::string f = ProgramFile("_tmp.txt");
  ContextTable t = Table({{"", "x::y", "::z", ""}});
  ASSERT_TRUE(Raise(SaveContextTable(t, f, true)));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(f, bytes));
  EXPECT_NE(bytes.find("\r\nx:2:y\r\n:2:z\r\n"), std::string::npos);
  ContextTable back;
  ASSERT_TRUE(Raise(LoadContextTable(back, f, true)));
  EXPECT_EQ(back.GridRow(1).Search, "x::y");
  EXPECT_EQ(back.GridRow(1).Replace, "::z");
}

TEST(ContextTableFile, EveryCellComesBackFromTheConditionMarkMode) {
  // Text of a cell that looks like a numbered mark (a colon, digits, a colon) is escaped on
  // writing and comes back as it was; the marks themselves are numbered as always.
  const struct {
    const char* cell;
    // The escape puts 0: after the opening colon; real marks start at 2, so 0 can stand for a
    // plain colon on reading. In 1:2:3:4 the colon after 2 closes one look-alike and opens the
    // next, giving 1:0:2:0:3:4. In :5:: the colon after 5 also begins a real mark, giving :0:5:2:.
    const char* written;
  } cases[] = {
      {"12:30:45", "12:0:30:45"},
      {"x:0:", "x:0:0:"},
      {"a::b:7:c", "a:2:b:0:7:c"},
      {":5::", ":0:5:2:"},
      {"1:2:3:4", "1:0:2:0:3:4"},
      {"blockx(a:1:b) 1:2:", "blockx(a:1:b) 1:0:2:"},
      {"a:b::c:", "a:b:2:c:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberConditionMarks(c.cell), c.written) << c.cell;
    EXPECT_EQ(StripConditionNumbers(c.written), c.cell) << c.cell;
  }
  // Generated cells of colons, digits, quotes and block-function calls all come back.
  std::mt19937 random(17);
  // The lone colon is listed twice and so comes up more often. Brackets and quotes are drawn
  // independently, so unclosed calls and strings occur too.
  const std::vector<std::string> pieces = {":", ":", "::", "0", "1", "2", "12", "a", " ", "\"", "blockx(", ")", "|"};
  for (int n = 0; n < 20000; ++n) {
    std::string cell;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) cell += pieces[random() % pieces.size()];
    ASSERT_EQ(StripConditionNumbers(NumberConditionMarks(cell)), cell) << cell;
  }
  // Through the file, both cells of a row.
  const std::string f = ProgramFile("_tmp.txt");
  ContextTable t = Table({{"", "|1[t=12:30:45::t=x]|x", "#[\"12:30:45\"::\"x:0:\"]", ""}});
  ASSERT_TRUE(Raise(SaveContextTable(t, f, true)));
  ContextTable back;
  ASSERT_TRUE(Raise(LoadContextTable(back, f, true)));
  EXPECT_EQ(back.GridRow(1).Search, t.GridRow(1).Search);
  EXPECT_EQ(back.GridRow(1).Replace, t.GridRow(1).Replace);
}

TEST(ContextTableFile, FailuresLeaveTableAndFileAlone) {
  const std::string f = ProgramFile("keep.tab");
  ContextTable t = Table({{"", "a", "b", ""}});
  ASSERT_TRUE(Raise(SaveContextTable(t, f, false)));
  std::string before;
  ASSERT_TRUE(ReadWholeFile(f, before));
  // An empty table is refused and the old file stays.
  ContextTable empty = Table({{"", "", "", ""}});
  EXPECT_FALSE(Raise(SaveContextTable(empty, f, false)));
  std::string after;
  ASSERT_TRUE(ReadWholeFile(f, after));
  EXPECT_EQ(before, after);
  // A missing file and a file without records leave the table unchanged.
  const std::string noRecords = ProgramFile("none.tab");
  ASSERT_TRUE(WriteFileAtomic(noRecords, "Контексты поиска и замены\r\n>\r\n"));
  EXPECT_FALSE(Raise(LoadContextTable(t, ProgramFile("missing.tab"), false)));
  EXPECT_FALSE(Raise(LoadContextTable(t, noRecords, false)));
  // Still one row: a failed load neither clears the table nor adds the empty row that a successful
  // load appends.
  ASSERT_EQ(t.Rows.size(), 1u);
  EXPECT_EQ(t.Rows[0].Search, "a");
  const auto shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Некорректно задана таблица контекстов");
  // With a start position of 0, rfind can match only at the beginning, so this checks the prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(shown[1].rfind("Файл не существует\r\n", 0), 0u);
  EXPECT_EQ(shown[2], "Файл не содержит контексты поиска/замены");
}

TEST(ContextTableFile, AFailedWriteIsReportedAndLeavesNoFile) {
  // A failed write is reported, never taken for a saved table.
  const std::string f = ProgramFile("no-such-folder/q.tab");
  ContextTable t = Table({{"", "a", "b", ""}});
  EXPECT_FALSE(Raise(SaveContextTable(t, f, false)));
  EXPECT_FALSE(FileExists(f));
  const auto shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Ошибка ввода/вывода\r\n" + f);
}

TEST(ContextTableFile, StrayLinesBeforeARecordAreDroppedInPairs) {
  const std::string f = ProgramFile("stray.tab");
  ASSERT_TRUE(WriteFileAtomic(f, "t\r\n>\r\nstray\r\nnext\r\n~~n\r\ns\r\nr\r\n \r\n"));
  ContextTable t;
  ASSERT_TRUE(Raise(LoadContextTable(t, f, false)));
  // One record plus the empty row added by the loader; the stray pair produced no row of its own.
  ASSERT_EQ(t.Rows.size(), 2u);
  EXPECT_EQ(t.Rows[0].Name, "n");
  EXPECT_EQ(t.Rows[0].Search, "s");
}

}  // namespace

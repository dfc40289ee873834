// The store of saved queries and scripts: files made with their table, records written and read
// back, the stored text of a query (its separator of blanks in both directions) and the cached
// updates of the table model.
#include "pageblock/QueryStore.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlTableModel>
#include <QVariant>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }

ContextTable TableOf(const std::vector<std::pair<std::string, std::string>>& rows) {
  ContextTable t;
  for (const auto& [s, r] : rows) t.Rows.push_back({"", s, r, "name"});
  t.Rows.push_back({});
  return t;
}

std::vector<std::pair<std::string, std::string>> RowsOf(const ContextTable& t) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const ContextRow& r : t.Rows)
    if (!r.Search.empty() || !r.Replace.empty()) out.emplace_back(r.Search, r.Replace);
  return out;
}

class QueryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {QueryDataBaseName, ScriptDataBaseName}) std::filesystem::remove(ToFsPath(ProgramFile(f)));
  }
};

TEST_F(QueryStoreTest, AMissingFileIsCreatedWithItsTableAndKeepsRecords) {
  {
    TQueryStore store;
    ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
    EXPECT_EQ(store.FileName(), ProgramFile("KorvixC.db"));
    EXPECT_EQ(store.TableName(), "KorvixC");
    EXPECT_TRUE(FileExists(ProgramFile("KorvixC.db")));
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(store.Add("первый", "a"), 1);
    EXPECT_EQ(store.Add("второй", "b"), 2);
    EXPECT_EQ(store.Add("третий", "c"), 3);
  }
  TQueryStore store;
  ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
  // Numbers are never reused; Ord is the place by number and follows deletions.
  ASSERT_TRUE(store.Remove(2));
  EXPECT_FALSE(store.Remove(2));
  EXPECT_EQ(store.Add("четвертый", "d"), 4);
  const std::vector<TStoredRecord> list = store.List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Num, 1);
  EXPECT_EQ(list[0].Ord, 1);
  EXPECT_EQ(list[1].Num, 3);
  EXPECT_EQ(list[1].Ord, 2);
  EXPECT_EQ(list[2].Num, 4);
  EXPECT_EQ(list[2].Ord, 3);
  EXPECT_EQ(list[2].Discr, "четвертый");

  ASSERT_TRUE(store.Write(3, "третий (новый)", "x\r\ny"));
  EXPECT_FALSE(store.Write(99, "нет", "нет"));
  TStoredRecord r;
  ASSERT_TRUE(store.Read(3, r));
  EXPECT_EQ(r.Discr, "третий (новый)");
  EXPECT_EQ(r.DataEdit, "x\r\ny");
  EXPECT_FALSE(store.Read(2, r));
}

TEST_F(QueryStoreTest, TextsAreKeptAsUtf8AndScriptsUnchanged) {
  TQueryStore store;
  ASSERT_TRUE(store.Open(ScriptDataBaseName)) << store.Error();
  const std::string script = "#[Замена контекстов]\r\n  строка с Ёё и «кавычками»\r\n\r\n#[КОНЕЦ]\r\n";
  const int num = store.Add("Сценарий", script);
  ASSERT_GT(num, 0);
  QSqlQuery q(store.Database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT CAST(DataEdit AS BLOB) FROM KorvixS")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toByteArray().toStdString(), Cp1251ToUtf8(script));
  TStoredRecord r;
  ASSERT_TRUE(store.Read(num, r));
  EXPECT_EQ(r.DataEdit, script);
}

TEST_F(QueryStoreTest, AFileOfAnotherKindIsRefusedAndLeftAlone) {
  // An old table of the same name but another format.
  const std::string old = std::string("\x05\x0b\x00\x00Paradox table", 17) + std::string(3000, '\x01');
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("KorvixC.db"), old));
  TQueryStore store;
  EXPECT_FALSE(store.Open(QueryDataBaseName));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_NE(store.Error().find("Файл не является базой данных Korvix"), std::string::npos) << store.Error();
  EXPECT_NE(store.Error().find(ProgramFile("KorvixC.db")), std::string::npos);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("KorvixC.db"), bytes));
  EXPECT_EQ(bytes, old);

  // A folder that does not exist cannot hold the file.
  EXPECT_FALSE(store.Open(ProgramDir() + "no/such/folder/KorvixS.db"));
  EXPECT_NE(store.Error().find("Ошибка открытия базы данных"), std::string::npos) << store.Error();
}

TEST(QueryText, StoredLinesAndTheGrowingSeparator) {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    Rows rows;
    std::string text;
    Rows readBack;  // the rows read from the text: the stored rows, trimmed, without empty ones
  };
  const Case cases[] = {
      // The two rows of the usual example: names are dropped, an empty replacement leaves the blanks.
      {{{"a  b", "c"}, {"x", ""}}, "a  b" + Blanks(25) + "c\r\nx" + Blanks(25) + "\r\n", {{"a  b", "c"}, {"x", ""}}},
      // Cells are trimmed; rows empty in both cells are left out; a replacement without a search
      // context stays a replacement.
      {{{"  s ", " r  "}, {"", ""}, {"", "only"}},
       "s" + Blanks(25) + "r\r\n" + Blanks(25) + "only\r\n",
       {{"s", "r"}, {"", "only"}}},
      // A search context holding 25 blanks lengthens the separator for its row and all after it.
      {{{"a", "1"}, {"p" + Blanks(25) + "q", "2"}, {"z", "3"}},
       "a" + Blanks(25) + "1\r\np" + Blanks(25) + "q" + Blanks(26) + "2\r\nz" + Blanks(26) + "3\r\n",
       {{"a", "1"}, {"p" + Blanks(25) + "q", "2"}, {"z", "3"}}},
      // 27 blanks in a search context: the separator grows past them.
      {{{"p" + Blanks(27) + "q", "r"}}, "p" + Blanks(27) + "q" + Blanks(28) + "r\r\n", {{"p" + Blanks(27) + "q", "r"}}},
      // A replacement context with a longer run of blanks than the separator: as long as it.
      {{{"s", "u" + Blanks(30) + "v"}}, "s" + Blanks(30) + "u" + Blanks(30) + "v\r\n", {{"s", "u" + Blanks(30) + "v"}}},
      {{}, "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QueryTextOfTable(TableOf(c.rows)), c.text);
    EXPECT_EQ(RowsOf(TableOfQueryText(c.text)), c.readBack);
  }
}

TEST(QueryText, ReadingLines) {
  struct Case {
    std::string line;
    std::string search;
    std::string replace;
  };
  const Case cases[] = {
      // No run of 25 blanks: the line is all search context, short runs included.
      {"a  b", "a  b", ""},
      {"x" + Blanks(24) + "y", "x" + Blanks(24) + "y", ""},
      {"  x" + Blanks(25), "x", ""},
      {Blanks(25) + "r", "", "r"},
      {"  s" + Blanks(25) + "r", "s", "r"},
      // The longest run is the separator; the first of several equally long ones.
      {"a" + Blanks(25) + "b", "a", "b"},
      {"a" + Blanks(25) + "b" + Blanks(26) + "c", "a" + Blanks(25) + "b", "c"},
      {"a" + Blanks(26) + "b" + Blanks(26) + "c", "a", "b" + Blanks(26) + "c"},
      {"Привет" + Blanks(25) + "#1 мир  ", "Привет", "#1 мир"},
  };
  for (const Case& c : cases) {
    const ContextTable t = TableOfQueryText(c.line + "\r\n");
    ASSERT_EQ(t.Rows.size(), 2u) << c.line;
    EXPECT_EQ(t.Rows[0].Search, c.search) << c.line;
    EXPECT_EQ(t.Rows[0].Replace, c.replace) << c.line;
  }
  // Rows are numbered in their number cells, their comments left empty (the stored text has
  // none), and one empty row ends the table.
  const ContextTable t = TableOfQueryText("a\r\nb" + Blanks(25) + "c\r\n");
  ASSERT_EQ(t.Rows.size(), 3u);
  EXPECT_EQ(t.Rows[0].Number, "1");
  EXPECT_EQ(t.Rows[1].Number, "2");
  EXPECT_EQ(t.Rows[0].Name, "");
  EXPECT_EQ(t.Rows[1].Name, "");
  EXPECT_TRUE(t.Rows[2].Search.empty() && t.Rows[2].Number.empty());
}

TEST_F(QueryStoreTest, AQueryWithTwentyFiveBlanksRoundTripsThroughTheFile) {
  const ContextTable table = TableOf({{"%|1|начало", "#1"},
                                      {"поиск" + Blanks(25) + "внутри", "замена" + Blanks(3) + "x"},
                                      {"после", ""},
                                      {"", "#[ {1} & \"a\" ]"}});
  {
    TQueryStore store;
    ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
    ASSERT_GT(store.Add("запрос", QueryTextOfTable(table)), 0);
  }
  TQueryStore store;
  ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
  const std::vector<TStoredRecord> list = store.List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(RowsOf(TableOfQueryText(list[0].DataEdit)), RowsOf(table));
}

TEST_F(QueryStoreTest, CachedUpdatesOfTheModelAreAppliedOrCancelled) {
  TQueryStore store;
  ASSERT_TRUE(store.Open(QueryDataBaseName)) << store.Error();
  ASSERT_EQ(store.Add("один", "1"), 1);
  ASSERT_EQ(store.Add("два", "2"), 2);
  {
    auto model = store.CreateTableModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(1, StoreOrd)).toInt(), 2);
    // Edit, insert and delete stay in the model.
    ASSERT_TRUE(model->setData(model->index(0, StoreDiscr), ToQt("один (изм.)")));
    ASSERT_TRUE(model->insertRow(2));
    ASSERT_TRUE(model->setData(model->index(2, StoreDiscr), ToQt("новый")));
    ASSERT_TRUE(model->removeRow(1));
    EXPECT_TRUE(model->isDirty());
    ASSERT_EQ(store.List().size(), 2u);
    EXPECT_EQ(store.List()[0].Discr, "один");
    // Cancelled: the model shows the file again.
    model->revertAll();
    EXPECT_FALSE(model->isDirty());
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(FromQt(model->data(model->index(0, StoreDiscr)).toString()), "один");

    ASSERT_TRUE(model->setData(model->index(0, StoreDiscr), ToQt("один (изм.)")));
    ASSERT_TRUE(model->insertRow(2));
    ASSERT_TRUE(model->setData(model->index(2, StoreDiscr), ToQt("новый")));
    ASSERT_TRUE(model->setData(model->index(2, StoreDataEdit), ToQt("x" + Blanks(25) + "y")));
    ASSERT_TRUE(model->removeRow(1));
    ASSERT_TRUE(store.ApplyModelUpdates(*model)) << store.Error();
    EXPECT_FALSE(model->isDirty());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(1, StoreNum)).toInt(), 3);
    EXPECT_EQ(model->data(model->index(1, StoreOrd)).toInt(), 2);
  }
  const std::vector<TStoredRecord> list = store.List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Discr, "один (изм.)");
  EXPECT_EQ(list[1].Num, 3);
  EXPECT_EQ(list[1].Ord, 2);
  EXPECT_EQ(list[1].Discr, "новый");
  EXPECT_EQ(list[1].DataEdit, "x" + Blanks(25) + "y");
}

}  // namespace

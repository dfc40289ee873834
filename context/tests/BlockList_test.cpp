// BlockList: the system lists of a run, their items, their exchange with texts, cells,
// variables and files, and the "<lst>" declarations that load them.
#include <gtest/gtest.h>

#include "context/BlockFunctions.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/ContextTable.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

#include "BlockTesting.h"

namespace {

// Fixture that gives each test a reset run and freshly created system stores, then calls
// ExecBlockList directly with positional text parameters and compares list items, cells, variables
// and messages.
class BlockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    LangRun = TLangRunState{};
    ResetContextStateForTests();
    CreateSysStores();
  }
  // operation, first object, second object, index, delimiter
  static bool List(const Lines& given) {
    // Missing trailing parameters are padded: the index with an empty text, the delimiter with one
    // blank. A call that passes "" as fifth parameter therefore differs from one that leaves it
    // out. More than five values would write past the end of p.
    Lines p = {"", "", "", "", " "};
    for (size_t i = 0; i < given.size(); ++i) p[i] = given[i];
    TStringList params;
    for (const std::string& s : p) params.Add(s);
    return ExecBlockList(params);
  }
  // Resolves the name through ReadSysListRef and returns the registry's own list by reference, so
  // lines added here are what the next BlockList call works on.
  static TStringList& L(int n) {
    int index = -1;
    std::string number;
    EXPECT_TRUE(ReadSysListRef("syslist" + std::to_string(n), index, number, 1));
    return SysListRegistry->List(index);
  }
  static Lines Items(int n) {
    Lines l;
    for (int i = 0; i < L(n).Count(); ++i) l.push_back(L(n)[i]);
    return l;
  }
  static void Set(int n, const Lines& items) {
    L(n).Clear();
    for (const std::string& s : items) L(n).Add(s);
  }
};

TEST_F(BlockListTest, ItemsAddedInsertedReadWrittenAndDeleted) {
  ASSERT_TRUE(List({"ladd", "abc", "syslist2"}));
  ASSERT_TRUE(List({"ladd", "de f", "syslist2"}));
  // Indexes count from 1, so the new item goes before "abc" and pushes it to position 2, which the
  // lsetstr below then overwrites.
  ASSERT_TRUE(List({"lins", "first", "syslist2", "1"}));
  EXPECT_EQ(Items(2), (Lines{"first", "abc", "de f"}));
  ASSERT_TRUE(List({"lsetstr", "ABC", "syslist2", "2"}));
  ASSERT_TRUE(List({"lgetstr", "syslist2", "sysvar3", "2"}));
  EXPECT_EQ(SysVarValues[3], "ABC");
  // Cell numbers in braces count from 1 as well: {{2}} is ArchiveCells[1], and no cell exists
  // before this call.
  ASSERT_TRUE(List({"lcount", "syslist2", "{{2}}"}));
  EXPECT_EQ(ArchiveCells[1], "3");  // a cell written is made
  // rdtext joins the items with line breaks between them and none after the last. The same text
  // then shows the difference between adtext, which adds it as one item, and ldtext, which
  // replaces the list by its lines.
  ASSERT_TRUE(List({"rdtext", "syslist2", "sysvar1"}));
  EXPECT_EQ(SysVarValues[1], "first\r\nABC\r\nde f");
  ASSERT_TRUE(List({"adtext", "sysvar1", "syslist4"}));
  EXPECT_EQ(Items(4), (Lines{"first\r\nABC\r\nde f"}));
  ASSERT_TRUE(List({"ldtext", "sysvar1", "syslist4"}));
  EXPECT_EQ(Items(4), (Lines{"first", "ABC", "de f"}));
  ASSERT_TRUE(List({"lcopy", "syslist4", "syslist5"}));
  EXPECT_EQ(Items(5), (Lines{"first", "ABC", "de f"}));
  // Source and target are the same list here; clearing the target before reading the source would
  // lose the items.
  ASSERT_TRUE(List({"lcopy", "syslist5", "syslist5"}));
  EXPECT_EQ(Items(5), (Lines{"first", "ABC", "de f"}));
  ASSERT_TRUE(List({"lclear", "syslist5"}));
  EXPECT_TRUE(Items(5).empty());
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(BlockResultStatus(BlockGroup::List), "true");
}

TEST_F(BlockListTest, DeletingRangesCountsFromTheEndAndIgnoresWhatDoesNotFit) {
  const struct {
    const char* index;
    Lines want;
  } cases[] = {{"2..-1", {"1"}},
               {"3", {"1", "2", "4", "5"}},
               {"-2..-1", {"1", "2", "3"}},
               {"4..2", {"1", "2", "3", "4", "5"}},
               {"0..2", {"1", "2", "3", "4", "5"}},
               {"5..9", {"1", "2", "3", "4", "5"}}};
  // With five items "2..-1" means 2 to 5 and "-2..-1" means 4 to 5. A backward range, a start of 0
  // or an end past the last item deletes nothing, yet the call still succeeds.
  for (const auto& c : cases) {
    Set(1, {"1", "2", "3", "4", "5"});
    EXPECT_TRUE(List({"ldel", "syslist1", "", c.index})) << c.index;
    EXPECT_EQ(Items(1), c.want) << c.index;
  }
}

TEST_F(BlockListTest, LexemesInAndOut) {
  const struct {
    const char* text;
    const char* delim;
    Lines want;
  } split[] = {
      {"a, b, c", ",", {"a", " b", " c"}},  // plain fields keep their blanks
      {"one \"two words\" three", " ", {"one", "two words", "three"}},
      {"  a   b ", " ", {"a", "b"}},
      {"\"a b\"", " ", {"a", "b"}},  // a text quoted whole loses the quotes first
      {"x;;y;", ";", {"x", "", "y", ""}},
      {"a  b", "  ", {"a", "b"}},
  };
  // With ";" two delimiters in a row and one at the end each give an empty item, so "x;;y;" makes
  // four. With blanks, runs count as one separator and leading or trailing ones give nothing.
  for (const auto& c : split) {
    ASSERT_TRUE(List({"ldlexm", c.text, "syslist1", "", c.delim})) << c.text;
    EXPECT_EQ(Items(1), c.want) << c.text;
  }
  // An item holding the delimiter is quoted so that it stays one field. The line break in the
  // third item is written as the delimiter, which makes "d;e" and so needs quotes too.
  Set(1, {"a", "b;c", "d\r\ne"});
  ASSERT_TRUE(List({"svlexm", "syslist1", "sysvar1", "", ";"}));
  EXPECT_EQ(SysVarValues[1], "a;\"b;c\";\"d;e\"");
  // A delimiter of two blanks is written as a single blank between the items, and the item with a
  // blank inside is quoted.
  Set(1, {"a b", "c"});
  ASSERT_TRUE(List({"svlexm", "syslist1", "{{1}}", "", "  "}));
  EXPECT_EQ(ArchiveCells[0], "\"a b\" c");
  ASSERT_TRUE(List({"svlexm", "syslist1", "sysvar2", "", ""}));  // no delimiter at all
  EXPECT_EQ(SysVarValues[2], "a bc");
}

TEST_F(BlockListTest, ListFilesLoadedAndSaved) {
  const std::string file = ProgramFile("список.txt");
  // The break after the last line ends that line and starts no new one, so the load gives two
  // items and not three. Saving writes a break after the last item again.
  ASSERT_TRUE(WriteFileAtomic(file, "путь/один\r\nпуть/два\r\n"));
  ASSERT_TRUE(List({"ldfile", file, "syslist3"}));
  EXPECT_EQ(Items(3), (Lines{"путь/один", "путь/два"}));
  L(3).Add("путь/три");
  ASSERT_TRUE(List({"svfile", "syslist3", file}));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "путь/один\r\nпуть/два\r\nпуть/три\r\n");
  // Only an existing file is loaded or written over.
  const std::string absent = ProgramFile("нет.txt");
  EXPECT_FALSE(List({"ldfile", absent, "syslist3"}));
  EXPECT_FALSE(List({"svfile", "syslist3", absent}));
  EXPECT_FALSE(FileExists(absent));
  // The refused load came before the list was touched: the three items are still there.
  EXPECT_EQ(Items(3).size(), 3u);
}

TEST_F(BlockListTest, RefusedCallsChangeNothing) {
  // One cell exists, so {{1}} is a real cell that ladd still refuses as a target, while {{7}} lies
  // beyond the cells and cannot be read.
  ArchiveCells.Add("cell");
  const struct {
    Lines params;
    const char* message;
  } cases[] = {
      {{"lpush", "a", "syslist1"}, "недопустимая операция> lpush"},
      {{"ladd", "a", "sysvar1"}, "недопустимый параметр чтения/записи> sysvar1"},
      {{"ladd", "a", "{{1}}"}, "недопустимый параметр чтения/записи> {{1}}"},
      {{"lins", "a", "syslist1", "3"}, "индекс> 3 не соответствует размеру списка> syslist1"},
      {{"lins", "a", "syslist1", ""}, "недопустимый индекс списка> "},
      {{"lgetstr", "syslist1", "sysvar1", "0"}, "индекс> 0 не соответствует размеру списка> syslist1"},
      {{"lgetstr", "syslist1", "sysvar1", "1x"}, "недопустимый индекс списка> 1x"},
      {{"lgetstr", "syslist1", "syslist2", "1"}, "недопустимый параметр чтения/записи> syslist2"},
      {{"lsetstr", "sysvar1", "syslist1", "1"}, "недопустимый параметр чтения/записи> sysvar1"},
      {{"ldel", "syslist1", "", "a..b"}, "недопустимый индекс списка> a..b"},
      {{"lcount", "a", "sysvar1"}, "недопустимый параметр чтения/записи> a"},
      {{"adtext", "syslist2", "syslist1"}, "недопустимый параметр чтения/записи> syslist2"},
      {{"svlexm", "syslist1", "syslist2"}, "недопустимый параметр чтения/записи> syslist2"},
      {{"rdtext", "{{7}}", "sysvar1"}, "нет архива чтения"},
      {{"ldlexm", "{{2", "syslist1"}, "недопустимый параметр чтения/записи> {{2"},
      {{"ladd", "{{x}}", "syslist1"}, "недопустимый номер блока> x"},
      {{"ladd", "the sysvar1 text", "syslist1"}, "недопустимый параметр чтения/записи> the sysvar1 text"},
      {{"ladd", "a", "syslist999999"}, "недопустимый номер блока> 999999"},
  };
  // The list has two items, so lins at 3 is refused: inserting directly behind the last item is
  // not an append. Refilling the list in each round keeps one case from hiding the damage of
  // another.
  for (const auto& c : cases) {
    Set(1, {"x", "y"});
    TestUi().Clear();
    EXPECT_FALSE(List(c.params)) << c.message;
    EXPECT_EQ(LastMessage(), std::string("Функция BlockList:\r\n") + c.message);
    EXPECT_EQ(Items(1), (Lines{"x", "y"}));
    EXPECT_EQ(ArchiveCells.Count(), 1);
    EXPECT_EQ(BlockResultStatus(BlockGroup::List), "false");
  }
}

TEST_F(BlockListTest, ListDeclarationsWithAValueAreLoaded) {
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  // The declarations take the system lists in their order: names fills syslist0 with three items,
  // and the empty brackets leave syslist1 without items.
  t.Rows.push_back({"", "<lst>|*|", "#[names=(x,y,z); empty=()]", ""});
  t.Rows.push_back({"", "a", "b", ""});
  ASSERT_TRUE(Raise(BuildContextLists(t))) << LastMessage();
  EXPECT_EQ(Items(0), (Lines{"x", "y", "z"}));
  EXPECT_TRUE(Items(1).empty());
  FreeContextLists(SearchPatList, ReplacePatList);
}

}  // namespace

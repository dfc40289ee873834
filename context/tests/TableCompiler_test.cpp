// Compiling whole context tables: row kinds, headers, declarations, conditions, messages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"

namespace {

// Compiling writes to program-wide lists and to the edit record EDR, so every test starts from
// reset state with a new record. The order in SetUp puts both resets before the record is created.
class TableCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
  }
  void TearDown() override { FreeEditRec(); }

  // Each pair fills the second and third cells of a four-cell row, the search and the replacement;
  // the outer cells stay empty. The tests count rows from 0, while row messages count the first
  // one as 2.
  static ContextTable Table(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [s, r] : rows) t.Rows.push_back({"", s, r, ""});
    return t;
  }
};

TEST_F(TableCompilerTest, RowKindsGiveEntriesOnlyForOrdinaryAndBoundaryRows) {
  // Seven rows give five entries: the "!" row and the row with an empty search cell yield nothing.
  // From there on list indexes and table rows differ, so "|2.find|d{e}", the fifth row, is entry
  // 2.
  ContextTable t = Table({{"! a comment", "x"},
                          {"abc", "x"},
                          {"", "ignored"},
                          {"<!>", "#[1]"},
                          {"|2.find|d{e}", "#1"},
                          {"<var>", ""},
                          {"<!!>|3|", "y"}});
  ASSERT_TRUE(Raise(BuildContextLists(t)));
  ASSERT_EQ(SearchPatList.size(), 5u);
  ASSERT_EQ(ReplacePatList.size(), 5u);
  EXPECT_EQ(SearchPatList[0]->Text, "abc");
  EXPECT_EQ(DumpSearchLine(*SearchPatList[1]), "@<!> /");
  // The dump shows the pattern without its header, and the braces around e appear as group 1.
  EXPECT_EQ(DumpSearchLine(*SearchPatList[2]), "@d { &1(@e /) } /");
  EXPECT_EQ(SearchPatList[2]->GroupCount, 1);
  EXPECT_EQ(ReplacePatList[2]->Text, "#1");
  // "<var>" with an empty replacement is an ordinary row searching its own text.
  EXPECT_EQ(DumpSearchLine(*SearchPatList[3]), "@<var> /");
  EXPECT_EQ(DumpSearchLine(*SearchPatList[4]), "@<!!> /");
  // One condition record per compiled row, with the row's label.
  ASSERT_EQ(EDR->RowConditions.size(), 5u);
  // Records are found by the same index as the compiled entries, not by table row. The label keeps
  // the whole "2.find", and a row without a header has an empty one.
  EXPECT_EQ(RowCondition(2)->Label, "2.find");
  EXPECT_EQ(RowCondition(0)->Label, "");
  // Counters grown to the highest header number; group starts of rows without a header.
  EXPECT_EQ(EDR->ContextCounters.size(), 4u);
  // A group flag holds the 1-based entry number of the first row with that header. "abc" has no
  // header and is entry 0, so flag 0 is 1.
  ASSERT_GE(EDR->GroupFlags.size(), 1u);
  EXPECT_EQ(EDR->GroupFlags[0], 1);
  FreeContextLists(SearchPatList, ReplacePatList);
  EXPECT_TRUE(SearchPatList.empty());
  EXPECT_TRUE(ReplacePatList.empty());
}

// A table without a single search pattern is a success, not an error: the lists stay empty and no
// message is shown.
TEST_F(TableCompilerTest, OnlyCommentsCompileToEmptyLists) {
  ContextTable t = Table({{"!one", ""}, {"!two", "x"}});
  EXPECT_TRUE(Raise(BuildContextLists(t)));
  EXPECT_TRUE(SearchPatList.empty());
  EXPECT_TRUE(TestUi().records.empty());
}

// The header keeps only the part before the dot, while the label keeps all of it. Blanks around
// the number are dropped, as in "| 4 [a>1]|x|y", and bars after the header belong to the body. In
// "|5[s@]|t]|b" the "]" behind "@" does not end the condition, so the condition is "s@]|t" and the
// bar inside it does not end the header.
TEST_F(TableCompilerTest, CellHeaderSplitsIntoItsParts) {
  const struct {
    const char* cell;
    const char* header;
    const char* label;
    const char* cond;
    const char* body;
  } cases[] = {
      {"abc", "", "", "", "abc"},
      {"|3.find|x", "|3|", "3.find", "", "x"},
      {"||x", "", "", "", "x"},
      {"|*|x", "|*|", "*", "", "x"},
      {"| 4 [a>1]|x|y", "|4|", "4", "a>1", "x|y"},
      {"|5[s@]|t]|b", "|5|", "5", "s@]|t", "b"},
  };
  for (const auto& c : cases) {
    const ContextHeaderParts p = SplitContextHeader(c.cell);
    EXPECT_EQ(p.Header, c.header) << c.cell;
    EXPECT_EQ(p.Label, c.label) << c.cell;
    EXPECT_EQ(p.Condition, c.cond) << c.cell;
    EXPECT_EQ(p.Body, c.body) << c.cell;
  }
  // A header number is up to six digits between the bars; anything else is group 0.
  for (const auto& [header, number] : std::vector<std::pair<std::string, int>>{{"|12|", 12},
                                                                              {"", 0},
                                                                              {"||", 0},
                                                                              {"|*|", 0},
                                                                              {"|1a|", 0},
                                                                              {"|-1|", 0},
                                                                              {"|123456|", 123456},
                                                                              {"|1234567|", 0},
                                                                              {"|007|", 7}})
    EXPECT_EQ(GetHeaderNumber(header), number) << header;
  EXPECT_EQ(GetContextHeaderKey("|3.find|x"), "|3|");
}

// Row 0 carries "3.7" and is selected under the current header "|7|", so the part after the dot
// counts here although the row's header is "|3|". Row 1 with header 4 is not selected until the
// current header becomes "|*|".
TEST_F(TableCompilerTest, SelectionFollowsTheCurrentGroupHeader) {
  ContextTable t = Table({{"|3.7|a", ""}, {"|4|b", ""}});
  ASSERT_TRUE(Raise(BuildContextLists(t)));
  CurrentGroupHeader = "|7|";
  EXPECT_TRUE(IsContextSelected(0));
  EXPECT_FALSE(IsContextSelected(1));
  CurrentGroupHeader = "|*|";
  EXPECT_TRUE(IsContextSelected(1));
}

// Slots are numbered in one sequence over variables and lists: a is 0, b is 1, names is 2, and the
// local c goes on with 3. The prefix tells the kind, so names turns into syslist2 and c into
// sysvar3. The undeclared word "other" stays as written.
TEST_F(TableCompilerTest, DeclarationsBecomeSlotsAndAreSubstituted) {
  ContextTable t = Table({{"<var>|*|", "#[a; b;]"},
                          {"<lst>|*|", "#[names]"},
                          {"<var>|2|", "#[c]"},
                          {"|2.x|a{c}", "#[c + a + names + other]"},
                          {"b", "c"}});
  ASSERT_TRUE(Raise(BuildContextLists(t))) << (TestUi().records.empty() ? "" : TestUi().records[0].text);
  // The declarations under "|*|" share entry 0, variables and lists together, and those of header
  // 2 are in entry 4.
  ASSERT_EQ(DeclList.size(), 5u);
  ASSERT_EQ(DeclList[0].Count(), 3);
  EXPECT_EQ(DeclList[0][0], "a");
  // The object beside a name marks its kind: FalseMarkerList for a variable, TrueMarkerList for a
  // list.
  EXPECT_EQ(DeclList[0].Object(0), FalseMarkerList);
  EXPECT_EQ(DeclList[0].Object(2), TrueMarkerList);
  EXPECT_EQ(DeclList[4][0], "c");
  // The compiled text keeps the header, and names are replaced both outside and inside the braces.
  EXPECT_EQ(SearchPatList[0]->Text, "|2.x|sysvar0{sysvar3}");
  EXPECT_EQ(ReplacePatList[0]->Text, "#[sysvar3 + sysvar0 + syslist2 + other]");
  // A row of another header does not see the local name.
  EXPECT_EQ(SearchPatList[1]->Text, "sysvar1");
  EXPECT_EQ(ReplacePatList[1]->Text, "c");
}

// The stores must exist before the compile, because the declared values are written into them at
// the slot of each name. "{{1}}" takes the first archive cell, so c in slot 2 becomes "seven".
TEST_F(TableCompilerTest, GlobalValuesGoIntoTheSystemStores) {
  CreateSysStores();
  ArchiveCells.Add("seven");
  ContextTable t = Table({{"<var>|*|", "#[a=5; b; c={{1}}]"}, {"a", "b"}});
  ASSERT_TRUE(Raise(BuildContextLists(t))) << (TestUi().records.empty() ? "" : TestUi().records[0].text);
  ASSERT_GE(SysVarValues.Count(), 3);
  EXPECT_EQ(SysVarValues[0], "5");
  EXPECT_EQ(SysVarValues[2], "seven");
  EXPECT_EQ(SearchPatList[0]->Text, "sysvar0");
  std::string declared;
  EXPECT_TRUE(ReadWholeFile(ProgramFile("_declf.txt"), declared));
  // A list with a value is loaded by the list block function, its items split at ",".
  TestUi().Clear();
  // Slot numbers start again with each compile: names is the first declaration of this table and
  // is reached as syslist0, although the table before it had used slots 0 to 2.
  ContextTable lists = Table({{"<lst>|*|", "#[names=(x,y,z)]"}, {"a", ""}});
  EXPECT_TRUE(Raise(BuildContextLists(lists)));
  EXPECT_TRUE(TestUi().Texts("message").empty());
  int index = -1;
  std::string number;
  ASSERT_TRUE(ReadSysListRef("syslist0", index, number, 1));
  EXPECT_EQ(SysListRegistry->List(index).Text(), "x\r\ny\r\nz\r\n");
}

// The number after ">" is the 1-based place in the list, whatever the order of writing: ">3" lands
// at index 2 and ">1" at index 0. The unused place 2 is filled with a single blank so that the
// later index holds. Conditions under "|*|" go to entry 0 and those without a header to entry 1,
// and neither row leaves a search pattern.
TEST_F(TableCompilerTest, ConditionRowsFillTheConditionListByScope) {
  ContextTable t = Table({{"<cnd>", "#[>3: a>1; >1:b=2;]"}, {"<cnd>|*|", "#[>1:x]"}, {"q", ""}});
  ASSERT_TRUE(Raise(BuildContextLists(t)));
  ASSERT_EQ(CondList.size(), 2u);
  ASSERT_EQ(CondList[1].Count(), 3);
  EXPECT_EQ(CondList[1][0], "b=2");
  EXPECT_EQ(CondList[1][1], " ");
  EXPECT_EQ(CondList[1][2], "a>1");
  EXPECT_EQ(CondList[0][0], "x");
  EXPECT_EQ(SearchPatList.size(), 1u);
}

// Row messages give the row's index plus 2 and then the text of the cell at fault, so the fifth
// row is reported as 6. An "&" in the cell is shown doubled. The last case differs: the context
// compiler reports first, and the table's closing message counts from 1, so the second row is 2
// there.
TEST_F(TableCompilerTest, TableErrorsNameTheRow) {
  const std::string s = "Ошибка в контексте поиска:\r\nстрока ";
  const std::string r = "Ошибка в контексте замены:\r\nстрока ";
  const struct {
    std::vector<std::pair<const char*, const char*>> rows;
    std::vector<std::string> messages;
  } cases[] = {
      {{{"|x|a", ""}}, {s + "2,\r\n|x|a"}},
      {{{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"|y|&e", ""}}, {s + "6,\r\n|y|&&e"}},
      {{{"|3[a>1", ""}}, {s + "2,\r\n|3[a>1"}},
      {{{"<var>|3.x|", "#[a]"}}, {s + "2,\r\n<var>|3.x|"}},
      {{{"<var>", "a;b"}}, {s + "2,\r\n<var>"}},
      {{{"<cnd>", "#[3: a]"}}, {r + "2,\r\n#[3: a]"}},
      {{{"<cnd>", "#[>x: a]"}}, {s + "2,\r\n<cnd>"}},
      {{{"<cnd>", "#[>0: a]"}}, {r + "2,\r\n#[>0: a]"}},
      {{{"<var>|*|", "#[v]"}, {"|*|v", ""}}, {r + "3,\r\n"}},
      // former bug: a header of seven digits passed here and counted as header 0 later
      {{{"|123456|a", ""}, {"|1234567|a", ""}}, {s + "3,\r\n|1234567|a"}},
      {{{"a", ""}, {"ab|c", ""}},
       {"Ошибка в контексте поиска:\r\nab|c\r\nнекорректное использование  '|'", "Ошибка в таблице контекстов:\r\nстрока 2"}},
  };
  for (const auto& c : cases) {
    // Messages pile up in the test UI, so it is emptied before each case; otherwise the comparison
    // would also see those of earlier cases.
    TestUi().Clear();
    ContextTable t;
    for (const auto& [a, b] : c.rows) t.Rows.push_back({"", a, b, ""});
    EXPECT_FALSE(Raise(BuildContextLists(t))) << c.rows.back().first;
    EXPECT_EQ(TestUi().Texts("message"), c.messages) << c.rows.back().first;
  }
  // The table's own messages are warnings; the context compiler's own message is an error.
  TestUi().Clear();
  ContextTable t;
  t.Rows.push_back({"", "a", "", ""});
  t.Rows.push_back({"", "ab|c", "", ""});
  EXPECT_FALSE(Raise(BuildContextLists(t)));
  std::vector<int> kinds;
  for (const UiRecord& rec : TestUi().records)
    if (rec.what == "message") kinds.push_back(rec.kind);
  // The order matters as well: the compiler's error (2) comes before the table's warning (1).
  EXPECT_EQ(kinds, (std::vector<int>{2, 1}));
  TestUi().Clear();
  ContextTable bad;
  bad.Rows.push_back({"", "|x|a", "", ""});
  EXPECT_FALSE(Raise(BuildContextLists(bad)));
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].kind, 1);
}

// The "<cnd>" row gets no record, so three rows leave two, and record 0 belongs to the second
// table row. A row without a condition still has a record, whose dump is empty.
TEST_F(TableCompilerTest, RowConditionsAreParsedIntoTheRowRecords) {
  ContextTable t = Table({{"<cnd>", "#[>1: b>2]"}, {"|1.a[a>1]|x", ""}, {"y", ""}});
  ASSERT_TRUE(Raise(BuildContextLists(t))) << (TestUi().records.empty() ? "" : TestUi().records[0].text);
  ASSERT_EQ(EDR->RowConditions.size(), 2u);
  EXPECT_EQ(RowCondition(0)->Label, "1.a");
  EXPECT_FALSE(DumpCondition(*RowCondition(0)).empty());
  EXPECT_TRUE(DumpCondition(*RowCondition(1)).empty());
  int rejected = 0;
  for (const char* bad : {"|1[a>]|x", "|1[(]|x", "|1[>>]|x"}) {
    TestUi().Clear();
    ContextTable b = Table({{bad, ""}});
    // A condition that compiles is passed over. The loop checks the form of the message for the
    // refused ones, and the count after it makes sure that there was at least one.
    if (!!Raise(BuildContextLists(b))) continue;
    ++rejected;
    const auto shown = TestUi().Texts("message");
    ASSERT_FALSE(shown.empty());
    // The table's message comes last, after whatever the condition parser showed, and quotes the
    // whole search cell with its header.
    EXPECT_EQ(shown.back(), std::string("Ошибка в контексте поиска:\r\nстрока 2,\r\n") + bad);
  }
  EXPECT_GT(rejected, 0);
}

// The second table fails on "ab|c" after its declaration row. DeclList must still hold "a" and not
// "z", so new declarations may replace the old ones only when the whole table compiles.
TEST_F(TableCompilerTest, FailedCompileKeepsThePreviousDeclarations) {
  ContextTable good = Table({{"<var>|*|", "#[a]"}, {"a", ""}});
  ASSERT_TRUE(Raise(BuildContextLists(good)));
  ContextTable bad = Table({{"<var>|*|", "#[z]"}, {"ab|c", ""}});
  EXPECT_FALSE(Raise(BuildContextLists(bad)));
  ASSERT_EQ(DeclList.size(), 1u);
  EXPECT_EQ(DeclList[0][0], "a");
}

// "&1" and "&2" stand for the first and second word of the loop value "alpha beta". The blank
// after "&2" is consumed with the reference, so "&2 x" gives "betax". The rows of t itself change,
// so the caller's table is not the same after the compile.
TEST_F(TableCompilerTest, ScriptLoopReferencesAreWrittenBackIntoTheTable) {
  ScriptRunning = true;
  TScriptLoop loop;
  loop.Values.Add("alpha beta");
  loop.Number = 1;
  ScriptLoopStack.push_back(loop);
  ContextTable t = Table({{"&2 x", "&1"}});
  ASSERT_TRUE(Raise(BuildContextLists(t)));
  EXPECT_EQ(t.Rows[0].Search, "betax");
  EXPECT_EQ(t.Rows[0].Replace, "alpha");
  EXPECT_EQ(SearchPatList[0]->Text, "betax");
}

// Blanks around the items are ignored, "5-7" expands to 5, 6 and 7, and items that give no
// numbers, such as "x" and the falling range "9-8", are dropped without ending the list.
TEST_F(TableCompilerTest, NumberListsExpandRanges) {
  TStringList l;
  ParseNumberList(" 3; 5-7 ;x; 9-8;10", l);
  EXPECT_EQ(l.Text(), "3\r\n5\r\n6\r\n7\r\n10\r\n");
}

}  // namespace

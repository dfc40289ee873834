/*
 * Checks the walk over the boundary rows of a context table, those whose search text begins with
 * <!> or <!!>, at two levels. First RunBoundaryRows is driven through a scripted table whose
 * conditions and builds depend on a pass number, so ranges, loops, jumps, failures and Esc show in
 * the order of the rows tested. Then real tables are compiled and their rows count in archive
 * cells, which proves the same walk with the language at work. FirstFileOfRun and RunEndReached
 * choose the range of rows and have to be set before a walk; the fixtures reset them and create a
 * new EDR for each test.
 */
#include "context/BoundaryRows.h"
#include "context/ContextErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

// A table whose rows say, per evaluation, which alternative of their condition holds (0: none)
// and what their replacement does; it records the rows in the order the walk runs them.
struct Row {
  std::string text;
  // The pass is 1 the first time the row is tested. The result is the number of the alternative
  // that holds, so 2 also counts as holding but lets an until row repeat its loop.
  std::function<int(int pass)> cond;          // empty: the first alternative always holds
  std::string append;                         // added to the scratch text by the build
  // Gets the same pass number as cond, since the build follows the test of the row. An empty
  // result leaves the pending jump untouched.
  std::function<std::string(int pass)> jump;  // a setcn target set by the build, or empty
  // Set after construction, as is conditionFails; the constructor takes no argument for either.
  bool buildFails = false;
  bool conditionFails = false;

  // Not explicit, so that a case can write a row as a bare braced list such as {"<!>a"}. A missing
  // condition is replaced here by one that gives 1, and Holds can call cond without testing it.
  Row(std::string t, std::function<int(int)> c = {}, std::string a = {}, std::function<std::string(int)> j = {})
      : text(std::move(t)), cond(c ? std::move(c) : [](int) { return 1; }), append(std::move(a)), jump(std::move(j)) {}
};

// Holds and Build play the row's script, while the accessors hand out references to plain members.
// The walk reads and changes those members directly, and a test looks at them afterwards to see
// what the walk left behind.
class FakeTable : public TBoundaryTable {
 public:
  std::vector<Row> rows;
  std::vector<int> ran;  // 1-based numbers of the rows whose condition was tested
  // The scratch text as each row's condition saw it, in step with ran; the row's own addition is
  // not in it yet.
  std::vector<std::string> scratchSeen;
  // One counter for each row. They are not set back between walks over the same table, so a second
  // walk goes on with the higher pass numbers.
  std::vector<int> passes;
  bool jumpPending = false;
  std::string jumpTarget;
  int trueNumber = 0;
  bool conditionFailed = false;
  bool replaceFailed = false;
  bool inBoundary = false;
  // Copied from inBoundary at each condition test, because the flag is expected to be down again
  // once the walk has returned.
  bool inBoundaryDuringWalk = false;

  // rows is declared before passes and so is filled first; the size is taken from the member, not
  // from the parameter that has been moved away.
  explicit FakeTable(std::vector<Row> r) : rows(std::move(r)), passes(rows.size(), 0) {}
  int Count() const override { return static_cast<int>(rows.size()); }
  std::string RowText(int k) const override { return rows[k].text; }
  int ConditionCount() const override { return Count(); }
  // Records the row before its condition is known, so refused rows appear in ran too. Boundary
  // rows have no found text: the walk has to pass a single group, "0|0".
  bool Holds(int k, const TStringList& groups, const std::string& scratch) override {
    EXPECT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups[0], "0|0");
    inBoundaryDuringWalk = inBoundary;
    ran.push_back(k + 1);
    scratchSeen.push_back(scratch);
    conditionFailed = rows[k].conditionFails;
    // Counting comes before the call, which makes the first pass 1. The number is kept as well as
    // returned as a yes or no, since an until row has to tell alternative 1 from alternative 2.
    trueNumber = rows[k].cond(++passes[k]);
    return trueNumber > 0;
  }
  // Works on the number of the pass that Holds has just counted, so condition and jump of a row
  // are in step.
  void Build(int k, const std::string& scratch, int&, std::string& newText, TStringList&) override {
    if (rows[k].buildFails) {
      replaceFailed = true;
      return;
    }
    // The new text is the whole scratch text with the addition at its end, not the addition alone:
    // "Ar" and a row that appends "u" give "Aru".
    newText = scratch + rows[k].append;
    if (rows[k].jump) {
      std::string t = rows[k].jump(passes[k]);
      // Raises the flag and never lowers it; clearing it is left to the walk.
      if (!t.empty()) {
        jumpPending = true;
        jumpTarget = t;
      }
    }
  }
  std::string ReplacementText(int k) const override { return "#[repl " + std::to_string(k + 1) + "]"; }
  bool& JumpPending() override { return jumpPending; }
  std::string& JumpTarget() override { return jumpTarget; }
  int& TrueNumber() override { return trueNumber; }
  bool& ConditionFailedFlag() override { return conditionFailed; }
  bool& ReplaceFailedFlag() override { return replaceFailed; }
  bool& InBoundaryFlag() override { return inBoundary; }
};

// Until rows: the first alternative holds on the given pass, the second on every other pass.
std::function<int(int)> EndsOnPass(int n) {
  // From pass n on the answer stays 1. EndsOnPass(3) gives 2, 2, 1, so the loop body runs three
  // times; EndsOnPass(1) ends the loop on its first pass.
  return [n](int pass) { return pass >= n ? 1 : 2; };
}
std::function<int(int)> HoldsOnPass(int n) {
  // With a pass number the walk does not reach, such as 99, this is a condition that fails
  // throughout.
  return [n](int pass) { return pass == n ? 1 : 0; };
}
std::function<int(int)> Never() {
  return [](int) { return 0; };
}

class BoundaryRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateEditRec();
    // With both flags down a walk covers the <!> rows, as for a file in the middle of a run. Tests
    // that need the <!!> rows raise a flag themselves.
    FirstFileOfRun = false;
    RunEndReached = false;
    // The protocol is a file on disk and outlives a test, so lines left by an earlier one have to
    // go before lines are compared.
    std::remove(ProgramFile("_protoc.txt").c_str());
  }
  void TearDown() override { FreeEditRec(); }
  static std::vector<std::string> Protocol() {
    std::string bytes;
    // A file that does not exist reads as no lines, which is how the tests check that nothing was
    // written.
    if (!ReadWholeFile(ProgramFile("_protoc.txt"), bytes)) return {};
    return SplitLines(bytes);
  }
};

TEST_F(BoundaryRowsTest, RangesOfStartAndEndRows) {
  // Row 3 is ordinary and parts the start rows 1 and 2 from the end rows 4 to 6. The first file
  // takes 1 and 2, a later file 2 alone; the end of a file takes 4 and 5, the end of the run 6
  // alone.
  auto table = [] { return FakeTable({{"<!!>a"}, {"<!>b"}, {"c"}, {"<!>d"}, {"<!>e"}, {"<!!>f"}}); };
  struct Case {
    int kind;
    bool firstFile, runEnd;
    std::vector<int> want;
    std::string protocol;
  } cases[] = {
      {BoundaryStart, true, false, {1, 2}, "Начальный граничный контекст <![!]>: 1 - 2"},
      {BoundaryStart, false, false, {2}, "Начальный граничный контекст  <!>: 2 - 2"},
      {BoundaryEnd, false, false, {4, 5}, "Конечный граничный контекст  <!>: 4 - 5"},
      {BoundaryEnd, false, true, {6}, "Конечный граничный контекст <![!]>: 6 - 6"},
  };
  EDR->ProtocolKind = 5;
  for (const Case& c : cases) {
    std::remove(ProgramFile("_protoc.txt").c_str());
    FirstFileOfRun = c.firstFile;
    RunEndReached = c.runEnd;
    // A new table for each case, since ran and the pass counters go on growing over walks.
    FakeTable t = table();
    RunBoundaryRows(t, c.kind);
    EXPECT_EQ(t.ran, c.want) << c.protocol;
    EXPECT_EQ(Protocol(), std::vector<std::string>{c.protocol});
    EXPECT_TRUE(t.inBoundaryDuringWalk);
    EXPECT_FALSE(t.inBoundary);
  }

  // Another protocol kind writes no line; a table without boundary rows runs nothing.
  std::remove(ProgramFile("_protoc.txt").c_str());
  EDR->ProtocolKind = 1;
  FakeTable t = table();
  RunBoundaryRows(t, BoundaryStart);
  EXPECT_TRUE(Protocol().empty());
  EDR->ProtocolKind = 5;
  FakeTable plain({{"a"}, {"b"}});
  for (int kind : {BoundaryStart, BoundaryEnd}) RunBoundaryRows(plain, kind);
  RunEndReached = true;
  RunBoundaryRows(plain, BoundaryEnd);
  EXPECT_TRUE(plain.ran.empty());
  EXPECT_TRUE(Protocol().empty());
  // Only run rows at the tail: nothing for each file, all of them at the end of the run.
  FakeTable runOnly({{"x"}, {"<!!>y"}, {"<!!>z"}});
  RunEndReached = false;
  RunBoundaryRows(runOnly, BoundaryEnd);
  EXPECT_TRUE(runOnly.ran.empty());
  RunEndReached = true;
  RunBoundaryRows(runOnly, BoundaryEnd);
  EXPECT_EQ(runOnly.ran, (std::vector<int>{2, 3}));
}

// A repeated loop goes on at the row after its repeat row, which is why row 1 stands once in the
// expected orders. Each case is built to fail visibly if a keyword row sends the walk one row too
// far or too short.
TEST_F(BoundaryRowsTest, LoopsRepeatUntilTheFirstAlternativeHolds) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<int> want;
  };
  // In the nested case the inner until row ends on even passes because its counter runs on through
  // the outer loop: passes 1 and 2 belong to the first outer pass, 3 and 4 to the second.
  // EndsOnPass(2) would end the inner loop at once on pass 3.
  std::vector<Case> cases = {
      {"until a::b: b repeats, a ends",
       {{"<!>repeat"}, {"<!>x", HoldsOnPass(99)}, {"<!>until", EndsOnPass(3)}, {"<!>after"}},
       {1, 2, 3, 2, 3, 2, 3, 4}},
      {"until that does not hold repeats too",
       {{"<!>REPEAT"}, {"<!>x"}, {"<!>Until", HoldsOnPass(2)}, {"<!>after"}},
       {1, 2, 3, 2, 3, 4}},
      {"break leaves at once, skipping the rest of the body and the until row",
       {{"<!>repeat"}, {"<!>break", HoldsOnPass(2)}, {"<!>x"}, {"<!>until", EndsOnPass(99)}, {"<!>after"}},
       {1, 2, 3, 4, 2, 5}},
      {"continue goes to the until row",
       {{"<!>repeat"}, {"<!>continue"}, {"<!>x"}, {"<!>until", EndsOnPass(2)}, {"<!>after"}},
       {1, 2, 4, 2, 4, 5}},
      {"a false break or continue does nothing",
       {{"<!>repeat"}, {"<!>break", Never()}, {"<!>continue", Never()}, {"<!>until", EndsOnPass(1)}},
       {1, 2, 3, 4}},
      {"nested loops",
       {{"<!>repeat"},
        {"<!>repeat"},
        {"<!>x"},
        {"<!>until", [](int p) { return p % 2 == 0 ? 1 : 2; }},
        {"<!>until", EndsOnPass(2)},
        {"<!>after"}},
       {1, 2, 3, 4, 3, 4, 5, 2, 3, 4, 3, 4, 5, 6}},
  };
  for (auto& c : cases) {
    FakeTable t(c.rows);
    RunBoundaryRows(t, BoundaryStart);
    EXPECT_EQ(t.ran, c.want) << c.name;
    EXPECT_FALSE(t.replaceFailed) << c.name;
    EXPECT_FALSE(EDR->StopRequested) << c.name;
  }
}

TEST_F(BoundaryRowsTest, ScratchTextCarriesTheReplacementsOfTheWalk) {
  FakeTable t({{"<!>a", {}, "A"},
               {"<!>repeat", {}, "r"},
               {"<!>until", EndsOnPass(2), "u"},
               {"<!>no", Never(), "N"},
               {"<!>z", {}, "Z"}});
  RunBoundaryRows(t, BoundaryStart);
  EXPECT_EQ(t.ran, (std::vector<int>{1, 2, 3, 3, 4, 5}));
  // Row 3 adds its "u" twice, as its second alternative is built too although it repeats the loop.
  // Row 4 does not hold and adds nothing, and the "Z" of row 5 is missing because the text is
  // noted before that row is built.
  EXPECT_EQ(t.scratchSeen.back(), "Aruu");
  // Each call starts with an empty scratch text.
  RunBoundaryRows(t, BoundaryStart);
  // The first walk tested six rows, so index 6 is the first row of the second walk.
  EXPECT_EQ(t.scratchSeen[6], "");
}

TEST_F(BoundaryRowsTest, Jumps) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<int> want;
  };
  // Gives the target on the first pass alone. Without that limit the cases that jump back or to
  // the same row would never end.
  auto once = [](std::string target) { return [target](int pass) { return pass == 1 ? target : std::string(); }; };
  // A target without a sign is a 1-based row number of the table, one with a sign counts from the
  // jumping row: "+2" on row 1 is row 3, "-1" on row 2 is row 1. A target outside the range ends
  // the walk without an error, and in the last case the until row 4 is not tested at all.
  std::vector<Case> cases = {
      {"forward skips rows", {{"<!>a", {}, "", once("3")}, {"<!>b"}, {"<!>c"}}, {1, 3}},
      {"relative forward", {{"<!>a", {}, "", once("+2")}, {"<!>b"}, {"<!>c"}}, {1, 3}},
      {"back restarts there", {{"<!>a"}, {"<!>b", {}, "", once("-1")}, {"<!>c"}}, {1, 2, 1, 2, 3}},
      {"0 runs the row again", {{"<!>a", {}, "", once("0")}, {"<!>b"}}, {1, 1, 2}},
      {"beyond the range ends the walk", {{"<!>a", {}, "", once("3")}, {"<!>b"}, {"c"}}, {1}},
      {"beyond the table ends the walk", {{"<!>a", {}, "", once("+40")}, {"<!>b"}}, {1}},
      {"out of a loop", {{"<!>repeat"}, {"<!>a", {}, "", once("4")}, {"<!>until", EndsOnPass(9)}, {"<!>z"}}, {1, 2, 4}},
      {"a jump wins over continue",
       {{"<!>repeat"}, {"<!>continue", {}, "", once("5")}, {"<!>x"}, {"<!>until", EndsOnPass(1)}, {"<!>z"}},
       {1, 2, 5}},
  };
  for (auto& c : cases) {
    FakeTable t(c.rows);
    RunBoundaryRows(t, BoundaryStart);
    EXPECT_EQ(t.ran, c.want) << c.name;
    EXPECT_FALSE(t.replaceFailed) << c.name;
    // The table never clears the flag, so this shows that the walk used up the jump, also where
    // the target lay outside the range.
    EXPECT_FALSE(t.jumpPending) << c.name;
  }
}

TEST_F(BoundaryRowsTest, FailuresStopTheRun) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<int> want;
    // The messages the walk itself shows; none is expected for a failed condition.
    std::vector<std::string> messages;
  };
  Row failingBuild{"<!>b"};
  failingBuild.buildFails = true;
  Row failingCondition{"<!>c", Never()};
  failingCondition.conditionFails = true;
  // The numbers in a loop message are the repeat row and the until row: "2 - 0" has no until row,
  // and in "4 - 3" the jump has reached the repeat row 4 while the loop that ends at row 3 is
  // still open. A faulty repeat row is reported before its condition is tested, so it is absent
  // from the expected order.
  std::vector<Case> cases = {
      {"repeat without until",
       {{"<!>a"}, {"<!>repeat"}, {"<!>x"}},
       {1},
       {"Граничный контекст содержит неверный цикл\r\n2 - 0"}},
      {"repeat while a loop whose until lies behind is open",
       {{"<!>repeat"},
        {"<!>a", {}, "", [](int) { return std::string("4"); }},
        {"<!>until"},
        {"<!>repeat"},
        {"<!>until"}},
       {1, 2},
       {"Граничный контекст содержит неверный цикл\r\n4 - 3"}},
      {"failed replacement",
       {{"<!>a"}, failingBuild, {"<!>z"}},
       {1, 2},
       {"Неверно задан граничный контекст замены\r\n#[repl 2]"}},
      {"failed condition", {{"<!>a"}, failingCondition, {"<!>z"}}, {1, 2}, {}},
  };
  for (auto& c : cases) {
    TestUi().Clear();
    // The walk raises this flag and the cases share one EDR; left standing it would let a later
    // case pass without having stopped anything.
    EDR->StopRequested = false;
    // Turned on beforehand so that the check below proves the walk switches the busy state off
    // when it fails.
    Ui().BusyCursor(true);
    FakeTable t(c.rows);
    RunBoundaryRows(t, BoundaryStart);
    EXPECT_EQ(t.ran, c.want) << c.name;
    // The table sets this flag for a failed build alone; for a wrong loop or a failed condition
    // the walk has to raise it.
    EXPECT_TRUE(t.replaceFailed) << c.name;
    EXPECT_TRUE(EDR->StopRequested) << c.name;
    EXPECT_FALSE(Ui().IsBusy()) << c.name;
    EXPECT_EQ(TestUi().Texts("message"), c.messages) << c.name;
    EXPECT_FALSE(t.inBoundary) << c.name;
  }
}

TEST_F(BoundaryRowsTest, EscStopsAnEndlessLoop) {
  FakeTable t({{"<!>repeat"}, {"<!>x"}, {"<!>until", Never()}});
  TestUi().Clear();
  // The until row never holds, so Esc is the way out of this loop. A value of 50 lets 49 rows be
  // tested, and the compiled table below shows the same step from 7 to 6.
  TestUi().escAfter = 50;
  RunBoundaryRows(t, BoundaryStart);
  EXPECT_EQ(t.ran.size(), 49u);
  EXPECT_TRUE(t.replaceFailed);
  EXPECT_EQ(EDR->StepMode, StepStop);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс прерван по Esc"});
}

TEST_F(BoundaryRowsTest, OutputMark) {
  WriteFileAtomic(ProgramFile("_sharf.txt"), "12345");
  const std::string work = ProgramFile("ququ_test");
  WriteFileAtomic(work, "abc");
  FakeTable t({{"<!>a"}});
  // A value no walk would leave, so the 0 that follows must have been written by the walk.
  EDR->OutputMark = -1;
  RunBoundaryRows(t, BoundaryStart);
  EXPECT_EQ(EDR->OutputMark, 0);
  EDR->SummaryFileOn = true;
  RunBoundaryRows(t, BoundaryStart);
  // The length of the five bytes written to _sharf.txt; with the summary file on, a start walk
  // takes its mark from there instead of 0.
  EXPECT_EQ(EDR->OutputMark, 5);
  EDR->WorkFileName = work;
  RunBoundaryRows(t, BoundaryEnd);
  // At the end of a file the mark is the length of the work file, three bytes, even though the
  // summary file is still on.
  EXPECT_EQ(EDR->OutputMark, 3);
  EDR->WorkFileName = ProgramFile("missing");
  RunBoundaryRows(t, BoundaryEnd);
  EXPECT_EQ(EDR->OutputMark, 3);  // kept when the work file does not exist yet
}

// The keyword is the text between the prefix and the next bar, in lower case. It has to follow the
// prefix directly: with a blank between them the row has no keyword.
TEST(BoundaryKeywordTest, KeywordAfterThePrefix) {
  EXPECT_EQ(BoundaryKeyword("<!>repeat|1|"), "repeat");
  EXPECT_EQ(BoundaryKeyword("<!!>UNTIL"), "until");
  EXPECT_EQ(BoundaryKeyword("<!>Continue"), "continue");
  EXPECT_EQ(BoundaryKeyword("<!!>break"), "break");
  EXPECT_EQ(BoundaryKeyword("<!>|2|"), "");
  EXPECT_EQ(BoundaryKeyword("<!> repeat"), "");
}

}  // namespace

// Whole context tables compiled, their conditions evaluated and their replacements built by the
// language itself, as the run driver applies them to the files of a run.
#include "context/ContextLists.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"

namespace {

// The compiled table, recording which rows the walk tested and the scratch text it built.
struct RecordingTable : TCompiledBoundaryTable {
  std::vector<int> ran;
  // Notes the row first and then asks the compiled condition, so a row that does not hold is
  // recorded as well.
  bool Holds(int k, const TStringList& groups, const std::string& scratch) override {
    ran.push_back(k + 1);
    return TCompiledBoundaryTable::Holds(k, groups, scratch);
  }
};

// The compiled rows, archive cells and flags are shared by the whole program, not held by the
// fixture. SetUp puts them back to a known start, and TearDown frees the compiled lists.
class CompiledBoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
    CreateSysStores();
    FirstFileOfRun = RunEndReached = false;
    std::remove(ProgramFile("_protoc.txt").c_str());
  }
  void TearDown() override {
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeEditRec();
  }
  // Each pair becomes a row of four cells with the search text second and the replacement third,
  // matching the titles. The assertion leaves this function alone, not the test that called it.
  static void Compile(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [s, r] : rows) t.Rows.push_back({"", s, r, ""});
    ASSERT_TRUE(Raise(BuildContextLists(t)));
  }
  // The ordinary rows applied to one line, each at every position where it matches.
  static std::string ApplyOrdinaryRows(std::string line) {
    for (size_t k = 0; k < SearchPatList.size(); ++k) {
      const std::string& text = SearchPatList[k]->Text;
      // Boundary rows stay in the same lists as the ordinary ones and are told apart by their
      // prefix; row numbers therefore count both kinds.
      if (text.rfind("<!>", 0) == 0 || text.rfind("<!!>", 0) == 0) continue;
      TStringList groups;
      // Positions are 1-based, and the length is read again on each turn because a replacement can
      // shorten or lengthen the line.
      for (int p = 1; p <= static_cast<int>(line.size()); ++p) {
        if (!MatchContext(*SearchPatList[k], line, p, false, groups)) continue;
        // Shared state that goes with the matched row, set before its replacement is built.
        CurrentGroupCount = SearchPatList[k]->GroupCount;
        int pos = p;
        std::string result;
        BuildReplacement(*ReplacePatList[k], line, pos, result, groups);
        line = result;
        // The build moves pos, and the loop's own step then goes on one past it, so replaced text
        // is not searched again from its start.
        p = pos;
      }
    }
    return line;
  }
  static std::vector<std::string> Protocol() {
    std::string bytes;
    if (!ReadWholeFile(ProgramFile("_protoc.txt"), bytes)) return {};
    return SplitLines(bytes);
  }
};

TEST_F(CompiledBoundaryTest, TwoFilesOfARun) {
  // Archive cell 1 counts the files, cell 2 the ends of files; the run's rows start and copy them.
  Compile({{"<!!>", "#[\"0\"//{{1}}; \"0\"//{{2}}]"},
           {"<!>", "#[{{1}}+1//{{1}}]"},
           {"<!>|[{{3}}=skip]|", "#[\"never\"//{{1}}]"},
           {"abc", "X"},
           {"<!>", "#[{{2}}+1//{{2}}]"},
           {"<!!>", "#[{{1}}//{{3}}]"}});
  // Starting at 9 shows that the run's first row really resets both counters; "go" keeps the
  // condition of row 3 from holding.
  ArchiveCells.Add("9");
  ArchiveCells.Add("9");
  ArchiveCells.Add("go");
  EDR->ProtocolKind = 5;
  const std::vector<std::vector<std::string>> files = {{"abc", "zz abc"}, {"xabcx"}};
  std::vector<std::vector<std::string>> output;
  std::vector<std::vector<int>> ran;
  std::vector<std::vector<std::string>> cells;
  // A new recording table for each walk keeps the row orders apart, and the cells are copied at
  // once because later walks change them.
  auto boundary = [&](int kind) {
    RecordingTable table;
    RunBoundaryRows(table, kind);
    ran.push_back(table.ran);
    cells.push_back({ArchiveCells[0], ArchiveCells[1], ArchiveCells[2]});
    EXPECT_FALSE(ReplaceFailed);
    EXPECT_FALSE(InBoundaryContexts);
  };
  FirstFileOfRun = true;
  for (const auto& lines : files) {
    // The test plays the run driver: the reset has to leave the start walk pending, and the test
    // takes the mark down once that walk is done.
    ResetEditFileState();
    ASSERT_TRUE(StartBoundaryPending);
    boundary(BoundaryStart);
    StartBoundaryPending = false;
    // Dropped after the first start walk; otherwise the <!!> row would set the counters back to 0
    // for the second file.
    FirstFileOfRun = false;
    output.emplace_back();
    for (const std::string& line : lines) output.back().push_back(ApplyOrdinaryRows(line));
    boundary(BoundaryEnd);
  }
  // Raised after the last file has had its own end walk, so the run's end row sees the final
  // counts and copies 2 into cell 3.
  RunEndReached = true;
  boundary(BoundaryEnd);

  EXPECT_EQ(output, (std::vector<std::vector<std::string>>{{"X", "zz X"}, {"xXx"}}));
  // First file: the run's and the file's start rows; the row whose condition does not hold is
  // tested and passed over. Second file: the file's rows only. After the last file: the run's
  // end row.
  EXPECT_EQ(ran, (std::vector<std::vector<int>>{{1, 2, 3}, {5}, {2, 3}, {5}, {6}}));
  EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{{"1", "0", "go"},
                                                          {"1", "1", "go"},
                                                          {"2", "1", "go"},
                                                          {"2", "2", "go"},
                                                          {"2", "2", "2"}}));
  EXPECT_EQ(Protocol(), (std::vector<std::string>{
                            "Начальный граничный контекст <![!]>: 1 - 3",
                            "Конечный граничный контекст  <!>: 5 - 5",
                            "Начальный граничный контекст  <!>: 2 - 3",
                            "Конечный граничный контекст  <!>: 5 - 5",
                            "Конечный граничный контекст <![!]>: 6 - 6",
                        }));
}

TEST_F(CompiledBoundaryTest, LoopsOverArchiveCells) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows;
    std::vector<int> want;
    const char* count;
  };
  // Cell 1 counts the passes. In the continue case it is 1 and then 2, which skips row 4 and goes
  // to row 5; at 3 the continue row no longer holds, row 4 runs and the until row ends the loop.
  const std::vector<Case> cases = {
      {"until the counter is 3",
       {{"<!>repeat", "r"}, {"<!>", "#[{{1}}+1//{{1}}]"}, {"<!>until|[{{1}}=3]|", "u"}, {"<!>", "z"}},
       {1, 2, 3, 2, 3, 2, 3, 4},
       "3"},
      {"break at 2",
       {{"<!>repeat", "r"},
        {"<!>", "#[{{1}}+1//{{1}}]"},
        {"<!>break|[{{1}}=2]|", "b"},
        {"<!>until|[{{1}}=9]|", "u"},
        {"<!>", "z"}},
       {1, 2, 3, 4, 2, 3, 5},
       "2"},
      {"continue skips the rest of the body",
       {{"<!>repeat", "r"},
        {"<!>", "#[{{1}}+1//{{1}}]"},
        {"<!>continue|[{{1}}<3]|", "c"},
        {"<!>", "#[\"x\"//{{2}}]"},
        {"<!>until|[{{1}}>=3]|", "u"}},
       {1, 2, 3, 5, 2, 3, 5, 2, 3, 4, 5},
       "3"},
  };
  for (const Case& c : cases) {
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [search, repl] : c.rows) t.Rows.push_back({"", search, repl, ""});
    // Compiled over the table of the case before without freeing it. The expected numbers begin at
    // 1 again, so the build has to replace the earlier rows.
    ASSERT_TRUE(Raise(BuildContextLists(t))) << c.name;
    ArchiveCells.Clear();
    // Both cells must be there before the walk: {{1}} is the counter, index 0 here, and {{2}} is
    // written by the continue case.
    ArchiveCells.Add("0");
    ArchiveCells.Add("");
    RecordingTable table;
    RunBoundaryRows(table, BoundaryStart);
    EXPECT_EQ(table.ran, c.want) << c.name;
    EXPECT_EQ(ArchiveCells[0], c.count) << c.name;
    EXPECT_FALSE(ReplaceFailed) << c.name;
  }
}

TEST_F(CompiledBoundaryTest, UntilRowEndsTheLoopOnlyByItsFirstAlternative) {
  Compile({{"<!>repeat", "r"}, {"<!>until|[{{1}}=go::else]|", "u"}, {"<!>", "z"}});
  // The first alternative holds: one pass.
  ArchiveCells.Add("go");
  RecordingTable once;
  RunBoundaryRows(once, BoundaryStart);
  EXPECT_EQ(once.ran, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(ReplaceFailed);
  // Only "else" holds: its replacement is made and the loop runs again, until Esc.
  ArchiveCells[0] = "stop";
  TestUi().Clear();
  TestUi().escAfter = 7;
  RecordingTable endless;
  // The walk returns its scratch text even when it is stopped, which lets the test count how often
  // the until row was built.
  const std::string text = RunBoundaryRows(endless, BoundaryStart);
  // The loop has no body, so each repeat comes back to the until row itself: five tests, each with
  // its "else" replacement built, give five times "u".
  EXPECT_EQ(endless.ran, (std::vector<int>{1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(std::count(text.begin(), text.end(), 'u'), 5);
  EXPECT_TRUE(ReplaceFailed);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс прерван по Esc"});
}

TEST_F(CompiledBoundaryTest, ProcessBoundaryContextsRunsTheCompiledTable) {
  // No table is passed here, so the row numbers in the message can come only from the compiled
  // lists: repeat in row 1, and 0 for the absent until row.
  Compile({{"<!>repeat", "r"}, {"x", "y"}});
  ProcessBoundaryContexts(BoundaryStart);
  EXPECT_TRUE(ReplaceFailed);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Граничный контекст содержит неверный цикл\r\n1 - 0"});
}

}  // namespace

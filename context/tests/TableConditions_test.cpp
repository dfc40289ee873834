// Whole context tables with row conditions and group expressions, compiled and applied to
// lines through the line interpreter, the matcher and the replacement builder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The compiled table with the real matcher and replacement builder.
class CompiledTable : public TLineTable {
 public:
  // The table works on the program-wide compiled lists, so a table has to be compiled before the
  // interpreter uses this object.
  CompiledTable() : TLineTable(SearchPatList, ReplacePatList) {}
  // The row index k addresses the search and the replacement list alike, since both hold one entry
  // per compiled row. The cast does not check it, so k must lie within the lists.
  bool Match(int k, const TStepLine& line, int pos, bool single, TStringList& groups) override {
    return MatchContext(*SearchPatList[static_cast<size_t>(k)], line, pos, single, groups);
  }
  void Build(int k, const TLineText& line, int& pos, TLinePatch& patch, TStringList& groups) override {
    BuildReplacement(*ReplacePatList[static_cast<size_t>(k)], line, pos, patch, groups);
  }
};

// The compiled lists, stores, block statuses and edit record are program-wide, so they are set up
// and freed around each test. The edit record must exist before Run, which uses it without a
// check.
class TableConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContextStateForTests();
    ResetBlockResultStatuses();
    CreateEditRec();
    CreateSysStores();
    SetLineEventInterval(std::chrono::milliseconds(0));
    HoldOutputLines = false;
  }
  void TearDown() override {
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeSysLists();
    FreeEditRec();
    // The interval is a global setting that outlives the test, so the 0 set in SetUp is replaced
    // by 50 ms for whatever runs next.
    SetLineEventInterval(std::chrono::milliseconds(50));
  }

  // Gives only success or failure; the messages of the compile stay in the test UI, where the
  // tests look them up.
  static bool Compile(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [s, r] : rows) t.Rows.push_back({"", s, r, ""});
    return !!Raise(BuildContextLists(t));
  }

  // The lines of a file run through the table, each pass after pass until it is finished.
  static Lines Run(const Lines& input) {
    TEditRec& e = *EDR;
    ResetEditFileState();
    // Conditions that count lines from the end of the file, such as fline=-1, need the total
    // before the first line is run.
    e.FileLineCount = static_cast<int>(input.size());
    Lines out;
    CompiledTable table;
    for (e.LineNumber = 1; e.LineNumber <= e.FileLineCount; ++e.LineNumber) {
      e.InputLine = input[static_cast<size_t>(e.LineNumber - 1)];
      e.OutputLine = e.InputLine;
      // Positions count from 1, and 0 stands for an empty line.
      e.LinePos = e.InputLine.empty() ? 0 : 1;
      e.RowIndex = 0;
      // The limit ends a line whose rows go on finding something in their own output.
      for (int pass = 0; pass < 50; ++pass) {
        std::string shown;
        if (!ApplyLineTable(table, shown, false)) break;
        // A stop gives back the finished lines only; the line being worked on is not added.
        if (e.StepMode == StepStop) return out;
        // The position has moved behind the last character, so nothing is left to search: after
        // "two" the length is 3 and the position 4.
        if (static_cast<int>(e.OutputLine.size()) < e.LinePos) break;
        // The next pass searches the result of this one from the first row again, but goes on at
        // the position the last replacement left.
        e.InputLine = e.OutputLine;
        e.RowIndex = 0;
      }
      out.push_back(e.OutputLine);
    }
    return out;
  }
};

}  // namespace

// The alternative that holds selects the statement of the same number: "aa" takes the first, "aaa"
// the second and "aaaa" falls to else, the third. "b" does not fit {a+} and passes unchanged.
TEST_F(TableConditions, AlternativesChooseTheStatements) {
  ASSERT_TRUE(Compile({{"|[{1}=aa::{1}=aaa::else]|{a+}", "#[\"two\"::\"three\"::\"many\"]"}}));
  EXPECT_EQ(Run({"aa", "aaa", "aaaa", "b"}), (Lines{"two", "three", "many", "b"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(TableConditions, LinesDeclaredConditionsAndStatuses) {
  ASSERT_TRUE(Compile({
      {"<cnd>", "#[>1: {1}=&1 ; >2: fline=-1]"},
      {"|[>.1(bb)]|{b+}", "#[\"B2\"]"},
      {"|[fline=1]|c", "first"},
      {"|[>.2]|c", "last"},
      {"|[retblockform=false||fline=2..-2]|z", "Z"},
  }));
  EXPECT_EQ(Run({"c b bb z", "c bb z", "c bbb z"}), (Lines{"first b B2 z", "c B2 Z", "last bB2 z"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

// An assignment with "//" puts nothing into the line. condl repeats until its condition holds:
// sysvar2 goes 0, 1, 2, 3 through the second branch, and then the first branch writes "3!". cond
// decides once for each match, so "d" and "dd" give "small" and "ddd" gives "big".
TEST_F(TableConditions, StatementsWithVariablesAndConditionalOperators) {
  ASSERT_TRUE(Compile({
      {"{d+}", "#[{1}//sysvar1; cond(sysvar1=ddd)/\"big\"/,/\"small\"/;]"},
      {"{x}", "#[\"0\"//sysvar2; condl(sysvar2=3)/sysvar2 & \"!\"/,/sysvar2 + 1//sysvar2/;]"},
  }));
  EXPECT_EQ(Run({"d dd", "ddd x"}), (Lines{"small small", "big 3!"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(TableConditions, BadConditionsStopTheCompile) {
  EXPECT_FALSE(Compile({{"|[a]|x", "y"}}));
  ASSERT_FALSE(TestUi().Texts("message").empty());
  // rfind with start 0 tests only the beginning of the message: the heading followed by the text
  // of the condition, "a".
  EXPECT_EQ(TestUi().Texts("message")[0].rfind("Ошибка в контекстном условии или в его подстановке\r\na", 0), 0u);
}

TEST_F(TableConditions, FailedPlacesReachTheProtocol) {
  ASSERT_TRUE(Compile({{"|[{1}=a::{1}=b]|{a+}", "#[\"x\"//{1}/x::\"\"]"}, {"{b}", "#[\"y\"::::\"never\"]"}}));
  EDR->ProtocolKind = 1;
  // The protocol file stays in the program folder between runs, so an old one is removed first;
  // the texts looked for below must come from this run.
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  // A row without condition runs the first alternative; a bad place fails the row and the line
  // stays as it was.
  EXPECT_EQ(Run({"b", "aa"}), (Lines{"y", "aa"}));
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
  EXPECT_NE(protocol.find("( недопустимый режим )\r\n"), std::string::npos);
  EXPECT_NE(protocol.find("Неверная структура в контексте замены:"), std::string::npos);
  // The stop is only requested: Run looks at StepMode, so the failing line is still among its
  // results.
  EXPECT_TRUE(EDR->StopRequested);
}

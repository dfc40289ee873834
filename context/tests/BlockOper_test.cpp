// BlockOper on the stores of a run: the lines of the edit block and of archive cells, and the
// cells of the run's control that the line interpreter and the run driver act on.
#include <gtest/gtest.h>

#include "context/BlockFunctions.h"
#include "context/BlockStores.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

#include "BlockTesting.h"

namespace {

// Fixture for BlockOper calls made the way an expression makes them, with the file's output
// collected in HeldOutputLines so that tests can read it without a work file.
class BlockOperTest : public BlockRunTest {
 protected:
  void SetUp() override {
    BlockRunTest::SetUp();
    HoldOutputLines = true;
  }

  // The call as an expression makes it: given literals (an empty text: left out; "\"\"": the
  // empty string literal; "=v": an expression whose value is v), prepared by the group's rules.
  static bool Oper(const Lines& given) {
    // Each argument is a flag, true for an expression, and its text. An omitted parameter and the
    // empty string literal pass through unquoted and stay distinguishable, because repl treats an
    // explicitly empty text as a deletion.
    std::vector<BlockCallArg> args;
    for (const std::string& s : given) {
      if (s.empty() || s == "\"\"") args.push_back({false, s});
      else if (s[0] == '=') args.push_back({true, s});
      else args.push_back({false, "\"" + s + "\""});
    }
    // Stands in for the evaluator: it drops the leading "=" and reports success, so "=x" arrives
    // as the value x and it is left to BlockOper to refuse it.
    return CallBlockFunction(BlockGroup::Oper, args, [&](size_t i, std::string& v) {
      v = args[i].text.substr(1);
      return true;
    });
  }
};

TEST_F(BlockOperTest, BlockOperationsOnTheEditBlockAndCells) {
  struct Case {
    const char* what;
    Lines block;
    // The order is operation, read source, write target, read range, write range, write flag,
    // skip-empty flag. An empty source or target means the edit block, which "{10}" names
    // explicitly; ranges count from 1, and negative bounds count from the end.
    Lines params;
    Lines wantBlock;
  } cases[] = {
      {"repl one line by a literal", {"a", "b", "c"}, {"repl", "x", "", "1..-1", "2..2"}, {"a", "x", "c"}},
      {"insb puts the lines first", {"a", "b"}, {"insb", "x#13#10y", "", "1..-1", "1..1"}, {"x", "y", "a", "b"}},
      {"inse puts them last", {"a", "b"}, {"inse", "x", "", "1..-1", "-1..-1"}, {"a", "b", "x"}},
      {"repl by an explicitly empty text deletes", {"a", "b", "c"}, {"repl", "\"\"", "", "1..-1", "2..2"}, {"a", "c"}},
      {"repl of a backward range inserts", {"a", "b", "c"}, {"repl", "x", "", "1..-1", "3..1"}, {"a", "b", "x", "c"}},
      {"repl of block lines into the block", {"a", "b", "c"}, {"repl", "{10}", "", "3..3", "1..1"}, {"c", "b", "c"}},
      {"coll joins", {"ab", "cd", "ef"}, {"coll", "", "", "1..2"}, {"abcd", "ef"}},
      {"coll of empty lines with skip-empty leaves none",
       {"a", "", ""},
       {"coll", "", "", "2..3", "", "false", "true"},
       {"a"}},
      {"del", {"a", "b", "c", "d"}, {"del", "", "", "-3..-2"}, {"a", "d"}},
      {"add a literal", {"a"}, {"add", "x#13#10y"}, {"a", "x", "y"}},
      {"skip-empty drops empty lines of every part",
       {"a", "", "b"},
       {"inse", "", "", "1..-1", "1..1", "false", "true"},
       {"a", "a", "b", "b"}},
      {"a computed range bound", {"a", "b", "c"}, {"del", "", "", "1..1+1"}, {"c"}},
  };
  for (const Case& c : cases) {
    Block(c.block);
    EXPECT_TRUE(Oper(c.params)) << c.what << ": " << LastMessage();
    EXPECT_EQ(Items(EDR->BlockList.get()), c.wantBlock) << c.what;
    EXPECT_EQ(BlockResultStatus(BlockGroup::Oper), "true") << c.what;
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(BlockOperTest, ArchiveCellsAreSavedPaddedAndRead) {
  Block({"a", "b", "c", "d", "e"});
  ASSERT_TRUE(Oper({"save", "", "{{4}}", "2..3"}));
  ASSERT_EQ(ArchiveCells.Count(), 4);  // padded to the cell written
  EXPECT_EQ(ArchiveCells[3], "b\r\nc");
  // A literal is saved whole, its line-break escapes decoded.
  ASSERT_TRUE(Oper({"save", "one#13#10two", "{{1}}", "2..2"}));
  EXPECT_EQ(ArchiveCells[0], "one\r\ntwo");
  // A cell's lines replace lines of the block, and block lines replace lines of a cell.
  ASSERT_TRUE(Oper({"repl", "{{1}}", "{10}", "2..2", "5..5"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"a", "b", "c", "d", "two"}));
  ASSERT_TRUE(Oper({"inse", "{10}", "{{4}}", "1..1", "1..1"}));
  EXPECT_EQ(ArchiveCells[3], "b\r\na\r\nc");
  // A cell appended to the block.
  ASSERT_TRUE(Oper({"add", "{{4}}", "", "2..3"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"a", "b", "c", "d", "two", "a", "c"}));
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(BlockOperTest, RefusedCallsSayWhyAndChangeNothing) {
  struct Case {
    const char* what;
    // The parameter numbers in the messages count from the operation as 0, so the write flag is N5
    // and the skip flag N6.
    Lines params;
    const char* message;
  } cases[] = {
      {"operation", {"zap"}, "Функция BlockOper:\r\nнедопустимая операция> zap"},
      {"write flag", {"del", "", "", "1..1", "1..-1", "yes"}, "Функция BlockOper:\r\nнедопустимый параметр N5"},
      {"skip flag", {"del", "", "", "1..1", "1..-1", "true", "1"}, "Функция BlockOper:\r\nнедопустимый параметр N6"},
      {"range beyond the block",
       {"del", "", "", "5..6"},
       "Функция BlockOper (dell|coll):\r\nнедопустимый диапазон блока> 5..6"},
      {"write range beyond",
       {"repl", "x", "", "1..-1", "4..4"},
       "Функция BlockOper (repl|inse|insb):\r\nнедопустимый диапазон блока> 4..4"},
      {"read range beyond a literal",
       {"repl", "x", "", "2..2", "1..1"},
       "Функция BlockOper (repl/inse/insb):\r\nнедопустимый диапазон блока> 2..2"},
      {"range not numbers", {"del", "", "", "1..x"}, "Функция BlockOper:\r\nнедопустимый диапазон блока> 1..x"},
      {"save into the block", {"save", "x", "{10}"}, "Функция BlockOper (save): недопустимый атрибут записи"},
      {"save of a cell", {"save", "{{1}}", "{{2}}"}, "Функция BlockOper (save):\r\nнедопустимый атрибут чтения"},
      {"cell to cell", {"repl", "{{1}}", "{{2}}"}, "Функция BlockOper:\r\nнедопустимый атрибут чтения/записи"},
      {"add into a cell", {"add", "x", "{{1}}"}, "Функция BlockOper (add):\r\nнедопустимый атрибут чтения/записи"},
      {"del of a literal", {"del", "x"}, "Функция BlockOper:\r\nнедопустимый атрибут удаления"},
      {"a read cell that is not there",
       {"repl", "{{9}}", "", "1..-1", "1..1"},
       "Функция BlockOper:\r\nнет архива чтения"},
      {"a literal to write into", {"repl", "x", "y"}, "Функция BlockOper:\r\nнедопустимый параметр чтения/записи> y"},
      {"braces of no block", {"repl", "{x", ""}, "Функция BlockOper:\r\nнедопустимый параметр чтения/записи> {x"},
      {"cell 0", {"save", "x", "{{0}}"}, "Функция BlockOper:\r\nнедопустимый номер блока> 0"},
      {"a cell far out", {"save", "x", "{{99999999}}"}, "Функция BlockOper:\r\nнедопустимый номер блока> 99999999"},
  };
  // Two cells exist, so the refusals that name {{1}} or {{2}} come from the combination of source
  // and target, whereas {{9}} is refused because there is no such cell to read.
  ArchiveCells.Add("one");
  ArchiveCells.Add("two");
  for (const Case& c : cases) {
    Block({"a", "b", "c"});
    TestUi().Clear();
    EXPECT_FALSE(Oper(c.params)) << c.what;
    EXPECT_EQ(LastMessage(), c.message) << c.what;
    // One refusal gives one message; a second would mean the call went on after the first failure.
    EXPECT_EQ(TestUi().Texts("message").size(), 1u) << c.what;
    EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"a", "b", "c"})) << c.what;
    // A refused cell number must not pad the store: neither {{0}} nor {{99999999}} adds a cell.
    EXPECT_EQ(ArchiveCells.Count(), 2) << c.what;
    EXPECT_EQ(BlockResultStatus(BlockGroup::Oper), "false") << c.what;
  }
}

TEST_F(BlockOperTest, RangeFilesGiveOneRangePerFieldAndTheShorterListCounts) {
  // The blank separates the ranges of the first line, and a single number is a range of one line:
  // this gives 1..1 and 4..4.
  ASSERT_TRUE(WriteFileAtomic(SysFileName(1), "1..1 4\r\n"));
  ASSERT_TRUE(WriteFileAtomic(SysFileName(2), "2 3\r\n"));
  // Two read ranges and two write ranges of the block, taken pair by pair.
  Block({"a", "b", "c", "d"});
  ASSERT_TRUE(Oper({"repl", "{10}", "", "sysfile1", "sysfile2"})) << LastMessage();
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"a", "a", "d", "d"}));
  // Against the one default write range only the first read range is taken.
  Block({"a", "b", "c", "d"});
  ASSERT_TRUE(Oper({"del", "", "", "sysfile1"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"b", "c", "d"}));
  // A range file is made when it is missing; a first line without a blank is no list of ranges.
  const std::string made = ProgramFile("ranges.txt");
  // The file just made is empty, so both bounds are empty and the range is refused as "..". The
  // file itself stays.
  EXPECT_FALSE(Oper({"del", "", "", made}));
  EXPECT_TRUE(FileExists(made));
  EXPECT_EQ(LastMessage(), "Функция BlockOper:\r\nнедопустимый диапазон блока> ..");
  ASSERT_TRUE(WriteFileAtomic(made, "2\r\n"));
  EXPECT_FALSE(Oper({"del", "", "", made}));
  EXPECT_EQ(LastMessage(), "Функция BlockOper:\r\nнедопустимый диапазон блока> 2..");
  EXPECT_FALSE(Oper({"del", "", "", ProgramFile("no/such/folder/r.txt")}));
  // The folder does not exist, so the file cannot be made. Only the start of the message is
  // compared, not the path that follows.
  EXPECT_NE(LastMessage().find("недопустимое имя рабочего файла> "), std::string::npos);
}

TEST_F(BlockOperTest, WriteFlagPutsTheBlockInPlaceOfItsOutput) {
  for (const char* l : {"before", "a", "b"}) HeldOutputLines.Add(l);
  EDR->GroupOpen = true;
  EDR->OutputMark = 1;  // the block began after the first output line
  Block({"a", "b"});
  ASSERT_TRUE(Oper({"repl", "B", "", "1..-1", "2..2", "true"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"before", "a", "B"}));
  EXPECT_TRUE(EDR->FileChanged);
  EXPECT_TRUE(EDR->LineTouched);
  EXPECT_TRUE(BlockReplaced);
  // The mark stays where the block began, so that a later write can replace the same lines again
  // instead of adding a second copy.
  EXPECT_EQ(EDR->OutputMark, 1);
  // "true1" moves the mark behind what was written.
  ASSERT_TRUE(Oper({"add", "c", "", "1..-1", "1..-1", "true1"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"before", "a", "B", "c"}));
  // The mark now equals the number of output lines, 1 + 3, so these lines are behind it and out of
  // reach for a later replacement.
  EXPECT_EQ(EDR->OutputMark, 4);
  // With no block begun in the file nothing written so far is given up, wherever the mark
  // stands (the start of the file's output).
  EDR->GroupOpen = false;
  // A mark of 0 would give up all four lines if it were followed; with GroupOpen false the block
  // is appended instead.
  EDR->OutputMark = 0;
  Block({"x"});
  ASSERT_TRUE(Oper({"add", "y", "", "1..-1", "1..-1", "true"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"before", "a", "B", "c", "x", "y"}));
}

TEST_F(BlockOperTest, ABlockChangedDuringACallIsWhatTheReturnRestores) {
  ReturnPending = true;
  Block({"a", "b"});
  ASSERT_TRUE(Oper({"del", "", "", "1..1"}));
  // While a return is pending the saved text has to follow the block, or the return would bring
  // back the deleted line "a". The text ends with a line break after its last line.
  EXPECT_EQ(SavedBlockText, "b\r\n");
}

TEST_F(BlockOperTest, JumpPositionAndEndOfFile) {
  // The position stands in the read-range place. setcn does not move anything itself: it records
  // the shift as text, sign included, and raises a pending flag for the code that acts on it.
  ASSERT_TRUE(Oper({"setcn", "", "", "+2"}));
  EXPECT_TRUE(SetcnPending);
  EXPECT_EQ(SetcnShift, "+2");
  EXPECT_FALSE(SetcnReturn);
  // The word "Return" in the source place is an option of setcn here and not a text to read.
  ASSERT_TRUE(Oper({"setcn", "Return", "", "7"}));
  EXPECT_TRUE(SetcnReturn);
  ASSERT_TRUE(Oper({"setst", "", "", "#"}));
  EXPECT_TRUE(SetstPending);
  EXPECT_EQ(SetstValue, "#");

  EDR->StepMode = StepReplaceFile;
  ASSERT_TRUE(Oper({"brk"}));
  EXPECT_EQ(EDR->StepMode, StepTableStop);
  // brk overwrites the step mode, so the earlier one is kept for whoever has to restore it.
  EXPECT_EQ(SavedStepMode, StepReplaceFile);
  EXPECT_TRUE(HeldOutputLines.Empty());  // the file did not count as changed: nothing written
  // A changed file gets its open edit block written before the rest goes out unchanged.
  EDR->LineTouched = true;
  EDR->GroupOpen = true;
  // With the mark at 0 the held line "x" belongs to the open block. Writing the block replaces it,
  // so "x" appears once in the result and not twice.
  EDR->OutputMark = 0;
  HeldOutputLines.Add("x");
  Block({"x", "Y"});
  ASSERT_TRUE(Oper({"brk"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"x", "Y"}));
  // A block that has ended lies in the output already, followed by lines that must stay.
  EDR->GroupOpen = false;
  EDR->BlockComplete = true;
  HeldOutputLines.Add("after the block");
  // The block list still holds "x" and "Y" and the mark still says 0. Writing the block again here
  // would cut off "after the block", so brk must leave the output alone.
  ASSERT_TRUE(Oper({"brk"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"x", "Y", "after the block"}));
}

// Fixture for the operations that make the run read lines again: five output lines o1 to o5 and a
// current line whose input and output texts differ, so a test can tell which of the two was put
// back.
class ReadAgainTest : public BlockOperTest {
 protected:
  // The base set-up goes first, since it prepares the run that is filled in here.
  void SetUp() override {
    BlockOperTest::SetUp();
    for (const char* l : {"o1", "o2", "o3", "o4", "o5"}) HeldOutputLines.Add(l);
    EDR->InputLine = "cur";
    EDR->OutputLine = "CUR";
    EDR->LinePos = 3;
  }
};

TEST_F(ReadAgainTest, SetlnTakesBackTheLastLinesOfTheBlockAndTheOutput) {
  Block({"x", "y", "z"});
  // Two lines are taken back, o4 and o5. The texts come from the output and not from the block,
  // whose lines y and z are only removed.
  ASSERT_TRUE(Oper({"setln", "", "", "-2"})) << LastMessage();
  // The oldest line taken back is read now; the rest and then the current line come after it.
  EXPECT_EQ(EDR->InputLine, "o4");
  EXPECT_EQ(EDR->OutputLine, "o4");
  EXPECT_EQ(EDR->SavedInputLine, "o4");
  // The line now read is a new one for the run, so the position in it starts again at 1 instead of
  // the 3 set by the fixture.
  EXPECT_EQ(EDR->LinePos, 1);
  ASSERT_TRUE(EDR->PushBackLines);
  EXPECT_EQ(Items(EDR->PushBackLines.get()), (Lines{"cur", "o5"}));  // read from the end
  EXPECT_TRUE(RereadPending);
  EXPECT_TRUE(LineRestored);
  // The position is recorded as it was given, sign included.
  EXPECT_EQ(SetlnValue, "-2");
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"x"}));
}

TEST_F(ReadAgainTest, SetlnOnAnEmptyBlockReadsTheCurrentLineAgainOnly) {
  // Without a position one line is asked for, but an empty block has none to give. The call still
  // succeeds and marks the current line as restored, with no push-back list made.
  ASSERT_TRUE(Oper({"setln"}));
  EXPECT_EQ(EDR->InputLine, "cur");
  EXPECT_FALSE(RereadPending);
  EXPECT_FALSE(EDR->PushBackLines);
  EXPECT_TRUE(LineRestored);
  EXPECT_EQ(HeldOutputLines.Count(), 5);
}

TEST_F(ReadAgainTest, AllLinesAndLinesWithBreaksInside) {
  // "#" takes back every block line; a block line holding a line break counts as two output lines.
  Block({"x", "y\r\nw"});
  ASSERT_TRUE(Oper({"setln", "", "", "#"}));
  EXPECT_EQ(EDR->InputLine, "o3");
  EXPECT_EQ(Items(EDR->PushBackLines.get()), (Lines{"cur", "o5", "o4"}));
  EXPECT_TRUE(EDR->BlockList->Empty());
}

TEST_F(ReadAgainTest, CountsBeyondTheListsAreRefused) {
  struct Case {
    Lines block;
    int held;
    const char* position;
    const char* message;
  } cases[] = {
      {{"x", "y", "z"}, 5, "5", "Функция BlockOper (setln|setst|setcn):\r\nнедопустимый параметр сдвига> 5"},
      {{"x", "y", "z"}, 2, "3", "Функция BlockOper (setln|setst|setcn):\r\nнедопустимый параметр сдвига> 3"},
      {{"x"}, 5, "=x", "Функция BlockOper (setln|setst|setcn):\r\nнедопустимый параметр сдвига> x"},
  };
  // Both lists limit the count: 5 exceeds the three block lines, and 3 fits the block but not the
  // two output lines left. The check comes before the first change, as the block, the input line
  // and both flags show.
  for (const Case& c : cases) {
    Block(c.block);
    while (HeldOutputLines.Count() > c.held) HeldOutputLines.Delete(HeldOutputLines.Count() - 1);
    TestUi().Clear();
    EXPECT_FALSE(Oper({"setln", "", "", c.position})) << c.position;
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(Items(EDR->BlockList.get()), c.block);
    EXPECT_EQ(EDR->InputLine, "cur");
    EXPECT_FALSE(RereadPending);
    EXPECT_FALSE(LineRestored);
  }
}

TEST_F(ReadAgainTest, TheOutputFileIsReadFromItsEnd) {
  // From here the output is in the work file, and the lines taken back must be read from there.
  HoldOutputLines = false;
  EDR->WorkFileName = ProgramFile("ququ");
  std::string big;
  // The filler makes more than 200,000 bytes before the last two lines, so a reader that looks
  // only at the start of the file would not find "p" and "q".
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(EDR->WorkFileName, big + "p\r\nq\r\n"));
  Block({"P", "Q"});
  // A count without a sign works like a negative one: "2" takes back two lines, as "-2" does with
  // held lines.
  ASSERT_TRUE(Oper({"setln", "", "", "2"}));
  EXPECT_EQ(EDR->InputLine, "p");
  EXPECT_EQ(Items(EDR->PushBackLines.get()), (Lines{"cur", "q"}));
  // Without any output to read back, nothing is taken back.
  EDR->WorkFileName = ProgramFile("none");
  Block({"P"});
  EDR->InputLine = "cur";
  // The first call has set both flags; they are lowered so that the check below shows what the
  // second call does.
  RereadPending = LineRestored = false;
  ASSERT_TRUE(Oper({"setln"}));
  EXPECT_EQ(EDR->InputLine, "cur");
  EXPECT_FALSE(LineRestored);
  // The default position is recorded as "1" even though nothing could be taken back.
  EXPECT_EQ(SetlnValue, "1");
}

TEST_F(ReadAgainTest, RetedGivesTheBlockLinesAsOneLineAndKeepsTheResultForLater) {
  // The index is the group number and the value gives the group's first row counted from 1;
  // RowIndex counts from 0, so 4 for group 2 becomes 3.
  EDR->GroupFlags = {1, 1, 4};
  Block({"a", "b", "c"});
  HeldOutputLines.Clear();
  for (const char* l : {"before", "a", "b", "c"}) HeldOutputLines.Add(l);
  ContextHasCR = true;
  ASSERT_TRUE(Oper({"reted", "", "", "2"})) << LastMessage();
  // The three block lines become one input line with the breaks inside it and one at the end.
  EXPECT_EQ(EDR->InputLine, "a\r\nb\r\nc\r\n");
  // The output text "CUR" comes after the block lines, not the input text "cur" that setln and
  // retbl put back.
  EXPECT_EQ(Items(EDR->PushBackLines.get()), (Lines{"CUR"}));
  EXPECT_TRUE(EDR->BlockList->Empty());
  EXPECT_EQ(SavedBlockText, "a\r\nb\r\nc\r\n");
  EXPECT_TRUE(ReturnPending);
  EXPECT_EQ(ReturnGroupHeader, "|2|");
  EXPECT_FALSE(ReturnKeepsBlock);
  EXPECT_EQ(EDR->RowIndex, 3);  // the group's first row
  ASSERT_EQ(EDR->ReturnStack->Count(), 1);
  EXPECT_EQ((*EDR->ReturnStack)[0], "-1");
  // The object of a stack entry says whether the call keeps the block: FalseCell for reted,
  // TrueCell for retbl, in step with ReturnKeepsBlock.
  EXPECT_EQ(EDR->ReturnStack->Object(0), FalseCell);
  EXPECT_TRUE(RereadPending);
}

TEST_F(ReadAgainTest, RetblKeepsTheBlockAndTakesBackWhatWasWrittenSinceItBegan) {
  EDR->GroupFlags = {1, 1};
  // The block began after two output lines, so o3 to o5 are dropped and o1 and o2 stay.
  EDR->OutputMark = 2;
  Block({"x", "y"});
  ASSERT_TRUE(Oper({"retbl", "", "", "1"}));
  // The line read again is the last one of the block itself, not o5 from the output.
  EXPECT_EQ(EDR->InputLine, "y");
  EXPECT_EQ(Items(EDR->PushBackLines.get()), (Lines{"cur"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"x", "y"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"o1", "o2"}));
  EXPECT_TRUE(ReturnKeepsBlock);
  EXPECT_EQ(EDR->ReturnStack->Object(0), TrueCell);
  // Called again from the group it called, nothing more is pushed.
  (*EDR->ReturnStack)[0] = "|1|:3";
  ASSERT_TRUE(Oper({"retbl", "", "", "1"}));
  EXPECT_EQ(EDR->ReturnStack->Count(), 1);
}

TEST_F(ReadAgainTest, GroupNumbersOfCallsAndBreaks) {
  // Group 2 has the value 0, which means no such group, and 4 lies beyond the last index, 3.
  EDR->GroupFlags = {1, 1, 0, 5};
  const struct {
    const char* op;
    const char* number;
    const char* message;
  } cases[] = {
      {"reted", "-1", "Функция BlockOper (reted|retbl):\r\nнедопустимый номер блока> -1"},
      {"retbl", "2", "Функция BlockOper (reted|retbl):\r\nнедопустимый номер блока> 2"},  // no group 2
      {"reted", "99999999999", "Функция BlockOper (reted|retbl):\r\nнедопустимый номер блока> 99999999999"},
      {"brkbl", "x", "Функция BlockOper (brk):\r\nнедопустимый номер блока> x"},
      {"brkbl", "4", "Функция BlockOper (brk):\r\nнедопустимый номер блока> 4"},
  };
  for (const auto& c : cases) {
    TestUi().Clear();
    EXPECT_FALSE(Oper({c.op, "", "", c.number})) << c.op << " " << c.number;
    EXPECT_EQ(LastMessage(), c.message);
    // The group number is checked before the call is entered, so a refusal leaves neither a stack
    // entry nor a pending return.
    EXPECT_TRUE(EDR->ReturnStack->Empty());
    EXPECT_FALSE(ReturnPending);
  }
}

TEST_F(ReadAgainTest, BrkblLeavesTheCalledGroupsItNames) {
  EDR->GroupFlags = {1, 1, 3};
  TStringList& returns = *EDR->ReturnStack;
  // An entry holds the header of the called group and, after the colon, the row to go on from.
  returns.Add("|1|:2", FalseCell);
  returns.Add("|2|:6", TrueCell);
  returns.Add("|2|:6", TrueCell);
  ReturnPending = true;
  ReturnGroupHeader = "|2|";
  RereadPending = true;
  // Both entries of group 2 on top of the stack are removed, not just the last one; the row 6
  // comes from them, and the entry of group 1 below stays.
  ASSERT_TRUE(Oper({"brkbl", "", "", "2"}));
  EXPECT_EQ(EDR->RowIndex, 6);
  EXPECT_EQ(Items(&returns), (Lines{"|1|:2"}));
  EXPECT_TRUE(ReturnPending);  // the outer call still runs
  EXPECT_TRUE(BlockBreakPending);
  // This is true although the entry left on the stack carries FalseCell: it does not follow the
  // outer call.
  EXPECT_TRUE(ReturnKeepsBlock);
  EXPECT_FALSE(RereadPending);
  // Once no call is left, the return is over.
  returns.Clear();
  returns.Add("|1|:4", TrueCell);
  // Removing the last entry ends the return, so the pending flag and the group header are cleared
  // with it.
  ASSERT_TRUE(Oper({"brkbl", "", "", "1"}));
  EXPECT_TRUE(returns.Empty());
  EXPECT_FALSE(ReturnPending);
  EXPECT_EQ(ReturnGroupHeader, "");
}

TEST_F(ReadAgainTest, SummaryRunsReadTheLineAgainFromTheInputFile) {
  // In a summary run the lines are taken back by number from the input file, so the held lines o1
  // to o5 are not the source here.
  EDR->SummaryFileOn = true;
  EDR->LDir = std::make_unique<TStringList>();
  EDR->LDir->Add(ProgramDir());
  EDR->CurrentFileName = "in.txt";
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("in.txt"), "one\r\ntwo\r\nthree\r\n"));
  EDR->PrevLineNumber = EDR->LineNumber = 3;
  Block({"two", "three"});
  ASSERT_TRUE(Oper({"setln", "", "", "1"}));
  EXPECT_EQ(EDR->LineNumber, 2);
  EXPECT_EQ(EDR->PrevLineNumber, 2);
  EXPECT_EQ(EDR->InputLine, "two");
  EXPECT_TRUE(RereadPending);
  EXPECT_FALSE(Oper({"setln", "", "", "2"}));  // before line 1
}

}  // namespace

// Block functions called from real context tables: the compiler, the line interpreter and the
// replacement builder at work, the lines of a file fed as the run driver's line cycle feeds them
// (passes over a line, lines read again, lines of an open block collected, output held in
// memory, a file ended early).
#include <gtest/gtest.h>

#include <cstdlib>

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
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

class BlockTablesTest : public BlockRunTest {
 protected:
  void SetUp() override {
    BlockRunTest::SetUp();
    SetLineEventInterval(std::chrono::milliseconds(0));
    HoldOutputLines = true;
  }
  void TearDown() override {
    FreeContextLists(SearchPatList, ReplacePatList);
    BlockRunTest::TearDown();
    SetLineEventInterval(std::chrono::milliseconds(50));
  }

  static void Compile(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [s, r] : rows) t.Rows.push_back({"", s, r, ""});
    ASSERT_TRUE(Raise(BuildContextLists(t)));
  }

  // The row restart: a pending jump, else the first row of the open group.
  static void RestartRow(bool clearJump) {
    TEditRec& e = *EDR;
    if (SetcnPending) {
      e.RowIndex = std::max(std::atoi(SetcnShift.c_str()) - 1, 0);
      if (clearJump) SetcnPending = false;
      return;
    }
    const size_t hn = static_cast<size_t>(GetHeaderNumber(CurrentGroupHeader));
    e.RowIndex = hn < e.GroupFlags.size() && e.GroupFlags[hn] > 0 ? e.GroupFlags[hn] - 1 : 0;
  }

  // A finished line: into the open block, and to the held output.
  static void WriteLine(std::string line, bool toOutput) {
    TEditRec& e = *EDR;
    if (e.BlockComplete && BlockEndLineAdded) {
      BlockEndLineAdded = false;
      if (e.LineNumber == BlockStartLine) return;
    }
    if ((e.GroupOpen && (!ReturnPending || ReturnKeepsBlock)) || BlockClosedOnLine) {
      if (!e.BlockList) e.BlockList = std::make_unique<TStringList>();
      if (BlockReplaced) {
        // A block written by a block operation already holds this line.
        BlockReplaced = false;
        const int from = e.BlockList->Count() - (HeldOutputLines.Count() - static_cast<int>(e.OutputMark));
        std::string block;
        for (int i = std::max(from, 0); i < e.BlockList->Count(); ++i)
          block += (i > std::max(from, 0) ? "\r\n" : "") + (*e.BlockList)[i];
        if (block == e.InputLine && !e.InputLine.empty()) return;
      }
      if (!(DropEmptyLine && line.empty())) e.BlockList->Add(line);
      BlockClosedOnLine = false;
    }
    DropEmptyLine = false;
    if (!toOutput || (ReturnPending && !e.LineChanged)) return;
    if (!(e.LineChanged && line.empty())) HeldOutputLines.Add(line);
  }

  // One file through the line cycle; gives the output lines.
  Lines Run(const Lines& input) {
    TEditRec& e = *EDR;
    ResetEditFileState();
    HeldOutputLines.Clear();
    e.FileLineCount = static_cast<int>(input.size());
    e.StepMode = StepReplaceAll;
    for (int guard = 0; guard < 1000; ++guard) {
      std::string line;
      bool pastEnd = false;
      if (RereadPending) {
        // Lines taken back are read before the file goes on, the last of the list first.
        if (e.PushBackLines && e.PushBackLines->Count()) {
          line = (*e.PushBackLines)[e.PushBackLines->Count() - 1];
          e.PushBackLines->Delete(e.PushBackLines->Count() - 1);
          if (e.PushBackLines->Empty()) RereadPending = false;
        } else {
          line = e.InputLine;
          RereadPending = false;
        }
        --e.LineNumber;
      } else if (e.LineNumber > e.FileLineCount) {
        if (!e.GroupOpen) break;
        pastEnd = true;  // an open group ends on an empty line after the last
      } else {
        line = input[static_cast<size_t>(e.LineNumber - 1)];
      }
      if (e.RowIndex == 0 && !e.GroupFlags.empty()) RestartRow(false);
      e.PrevLineNumber = e.LineNumber;
      e.LineChanged = false;
      e.InputLine = e.SavedInputLine = line;
      e.LinePos = line.empty() ? 0 : 1;
      for (int pass = 0; pass < 100; ++pass) {
        std::string shown;
        const bool found = ApplyContextsToLine(SearchPatList, ReplacePatList, shown, false);
        if (e.StepMode == StepStop) return Items(&HeldOutputLines);
        if (found) {
          e.FileChanged = e.LineChanged = true;
          if (!(e.OutputLine == e.SavedInputLine && e.GroupExpressionEvaluated)) e.LineTouched = true;
        } else {
          RestartRow(false);
        }
        if (!found || static_cast<int>(e.OutputLine.size()) < e.LinePos) break;
        e.InputLine = e.OutputLine;
        RestartRow(true);
      }
      WriteLine(e.OutputLine, !pastEnd || !e.OutputLine.empty());
      if (e.StepMode == StepTableStop) {
        // The rest of the file goes out as it is.
        for (int k = e.LineNumber + 1; k <= e.FileLineCount; ++k)
          HeldOutputLines.Add(input[static_cast<size_t>(k - 1)]);
        break;
      }
      e.InputLine.clear();
      e.OutputLine.clear();
      RestartRow(true);
      ++e.LineNumber;
      if (pastEnd) break;
    }
    return Items(&HeldOutputLines);
  }

  static std::string Messages() {
    std::string all;
    for (const std::string& m : TestUi().Texts("message")) all += m + "\n";
    return all;
  }
};

// Rows of the calls below: group 1 is a block from "НАЧАЛО" to "КОНЕЦ"; its row "вызов" notes
// the call in sysvar1 and calls group 2, which (by the condition) is entered only during a call,
// on the lines given back to it; group 2 turns "б" into "Б" and notes that it ran in cell 1.
ContextTable CallTable(const std::string& op, const std::string& blockRow = {}) {
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  const std::string call = "#[\"1\"//sysvar1; BLOCKOPER(\"" + op + "\", \"\", \"\", \"2\")]";
  std::vector<std::pair<std::string, std::string>> rows = {{"|1|%%НАЧАЛО", ""},
                                                           {"|1|вызов", call},
                                                           {"|1|$$КОНЕЦ", ""},
                                                           {"|2.1[sysvar1=1]|%%а", ""},
                                                           {"|2|б", "Б#[BLOCKOPER(\"save\", \"вызвана\", \"{{1}}\")]"},
                                                           {"|2|$$в", ""}};
  if (!blockRow.empty()) rows.push_back({"|2|%$", blockRow});
  for (const auto& [a, b] : rows) t.Rows.push_back({"", a, b, ""});
  return t;
}

TEST_F(BlockTablesTest, AJumpSkipsRowsUntilTheRowRestarts) {
  Compile({{"а", "#[BLOCKOPER(\"setcn\", \"\", \"\", \"3\")]А"}, {"б", "Б"}, {"в", "В"}});
  // After "а" the scan goes on at row 3: "б" next to it is passed over until the row restarts.
  EXPECT_EQ(Run({"абвб", "бв"}), (Lines{"АбВБ", "БВ"}));
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockTablesTest, ThePositionOfTheSearchIsMoved) {
  Compile({{"кот", "пёс#[BLOCKOPER(\"setst\", \"\", \"\", \"9\")]"}});
  EXPECT_EQ(Run({"кот кот кот", "кот"}), (Lines{"пёс кот пёс", "пёс"}));
}

TEST_F(BlockTablesTest, LinesOfTheBlockAreReadAgain) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", "#[BLOCKOPER(\"setln\", \"\", \"\", \"2\")]"}, {"б", "Б"}});
  // The end row takes back the block's last two lines: "б1" comes back as the end row's line
  // (the end row has ended the search of that line), "б2" is read again after it, now outside
  // the block, where the row of group 0 turns it into "Б2"; then "КОНЕЦ" itself. Nothing of the
  // file is lost or doubled.
  EXPECT_EQ(Run({"б", "НАЧАЛО", "б1", "б2", "КОНЕЦ", "б"}), (Lines{"Б", "НАЧАЛО", "б1", "Б2", "КОНЕЦ", "Б"}));
  EXPECT_FALSE(RereadPending);
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockTablesTest, ABlockCollectedOverLinesIsReplacedAndWritten) {
  Compile({{"|1|%%НАЧАЛО", ""},
           {"|1|$$КОНЕЦ", "#[BLOCKOPER(\"repl\", \"новый#13#10текст\", \"\", \"\", \"2..3\", \"true\")]"}});
  EXPECT_EQ(Run({"до", "НАЧАЛО", "а", "б", "КОНЕЦ", "после"}),
            (Lines{"до", "НАЧАЛО", "новый", "текст", "КОНЕЦ", "после"}));
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockTablesTest, BrkWritesTheRestOfTheFileUnchanged) {
  Compile({{"стоп", "#[BLOCKOPER(\"brk\")]СТОП"}, {"а", "А"}});
  // The line that stops is finished; the lines after it go out as they are.
  EXPECT_EQ(Run({"а", "стоп а", "а", "а"}), (Lines{"А", "СТОП А", "а", "а"}));
  EXPECT_EQ(EDR->StepMode, StepTableStop);
  EXPECT_EQ(SavedStepMode, StepReplaceAll);
}

TEST_F(BlockTablesTest, ACalledGroupRunsAndTheCallReturns) {
  // reted gives group 2 the block's lines as one line, retbl the block's last line. Group 2 is
  // entered through its own "%%" row, which begins a block of its own (and so, after retbl too,
  // gives up keeping the edited block): on the return the block is written as it was before the
  // call, and the calling line follows it.
  for (const char* op : {"reted", "retbl"}) {
    ContextTable table = CallTable(op);
    ASSERT_TRUE(Raise(BuildContextLists(table)));
    ArchiveCells.Clear();
    SysVarValues.Clear();
    EXPECT_EQ(Run({"до", "НАЧАЛО", "x а б в", "вызов", "КОНЕЦ", "хвост"}),
              (Lines{"до", "НАЧАЛО", "x а б в", "вызов", "КОНЕЦ", "хвост"}))
        << op;
    ASSERT_EQ(ArchiveCells.Count(), 1) << op;
    EXPECT_EQ(ArchiveCells[0], "вызвана") << op;
    EXPECT_FALSE(ReturnPending) << op;
    EXPECT_TRUE(EDR->ReturnStack->Empty()) << op;
    EXPECT_EQ(Messages(), "") << op;
    FreeContextLists(SearchPatList, ReplacePatList);
  }
}

TEST_F(BlockTablesTest, BrkblInTheCalledGroupEndsTheCallKeepingTheEditedBlock) {
  ContextTable table = CallTable("reted", "#[BLOCKOPER(\"brkbl\", \"\", \"\", \"1\")]");
  ASSERT_TRUE(Raise(BuildContextLists(table)));
  // The block row of group 2 breaks out of the call: the block keeps group 2's edit.
  EXPECT_EQ(Run({"до", "НАЧАЛО", "x а б в", "вызов", "КОНЕЦ", "хвост"}),
            (Lines{"до", "НАЧАЛО", "x а Б в", "вызов", "КОНЕЦ", "хвост"}));
  EXPECT_FALSE(ReturnPending);
  EXPECT_FALSE(BlockBreakPending);
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockTablesTest, ASpanOfTheBlockRecodedAndUpperCased) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", "#[BLOCKCONV(\"\", \"2..2\", \"1..6\", \"en\", \"up\", \"true\")]"}});
  EXPECT_EQ(Run({"до", "НАЧАЛО", "ghbdtn мир", "КОНЕЦ"}), (Lines{"до", "НАЧАЛО", "ПРИВЕТ мир", "КОНЕЦ"}));
  EXPECT_EQ(Messages(), "");
}

TEST_F(BlockTablesTest, AFoundNumberJustifiedIntoAField) {
  // The found number (no blank before it in the call: the read string is taken as it stands)
  // right-justified into archive cell 2, which then takes the number's place.
  Compile({{"№{[0-9]+}", "#[BLOCKFORM(\"rjust\",{1}, \"{{2}}\", \"5\", \"0\"); {{2}}]"}});
  EXPECT_EQ(Run({"№42 и №7", "№123456"}), (Lines{"№00042 и №00007", "№23456"}));
  EXPECT_EQ(Messages(), "");
}

}  // namespace

namespace {

// Tables with edit blocks and row conditions, the walk going on at once to the next position
// where a row can begin, and position by position: the same lines out, the same edit block and
// the same messages. Where `out` is given, the lines out are also the ones a reader works out.
struct StructureCase {
  std::vector<std::pair<std::string, std::string>> rows;
  Lines in;
  Lines out;  // empty: only the two walks are held against each other
  bool ignoreCase = false;
};

const std::vector<StructureCase> StructureCases = {
    // The edit block opened at the first find, a condition every line meets: finds at the starts
    // and the ends of lines, several in a line, none in others.
    {{{"|1|%%кот", "пёс"}, {"|1[fline>0]|кот", "пёс"}},
     {"дом", "кот и кот", "котик кот", "нет", "кот"},
     {"дом", "пёс и пёс", "пёсик пёс", "нет", "пёс"}},
    {{{"|1|%%кот", "пёс"}, {"|1[fline>0]|кот", "пёс"}}, {"Кот и КОТ", "кОт"}, {"пёс и пёс", "пёс"}, true},
    // A condition that fails on line 3: the opening row is refused there (its block is open).
    {{{"|1|%%кот", "пёс"}, {"|1[fline<>3]|кот", "пёс"}},
     {"кот кот", "x кот", "кот кот", "кот"},
     {"пёс пёс", "x пёс", "кот кот", "пёс"}},
    // The block opened on line 1 over the whole line, ended on the last line before its rest.
    {{{"|1|%%%", ""}, {"|1|х", "у"}, {"|1|$$$", ""}}, {"а х", "х б х", "в х"}, {"а х", "у б у", "в х"}},
    // Rows outside the block pass over it; an end row with a block operation on the block.
    {{{"|1|%%НАЧАЛО", ""},
      {"|1|б", "Б"},
      {"|1|$$КОНЕЦ", "#[BLOCKOPER(\"repl\", \"новый#13#10текст\", \"\", \"\", \"2..3\", \"true\")]"},
      {"в", "В"}},
     {"б в до", "НАЧАЛО б", "а б б в", "б", "КОНЕЦ б", "б в"},
     {}},
    // Two groups, a row of every group, a row of group 0 with a condition on the line's groups.
    {{{"|1|%%ab", ""},
      {"|1|cd", "CD"},
      {"|1|$$ef", ""},
      {"|*|x", "X"},
      {"|2|%%gh", ""},
      {"|2|x", "Y"},
      {"|[{1}=12::else]|{[0-9]+}", "N#1"}},
     {"x ab x cd 12", "cd x ef cd x 7", "gh x cd x", "x 12 ab"},
     {}},
    // A row that matches only at a line's start, and one that begins with a set, in the block.
    {{{"|1|%%кот", "пёс"}, {"|1|%кот", "ПЁС"}, {"|1|[0-9]+", "N"}, {"|1|ab", "AB"}},
     {"кот кот кот", "кот x 12 кот", "x кот ab 7", "ab"},
     {}},
    // The block's opening find puts back the line and the position from before it: the scan goes
    // on there with the rows of the open block.
    {{{"|1|%%кот", "B#[BLOCKOPER(\"setst\", \"\", \"\", \"0\")]"}, {"|1|x", "X"}},
     {"ab кот x кот", "x"},
     {}},
    {{{"|1|%%кот", "B#[BLOCKOPER(\"setst\", \"\", \"\", \"0\")]"}, {"|1|x", "X"}, {"|1|кот", "пёс"}},
     {"ab кот x кот", "x"},
     {}},
    // A jump from inside the block to a later row.
    {{{"|1|%%кот", ""}, {"|1|а", "#[BLOCKOPER(\"setcn\", \"\", \"\", \"4\")]A"}, {"|1|б", "Б"}, {"|1|в", "В"}},
     {"кот абвб", "бв ааб"},
     {}},
};

}  // namespace

TEST_F(BlockTablesTest, PassingOverPositionsChangesNoResultOfATableWithStructure) {
  for (const StructureCase& c : StructureCases) {
    std::string where;
    for (const auto& [s, r] : c.rows) where += "[" + s + " -> " + r + "] ";
    ContextTable t;
    t.Titles = {"", "Поиск", "Замена", ""};
    for (const auto& [s, r] : c.rows) t.Rows.push_back({"", s, r, ""});
    ASSERT_TRUE(Raise(BuildContextLists(t))) << where << Messages();
    Lines out[2], block[2];
    std::string messages[2];
    for (int skips = 0; skips < 2; ++skips) {
      SetLineSkips(skips != 0);
      TestUi().Clear();
      EDR->IgnoreCase = c.ignoreCase;
      out[skips] = Run(c.in);
      block[skips] = Items(EDR->BlockList.get());
      messages[skips] = Messages();
    }
    SetLineSkips(true);
    EXPECT_EQ(out[1], out[0]) << where;
    EXPECT_EQ(block[1], block[0]) << where;
    EXPECT_EQ(messages[1], messages[0]) << where;
    if (!c.out.empty()) {
      EXPECT_EQ(out[1], c.out) << where;
    }
    EXPECT_EQ(messages[1], "") << where;
    FreeContextLists(SearchPatList, ReplacePatList);
  }
}

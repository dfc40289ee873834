// The line interpreter over whole tables: the lines of small Windows-1251 files are fed line by
// line as the run driver feeds them, pass after pass until a line is finished.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StringList.h"
#include "foundation/testing/TestSupport.h"
#include "support/TableDriver.h"

namespace {

using Lines = std::vector<std::string>;

// The compiled table with the real matcher and conditions, and a builder that stands in for the
// block functions a table of this kind calls: a replacement text is a literal that replaces the
// whole match, with commands in braces taken out of it first:
//   {setcn:T} {setst:V}  the block function's jump and position change ("@#" for "#")
//   {reted:N}            call group N, restoring the edit block on return (output held in
//                        memory, so the lines are read again before the group runs)
//   {note:X}             X is noted in Notes (the row ran)
class ScriptedTable : public TLineTable {
 public:
  ScriptedTable() : TLineTable(SearchPatList, ReplacePatList) {}
  std::vector<std::string> Notes;

  bool Match(int k, const TStepLine& line, int pos, bool single, TStringList& groups) override {
    return MatchContext(*SearchPatList[static_cast<size_t>(k)], line, pos, single, groups);
  }

  void Build(int k, const TLineText& line, int& pos, TLinePatch& patch, TStringList& groups) override {
    SetcnPending = false;
    std::string text = ReplaceText(k), literal;
    for (size_t i = 0; i < text.size();) {
      if (text[i] != '{') {
        literal += text[i++];
        continue;
      }
      const size_t close = text.find('}', i);
      const std::string cmd = text.substr(i + 1, close - i - 1);
      i = close + 1;
      const std::string name = cmd.substr(0, cmd.find(':')), arg = cmd.substr(cmd.find(':') + 1);
      if (name == "setcn") {
        SetcnPending = true;
        SetcnShift = arg;
      } else if (name == "setst") {
        SetstPending = true;
        SetstValue = arg[0] == '@' ? arg.substr(1) : arg;
      } else if (name == "note") {
        Notes.push_back(arg);
      } else if (name == "reted") {
        ReturnGroupHeader = arg == "0" ? "" : "|" + arg + "|";
        ReturnPending = true;
        SavedBlockText = EDR->BlockList ? EDR->BlockList->Text() : std::string();
        BlockClosedOnLine = false;
        ReturnDue = false;
        EDR->ReturnStack->Add("-1");
        ReturnKeepsBlock = false;
        EDR->RowIndex = EDR->GroupFlags[static_cast<size_t>(std::atoi(arg.c_str()))] - 1;
        RereadPending = true;
      }
    }
    patch = TLinePatch{};
    ReplaceStatus = literal.empty() ? "#" : "@" + literal;
    EDR->MatchStart = -1;
    if (groups.Count() == 0) return;
    const std::string span = groups[groups.Count() - 1];
    const int from = std::atoi(span.c_str()), to = std::atoi(span.substr(span.find('|') + 1).c_str());
    if (literal.empty()) {
      pos = to;
      return;
    }
    patch = TLinePatch{from - 1, std::min(to, static_cast<int>(line.size())) - (from - 1), literal};
    pos = from - 1 + static_cast<int>(literal.size());
  }
};

class LineInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
    SetLineEventInterval(std::chrono::milliseconds(0));
    HoldOutputLines = false;
    HeldOutputLines.Clear();
  }
  void TearDown() override {
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeEditRec();
    EditStepView = nullptr;
    SetLineEventInterval(std::chrono::milliseconds(50));
  }

  static void Compile(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ASSERT_TRUE(CompileTableRows(rows));
  }

  static Lines FileLines(const char* name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/" + name, bytes)) << name;
    return SplitLines(bytes);
  }

  // Feeds the lines as the run driver does and gives the output lines; every line that goes
  // into an open edit block is added to the block as well. afterLine sees the state after each
  // line; finds counts the finds per line.
  Lines Drive(TLineTable& table, const Lines& input, const std::function<void(int)>& afterLine = {}) {
    return DriveTableLines([&](std::string& shown) { return ApplyLineTable(table, shown, false); }, input, afterLine,
                           &finds);
  }
  // The same through the run's compiled table, with the real replacement builder.
  Lines Drive(const Lines& input, const std::function<void(int)>& afterLine = {}) {
    return DriveTableLines(
        [](std::string& shown) { return ApplyContextsToLine(SearchPatList, ReplacePatList, shown, false); }, input,
        afterLine, &finds);
  }

  static Lines Items(const TStringList* list) {
    Lines l;
    if (list)
      for (int i = 0; i < list->Count(); ++i) l.push_back((*list)[i]);
    return l;
  }

  std::vector<int> finds;
};

TEST_F(LineInterpreterTest, LeftmostMatchWinsAndTheEarlierRowOnATie) {
  Compile({{"кот", "пёс"}, {"собака", "волк"}, {"кот,", "КОТ!"}});
  EXPECT_EQ(Drive(FileLines("interp_words.txt")),
            (Lines{"волк и пёс", "пёс", "ни того ни другого", "пёс, волк, пёс"}));
  // One context per call: the driver called again for the rest of each line.
  EXPECT_EQ(finds, (std::vector<int>{0, 2, 1, 0, 3}));
}

TEST_F(LineInterpreterTest, OneCallFindsOneContextAndHandsBackThePlace) {
  Compile({{"кот", "пёс"}, {"собака", "волк"}});
  ScriptedTable table;
  ResetEditFileState();
  EDR->FileLineCount = 1;
  EDR->InputLine = "собака и кот";
  EDR->LinePos = 1;
  std::string out;
  ASSERT_TRUE(ApplyLineTable(table, out, false));
  EXPECT_EQ(out, "волк и кот");
  EXPECT_EQ(EDR->OutputLine, "волк и кот");
  EXPECT_EQ(EDR->LinePos, 5);  // the search goes on after the replacement
  EXPECT_EQ(LastMatchPos, 1);
  // Nothing left: the line is handed back whole and the position put past its end.
  EDR->InputLine = "ни того";
  EDR->LinePos = 1;
  EXPECT_FALSE(ApplyLineTable(table, out, false));
  EXPECT_EQ(out, "ни того");
  EXPECT_EQ(EDR->LinePos, 8);
  // An empty line with position 1 is not scanned.
  EDR->InputLine.clear();
  EDR->LinePos = 1;
  EXPECT_FALSE(ApplyLineTable(table, out, false));
}

TEST_F(LineInterpreterTest, LineEndsFollowTheRowThatSearches) {
  Compile({{"ab", "AB"}, {"c\\0d\\0a", "C"}});
  ASSERT_TRUE(ContextHasCR && ContextHasLF);
  std::vector<int> crlf;
  // A row without line breaks sees the line without its CR LF; a row searching CR gets it back,
  // and a line whose CR LF no replacement took leaves with it.
  EXPECT_EQ(Drive({"abc\r\n", "xc\r\n", "ab\r\n"}, [&](int) { crlf.push_back(LineEndsCRLF); }),
            (Lines{"ABC", "xC", "AB\r\n"}));
  EXPECT_EQ(crlf, (std::vector<int>{1, 1, 1}));
}

TEST_F(LineInterpreterTest, GroupsOfASetRowAreSwappedByTheBuilder) {
  Compile({{"{[0-9]+}:{[0-9]+}", "#2#1"}, {"кот", "пёс"}});
  EXPECT_EQ(Drive({"12:345 кот 6:7", "без чисел"}), (Lines{"345:12 пёс 7:6", "без чисел"}));
  EXPECT_EQ(finds, (std::vector<int>{0, 3, 0}));
}

TEST_F(LineInterpreterTest, EditBlockSpansLinesFromEntryToEndRow) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|х", "у"}, {"|1|$$КОНЕЦ", ""}, {"|1|%$", "{note:блок}"}});
  ScriptedTable table;
  std::vector<std::string> state;
  const Lines out = Drive(table, FileLines("interp_block.txt"), [&](int line) {
    state.push_back(std::to_string(line) + (EDR->GroupOpen ? " open " : " closed ") + CurrentGroupHeader);
  });
  // Rows of group 1 work only inside the block; the end row ends the search of its line.
  EXPECT_EQ(out, (Lines{"снаружи х", "НАЧАЛО у", "у внутри у", "КОНЕЦ х", "снова х"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"НАЧАЛО у", "у внутри у", "КОНЕЦ х"}));
  // The end row keeps the group for the block row that follows it; that row runs once, at the
  // start of the next line, and closes the group.
  EXPECT_EQ(state, (Lines{"1 closed ", "2 open |1|", "3 open |1|", "4 open |1|", "5 closed "}));
  EXPECT_EQ(table.Notes, (Lines{"блок"}));
  EXPECT_TRUE(EDR->BlockComplete);
  EXPECT_EQ(EDR->GroupDepth, 0);
}

TEST_F(LineInterpreterTest, AutomaticEntryAndEndOnTheLastLine) {
  Compile({{"|1|%%%", ""}, {"|1|х", "у"}, {"|1|$$$", ""}});
  const Lines out = Drive({"а х", "х", "х б"});
  // "%%%" opens the block on line 1 without a search, over the whole line, so the rest of line 1
  // is not searched; "$$$" closes it only on the last line, after the rows before it.
  EXPECT_EQ(out, (Lines{"а х", "у", "у б"}));
  EXPECT_FALSE(EDR->GroupOpen);
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"а х", "у", "у б"}));
}

TEST_F(LineInterpreterTest, LastLineTakenWholeStillEndsTheBlock) {
  // The rows before "$$$" take the whole last line, so "$$$" runs on the empty line the driver
  // adds after it; that line adds nothing to the block. A one-line file whose line both begins
  // and ends the block has it in the block once.
  const struct {
    Lines input;
    Lines block;
  } cases[] = {
      {{"only"}, {"only"}},
      {{"а", "х"}, {"а", "у"}},
  };
  for (const auto& c : cases) {
    Compile({{"|1|%%%", ""}, {"|1|х", "у"}, {"|1|$$$", ""}});
    Drive(c.input);
    EXPECT_FALSE(EDR->GroupOpen) << c.input.back();
    EXPECT_TRUE(EDR->BlockComplete) << c.input.back();
    EXPECT_EQ(CurrentGroupHeader, "") << c.input.back();
    EXPECT_EQ(Items(EDR->BlockList.get()), c.block) << c.input.back();
  }
}

TEST_F(LineInterpreterTest, JumpSkipsRowsAndTargetsBecomeAbsolute) {
  Compile({{"а", "{setcn:+2}А"}, {"б", "Б"}, {"в", "В"}});
  ScriptedTable table;
  std::vector<std::string> targets;
  ResetEditFileState();
  EDR->InputLine = "абвб";
  EDR->LinePos = 1;
  std::string out;
  ASSERT_TRUE(ApplyLineTable(table, out, false));
  // "+2" from row 1 is row 3, made absolute though no run-step dialog exists.
  EXPECT_TRUE(SetcnPending);
  EXPECT_EQ(SetcnShift, "3");
  SetcnPending = false;
  // Row 2 is skipped after the jump until the row restarts at the end of the pass with row 3.
  EXPECT_EQ(Drive(table, FileLines("interp_jump.txt")), (Lines{"АбВБ", "БВ"}));
}

TEST_F(LineInterpreterTest, JumpWithoutAFindRestartsTheScanAtTheSamePosition) {
  Compile({{"|1|%%НАЧАЛО", ""},
           {"|1|$$КОНЕЦ", ""},
           {"|1|%$", "{note:блок}{setcn:+2}"},
           {"кот", "пёс"},
           {"кот", "КОТ"}});
  ScriptedTable table;
  // The block row runs at the start of the line after the block and jumps over row 4: the scan
  // starts again at the same position with row 5.
  EXPECT_EQ(Drive(table, {"НАЧАЛО", "КОНЕЦ", "кот кот"}), (Lines{"НАЧАЛО", "КОНЕЦ", "КОТ пёс"}));
  EXPECT_EQ(table.Notes, (Lines{"блок"}));
}

TEST_F(LineInterpreterTest, RelativeTargetsOfTheJumpCell) {
  Compile({{"а", "{setcn:-1}"}, {"б", "{setcn:0}"}, {"в", "{setcn:1}"}, {"г", "{setcn:+1}"}});
  ScriptedTable table;
  const struct {
    const char* line;
    const char* target;
  } cases[] = {{"а", "0"}, {"б", "2"}, {"в", "1"}, {"г", "5"}};
  for (const auto& c : cases) {
    ResetEditFileState();
    EDR->InputLine = c.line;
    EDR->LinePos = 1;
    std::string out;
    ASSERT_TRUE(ApplyLineTable(table, out, false)) << c.line;
    EXPECT_EQ(SetcnShift, c.target) << c.line;
  }
}

TEST_F(LineInterpreterTest, PositionChangeOfSetst) {
  const struct {
    const char* replace;
    int linePos;  // where the search goes on in "пёс кот"
  } cases[] = {{"пёс", 4}, {"{setst:+0}пёс", 8}, {"{setst:-0}пёс", 1}, {"{setst:5}пёс", 5},
               {"{setst:+1}пёс", 5}, {"{setst:@#}пёс", 4}};
  for (const auto& c : cases) {
    Compile({{"кот", c.replace}});
    ScriptedTable table;
    ResetEditFileState();
    EDR->InputLine = "кот кот";
    EDR->LinePos = 1;
    std::string out;
    ASSERT_TRUE(ApplyLineTable(table, out, false)) << c.replace;
    EXPECT_EQ(out, "пёс кот") << c.replace;
    EXPECT_EQ(EDR->LinePos, c.linePos) << c.replace;
    EXPECT_FALSE(SetstPending);
    FreeContextLists(SearchPatList, ReplacePatList);
  }
  // "0" puts back the line from before the match, and the next row is tried in its place.
  Compile({{"кот", "{setst:0}пёс"}, {"кот", "КОТ"}});
  ScriptedTable table;
  EXPECT_EQ(Drive(table, {"кот и кот"}), (Lines{"КОТ и КОТ"}));
}

TEST_F(LineInterpreterTest, FalseConditionOnTheLastBlockRowStillEndsTheStep) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", ""}, {"|1|%$", "{note:первый}"}, {"|1[fline=9]|%$", "{note:второй}"}});
  ScriptedTable table;
  std::vector<int> rowAfter;
  Drive(table, {"НАЧАЛО", "КОНЕЦ", "после"}, [&](int) { rowAfter.push_back(EDR->RowIndex); });
  // The first block row ran; the second's condition failed, which counts as the find of the
  // step, so the scan of line 3 ended there.
  EXPECT_EQ(table.Notes, (Lines{"первый"}));
  EXPECT_EQ(finds, (std::vector<int>{0, 1, 1, 1}));
  EXPECT_FALSE(EDR->GroupOpen);
}

TEST_F(LineInterpreterTest, CalledGroupRunsAndReturnsToTheRowAfterTheCall) {
  HoldOutputLines = true;
  Compile({{"|1|%%НАЧАЛО", ""},
           {"|1|вызов", "{reted:2}"},
           {"|1|$$$", ""},
           {"|2.1|%%ВХОД", ""},
           {"|2.1|два", "2"},
           {"|2.1|$$ВЫХОД", ""}});
  ScriptedTable table;
  std::vector<std::string> state;
  const Lines out = Drive(table, FileLines("interp_call.txt"), [&](int line) {
    const TStringList& r = *EDR->ReturnStack;
    state.push_back(std::to_string(line) + " " + CurrentGroupHeader + " " + (ReturnPending ? "call " : "") +
                    (r.Count() ? r[r.Count() - 1] : std::string("-")));
  });
  EXPECT_EQ(out, (Lines{"НАЧАЛО", "вызов", "ВХОД", "2", "ВЫХОД", "хвост"}));
  // The call notes the row after the calling row as its return address; while the call runs
  // only the called group's rows are tried; its end row returns to row 3, which ends group 1
  // on the last line.
  EXPECT_EQ(state, (Lines{"1 |1| -", "2 |1| call |1|:3", "3 |2| call |1|:3", "4 |2| call |1|:3", "5 |1| -",
                          "6  -"}));
  EXPECT_EQ(ReturnGroupHeader, "|1|");
  EXPECT_FALSE(EDR->GroupOpen);
  // The block saved by the call was restored and written back to the held output.
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"НАЧАЛО"}));
}

TEST_F(LineInterpreterTest, ReturnFromACallOnTheLastRowGoesOnWithTheCallingGroup) {
  HoldOutputLines = true;
  Compile({{"|1|%%НАЧАЛО", ""}, {"|2.1|%%ВХОД", ""}, {"|2.1|$$ВЫХОД", ""}, {"|1|вызов", "{reted:2}"}});
  ScriptedTable table;
  Drive(table, {"НАЧАЛО", "вызов", "ВХОД", "ВЫХОД"}, [&](int line) {
    if (line == 2) {
      ASSERT_EQ(EDR->ReturnStack->Count(), 1);
      EXPECT_EQ((*EDR->ReturnStack)[0], "|1|:0");
    }
    if (line == 4) {
      EXPECT_FALSE(ReturnPending);
      EXPECT_EQ(ReturnGroupHeader, "|1|");
    }
  });
  // The jump that the driver takes after the return: the first row of group 1.
  EXPECT_EQ(EDR->RowIndex, 0);
}

TEST_F(LineInterpreterTest, RowConditionChoosesTheAlternative) {
  Compile({{"|[fline=2]|кот", "ВТОРОЙ"}, {"|[fline=9::fline=-1]|кот", "последний"}, {"кот", "другой"}});
  std::vector<int> numbers;
  EXPECT_EQ(Drive(FileLines("interp_cond.txt"), [&](int) { numbers.push_back(TrueConditionNumber); }),
            (Lines{"другой", "ВТОРОЙ", "последний"}));
  EXPECT_EQ(numbers.back(), 2);  // the second alternative held on the last line
}

TEST_F(LineInterpreterTest, EscStopsTheRunAtTheNextCheck) {
  Compile({{"кот", "пёс"}});
  ScriptedTable table;
  ResetEditFileState();
  EDR->InputLine = "собака и кот";
  EDR->LinePos = 1;
  TestUi().escAfter = 0;
  std::string out;
  EXPECT_FALSE(ApplyLineTable(table, out, false));
  EXPECT_EQ(EDR->StepMode, StepStop);
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Процесс прерван по Esc"}));
  EXPECT_EQ(EDR->OutputLine, "");  // left as it was: the run stops
}

TEST_F(LineInterpreterTest, OutputThatCannotBeMeasuredStopsTheRunWithTheIoMessage) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", ""}});
  ScriptedTable table;
  EDR->WorkFileName = ProgramDir();  // a folder: its size cannot be taken as a file's
  Lines out;
  EXPECT_NO_THROW(out = Drive(table, {"до", "НАЧАЛО", "КОНЕЦ"}));
  EXPECT_EQ(out, (Lines{"до"}));
  EXPECT_EQ(EDR->StepMode, StepStop);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Ошибка ввода/вывода N5"}));
}

TEST_F(LineInterpreterTest, OutputMarkIsTheWorkFilesSizeWhenTheBlockBegins) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|$$КОНЕЦ", ""}});
  ScriptedTable table;
  EDR->WorkFileName = ProgramFile("ququ");
  ASSERT_TRUE(WriteFileAtomic(EDR->WorkFileName, "до\r\n"));
  Drive(table, {"до", "НАЧАЛО", "КОНЕЦ"});
  EXPECT_EQ(EDR->OutputMark, 4);
}

struct RecordingView : TEditStepView {
  std::vector<TEditStepFill> found;
  int quiet = 0;
  void ShowFound(const TEditStepFill& fill) override { found.push_back(fill); }
  void ShowQuiet() override { ++quiet; }
  void TrimStatusAtBrace() override {}
};

TEST_F(LineInterpreterTest, RunStepDialogIsFilledThroughItsView) {
  Compile({{"кот", "пёс & co"}});
  ScriptedTable table;
  RecordingView view;
  EditStepView = &view;
  ResetEditFileState();
  EDR->CurrentFileParts = std::make_unique<TStringList>();
  for (const char* p : {"/Дом/", "Файл.TXT", "7"}) EDR->CurrentFileParts->Add(p);
  EDR->TemplateText = "Mixed*.TXT;*.Htm";
  EDR->StepMode = StepStart;
  EDR->InputLine = "мой кот";
  EDR->LinePos = 1;
  std::string out;
  ASSERT_TRUE(ApplyLineTable(table, out, false));
  ASSERT_EQ(view.found.size(), 1u);
  const TEditStepFill& f = view.found[0];
  EXPECT_EQ(f.Directory, "/Дом/");  // names as they are on disk
  EXPECT_EQ(f.FileName, "Файл.TXT");
  EXPECT_EQ(f.LineText, "7");
  EXPECT_EQ(f.Masks, "Mixed*.TXT;*.Htm");  // as typed: only the matching ignores their case
  EXPECT_EQ(f.SearchText, "кот");
  EXPECT_EQ(f.ReplaceText, "пёс && co");
  EXPECT_EQ(f.InputSelStart, 4);
  EXPECT_EQ(f.InputSelLength, 3);
  EXPECT_EQ(out, "мой пёс & co");
  EXPECT_EQ(f.StatusPrefix, "");
  // A replacement that wrote into an archive cell says so in the status panel.
  ArchiveCellTarget = true;
  EDR->InputLine = "кот";
  EDR->LinePos = 1;
  ASSERT_TRUE(ApplyLineTable(table, out, false));
  ASSERT_EQ(view.found.size(), 2u);
  EXPECT_EQ(view.found[1].StatusPrefix, "Контекст записан в архив; ");
  // Any other step mode only quiets the dialog.
  EDR->StepMode = StepReplaceFile;
  EDR->InputLine = "кот";
  EDR->LinePos = 1;
  ASSERT_TRUE(ApplyLineTable(table, out, false));
  EXPECT_EQ(view.quiet, 1);
  EXPECT_EQ(out, "пёс & co");
}

}  // namespace

// The same kind of block as above through the run's compiled table and the real builder: the
// found end row sets the interpreter's own jump to the block rows behind it, which run on the
// next line, while a row of another group between them is never reached by the jump.
class RealTableJumpTest : public LineInterpreterTest {};

TEST_F(RealTableJumpTest, EndRowJumpsToTheBlockRowsOfItsGroup) {
  Compile({{"|1|%%НАЧАЛО", ""}, {"|1|х", "у"}, {"|1|$$КОНЕЦ", ""}, {"|1|%$", ""}, {"снова", "СНОВА"}});
  std::vector<std::string> state;
  const Lines out = Drive(FileLines("interp_block.txt"), [&](int line) {
    state.push_back(std::to_string(line) + (EDR->GroupOpen ? " open " : " closed ") + CurrentGroupHeader +
                    (SetcnPending ? " jump " + SetcnShift : std::string()));
  });
  EXPECT_EQ(out, (Lines{"снаружи х", "НАЧАЛО у", "у внутри у", "КОНЕЦ х", "СНОВА х"}));
  EXPECT_EQ(Items(EDR->BlockList.get()), (Lines{"НАЧАЛО у", "у внутри у", "КОНЕЦ х"}));
  // Line 4 ends with the jump to row 4 (the block row) pending; the driver's row restart takes it,
  // the block row runs at the start of line 5 and closes the group, and row 5 then works on.
  EXPECT_EQ(state, (Lines{"1 closed ", "2 open |1|", "3 open |1|", "4 open |1| jump 4", "5 closed "}));
}

// Text a replacement writes around its own find (literals beside the group it writes, a line break)
// is never found again in the same pass over the line: every find of the line as read is taken
// once, by the direct step and by the full walk alike, and the literals stand around the group.
TEST_F(RealTableJumpTest, TextWrittenAroundAFindIsNeverFoundAgain) {
  const struct {
    const char* search;
    const char* replace;
    const char* line;
    const char* result;
    int finds;
  } cases[] = {
      {"{б}", "<#1>", "aббa", "a<б><б>a", 2},
      {"{б+}", "<#1>", "aббa", "a<бб>a", 1},
      {"{бб}", "<#1>", "aббa", "a<бб>a", 1},
      {"{б}", "б#1", "бб", "бббб", 2},
      {"x{б}", "<#1>", "xбxб", "x<б>x<б>", 2},
      {"{б}", "$#1", "aбб", "a\r\nб\r\nб", 2},
      {"{a}@-{b}", "<#2-#1>", "a-b a-b", "<b--a> <b--a>", 2},
      // The search goes on behind what was written even where the text the search stood at was
      // longer than it: nothing of the line as read is passed over.
      {"{б+}", "<#1>", "бб б бббб", "<бб> <б> <бббб>", 3},
  };
  for (const bool direct : {true, false}) {
    SetDirectLineSteps(direct);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.search) + " -> " + c.replace + (direct ? " (direct)" : " (full walk)"));
      EDR->StepMode = 0;
      Compile({{c.search, c.replace}});
      EXPECT_EQ(Drive({c.line}), (Lines{c.result}));
      EXPECT_EQ(finds[1], c.finds);
      // With a second row the scan cannot leave the line to the matcher of a one-row table.
      Compile({{c.search, c.replace}, {"ЩЩЩ", "-"}});
      EXPECT_EQ(Drive({c.line}), (Lines{c.result}));
      EXPECT_EQ(finds[1], c.finds);
      EXPECT_EQ(EDR->StepMode, 0);
    }
  }
  SetDirectLineSteps(true);
}

// The last guard: a table that never gets past a line (its row puts the search back to the line's
// start after every find, the line staying as it is) ends the run with an error that names the
// row, at the first step past the bound the line's length and the rows give that comes again; it
// is no Esc.
TEST_F(RealTableJumpTest, ALineWhoseStepsStopAdvancingEndsTheRunWithAnErrorNamingTheRow) {
  Compile({{"кот", "кот#[BLOCKOPER(\"setst\", \"\", \"\", \"-0\")]"}});
  EDR->CurrentFileParts = std::make_unique<TStringList>();
  for (const char* p : {"/дом/", "a.txt", "2"}) EDR->CurrentFileParts->Add(p);
  const Lines out = Drive({"мы", "кот"});
  EXPECT_EQ(out, (Lines{"мы"}));
  EXPECT_EQ(EDR->StepMode, StepStop);
  EXPECT_TRUE(EDR->StopRequested);
  const std::string error = "Поиск не продвигается по строке 2\r\nконтекст таблицы: кот";
  EXPECT_EQ(EDR->StopError, error);
  // Past the bound the first step that comes again (the same row at the same place of the same
  // line) stops it.
  EXPECT_EQ(EDR->LineSteps, LineStepBound(3, 1) + 2);
  // Told by the run as it ends, with the row's lines in the file's summary; never as an Esc.
  EXPECT_EQ(TestUi().Texts("message"), Lines{});
  ASSERT_TRUE(EDR->FileProtocolLines);
  EXPECT_EQ(Items(EDR->FileProtocolLines.get()),
            (Lines{"~~Строка: 2", "Ошибка редактирования:", std::string(22, '~'), "кот", error, ""}));
}

// In a KOI8-R or 866 file a computed replacement holding a character the code page lacks is
// refused at that find (the find stays as it was, the search goes on behind it); the row is noted
// once with that character. What the code page has, and what a plain reference copies of the
// file's own text (its box drawing too), is written.
TEST_F(RealTableJumpTest, AComputedCharacterTheFilesCodePageLacksIsRefusedAtTheFind) {
  const std::string standIn(1, '\xBB');  // "»" in Windows-1251, a stand-in for box drawing in KOI8-R
  const struct {
    const char* replace;
    const char* result;
    std::string refused;
  } cases[] = {
      {"#[BlockRepl(\"\\BB\")]", "ПЁС ёж и ёж", standIn},  // a block function
      {"#[q]", "ПЁС ёж и ёж", standIn},                       // a variable
      {"#[sysvar0]", "ПЁС ёж и ёж", standIn},                 // the system variable it is kept in
      {"#[r]", "ПЁС ЁЖ и ЁЖ", ""},
      {"#[BlockRepl(\"\\C5\")]", "ПЁС Е и Е", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replace);
    ASSERT_TRUE(CompileTableRows({{"<var>|*|", "#[q=\"»\";r=\"ЁЖ\"]"}, {"{ёж}", c.replace}, {"пёс", "ПЁС"}}));
    (void)UseContextListsForPage(CyrPage::Koi);
    EXPECT_EQ(Drive({"пёс ёж и ёж"}), (Lines{c.result}));
    if (c.refused.empty()) {
      EXPECT_TRUE(EDR->WriteRefusals.empty());
    } else {
      ASSERT_EQ(EDR->WriteRefusals.size(), 1u);
      EXPECT_EQ(EDR->WriteRefusals[0].first, "{ёж}");
      EXPECT_EQ(std::string(1, EDR->WriteRefusals[0].second), c.refused);
    }
    EXPECT_EQ(EDR->StepMode, 0);
    (void)UseContextListsForPage(CyrPage::Win);
  }
  // The same stand-in copied by a plain reference is the file's own character: it is written.
  ASSERT_TRUE(CompileTableRows({{"{ё}{?}", "#2#1"}}));
  (void)UseContextListsForPage(CyrPage::Koi);
  EXPECT_EQ(Drive({"ё" + standIn}), (Lines{standIn + "ё"}));
  EXPECT_TRUE(EDR->WriteRefusals.empty());
  // Windows-1251 lacks nothing of it.
  ASSERT_TRUE(CompileTableRows({{"<var>|*|", "#[q=\"»\"]"}, {"{ёж}", "#[q]"}}));
  (void)UseContextListsForPage(CyrPage::Win);
  EXPECT_EQ(Drive({"ёж"}), (Lines{standIn}));
}

// The codes "#13" and "#10" become CR and LF only in the text a row's replacement writes (a
// literal, a computed value) where that text holds "#13#10": the codes of the line's own text stay
// six characters wherever the row finds, and so do those a group reference copies of it (in double
// quotes too: a copy is the line's text as it stands). Direct step and full walk alike.
TEST_F(RealTableJumpTest, OnlyTheCodesAReplacementWritesBecomeLineBreaks) {
  const struct {
    const char* search;
    const char* replace;
    const char* line;
    const char* result;
  } cases[] = {
      {"сохранён", "записан", "ShowMessage('Файл сохранён'#13#10'Всего строк: ' + IntToStr(N));",
       "ShowMessage('Файл записан'#13#10'Всего строк: ' + IntToStr(N));"},
      {"N", "Count", "s := 'a'#13#10'b'#13 + IntToStr(N)#10;", "s := 'a'#13#10'b'#13 + IntToStr(Count)#10;"},
      {"{b}", "<#1>", "a#13#10b", "a#13#10<b>"},
      // What the row writes: its pair turns its own codes, not the line's.
      {"b", "1@#13@#102", "ab #13#10", "a1\r\n2 #13#10"},
      {"b", "@#10-@#13", "ab#13#10", "a#10-#13#13#10"},
      // A code the row writes beside one of the line's own is no pair of the row's.
      {"b", "@#13", "ab#10", "a#13#10"},
      // Copies of the line's text by group references.
      {"{[@#0-9]+}", "<#1>", "x#13#10y", "x<#13#10>y"},
      {"{[~ ]+}", "<#1>", "\"ab\" \"x#13#10y\"", "<\"ab\"> <\"x#13#10y\">"},
      {"{[~ ]+}", "#1", "\"\" \"q\"", "\"\" \"q\""},
      {"{a}{b}", "#2#1", "a\"#13#10\"b", "b\"#13#10\"a"},
      {"{[~ ]+}", "#[1]", "\"x#13#10y\"", "\"x#13#10y\""},
      // A computed value is written by the row.
      {"{b}", "#[q]", "ab #13#10", "ax\r\ny #13#10"},
  };
  for (const bool direct : {true, false}) {
    SetDirectLineSteps(direct);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.search) + " -> " + c.replace + " over " + c.line +
                   (direct ? " (direct)" : " (full walk)"));
      ASSERT_TRUE(CompileTableRows({{"<var>|*|", "#[q=\"x#13#10y\"]"}, {c.search, c.replace}}));
      EXPECT_EQ(Drive({c.line}), (Lines{c.result}));
      // With a second row the scan cannot leave the line to the matcher of a one-row table.
      ASSERT_TRUE(CompileTableRows({{"<var>|*|", "#[q=\"x#13#10y\"]"}, {c.search, c.replace}, {"ЩЩЩ", "-"}}));
      EXPECT_EQ(Drive({c.line}), (Lines{c.result}));
      EXPECT_EQ(EDR->StepMode, 0);
    }
  }
  SetDirectLineSteps(true);
}

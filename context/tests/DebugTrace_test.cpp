// The debug trace: which rows and lines it follows, the step record as the protocol gets it, the
// dumps of cells, variables, lists and block lines, the element dump of a stop, the stop itself
// and the declared names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/CompiledContext.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/DebugTrace.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"

namespace {

// Drives the debug trace through shared global state and checks the texts it builds, writes to the
// protocol or shows at a stop. SetUp resets the trace settings and the protocol file, so each test
// turns on only what it needs; Rows then supplies the compiled rows that the trace reads by index.
// A traced step is a pair of calls: TraceStep for the search side, then TraceVariables for the
// replacement side, which also completes a stop. Texts shown at stops are collected in the
// fixture.
class DebugTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
    for (TStringList* l : {&TraceRows, &TraceBreakRows, &TraceFileLines, &TraceArchiveCells, &TraceSysVars,
                           &TraceSysLists})
      l->Clear();
    TraceBlockLinesText.clear();
    TraceStepText.clear();
    BreakpointsOn = TraceStepMode = TraceStopActive = RemoveCurrentBreakpoint = false;
    TraceStopShow = [this](const std::string& text) { stops.push_back(text); };
    std::remove(ProgramFile("_protoc.txt").c_str());
    ProtocolOff = false;
  }
  void TearDown() override {
    // The handler captured this fixture, so it must not outlive the test.
    TraceStopShow = nullptr;
    FreeContextLists(SearchPatList, ReplacePatList);
    DeclList.clear();
    DeclaredIdentifiers.Clear();
    FreeEditRec();
  }
  // A compiled list of rows with the given texts (search, replacement).
  static void Rows(const std::vector<std::pair<std::string, std::string>>& rows) {
    // The two lists run in parallel: index i in both is table row i + 1. Old rows are freed first,
    // so a second call replaces them.
    FreeContextLists(SearchPatList, ReplacePatList);
    for (const auto& [search, replace] : rows) {
      auto s = std::make_unique<TSearchPat1>();
      s->Text = search;
      SearchPatList.push_back(std::move(s));
      auto r = std::make_unique<TReplacePat1>();
      r->Text = replace;
      ReplacePatList.push_back(std::move(r));
    }
  }
  static std::string Protocol() {
    std::string b;
    ReadWholeFile(ProgramFile("_protoc.txt"), b);
    return b;
  }
  std::vector<std::string> stops;
};

TEST_F(DebugTraceTest, RowsAndLinesFollowedAndBreakpoints) {
  TraceRows.Add("1");
  TraceBreakRows.Add("2");
  const struct {
    int row;
    bool traced, breakpoint;
  } cases[] = {{1, true, false}, {2, false, true}, {3, false, false}};
  for (const auto& c : cases) {
    // Starts as true, so a false result proves that the function writes the flag even for a row
    // that is in no list.
    bool bp = true;
    EXPECT_EQ(IsTraceRowNumber(c.row, bp), c.traced) << c.row;
    EXPECT_EQ(bp, c.breakpoint) << c.row;
  }
  // Step mode overrides both lists: row 3 is in neither, yet it is traced and stops.
  TraceStepMode = true;
  for (int row : {1, 2, 3}) {
    bool bp = false;
    EXPECT_TRUE(IsTraceRowNumber(row, bp));
    EXPECT_TRUE(bp);
  }
  // An empty line list means that every line is followed; the first entry added turns it into a
  // filter.
  EXPECT_TRUE(IsTraceLineNumber(5));
  EXPECT_TRUE(IsTraceLineNumber(6));
  TraceFileLines.Add("5");
  EXPECT_TRUE(IsTraceLineNumber(5));
  EXPECT_FALSE(IsTraceLineNumber(6));
}

TEST_F(DebugTraceTest, TheStepRecordNumbersAlternativesAndRulesTheLine) {
  Rows({{"кот::пёс::лев", "зверь"}});
  EDR->LineNumber = 7;
  EDR->PushBackLines = std::make_unique<TStringList>();
  // The position counts from 1, so 4 is the к after "ab" and a space. The row index counts from 0,
  // so 0 is reported as row 1.
  const std::string record = TraceStepRecord("ab кот", 4, 0);
  const std::string ruler = "                1234567890_234567890_234567890_234567890_234567890_234";
  EXPECT_EQ(record,
            "\r\n~~Строка таблицы: 1\r\n"
            "Контекст поиска: кот:2:пёс:3:лев\r\n"
            "Контекст замены: зверь\r\n"
            "Выполнено условие 0;  r*= 0;  l*= 0\r\n" +
                ruler +
                "\r\nВходная строка:_ab кот_\r\n"
                "Указатель по строке: 4 < к >\r\n"
                "Номер строки файла: 7");
  // The ruler's 1 stands above the line's first character.
  const size_t rulerAt = record.find(ruler);
  const size_t lineAt = record.find("Входная строка:_");
  // size() counts bytes, so this holds only while each Cyrillic letter of the source takes one
  // byte.
  EXPECT_EQ(ruler.find('1'), std::string("Входная строка:_").size());
  ASSERT_NE(rulerAt, std::string::npos);
  ASSERT_NE(lineAt, std::string::npos);
  // Lines held for rereading show as the private block; a position past the line shows nothing.
  EDR->PushBackLines->Add("x");
  const std::string held = TraceStepRecord("ab", 9, 0);
  EXPECT_NE(held.find("Входная строка:_ab_\r\nПриват-блок   :_x_\r\n"), std::string::npos) << held;
  EXPECT_NE(held.find("Указатель по строке: 9 <  >"), std::string::npos);
}

TEST_F(DebugTraceTest, DumpsOfCellsVariablesListsAndBlockLines) {
  Rows({{"кот", "пёс"}});
  ArchiveCells.Clear();
  ArchiveCells.Add("a");
  ArchiveCells.Add("b");
  TraceArchiveCells.Add("3");
  EXPECT_EQ(TraceDumpLines(0), std::vector<std::string>{"{{3}}: нет элемента архива"});
  // The dump above must not have enlarged the archive: c becomes cell 3 only if there were still
  // two cells.
  ArchiveCells.Add("c");
  EXPECT_EQ(TraceDumpLines(0), std::vector<std::string>{"{{3}}: c"});
  TraceArchiveCells.Clear();

  SysVarValues.Clear();
  SysVarValues.Add("v0");
  SysVarValues.Add("v1");
  // Number 0 is shown as plain sysvar, and 9 lies beyond the two values and gives no line. List 3
  // below is likewise skipped, as only syslist2 was created.
  for (const char* n : {"0", "1", "9"}) TraceSysVars.Add(n);
  LangRun.SysListRegistry = std::make_unique<TSysListRegistry>();
  TStringList& list = LangRun.SysListRegistry->List(LangRun.SysListRegistry->Ensure("syslist2"));
  list.Add("x");
  list.Add("y");
  TraceSysLists.Add("2");
  TraceSysLists.Add("3");
  EDR->BlockList = std::make_unique<TStringList>();
  for (const char* l : {"один", "два", "три"}) EDR->BlockList->Add(l);
  // Ranges are split at semicolons and blanks are ignored. An end of -1 means the last line, a
  // single 2 means 2..2, and x is no number and gives nothing. Block lines are joined by real line
  // ends, list items by the written #13#10.
  TraceBlockLinesText = "1 - -1; 2;x";
  EXPECT_EQ(TraceDumpLines(0), (std::vector<std::string>{"sysvar : v0", "sysvar1: v1", "syslist2: x#13#10y#13#10",
                                                          "{10}|1..-1: один\r\nдва\r\nтри", "{10}|2..2: два"}));
}

TEST_F(DebugTraceTest, TheElementDumpListsEveryReferenceOnceSortedThenTheBlock) {
  SysVarValues.Clear();
  SysVarValues.Add("v0");
  SysVarValues.Add("v1");
  ArchiveCells.Clear();
  TStringList groups;
  for (const char* g : {">1", "4|6", "1|9"}) groups.Add(g);
  TraceStepText = "step";
  // The dump is appended to the step text already collected. {1} occurs twice but is listed once,
  // and its entry 4|6 selects characters 4 to 6 of the text, def. {10} is the block and comes
  // last, whatever its place in the template.
  TraceBlockDump("abcdefghi", "{1} и {0} sysvar1 {{2}} {1} {10}", "Элементы", &groups);
  EXPECT_EQ(TraceStepText,
            "step\r\nЭлементы\r\nsysvar1: v1\r\n{0}: abcdefghi\r\n{1}: def\r\n{{2}}: \r\n"
            "{10}|1..-1 :\r\n\r\n-------END-OF-BLOCK------");
  EXPECT_EQ(ArchiveCells.Count(), 2);  // the archive grew to the cell asked for
}

TEST_F(DebugTraceTest, ABreakpointStopsWithoutARecordAndCanDropItself) {
  Rows({{"кот", "пёс"}});
  TraceBreakRows.Add("1");
  BreakpointsOn = true;
  bool button = false;
  TraceStopButton = [&](bool down) { button = down; };
  TStringList groups;
  // This call only opens the stop: it sets the flag and presses the button. The text is shown
  // once, by TraceVariables, so that it holds the search and the replacement elements together.
  TraceStep("кот", 1, 0, groups);
  EXPECT_TRUE(TraceStopActive);
  EXPECT_TRUE(button);
  RemoveCurrentBreakpoint = true;  // as the viewer's menu sets it during the stop
  TraceVariables("пёс", 1, groups);
  // Cleared before the ASSERT below, which would leave the test at once and keep a handler that
  // refers to the local button.
  TraceStopButton = nullptr;
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("~~Строка таблицы: 1"), std::string::npos);
  EXPECT_NE(stops[0].find("Элементы контекста поиска"), std::string::npos);
  EXPECT_NE(stops[0].find("Элементы контекста замены"), std::string::npos);
  EXPECT_FALSE(TraceStopActive);
  EXPECT_FALSE(button);
  EXPECT_TRUE(TraceBreakRows.Empty());
  EXPECT_FALSE(RemoveCurrentBreakpoint);
  // A breakpoint-only row writes nothing into the protocol.
  EXPECT_EQ(Protocol().find("~~Строка таблицы"), std::string::npos);

  // A traced row writes its record and dumps and does not stop.
  TraceRows.Add("1");
  TraceSysVars.Add("0");
  SysVarValues.Clear();
  SysVarValues.Add("v0");
  TraceStep("кот", 1, 0, groups);
  TraceVariables("пёс", 1, groups);
  EXPECT_EQ(stops.size(), 1u);
  EXPECT_NE(Protocol().find("~~Строка таблицы: 1"), std::string::npos);
  EXPECT_NE(Protocol().find("sysvar : v0"), std::string::npos);
}

TEST_F(DebugTraceTest, DeclaredNamesAreFoundUnderTheKeysTheListWrites) {
  Rows({{"|1.x|кот", ""}, {"пёс", ""}, {"|.y|лев", ""}});
  DeclList.assign(1, TStringList());
  DeclList[0].Add("a", FalseMarkerList);
  for (const char* l : {"glb: sysvar0 = glb: a", "loc_|1|: sysvar1 = loc_|1|: b", "loc: syslist1 = loc: c",
                        "loc_||: sysvar1 = loc_||: d"})
    DeclaredIdentifiers.Add(l);
  // The last argument is the row index from 0. A glb name is found from row 1 too. Row 0 starts
  // with |1.x|, and the part before the dot gives the key loc_|1|; row 2 starts with |.y| and
  // gives loc_||. Row 1 has no prefix and uses plain loc, which declares syslist1 but no sysvar1,
  // hence the empty result below.
  EXPECT_EQ(DeclaredNameOf("sysvar", 0, 1), "a");
  EXPECT_EQ(DeclaredNameOf("sysvar", 1, 0), "b");
  EXPECT_EQ(DeclaredNameOf("syslist", 1, 1), "c");
  EXPECT_EQ(DeclaredNameOf("sysvar", 1, 2), "d");
  EXPECT_EQ(DeclaredNameOf("sysvar", 1, 1), "");
  // The dumps show the name beside the number.
  SysVarValues.Clear();
  SysVarValues.Add("v0");
  SysVarValues.Add("v1");
  TraceSysVars.Add("0");
  TraceSysVars.Add("1");
  // The names are looked up for row 0, so sysvar1 is shown as b and not as the d of row 2.
  EXPECT_EQ(TraceDumpLines(0), (std::vector<std::string>{"sysvar (a): v0", "sysvar1 (b): v1"}));
}

}  // namespace

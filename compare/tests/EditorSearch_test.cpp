// The editor's search and replacement through the context language, end to end over a file
// loaded into the editor's record: the directions in the three views, "Дальше" from the caret,
// replacements in place and through the line-end rewrite, undo and redo of a run, Esc, the
// file's code page, and the refusals.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compare/EditorSearch.h"
#include "context/ContextState.h"
#include "context/DirectStep.h"
#include "context/LineInterpreter.h"
#include "editor/EditOps.h"
#include "editor/ViewText.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/RunDriver.h"
#include "pageblock/tests/support/ReplacementCases.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;


struct Span {
  std::int64_t line;
  TPos first, last;
  bool operator==(const Span& o) const { return line == o.line && first == o.first && last == o.last; }
};
std::ostream& operator<<(std::ostream& os, const Span& s) {
  return os << s.line << ":" << s.first << "-" << s.last;
}

class EditorSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestUi().Clear();
    SetRunEventInterval(std::chrono::milliseconds(0));
    SetProtocolTimeForTests("13.12.2026", "08:00:00");
    fs::remove(ToFsPath(ProgramFile("_protoc.txt")));
    InitStrucRec(rec);
    rec.CharWidth = 8;
    rec.RowHeight = 16;
    rec.ViewRows = 10;
    rec.MaxLineSizeOpt = 6;
    EditorSearchHost = {};
    for (TEditorSearchPage& p : SearchPages) p = TEditorSearchPage{};
    FirstSearchContext.clear();
    SearchTableReady = ReplaceTableReady = LineEndReplaceRun = false;
  }
  void TearDown() override {
    FreeEditRec();
    EditorSearchHost = {};
    SetProtocolTimeForTests("", "");
  }

  void Open(const std::string& bytes, const std::string& codePage = "WIN") {
    path = OpenForSearch(rec, "searched.txt", bytes, codePage);
    ASSERT_FALSE(path.empty());
  }
  std::string Text() const { return rec.Pieces.Read(0, rec.Pieces.Size()); }
  void SetPage(int page, const std::vector<std::pair<std::string, std::string>>& rows, int direction) {
    TEditorSearchPage& p = SearchPages[page];
    p.Table.Rows.clear();
    for (const auto& r : rows) p.Table.Rows.push_back({"", r.first, r.second, ""});
    p.Direction = direction;
  }
  // The view's own bookkeeping after a move: the wrapped rows of the shown part.
  void Redraw() {
    if (rec.ViewMode == 1) BuildBriefLines(rec, rec.TopRow, true);
  }
  // Puts the caret of the text view on a line and column.
  void CaretAt(std::int64_t line, TPos column) {
    rec.ViewMode = 0;
    rec.TopLine = line;
    rec.ViewShiftX = 0;
    rec.CaretY = 0;
    rec.CaretX = static_cast<int>((column - 1) * rec.CharWidth);
  }
  // Every context a search finds from "Начать" on, each brought into view before "Дальше".
  std::vector<Span> SearchAll(int view) {
    std::vector<Span> found;
    if (view != 0) MapCaretToViewMode(rec, 0, view, 800);
    Redraw();
    TSearchStart r = BeginEditorSearch(rec, 0);
    while (r == TSearchStart::Ran && found.size() < 20) {
      if (!FindNextContext(rec, 800)) break;
      found.push_back({rec.SelFirstLine, rec.SelFirstCol, rec.SelLastCol});
      Redraw();
      r = NextEditorSearch(rec);
    }
    return found;
  }

  TStrucRec rec;
  std::string path;
};

TEST_F(EditorSearchTest, SearchFindsContextAfterContextAndSaysWhenNoneIsLeft) {
  Open("one two one");
  SetPage(0, {{"one", ""}}, SearchFromStart);
  EXPECT_EQ(SearchAll(0), (std::vector<Span>{{1, 1, 3}, {1, 9, 11}}));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"one\"\r\nбольше не найден!"});
  // Nothing more found: the table is no longer ready, so "Дальше" goes off.
  EXPECT_FALSE(SearchTableReady);
  EXPECT_EQ(rec.SearchMode, 0);
  // The search changed nothing.
  EXPECT_EQ(Text(), "one two one");
  EXPECT_FALSE(rec.Modified);
}

TEST_F(EditorSearchTest, DirectionsAndViewsFindTheSameContextsInTheirOrder) {
  // Lines 1 and 3 are longer than a wrapped row (6), so WTX rows and TEX lines differ.
  const std::string text = "ab xab ab\r\nno\r\nxx ab AB\r\n";
  struct Case {
    int direction;
    std::int64_t caretLine;
    TPos caretColumn;
    bool ignoreCase;
    std::vector<Span> expected;
  };
  const std::vector<Case> cases = {
      {SearchFromStart, 1, 1, false, {{1, 1, 2}, {1, 5, 6}, {1, 8, 9}, {3, 4, 5}}},
      {SearchFromStart, 1, 1, true, {{1, 1, 2}, {1, 5, 6}, {1, 8, 9}, {3, 4, 5}, {3, 7, 8}}},
      {SearchFromEnd, 1, 1, false, {{3, 4, 5}, {1, 8, 9}, {1, 5, 6}, {1, 1, 2}}},
      // Forward from the caret before "xab": the context in "xab" and on.
      {SearchForward, 1, 4, false, {{1, 5, 6}, {1, 8, 9}, {3, 4, 5}}},
      // Backward from the caret before line 3's "ab": the ones before it, last first.
      {SearchBackward, 3, 4, false, {{1, 8, 9}, {1, 5, 6}, {1, 1, 2}}},
      // Backward from inside a context: it is not found in part.
      {SearchBackward, 1, 9, false, {{1, 5, 6}, {1, 1, 2}}},
  };
  for (int view : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("view " + std::to_string(view) + ", direction " + std::to_string(c.direction) + ", caret " +
                   std::to_string(c.caretLine) + ":" + std::to_string(c.caretColumn));
      Open(text);
      SetPage(0, {{"ab", ""}}, c.direction);
      SearchPages[0].IgnoreCase = c.ignoreCase;
      CaretAt(c.caretLine, c.caretColumn);
      EXPECT_EQ(SearchAll(view), c.expected);
      EXPECT_EQ(rec.ViewMode, view);
      EXPECT_EQ(Text(), text);
    }
  }
}

TEST_F(EditorSearchTest, ContextHoldingALineBreakIsFoundFromItsFirstLineToItsLast) {
  // "end" at the end of a line, "start" at the start of the next: the find runs on over the
  // line end. Lines 2 and 4 hold no find of their own, though a find lies in the lines behind
  // them; line 5's "end" has no line after it.
  const std::string text = "one end\r\nstart two\r\nend\r\nstart\r\nx end\r\n";
  struct Case {
    const char* context;
    int direction;
    Lines finds;  // first line:column - last line:column, then the caret's line:column
  } cases[] = {
      {"end\\0d\\0astart", SearchFromStart, {"1:5-2:5 caret 2:6", "3:1-4:5 caret 4:6"}},
      {"END\\0D\\0ASTART", SearchFromStart, {"1:5-2:5 caret 2:6", "3:1-4:5 caret 4:6"}},
      // Over three lines.
      {"two\\0d\\0aend\\0d\\0ast", SearchFromStart, {"2:7-4:2 caret 4:3"}},
      // Backward: the caret before the find.
      {"end\\0d\\0astart", SearchFromEnd, {"3:1-4:5 caret 3:1", "1:5-2:5 caret 1:5"}},
      // A line break at the context's end stays on its line, as before.
      {"two\\0d\\0a", SearchFromStart, {"2:7-2:11 caret 2:12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    Open(text);
    SetPage(0, {{c.context, ""}}, c.direction);
    Lines finds;
    TSearchStart r = BeginEditorSearch(rec, 0);
    while (r == TSearchStart::Ran && finds.size() < 10 && FindNextContext(rec, 800)) {
      std::int64_t line = 0;
      TPos column = 0;
      ASSERT_TRUE(CaretLineColumn(rec, line, column));
      finds.push_back(std::to_string(rec.SelFirstLine) + ":" + std::to_string(rec.SelFirstCol) + "-" +
                      std::to_string(rec.SelLastLine) + ":" + std::to_string(rec.SelLastCol) + " caret " +
                      std::to_string(line) + ":" + std::to_string(column));
      // A find over several lines is marked as a stream, one on a line as a block.
      EXPECT_EQ(rec.SelKind, rec.SelLastLine > rec.SelFirstLine ? 1 : 2);
      r = NextEditorSearch(rec);
    }
    EXPECT_EQ(finds, Lines(c.finds));
    EXPECT_EQ(Text(), text);
  }
  // The comparison counts the same finds.
  Open(text);
  std::int64_t count = 0;
  ASSERT_TRUE(CountContextOccurrences(rec, "end\\0d\\0astart", true, count));
  EXPECT_EQ(count, 2);
}

TEST_F(EditorSearchTest, ReplacementToTheEndChangesTheTextInOneUndoableStep) {
  const std::string text = "one two one\r\nthree one\r\n";
  Open(text);
  SetPage(1, {{"one", "1"}, {"two", "\"два\""}}, SearchFromStart);
  rec.ProtocolNew = true;
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  EXPECT_EQ(Text(), "1 два 1\r\nthree 1\r\n");
  EXPECT_TRUE(rec.Modified);
  // The file itself waits for a save.
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, text);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"one\"\r\nбольше не найден!"});
  EXPECT_FALSE(ReplaceTableReady);
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
  EXPECT_EQ(protocol.substr(0, protocol.find(">\r\n") + 3),
            "*** 13.12.2026 ( 08:00:00 ) ***\r\n"
            "~~Сеанс:    Контекстная замена символов\r\n"
            "            one  -->  1\r\n"
            "            two  -->  \"два\"\r\n"
            "~~Протокол: Строки поиска/замены\r\n" +
                std::string(40, '=') + "\r\n>\r\n");
  // The replaced lines follow in the protocol.
  EXPECT_NE(protocol.find("~~Строка: 2"), std::string::npos);
  // One undo takes the whole run back, one redo makes it again.
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), text);
  EXPECT_FALSE(rec.Modified);
  ASSERT_TRUE(RedoEdit(rec));
  EXPECT_EQ(Text(), "1 два 1\r\nthree 1\r\n");
}

TEST_F(EditorSearchTest, EachReplacementIsChosenInTheStepDialog) {
  Open("a a a\r\na\r\n");
  SetPage(1, {{"a", "b"}}, SearchFromStart);
  // Replace the first, skip the second, replace the rest of the file.
  std::deque<int> choices = {StepReplaceOnce, StepSkipOnce, StepReplaceFile};
  int prepared = 0, shown = 0;
  EditorSearchHost.PrepareStepDialog = [&] { ++prepared; };
  EditorSearchHost.ExecStepDialog = [&] {
    ++shown;
    while (EDR && EDR->ChoicePending && !choices.empty()) {
      EDR->ChoicePending = false;
      const int code = choices.front();
      choices.pop_front();
      RunEditStep(code);
    }
  };
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  EXPECT_EQ(Text(), "b a b\r\nb\r\n");
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), "a a a\r\na\r\n");
}

// A replacement to the end goes on through the run's work file and comes back as one change;
// replacing every find one by one changes the text in place. Both give the same text.
TEST_F(EditorSearchTest, ToTheEndThroughTheWorkFileEqualsReplacingOneByOne) {
  std::mt19937 rng(62);
  const char* const words[] = {"кот", "дом", "кит", "до", "т", " ", " ", "ок"};
  struct Table {
    std::vector<std::pair<std::string, std::string>> rows;
  };
  const std::vector<Table> tables = {
      {{{"кот", "пёс"}}},
      {{{"до", "\"\""}, {"кит", "\"большой кит\""}}},
      {{{"{[а-я]+} т", "#1"}}},
  };
  for (int round = 0; round < 12; ++round) {
    std::string text;
    const std::string eol = round % 3 == 2 ? "\n" : "\r\n";
    const int lines = 1 + static_cast<int>(rng() % 40);
    for (int l = 0; l < lines; ++l) {
      for (int w = static_cast<int>(rng() % 9); w > 0; --w) text += words[rng() % 8];
      if (l + 1 < lines || round % 2 == 0) text += eol;
    }
    const Table& t = tables[static_cast<size_t>(round) % tables.size()];
    SCOPED_TRACE("round " + std::to_string(round));
    std::string one, end;
    for (int chooser : {StepReplaceOnce, StepReplaceFile}) {
      Open(text);
      SetPage(1, t.rows, SearchFromStart);
      EditorSearchHost.ExecStepDialog = [chooser] {
        while (EDR && EDR->ChoicePending) {
          EDR->ChoicePending = false;
          RunEditStep(chooser);
        }
      };
      ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
      (chooser == StepReplaceOnce ? one : end) = Text();
      // Either way one undo gives the text back.
      if (rec.Modified) {
        ASSERT_TRUE(UndoEdit(rec));
        EXPECT_EQ(Text(), text);
      }
    }
    EXPECT_EQ(end, one);
  }
}

// The two ways that change the text in place, one change per changed line, backward from the end
// to the start and each find answered "Заменить", over a text and over four copies of it: the
// text is the one every find replaced gives, one undo takes the run back and one redo makes it
// again, and the chain's work for all of it (steps through its spans, bytes of pieces walked)
// grows at most six times for four times the text. It had grown with the square of the changes:
// each change made the chain's span list again, and the next line was walked to from the
// checkpoint before it.
TEST_F(EditorSearchTest, RunsOfChangesInPlaceCostWorkInProportionToTheText) {
  std::string part;
  for (int i = 0; i < 400; ++i) part += "строка " + std::to_string(i) + " время и время\r\n";
  struct Way {
    int direction, chooser;
  };
  for (const Way way : {Way{SearchFromEnd, StepReplaceFile}, Way{SearchFromStart, StepReplaceOnce}}) {
    std::int64_t work[2] = {0, 0};
    for (int copies : {1, 4}) {
      SCOPED_TRACE("direction " + std::to_string(way.direction) + ", copies " + std::to_string(copies));
      std::string text, replaced;
      for (int c = 0; c < copies; ++c) text += part;
      for (size_t at = 0;;) {
        const size_t f = text.find("время", at);
        replaced += text.substr(at, f == std::string::npos ? std::string::npos : f - at);
        if (f == std::string::npos) break;
        replaced += "пора";
        at = f + std::string("время").size();
      }
      Open(text);
      SetPage(1, {{"время", "пора"}}, way.direction);
      EditorSearchHost.ExecStepDialog = [&] {
        while (EDR && EDR->ChoicePending) {
          EDR->ChoicePending = false;
          RunEditStep(way.chooser);
        }
      };
      const std::int64_t before = rec.Pieces.WorkDone();
      ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
      EXPECT_EQ(Text(), replaced);
      EXPECT_EQ(rec.History.size(), 1u);
      ASSERT_TRUE(UndoEdit(rec));
      EXPECT_EQ(Text(), text);
      ASSERT_TRUE(RedoEdit(rec));
      EXPECT_EQ(Text(), replaced);
      work[copies == 4] = rec.Pieces.WorkDone() - before;
      std::string why;
      EXPECT_TRUE(rec.Pieces.SelfCheck(&why)) << why;
    }
    EXPECT_LE(work[1], 6 * work[0]) << "work " << work[0] << " for one copy, " << work[1] << " for four";
  }
}

// "От конца файла" starts at the text's end even while the index pass behind the open file has
// not reached it (it had started at the last line counted so far and missed the find).
TEST_F(EditorSearchTest, FromTheEndStartsAtTheEndBeforeTheIndexReachesIt) {
  rec.MaxLineSizeOpt = 0;
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "кот\r\n";
  ASSERT_GT(text.size(), 1u << 20);
  path = WriteProgramFile("searched.txt", text);
  ResetEditState(rec);
  rec.FileName = path;
  TPos size = 0;
  ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
  ASSERT_FALSE(rec.Pieces.Indexed());
  ResetEditorSearch(rec);
  SetPage(0, {{"кот", ""}}, SearchFromEnd);
  ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  EXPECT_EQ(rec.SelFirstLine, 100001);
}

// "От начала файла" over a text that is one long line, while the index pass behind the open file
// has not reached the line's end: the search starts on that line (it had been refused, the caret
// "outside the text", as no line was counted yet).
TEST_F(EditorSearchTest, FromTheStartStartsOnAFirstLineTheIndexHasNotEnded) {
  std::string text;
  while (text.size() < (1u << 20) + 1000) text += "xx кот yy ";
  path = WriteProgramFile("searched.txt", text);
  ResetEditState(rec);
  rec.FileName = path;
  TPos size = 0;
  ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
  ASSERT_FALSE(rec.Pieces.Indexed());
  ResetEditorSearch(rec);
  SetPage(0, {{"кот", ""}}, SearchFromStart);
  ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  EXPECT_EQ(rec.SelFirstLine, 1);
  EXPECT_EQ(rec.SelFirstCol, 4);
  EXPECT_EQ(TestUi().Texts("message"), Lines{});
}

// One line without a line end, "xx кот yy " over and over, and the same with a lone CR behind
// every eighth unit (no line end to the editor either), replaced the ways a run of the
// replacement page goes: from the start to the end of the text ("До конца текущего файла" at
// the first find), backward from the end, and every find answered "Единичная замена"; and to the
// end through a group expression, which the line interpreter's full walk takes. The text is
// what replacing every occurrence gives, one undo takes the run back, and the run's work on the
// line (LineWorkDone: the characters its passes copied, moved, compared or searched through)
// grows with the line: four times the line, at most five times the work. Every find had copied
// the whole line more than once: the work grew with the square of the line.
TEST_F(EditorSearchTest, ReplacementsInOneLongLineWorkInProportionToTheLine) {
  // No events in between: what the passes do is all that is counted.
  SetRunEventInterval(std::chrono::hours(24));
  SetLineEventInterval(std::chrono::hours(24));
  struct Way {
    const char* name;
    int direction, chooser;
    bool loneCR;
    std::string replacement;
    // The table's row when it is not "кот" -> the replacement: a group expression that writes it,
    // which the line interpreter's full walk takes.
    std::string search = "кот", cell{};
  };
  const Way ways[] = {
      {"to the end", SearchFromStart, StepReplaceFile, false, "пёс"},
      {"to the end", SearchFromStart, StepReplaceFile, false, "собака"},
      {"backward", SearchFromEnd, StepReplaceFile, false, "пёс"},
      {"backward", SearchFromEnd, StepReplaceFile, false, "собака"},
      {"one by one", SearchFromStart, StepReplaceOnce, false, "пёс"},
      {"lone CR, to the end", SearchFromStart, StepReplaceFile, true, "собака"},
      {"to the end, a group expression", SearchFromStart, StepReplaceFile, false, "пёс", "{кот}", "#[\"пёс\"]"},
      {"to the end, a group expression", SearchFromStart, StepReplaceFile, false, "собака", "{кот}", "#[\"собака\"]"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(std::string(way.name) + ", кот -> " + way.replacement);
    std::int64_t work[2] = {0, 0};
    for (int units : {2000, 8000}) {
      std::string text;
      for (int k = 0; k < units; ++k) {
        text += "xx кот yy ";
        if (way.loneCR && k % 8 == 7) text += '\r';
      }
      // The lone CRs lie inside a line that ends with CR LF (in a text without an LF each of
      // them would end a line).
      if (way.loneCR) text += "\r\n";
      Open(text);
      ASSERT_EQ(rec.LineCount, 1);
      SetPage(1, {{way.search, way.cell.empty() ? way.replacement : way.cell}}, way.direction);
      EditorSearchHost.ExecStepDialog = [chooser = way.chooser] {
        while (EDR && EDR->ChoicePending) {
          EDR->ChoicePending = false;
          RunEditStep(chooser);
        }
      };
      const std::int64_t before = LineWorkDone();
      ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
      work[units == 8000] = LineWorkDone() - before;
      EXPECT_EQ(Text(), ReplaceAll(text, "кот", way.replacement));
      EXPECT_EQ(rec.History.size(), 1u);
      ASSERT_TRUE(UndoEdit(rec));
      EXPECT_EQ(Text(), text);
      FreeEditRec();
    }
    EXPECT_LE(work[1], 5 * work[0]) << "work " << work[0] << " for one line, " << work[1] << " for four times it";
  }
  SetLineEventInterval(std::chrono::milliseconds(50));
}

// In a text held in KOI8-R or DOS (866) the replacement to the end goes through the work file too:
// the lines and the parts of lines the run did not change keep the file's own bytes, also the
// ones the code page's table does not give back (and a changed line with a zero byte stops the
// run there, as in place). The text, the protocol, the messages and the one undo entry are the
// same as when every find is replaced one by one in place.
TEST_F(EditorSearchTest, ToTheEndInKoiAndDosThroughTheWorkFileEqualsReplacingOneByOne) {
  std::mt19937 rng(102);
  for (const std::string codePage : {"KOI", "DOS"}) {
    const TCodeTable& fromWin = codePage == "KOI" ? TabWinKoi : TabWinDos;
    const TCodeTable& toWin = codePage == "KOI" ? TabKoiWin : TabDosWin;
    // Bytes of the file that do not come back through Windows-1251 unchanged.
    std::string lost;
    for (int b = 1; b < 256; ++b)
      if (b != '\r' && b != '\n' && fromWin[toWin[b]] != b) lost += static_cast<char>(b);
    ASSERT_FALSE(lost.empty()) << codePage;
    const std::vector<std::string> words = {RecodeByTable("кот", fromWin), RecodeByTable("дом", fromWin), "do ", " ", "t"};
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(codePage + " round " + std::to_string(round));
      std::string text;
      const std::string eol = round % 3 == 2 ? "\n" : "\r\n";
      const int lines = 1 + static_cast<int>(rng() % 30);
      for (int l = 0; l < lines; ++l) {
        for (int w = static_cast<int>(rng() % 8); w > 0; --w)
          text += rng() % 3 == 0 ? std::string(1, lost[rng() % lost.size()]) : words[rng() % words.size()];
        if (round == 7 && l == lines / 2) text += std::string(1, '\0') + RecodeByTable("кот", fromWin);
        if (l + 1 < lines || round % 2 == 0) text += eol;
      }
      std::string texts[2], protocols[2];
      Lines messages[2];
      for (int way = 0; way < 2; ++way) {
        TestUi().Clear();
        fs::remove(ToFsPath(ProgramFile("_protoc.txt")));
        Open(text, codePage);
        SetPage(1, {{"кот", "пёс"}, {"do", "\"сделай\""}}, SearchFromStart);
        SearchPages[1].ProtocolLines = true;
        const int chooser = way == 0 ? StepReplaceOnce : StepReplaceFile;
        EditorSearchHost.ExecStepDialog = [chooser] {
          while (EDR && EDR->ChoicePending) {
            EDR->ChoicePending = false;
            RunEditStep(chooser);
          }
        };
        ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
        texts[way] = Text();
        ReadWholeFile(ProgramFile("_protoc.txt"), protocols[way]);
        messages[way] = TestUi().Texts("message");
        if (way == 1 && round != 7 && texts[1] != text) {
          // Through the work file: no piece of the text is held in memory.
          for (TPiece piece = rec.Pieces.First(); piece != NoPiece; piece = rec.Pieces.Next(piece))
            ASSERT_FALSE(rec.Pieces.IsEdited(piece));
        }
        if (rec.Modified) {
          EXPECT_EQ(rec.History.size(), 1u);
          ASSERT_TRUE(UndoEdit(rec));
          EXPECT_EQ(Text(), text);
        }
      }
      EXPECT_EQ(texts[1], texts[0]);
      EXPECT_EQ(protocols[1], protocols[0]);
      EXPECT_EQ(messages[1], messages[0]);
    }
  }
}

// A replacement to the end comes back read from the run's work file, not held in memory: the
// work file's name is gone at once, saving over the file the undo still reads from keeps both
// texts whole, and a second run over the taken text, undo and redo give every text again.
TEST_F(EditorSearchTest, TextTakenFromTheWorkFileSurvivesSavesUndoAndASecondRun) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "время " + std::to_string(i) + " и снова время\r\n";
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
  };
  const std::string first = replaced(text, "время", "пора");
  const std::string second = replaced(first, "снова", "опять");
  Open(text);
  const std::int64_t lines = rec.LineCount;
  SetPage(1, {{"время", "пора"}}, SearchFromStart);
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  ASSERT_EQ(Text(), first);
  EXPECT_FALSE(rec.Pieces.IsEdited(rec.Pieces.First()));  // read from a file, not held
  for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir())))
    EXPECT_EQ(entry.path().filename().string().find("ququ"), std::string::npos) << entry.path();

  // Saved in place: the undo record still reads the former file, which the save replaced.
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  rec.Modified = false;
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, first);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), text);
  EXPECT_TRUE(rec.Modified);
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, text);
  ASSERT_TRUE(RedoEdit(rec));
  EXPECT_EQ(Text(), first);

  // A second run over the taken text, and back through both.
  SetPage(1, {{"снова", "опять"}}, SearchFromStart);
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  EXPECT_EQ(Text(), second);
  EXPECT_EQ(rec.LineCount, lines);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), first);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), text);
  ASSERT_TRUE(RedoEdit(rec));
  ASSERT_TRUE(RedoEdit(rec));
  EXPECT_EQ(Text(), second);
  ASSERT_TRUE(SaveEditorFile(rec, path, path, -1));
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, second);
}

TEST_F(EditorSearchTest, LineEndContextsRewriteTheTextOnlyFromTheStart) {
  const std::string text = "first\r\nsecond\r\nthird";
  Open(text);
  SetPage(1, {{"\\0d\\0a", "+"}}, SearchForward);
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Контекстная замена с использованием в контексте поиска\r\nсимволов \\0d и \\0a разрешается только от "
                  "начала файла!"});
  EXPECT_EQ(Text(), text);
  EXPECT_FALSE(rec.Modified);

  TestUi().Clear();
  SearchPages[1].Direction = SearchFromStart;
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  // A replaced line end is given back as in any run: each line that ends with one gets its "+",
  // the last line, which has none, nothing.
  EXPECT_EQ(Text(), "first+\r\nsecond+\r\nthird");
  EXPECT_TRUE(rec.Modified);
  EXPECT_EQ(rec.FileName, path);
  // The work file lay in the program folder and is gone; the user's folder holds only the file.
  for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir())))
    EXPECT_EQ(entry.path().filename().string().find("ququ"), std::string::npos) << entry.path();
  std::string disk;
  ASSERT_TRUE(ReadWholeFile(path, disk));
  EXPECT_EQ(disk, text);
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), text);
}

// A rewrite whose work file cannot be written whole (here: past the file-size limit, as on a
// full disk) leaves the text as it was, whether the write fails in the middle of the run or
// only with the last bytes: one message gives the reason, and the work file goes.
TEST_F(EditorSearchTest, AWorkFileThatCouldNotBeWrittenWholeLeavesTheText) {
  struct Case {
    const char* search;
    const char* replace;
    int lines;
  };
  const Case cases[] = {
      {"\\0d\\0a", "+", 40000},  // rewritten from the start; fails while the run goes on
      {"x", "y", 40000},         // "to the end" through the work file
      {"\\0d\\0a", "+", 1000},   // a work file that fails only when it is closed
      {"x", "y", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " " + std::to_string(c.lines));
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "line x\r\n";
    Open(text);
    TestUi().Clear();
    SetPage(1, {{c.search, c.replace}}, SearchFromStart);
    // Only the work file meets the limit: the protocol, which would too, gets no replaced lines.
    SearchPages[1].ProtocolLines = false;
    fs::remove(ToFsPath(ProgramFile("_protoc.txt")));
    {
      FileSizeLimit limit(4096);
      ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
    }
    EXPECT_EQ(Text(), text);
    EXPECT_FALSE(rec.Modified);
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Ошибка ввода/вывода N27"});
    for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir())))
      EXPECT_EQ(entry.path().filename().string().find("ququ"), std::string::npos) << entry.path();
    FreeEditRec();
  }
}

TEST_F(EditorSearchTest, EscStopsALongReplacementBetweenWholeLines) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line x\r\n";
  Open(text);
  SetPage(1, {{"x", "y"}}, SearchFromStart);
  TestUi().escAfter = 40;
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  TestUi().escAfter = -1;
  const std::string now = Text();
  ASSERT_EQ(now.size(), text.size());
  int replaced = 0;
  for (size_t at = 0; at < now.size(); at += 8) {
    const std::string line = now.substr(at, 8);
    ASSERT_TRUE(line == "line x\r\n" || line == "line y\r\n") << line;
    replaced += line == "line y\r\n";
  }
  // Replaced lines come first, then the untouched rest.
  EXPECT_GT(replaced, 0);
  EXPECT_LT(replaced, 200);
  EXPECT_EQ(now.substr(0, static_cast<size_t>(replaced) * 8).find('x'), std::string::npos);
}

// Wherever Esc lands (between lines, at the start of a line's passes, in a line's scan or after
// a replacement in it), every line of the text stays whole: replaced or as it was.
TEST_F(EditorSearchTest, EscAtAnyCheckLeavesEveryLineWhole) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line x\r\n";
  for (int k = 1; k <= 60; ++k) {
    Open(text);
    SetPage(1, {{"x", "y"}}, SearchFromStart);
    TestUi().escAfter = TestUi().escChecks + k;
    (void)BeginEditorSearch(rec, 1);
    TestUi().ResetEsc();
    const std::string now = Text();
    ASSERT_EQ(now.size(), text.size()) << "Esc at check " << k;
    for (size_t at = 0; at < now.size(); at += 8) {
      const std::string line = now.substr(at, 8);
      ASSERT_TRUE(line == "line x\r\n" || line == "line y\r\n") << "Esc at check " << k << ": " << line;
    }
  }
}

TEST_F(EditorSearchTest, KoiFileIsSearchedWithCyrillicAndKeepsItsCodePage) {
  const std::string win = "Привет, мир\r\nмир вам\r\n";
  // The last line holds bytes that are no letters of KOI8-R: they stay as they are.
  const std::string other = "\xA8\x9C\xB3\r\n";
  Open(RecodeByTable(win, TabWinKoi) + other, "KOI");
  SetPage(0, {{"мир", ""}}, SearchFromStart);
  EXPECT_EQ(SearchAll(0), (std::vector<Span>{{1, 9, 11}, {2, 1, 3}}));
  SetPage(1, {{"мир", "свет"}}, SearchFromStart);
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  EXPECT_EQ(Text(), RecodeByTable("Привет, свет\r\nсвет вам\r\n", TabWinKoi) + other);
}

// A text whose lines end with a lone CR is searched by its lines both ways, and replaced in
// place and through the line-end rewrite, which finds each line's CR and gives it back.
TEST_F(EditorSearchTest, ATextWhoseLinesEndWithALoneCrIsSearchedByItsLines) {
  const std::string text = "один кот\rдва кота\rтри\r";
  Open(text);
  SetPage(0, {{"кот", ""}}, SearchFromStart);
  EXPECT_EQ(SearchAll(0), (std::vector<Span>{{1, 6, 8}, {2, 5, 7}}));
  SetPage(0, {{"кот", ""}}, SearchFromEnd);
  EXPECT_EQ(SearchAll(0), (std::vector<Span>{{2, 5, 7}, {1, 6, 8}}));
  EXPECT_EQ(rec.LineCount, 3);
  const struct {
    const char* search;
    const char* replace;
    std::string want;
  } runs[] = {
      {"кот", "пёс", "один пёс\rдва пёса\rтри\r"},
      {"\\0d", ";\\0d", "один кот;\rдва кота;\rтри;\r"},
      {"а\\0d", "\\0d", "один кот\rдва кот\rтри\r"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.search);
    Open(text);
    SetPage(1, {{r.search, r.replace}}, SearchFromStart);
    ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
    EXPECT_EQ(Text(), r.want);
    FreeEditRec();
  }
}

TEST_F(EditorSearchTest, BadInputIsRefusedWithOneMessage) {
  struct Case {
    const char* name;
    std::string context;
    std::function<void(TStrucRec&)> setup;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no file", "a", [](TStrucRec& r) { r.FileName.clear(); }, "Не задан исходный файл"},
      {"empty context", "", {}, "Не задан контекст поиска"},
      {"caret below the text", "a",
       [](TStrucRec& r) {
         SearchPages[0].Direction = SearchForward;
         r.CaretY = 5 * r.RowHeight;
       },
       "Курсор вне позиции байта информации"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("a\r\n");
    TestUi().Clear();
    SetPage(0, {{c.context, ""}}, SearchFromStart);
    if (c.setup) c.setup(rec);
    EXPECT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Refused);
    EXPECT_EQ(TestUi().Texts("message"), Lines{c.message});
  }
}

TEST_F(EditorSearchTest, ChangedContextOrBadTableStopsTheRun) {
  Open("abc abc\r\n");
  SetPage(0, {{"abc", ""}}, SearchFromStart);
  ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  ASSERT_TRUE(FindNextContext(rec, 800));
  // The first context was edited since "Начать": "Дальше" asks for a new start.
  SearchPages[0].Table.Rows[0].Search = "ab";
  EXPECT_EQ(NextEditorSearch(rec), TSearchStart::Refused);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Начните поиск заново!"});
  // A table that does not compile is reported once by the compiler and nothing is selected.
  TestUi().Clear();
  SetPage(0, {{"a[", ""}}, SearchFromStart);
  EXPECT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  EXPECT_EQ(TestUi().Texts("message"),
            (Lines{"Ошибка в контексте поиска:\r\na[\r\nнекорректное использование  '['",
                   "Ошибка в таблице контекстов:\r\nстрока 1"}));
  EXPECT_EQ(rec.SelFirstLine, 0);
}

TEST_F(EditorSearchTest, BackwardSearchWarnsOfARepetitionThatMayBeCut) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a*b", true}, {"a+", true}, {"a@*b", false}, {"*ab", false}, {"ab", false}};
  for (const auto& [context, warns] : cases) {
    SCOPED_TRACE(context);
    EXPECT_EQ(BackwardMayCutContext(context), warns);
  }
  Open("aab\r\n");
  SetPage(0, {{"a*b", ""}}, SearchFromEnd);
  ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  const Lines messages = TestUi().Texts("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], "Внимание! При поиске \"назад\" повторяющийся\r\nконтекст может быть найден не полностью!");
}

}  // namespace

namespace {

// The count of a fragment's occurrences as the fragment search's informational mode takes it:
// every occurrence once, several on a line and across lines, case as asked; the search page's
// own table comes back afterwards and no selection is left.
TEST_F(EditorSearchTest, CountingOccurrencesOfAContext) {
  Open("ab ab\r\nxab AB\r\nнет\r\nab\r\n");
  SetPage(0, {{"своя", ""}}, SearchForward);
  const struct {
    const char* context;
    bool ignoreCase;
    std::int64_t count;
  } cases[] = {{"ab", true, 5}, {"ab", false, 4}, {"нет", true, 1}, {"zz", true, 0}};
  for (const auto& c : cases) {
    std::int64_t count = -1;
    ASSERT_TRUE(CountContextOccurrences(rec, c.context, c.ignoreCase, count)) << c.context;
    EXPECT_EQ(count, c.count) << c.context << " " << c.ignoreCase;
    EXPECT_EQ(rec.SelFirstLine, 0);
  }
  EXPECT_EQ(SearchPages[0].Table.Rows.at(0).Search, "своя");
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

}  // namespace

// KOI8-R and code page 866 texts keep every byte through a replacement run, the line-end rewrite
// from the start included: the bytes that are no letters (pseudo-graphics, Ё's neighbours) come
// back as they were, only the replaced text changes.
TEST_F(EditorSearchTest, KoiAndDosTextsKeepTheirBytesThroughTheLineEndRewrite) {
  struct Case {
    const char* codePage;
    const TCodeTable& fromWin;
  };
  for (const Case& c : {Case{"KOI", TabWinKoi}, Case{"DOS", TabWinDos}}) {
    SCOPED_TRACE(c.codePage);
    // 0xA8 and 0xB3 are Ё's places in the two code pages and pseudo-graphics in the other; 0xB9
    // and 0xFC likewise for №.
    const std::string other = "\xA8\xB3\xB9\xFC\x9C\xC4";
    const std::string text = RecodeByTable("мир\r\n", c.fromWin) + other + "\r\n" + other;
    Open(text, c.codePage);
    SetPage(1, {{"\\0d\\0a", "+"}}, SearchFromStart);
    ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
    EXPECT_EQ(Text(), RecodeByTable("мир", c.fromWin) + "+\r\n" + other + "+\r\n" + other);
    FreeEditRec();
  }
}

// A replacement in place whose text holds a line end splits the line; the pass goes on after
// the replacement, never searching its text again as the next line.
TEST_F(EditorSearchTest, AReplacementThatSplitsTheLineIsNotSearchedAgain) {
  Open("xa\r\nb a\r\n");
  SetPage(1, {{"a", "\"b@#13@#10a\""}}, SearchFromStart);
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  EXPECT_EQ(Text(), "xb\r\na\r\nb b\r\na\r\n");
}

// The replacement runs of the editor make their replacements in the text as the search found
// it, as bytes.replace and sed do, whichever way they go: to the end of the text from its start
// (through the work file), each find answered "Заменить", and backward from the end. Each goes
// on behind the text a replacement wrote, so none finds a context that a deletion joined from the
// text before it and the text after it. A table that searches the line end finds the end each
// line has (CR LF, or LF in a Linux text) and gives it back as it was; a line without one gets
// none, and a lone CR inside a line is no line end. Such a table runs only from the start.
TEST_F(EditorSearchTest, ReplacementsAreMadeInTheTextAsFoundWhateverItsLineEnds) {
  struct Way {
    int direction, chooser;
  };
  const Way ways[] = {{SearchFromStart, StepReplaceFile},
                      {SearchFromStart, StepReplaceOnce},
                      {SearchFromEnd, StepReplaceFile},
                      {SearchFromEnd, StepReplaceOnce}};
  for (const TReplacementCase& c : ReplacementCases()) {
    for (const std::string& text : ReplacementTexts()) {
      for (const Way way : ways) {
        Open(text);
        SetPage(1, c.table, way.direction);
        if (way.direction == SearchFromEnd && TableSearchesLineEnds(SearchPages[1].Table)) continue;
        SCOPED_TRACE(c.Name() + " way " + std::to_string(way.direction) + "/" + std::to_string(way.chooser) + " over " +
                     text);
        EditorSearchHost.ExecStepDialog = [chooser = way.chooser] {
          while (EDR && EDR->ChoicePending) {
            EDR->ChoicePending = false;
            RunEditStep(chooser);
          }
        };
        TestUi().Clear();
        ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
        EXPECT_EQ(Text(), c.want(text));
        EXPECT_EQ(TestUi().Texts("message"), Lines{NotFoundText(c.table.front().first)});
        FreeEditRec();
      }
    }
  }
}

namespace {

// A search of a file of one line of 8 MiB (longer than a megabyte, the editor's long line), which
// holds "слон" across the line's first megabyte's end and at its very end and "СЛОН" near its
// start: the line is searched where it lies and never read whole; its finds are those of a short
// line forward, with "Дальше", backward and ignoring case, in TEX and WTX, the one at its end
// shown in the wrapped view; Esc is looked at for every megabyte, and pressed at any of those
// checks it stops the search there, without a find.
TEST_F(EditorSearchTest, ALongLineIsSearchedWhereItLiesAndEscStopsIt) {
  const std::string unit = "кот и пёс ";
  std::string text;
  while (text.size() < (8 << 20)) text += unit;
  const auto put = [&](size_t at, const std::string& word) { text.replace(at, word.size(), word); };
  put(100, "СЛОН");
  put((1 << 20) - 2, "слон");
  put(text.size() - 4, "слон");
  const TPos middle = (1 << 20) - 1, end = static_cast<TPos>(text.size()) - 3;
  Open(text);
  struct Case {
    int direction;
    bool ignoreCase;
    int view;
    std::vector<Span> finds;
  };
  const Case cases[] = {
      {SearchFromStart, false, 0, {{1, middle, middle + 3}, {1, end, end + 3}}},
      {SearchFromStart, true, 1, {{1, 101, 104}, {1, middle, middle + 3}, {1, end, end + 3}}},
      {SearchFromEnd, true, 1, {{1, end, end + 3}, {1, middle, middle + 3}, {1, 101, 104}}},
      {SearchFromEnd, false, 0, {{1, end, end + 3}, {1, middle, middle + 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction) + (c.ignoreCase ? ", ignoring case" : "") + ", view " +
                 std::to_string(c.view));
    rec.ViewMode = 0;
    ResetViewToFileStart(rec);
    rec.CaretX = rec.CaretY = 0;
    SetPage(0, {{"слон", ""}}, c.direction);
    SearchPages[0].IgnoreCase = c.ignoreCase;
    EXPECT_EQ(SearchAll(c.view), c.finds);
    ASSERT_NE(EDR, nullptr);
    EXPECT_LT(EDR->SavedInputLine.size() + EDR->InputLine.size(), size_t{1} << 20) << "the line was read whole";
  }
  // The find at the end in view in WTX, the caret right behind it.
  rec.ViewMode = 0;
  ResetViewToFileStart(rec);
  rec.CaretX = rec.CaretY = 0;
  MapCaretToViewMode(rec, 0, 1, 800);
  SetPage(0, {{"слон", ""}}, SearchFromStart);
  SearchPages[0].IgnoreCase = false;
  ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  ASSERT_TRUE(FindNextContext(rec, 800));
  ASSERT_EQ(NextEditorSearch(rec), TSearchStart::Ran);
  ASSERT_TRUE(FindNextContext(rec, 800));
  TPos rowColumn = 0;
  std::int64_t row = 0;
  ASSERT_TRUE(LineColumnToRow(rec, 1, rowColumn, row, end + 4));
  EXPECT_EQ(rec.TopRow + rec.CaretY / rec.RowHeight, row);
  EXPECT_EQ(rec.CaretX / rec.CharWidth + 1, rowColumn);
  EXPECT_EQ(rec.SelFirstCol, end);

  // Esc: the checks of a search from behind the find in the first megabyte to the find at the end
  // (7 MiB read), one at least per megabyte.
  SetPage(0, {{"слон", ""}}, SearchForward);
  SearchPages[0].IgnoreCase = false;
  CaretAt(1, middle + 1);
  const int before = TestUi().escChecks;
  ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
  const int checks = TestUi().escChecks - before;
  EXPECT_EQ(rec.SelFirstCol, end);
  EXPECT_GE(checks, 6) << "Esc is not looked at while the line is read";
  for (int k = 1; k <= checks; ++k) {
    CaretAt(1, middle + 1);
    TestUi().escAfter = TestUi().escChecks + k;
    ASSERT_EQ(BeginEditorSearch(rec, 0), TSearchStart::Ran);
    TestUi().ResetEsc();
    TestUi().escAfter = -1;
    EXPECT_TRUE(SearchStopped) << "Esc at check " << k;
    EXPECT_EQ(rec.SelFirstLine, 0) << "Esc at check " << k;
  }
  EXPECT_EQ(Text(), text);
}

}  // namespace

namespace {

// The write calls this process has made so far (the kernel's count).
long long WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

// A replacement to the end that changes 4,000 lines writes the protocol's line for each of them
// together: far fewer write calls than changed lines, and every line is in the protocol once the
// run has ended.
TEST_F(EditorSearchTest, TheProtocolOfManyChangedLinesIsWrittenTogether) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " x\r\n";
  Open(text);
  SetPage(1, {{"x", "y"}}, SearchFromStart);
  SearchPages[1].ProtocolLines = true;
  SetRunEventInterval(std::chrono::milliseconds(50));  // the program's: events are not looked at every line
  const long long before = WriteCalls();
  ASSERT_GE(before, 0) << "no count of write calls";
  ASSERT_EQ(BeginEditorSearch(rec, 1), TSearchStart::Ran);
  const long long writes = WriteCalls() - before;
  std::string expected = text;
  for (size_t at = expected.find(" x\r\n"); at != std::string::npos; at = expected.find(" x\r\n", at)) expected[at + 1] = 'y';
  EXPECT_EQ(Text(), expected);
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
  size_t entries = 0;
  for (size_t at = protocol.find("~~Строка: "); at != std::string::npos; at = protocol.find("~~Строка: ", at + 1)) ++entries;
  EXPECT_EQ(entries, 4000u);
  EXPECT_NE(protocol.find("~~Строка: 4000\r\n"), std::string::npos) << protocol.substr(protocol.size() - 300);
  EXPECT_LT(writes, 400) << "write calls for 4,000 changed lines";
}

}  // namespace

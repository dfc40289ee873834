#include "compare/EditorSearch.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/LineSpan.h"
#include "editor/EditOps.h"
#include "editor/EditorRunText.h"
#include "editor/KeyInterpreter.h"
#include "editor/ViewText.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/LineIO.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"

TEditorSearchPage SearchPages[2];
std::string FirstSearchContext;
bool SearchTableReady = false;
bool ReplaceTableReady = false;
bool LineEndReplaceRun = false;
bool SearchStopped = false;
TEditorSearchHost EditorSearchHost;

namespace {

// The search window's tables outlive the window: each test starts without them.
const TStartStateRestore kEmptiedForTests([] {
  for (TEditorSearchPage& p : SearchPages) p = TEditorSearchPage{};
  FirstSearchContext.clear();
  SearchTableReady = ReplaceTableReady = LineEndReplaceRun = SearchStopped = false;
});

const char* const kCrLf = "\r\n";

std::string Tr(const char* text) { return TranslateStr(text); }

void Status(int panel, const std::string& text) {
  if (EditorSearchHost.SetStatus) EditorSearchHost.SetStatus(panel, text);
}

void ShowEditorText() {
  if (EditorSearchHost.ShowText) EditorSearchHost.ShowText();
}

// The table's first context: the first row that searches (declarations of variables, lists and
// conditions and rows set aside with "!" search nothing); the first row of a table without one.
std::string FirstContextOf(const ContextTable& table) {
  for (const ContextRow& row : table.Rows) {
    const std::string s = Trim(row.Search);
    const bool searches = s.empty() || (s[0] != '!' && !s.starts_with("<var>") && !s.starts_with("<lst>") &&
                                        !s.starts_with("<cnd>"));
    if (searches) return row.Search;
  }
  return table.Rows.empty() ? std::string() : table.Rows.front().Search;
}

bool Backward(int direction) { return direction == SearchBackward || direction == SearchFromEnd; }

// The length of line n of the editor's text, without its line end unless withEnd.
TPos LineLength(const TStrucRec& rec, std::int64_t n, bool withEnd) {
  TLineInfo info;
  if (!rec.Pieces.Line(n, info, false)) return 0;
  return withEnd ? info.Length : info.Length - static_cast<TPos>(info.LineEnd.size());
}

// The caret's line and column as a start: forward from the character after the caret, backward
// over the characters before it. False when the caret stands on no text.
bool CaretStart(const TStrucRec& rec, int direction, int& line, int& column) {
  std::int64_t l = 0;
  TPos c = 0;
  if (IsCaretOffText(rec) || !CaretLineColumn(rec, l, c) || l < 1 || l > rec.LineCount) return false;
  line = static_cast<int>(l);
  column = static_cast<int>(Backward(direction) ? c - 1 : c);
  return true;
}

// The run record of an editor run over the active file (its folder as the one directory, the
// file as the only and current file).
void NewEditorRunRecord(const TStrucRec& rec, const TEditorSearchPage& page, int pageIndex) {
  ResetRunCells(false);
  DeclList.clear();
  CondList.clear();
  ContextHasCR = ContextHasLF = LineEndsCRLF = EditBlockOpened = LineEndOwed = ReturnPending = false;
  ReplaceStatus.clear();
  CurrentGroupHeader.clear();
  EditorFileRewrite = false;
  CreateEditRec();
  TEditRec& e = *EDR;
  for (auto* list : {&e.CurrentFileParts, &e.FileProtocolLines, &e.InputList, &e.WorkList1, &e.WorkList2,
                     &e.PushBackLabels, &e.PushBackLines})
    *list = std::make_unique<TStringList>();
  e.Statistics.assign(1, TStatis{});
  e.EditorDriven = true;
  e.PageIndex = 0;
  e.StopRequested = false;
  e.NewOutputPending = true;
  e.ProtocolKind = pageIndex == 0 ? -1 : (page.ProtocolLines ? 1 : 0);
  e.IgnoreCase = page.IgnoreCase;
  e.SearchDirection = page.Direction;
  e.CharTotal = rec.CharCount;
  e.ProtLineWidth = ProtLineWidth;
  e.ResultListMax = ResultListMax;
  const size_t slash = rec.FileName.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : rec.FileName.substr(0, slash + 1);
  e.LDir->Add(dir, FalseCell);
  e.DirMarks.push_back(FalseCell);
  e.BaseDir = dir;
  e.CurrentFileName = slash == std::string::npos ? rec.FileName : rec.FileName.substr(slash + 1);
  e.InputLineEnd = EditorLineEnd(rec);
  e.NoFinalLineEnd = rec.LineCount > 0 && LineLength(rec, rec.LineCount, true) == LineLength(rec, rec.LineCount, false);
  e.BinaryFile = rec.IsBinary;
}

// Puts the record's line state to a new start: the next call reads StartLine afresh.
void SetStart(TEditRec& e, int line, int column, int lineEnd) {
  e.StartLine = e.LineNumber = line;
  e.StartColumn = column;
  e.StartLineEnd = lineEnd;
  e.StartPending = true;
  e.PrevLineNumber = 0;
  e.InputLine.clear();
  e.OutputLine.clear();
  e.SavedInputLine.clear();
  e.LineChanged = false;
  e.RowIndex = 0;
  e.FoundLine = e.FoundFirstCol = e.FoundLastCol = 0;
  e.ChoicePending = false;
}

// The view at the start of a direction that starts at a fixed place (2 and 3).
void ViewToStartOrEnd(TStrucRec& rec, bool end) {
  if (!end) {
    ResetViewToFileStart(rec);
    rec.CaretX = rec.CaretY = 0;
    return;
  }
  rec.ViewShiftX = 0;
  rec.TopLine = std::max<std::int64_t>(rec.LineCount - 1, 1);
  rec.TopLinePiece = LineBoundaryPiece(rec, rec.TopLine, false);
  if (rec.ViewMode == 2)
    rec.HexTopOffset = std::max<TPos>(((rec.CharCount - (rec.ViewRows / 2) * 16) / 16) * 16, 0);
}

// The start of "Начать" by direction and view; false after the message.
bool StartPosition(TStrucRec& rec, int direction, bool lineEndContexts) {
  TEditRec& e = *EDR;
  e.LastFoundLine = 0;
  switch (direction) {
    case SearchFromStart:
      // The first line is the text's first line even while the index pass has not reached its
      // end (a text that is one long line).
      if (rec.LineCount < 1) AdvanceIndex(rec, 0);
      SetStart(e, 1, 1, static_cast<int>(LineLength(rec, 1, false)));
      ViewToStartOrEnd(rec, false);
      return rec.LineCount >= 1 || (ShowMsg(Tr("Курсор вне позиции байта информации"), 1), false);
    case SearchFromEnd: {
      // The end is the text's end even while the index pass has not reached it.
      AdvanceIndex(rec, 0);
      if (rec.LineCount < 1) break;
      const int column = static_cast<int>(LineLength(rec, rec.LineCount, lineEndContexts));
      SetStart(e, static_cast<int>(rec.LineCount), column, column);
      ViewToStartOrEnd(rec, true);
      return true;
    }
    case SearchForward:
    case SearchBackward: {
      int line = 0, column = 0;
      if (!CaretStart(rec, direction, line, column)) break;
      SetStart(e, line, column, direction == SearchForward ? static_cast<int>(LineLength(rec, line, false)) : column);
      return true;
    }
    default:
      // The blank fifth item of the direction list reads as "От начала файла".
      EDR->SearchDirection = SearchFromStart;
      return StartPosition(rec, SearchFromStart, lineEndContexts);
  }
  ShowMsg(Tr("Курсор вне позиции байта информации"), 1);
  return false;
}

// The protocol header of a replacement run.
void WriteReplaceProtocolHeader(const TStrucRec& rec, const ContextTable& table) {
  InitProtocol(!rec.ProtocolNew);
  AppendProtocolLine(ProtocolHeaderLine());
  AppendProtocolLine("~~Сеанс:    " + TranslateStr("Контекстная замена символов", KeepRussianTexts));
  for (const ContextRow& row : table.Rows) AppendProtocolLine(std::string(12, ' ') + row.Search + "  -->  " + row.Replace);
  AppendProtocolLine("~~Протокол: " + TranslateStr("Строки поиска/замены", KeepRussianTexts));
  AppendProtocolLine(std::string(40, '='));
  AppendProtocolLine(">");
}

// The text a run rewrote through its work file (a line-end replacement, or one to the end of
// the text) becomes the editor's text: one change, so one undo takes it back. The chain reads
// the work file as it reads the open file (it keeps the file open, so its name goes at once);
// only when it cannot is the file read into memory. The work file is deleted whatever happened;
// a run that found nothing (or whose work file could not be written whole: the run reported
// why, and the caller passes found false) leaves the text as it is.
void TakeRewrittenText(TStrucRec& rec, const std::string& workFile, bool found) {
  const bool taken = found && !workFile.empty() && ChangeTextToFile(rec, 0, workFile);
  std::string bytes;
  const bool read = taken || (found && !workFile.empty() && ReadWholeFile(workFile, bytes));
  if (!workFile.empty()) RemoveOwnFile(workFile);
  if (!found || taken) return;
  if (!read) {
    ShowMsg(Tr("Файл ") + rec.FileName + kCrLf + Tr("не удалось отредактировать"), 2);
    return;
  }
  ChangeText(rec, 0, rec.CharCount, bytes);
}

// The edits a step made become one entry of the undo history.
void RecordRunEdits(TStrucRec& rec) {
  if (!rec.PendingEdits.empty()) PushHistoryEntry(rec);
}

}  // namespace

bool TableSearchesLineEnds(const ContextTable& table) {
  for (const ContextRow& row : table.Rows) {
    const std::string s = LowerCaseRu(row.Search);
    if (s.find("\\0d") != std::string::npos || s.find("\\0a") != std::string::npos) return true;
  }
  return false;
}

bool BackwardMayCutContext(const std::string& context) {
  for (size_t i = 1; i < context.size(); ++i)
    if ((context[i] == '*' || context[i] == '+') && context[i - 1] != '@') return true;
  return false;
}

TReplaceStop ReplaceStopTexts(bool finishedByUser, std::int64_t line, std::int64_t lines) {
  const std::string how = Tr(finishedByUser ? "Процесс поиска/замены контекстов закончен пользователем"
                                            : "Процесс поиска/замены контекстов прерван по Esc");
  const std::string place = " " + std::to_string(line) + " " + Tr("из") + " " + std::to_string(lines);
  // The status panel shares the window's width with four others: its line says the same in
  // fewer words, so that it is read whole at the window's first size.
  const std::string shortHow = Tr(finishedByUser ? "Замена закончена пользователем на строке"
                                                 : "Замена прервана по Esc на строке");
  return {how + kCrLf + Tr("Замена остановлена на строке") + place, shortHow + place};
}

std::string NotFoundText(const std::string& context) {
  return Tr("Контекст ") + "\"" + DoubleAmpersands(context) + "\"" + kCrLf + Tr("больше не найден!");
}

TSearchStart BeginEditorSearch(TStrucRec& rec, int page) {
  if (rec.FileName.empty()) {
    ShowMsg(Tr("Не задан исходный файл"), 1);
    return TSearchStart::Refused;
  }
  TEditorSearchPage& p = SearchPages[page];
  rec.SearchMode = page;
  rec.SearchDirection = p.Direction;
  const bool lineEnds = TableSearchesLineEnds(p.Table);
  const std::string first = FirstContextOf(p.Table);
  if (Trim(first).empty()) {
    ShowMsg(Tr("Не задан контекст поиска"), 1);
    return TSearchStart::Refused;
  }
  FirstSearchContext = first;
  if (rec.OpenRequest == 802) {
    // A file the page block handed over: its run writes its own protocol.
    ProtocolOff = true;
  } else {
    ProtocolOff = false;
    if (page == 1) WriteReplaceProtocolHeader(rec, p.Table);
  }
  NewEditorRunRecord(rec, p, page);
  if (Backward(p.Direction) && BackwardMayCutContext(first))
    ShowMsg(Tr("Внимание! При поиске ") + "\"" + Tr("назад") + "\"" + Tr(" повторяющийся") + kCrLf +
                Tr("контекст может быть найден не полностью!"),
            1);
  if (!StartPosition(rec, p.Direction, lineEnds)) return TSearchStart::Refused;
  rec.SearchDirection = EDR->SearchDirection;
  ResetSelection(rec);
  rec.SelFirstLine = rec.SelLastLine = 0;
  (page == 0 ? SearchTableReady : ReplaceTableReady) = true;
  RunEditorSearchStep(rec);
  return TSearchStart::Ran;
}

TSearchStart NextEditorSearch(TStrucRec& rec) {
  if (rec.FileName.empty()) {
    ShowMsg(Tr("Не задан исходный файл"), 1);
    return TSearchStart::Refused;
  }
  if (rec.SearchMode < 0 || !EDR || !EDR->EditorDriven) return TSearchStart::Idle;
  TEditRec& e = *EDR;
  e.ChoicePending = false;
  e.NewOutputPending = true;
  // A find that took no character leaves the caret where it was made.
  const bool emptyFind = rec.SelFirstLine > 0 && rec.SelLastLine == rec.SelFirstLine && rec.SelLastCol < rec.SelFirstCol;
  const std::int64_t foundLine = rec.SelFirstLine;
  const TPos foundColumn = rec.SelFirstCol;
  ResetSelection(rec);
  rec.SelFirstLine = rec.SelLastLine = 0;
  int line = 0, column = 0;
  if (!CaretStart(rec, e.SearchDirection, line, column)) {
    ShowMsg(Tr("Курсор находится вне файла"), 1);
    return TSearchStart::Refused;
  }
  // Forward from there the search would make the same empty find again: it goes on one
  // character past it, as a run's search does. (Backward the caret stands before the find, and the
  // search takes only the characters before the caret.)
  if (emptyFind && !Backward(e.SearchDirection) && line == foundLine && column == foundColumn) ++column;
  const int lastFound = e.LastFoundLine;
  SetStart(e, line, column, Backward(e.SearchDirection) ? column : static_cast<int>(LineLength(rec, line, false)));
  e.LastFoundLine = line == lastFound && !rec.Modified ? lastFound : 0;
  if (FirstContextOf(SearchPages[rec.SearchMode == 1 ? 1 : 0].Table) != FirstSearchContext) {
    ShowMsg(Tr("Начните поиск заново!"), 1);
    return TSearchStart::Refused;
  }
  RunEditorSearchStep(rec);
  return TSearchStart::Ran;
}

void RunEditorSearchStep(TStrucRec& rec) {
  SearchStopped = false;
  if (!EDR) return;
  for (int panel : {0, 1, 3, 4}) Status(panel, "");
  const int mode = rec.SearchMode == 1 ? 1 : 0;
  TEditorSearchPage& p = SearchPages[mode];
  ContextTable table = p.Table;
  table.Titles = {"NN", "КОНТЕКСТ ПОИСКА", mode == 1 ? "КОНТЕКСТ ЗАМЕНЫ" : "", "КОММЕНТАРИЙ"};
  if (mode == 0) {
    // The search page searches only: its replacement column is emptied before every search.
    for (ContextRow& row : p.Table.Rows) row.Replace.clear();
    for (ContextRow& row : table.Rows) row.Replace.clear();
    table.SearchOnly = true;
  }
  if (EditorSearchHost.PrepareStepDialog && mode == 1) EditorSearchHost.PrepareStepDialog();
  TEditRec& e = *EDR;
  if (mode == 1) {
    LineEndReplaceRun = TableSearchesLineEnds(table);
    if (LineEndReplaceRun && e.SearchDirection != SearchFromStart) {
      ShowMsg(Tr("Контекстная замена с использованием в контексте поиска") + kCrLf +
                  Tr("символов \\0d и \\0a разрешается только от начала файла!"),
              1);
      return;
    }
  }
  e.StepMode = mode == 0 ? StepSkipOnce : StepStart;
  const ContextStatus compiled = BuildContextLists(table);
  if (!compiled.Ok()) {
    ReportContextStatus(compiled);
    return;
  }
  if (!EDR) return;
  EditorFileRewrite = mode == 1 && LineEndReplaceRun;
  EditorRewriteFailed = false;
  auto text = BeginEditorRun(rec);
  if (!text) return;
  // A search may find a context that runs on over line ends into the next lines.
  RunLineSpan = {};
  if (mode == 0) RunLineSpan.Lines = TableLineBreaksWithin(table);
  RunEditSession();
  const TLineSpan span = RunLineSpan;
  RunLineSpan = {};
  if (mode == 1) {
    if (EDR && EDR->ChoicePending && EditorSearchHost.ExecStepDialog) {
      EditorSearchHost.ExecStepDialog();
    } else {
      // Nobody to ask: the run goes to the end of the text.
      while (EDR && EDR->ChoicePending) {
        EDR->ChoicePending = false;
        RunEditStep(StepReplaceFile);
      }
    }
  }
  const std::string workFile = EDR ? EDR->WorkFileName : std::string();
  const bool found = EDR && EDR->FoundCount > 0;
  const bool whole = !EditorRewriteFailed;
  // A run ended by "Закончить", Esc or an error did not run out of finds.
  const int endStep = EDR ? EDR->StepMode : 0;
  const bool cutShort = mode == 1 && EDR && (EDR->FinishedByUser || endStep == StepStop);
  // Where a run stopped inside a step (Esc, or "Закончить" pressed while it ran) stood.
  const std::int64_t stopLine = EDR ? EDR->LineNumber : 0;
  const bool finishedByUser = EDR && EDR->FinishedByUser;
  if (EDR && EDR->FoundLine > 0 && (mode == 0 || !LineEndReplaceRun)) {
    rec.SelFirstLine = rec.SelLastLine = EDR->FoundLine;
    rec.SelFirstCol = EDR->FoundFirstCol;
    rec.SelLastCol = EDR->FoundLastCol;
    if (span.Lines > 0) {
      rec.SelLastLine = EDR->FoundLine + span.FoundLastLine;
      rec.SelLastCol = span.FoundLastCol;
    }
  } else {
    rec.SelFirstLine = rec.SelLastLine = 0;
  }
  text.reset();
  if (mode == 0) {
    // Stopped before a find: the text was not searched to its end, so nothing is "not found".
    if (endStep == StepStop && rec.SelFirstLine == 0) {
      SearchStopped = true;
      Status(4, Tr("Процесс поиска/замены контекстов прерван"));
    }
    return;
  }
  if (EditorFileRewrite) TakeRewrittenText(rec, workFile, found && whole);
  LineEndReplaceRun = EditorFileRewrite = false;
  RecordRunEdits(rec);
  ReplaceTableReady = false;
  // A failed rewrite was reported once; the text stands as before the rewrite. The user reads
  // the message over the text the run left.
  if (endStep == StepStop) {
    // A stopped replacement did not reach the end of the text: a user who saves now must know
    // that the rest is as it was. Told once, whichever check saw the stop.
    const TReplaceStop told = ReplaceStopTexts(finishedByUser, stopLine, rec.LineCount);
    if (whole) {
      ShowEditorText();
      ShowMsg(told.Box, 1);
    }
    Status(4, told.Status);
    return;
  }
  if (whole && !cutShort) {
    ShowEditorText();
    ShowMsg(NotFoundText(FirstSearchContext), 4);
  }
  Status(4, Tr("Процесс поиска/замены контекстов закончен"));
}

bool FindNextContext(TStrucRec& rec, int panelWidth) {
  if (rec.SelFirstLine <= 0 && SearchStopped) {
    // The status says the search was stopped; this Esc is used up here.
    Ui().ResetEsc();
    ShowEditorText();
    return false;
  }
  if (rec.SelFirstLine <= 0 || rec.SelFirstLine > rec.LineCount) {
    ShowEditorText();
    ShowMsg(NotFoundText(FirstContextOf(SearchPages[0].Table)), 4);
    SearchTableReady = false;
    return false;
  }
  const bool backward = Backward(rec.SearchDirection);
  const int cw = std::max(rec.CharWidth, 1), rows = std::max(rec.ViewRows, 1);
  // The caret goes behind the context forward, before it backward. A context that runs on over
  // line ends is a stream from its first line to its last, the caret on the line of its end.
  const bool severalLines = rec.SelLastLine > rec.SelFirstLine;
  const std::int64_t line = severalLines && !backward ? rec.SelLastLine : rec.SelFirstLine;
  const TPos caretColumn = backward ? rec.SelFirstCol : rec.SelLastCol + 1;
  rec.SelKind = severalLines ? 1 : 2;
  if (rec.ViewMode == 0) {
    const std::int64_t first = rec.SelFirstLine;
    if (first == 1) rec.TopLine = 1;
    if (first < rec.TopLine || first - rec.TopLine >= rows)
      rec.TopLine = backward ? std::max<std::int64_t>(first - rows + 1, 1) : std::max<std::int64_t>(first - 1, 1);
    // The caret's line on the screen too.
    if (severalLines && line - rec.TopLine >= rows) rec.TopLine = line - rows + 1;
    rec.TopLinePiece = LineBoundaryPiece(rec, rec.TopLine, false);
    const int visible = std::max(((panelWidth - cw - 17) / cw) * cw, cw);
    const std::int64_t right = static_cast<std::int64_t>(rec.SelLastCol) * cw;
    rec.ViewShiftX = right > visible ? static_cast<int>(visible - right) : 0;
    rec.CaretX = static_cast<int>((caretColumn - 1) * cw) + rec.ViewShiftX;
    rec.CaretY = static_cast<int>(line - rec.TopLine) * std::max(rec.RowHeight, 1);
    return true;
  }
  if (rec.ViewMode == 1) {
    TPos rowColumn = 1;
    std::int64_t row = 1;
    if (LineColumnToRow(rec, line, rowColumn, row, std::max<TPos>(caretColumn, 1))) {
      // Out of the view, the context's row becomes the first shown (in a long line its column
      // is no place in a text view's pixels).
      if (row < rec.TopRow || row >= rec.TopRow + rows) {
        rec.TopRow = row;
        rec.TopLine = line;
        rec.TopLinePiece = LineBoundaryPiece(rec, line, false);
        rec.TopRowColumn = caretColumn - rowColumn + 1;
        rec.ViewShiftX = 0;
      }
      rec.CaretX = static_cast<int>((rowColumn - 1) * cw);
      rec.CaretY = static_cast<int>(row - rec.TopRow) * std::max(rec.RowHeight, 1);
      return true;
    }
  }
  // Out of the wrapped view, and in HEX: the context's row becomes the first shown, the caret on
  // its character, as the caret is carried from the text view.
  rec.TopLine = line;
  rec.TopLinePiece = LineBoundaryPiece(rec, line, false);
  rec.ViewShiftX = 0;
  rec.CaretY = 0;
  rec.CaretX = static_cast<int>((std::max<TPos>(caretColumn, 1) - 1) * cw);
  const int view = rec.ViewMode;
  MapCaretToViewMode(rec, 0, view, panelWidth);
  return true;
}

bool ContinueReplace(TStrucRec& rec, int panelWidth) {
  const bool modified = rec.Modified;
  if (modified && rec.SelFirstLine > 0 && rec.SelFirstLine <= rec.LineCount) {
    rec.TopLine = rec.SelFirstLine;
    rec.TopLinePiece = LineBoundaryPiece(rec, rec.TopLine, false);
    if (EDR && EDR->EditorDriven) EDR->StartColumn = static_cast<int>(rec.SelFirstCol);
    rec.ViewShiftX = 0;
    rec.CaretY = 0;
    rec.CaretX = static_cast<int>(std::max<TPos>(rec.SelFirstCol - 1, 0) * std::max(rec.CharWidth, 1));
    const int view = rec.ViewMode;
    if (view == 1 || view == 2) MapCaretToViewMode(rec, 0, view, panelWidth);
    else ShiftViewToCell(rec, std::max<TPos>(rec.SelFirstCol - 1, 0), panelWidth);
  }
  ResetSelection(rec);
  return modified;
}

void ResetEditorSearch(TStrucRec& rec) {
  for (TEditorSearchPage& p : SearchPages) {
    p.Table.Rows.assign(1, ContextRow{});
  }
  SearchTableReady = ReplaceTableReady = false;
  rec.SearchMode = -1;
}

bool CountContextOccurrences(TStrucRec& rec, const std::string& context, bool ignoreCase, std::int64_t& count) {
  count = 0;
  const TEditorSearchPage kept = SearchPages[0];
  const std::string keptFirst = FirstSearchContext;
  SearchPages[0].Table = ContextTable::OneRow(context);
  SearchPages[0].IgnoreCase = ignoreCase;
  SearchPages[0].Direction = SearchFromStart;
  // The view is wide enough that no find shifts it: the caret stands right behind each find.
  const int wide = 1 << 24;
  bool ok = BeginEditorSearch(rec, 0) == TSearchStart::Ran;
  bool stopped = false;
  std::int64_t lastLine = 0;
  TPos lastCol = 0;
  while (ok && rec.SelFirstLine > 0 && rec.SelFirstLine <= rec.LineCount) {
    // Every find lies behind the one before it; a find that does not stops the count.
    if (rec.SelFirstLine < lastLine || (rec.SelFirstLine == lastLine && rec.SelFirstCol <= lastCol)) break;
    lastLine = rec.SelFirstLine;
    lastCol = rec.SelFirstCol;
    ++count;
    if (Ui().EscPressed()) {
      stopped = true;
      break;
    }
    FindNextContext(rec, wide);
    ok = NextEditorSearch(rec) == TSearchStart::Ran;
  }
  // A search stopped by Esc before its next find counted only the text before the stop.
  stopped = stopped || (ok && SearchStopped);
  ResetSelection(rec);
  rec.SelFirstLine = rec.SelLastLine = 0;
  SearchPages[0] = kept;
  FirstSearchContext = keptFirst;
  SearchTableReady = false;
  SearchStopped = stopped;
  return ok && !stopped;
}

TContextFind ContextStyleSearchStep(TStrucRec& rec, const TContextStyleRequest& request, TContextSearchAct act,
                                    int panelWidth, const std::function<void()>& redraw) {
  if (act == TContextSearchAct::Begin) {
    TEditorSearchPage& page = SearchPages[0];
    page.Table = ContextTable::OneRow(request.Context);
    page.IgnoreCase = request.IgnoreCase;
    page.Direction = request.Direction;
    if (BeginEditorSearch(rec, 0) != TSearchStart::Ran) return TContextFind::Refused;
  } else {
    // The caret behind the occurrence just styled, which spacing may have made longer; the
    // selection goes before the search, as "Дальше" clears it.
    if (rec.SelFirstLine > 0) FindNextContext(rec, panelWidth);
    ResetSelection(rec);
    rec.SelFirstLine = rec.SelLastLine = 0;
    if (redraw) redraw();
    if (NextEditorSearch(rec) != TSearchStart::Ran) return TContextFind::Refused;
  }
  return FindNextContext(rec, panelWidth) ? TContextFind::Found : TContextFind::NoneLeft;
}

void RegisterContextStyleSearch() {
  ContextStyleSearch = [](TStrucRec& rec, const TContextStyleRequest& request, TContextSearchAct act) {
    return ContextStyleSearchStep(rec, request, act, 1 << 24);
  };
}

#include "compare/CompareSearch.h"

#include <algorithm>

#include "compare/CompareEdit.h"
#include "compare/EditorSearch.h"
#include "compare/LineCompare.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

bool Backward(int direction) { return direction == SearchBackward || direction == SearchFromEnd; }

// A window's chain lent to a record of its own for one search: the editor's search reads the
// text and the caret of a record, and the comparison keeps its windows' chains apart from the
// editor's record. The chain goes back to its window when the loan ends. Meanwhile the view takes
// no keys (the run processes window messages between lines) and the hourglass shows, so that Esc
// reaches the run through the UI port.
class TLentWindowText {
 public:
  TLentWindowText(TCompareState& st, TCompareFile& f, const TStrucRec& view) : st_(st), f_(f) {
    st.SearchRunning = true;
    Ui().BusyCursor(true);
    rec.Pieces = std::move(f.Pieces);
    rec.FileName = f.Name;
    // Either file binary makes the comparison binary, and its search too.
    rec.IsBinary = st.Binary();
    rec.CodePage = st.CodePage;
    rec.MinLineSize = st.MinLineSize;
    rec.MaxLineSize = st.MaxLineSize;
    // The text view of cells of one pixel: the caret's column is its pixel.
    rec.ViewMode = 0;
    rec.RowHeight = rec.CharWidth = 1;
    rec.ViewRows = std::max(view.ViewRows, 1);
    rec.ViewShiftX = 0;
    rec.CaretX = rec.CaretY = 0;
    rec.Pieces.IndexAll();
    SyncTotals(rec);
  }
  ~TLentWindowText() {
    f_.Pieces = std::move(rec.Pieces);
    Ui().BusyCursor(false);
    st_.SearchRunning = false;
  }
  TLentWindowText(const TLentWindowText&) = delete;
  TLentWindowText& operator=(const TLentWindowText&) = delete;

  TStrucRec rec;

 private:
  TCompareState& st_;
  TCompareFile& f_;
};

// The line and column (from 1) of an offset of the text; the offset just behind the last
// character is the column behind the last line.
bool LineColumnOf(const TStrucRec& text, TPos at, std::int64_t& line, TPos& column) {
  at = std::clamp<TPos>(at, 0, text.Pieces.Size());
  if (FindDisplayLine(text, at, 0, column, line)) return true;
  TLineInfo info;
  if (text.LineCount < 1 || !text.Pieces.Line(text.LineCount, info)) return false;
  line = info.Line;
  column = at - info.Start + 1;
  return true;
}

// The caret of the comparison view put on the lent text as the caret of its text view: the
// caret's row stands for the row of window n in its pair. False when no row of the window is
// there.
bool TakeCaret(const TCompareState& st, const TStrucRec& view, int n, TStrucRec& text) {
  if (view.RowHeight <= 0 || view.CharWidth <= 0 || view.CaretY < 0) return false;
  TCompareEditPlace place;
  if (!LocateCompareEdit(st, n, view.CaretY / view.RowHeight, std::max(0, view.CaretX / view.CharWidth - 10), place))
    return false;
  std::int64_t line = 0;
  TPos column = 0;
  if (!LineColumnOf(text, place.Byte, line, column)) return false;
  text.TopLine = line;
  text.TopLinePiece = LineBoundaryPiece(text, line, false);
  text.CaretY = 0;
  text.CaretX = static_cast<int>(column - 1);
  return true;
}

// The screen row of window n that shows offset `at`; the row that ends just before it when no
// row holds it (the place behind a line's last character). -1 when the page does not show it.
int ScreenRowOf(const TCompareState& st, int n, TPos at) {
  int end = -1;
  for (size_t k = 0; k < st.Rows.size(); ++k) {
    const TCompareRow& r = st.Rows[k];
    if (r.File != n || !r.Shown) continue;
    const TPos size = static_cast<TPos>(r.Text.size());
    if (at >= r.Offset && at < r.Offset + size) return static_cast<int>(k);
    if (at == r.Offset + size && end < 0) end = static_cast<int>(k);
  }
  return end;
}

// Where offset `at` of window n lies against the page: 0 on it (a line end behind a row that
// ends its line included), -1 above it, 1 below it.
int PageSide(const TCompareState& st, int n, TPos at) {
  const TCompareRow* first = nullptr;
  const TCompareRow* last = nullptr;
  for (const TCompareRow& r : st.Rows) {
    if (r.File != n || !r.Shown) continue;
    if (!first) first = &r;
    last = &r;
  }
  // A page without a row of the window: its file ended above the page.
  if (!first) return -1;
  if (at < first->Offset) return -1;
  TPos end = last->Offset + static_cast<TPos>(last->Text.size());
  TLineInfo info;
  if (!st.Binary() && last->EndsLine && st.Cmp(n).Pieces.LineAt(last->Offset, info)) end = info.Start + info.Length;
  return at < end ? 0 : 1;
}

// The find brought into view as the comparison shows the find of its search: a find in the
// first row of its file puts both windows back to the start. Forward, both windows step down
// together row by row while the find lies below the page, and on while its end does (the caret
// goes behind it), unless its first row is already at the top. Backward, they step up, or down,
// row by row until the find is on the page. A find far from the page is approached first by a
// jump that leaves a page of rows to step, so the page ends where the stepping alone would end
// it.
void BringIntoView(TCompareState& st, int n, std::int64_t line, TPos from, TPos to, bool backward) {
  const TPos w = std::max(st.MaxLineSize, 1);
  if (from < w && (st.Binary() || line == 1)) {
    CompareHome(st);
    return;
  }
  const std::int64_t pairs = std::max(st.ViewRows + 1, 3) / 3;
  const TCompareFile& f = st.Cmp(n);
  const int side = PageSide(st, n, from);
  if (st.Binary()) {
    const std::int64_t row = from / w + 1, top = f.Pos.Row;
    if (side > 0 && row - top > pairs) GotoCompareByte(st, n, (row - pairs) * w);
    if (side < 0 && backward) GotoCompareByte(st, n, from);
  } else {
    const std::int64_t top = f.Pos.Line;
    if (side > 0 && line - top > pairs) ShowCompareLine(st, line - pairs + 1);
    if (side < 0 && line + 1 < top) ShowCompareLine(st, line + 1);
  }
  const auto endBelow = [&] {
    const int first = ScreenRowOf(st, n, from);
    return first > 1 && PageSide(st, n, to) > 0;
  };
  // Row by row; a step that carries the find across the page ends the walk too.
  for (int was = PageSide(st, n, from), guard = 0; guard <= st.RowCount + pairs; ++guard) {
    const int at = PageSide(st, n, from);
    if ((at == 0 && (backward || !endBelow())) || (was != 0 && at == -was)) break;
    if (!(at < 0 ? CompareRowUp(st) : CompareRowDown(st))) break;
  }
}

// The start of a search from an end of the file: both windows go there first, as Ctrl+Home and
// Ctrl+End take them, and the caret to the first text cell of the page.
void ViewToStartOrEnd(TCompareState& st, TStrucRec& view, bool end) {
  if (end) CompareEnd(st);
  else CompareHome(st);
  view.CaretX = 10 * std::max(view.CharWidth, 1) + 1;
  view.CaretY = 1;
}

// The caret on offset `at` of window n, or on the find's start when the page does not show it.
void PlaceCaret(const TCompareState& st, TStrucRec& view, int n, TPos at, TPos from) {
  int k = ScreenRowOf(st, n, at);
  if (k < 0) {
    at = from;
    k = ScreenRowOf(st, n, at);
  }
  if (k < 0) return;
  const int cw = std::max(view.CharWidth, 1), rh = std::max(view.RowHeight, 1);
  view.CaretX = static_cast<int>(10 + at - st.Rows[static_cast<size_t>(k)].Offset) * cw + 1;
  view.CaretY = k * rh + 1;
}

}  // namespace

TCompareSearchResult SearchCompareWindow(TCompareState& st, TStrucRec& view, const TCompareSearchRequest& request) {
  const int n = request.File == 2 ? 2 : 1;
  TEditorSearchPage& page = SearchPages[0];
  page.Table = ContextTable::OneRow(request.Context);
  page.IgnoreCase = request.IgnoreCase;
  page.Direction = request.Direction;
  // F3 goes on with the run of the last search when it ran over this window and its record is
  // still there; otherwise it starts a search from the caret in the direction's sense.
  const bool goOn = request.Continue && st.SearchFile == n && view.SearchMode != -1 && EDR && EDR->EditorDriven;
  if (request.Continue && !goOn) page.Direction = Backward(request.Direction) ? SearchBackward : SearchForward;
  const bool fromCaret = request.Continue || page.Direction == SearchForward || page.Direction == SearchBackward;

  if (!request.Continue && (page.Direction == SearchFromStart || page.Direction == SearchFromEnd))
    ViewToStartOrEnd(st, view, page.Direction == SearchFromEnd);

  TSearchStart started = TSearchStart::Refused;
  bool caretOff = false;
  std::int64_t line = 0;
  TPos from = 0, to = 0;
  int direction = page.Direction;
  {
    TLentWindowText lent(st, st.Cmp(n), view);
    TStrucRec& text = lent.rec;
    if (fromCaret && !TakeCaret(st, view, n, text)) {
      caretOff = true;
    } else if (goOn) {
      text.SearchMode = 0;
      started = NextEditorSearch(text);
    } else {
      started = BeginEditorSearch(text, 0);
    }
    direction = EDR ? EDR->SearchDirection : text.SearchDirection;
    TLineInfo info, lastInfo;
    if (started == TSearchStart::Ran && text.SelFirstLine > 0 && text.Pieces.Line(text.SelFirstLine, info) &&
        text.Pieces.Line(std::max(text.SelLastLine, text.SelFirstLine), lastInfo)) {
      line = text.SelFirstLine;
      from = info.Start + text.SelFirstCol - 1;
      // A context that runs on over line ends ends on a later line.
      to = lastInfo.Start + text.SelLastCol - 1;
    }
  }
  if (caretOff)
    ShowMsg(TranslateStr(request.Continue ? "Курсор находится вне файла" : "Курсор вне позиции байта информации"), 1);
  if (started != TSearchStart::Ran) return TCompareSearchResult::Refused;
  view.SearchMode = 0;
  st.SearchFile = n;
  if (line == 0) {
    // A run that Esc stopped has said so in the status line; this Esc is used up here.
    if (EDR && EDR->StepMode == StepStop) {
      Ui().ResetEsc();
      return TCompareSearchResult::Stopped;
    }
    ShowMsg(NotFoundText(request.FindText), 4);
    return TCompareSearchResult::NotFound;
  }
  st.Found = TCompareFound{n, from, to};
  const bool backward = Backward(direction);
  BringIntoView(st, n, line, from, to, backward);
  PlaceCaret(st, view, n, backward ? from : to + 1, from);
  return TCompareSearchResult::Found;
}

bool CompareFoundCells(const TCompareState& st, size_t k, int& first, int& last) {
  if (st.Found.File == 0 || k >= st.Rows.size()) return false;
  const TCompareRow& r = st.Rows[k];
  if (r.File != st.Found.File || !r.Shown || r.Text.empty()) return false;
  const TPos a = std::max(st.Found.From, r.Offset);
  const TPos b = std::min(st.Found.To, r.Offset + static_cast<TPos>(r.Text.size()) - 1);
  if (a > b) return false;
  first = static_cast<int>(a - r.Offset);
  last = static_cast<int>(b - r.Offset);
  return true;
}

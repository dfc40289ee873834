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

// Both windows moved so that the find shows: a find forward stays where it is in the upper third
// of the page and a find backward anywhere on it; otherwise the windows go to the line (binary:
// the row) before the find's, and on down while a long line keeps the find, or its end, below
// the page (a find longer than the page shows from its first row).
void BringIntoView(TCompareState& st, int n, std::int64_t line, TPos from, TPos to, bool backward) {
  const int k = ScreenRowOf(st, n, from);
  if (k >= 0 && (backward || k <= st.ViewRows / 3)) return;
  if (st.Binary()) {
    const TPos w = std::max(st.MaxLineSize, 1);
    GotoCompareByte(st, n, std::max<TPos>(from / w * w - w, 0));
  } else {
    ShowCompareLine(st, std::max<std::int64_t>(line - 1, 1));
  }
  const auto shown = [&] {
    const int first = ScreenRowOf(st, n, from);
    return first >= 0 && (first <= 1 || ScreenRowOf(st, n, to) >= 0);
  };
  for (std::int64_t guard = st.RowCount; !shown() && guard > 0 && CompareRowDown(st); --guard) {
  }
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
    TLineInfo info;
    if (started == TSearchStart::Ran && text.SelFirstLine > 0 && text.Pieces.Line(text.SelFirstLine, info)) {
      line = text.SelFirstLine;
      from = info.Start + text.SelFirstCol - 1;
      to = info.Start + text.SelLastCol - 1;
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

/*
 * Turns pointer pixels into character cells by dividing by the record's CharWidth and RowHeight,
 * and works out how the caret should follow the mouse. A drag step leaves the record as it is and
 * names one key, while a release writes CaretX and CaretY itself and may shift the view. Both take
 * a row below the text as the last row with text, so a drag and the release that ends it agree.
 */
#include "editor/MouseCaret.h"

#include <algorithm>
#include <cstdlib>

#include "editor/KeyInterpreter.h"
#include "foundation/StartState.h"

bool CaretBlinkOn = false;
bool TextDoubleClicked = false;
bool MarkJumpClickPending = false;
bool SpellCheckEnded = false;
const TKeptStartState kKeptForTests(CaretBlinkOn, TextDoubleClicked, MarkJumpClickPending, SpellCheckEnded);

TCell PointerCell(const TStrucRec& rec, int x, int y) {
  if (rec.CharWidth <= 0 || rec.RowHeight <= 0) return {};
  return {std::max(x, 0) / rec.CharWidth, std::max(y, 0) / rec.RowHeight};
}

void SetCaretToCell(TStrucRec& rec, TCell cell) {
  rec.CaretX = cell.Col * rec.CharWidth;
  rec.CaretY = cell.Row * rec.RowHeight;
}

namespace {

// The last row that holds text (-1 for none); a pointer or a release below it counts there.
int LastTextRow(const std::vector<TViewRow>& rows) {
  int last = static_cast<int>(rows.size()) - 1;
  while (last >= 0 && rows[static_cast<size_t>(last)].Line == 0) --last;
  return last;
}

}  // namespace

int DragSelectionKey(const TStrucRec& rec, TCell cell, const std::vector<TViewRow>& rows) {
  const int cw = rec.CharWidth, rh = rec.RowHeight;
  // With no cell size or a caret at -1 there is no cell to step from, and 0 ends the drag's key
  // loop.
  if (cw <= 0 || rh <= 0 || rec.CaretX == -1 || rec.CaretY == -1) return 0;
  const int last = LastTextRow(rows);
  if (last < 0) return 0;
  const int caretRow = rec.CaretY / rh, caretCol = rec.CaretX / cw;
  const int row = std::min(cell.Row, last);
  if (caretRow < row) return VkDown;
  if (caretRow > row) return VkUp;
  // Along the row: no further than just after its text, so the caret never runs on into the
  // next row.
  const int shift = std::abs(rec.ViewShiftX) / cw;
  // The caret's column counts from the window's edge, so characters scrolled off are taken away:
  // 12 characters with a shift of 40 pixels and cells of 8 give 12 - 5 = 7.
  const int end = std::max(static_cast<int>(rows[static_cast<size_t>(row)].Text.size()) - shift, 0);
  const int col = std::min(cell.Col, end);
  if (caretCol < col) return VkRight;
  if (caretCol > col) return VkLeft;
  return 0;
}

bool InsideBlinkArea(int x, int y, int width, int height) {
  return x >= 7 && y >= 7 && x <= width - 22 && y <= height - 22;
}

int ReleaseColumn(const TStrucRec& rec, int col, int panelWidth) {
  const int cw = rec.CharWidth;
  // With cells of 8 in a panel of 100, column 10 leaves 100 - 80 - 16 = 4, under 7, and becomes 9;
  // column 9 leaves 12 and stays.
  if (col > 0 && panelWidth - col * cw - 16 < cw - 1) return col - 1;
  return col;
}

bool PlaceCaretAtRelease(TStrucRec& rec, TCell cell, const std::vector<TViewRow>& rows, int panelWidth) {
  const int cw = std::max(rec.CharWidth, 1);
  const int last = LastTextRow(rows);
  if (last < 0) {
    SetCaretToCell(rec, {0, 0});
    return false;
  }
  cell.Row = std::min(cell.Row, last);
  const TPos length = static_cast<TPos>(rows[static_cast<size_t>(cell.Row)].Text.size());
  const TPos column = (std::abs(rec.ViewShiftX) + static_cast<TPos>(cell.Col) * cw) / cw;
  if (column < length) {
    SetCaretToCell(rec, cell);
    return false;
  }
  rec.CaretY = cell.Row * rec.RowHeight;
  if (rec.ViewMode != 0) {
    // WTX: just after the row's last character, the view where it stands.
    rec.CaretX = static_cast<int>(length * cw) - std::abs(rec.ViewShiftX);
    return false;
  }
  const int before = rec.ViewShiftX;
  ShiftViewToCell(rec, length, panelWidth);
  // Must follow ShiftViewToCell, because the caret is placed with the new shift.
  rec.CaretX = static_cast<int>(length * cw) + rec.ViewShiftX;
  return rec.ViewShiftX != before;
}

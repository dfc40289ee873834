#include "editor/KeyInterpreter.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

#include "editor/ViewText.h"
#include "foundation/TextHelpers.h"

// ---- Key codes and the modifier set ----

int VirtualKeyOfQt(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace:
      return VkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab
      return VkTab;
    case Qt::Key_F1:
      return VkF1;
    case Qt::Key_F3:
      return VkF3;
    case Qt::Key_F5:
      return VkF5;
    case Qt::Key_F6:
      return VkF6;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VkReturn;
    case Qt::Key_Escape:
      return VkEscape;
    case Qt::Key_PageUp:
      return VkPrior;
    case Qt::Key_PageDown:
      return VkNext;
    case Qt::Key_End:
      return VkEnd;
    case Qt::Key_Home:
      return VkHome;
    case Qt::Key_Left:
      return VkLeft;
    case Qt::Key_Up:
      return VkUp;
    case Qt::Key_Right:
      return VkRight;
    case Qt::Key_Down:
      return VkDown;
    case Qt::Key_Insert:
      return VkInsert;
    case Qt::Key_Delete:
      return VkDelete;
    case Qt::Key_Y:
      return VkY;
    case Qt::Key_F7:
      return VkF7;
    case Qt::Key_F8:
      return VkF8;
    case Qt::Key_F9:
      return VkF9;
    case Qt::Key_NumLock:
      return VkNumLock;
    default:
      return 0;
  }
}

TShiftState ShiftStateOfQt(unsigned qtModifiers, unsigned qtMouseButtons) {
  TShiftState s = 0;
  if (qtModifiers & Qt::ShiftModifier) s |= ssShift;
  if (qtModifiers & Qt::AltModifier) s |= ssAlt;
  if (qtModifiers & Qt::ControlModifier) s |= ssCtrl;
  // The window key and the group switch count as modifiers too: a set with them names no command.
  if (qtModifiers & (Qt::MetaModifier | Qt::GroupSwitchModifier)) s |= ssCtrl | ssAlt;
  if (qtMouseButtons & Qt::LeftButton) s |= ssLeft;
  if (qtMouseButtons & Qt::RightButton) s |= ssRight;
  if (qtMouseButtons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// ---- Dispatch ----

KeyCommand KeyCommandOf(int key, TShiftState shift) {
  const bool none = shift == 0, sh = shift == ssShift, ctrl = shift == ssCtrl, alt = shift == ssAlt;
  // The fixed order of the tests: the first that matches wins.
  const struct {
    KeyCommand Command;
    bool Match;
  } order[] = {
      {KeyCommand::NextFile, alt && key == VkRight},
      {KeyCommand::PrevFile, alt && key == VkLeft},
      {KeyCommand::ShiftF7, sh && key == VkF7},
      {KeyCommand::CtrlF8F9, ctrl && (key == VkF8 || key == VkF9)},
      {KeyCommand::Escape, none && key == VkEscape},
      {KeyCommand::Help, none && key == VkF1},
      {KeyCommand::CtrlHome, ctrl && key == VkHome},
      {KeyCommand::AltHome, alt && key == VkHome},
      {KeyCommand::CtrlEnd, ctrl && key == VkEnd},
      {KeyCommand::AltEnd, alt && key == VkEnd},
      {KeyCommand::Home, none && key == VkHome},
      {KeyCommand::End, none && key == VkEnd},
      {KeyCommand::Left, none && key == VkLeft},
      {KeyCommand::Right, none && key == VkRight},
      {KeyCommand::Up, none && key == VkUp},
      {KeyCommand::Down, none && key == VkDown},
      {KeyCommand::PageUp, none && key == VkPrior},
      {KeyCommand::PageDown, none && key == VkNext},
      {KeyCommand::Insert, none && key == VkInsert},
      {KeyCommand::Enter, none && key == VkReturn},
      {KeyCommand::Delete, none && key == VkDelete},
      {KeyCommand::Backspace, none && key == VkBack},
      // The letter's code, upper or lower case.
      {KeyCommand::CtrlY, ctrl && (key == VkY || key == 'y')},
      {KeyCommand::ShiftDown, sh && key == VkDown},
      {KeyCommand::ShiftUp, sh && key == VkUp},
      {KeyCommand::CtrlIns, ctrl && key == VkInsert},
      {KeyCommand::ShiftIns, sh && key == VkInsert},
      {KeyCommand::ShiftDel, sh && key == VkDelete},
      {KeyCommand::ShiftLeft, sh && key == VkLeft},
      {KeyCommand::ShiftRight, sh && key == VkRight},
      {KeyCommand::CtrlRight, ctrl && key == VkRight},
      {KeyCommand::CtrlLeft, ctrl && key == VkLeft},
      {KeyCommand::AltIns, alt && key == VkInsert},
      {KeyCommand::AltDel, alt && key == VkDelete},
  };
  for (const auto& o : order)
    if (o.Match) return o.Command;
  return KeyCommand::None;
}

bool IsMovementCommand(KeyCommand c) { return c >= KeyCommand::CtrlHome && c <= KeyCommand::PageDown; }

bool IsSelectionCommand(KeyCommand c) {
  switch (c) {
    case KeyCommand::ShiftDown:
    case KeyCommand::ShiftUp:
    case KeyCommand::ShiftLeft:
    case KeyCommand::ShiftRight:
    case KeyCommand::CtrlRight:
    case KeyCommand::CtrlLeft:
      return true;
    default:
      return false;
  }
}

// ---- Geometry ----

int CaretRow(const TStrucRec& rec) { return rec.RowHeight > 0 && rec.CaretY > 0 ? rec.CaretY / rec.RowHeight : 0; }
int CaretCell(const TStrucRec& rec) { return rec.CharWidth > 0 && rec.CaretX > 0 ? rec.CaretX / rec.CharWidth : 0; }

namespace {

int Rows(const TStrucRec& rec) { return std::max(rec.ViewRows, 1); }

// True when no text stands under the caret for the keys that need text: TEX below the last
// line, WTX on a row of no line, HEX on a row past the last byte, any view of an empty file.
bool CaretOffText(const TStrucRec& rec);

// The text column (from 1) under the TEX caret.
TPos TexColumn(const TStrucRec& rec) { return (rec.CaretX - rec.ViewShiftX) / std::max(rec.CharWidth, 1) + 1; }

// Lets the pass behind the open file count at least `line` lines (or all there are).
void EnsureLines(TStrucRec& rec, std::int64_t line) {
  while (!rec.Pieces.Indexed() && rec.LineCount < line) AdvanceIndex(rec, 1 << 20);
}
void EnsureRows(TStrucRec& rec, std::int64_t row) {
  while (!rec.Pieces.Indexed() && rec.RowCount < row) AdvanceIndex(rec, 1 << 20);
}

// Characters of the line without its line end; 0 for a line that does not exist.
TPos LineTextLength(TStrucRec& rec, std::int64_t line) {
  EnsureLines(rec, line);
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, false)) return 0;
  return info.Length - static_cast<TPos>(info.LineEnd.size());
}

// The WTX row under the caret (the row table is built anew from TopRow); null for a row of no
// line.
const Tbrif* CaretBrief(TStrucRec& rec) {
  EnsureRows(rec, rec.TopRow + Rows(rec) + 1);
  BuildBriefLines(rec, rec.TopRow, true);
  const size_t r = static_cast<size_t>(CaretRow(rec));
  if (r >= rec.BriefLines.size() || rec.BriefLines[r].LineNum <= 0) return nullptr;
  return &rec.BriefLines[r];
}

// Characters of a wrapped row without the line end that a line's last row holds.
TPos RowTextLength(const TStrucRec& rec, const Tbrif& b) {
  if (b.SubRow != 0) return b.RowLength;
  TLineInfo info;
  const TPos end = rec.Pieces.Line(b.LineNum, info, false) ? static_cast<TPos>(info.LineEnd.size()) : 0;
  return std::max<TPos>(b.RowLength - end, 0);
}

void ClearSelection(TStrucRec& rec) {
  if (rec.SelFirstLine != 0) ResetSelection(rec);
}

}  // namespace

void ShiftViewToCell(TStrucRec& rec, TPos cell, int panelWidth) {
  const int cw = std::max(rec.CharWidth, 1);
  const TPos limit = panelWidth - 16;
  rec.ViewShiftX = 0;
  if (cell * cw <= limit) return;
  rec.ViewShiftX = -cw;
  while (cell * cw + rec.ViewShiftX > limit / 2) rec.ViewShiftX -= cw;
}

namespace {

void SetCaretCell(TStrucRec& rec, TPos cell, int row) {
  rec.CaretX = static_cast<int>(cell * rec.CharWidth);
  rec.CaretY = row * rec.RowHeight;
}

// One line or row up or down through the scroll rule of the views (TopLinePiece, TopLine of
// WTX and HEX follow).
bool ScrollBy(TStrucRec& rec, ScrollCode code, std::int64_t page = 0) { return ScrollViewVertical(rec, code, page, 0); }

bool ScrollTo(TStrucRec& rec, std::int64_t position) {
  ScrollViewVertical(rec, ScrollCode::ThumbReleased, 0, position);
  return true;
}

// The last window row the caret stands on before the view scrolls: TEX ViewRows - 1, WTX
// ViewRows.
int LastCaretRow(const TStrucRec& rec) { return rec.ViewMode == 0 ? Rows(rec) - 1 : Rows(rec); }

// Up, Down, PgUp and PgDn of the text views: by lines in TEX, by wrapped rows in WTX. The caret
// keeps its column; PgDn onto the last page puts it on the last line or row.
bool VerticalTextKey(TStrucRec& rec, KeyCommand c) {
  const bool tex = rec.ViewMode == 0;
  const int rows = Rows(rec), rh = rec.RowHeight, r = CaretRow(rec);
  const std::int64_t& top = tex ? rec.TopLine : rec.TopRow;
  const std::int64_t& count = tex ? rec.LineCount : rec.RowCount;
  ClearSelection(rec);
  switch (c) {
    case KeyCommand::Up:
      if (r == 0) ScrollBy(rec, ScrollCode::LineUp);
      else rec.CaretY -= rh;
      return true;
    case KeyCommand::Down:
      if (r >= LastCaretRow(rec)) ScrollBy(rec, ScrollCode::LineDown);
      else rec.CaretY += rh;
      return true;
    case KeyCommand::PageUp:
      if (top > 1) ScrollBy(rec, ScrollCode::PageUp, rows);
      return true;
    default:
      if (top + rows > count) return true;
      ScrollTo(rec, top + rows);
      if (tex) EnsureLines(rec, top + rows);
      else EnsureRows(rec, top + rows);
      if (top + rows - 1 >= count) rec.CaretY = static_cast<int>(count - top) * rh;
      return true;
  }
}

// Walks n lines on (n > 0) or back (n < 0) from the line that starts at start; returns the line
// start reached and in walked how many lines it went.
TPos WalkLines(const TStrucRec& rec, TPos start, std::int64_t n, std::int64_t& walked) {
  walked = 0;
  const TPos size = rec.Pieces.Size();
  TLineInfo info;
  for (; walked < (n < 0 ? -n : n); ++walked) {
    if (n < 0) {
      if (start == 0) break;
      start = LineStartAt(rec, start - 1);
    } else {
      if (!rec.Pieces.LineAt(start, info, false) || info.Start + info.Length >= size) break;
      start = info.Start + info.Length;
    }
  }
  return start;
}

// Up, Down, PgUp and PgDn of TEX while the view stands on a line the pass has not counted yet:
// the same moves, made on the lines' offsets, so that paging at the end of a file that is still
// being counted answers at once.
bool VerticalKeyByOffsets(TStrucRec& rec, KeyCommand c, TPos& topStart) {
  const int rows = Rows(rec), rh = rec.RowHeight, r = CaretRow(rec);
  std::int64_t walked = 0;
  ClearSelection(rec);
  switch (c) {
    case KeyCommand::Up:
      if (r == 0) topStart = WalkLines(rec, topStart, -1, walked);
      else rec.CaretY -= rh;
      return true;
    case KeyCommand::Down:
      if (r >= rows - 1) topStart = WalkLines(rec, topStart, 1, walked);
      else rec.CaretY += rh;
      return true;
    case KeyCommand::PageUp:
      topStart = WalkLines(rec, topStart, -rows, walked);
      return true;
    default: {
      // Nothing unless a whole page of lines follows; the last page puts the caret on the last line.
      const TPos next = WalkLines(rec, topStart, rows, walked);
      if (walked < rows) return true;
      topStart = next;
      WalkLines(rec, topStart, rows - 1, walked);
      if (walked < rows - 1) rec.CaretY = static_cast<int>(walked) * rh;
      return true;
    }
  }
}

// ---- TEX ----

bool TexMovement(TStrucRec& rec, KeyCommand c, TKeyView& view) {
  const int rows = Rows(rec), half = rows / 2, cw = rec.CharWidth, rh = rec.RowHeight;
  const int r = CaretRow(rec);
  switch (c) {
    case KeyCommand::Home:
      if (CaretOffText(rec)) return false;
      ClearSelection(rec);
      rec.ViewShiftX = 0;
      rec.CaretX = 0;
      return true;
    case KeyCommand::End: {
      // The line's length is read by its number: the lines up to the view are counted first.
      ResolveTopStart(rec, view.TopStart);
      if (CaretOffText(rec)) return false;
      ClearSelection(rec);
      const TPos len = LineTextLength(rec, rec.TopLine + r);
      ShiftViewToCell(rec, len, view.PanelWidth);
      rec.CaretX = static_cast<int>(len * cw) + rec.ViewShiftX;
      return true;
    }
    case KeyCommand::CtrlHome:
    case KeyCommand::AltHome:
      ClearSelection(rec);
      view.TopStart = NoPos;
      rec.TopLine = 1;
      rec.TopLinePiece = LineBoundaryPiece(rec, 1, false);
      if (c == KeyCommand::CtrlHome) rec.ViewShiftX = rec.CaretX = 0;
      rec.CaretY = 0;
      return true;
    case KeyCommand::CtrlEnd:
    case KeyCommand::AltEnd:
      ClearSelection(rec);
      rec.ViewShiftX = 0;
      if (c == KeyCommand::CtrlEnd) rec.CaretX = 0;
      rec.CaretY = half * rh;
      if (!rec.Pieces.Indexed() && rec.Pieces.Size() > 0) {
        // The lines are not counted to the end yet: the view stands on the line's offset and the
        // pass gives its number when it gets there.
        view.TopStart = LineStartBeforeEnd(rec, half);
        TLineInfo info;
        if (rec.Pieces.LineAt(view.TopStart, info, false) && info.Line != NoLine) {
          rec.TopLine = info.Line;
          rec.TopLinePiece = info.FirstPiece;
          view.TopStart = NoPos;
        }
        return true;
      }
      view.TopStart = NoPos;
      rec.TopLine = std::max<std::int64_t>(1, rec.LineCount - half);
      rec.TopLinePiece = LineBoundaryPiece(rec, rec.TopLine, false);
      return true;
    default:
      break;
  }
  if (view.TopStart != NoPos && (c == KeyCommand::Up || c == KeyCommand::Down || c == KeyCommand::PageUp ||
                                 c == KeyCommand::PageDown))
    return VerticalKeyByOffsets(rec, c, view.TopStart);
  // The keys below move from where the view stands: its line number is needed.
  ResolveTopStart(rec, view.TopStart);
  EnsureLines(rec, rec.TopLine + 2 * rows + 1);
  const std::int64_t line = rec.TopLine + r;
  switch (c) {
    case KeyCommand::Left:
      if (r == rec.ViewRows) return false;
      ClearSelection(rec);
      if (CaretCell(rec) == 0) {
        if (rec.ViewShiftX == 0) return true;
        rec.ViewShiftX = std::min(0, rec.ViewShiftX + cw);
      } else {
        rec.CaretX -= cw;
      }
      return true;
    case KeyCommand::Right: {
      if (r == rec.ViewRows) return false;
      ClearSelection(rec);
      const bool below = line > rec.LineCount;
      if (below || TexColumn(rec) <= LineTextLength(rec, line)) {
        if (rec.CaretX + cw > view.PanelWidth - cw - 17) rec.ViewShiftX -= cw;
        else rec.CaretX += cw;
        return true;
      }
      if (line >= rec.LineCount) return true;
      rec.ViewShiftX = 0;
      rec.CaretX = 0;
      if (r >= rows - 1) ScrollBy(rec, ScrollCode::LineDown);
      else rec.CaretY += rh;
      return true;
    }
    case KeyCommand::Up:
    case KeyCommand::Down:
    case KeyCommand::PageUp:
    case KeyCommand::PageDown:
      return VerticalTextKey(rec, c);
    default:
      return false;
  }
}

// ---- WTX ----

bool WtxMovement(TStrucRec& rec, KeyCommand c, TKeyView& view) {
  const int rows = Rows(rec), half = rows / 2, cw = rec.CharWidth, rh = rec.RowHeight;
  const int r = CaretRow(rec);
  EnsureRows(rec, rec.TopRow + 2 * rows + 1);
  switch (c) {
    case KeyCommand::Home:
      if (CaretOffText(rec)) return false;
      ClearSelection(rec);
      rec.ViewShiftX = rec.CaretX = 0;
      return true;
    case KeyCommand::End: {
      const Tbrif* b = CaretBrief(rec);
      if (!b) return false;
      ClearSelection(rec);
      const TPos len = RowTextLength(rec, *b);
      ShiftViewToCell(rec, len, view.PanelWidth);
      rec.CaretX = static_cast<int>(len * cw) + rec.ViewShiftX;
      return true;
    }
    case KeyCommand::CtrlHome:
    case KeyCommand::AltHome:
      ClearSelection(rec);
      if (c == KeyCommand::CtrlHome) rec.ViewShiftX = rec.CaretX = 0;
      ResetViewToFileStart(rec);
      rec.CaretY = 0;
      return true;
    case KeyCommand::CtrlEnd:
    case KeyCommand::AltEnd:
      ClearSelection(rec);
      rec.ViewShiftX = 0;
      if (c == KeyCommand::CtrlEnd) rec.CaretX = 0;
      EnsureRows(rec, INT64_MAX);
      ScrollTo(rec, std::max<std::int64_t>(1, rec.RowCount - half));
      rec.CaretY = half * rh;
      return true;
    case KeyCommand::Left: {
      if (r == rec.ViewRows) return false;
      ClearSelection(rec);
      if (CaretCell(rec) != 0) {
        rec.CaretX -= cw;
        return true;
      }
      if (rec.ViewShiftX != 0) {
        rec.ViewShiftX = std::min(0, rec.ViewShiftX + cw);
        return true;
      }
      // At the row's start: on to the last character of the row before when it is the same line.
      const Tbrif* b = CaretBrief(rec);
      if (!b || b->Column == 0) return true;
      if (r == 0) ScrollBy(rec, ScrollCode::LineUp);
      else rec.CaretY -= rh;
      const Tbrif* prev = CaretBrief(rec);
      if (prev) rec.CaretX = static_cast<int>(std::max<TPos>(RowTextLength(rec, *prev) - 1, 0) * cw);
      return true;
    }
    case KeyCommand::Right: {
      if (r == rec.ViewRows) return false;
      ClearSelection(rec);
      const Tbrif* b = CaretBrief(rec);
      if (!b || (rec.CaretX - rec.ViewShiftX) / cw + 1 <= RowTextLength(rec, *b)) {
        if (rec.CaretX + cw > view.PanelWidth - cw - 17) rec.ViewShiftX -= cw;
        else rec.CaretX += cw;
        return true;
      }
      if (rec.TopRow + r >= rec.RowCount) return true;
      rec.ViewShiftX = rec.CaretX = 0;
      if (r >= rec.ViewRows) ScrollBy(rec, ScrollCode::LineDown);
      else rec.CaretY += rh;
      return true;
    }
    case KeyCommand::Up:
    case KeyCommand::Down:
    case KeyCommand::PageUp:
    case KeyCommand::PageDown:
      return VerticalTextKey(rec, c);
    default:
      return false;
  }
}

// ---- HEX ----

bool HexMovement(TStrucRec& rec, KeyCommand c) {
  const int rows = Rows(rec);
  const int r = CaretRow(rec), cell = CaretCell(rec);
  const TPos count = rec.CharCount;
  const auto extra = [&rec, rows] { return rec.HexOffsetExtra = HexOffsetExtraDigits(rec.HexTopOffset, rows); };
  const int e = extra();
  // To a cell of the row before (or after), scrolling 16 bytes at the window's edge.
  const auto toRow = [&](int cellTo, int dir) {
    if (dir < 0 && r == 0) {
      if (!ScrollBy(rec, ScrollCode::LineUp)) return false;
    } else if (dir > 0 && r >= rows - 1) {
      if (!ScrollBy(rec, ScrollCode::LineDown)) return false;
    } else {
      rec.CaretY += dir * rec.RowHeight;
    }
    rec.CaretX = (cellTo - e + extra()) * rec.CharWidth;
    return true;
  };
  switch (c) {
    case KeyCommand::Home:
    case KeyCommand::End:
      if (CaretOffText(rec)) return false;
      SetCaretCell(rec, e + (c == KeyCommand::Home ? 7 : 63), r);
      return true;
    case KeyCommand::CtrlHome:
      ScrollTo(rec, 0);
      rec.TopLine = 1;
      SetCaretCell(rec, extra() + 7, 0);
      return true;
    case KeyCommand::CtrlEnd: {
      // The screen that shows the file's last 16-byte row on the caret's row.
      const int caretRow = std::max(rows / 2 - 1, 0);
      const TPos lastRow = std::max<TPos>(count - 1, 0) / 16 * 16;
      ScrollTo(rec, std::max<TPos>(0, lastRow - static_cast<TPos>(caretRow) * 16));
      SetCaretCell(rec, extra() + 7, caretRow);
      return true;
    }
    case KeyCommand::Left:
      if (cell == e + 7) return toRow(e + 59, -1);
      if (cell == e + 63) return toRow(e + 78, -1);
      if (cell == 0) return toRow(e + 5, -1);
      rec.CaretX -= rec.CharWidth;
      return true;
    case KeyCommand::Right:
      if (cell == e + 59) return toRow(e + 7, 1);
      if (cell >= e + 78) return toRow(e + 63, 1);
      rec.CaretX += rec.CharWidth;
      return true;
    case KeyCommand::Up:
      if (r == 0) return ScrollBy(rec, ScrollCode::LineUp);
      rec.CaretY -= rec.RowHeight;
      return true;
    case KeyCommand::Down:
      if (r >= rows - 1) return ScrollBy(rec, ScrollCode::LineDown);
      rec.CaretY += rec.RowHeight;
      return true;
    case KeyCommand::PageUp:
      return ScrollBy(rec, ScrollCode::PageUp, 16LL * rows);
    case KeyCommand::PageDown:
      if (rec.HexTopOffset + 16LL * rows > count) return false;
      return ScrollBy(rec, ScrollCode::PageDown, 16LL * rows);
    default:
      return false;  // Alt+Home and Alt+End do nothing here
  }
}

}  // namespace

namespace {

bool CaretOffText(const TStrucRec& rec) {
  if (rec.CaretY < 0 || rec.Pieces.Size() == 0) return true;
  const int r = CaretRow(rec);
  switch (rec.ViewMode) {
    case 0:
      return rec.TopLine + r > std::max<std::int64_t>(rec.LineCount, 1) && rec.Pieces.Indexed();
    case 1: {
      TPos column = 0;
      std::int64_t line = 0;
      return !RowToLineColumn(rec, rec.TopRow + r, column, line, 1);
    }
    case 2:
      // A row that holds no byte of the file.
      return rec.HexTopOffset + 16 * static_cast<TPos>(r) >= rec.CharCount;
    default:
      return true;
  }
}

}  // namespace

TPos LineStartBeforeEnd(const TStrucRec& rec, std::int64_t back) {
  const TPos size = rec.Pieces.Size();
  if (size == 0) return 0;
  std::int64_t walked = 0;
  return WalkLines(rec, LineStartAt(rec, size - 1), -back, walked);
}

void ResolveTopStart(TStrucRec& rec, TPos& topStart) {
  if (topStart == NoPos) return;
  while (!rec.Pieces.Indexed() && rec.Pieces.IndexedTo() <= topStart) AdvanceIndex(rec, 16 << 20);
  TLineInfo info;
  if (rec.Pieces.LineAt(topStart, info, false) && info.Line != NoLine) {
    rec.TopLine = info.Line;
    rec.TopLinePiece = info.FirstPiece;
  }
  topStart = NoPos;
}

bool RunMovementKey(TStrucRec& rec, KeyCommand c, TKeyView& view) {
  if (rec.CaretY < 0 || rec.RowHeight <= 0 || rec.CharWidth <= 0) return false;
  switch (rec.ViewMode) {
    case 0:
      return TexMovement(rec, c, view);
    case 1:
      return WtxMovement(rec, c, view);
    case 2:
      return HexMovement(rec, c);
    default:
      return false;
  }
}

// ---- Selection keys ----
//
// The rules work on places (a line and a column of the line, from 1). In TEX a window row is a
// line; in WTX a row is a piece of a line, and the place under the caret is the row's line and
// the row's Column + the window column. A stream's ends are compared as places, which in TEX
// (the caret keeps its column) is the comparison of their lines.

namespace {

struct TPlace {
  std::int64_t Line = 0;
  TPos Col = 0;
  bool operator<(const TPlace& o) const { return Line != o.Line ? Line < o.Line : Col < o.Col; }
  bool operator==(const TPlace& o) const { return Line == o.Line && Col == o.Col; }
};

// The place on a window row at the caret's window column; false for a row of no line (WTX) or
// past the last line (TEX).
bool PlaceOnRow(TStrucRec& rec, int row, TPlace& p) {
  const int cw = std::max(rec.CharWidth, 1);
  const TPos screenCol = (rec.CaretX - rec.ViewShiftX) / cw + 1;
  if (rec.ViewMode == 0) {
    p = {rec.TopLine + row, screenCol};
    EnsureLines(rec, p.Line);
    return p.Line <= rec.LineCount;
  }
  EnsureRows(rec, rec.TopRow + row);
  if (rec.TopRow + row > rec.RowCount) return false;
  TLineInfo info;
  if (!rec.Pieces.LineOfRow(rec.TopRow + row, info, false)) return false;
  p.Line = info.Line;
  p.Col = (rec.TopRow + row - info.FirstRow) * rec.MaxLineSize + screenCol;
  return true;
}

// The first column of the caret's WTX row within its line (0 for a line's first row).
TPos RowStartColumn(TStrucRec& rec) {
  if (rec.ViewMode != 1) return 0;
  TLineInfo info;
  if (!rec.Pieces.LineOfRow(rec.TopRow + CaretRow(rec), info, false)) return 0;
  return (rec.TopRow + CaretRow(rec) - info.FirstRow) * rec.MaxLineSize;
}

// The caret one row down: from row `scrollFrom` on the view scrolls one line (TEX) or row (WTX)
// instead; nothing at the text's end.
void CaretRowDown(TStrucRec& rec, int scrollFrom) {
  if (CaretRow(rec) >= scrollFrom) ScrollBy(rec, ScrollCode::LineDown);
  else rec.CaretY += rec.RowHeight;
}

// The caret one row up; on row `scrollAt` and above the view scrolls back instead (nothing at
// the start). False when nothing moved.
bool CaretRowUp(TStrucRec& rec, int scrollAt) {
  if (CaretRow(rec) <= scrollAt) return ScrollBy(rec, ScrollCode::LineUp);
  rec.CaretY -= rec.RowHeight;
  return true;
}

TPlace First(const TStrucRec& rec) { return {rec.SelFirstLine, rec.SelFirstCol}; }
TPlace Last(const TStrucRec& rec) { return {rec.SelLastLine, rec.SelLastCol}; }
void SetFirst(TStrucRec& rec, TPlace p) { rec.SelFirstLine = p.Line, rec.SelFirstCol = p.Col; }
void SetLast(TStrucRec& rec, TPlace p) { rec.SelLastLine = p.Line, rec.SelLastCol = p.Col; }
TPlace Before(TPlace p) { return {p.Line, p.Col - 1}; }

// Shift+Down and Shift+Up without a started block: whole lines from window column 0 of a line's
// first row, else a stream from the caret's column.
bool SelectVertical(TStrucRec& rec, bool down) {
  const bool wholeLines = CaretCell(rec) == 0 && rec.ViewShiftX == 0 && RowStartColumn(rec) == 0;
  if (wholeLines && rec.ViewMode == 1) {
    // A wrapped row of no line, or one marked only in part, takes no whole-line marking.
    const Tbrif* b = CaretBrief(rec);
    if (!b || (b->SelFrom != 0 && !(b->SelFrom == 1 && b->SelTo == -1))) return false;
  }
  TPlace here, below;
  if (!down) {
    // The caret first moves up; the place it comes to is the one applied.
    if (!CaretRowUp(rec, 0)) return false;
  }
  const bool onText = PlaceOnRow(rec, CaretRow(rec), here);
  if (wholeLines) {
    if (!onText) return false;
    const std::int64_t l = here.Line;
    if (rec.SelFirstLine == 0) rec.SelFirstLine = rec.SelLastLine = l;
    else if (down && l < rec.SelLastLine) rec.SelFirstLine = l + 1;  // shrinks from the top
    else if (!down && l < rec.SelFirstLine) rec.SelFirstLine = l;
    else if (rec.SelFirstLine == l && rec.SelLastLine == l) ResetSelection(rec);
    else rec.SelLastLine = down ? l : l - 1;
    if (rec.SelFirstLine != 0) rec.SelKind = 0, rec.SelFirstCol = rec.SelLastCol = 0;
  } else {
    if (!onText || !PlaceOnRow(rec, CaretRow(rec) + 1, below)) return false;
    if (rec.ViewMode == 0 && here.Line >= rec.LineCount) return false;
    if (rec.SelFirstLine == 0) SetFirst(rec, here), SetLast(rec, Before(below));
    else if (down ? below < Last(rec) : here < First(rec)) SetFirst(rec, down ? below : here);
    else if (First(rec) == here) ResetSelection(rec);
    else SetLast(rec, Before(down ? below : here));
    if (rec.SelFirstLine != 0) rec.SelKind = 1;
  }
  if (down) CaretRowDown(rec, LastCaretRow(rec));
  return true;
}

// Shift+Down and Shift+Up once a block was begun by a horizontal key: the column block grows or
// shrinks by the line below or above the caret.
bool SelectBlockVertical(TStrucRec& rec, bool down) {
  rec.SelKind = 2;
  const int r = CaretRow(rec);
  TPlace m;
  if (down) {
    if (!PlaceOnRow(rec, r + 1, m)) return false;
  } else {
    if (r == 0 || !PlaceOnRow(rec, r - 1, m)) return false;
  }
  if (rec.SelFirstLine == 0) rec.SelFirstLine = rec.SelLastLine = m.Line;
  else if (down && m.Line > rec.SelLastLine) rec.SelLastLine = m.Line;
  else if (down) rec.SelFirstLine = m.Line;
  else if (m.Line < rec.SelFirstLine) rec.SelFirstLine = m.Line;
  else rec.SelLastLine = m.Line;
  if (down) CaretRowDown(rec, LastCaretRow(rec) - 1);
  else if (!(r == 1 && CaretRowUp(rec, 1))) rec.CaretY -= rec.RowHeight;
  return true;
}

// The caret back over one character; q receives the place of the character passed over.
bool StepCaretLeft(TStrucRec& rec, const TKeyView& view, TPlace& q) {
  const int cw = rec.CharWidth;
  TPlace old;
  if (!PlaceOnRow(rec, CaretRow(rec), old)) return false;
  if (CaretCell(rec) > 0) {
    rec.CaretX -= cw;
  } else if (rec.ViewShiftX != 0) {
    rec.ViewShiftX = std::min(0, rec.ViewShiftX + cw);
  } else {
    // At the row's start: onto the last character of the row before.
    if (rec.ViewMode == 0 ? old.Line <= 1 : rec.TopRow + CaretRow(rec) <= 1) return false;
    CaretRowUp(rec, 0);
    TPos len = 0;
    if (rec.ViewMode == 0) {
      len = LineTextLength(rec, rec.TopLine + CaretRow(rec));
    } else if (const Tbrif* b = CaretBrief(rec)) {
      len = RowTextLength(rec, *b);
    }
    ShiftViewToCell(rec, std::max<TPos>(len - 1, 0), view.PanelWidth);
    rec.CaretX = static_cast<int>(std::max<TPos>(len - 1, 0) * cw) + rec.ViewShiftX;
    PlaceOnRow(rec, CaretRow(rec), q);
    // Ends that stood at the start of the line left go onto the new line.
    if (q.Line != old.Line) {
      if (rec.SelFirstLine == old.Line && rec.SelFirstCol <= 1) SetFirst(rec, {q.Line, 0});
      if (rec.SelLastLine == old.Line && rec.SelLastCol <= 1) SetLast(rec, {q.Line, 0});
    }
    return true;
  }
  PlaceOnRow(rec, CaretRow(rec), q);
  return true;
}

// The caret on over one character; q receives the place of the character passed over.
bool StepCaretRight(TStrucRec& rec, const TKeyView& view, TPlace& q) {
  const int cw = rec.CharWidth;
  TPlace old;
  if (!PlaceOnRow(rec, CaretRow(rec), old)) return false;
  const TPos rowColumn = old.Col - RowStartColumn(rec);
  TPos rowLength = 0;
  if (rec.ViewMode == 0) {
    rowLength = LineTextLength(rec, old.Line);
  } else if (const Tbrif* b = CaretBrief(rec)) {
    rowLength = RowTextLength(rec, *b);
  }
  if (rowColumn <= rowLength) {
    q = old;
    if (rec.CaretX + cw > view.PanelWidth - cw - 17) rec.ViewShiftX -= cw;
    else rec.CaretX += cw;
    return true;
  }
  // At the row's end: onto the next row, its first character passed over.
  TPlace next;
  if (!PlaceOnRow(rec, CaretRow(rec) + 1, next)) return false;
  const TPos lineLength = LineTextLength(rec, old.Line);
  CaretRowDown(rec, LastCaretRow(rec));
  rec.ViewShiftX = 0;
  TPos nextLength = 0;
  if (rec.ViewMode == 0) {
    nextLength = LineTextLength(rec, rec.TopLine + CaretRow(rec));
  } else if (const Tbrif* b = CaretBrief(rec)) {
    nextLength = RowTextLength(rec, *b);
  }
  rec.CaretX = nextLength == 0 ? 0 : cw;
  PlaceOnRow(rec, CaretRow(rec), q);
  q.Col = nextLength == 0 ? 0 : q.Col - 1;
  if (q.Line != old.Line) {
    if (rec.SelLastLine == old.Line && rec.SelLastCol >= lineLength) SetLast(rec, {q.Line, 0});
    if (rec.SelFirstLine == old.Line && rec.SelFirstCol > lineLength) SetFirst(rec, {q.Line, 0});
  }
  return true;
}

// Shift+Left and Shift+Right: the character passed over joins the selection or leaves it.
bool SelectHorizontal(TStrucRec& rec, const TKeyView& view, bool right) {
  if (CaretOffText(rec)) return false;
  TPlace q;
  if (!(right ? StepCaretRight(rec, view, q) : StepCaretLeft(rec, view, q))) return false;
  if (rec.SelFirstLine == 0) SetFirst(rec, {q.Line, 0}), SetLast(rec, {q.Line, 0});
  rec.SelKind = rec.SelFirstLine == rec.SelLastLine ? 2 : 1;
  if (rec.SelFirstCol == 0 && rec.SelLastCol == 0) {
    rec.SelFirstCol = rec.SelLastCol = q.Col;
    rec.SelBlockStarted = true;
  } else if (rec.SelFirstLine != rec.SelLastLine) {
    if (right) {
      if (q.Line == rec.SelLastLine) rec.SelLastCol = q.Col;
      else if (q.Line == rec.SelFirstLine) rec.SelFirstCol = q.Col + 1;
    } else {
      if (q.Line == rec.SelFirstLine) rec.SelFirstCol = q.Col;
      else rec.SelLastCol = q.Col - 1;
    }
  } else if (right) {
    if (q.Col == rec.SelFirstCol && q.Col <= rec.SelLastCol) rec.SelFirstCol = q.Col + 1;
    else rec.SelLastCol = q.Col;
  } else {
    if (q.Col < rec.SelFirstCol) rec.SelFirstCol = q.Col;
    else rec.SelLastCol = q.Col - 1;
  }
  // A one-character selection that the caret left is gone.
  if (rec.SelFirstLine == rec.SelLastLine && rec.SelLastCol != -1 && rec.SelLastCol < rec.SelFirstCol) ResetSelection(rec);
  return true;
}

// Ctrl+Right: a column block from the caret to the line ends (whole lines from window column 0),
// one more line at each press. Ctrl+Left: a column block from column 1 to the caret on the
// caret's line.
bool SelectToLineEnd(TStrucRec& rec, bool right) {
  if (CaretOffText(rec)) return false;
  TPlace here;
  if (!PlaceOnRow(rec, CaretRow(rec), here)) return false;
  const bool none = rec.SelFirstLine == 0;
  if (right) {
    if ((CaretCell(rec) == 0 && RowStartColumn(rec) == 0) || (rec.SelBlockStarted && rec.SelFirstCol == 1)) {
      rec.SelKind = 0;
      rec.SelFirstCol = rec.SelLastCol = 0;
    } else {
      rec.SelKind = 2;
      rec.SelBlockStarted = true;
      if (rec.SelFirstCol == 0) rec.SelFirstCol = here.Col;
      rec.SelLastCol = -1;
    }
    if (none) rec.SelFirstLine = here.Line;
    rec.SelLastLine = here.Line;
    CaretRowDown(rec, LastCaretRow(rec) - 1);
    return true;
  }
  rec.SelKind = 2;
  rec.SelBlockStarted = true;
  if (rec.SelLastCol == 0) rec.SelLastCol = here.Col;
  rec.SelFirstCol = 1;
  if (rec.ViewMode == 1) {
    // In WTX the block grows upwards: the last line stays, the caret goes up a row.
    if (none) rec.SelLastLine = here.Line;
    rec.SelFirstLine = here.Line;
    CaretRowUp(rec, 0);
    return true;
  }
  rec.ViewShiftX = 0;
  rec.SelFirstLine = rec.SelLastLine = here.Line;
  CaretRowDown(rec, LastCaretRow(rec) - 1);
  return true;
}

// The wrapped rows of the selection's ends (WTX).
void SyncSelectionRows(TStrucRec& rec) {
  if (rec.SelFirstLine == 0) {
    rec.SelFirstRow = rec.SelLastRow = -1;
    return;
  }
  TPos rowColumn = 0;
  std::int64_t row = 0;
  if (LineColumnToRow(rec, rec.SelFirstLine, rowColumn, row, std::max<TPos>(rec.SelFirstCol, 1))) rec.SelFirstRow = row;
  const TPos lastCol = rec.SelLastCol > 0 ? rec.SelLastCol : std::max<TPos>(LineTextLength(rec, rec.SelLastLine), 1);
  if (LineColumnToRow(rec, rec.SelLastLine, rowColumn, row, lastCol)) rec.SelLastRow = row;
}

}  // namespace

bool RunSelectionKey(TStrucRec& rec, KeyCommand c, TKeyView& view) {
  if (rec.ViewMode > 1 || rec.CaretY < 0 || rec.RowHeight <= 0 || rec.CharWidth <= 0) return false;
  if (rec.ViewMode == 0) ResolveTopStart(rec, view.TopStart);
  bool done = false;
  switch (c) {
    case KeyCommand::ShiftDown:
    case KeyCommand::ShiftUp:
      done = rec.SelBlockStarted ? SelectBlockVertical(rec, c == KeyCommand::ShiftDown)
                                 : SelectVertical(rec, c == KeyCommand::ShiftDown);
      break;
    case KeyCommand::ShiftLeft:
    case KeyCommand::ShiftRight:
      done = SelectHorizontal(rec, view, c == KeyCommand::ShiftRight);
      break;
    case KeyCommand::CtrlRight:
    case KeyCommand::CtrlLeft:
      done = SelectToLineEnd(rec, c == KeyCommand::CtrlRight);
      break;
    default:
      return false;
  }
  if (rec.ViewMode == 1) SyncSelectionRows(rec);
  return done;
}

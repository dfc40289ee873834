/*
 * Keeps the top-row position of a comparison window consistent while it moves over a piece chain.
 * The text steppers look up the line in the chain, ask RowsOfLine how many rows it takes and then
 * change the line fields, Column and Row together. The binary steppers need no chain: they work
 * out Row first and derive Column from it. LocateBriefLine goes the other way, from a screen row
 * to a place in the text.
 */
#include "editor/CompareRows.h"

#include <algorithm>

namespace {

// The line's rows in a view of the given width.
std::int64_t RowsOf(const TLineInfo& info, int width) { return RowsOfLine(info.Length, info.LineEnd, width); }

void TakeLine(const TLineInfo& info, TCompareRowPos& pos) {
  pos.Line = info.Line;
  pos.LineStart = info.Start;
  pos.LinePiece = info.FirstPiece;
}

}  // namespace

void ResetCompareRowPos(const TPieceChain& chain, TCompareRowPos& pos) {
  pos = TCompareRowPos{};
  pos.LinePiece = chain.First();
}

bool SetPositionToLine(const TPieceChain& chain, int width, TCompareRowPos& pos, std::int64_t line) {
  (void)width;
  TLineInfo info;
  if (!chain.Line(line, info)) return false;
  TakeLine(info, pos);
  pos.Row = info.FirstRow;
  pos.Column = 1;
  return true;
}

bool StepDisplayPosition(const TPieceChain& chain, int width, TCompareRowPos& pos) {
  TLineInfo info;
  if (!chain.Line(pos.Line, info)) return false;
  // The zero-based row within the line: at width 4, Column 5 gives (5 - 1) / 4 = 1. The lower
  // bound of 1 keeps a zero width from dividing by zero.
  const std::int64_t rowInLine = (pos.Column - 1) / std::max(width, 1);
  if (rowInLine + 1 < RowsOf(info, width)) {
    pos.Column += width;
  } else {
    TLineInfo next;
    // The next line is read into its own record before pos changes, so a failure on the last line
    // leaves the position whole.
    if (!chain.Line(pos.Line + 1, next)) return false;
    TakeLine(next, pos);
    pos.Column = 1;
  }
  ++pos.Row;
  return true;
}

bool StepDisplayPositionBack(const TPieceChain& chain, int width, TCompareRowPos& pos) {
  if (pos.Column > width) {
    pos.Column -= width;
  } else {
    TLineInfo prev;
    if (pos.Line <= 1 || !chain.Line(pos.Line - 1, prev)) return false;
    TakeLine(prev, pos);
    // The last row of the line above: three rows at width 4 start it at column (3 - 1) * 4 + 1 =
    // 9.
    pos.Column = (RowsOf(prev, width) - 1) * width + 1;
  }
  --pos.Row;
  return true;
}

void MapWrappedColumn(const TPieceChain& chain, int width, TCompareRowPos& pos) {
  TLineInfo info;
  if (!chain.Line(chain.LineCount(), info)) {
    ResetCompareRowPos(chain, pos);
    return;
  }
  TakeLine(info, pos);
  pos.Column = (RowsOf(info, width) - 1) * width + 1;
  pos.Row = std::max<std::int64_t>(1, chain.RowCount());
}

std::int64_t BinaryRowCount(TPos size, int width) {
  if (width <= 0 || size <= 0) return 1;
  return (size + width - 1) / width;
}

std::int64_t AdvanceWrappedPosition(TPos size, int width, TCompareRowPos& pos, std::int64_t n) {
  const std::int64_t last = BinaryRowCount(size, width);
  // With 4 rows in all, Row 3 and n 5, the move is 1. A negative n counts as 0.
  const std::int64_t moved = std::clamp<std::int64_t>(last - pos.Row, 0, std::max<std::int64_t>(n, 0));
  pos.Row += moved;
  pos.Line = 1;
  pos.LineStart = 0;
  pos.Column = (pos.Row - 1) * width + 1;
  return moved;
}

void RetreatWrappedPosition(int width, TCompareRowPos& pos, TPos bytes) {
  // Offset() depends on LineStart and Column, so it is read before they are overwritten below.
  const TPos at = std::max<TPos>(0, pos.Offset() - bytes);
  pos.Row = at / std::max(width, 1) + 1;
  pos.Line = 1;
  pos.LineStart = 0;
  pos.Column = (pos.Row - 1) * width + 1;
}

bool RetreatCompareRow(int width, TCompareRowPos& pos) {
  if (pos.Row <= 1) return false;
  --pos.Row;
  pos.Column = (pos.Row - 1) * width + 1;
  return true;
}

bool LocateBriefLine(const TPieceChain& chain, const Tarbrif& rows, int index, TPos rowColumn, TPos& lineOffset,
                     TPos& lineColumn, std::int64_t& line) {
  if (index < 0 || index >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(index)].LineNum <= 0)
    return false;
  const Tbrif& row = rows[static_cast<size_t>(index)];
  TLineInfo info;
  if (!chain.Line(row.LineNum, info)) return false;
  line = row.LineNum;
  lineOffset = info.Start;
  // Tbrif's Column counts from 0, so 4 plus rowColumn 2 is column 6; the result stops at the
  // line's length, or at 1 in an empty line.
  lineColumn = std::min<TPos>(row.Column + std::max<TPos>(rowColumn, 1), std::max<TPos>(info.Length, 1));
  return true;
}

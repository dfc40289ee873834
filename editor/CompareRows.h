#pragma once
// The row positions of the two comparison windows over their own piece chains: a window's top
// row as a line, a row number and the column of the line at which the row starts, and the
// steppers that move it. A text window walks rows of at most the row width within each line
// (RowsOfLine decides how many a line takes); a binary window walks the file in rows of exactly
// the row width, one continuous sequence across line ends.
//
//   text, width 4:   line 1 "abcdefghij\r\n" -> rows 1 "abcd", 2 "efgh", 3 "ij"
//                    line 2 "xy\r\n"          -> row  4 "xy"
//   binary, width 4: "abcdefghij\r\nxy\r\n" -> rows "abcd" "efgh" "ij\r\n" "xy\r\n"
#include <cstdint>
#include <string>

#include "editor/PieceChain.h"
#include "editor/StrucRec.h"

// A window's position. Line and Row count from 1, Column (the row's first column in its line)
// from 1. In a binary window Line is 1, LineStart 0, and Column - 1 is the row's file offset.
struct TCompareRowPos {
  std::int64_t Line = 1;
  std::int64_t Row = 1;
  TPos LineStart = 0;           // offset of the line's first character
  TPiece LinePiece = NoPiece;   // the line's first piece
  TPos Column = 1;
  // The offset of the row's first character.
  TPos Offset() const { return LineStart + Column - 1; }
};

// ---- Text windows ----

// The position at the start of the text: line 1, row 1, column 1.
void ResetCompareRowPos(const TPieceChain& chain, TCompareRowPos& pos);
// Column 1 of the given line (its first row); false when the line does not exist.
bool SetPositionToLine(const TPieceChain& chain, int width, TCompareRowPos& pos, std::int64_t line);
// One row down; false (nothing moved) on the last row of the text.
bool StepDisplayPosition(const TPieceChain& chain, int width, TCompareRowPos& pos);
// One row up; false (nothing moved) on the first row.
bool StepDisplayPositionBack(const TPieceChain& chain, int width, TCompareRowPos& pos);
// The last row of the last line (Row becomes the chain's row count).
void MapWrappedColumn(const TPieceChain& chain, int width, TCompareRowPos& pos);

// ---- Binary windows ----

// n rows on (fewer at the end: the position stops on the last row of size bytes); the rows moved.
std::int64_t AdvanceWrappedPosition(TPos size, int width, TCompareRowPos& pos, std::int64_t n);
// Back by bytes (at least to the start of the file), onto the row that holds that byte.
void RetreatWrappedPosition(int width, TCompareRowPos& pos, TPos bytes);
// One row up; false at row 1.
bool RetreatCompareRow(int width, TCompareRowPos& pos);
// Rows of a binary window over size bytes: at least one.
std::int64_t BinaryRowCount(TPos size, int width);

// ---- The rows of the view ----

// The line and the column of the line (from 1) that a column (from 1) of screen row `index`
// stands for, and the offset of the line's start; false for a row that shows no line.
bool LocateBriefLine(const TPieceChain& chain, const Tarbrif& rows, int index, TPos rowColumn, TPos& lineOffset, TPos& lineColumn,
                     std::int64_t& line);

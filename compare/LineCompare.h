#pragma once
// The comparison by lines (view mode 3): F1 and F2 loaded into chains of their own, their rows
// paired on pages of the editor's view (text files by line number and by rows of MaxLineSize
// within a line, binary files in rows of exactly MaxLineSize bytes), the differing characters
// found and, on demand, collected into the difference list. A page is computed here, apart from
// painting: the windows library draws TCompareState::Rows.
//
//   screen row k      F1:000012 | text of the F1 row        &
//   screen row k + 1  F2:000012 | text of the F2 row|
//                                       ^^ difference marks on the border between the two rows
//   screen row k + 2  (empty)
#include <string>

#include "compare/CompareState.h"

// Loads F1 (Cmp1.Name) and F2 (Cmp2.Name) and shows the first page; with opt.Protocol the
// protocol "_protoc.txt" is written first. freshStart: a new comparison (the return points and
// the modified flags start anew) rather than a rerun after an edit. True when the comparison
// stands on its first page; false when it failed or was stopped (reported through the UI port).
[[nodiscard]] bool CompareFilesByLines(TCompareState& st, const CompareOptions& opt, bool freshStart);

// One page of a text comparison from the windows' top rows (CmpRow1, CmpRow2); with collect its
// differences go to DiffGrid.
void DrawCompareWindows(TCompareState& st, bool collect);
// One page of a binary comparison from row max(CmpRow1, CmpRow2).
void DrawCompareDiffs(TCompareState& st, bool collect);
// The page of the comparison's kind.
void DrawComparePage(TCompareState& st, bool collect = false);

// Moving the two windows (the keys of view mode 3); each draws the page and is false when
// nothing moved.
bool CompareRowDown(TCompareState& st);   // Down on the last row
bool CompareRowUp(TCompareState& st);     // Up on row 0
bool ComparePageDown(TCompareState& st);  // PgDn
bool ComparePageUp(TCompareState& st);    // PgUp
void CompareHome(TCompareState& st);      // Ctrl+Home
void CompareEnd(TCompareState& st);       // Ctrl+End
// The vertical scroll bar dropped at a row: both windows to the line holding that row of the
// longer file (binary: to that row).
void CompareScrollTo(TCompareState& st, std::int64_t row);
// The position the vertical scroll bar shows: max(CmpRow1, CmpRow2).
std::int64_t CompareScrollPosition(const TCompareState& st);

// Differences of a pair of rows: the columns (from 0) that differ within the shorter row, from
// the first difference on, then every column of the longer row beyond it.
void RowDifferences(const std::string& a, const std::string& b, std::vector<int>& marks);

// The edit dialog's "$" notation as characters: "$41" -> "A", "$07" -> the character $85.
std::string ParseSymbolCodes(const std::string& text);

// The comparison's texts: "Файлы: F1;  F2" and "Сравнение файлов: a.txt(10бт)  и  b.txt(5бт)".
std::string CompareCaption(const TCompareState& st);
std::string CompareStatusText(const TCompareState& st);

// The status texts of the caret's cell (col, row) on the page: panel 0 the byte under it ("  WIN:
// 65($41)"), panel 1 its place in its file ("  000012 : 000003 : 7", the file's line count, the
// line and the column from 0; a binary comparison "  000099 : 7($07)", the file's last offset and
// the byte's offset), panel 4 "F1: " or "F2: " and the file's name as it is on disk. Past a row's
// text panels 0 and 4 are " " and panel 1 keeps its counts ("  000012 : 000003 : "). OnFile is
// false on the rule rows and on the label columns 0 to 9: the caret stands on no file there.
struct TComparePosition {
  bool OnFile = false;
  bool OnText = false;
  std::string Char, Place, File;
};
TComparePosition ComparePositionAt(const TCompareState& st, const std::string& codePage, int col, int row);

// The line sizes of the pieces of both files; true when they are set, false (warned) when the
// minimum passes the maximum.
[[nodiscard]] bool SetCompareLineSizes(TCompareState& st, int minLineSize, int maxLineSize);
// Loads one file into its window; true when loaded, false when it failed (reported) or Esc
// stopped the count of its lines. detectBinary: the line counter judges whether the file is
// binary (automatic file type); otherwise its first megabyte's judgement stands, as the type is
// chosen anyway.
[[nodiscard]] bool LoadCompareFile(TCompareState& st, TCompareFile& f, bool ignoreEmpty, bool detectBinary);

// Frees both files, the rows and the difference list (leaving the comparison view).
void FreeComparisonData(TCompareState& st);

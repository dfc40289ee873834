#pragma once
// The state of a comparison of two files, F1 and F2, in the editor's comparison views, and the
// small operations on it: back to the start, to the end, to a byte number, the save question and
// the history of return points of edits made during a comparison.
//
// The fields the system names CmpLine1 / CmpLine2, CmpRowCount1 / CmpRowCount2 and so on are
// the fields Line, RowCount, ... of the two windows Cmp1 and Cmp2 (Cmp(1) and Cmp(2)); the
// comparison-wide fields keep their names. The editor's record StrucRec keeps what the views
// share: ViewMode (3), RowCount and LineCount (the larger of the two), BriefLines (the rows of the
// page, three screen rows per pair) and the cell grid.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/CompareRows.h"
#include "editor/PieceChain.h"
#include "editor/StrucRec.h"

// One return point: an edit made through the comparison edit dialog.
struct Trestcomp {
  bool BinaryEdit = false;   // Position is a byte number
  std::int64_t LineNum = 0;
  std::int64_t Position = 0;
  std::string OldText;       // in the dialog's "$" notation
  std::string NewText;
};
using Tarcomp = std::vector<Trestcomp>;

// What the comparison dialog hands the comparison by lines.
struct CompareOptions {
  int FileType = 2;              // 0 text, 1 binary, 2 automatic
  bool IgnoreEmptyLines = false; // "Игнорировать пустые строки": blank lines are not loaded
  bool Protocol = false;         // "Создать протокол (может затянуть процесс!)"
  int MinLineSize = 0;           // the line sizes of the pieces (the editor's options)
  int MaxLineSize = DefaultMaxLineSize;
};

// One screen row of the line-comparison page: an F1 row, an F2 row or the empty row after them.
struct TCompareRow {
  int File = 0;                  // 1 F1, 2 F2, 0 the empty row between pairs
  bool Shown = false;            // the side is shown in this pair (an absent side keeps its label)
  std::int64_t Line = 0;         // the row's line (binary: its row number); 0 for an absent side
  TPos Column = 0;               // column of the line (from 0) at which the row starts
  TPos Offset = 0;               // offset of the row's first byte in its file
  std::string Label;             // "F1:000012", "F1:" or empty
  std::string Text;              // as shown (decoded from the code page for text files)
  bool Continues = false;        // the line goes on in the next row: "&" at the row width
  bool EndsLine = false;         // the row ends its line: "|" after its text
  std::vector<int> Marks;        // columns of the row (from 0) with a difference mark below
};

// One entry of the difference list: a line with differences (Line "%.6u"), or the one entry of a
// binary comparison (Line empty). From and To: the excess of the longer row (-1 none).
struct TDiffEntry {
  std::string Line;
  std::int64_t From = -1;
  std::int64_t To = -1;
  std::vector<long long> Positions;
};

// One compared file and its window.
struct TCompareFile {
  std::string Name;               // CompareName
  TPieceChain Pieces;             // ComparePieces
  TPos FileSize = 0;              // CmpFileSize
  std::int64_t LineCount = 0;     // CmpLineCount
  std::int64_t RowCount = 0;      // CmpRowCount
  std::int64_t CharCount = 0;     // CmpCharCount
  TPiece FirstPiece = NoPiece;    // CmpFirstPiece
  TPiece LastPiece = NoPiece;     // CmpLastPiece
  TCompareRowPos Pos;             // CmpLine, CmpRow, CmpLinePiece, CmpColumn (the top row)
  bool Binary = false;            // CmpBinary
  bool Modified = false;          // CmpModified
  int CanPageDown = -1;           // CmpCanPageDown: 1 takes part in the next page down, 0 stays
  int CanPageUp = 0;              // CmpCanPageUp
  std::int64_t PageRows = 0;      // CmpPageRows: the step count of the next page down
  std::int64_t PageConsumed = 0;  // rows of the file the page now shown consumed
  Tarbrif ScreenRows;             // CmpScreenRows
  Tarcomp Returns;                // CmpReturns
  int ReturnIndex = -1;           // CmpReturnIndex
};

// The context the last search of the comparison found: the window and the offsets of its first
// and last character in that window's file (File 0: none shown).
struct TCompareFound {
  int File = 0;
  TPos From = 0;
  TPos To = 0;
};

struct TCompareState {
  TCompareFile Cmp1, Cmp2;
  TCompareFile& Cmp(int n) { return n == 1 ? Cmp1 : Cmp2; }
  const TCompareFile& Cmp(int n) const { return n == 1 ? Cmp1 : Cmp2; }

  int MinLineSize = 0, MaxLineSize = DefaultMaxLineSize;
  int ReturnBudget = 5500;         // CmpReturnBudget
  bool ProtocolOn = false;         // CmpProtocolOn
  bool ProtocolNew = true;         // [FileEditOptions] ProtNew
  int ProtocolLineMax = 128;       // [FileEditOptions] mszProt (at least 25)
  std::string CodePage = "WIN";    // the code page text files are shown in
  std::vector<TDiffEntry> DiffGrid;  // CmpDiffGrid, while a page-by-page protocol collects
  std::string StatusText;          // CmpStatusText
  std::string Caption;             // the editor window's caption during the comparison
  bool StopRequest = false;        // CmpStopRequest: Esc in the comparison dialog
  std::int64_t RowCount = 0;       // the larger of the two row counts (StrucRec.RowCount)
  std::int64_t LineCount = 0;      // the larger of the two line counts
  int ViewRows = 0;                // the view's last screen row (rows 0 to ViewRows)
  std::vector<TCompareRow> Rows;   // the page now shown: ViewRows + 1 screen rows
  bool Active = false;             // a comparison by lines is shown
  TCompareFound Found;             // marked in the view until the files change
  int SearchFile = 0;              // the window the last search ran over (0 none)
  bool SearchRunning = false;      // a search holds a window's chain: the view takes no keys
  bool Binary() const { return Cmp1.Binary || Cmp2.Binary; }
};

// The one comparison of the editor window.
extern TCompareState CompareRec;
// Which window the next edit, search or return point applies to: 1 F1, 2 F2, 0 none.
extern int ActiveCompareFile;
// The names the save question shows.
extern std::string CompareFileName1, CompareFileName2;

// Both windows at the start of their files.
void ResetCompareState(TCompareState& st);
// Both windows on the last rows of their files (Ctrl+End); the caller draws the page.
void RecalcCompareWindows(TCompareState& st, bool binary);
// Both windows on the row holding byte n (from 1); a file with fewer rows only takes the row
// number. The caller draws the page.
void GotoByteNumber(TCompareState& st, std::int64_t byteNumber);

// Saving a compared file under a chosen name (the editor's commands "Сохранить как ..." of F1
// and F2): true when saved. Unset, nothing can be saved and the question's Yes counts as Cancel.
extern std::function<bool(int file)> SaveComparedFileAs;
// Asks about each modified compared file "Файл N ... был изменен. Сохранить изменения?" with Yes,
// No and Cancel; Yes saves it under a chosen name. False when the user cancelled (a Save-As that
// was cancelled or failed counts as Cancel): the comparison stays as it is.
bool QuerySaveComparedFiles(TCompareState& st);

// Records an edit as a new return point of a history: the part after index is dropped, the
// older half of the history goes while the history would pass the budget (never below empty: a
// point larger than the budget is kept alone), and index becomes the new point's.
void SaveMatchEditPoint(Tarcomp& history, int& index, const Trestcomp& point, int budget);
// Applies return point index through the comparison edit dialog: backward puts its old text
// back, forward makes its edit again. Done by the edit dialog's slot; false without one.
extern std::function<bool(const Trestcomp& point, bool forward)> ApplyReturnPointEdit;
bool ShowReturnPoint(const Tarcomp& history, int index, bool forward);

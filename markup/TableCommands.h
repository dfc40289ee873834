#pragma once
// The table editor's commands on the table model, free of the window: rows and columns
// inserted and deleted (also in the fixed zone), cells cleared, rows sorted by a column and
// columns by a row, neighbours swapped, the cell sizes of the cell-size dialog, the ruler's
// setting markers and the recent table files.
//
// The marked row and column are those of the grid's focused cell. Each command that changes the
// table is one step of its undo history (TableUndo.h).
#include <functional>
#include <string>
#include <vector>

class TIniFile;
class TTableModel;

// ---- Rows and columns ----

// A row (column) inserted before the marked one: the rows from the marked one move down one
// place and the marked row is emptied. False, and nothing changed, when the table already has
// 100 rows (columns): the last row would be pushed out of the table.
[[nodiscard]] bool InsertTableRow(TTableModel& table, int row);
[[nodiscard]] bool InsertTableCol(TTableModel& table, int col);
// The marked row (column) deleted: the rows below it move up one place and the count shrinks
// by one. The only row (column) stays, with its text.
void DeleteTableRow(TTableModel& table, int row);
void DeleteTableCol(TTableModel& table, int col);
// A row (column) inserted before the top row (left column) and made part of the fixed zone,
// which gains one row (column) up to its limit of 10. False when the table has 100 rows.
[[nodiscard]] bool InsertFixedRow(TTableModel& table);
[[nodiscard]] bool InsertFixedCol(TTableModel& table);
// The top row (left column) deleted when it is fixed; the fixed zone loses one. False when the
// table has no fixed row (column).
bool DeleteFixedRow(TTableModel& table);
bool DeleteFixedCol(TTableModel& table);
// The text of the refusal to grow past 100 rows (columns), translated.
std::string TableLimitText(bool rows);

enum class TableClear {
  All,      // every cell
  Info,     // the cells outside the fixed zone
  Row,      // the marked row
  InfoRow,  // the marked row's cells outside the fixed zone
  Col,      // the marked column
  InfoCol,  // the marked column's cells outside the fixed zone
};
void ClearTableCells(TTableModel& table, TableClear what, int col, int row);

// ---- Sorting and swapping ----

// The rows of the information zone ordered by their cells in column col, compared without
// regard to letter case by the Russian collation (never the process's locale); rows with equal
// cells keep the order of their row numbers read as text ("10" before "2"). Descending is the
// exact reverse of ascending. Rows move with all their cells, the fixed columns too; the fixed
// rows stay.
void SortTableRows(TTableModel& table, int col, bool descending);
// The same for the columns of the information zone by their cells in row row.
void SortTableCols(TTableModel& table, int row, bool descending);
// The marked column swapped with its left (step -1) or right (step 1) neighbour, with every row
// (withFixed) or only the rows after the fixed zone. False, and nothing changed, when the
// neighbour does not exist or lies in the fixed columns.
[[nodiscard]] bool SwapTableCols(TTableModel& table, int col, int step, bool withFixed);
// The marked row swapped with the row above (step -1) or below (step 1), likewise.
[[nodiscard]] bool SwapTableRows(TTableModel& table, int row, int step, bool withFixed);

// ---- Writing the cells as text ----

// The delimiter of an answer to "Разделитель данных: ...": "EOLN" is CR LF, "TAB" a tab, any
// other answer itself; empty for an empty answer (the command ends).
std::string TableDelimiterOfAnswer(const std::string& answer);

// ---- The cell-size dialog ----

// The sizes as the dialog shows them: for each column (row) its number from 1, ">", the size in
// pixels and two blanks.
std::string TableCellSizesText(const TTableModel& table, bool widths);
// Applies a sizes text: blanks collapsed, then for every column (row) k from 1 the k-th item
// must be k, ">" and a run of decimal digits; such an item sets the size. Gives the items that
// were not (an item missing from the text reads empty); the others are applied all the same.
std::vector<std::string> ApplyTableCellSizes(TTableModel& table, const std::string& text, bool widths);

// ---- The ruler's setting markers ----

// Positions in characters, ascending, and the same positions in pixels.
struct TRulerMarkers {
  std::vector<int> Markers;
  std::vector<int> Pixels;

  // A click on the marker strip at x pixels: the position x / charWidth is removed when it is a
  // marker, else added in its place.
  void Toggle(int x, int charWidth);
  // The markers at the right edges of the columns.
  void FromColumns(const TTableModel& table, int charWidth);
  // The column widths from the markers: the distances between consecutive markers, the first
  // from 0, for as many columns as both have. False, and nothing changed, without markers.
  bool ToColumns(TTableModel& table) const;
  void Clear();
};

// ---- Recent table files ----

// The five recent table files of [UtableFiles] Opf1..Opf5, most recent first; empty entries
// stand at the end.
class TTableRecentFiles {
 public:
  static constexpr int Count = 5;
  TTableRecentFiles();

  void Read(const TIniFile& ini);
  void Write(TIniFile& ini) const;
  // An opened file goes to the top; it leaves its old place, or the oldest entry drops out.
  void Opened(const std::string& path);
  // Entries whose file no longer exists leave the list (the later ones move up); gives the
  // entries that remain, up to the first empty one.
  std::vector<std::string> Prune(const std::function<bool(const std::string&)>& exists);
  void Clear();
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

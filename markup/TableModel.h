#pragma once
// The table model: the one table the table editor works on, and the table every reader of a
// ".tbl" file (the exports, the spreadsheet and web exchange, the typesetter) fills for itself.
//
// Sizes and margins are clamped whenever they are set, from a file or by the user, so a table
// read without a window ends as the window would show it: 1..100 columns and rows, 0..10 fixed
// columns and rows, always fewer than the columns and rows, margins 0..50. The title's reduced
// and enlarged font exclude each other, and so do its left and right alignment.
//
// Cells are kept for all 100 x 100 places: a cell keeps its text when the column or row count
// shrinks and shows it again when the count grows. Operations that must not show such old
// text clear the cells themselves.
#include <functional>
#include <string>
#include <vector>

#include "markup/TableUndo.h"

// The fourteen options of a table, in the order the ".tbl" file writes them.
enum class TableFlag : int {
  FixedVertLine,  // vertical lines of the fixed zone
  FixedHorzLine,  // horizontal lines of the fixed zone
  VertLine,       // vertical lines of the information zone (every cell outside the fixed zone)
  HorzLine,       // horizontal lines of the information zone
  ArndLine,       // the table has no outer border
  TitlBold,       // title style
  TitlItalic,
  TitlUnderline,
  TitlSize,      // reduced text font (never together with TitlSize1)
  TitlSize1,     // enlarged text font
  TitlAlnLeft,   // the title stands at the left (never together with TitlAlnRight)
  TitlAlnRight,  // the title stands at the right
  TitlPlace,     // the title stands under the table
  CellFont,      // the cells use a monospaced font
};
inline constexpr int TableFlagCount = 14;
// The keys of the flags in the ".tbl" file, in the order of TableFlag.
extern const char* const TableFlagKeys[TableFlagCount];

// What changed, as the change handler is told (only real changes are told).
enum class TableItem {
  ColCount,
  RowCount,
  FixedCols,
  FixedRows,
  OffsLeft,
  OffsRight,
  OffsTop,
  OffsDown,
  Flag,
  TitleText,
  ColWidth,
  RowHeight,
  Cell
};

class TTableModel {
 public:
  static constexpr int MaxCount = 100;  // columns and rows
  static constexpr int MaxFixed = 10;   // fixed columns and rows
  static constexpr int MaxMargin = 50;
  static constexpr int DefaultColWidth = 72;   // pixels, a new table's columns
  static constexpr int DefaultRowHeight = 24;  // pixels, a new table's rows

  TTableModel();

  // Told after every change made through the setters, as a window's control tells its change
  // handler; the table editor hooks its reactions here (spreading the width over the columns
  // after a new column count, rebuilding the lines, restyling the title, the margins' status
  // text), so they follow a file being read just as they follow the user.
  std::function<void(TableItem)> OnChange;

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  // Clamped to 1..100; the fixed zone shrinks to stay inside.
  void SetColCount(int n);
  void SetRowCount(int n);
  // Clamped to 0..10, then to one less than the column (row) count.
  void SetFixedCols(int n);
  void SetFixedRows(int n);

  // Margins: left and right in widths of the blank character, top and bottom in quarters of
  // its height; each clamped to 0..50.
  int OffsLeft() const { return offs_[0]; }
  int OffsRight() const { return offs_[1]; }
  int OffsTop() const { return offs_[2]; }
  int OffsDown() const { return offs_[3]; }
  void SetOffsLeft(int n) { SetMargin(0, n); }
  void SetOffsRight(int n) { SetMargin(1, n); }
  void SetOffsTop(int n) { SetMargin(2, n); }
  void SetOffsDown(int n) { SetMargin(3, n); }

  bool Flag(TableFlag f) const { return flags_[static_cast<int>(f)]; }
  // Turning TitlSize or TitlSize1 on turns the other off; likewise TitlAlnLeft and TitlAlnRight.
  void SetFlag(TableFlag f, bool on);

  const std::string& TitleText() const { return title_; }
  void SetTitleText(const std::string& text);

  // Widths and heights in pixels of columns and rows 0..99; other numbers read 0 and are
  // not stored.
  int ColWidth(int col) const;
  int RowHeight(int row) const;
  void SetColWidth(int col, int pixels);
  void SetRowHeight(int row, int pixels);

  // Cells by column and row from 0; a place outside 0..99 reads empty and is not stored
  // (SetCell then returns false).
  const std::string& Cell(int col, int row) const;
  bool SetCell(int col, int row, const std::string& text);
  // Empties all 100 x 100 cells.
  void ClearCells();
  // True when the place is one of the 100 x 100 cells.
  static bool IsCellPlace(int col, int row) { return col >= 0 && col < MaxCount && row >= 0 && row < MaxCount; }

  // ---- The undo history (TableUndo.h) ----
  // The changes made between BeginStep and EndStep are one step of the history; steps nest and
  // the outermost one is recorded. A joinable step of one item joins the step before it when
  // that one changed the same item (see TTableStep). A change made with no step open empties
  // the history: it could no longer be taken back exactly.
  void BeginStep(bool joinable = false);
  void EndStep();
  // Writes back the values before the newest step (after the newest undone step); false when
  // there was nothing to undo (redo). The change handler is not told: the caller shows the
  // table whole.
  bool UndoStep();
  bool RedoStep();
  bool CanUndo() const { return undo_.CanUndo(); }
  bool CanRedo() const { return undo_.CanRedo(); }
  // A history names cells of this table only: loading another table or starting a new one
  // clears it.
  void ClearUndo() { undo_.Clear(); }
  const TTableUndoHistory& UndoHistory() const { return undo_; }

 private:
  void SetMargin(int k, int n);
  void Changed(TableItem item) {
    if (OnChange) OnChange(item);
  }
  // Called before an item changes: its value before goes into the open step the first time.
  void Note(int item);
  int NumberItem(int item) const;
  void PutChange(const TTableChange& change, bool after);

  int colCount_ = 1;
  int rowCount_ = 1;
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  int offs_[4] = {0, 0, 0, 0};
  bool flags_[TableFlagCount] = {};
  std::string title_;
  std::vector<int> widths_;
  std::vector<int> heights_;
  std::vector<std::string> cells_;  // column-major, MaxCount x MaxCount
  TTableUndoHistory undo_;
  int stepDepth_ = 0;
  TTableStep open_;
  std::vector<unsigned char> noted_;  // per item: already in the open step
};

// Makes the changes of its lifetime one step of the table's history.
class TTableStepScope {
 public:
  explicit TTableStepScope(TTableModel& table, bool joinable = false) : t_(table) { t_.BeginStep(joinable); }
  ~TTableStepScope() { t_.EndStep(); }
  TTableStepScope(const TTableStepScope&) = delete;
  TTableStepScope& operator=(const TTableStepScope&) = delete;

 private:
  TTableModel& t_;
};

// The reset a ".tbl" file is read after: no title, margins 0, one column and one row, no fixed
// zone, every flag off. Cells, widths and heights stay as they are.
void ResetTableForm(TTableModel& table);
// "Новая таблица": 5 x 5 with one fixed row and no fixed column, left and right margins 0, the
// four line flags on, the title's style, reduced font and place off (the other flags and the
// top and bottom margins stay), rows 0..4 of the default height and columns 0..4 of the
// default width, every cell and the title empty, and an empty undo history.
void NewTable(TTableModel& table);

#include "markup/TableModel.h"

#include <algorithm>

const char* const TableFlagKeys[TableFlagCount] = {
    "FixedVertLine", "FixedHorzLine", "VertLine",  "HorzLine",    "ArndLine",     "TitlBold",  "TitlItalic",
    "TitlUnderline", "TitlSize",      "TitlSize1", "TitlAlnLeft", "TitlAlnRight", "TitlPlace", "CellFont",
};

namespace {

const std::string kEmpty;

size_t CellIndex(int col, int row) {
  return static_cast<size_t>(col) * TTableModel::MaxCount + static_cast<size_t>(row);
}

// The flag that may not be on together with f, or f itself when there is none.
TableFlag Partner(TableFlag f) {
  switch (f) {
    case TableFlag::TitlSize:
      return TableFlag::TitlSize1;
    case TableFlag::TitlSize1:
      return TableFlag::TitlSize;
    case TableFlag::TitlAlnLeft:
      return TableFlag::TitlAlnRight;
    case TableFlag::TitlAlnRight:
      return TableFlag::TitlAlnLeft;
    default:
      return f;
  }
}

}  // namespace

TTableModel::TTableModel()
    : widths_(MaxCount, DefaultColWidth),
      heights_(MaxCount, DefaultRowHeight),
      cells_(static_cast<size_t>(MaxCount) * MaxCount) {}

void TTableModel::SetColCount(int n) {
  n = std::clamp(n, 1, MaxCount);
  if (n == colCount_) return;
  colCount_ = n;
  Changed(TableItem::ColCount);
  if (fixedCols_ >= colCount_) SetFixedCols(colCount_ - 1);
}

void TTableModel::SetRowCount(int n) {
  n = std::clamp(n, 1, MaxCount);
  if (n == rowCount_) return;
  rowCount_ = n;
  Changed(TableItem::RowCount);
  if (fixedRows_ >= rowCount_) SetFixedRows(rowCount_ - 1);
}

void TTableModel::SetFixedCols(int n) {
  n = std::min(std::clamp(n, 0, MaxFixed), colCount_ - 1);
  if (n == fixedCols_) return;
  fixedCols_ = n;
  Changed(TableItem::FixedCols);
}

void TTableModel::SetFixedRows(int n) {
  n = std::min(std::clamp(n, 0, MaxFixed), rowCount_ - 1);
  if (n == fixedRows_) return;
  fixedRows_ = n;
  Changed(TableItem::FixedRows);
}

void TTableModel::SetMargin(int k, int n) {
  static constexpr TableItem items[4] = {TableItem::OffsLeft, TableItem::OffsRight, TableItem::OffsTop,
                                         TableItem::OffsDown};
  n = std::clamp(n, 0, MaxMargin);
  if (n == offs_[k]) return;
  offs_[k] = n;
  Changed(items[k]);
}

void TTableModel::SetFlag(TableFlag f, bool on) {
  const int k = static_cast<int>(f);
  if (flags_[k] != on) {
    flags_[k] = on;
    Changed(TableItem::Flag);
  }
  if (on && Partner(f) != f) SetFlag(Partner(f), false);
}

void TTableModel::SetTitleText(const std::string& text) {
  if (text == title_) return;
  title_ = text;
  Changed(TableItem::TitleText);
}

int TTableModel::ColWidth(int col) const { return col >= 0 && col < MaxCount ? widths_[static_cast<size_t>(col)] : 0; }

int TTableModel::RowHeight(int row) const {
  return row >= 0 && row < MaxCount ? heights_[static_cast<size_t>(row)] : 0;
}

void TTableModel::SetColWidth(int col, int pixels) {
  if (col < 0 || col >= MaxCount || widths_[static_cast<size_t>(col)] == pixels) return;
  widths_[static_cast<size_t>(col)] = pixels;
  Changed(TableItem::ColWidth);
}

void TTableModel::SetRowHeight(int row, int pixels) {
  if (row < 0 || row >= MaxCount || heights_[static_cast<size_t>(row)] == pixels) return;
  heights_[static_cast<size_t>(row)] = pixels;
  Changed(TableItem::RowHeight);
}

const std::string& TTableModel::Cell(int col, int row) const {
  return IsCellPlace(col, row) ? cells_[CellIndex(col, row)] : kEmpty;
}

bool TTableModel::SetCell(int col, int row, const std::string& text) {
  if (!IsCellPlace(col, row)) return false;
  std::string& cell = cells_[CellIndex(col, row)];
  if (cell != text) {
    cell = text;
    Changed(TableItem::Cell);
  }
  return true;
}

void TTableModel::ClearCells() {
  bool any = false;
  for (std::string& cell : cells_) {
    any = any || !cell.empty();
    cell.clear();
  }
  if (any) Changed(TableItem::Cell);
}

void TTableModel::RecordCellStep(int col, int row) { undo_.AddCellStep(col, row, Cell(col, row)); }

void TTableModel::RecordRowStep(const std::vector<int>& rows) {
  std::vector<TTableUndoHistory::TLine> lines;
  for (int r : rows) {
    TTableUndoHistory::TLine line{r, {}};
    for (int c = 0; c < colCount_; ++c) line.Cells.push_back(Cell(c, r));
    lines.push_back(std::move(line));
  }
  undo_.AddLineStep('R', lines);
}

void TTableModel::RecordColumnStep(const std::vector<int>& cols) {
  std::vector<TTableUndoHistory::TLine> lines;
  for (int c : cols) {
    TTableUndoHistory::TLine line{c, {}};
    for (int r = 0; r < rowCount_; ++r) line.Cells.push_back(Cell(c, r));
    lines.push_back(std::move(line));
  }
  undo_.AddLineStep('C', lines);
}

bool TTableModel::UndoStep() {
  if (undo_.Empty()) return false;
  for (const TTableUndoHistory::TCell& cell : undo_.TakeLastStep()) SetCell(cell.Col, cell.Row, cell.Text);
  return true;
}

void ResetTableForm(TTableModel& table) {
  table.SetTitleText("");
  table.SetOffsLeft(0);
  table.SetOffsRight(0);
  table.SetOffsTop(0);
  table.SetOffsDown(0);
  table.SetColCount(1);
  table.SetRowCount(1);
  table.SetFixedCols(0);
  table.SetFixedRows(0);
  for (int k = 0; k < TableFlagCount; ++k) table.SetFlag(static_cast<TableFlag>(k), false);
}

void NewTable(TTableModel& table) {
  table.SetColCount(5);
  table.SetRowCount(5);
  table.SetFixedCols(0);
  table.SetFixedRows(1);
  table.SetOffsLeft(0);
  table.SetOffsRight(0);
  for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine})
    table.SetFlag(f, true);
  for (TableFlag f : {TableFlag::TitlBold, TableFlag::TitlItalic, TableFlag::TitlUnderline, TableFlag::TitlSize,
                      TableFlag::TitlPlace})
    table.SetFlag(f, false);
  for (int k = 0; k < 5; ++k) {
    table.SetRowHeight(k, TTableModel::DefaultRowHeight);
    table.SetColWidth(k, TTableModel::DefaultColWidth);
  }
  table.ClearCells();
  table.SetTitleText("");
  table.ClearUndo();
}

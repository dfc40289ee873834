/*
 * Keeps a table's values behind setters that limit the new value where a limit applies, leave an
 * equal value alone, and otherwise hand the old value to Note, store the new one and tell
 * OnChange. Note puts the old value into the open undo step, or empties the history when no step
 * is open, so it has to run before the store. EndStep adds the values after the changes and passes
 * the step to the history. UndoStep and RedoStep write recorded values straight into the fields,
 * so they reach neither Note nor OnChange.
 */
#include "markup/TableModel.h"

#include <algorithm>

const char* const TableFlagKeys[TableFlagCount] = {
    "FixedVertLine", "FixedHorzLine", "VertLine",  "HorzLine",    "ArndLine",     "TitlBold",  "TitlItalic",
    "TitlUnderline", "TitlSize",      "TitlSize1", "TitlAlnLeft", "TitlAlnRight", "TitlPlace", "CellFont",
};

namespace {

// Cell returns a reference, so a place outside the grid needs a string that outlives the call.
const std::string kEmpty;

// The stride is MaxCount and not the current row count, so a cell keeps its index when the table
// is resized: column 2, row 5 is 205 at any size.
size_t CellIndex(int col, int row) {
  return static_cast<size_t>(col) * TTableModel::MaxCount + static_cast<size_t>(row);
}

// The items of the undo history: the cells (numbered as cells_ holds them), the title, the
// widths, the heights, then the single numbers. Items up to the title are texts.
constexpr int kTitleItem = TTableModel::MaxCount * TTableModel::MaxCount;
constexpr int kWidthItem = kTitleItem + 1;
constexpr int kHeightItem = kWidthItem + TTableModel::MaxCount;
constexpr int kColCountItem = kHeightItem + TTableModel::MaxCount;
constexpr int kRowCountItem = kColCountItem + 1;
constexpr int kFixedColsItem = kRowCountItem + 1;
constexpr int kFixedRowsItem = kFixedColsItem + 1;
constexpr int kOffsItem = kFixedRowsItem + 1;
constexpr int kFlagItem = kOffsItem + 4;
// With MaxCount 100 and 14 flags, cells take 0..9999, the title 10000, widths 10001..10100,
// heights 10101..10200, the two counts and two fixed sizes 10201..10204, margins 10205..10208 and
// flags 10209..10222, which makes 10223 items. NumberItem and PutChange find an item by comparing
// it with these bounds, so they depend on this order.
constexpr int kItemCount = kFlagItem + TableFlagCount;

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
  Note(kColCountItem);
  colCount_ = n;
  Changed(TableItem::ColCount);
  // colCount_ is already stored, because SetFixedCols limits itself by it: going from 5 columns
  // with 3 fixed to 2 columns leaves 1 fixed.
  if (fixedCols_ >= colCount_) SetFixedCols(colCount_ - 1);
}

void TTableModel::SetRowCount(int n) {
  n = std::clamp(n, 1, MaxCount);
  if (n == rowCount_) return;
  Note(kRowCountItem);
  rowCount_ = n;
  Changed(TableItem::RowCount);
  if (fixedRows_ >= rowCount_) SetFixedRows(rowCount_ - 1);
}

void TTableModel::SetFixedCols(int n) {
  // colCount_ is at least 1, so the second limit does not fall below 0; a table of one column has
  // no fixed one.
  n = std::min(std::clamp(n, 0, MaxFixed), colCount_ - 1);
  if (n == fixedCols_) return;
  Note(kFixedColsItem);
  fixedCols_ = n;
  Changed(TableItem::FixedCols);
}

void TTableModel::SetFixedRows(int n) {
  n = std::min(std::clamp(n, 0, MaxFixed), rowCount_ - 1);
  if (n == fixedRows_) return;
  Note(kFixedRowsItem);
  fixedRows_ = n;
  Changed(TableItem::FixedRows);
}

void TTableModel::SetMargin(int k, int n) {
  // The order matches offs_ and the items from kOffsItem on, since k indexes all three.
  static constexpr TableItem items[4] = {TableItem::OffsLeft, TableItem::OffsRight, TableItem::OffsTop,
                                         TableItem::OffsDown};
  n = std::clamp(n, 0, MaxMargin);
  if (n == offs_[k]) return;
  Note(kOffsItem + k);
  offs_[k] = n;
  Changed(items[k]);
}

void TTableModel::SetFlag(TableFlag f, bool on) {
  const int k = static_cast<int>(f);
  if (flags_[k] != on) {
    Note(kFlagItem + k);
    flags_[k] = on;
    Changed(TableItem::Flag);
  }
  // Runs even when f was already on. The nested call passes false and so goes no further.
  if (on && Partner(f) != f) SetFlag(Partner(f), false);
}

void TTableModel::SetTitleText(const std::string& text) {
  if (text == title_) return;
  Note(kTitleItem);
  title_ = text;
  Changed(TableItem::TitleText);
}

int TTableModel::ColWidth(int col) const { return col >= 0 && col < MaxCount ? widths_[static_cast<size_t>(col)] : 0; }

int TTableModel::RowHeight(int row) const {
  return row >= 0 && row < MaxCount ? heights_[static_cast<size_t>(row)] : 0;
}

void TTableModel::SetColWidth(int col, int pixels) {
  if (col < 0 || col >= MaxCount || widths_[static_cast<size_t>(col)] == pixels) return;
  Note(kWidthItem + col);
  widths_[static_cast<size_t>(col)] = pixels;
  Changed(TableItem::ColWidth);
}

void TTableModel::SetRowHeight(int row, int pixels) {
  if (row < 0 || row >= MaxCount || heights_[static_cast<size_t>(row)] == pixels) return;
  Note(kHeightItem + row);
  heights_[static_cast<size_t>(row)] = pixels;
  Changed(TableItem::RowHeight);
}

const std::string& TTableModel::Cell(int col, int row) const {
  return IsCellPlace(col, row) ? cells_[CellIndex(col, row)] : kEmpty;
}

bool TTableModel::SetCell(int col, int row, const std::string& text) {
  if (!IsCellPlace(col, row)) return false;
  const size_t k = CellIndex(col, row);
  if (cells_[k] != text) {
    Note(static_cast<int>(k));
    cells_[k] = text;
    Changed(TableItem::Cell);
  }
  return true;
}

void TTableModel::ClearCells() {
  bool any = false;
  // Each cell is noted by itself so that undo can restore it, but the handler is told once for the
  // whole sweep.
  for (size_t k = 0; k < cells_.size(); ++k) {
    if (cells_[k].empty()) continue;
    Note(static_cast<int>(k));
    cells_[k].clear();
    any = true;
  }
  if (any) Changed(TableItem::Cell);
}

void TTableModel::Note(int item) {
  if (stepDepth_ == 0) {
    // A change outside a step: the steps recorded before it may name what it changed.
    if (!undo_.Empty()) undo_.Clear();
    return;
  }
  // Allocated on the first change inside a step and then kept; EndStep resets just the entries the
  // step used.
  if (noted_.empty()) noted_.assign(kItemCount, 0);
  // A step keeps the first old value of an item: A to B to C records A here, and EndStep adds C.
  if (noted_[static_cast<size_t>(item)]) return;
  noted_[static_cast<size_t>(item)] = 1;
  TTableChange change;
  change.Item = item;
  if (item == kTitleItem)
    change.TextBefore = title_;
  else if (item < kTitleItem)
    change.TextBefore = cells_[static_cast<size_t>(item)];
  else
    change.NumberBefore = NumberItem(item);
  open_.Changes.push_back(std::move(change));
}

int TTableModel::NumberItem(int item) const {
  if (item < kHeightItem) return widths_[static_cast<size_t>(item - kWidthItem)];
  if (item < kColCountItem) return heights_[static_cast<size_t>(item - kHeightItem)];
  if (item >= kFlagItem) return flags_[item - kFlagItem] ? 1 : 0;
  if (item >= kOffsItem) return offs_[item - kOffsItem];
  switch (item) {
    case kColCountItem:
      return colCount_;
    case kRowCountItem:
      return rowCount_;
    case kFixedColsItem:
      return fixedCols_;
    default:
      return fixedRows_;
  }
}

// Stores into the fields directly. Going through a setter would call Note, which with no step open
// clears the history that holds the change being applied.
void TTableModel::PutChange(const TTableChange& change, bool after) {
  const int item = change.Item;
  if (item <= kTitleItem) {
    const std::string& text = after ? change.TextAfter : change.TextBefore;
    (item == kTitleItem ? title_ : cells_[static_cast<size_t>(item)]) = text;
    return;
  }
  const int n = after ? change.NumberAfter : change.NumberBefore;
  if (item < kHeightItem)
    widths_[static_cast<size_t>(item - kWidthItem)] = n;
  else if (item < kColCountItem)
    heights_[static_cast<size_t>(item - kHeightItem)] = n;
  else if (item >= kFlagItem)
    flags_[item - kFlagItem] = n != 0;
  else if (item >= kOffsItem)
    offs_[item - kOffsItem] = n;
  else if (item == kColCountItem)
    colCount_ = n;
  else if (item == kRowCountItem)
    rowCount_ = n;
  else if (item == kFixedColsItem)
    fixedCols_ = n;
  else
    fixedRows_ = n;
}

void TTableModel::BeginStep(bool joinable) {
  // An inner step's joinable is ignored; the outermost call decides for the whole step.
  if (stepDepth_++ == 0) open_ = TTableStep{{}, joinable};
}

void TTableModel::EndStep() {
  // An EndStep without an open step does nothing, and an inner one just lowers the depth.
  if (stepDepth_ == 0 || --stepDepth_ > 0) return;
  TTableStep step = std::move(open_);
  open_ = TTableStep{};
  std::vector<TTableChange> changed;
  for (TTableChange& change : step.Changes) {
    noted_[static_cast<size_t>(change.Item)] = 0;
    if (change.Item == kTitleItem)
      change.TextAfter = title_;
    else if (change.Item < kTitleItem)
      change.TextAfter = cells_[static_cast<size_t>(change.Item)];
    else
      change.NumberAfter = NumberItem(change.Item);
    // An item that came back to its old value is dropped. If none remain, the history ignores the
    // empty step and keeps what could be redone.
    if (!change.Unchanged()) changed.push_back(std::move(change));
  }
  step.Changes = std::move(changed);
  undo_.Add(std::move(step));
}

// The values are written as they were, past the setters: every state a step recorded was a
// whole table (the fixed zone inside the counts), and a setter's reactions would change more.
bool TTableModel::UndoStep() {
  // An open step holds old values read from the present state, so the history must not move under
  // it.
  if (stepDepth_ > 0) return false;
  const TTableStep* step = undo_.TakeUndo();
  if (!step) return false;
  for (auto it = step->Changes.rbegin(); it != step->Changes.rend(); ++it) PutChange(*it, false);
  return true;
}

bool TTableModel::RedoStep() {
  if (stepDepth_ > 0) return false;
  const TTableStep* step = undo_.TakeRedo();
  if (!step) return false;
  for (const TTableChange& change : step->Changes) PutChange(change, true);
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
  // The counts come before the fixed rows: with a row count of 1, SetFixedRows(1) would be limited
  // to 0.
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
  // Setters that find equal values do not reach Note, so the history is cleared explicitly.
  table.ClearUndo();
}

/*
 * Edits the grid that holds both lists and keeps a linear undo history of steps. ApplyListKey and
 * RecordListCellEdit hand a change that is already in the grid to PushUpdateHistory, which has
 * CutUpdateHistory append an entry at UndoPos and then fills it. StepUpdateHistory applies the
 * entry at UndoPos in either direction, so undo calls it before moving UndoPos back and redo after
 * moving it forward. The plain grid helpers record nothing, which lets the keys and the replay of
 * steps share them.
 */
#include "lists/ListEditing.h"

#include <algorithm>

#include "foundation/Fields.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "foundation/EditRec.h"

namespace {

// Must equal the 28 in TUndoEntry::Size(), so that the room made for a new step is what total()
// counts for it later.
constexpr int kStepOverhead = 28;

// ---- Plain changes of the grid; nothing is recorded here ----

void ClearAllMarks(TFileListModel& m) {
  for (int r = 1; r < m.RowCount(); ++r) {
    m.Grid.Cells[static_cast<size_t>(r)][ListColLeftMark].clear();
    m.Grid.Cells[static_cast<size_t>(r)][ListColRightMark].clear();
  }
}

// EnsureRows comes first because begin() + at must not lie past the end; at equal to the row count
// is valid and appends.
void InsertTableRows(TFileListModel& m, int at, int count) {
  m.EnsureRows(at);
  m.Grid.Cells.insert(m.Grid.Cells.begin() + at, static_cast<size_t>(count), std::vector<std::string>(ListColCount));
}

// Alt+Del on one row, as the shared row keys of the grids do it; false when nothing changed.
bool DeleteTableRow(TFileListModel& m, int row) {
  // The key acts on the grid's current row, so that row is moved here; callers set Grid.Row again
  // when they are done.
  m.Grid.Row = row;
  std::string unused;
  return GridRowKey(m.Grid, GridKey::AltDel, ListColCount, unused);
}

// Empty cells put into one list at row `at`; its items below move down. All marks are cleared.
void InsertCells(TFileListModel& m, int side, int at, int count) {
  const int col = TFileListModel::ItemCol(side);
  // When the list ends above at, last becomes at - 1: nothing is moved, but the rows to be cleared
  // still exist.
  const int last = std::max(m.LastItemRow(side), at - 1);
  m.EnsureRows(last + count + 2);
  // Runs from the bottom up so that no item is overwritten before it has moved. With items in rows
  // 1 to 5, at 3 and count 2, rows 5, 4, 3 go to 7, 6, 5, and then rows 3 and 4 are emptied.
  for (int r = last; r >= at; --r)
    m.Grid.Cells[static_cast<size_t>(r + count)][static_cast<size_t>(col)] = m.Cell(r, col);
  for (int r = at; r < at + count; ++r) m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(col)].clear();
  ClearAllMarks(m);
}

// Cells of one list taken out from row `at`; its items below move up. All marks are cleared.
void DeleteCells(TFileListModel& m, int side, int at, int count) {
  const int col = TFileListModel::ItemCol(side);
  // Runs from the top down, each cell taking the one count rows below. With 6 rows, at 2 and count
  // 2, row 2 takes row 4, row 3 takes row 5, and rows 4 and 5 become empty. The other list's items
  // stay where they are.
  for (int r = at; r < m.RowCount(); ++r)
    m.Grid.Cells[static_cast<size_t>(r)][static_cast<size_t>(col)] =
        r + count < m.RowCount() ? m.Cell(r + count, col) : std::string();
  ClearAllMarks(m);
  m.TrimTrailingRows();
}

// The marks of the rows in one line (one mark per row, joined by blanks), then their items, each
// line ended by CR LF.
std::string RowsText(const std::vector<std::vector<std::string>>& rows, int side) {
  std::string marks;
  std::string items;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The blank is added even beside an empty mark, so field n always belongs to row n: the marks
    // "*", "" and "*" give two stars with two blanks between them.
    if (i > 0) marks += ' ';
    marks += rows[i][static_cast<size_t>(TFileListModel::MarkCol(side))];
    items += rows[i][static_cast<size_t>(TFileListModel::ItemCol(side))] + "\r\n";
  }
  return marks + "\r\n" + items;
}

// Copies the rows lo to hi, both included, so the copy outlives their deletion from the grid.
std::vector<std::vector<std::string>> RowsOf(const TFileListModel& m, int lo, int hi) {
  return {m.Grid.Cells.begin() + lo, m.Grid.Cells.begin() + hi + 1};
}

// For n inserted rows callers ask for n + 1 lines: the first stands for the marks line, and replay
// takes the line count less one as the number of rows.
std::string EmptyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  return text;
}

// Field n (from 1) of a marks line.
std::string MarkField(const std::string& marks, int n) { return GetField(marks, " ", n); }

const std::string& LineOf(const std::vector<std::string>& lines, int i) {
  // Static because a reference to it is returned; a missing line thus reads as an empty text.
  static const std::string empty;
  return i >= 0 && i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : empty;
}

int LineCount(const std::vector<std::string>& lines) { return static_cast<int>(lines.size()); }

// The rows the range keys act on.
void KeyRange(const TFileListModel& m, int& lo, int& hi) {
  // Current row 4 with anchor 7 gives 4 to 7, whichever end was set first. An anchor below 1 or
  // past the last row is ignored and the range is the current row.
  lo = hi = m.Grid.Row;
  if (m.Anchor >= 1 && m.Anchor < m.RowCount()) {
    lo = std::min(m.Grid.Row, m.Anchor);
    hi = std::max(m.Grid.Row, m.Anchor);
  }
}

bool HasHistory() { return EDR && EDR->UndoPos >= 0 && EDR->UndoPos < static_cast<int>(EDR->UndoHistory.size()); }

}  // namespace

// ---- The history ----

void CutUpdateHistory(int length) {
  EnsureEditRec();
  auto& steps = EDR->UndoHistory;
  // With UndoPos 1 and five steps, two are kept and the three that could have been redone go. The
  // clamp keeps the erase within the vector when UndoPos does not fit it.
  const int keep = std::clamp(EDR->UndoPos + 1, 0, static_cast<int>(steps.size()));
  steps.erase(steps.begin() + keep, steps.end());
  auto total = [&steps] {
    long long sum = 0;
    for (const auto& s : steps) sum += s->Size();
    return sum;
  };
  const long long added = static_cast<long long>(length) + kStepOverhead;
  const long long budget = EDR->ResultListMax;
  if (total() + added > budget) {
    do {
      // Rounding up makes five steps lose three and a single step lose itself, so the loop ends. A
      // step larger than the whole budget empties the history and is still appended.
      steps.erase(steps.begin(), steps.begin() + static_cast<long>((steps.size() + 1) / 2));
    } while (!steps.empty() && total() + added >= budget);
  }
  steps.push_back(MakeOwned<TUndoEntry>());
  EDR->UndoPos = static_cast<int>(steps.size()) - 1;
}

void PushUpdateHistory(const std::string& first, const std::string& second, int kind, bool structural,
                       bool deletion, int row) {
  if (ScriptRunning) return;
  CutUpdateHistory(static_cast<int>(first.size() + second.size()));
  TUndoEntry& e = *EDR->UndoHistory[static_cast<size_t>(EDR->UndoPos)];
  e.Kind = kind;
  e.Structural = structural;
  e.Deletion = deletion;
  e.Row = row;
  e.First = ListFileLines(first);
  // The length is that of the raw text with its line ends, the same number that went to
  // CutUpdateHistory, not the sum of the split lines.
  e.FirstLength = static_cast<int>(first.size());
  e.Second = ListFileLines(second);
  e.SecondLength = static_cast<int>(second.size());
}

void StepUpdateHistory(int direction) {
  if (!HasHistory() || !FileLists) return;
  TFileListModel& m = *FileLists;
  const TUndoEntry& e = *EDR->UndoHistory[static_cast<size_t>(EDR->UndoPos)];
  m.EnsureRows(e.Row + 1);
  m.Grid.Row = e.Row;
  // Kind 1 gives side 0 and kind 2 side 1; for kind 0 the result is -1 and must not be used as a
  // side.
  const int side = e.Kind - 1;
  if (e.Kind == 1 || e.Kind == 2) {
    m.Grid.Col = TFileListModel::ItemCol(side);
    m.SelectRightList = side;
  }
  if (!e.Structural) {
    const std::string& text = direction == 0 ? LineOf(e.Second, 0) : LineOf(e.First, 0);
    // Kinds 1 and 2 give columns 2 and 3, the items between the mark columns 1 and 4.
    m.Grid.Cells[static_cast<size_t>(e.Row)][static_cast<size_t>(e.Kind + 1)] = text;
  } else if ((direction == 0) != e.Deletion) {
    // Undoing an insertion or redoing a deletion takes rows out.
    if (e.Kind == 0) {
      // The same row number is deleted again and again, because the rows below move up into it. On
      // the last row nothing follows, so one deletion is enough.
      const int count = e.Row == m.LastRow() ? 1 : LineCount(e.First) - 1;
      for (int i = 0; i < count; ++i) DeleteTableRow(m, e.Row);
    } else {
      DeleteCells(m, side, e.Row, LineCount(e.Kind == 1 ? e.First : e.Second) - 1);
    }
  } else if (e.Kind == 0) {
    // Undoing a deletion or redoing an insertion puts rows back.
    for (int i = 1; i < LineCount(e.First); ++i) {
      const int row = e.Row + i - 1;
      InsertTableRows(m, row, 1);
      // The reference is taken after the insertion, which may move the rows in memory.
      auto& cells = m.Grid.Cells[static_cast<size_t>(row)];
      cells[ListColLeftMark] = MarkField(LineOf(e.First, 0), i);
      cells[ListColLeftItem] = LineOf(e.First, i);
      cells[ListColRightItem] = LineOf(e.Second, i);
      cells[ListColRightMark] = MarkField(LineOf(e.Second, 0), i);
    }
  } else {
    const std::vector<std::string>& lines = e.Kind == 1 ? e.First : e.Second;
    for (int i = 1; i < LineCount(lines); ++i) {
      const int row = e.Row + i - 1;
      InsertCells(m, side, row, 1);
      m.Grid.Cells[static_cast<size_t>(row)][static_cast<size_t>(TFileListModel::ItemCol(side))] = lines[static_cast<size_t>(i)];
      m.Grid.Cells[static_cast<size_t>(row)][static_cast<size_t>(TFileListModel::MarkCol(side))] = MarkField(lines[0], i);
    }
  }
  // Taking rows out moved the current row, and the anchor may now point at a different row, so
  // both are set anew.
  m.Grid.Row = e.Row;
  m.Anchor = -1;
  m.Refresh();
}

bool CanUndoListEdit() { return HasHistory(); }

bool CanRedoListEdit() {
  // After the first step has been undone UndoPos is -1, and step 0 can be redone.
  return EDR && EDR->UndoPos + 1 >= 0 && EDR->UndoPos + 1 < static_cast<int>(EDR->UndoHistory.size());
}

bool UndoListEdit() {
  if (!CanUndoListEdit()) return false;
  StepUpdateHistory(0);
  --EDR->UndoPos;
  return true;
}

bool RedoListEdit() {
  if (!CanRedoListEdit()) return false;
  ++EDR->UndoPos;
  StepUpdateHistory(1);
  return true;
}

// ---- The keys ----

int ListKeyRowCount() {
  if (!FileLists) return 1;
  int lo = 0;
  int hi = 0;
  KeyRange(*FileLists, lo, hi);
  return hi - lo + 1;
}

bool ApplyListKey(TListKey key) {
  TFileListModel& m = EnsureFileLists();
  int lo = 0;
  int hi = 0;
  KeyRange(m, lo, hi);
  const int count = hi - lo + 1;
  const int side = m.SelectRightList;
  switch (key) {
    case TListKey::Enter: {
      // Read before the grid grows: the step begins at the old last row, and undo deletes from
      // there.
      const int row = m.LastRow();
      m.EnsureRows(m.RowCount() + count);
      // The first of the empty rows at the end is current, in the list being edited: what is
      // typed next goes there, never into a row below the one Enter was pressed on.
      m.Grid.Row = m.LastRow();
      while (m.Grid.Row > 1 && m.RowEmpty(m.Grid.Row - 1)) --m.Grid.Row;
      m.Grid.Col = TFileListModel::ItemCol(side);
      PushUpdateHistory(EmptyLines(count + 1), EmptyLines(count + 1), 0, true, false, row);
      break;
    }
    case TListKey::AltIns:
      InsertTableRows(m, lo, count);
      m.Grid.Row = lo;
      PushUpdateHistory(EmptyLines(count + 1), EmptyLines(count + 1), 0, true, false, lo);
      break;
    case TListKey::AltDel: {
      // Copied before the deletion, which may stop early. If rows 3 to 6 are chosen and 6 is the
      // trailing empty row, three are deleted and the copy is cut to three, so undo restores just
      // those.
      std::vector<std::vector<std::string>> rows = RowsOf(m, lo, hi);
      int deleted = 0;
      // The trailing empty row stays: taking it out would only bring it back.
      while (deleted < count && !(lo == m.LastRow() && m.RowEmpty(lo)) && DeleteTableRow(m, lo)) ++deleted;
      if (deleted == 0) return false;
      rows.resize(static_cast<size_t>(deleted));
      m.Grid.Row = std::min(lo, m.LastRow());
      PushUpdateHistory(RowsText(rows, 0), RowsText(rows, 1), 0, true, true, lo);
      break;
    }
    case TListKey::ShiftAltIns:
      InsertCells(m, side, lo, count);
      m.Grid.Row = lo;
      PushUpdateHistory(EmptyLines(count + 1), EmptyLines(count + 1), side + 1, true, false, lo);
      break;
    case TListKey::ShiftAltDel: {
      // The marks are cleared first, so the step holds none and undo brings none back.
      ClearAllMarks(m);
      const std::string taken = RowsText(RowsOf(m, lo, hi), side);
      DeleteCells(m, side, lo, count);
      // DeleteCells trims empty rows at the end, so row lo may be gone.
      m.Grid.Row = std::min(lo, m.LastRow());
      PushUpdateHistory(side == 0 ? taken : "\r\n", side == 0 ? "\r\n" : taken, side + 1, true, true, lo);
      break;
    }
    case TListKey::CtrlC:
    case TListKey::CtrlV: {
      // For CtrlV the string carries the clipboard in; for CtrlC it starts empty and brings the
      // cells' text out.
      std::string clipboard = key == TListKey::CtrlV ? Ui().ClipboardText() : std::string();
      if (!GridRowKey(m.Grid, key == TListKey::CtrlC ? GridKey::CtrlC : GridKey::CtrlV, ListColCount, clipboard))
        return false;
      if (key == TListKey::CtrlC) {
        Ui().SetClipboardText(clipboard);
        // Copying changes no cell, so it returns before the anchor is reset and the chosen range
        // stays.
        return true;
      }
      break;
    }
  }
  m.Anchor = -1;
  m.Refresh();
  return true;
}

void RecordListCellEdit(int row, int col, const std::string& oldText) {
  if (!FileLists || (col != ListColLeftItem && col != ListColRightItem)) return;
  if (row < 1 || row >= FileLists->RowCount()) return;
  // The cell must already hold the new text when this is called; an unchanged text gives no step.
  const std::string& now = FileLists->Cell(row, col);
  if (now != oldText) PushUpdateHistory(now, oldText, col == ListColLeftItem ? 1 : 2, false, false, row);
}

void ToggleListMark(int row, int col) {
  if (!FileLists || (col != ListColLeftMark && col != ListColRightMark)) return;
  // A mark text other than "*" also becomes "*".
  FileLists->SetCell(row, col, FileLists->Cell(row, col) == "*" ? std::string() : std::string("*"));
}

void AddListRowAtEnd() {
  TFileListModel& m = EnsureFileLists();
  if (AddGridRowAtEnd(m.Grid, ListColCount)) m.Refresh();
}

/*
 * Changes a table by whole rows or columns and converts cell sizes, ruler markers and the recent
 * file list to and from their outside forms. The row and column commands open a TTableStepScope
 * that lasts to the end of the function, then pass the table through Axis to one helper, so an
 * edit to Insert, Delete, Sort or Swap acts on rows and columns alike. These helpers move text by
 * copying lines over one another, which makes the order of copying matter. The markers and the
 * recent list stand apart and keep state of their own.
 */
#include "markup/TableCommands.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <climits>

#include "foundation/Fields.h"
#include "foundation/IniFile.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "markup/TableModel.h"

namespace {

// The table seen along one direction: "lines" are rows (cells across the columns) or columns
// (cells down the rows), so each command is written once for both.
struct Axis {
  // Held by reference, so an Axis must not outlive its table; the commands build one for a single
  // call. The const on the methods below covers the Axis alone: its setters still change the
  // table.
  TTableModel& t;
  bool rows;  // lines are rows

  int Lines() const { return rows ? t.RowCount() : t.ColCount(); }
  int Across() const { return rows ? t.ColCount() : t.RowCount(); }
  int Fixed() const { return rows ? t.FixedRows() : t.FixedCols(); }
  int FixedAcross() const { return rows ? t.FixedCols() : t.FixedRows(); }
  void SetLines(int n) const { rows ? t.SetRowCount(n) : t.SetColCount(n); }
  void SetFixed(int n) const { rows ? t.SetFixedRows(n) : t.SetFixedCols(n); }
  // The model takes the column first, so the arguments change places when lines are rows: Cell(4,
  // 1) then reads column 1 of row 4.
  const std::string& Cell(int line, int k) const { return rows ? t.Cell(k, line) : t.Cell(line, k); }
  void SetCell(int line, int k, const std::string& s) const { rows ? t.SetCell(k, line, s) : t.SetCell(line, k, s); }
  std::vector<std::string> LineCells(int line) const {
    std::vector<std::string> cells;
    for (int k = 0; k < Across(); ++k) cells.push_back(Cell(line, k));
    return cells;
  }
  void SetLineCells(int line, const std::vector<std::string>& cells, int from = 0) const {
    for (int k = from; k < static_cast<int>(cells.size()); ++k) SetCell(line, k, cells[static_cast<size_t>(k)]);
  }
};

bool Insert(const Axis& a, int line) {
  const int n = a.Lines();
  if (n >= TTableModel::MaxCount || line < 0 || line >= n) return false;
  a.SetLines(n + 1);
  for (int i = n; i > line; --i) a.SetLineCells(i, a.LineCells(i - 1));
  a.SetLineCells(line, std::vector<std::string>(static_cast<size_t>(a.Across())));
  return true;
}

void Delete(const Axis& a, int line) {
  const int n = a.Lines();
  if (line < 0 || line >= n || n == 1) return;
  for (int i = line; i < n - 1; ++i) a.SetLineCells(i, a.LineCells(i + 1));
  a.SetLines(n - 1);
}

bool InsertFixed(const Axis& a) {
  const int fixed = a.Fixed();
  // The fixed count is zero during the insertion, so both ways out must set it again: the old
  // value after a refusal, one more after success.
  a.SetFixed(0);
  if (!Insert(a, 0)) {
    a.SetFixed(fixed);
    return false;
  }
  a.SetFixed(fixed + 1);
  return true;
}

bool DeleteFixed(const Axis& a) {
  const int fixed = a.Fixed();
  if (fixed == 0) return false;
  a.SetFixed(0);
  Delete(a, 0);
  a.SetFixed(fixed - 1);
  return true;
}

void Sort(const Axis& a, int key, bool descending) {
  QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Digits compare as characters, not by value, so a cell "10" comes before "9".
  collator.setNumericMode(false);
  struct Entry {
    int line;
    QString text;
    // The line's index from 0 as text, which breaks ties. No two entries share it, so the
    // comparison below leaves no equal pairs.
    std::string number;
  };
  std::vector<Entry> order;
  for (int i = a.Fixed(); i < a.Lines(); ++i) order.push_back({i, ToQt(a.Cell(i, key)), std::to_string(i)});
  std::stable_sort(order.begin(), order.end(), [&](const Entry& x, const Entry& y) {
    const int c = collator.compare(x.text, y.text);
    return c != 0 ? c < 0 : x.number < y.number;
  });
  if (descending) std::reverse(order.begin(), order.end());

  // The lines are all read out before the first is written back, because the targets are the same
  // lines and writing at once would destroy text a later entry still needs.
  std::vector<std::vector<std::string>> cells;
  for (const Entry& e : order) cells.push_back(a.LineCells(e.line));
  for (size_t i = 0; i < cells.size(); ++i) a.SetLineCells(a.Fixed() + static_cast<int>(i), cells[i]);
}

bool Swap(const Axis& a, int line, int step, bool withFixed) {
  const int other = line + step;
  if (line < 0 || line >= a.Lines() || other < 0 || other >= a.Lines()) return false;
  if (a.Fixed() != 0 && other < a.Fixed()) return false;
  // For columns swapped without the fixed zone this is the number of fixed rows: with 1 fixed row,
  // the cells in row 0 stay and those from row 1 on change places.
  const int from = withFixed ? 0 : a.FixedAcross();
  const std::vector<std::string> first = a.LineCells(line);
  a.SetLineCells(line, a.LineCells(other), from);
  a.SetLineCells(other, first, from);
  return true;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Each command is one step of the table's history.
bool InsertTableRow(TTableModel& table, int row) {
  TTableStepScope step(table);
  return Insert({table, true}, row);
}
bool InsertTableCol(TTableModel& table, int col) {
  TTableStepScope step(table);
  return Insert({table, false}, col);
}
void DeleteTableRow(TTableModel& table, int row) {
  TTableStepScope step(table);
  Delete({table, true}, row);
}
void DeleteTableCol(TTableModel& table, int col) {
  TTableStepScope step(table);
  Delete({table, false}, col);
}
bool InsertFixedRow(TTableModel& table) {
  TTableStepScope step(table);
  return InsertFixed({table, true});
}
bool InsertFixedCol(TTableModel& table) {
  TTableStepScope step(table);
  return InsertFixed({table, false});
}
bool DeleteFixedRow(TTableModel& table) {
  TTableStepScope step(table);
  return DeleteFixed({table, true});
}
bool DeleteFixedCol(TTableModel& table) {
  TTableStepScope step(table);
  return DeleteFixed({table, false});
}

std::string TableLimitText(bool rows) {
  // The 100 is part of both texts and not taken from TTableModel::MaxCount, so a new limit needs
  // new texts and translations.
  return TranslateStr(rows ? "Таблица не может иметь больше 100 строк" : "Таблица не может иметь больше 100 столбцов");
}

void ClearTableCells(TTableModel& table, TableClear what, int col, int row) {
  TTableStepScope step(table);
  const bool info = what == TableClear::Info || what == TableClear::InfoRow || what == TableClear::InfoCol;
  for (int c = 0; c < table.ColCount(); ++c)
    for (int r = 0; r < table.RowCount(); ++r) {
      // A cell is fixed when its column or its row is. With 1 fixed column and 1 fixed row,
      // InfoRow on row 2 empties it from column 1 on, and InfoRow on row 0 empties nothing.
      if (info && (c < table.FixedCols() || r < table.FixedRows())) continue;
      if ((what == TableClear::Row || what == TableClear::InfoRow) && r != row) continue;
      if ((what == TableClear::Col || what == TableClear::InfoCol) && c != col) continue;
      table.SetCell(c, r, std::string());
    }
}

void SortTableRows(TTableModel& table, int col, bool descending) {
  TTableStepScope step(table);
  Sort({table, true}, col, descending);
}
void SortTableCols(TTableModel& table, int row, bool descending) {
  TTableStepScope step(table);
  Sort({table, false}, row, descending);
}
bool SwapTableCols(TTableModel& table, int col, int step, bool withFixed) {
  TTableStepScope scope(table);
  return Swap({table, false}, col, step, withFixed);
}
bool SwapTableRows(TTableModel& table, int row, int step, bool withFixed) {
  TTableStepScope scope(table);
  return Swap({table, true}, row, step, withFixed);
}

std::string TableDelimiterOfAnswer(const std::string& answer) {
  if (answer == "EOLN") return "\r\n";
  if (answer == "TAB") return "\t";
  return answer;
}

std::string TableCellSizesText(const TTableModel& table, bool widths) {
  std::string text;
  const int n = widths ? table.ColCount() : table.RowCount();
  for (int k = 0; k < n; ++k)
    text += std::to_string(k + 1) + ">" + std::to_string(widths ? table.ColWidth(k) : table.RowHeight(k)) + "  ";
  return text;
}

std::vector<std::string> ApplyTableCellSizes(TTableModel& table, const std::string& text, bool widths) {
  TTableStepScope step(table);
  const std::string items = CollapseBlanks(text, false);
  std::vector<std::string> bad;
  const int n = widths ? table.ColCount() : table.RowCount();
  size_t at = 0;
  for (int k = 1; k <= n; ++k) {
    std::string item;
    // Once the text is used up, at lies past its end and the remaining items stay empty, so they
    // are given back as bad.
    if (at <= items.size()) {
      const size_t end = std::min(items.find(' ', at), items.size());
      item = items.substr(at, end - at);
      at = end + 1;
    }
    // The number must match the item's place. For three columns, "1>64 3>80" sets the first, then
    // gives back "3>80" for place 2 and an empty item for place 3.
    const std::string head = std::to_string(k) + ">";
    const std::string digits = item.rfind(head, 0) == 0 ? item.substr(head.size()) : std::string();
    // A size that does not fit an int is no size either.
    if (!AllDigits(digits) || digits.size() > 9) {
      bad.push_back(item);
      continue;
    }
    // At most nine digits get here, so the value is no more than 999999999 and stoi cannot throw.
    const int size = std::stoi(digits);
    widths ? table.SetColWidth(k - 1, size) : table.SetRowHeight(k - 1, size);
  }
  return bad;
}

void TRulerMarkers::Toggle(int x, int charWidth) {
  if (charWidth <= 0 || x < 0) return;
  const int k = x / charWidth;
  const auto it = std::lower_bound(Markers.begin(), Markers.end(), k);
  if (it != Markers.end() && *it == k)
    Markers.erase(it);
  else
    Markers.insert(it, k);
  // Rebuilt from the characters, so a click snaps to them: at charWidth 8, x 20 gives position 2
  // and pixel 16. Exact edges left by FromColumns are rounded down here too.
  Pixels.clear();
  for (int m : Markers) Pixels.push_back(m * charWidth);
}

void TRulerMarkers::FromColumns(const TTableModel& table, int charWidth) {
  Clear();
  if (charWidth <= 0) return;
  int edge = 0;
  for (int c = 0; c < table.ColCount(); ++c) {
    edge += table.ColWidth(c);
    // Pixels keeps the exact edge and Markers rounds it down. Widths 50 and 30 at charWidth 8 give
    // pixels 50 and 80 but markers 6 and 10, and ToColumns gets 50 and 30 back.
    Pixels.push_back(edge);
    Markers.push_back(edge / charWidth);
  }
}

bool TRulerMarkers::ToColumns(TTableModel& table) const {
  if (Pixels.empty()) return false;
  TTableStepScope step(table);
  const int n = std::min(table.ColCount(), static_cast<int>(Pixels.size()));
  int from = 0;
  for (int i = 0; i < n; ++i) {
    table.SetColWidth(i, Pixels[static_cast<size_t>(i)] - from);
    from = Pixels[static_cast<size_t>(i)];
  }
  return true;
}

void TRulerMarkers::Clear() {
  Markers.clear();
  Pixels.clear();
}

namespace {
const char* const kRecentSection = "UtableFiles";
std::string RecentKey(int i) { return "Opf" + std::to_string(i + 1); }
}  // namespace

// The list has Count items from here on, empty ones included; Read and Write index it relying on
// that.
TTableRecentFiles::TTableRecentFiles() : entries_(Count) {}

void TTableRecentFiles::Read(const TIniFile& ini) {
  for (int i = 0; i < Count; ++i) entries_[static_cast<size_t>(i)] = ini.ReadString(kRecentSection, RecentKey(i), "");
  // Empty entries stand at the end.
  std::stable_partition(entries_.begin(), entries_.end(), [](const std::string& e) { return !e.empty(); });
}

void TTableRecentFiles::Write(TIniFile& ini) const {
  for (int i = 0; i < Count; ++i) ini.WriteString(kRecentSection, RecentKey(i), entries_[static_cast<size_t>(i)]);
}

void TTableRecentFiles::Opened(const std::string& path) {
  // One entry leaves before the new one goes in front, which keeps the length. From a, b and three
  // empty entries, opening c gives c, a, b and two empty ones.
  const auto it = std::find(entries_.begin(), entries_.end(), path);
  if (it != entries_.end())
    entries_.erase(it);
  else
    entries_.pop_back();
  entries_.insert(entries_.begin(), path);
  entries_.resize(Count);
}

std::vector<std::string> TTableRecentFiles::Prune(const std::function<bool(const std::string&)>& exists) {
  std::vector<std::string> kept;
  for (const std::string& e : entries_)
    if (!e.empty() && exists(e)) kept.push_back(e);
  // Copied before the padding, so the caller gets no empty entries while entries_ returns to Count
  // items.
  const std::vector<std::string> shown = kept;
  kept.resize(Count);
  entries_ = kept;
  return shown;
}

void TTableRecentFiles::Clear() { entries_.assign(Count, std::string()); }

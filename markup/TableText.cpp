/*
 * Writes a grid's cells to a text file and pours a text file back into the grid. Loading settles
 * the mode, reads the file into lines, works out the starting row and column, and passes them to
 * LoadLines, LoadCells or LoadArea. These reach the table through TGridView, which swaps rows and
 * columns so that each of them serves two modes. Cells and sizes change through the model's
 * setters, so a load can be undone as one step only if the caller holds a step open around it.
 */
#include "markup/TableText.h"

#include <algorithm>
#include <cerrno>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

namespace {

const std::string kCrLf = "\r\n";

std::string Join(const std::vector<std::string>& parts, const std::string& delim) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += delim;
    out += parts[i];
  }
  return out;
}

// The grid seen along one direction: "lines" are rows and "places" columns (byRows), or the
// other way round, so one routine serves the row-wise and the column-wise loads.
class TGridView {
 public:
  TGridView(TTableModel& table, bool byRows) : table_(table), byRows_(byRows) {}
  int Lines() const { return byRows_ ? table_.RowCount() : table_.ColCount(); }
  int Places() const { return byRows_ ? table_.ColCount() : table_.RowCount(); }
  // The setter stops at MaxCount, so the grid may still be smaller than n afterwards and callers
  // have to check.
  void GrowLines(int n) {
    if (n > Lines()) byRows_ ? table_.SetRowCount(n) : table_.SetColCount(n);
  }
  void GrowPlaces(int n) {
    if (n > Places()) byRows_ ? table_.SetColCount(n) : table_.SetRowCount(n);
  }
  void Set(int line, int place, const std::string& text) {
    byRows_ ? table_.SetCell(place, line, text) : table_.SetCell(line, place, text);
  }

 private:
  TTableModel& table_;
  bool byRows_;
};

// Modes 1 and 2: line k of the file fills grid line first + k from place p0.
bool LoadLines(TGridView grid, const std::vector<std::string>& lines, int first, int p0, const std::string& delim) {
  bool complete = true;
  for (size_t k = 0; k < lines.size(); ++k) {
    const int line = first + static_cast<int>(k);
    if (line >= TTableModel::MaxCount) return false;
    const std::vector<std::string> fields = SplitTableFields(lines[k], delim);
    const int n = static_cast<int>(fields.size());
    grid.GrowLines(line + 1);
    grid.GrowPlaces(p0 + n);
    // From place 98, five fields ask for 103 places and get 100: two are stored, three are
    // dropped, and the next lines still load.
    if (p0 + n > grid.Places()) complete = false;
    // A line with just one delimiter has one empty field, so it clears a single cell and does not
    // come here.
    if (n == 0) {
      for (int p = p0; p < grid.Places(); ++p) grid.Set(line, p, "");
      continue;
    }
    for (int i = 0; i < n && p0 + i < grid.Places(); ++i) grid.Set(line, p0 + i, fields[static_cast<size_t>(i)]);
  }
  return complete;
}

// Modes 21 and 22: line k of the file is the cell at place k of grid line `line`.
bool LoadCells(TGridView grid, const std::vector<std::string>& lines, int line) {
  // A start past the last possible line still counts as complete when the file has nothing to
  // place.
  if (line >= TTableModel::MaxCount) return lines.empty();
  if (!lines.empty()) grid.GrowLines(line + 1);
  for (size_t k = 0; k < lines.size(); ++k) {
    const int place = static_cast<int>(k);
    if (place >= TTableModel::MaxCount) return false;
    grid.GrowPlaces(place + 1);
    grid.Set(line, place, lines[k]);
  }
  return true;
}

// Modes 10 and 11: the fields fill the area line by line from (l0, p0); the grid keeps its size.
bool LoadArea(TGridView grid, const std::vector<std::string>& fields, int l0, int p0) {
  size_t k = 0;
  for (int line = l0; line < grid.Lines(); ++line)
    for (int p = p0; p < grid.Places(); ++p) {
      // Once the fields run out, the remaining cells keep their text. With no fields at all this
      // test is skipped, and the loop empties the whole area.
      if (!fields.empty() && k == fields.size()) return true;
      grid.Set(line, p, k < fields.size() ? fields[k] : "");
      ++k;
    }
  // An area of 6 cells takes 6 fields completely; with 7, k stops at 6 and the load is incomplete.
  return k >= fields.size();
}

}  // namespace

bool SaveTableCells(const TTableModel& table, const std::string& file, const std::string& delim, int mode) {
  if (mode != 0 && mode != 1) return false;
  const bool byRows = mode == 1;
  const int lines = byRows ? table.RowCount() : table.ColCount();
  const int places = byRows ? table.ColCount() : table.RowCount();
  std::string out;
  for (int l = 0; l < lines; ++l) {
    std::vector<std::string> cells;
    for (int p = 0; p < places; ++p) cells.push_back(byRows ? table.Cell(p, l) : table.Cell(l, p));
    out += Join(cells, delim) + kCrLf;
  }
  if (WriteFileAtomic(file, out)) return true;
  ReportFileNotWritten(file, errno);
  return false;
}

std::vector<std::string> SplitTableFields(const std::string& text, const std::string& delim) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  // An empty delim would match at the same position forever in the loop below.
  if (delim.empty()) return {text};
  size_t start = 0;
  for (size_t p = text.find(delim); p != std::string::npos; p = text.find(delim, start)) {
    fields.push_back(text.substr(start, p - start));
    start = p + delim.size();
  }
  fields.push_back(text.substr(start));
  // Only one empty field is removed: "a;b;" gives a and b, while "a;;" gives a and an empty field.
  if (fields.back().empty()) fields.pop_back();
  return fields;
}

std::string TableLoadStatusText(TableLoad result) {
  switch (result) {
    case TableLoad::Loaded:
      return TranslateStr("Файл загружен в Таблицу");
    case TableLoad::Incomplete:
      return TranslateStr("Неполная загрузка Таблицы из Файла");
    case TableLoad::Failed:
      break;
  }
  return {};
}

TableLoad LoadTableFromText(TTableModel& table, const std::string& file, bool includeFixed, int number,
                            const std::string& delim, int mode) {
  // The lines are cut at their ends before the fields are split, so CR LF would not be found
  // inside one; each line is taken as a cell instead.
  if (delim == kCrLf && (mode == 1 || mode == 2)) mode += 20;
  if (mode != 1 && mode != 2 && mode != 10 && mode != 11 && mode != 21 && mode != 22) return TableLoad::Failed;
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    ReportTableFileBusy(file);
    return TableLoad::Failed;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  const int c0 = includeFixed ? 0 : table.FixedCols();
  const int r0 = includeFixed ? 0 : table.FixedRows();
  // A number below 1 counts as 1. With two fixed rows left out, number 3 starts at grid row 4,
  // counted from 0.
  const int shift = std::max(number, 1) - 1;
  bool complete = true;
  switch (mode) {
    case 1:
      complete = LoadLines(TGridView(table, true), lines, r0 + shift, c0, delim);
      break;
    case 2:
      complete = LoadLines(TGridView(table, false), lines, c0 + shift, r0, delim);
      break;
    case 21:
      complete = LoadCells(TGridView(table, true), lines, r0 + shift);
      break;
    case 22:
      complete = LoadCells(TGridView(table, false), lines, c0 + shift);
      break;
    case 10:
      // Joining turns each line end into a field boundary: "a;b" and "c" become a, b, c, and an
      // empty line between them adds an empty field.
      complete = LoadArea(TGridView(table, true), SplitTableFields(Join(lines, delim), delim), r0, c0);
      break;
    case 11:
      complete = LoadArea(TGridView(table, false), SplitTableFields(Join(lines, delim), delim), c0, r0);
      break;
  }
  return complete ? TableLoad::Loaded : TableLoad::Incomplete;
}

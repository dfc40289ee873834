#pragma once
// The context table as the engine sees it: the plain model behind every context-table grid
// (the page block's table, the enlarged table, the editor's search tables). Row 0 of a grid is
// its title row; the model keeps the titles apart and the data rows in `Rows`, so grid row r is
// Rows[r - 1]. A window copies its grid into the model before a compile or a save and back
// after a load.
#include <array>
#include <string>
#include <vector>

struct ContextRow {
  std::string Number;   // column 0: the row's number (filled when a table is loaded)
  std::string Search;   // column 1: the search context (with its "|N.label[cond]|" header)
  std::string Replace;  // column 2: the replacement context
  std::string Name;     // column 3: the row's name
};

class ContextTable {
 public:
  std::array<std::string, 4> Titles;  // the title row
  std::vector<ContextRow> Rows;       // grid rows 1 .. RowCount-1
  // The column-2 title is empty: the table has no replacement column.
  bool SearchOnly = false;

  int RowCount() const { return static_cast<int>(Rows.size()) + 1; }
  // The row of grid index r (1-based, as the grid numbers its data rows).
  ContextRow& GridRow(int r) { return Rows[static_cast<size_t>(r - 1)]; }
  const ContextRow& GridRow(int r) const { return Rows[static_cast<size_t>(r - 1)]; }
  // A table of one search cell, as the service search compiles its pattern.
  static ContextTable OneRow(const std::string& search, const std::string& replace = {}) {
    ContextTable t;
    t.Rows.push_back({"", search, replace, ""});
    return t;
  }
};

#pragma once
// Tables of a special-set document: a line "[t](" file ")" in the first column places the table
// of a ".tbl" file of the table editor on the page: alone, in a row of tables, beside a picture,
// or with text flowing beside it.
//
//   [t](tables/prices.tbl)
//   [t](prices.tbl R{0:1}="Цены[br]за год" R{-1}=img:logo.png)
//
// The file is read through the table model and its ".tbl" reader (markup/TableFile.h), never
// through the table editor's window, so the typesetter runs without windows. Its name follows
// the picture rules (SpecPicturePath). After the name the line may carry cell settings
// "R{" rows "#" columns "}=" value: each merges a block of header cells under one text or an
// "img:" picture (see SpecTableDraw.h).
//
// Pass 1 (printer pixels) reads the table once to reserve its height: the sum of the row
// heights scaled, the spaces above and below (OffsTop and OffsDown, in quarters of the line
// height) and the title; tables in a row advance once, by the tallest; a table or row that does
// not fit starts the next page with its lines. A table alone that no page can hold is laid out in
// parts instead, from the page it comes to on: each part as many body rows as the page holds
// inside its margins, under the header (fixed) rows repeated; the title above stands over the
// first part, a title below under the last.
#include <functional>
#include <string>
#include <vector>

class TTableModel;

// One cell setting of a table line: the row range ("0:0" when the setting gives none), the
// column range and the value, as written.
struct SpecTableCellSetting {
  std::string Rows;
  std::string Cols;
  std::string Value;
};

// A part of a table taller than a page: its laid-out line is the table line followed by
//   " [tr](" first ":" last ")"
// the body rows first .. last (from 0, counted in the whole table) that the part draws under the
// header rows. The first part is the one whose first row is the first body row, the last the one
// that ends with the table's last row.
std::string SpecTablePartLine(const std::string& line, int first, int last);
// The line without a part's mark, and the part's rows; false (line unchanged) for a whole table.
bool TakeSpecTablePart(std::string& line, int& first, int& last);
// A table whose cells hold links: its laid-out line is the table line followed by
//   " [tk](" first ")"
// the number pass 1 registered its first link under (the others follow row after row, cell after
// cell), before a part's mark. The line without it, and that number; -1 (line unchanged) for none.
std::string SpecTableLinkLine(const std::string& line, int first);
int SpecTakeTableLinkMark(std::string& line);

// A table line read: the file name and the cell settings.
struct SpecTableLine {
  std::string File;
  std::vector<SpecTableCellSetting> Settings;
};
// The parts of a table line (leading blanks removed), split at blanks outside double quotes:
// with one field the name is the text between the first "(" and the first ")"; otherwise it is
// the first field after its "(", and every further field that begins with "R" is a cell
// setting: a final ")" dropped, the range between "R{" and "}" ("rows#cols", or the columns
// alone), the value after "=" without its surrounding double quotes.
SpecTableLine ReadSpecTableLine(const std::string& line);

// The table of the file named on a table line (found by SpecPicturePath) read into the table:
// false when the run must stop, after the message: a missing file ("Нет tbl-файла загрузки" and
// the path, or the name when it gives no path), one that cannot be read, or one with a value
// that is not a number (the reader's messages). Rows with more cells than the table's columns
// are set with its columns, and a file of more columns or rows than a table holds is set with
// as many as it holds; with tellWideRows (pass 1, so once a run) a warning names their lines
// (TableBeyondColumnsText, TablePastLimitText) and the run goes on.
bool LoadSpecTable(const std::string& name, TTableModel& table, bool tellWideRows = true);

// The width and height of the grid: the column widths and row heights of the table's columns
// and rows, each held to 0 .. SpecPictureSizeLimit (a damaged file cannot overflow the sums).
int SpecTableCellWidth(const TTableModel& table, int col);
int SpecTableCellHeight(const TTableModel& table, int row);
long long SpecTableGridWidth(const TTableModel& table);
long long SpecTableGridHeight(const TTableModel& table);

// The size step of the title and the cells: -1 with TitlSize, +1 with TitlSize1 (which wins).
int SpecTableSizeStep(const TTableModel& table);
// The title cut into its lines at line breaks and "[br]" marks; none for an empty title.
std::vector<std::string> SpecTableTitleLines(const TTableModel& table);

// ---- Registration points ----
// Clears the table editor's table-changed flag while that window exists; called when pass 1
// ends and when the page viewer closes. Unset: no table editor.
extern std::function<void()> SpecClearTableEditorChanged;

// The text beside a table, filled by the text-beside layout. Pass 1 calls it when a text line
// follows a table (the table line written, SourceIndex still at it) with the table's height and
// advance in printer pixels, its back count and whether another table follows in its row; it
// places the table and writes the beside block. Unset: the text is set below the table.
extern std::function<bool(int height, int advance, int backCount, bool tableFollows)> SpecTableTextBeside;
// The drawing passes call it right after a table line when text beside it follows (TableBeside
// and TextBeside set); it finds the table in SpecRun(): TableLeft, TableTop, TableRight,
// TableBottom, TableOffsLeft, TableOffsRight, TableCentredLeft, TableBesideOffset, LineAdvance.
extern std::function<bool()> SpecDrawTableTextBeside;

// Sets the table handlers of pass 1 and of the drawing passes.
void InstallSpecTables();

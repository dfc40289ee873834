#pragma once
// The ".tbl" file: the one table format, read by the table editor, the exports, the spreadsheet
// and web exchange and the typesetter, each into a model of its own.
//
// Windows-1251 text, one item a line, lines ending in CR LF. Every line but the cell lines is
// a key line, the key, ">" and the value; the writer always writes, in this order:
//   ColCount RowCount FixedCols FixedRows OffsLeft OffsRight OffsTop OffsDown   decimal numbers
//   the fourteen flags (TableFlagKeys)                                          "0" or "1"
//   TitleText      the title, only when it is not empty
//   ColWidths      every column's width in pixels, each followed by ";"
//   RowHeights     every row's height in pixels, each followed by ";"
// then one line per cell of the grid, column by column (column 0 rows 0 to RowCount - 1, then
// column 1, ...): column + "," + row + ">" + text, empty cells too.
// Line breaks in the title and the cells are written as "#13" (CR) and "#10" (LF); a text that
// itself holds "#13" or "#10" reads back with a line break in their place.
#include <string>
#include <vector>

class TTableModel;

// The bytes of the ".tbl" file of the table.
std::string FormatTableFile(const TTableModel& table);

// A line of a ".tbl" file: its number from 1 and its text.
struct TTableFileLine {
  int Line = 0;
  std::string Text;
};

// What reading the lines of a ".tbl" file came to.
struct TTableReadResult {
  bool Ok = true;
  int Line = 0;          // when not Ok: the line at fault, from 1
  std::string LineText;  // that line
  std::string Value;     // the text that is not a number
  // When Ok: the rows of the table that have more cells than its columns (a cell line of the
  // row names a column at or past ColCount): the first such line of each row, rows in order.
  // The model keeps those cells beyond its columns (TableModel.h), where no reader of the
  // table shows them.
  std::vector<TTableFileLine> BeyondColumns;
  // When Ok: every cell line of those rows past the columns, the first ones named above included.
  int CellsBeyondColumns = 0;
  // When Ok: the column and row counts the file gives (its last "ColCount>" and "RowCount>"
  // lines; 0 without one), which the table takes only up to TTableModel::MaxCount, and the
  // file's first cell line in a column (row) past that limit (Line 0 when no cell line names one).
  int FileColCount = 0;
  int FileRowCount = 0;
  TTableFileLine FirstColPastLimit;
  TTableFileLine FirstRowPastLimit;
};
// Resets the table (ResetTableForm), empties its cells, clears its undo history and applies the
// lines in turn. A line is split at its first ">" into key and value (a line without ">" is
// skipped); keys are compared exactly. Sizes and margins are set through the model's clamping;
// a flag "0" turns it off, "1" on, any other number leaves it; TitleText is decoded. ColWidths
// and RowHeights give field k (split at ";") to column (row) k for every column (row) the table
// has at that moment, so "ColCount>" must come first. Any other key holding "," is a cell: the
// column before the first ",", the row after it; a cell outside 0..99 is skipped. Other keys
// are skipped; a key that comes again overrides the earlier line. A value that is not a decimal
// number where one is expected (a missing width field included) ends the reading there; what
// was applied before stays.
TTableReadResult ParseTableFile(TTableModel& table, const std::string& bytes);

// Writes the table as a ".tbl" file, through a temporary file and a rename, so a failed write
// leaves the former file whole. A failure is reported with its reason (ReportFileNotWritten)
// and gives false.
bool WriteFileTable(const TTableModel& table, const std::string& file);
// Fills the table from a ".tbl" file; true when the whole file was read.
// A missing file: the warning "Нет tbl-файла загрузки" with its name; a file that cannot be
// read: the error "Файл ... занят другим Приложением"; the table is untouched in both cases.
// A value that is not a number is reported with the file, the line's number and the line; the
// table keeps what the lines before it set.
// With read, what the reading came to.
bool ReadFileTable(TTableModel& table, const std::string& file, TTableReadResult* read = nullptr);

// The warning about the rows of a table file with more cells than the table's columns
// (TTableReadResult::BeyondColumns, at least one): the file, the column count, and the lines
// of the first few rows as "строка " + number + ": " + the line, as a bad number is named, then
// how many more cells past the columns there are when they are more than the lines named.
std::string TableBeyondColumnsText(const std::string& file, const TTableModel& table, const TTableReadResult& read);

// The warning about the columns and rows a table file gives past the most a table holds
// (TTableReadResult::FileColCount, FileRowCount above TTableModel::MaxCount): the file, the count
// it gives and the limit, the first cell line of them, and how many were left out; empty when
// the file stays within the limit.
std::string TablePastLimitText(const std::string& file, const TTableReadResult& read);

// Reports a table or text file that could not be opened for reading:
// "Файл " + name + line break + "занят другим Приложением", as an error.
void ReportTableFileBusy(const std::string& file);

#pragma once
// Exchange of the table with spreadsheet workbooks (".xlsx"): the grid written as a complete
// workbook, and the first sheet of a workbook read back into the grid.
//
// Every export writes a new workbook "Books/Таблица<N>.xlsx" of the program folder, N the next
// number no file there has yet: an existing workbook is never replaced. Texts cross as UTF-8.
#include <functional>
#include <map>
#include <string>
#include <utility>

class TTableModel;
struct lxw_workbook;
struct lxw_worksheet;

// The number a cell's text reads as (the whole text, a decimal comma taken as "."); false for
// any other text.
bool CellNumber(const std::string& text, double& value);

// Adds more to a workbook after the table's sheet is written (named sheetName, UTF-8); false
// when that fails, and the workbook is then not kept.
using WorkbookAddition = std::function<bool(lxw_workbook* book, lxw_worksheet* sheet, const std::string& sheetName)>;

// The sheet name of a table title: blanks and control characters at both ends dropped, line
// breaks written as "#13" and "#10", each of * / : ? [ \ ] made a blank, runs of blanks made one,
// cut to 29 characters; an empty title gives "Без_заголовка" (translated). Then n follows, after
// "_" when the name holds a blank ("a:b/c", 1 gives "a b c_1"). At most 31 characters.
std::string TableSheetName(const std::string& title, int n);

// The next free workbook of a folder (ending with "/"): folder + "Таблица" (translated) + N +
// ".xlsx" for the smallest N from 1 that names no file; its number in n.
std::string NextTableWorkbook(const std::string& folder, int& n);

// Writes the table as a workbook of one sheet named TableSheetName(title, n): with the fixed
// zone its cells fill the sheet from "A1", without it the information zone does. With numeric
// the information zone's cells that read as decimal numbers (a decimal comma taken as ".") are
// written as numbers, every other cell as its text. Every column is bold and right-aligned,
// 14 characters wide; a written fixed zone is blue and left-aligned and makes the columns 31
// wide. The outer edges always have lines; the inner horizontal (vertical) lines follow the
// information zone's option when the sheet has more than one row (column). The file is written
// under a temporary name and renamed, so no half-written workbook is left. False on failure,
// with errno the system's code when the file could not be written (0 for any other failure).
[[nodiscard]] bool WriteTableWorkbook(const TTableModel& table, const std::string& file, bool includeFixed,
                                      bool numeric, int n, const WorkbookAddition& addition = {});
// The error of a workbook that was not written: "Ошибка записи : Таблица -> Excel", and when
// err (WriteTableWorkbook's errno) names the reason, the file and the reason on lines of their own.
std::string WorkbookWriteError(const std::string& file, int err);

// The first sheet of a workbook as the import sees it.
struct TWorkbookSheet {
  std::string Name;                                 // Windows-1251
  int Rows = 0;                                     // the last used row, from 1
  int Cols = 0;                                     // the last used column, from 1
  std::map<std::pair<int, int>, std::string> Cells;  // (row, column) from 1 -> text
  // Lines between the rows (columns) of the used range: some cell has one inside it.
  bool HorzLines = false;
  bool VertLines = false;
};
// Reads the first sheet (its last used cell: the sheet's recorded range or its last cell, a
// cell with only a format included): shared and inline strings, numbers (the shortest text that reads back
// as the same number, with "."), booleans ("1"/"0") and formula results. A number whose cell format
// shows a date or a time comes in as the workbook shows it, in the Russian form: "ДД.ММ.ГГГГ",
// "ЧЧ:ММ" or "ЧЧ:ММ:СС" as the format shows seconds, a date and a time apart by a blank; hours
// past a day where the format counts them ("[h]"). False with the reason
// in error for a file that is no workbook (not a zip archive, parts missing or unreadable).
[[nodiscard]] bool ReadTableWorkbook(const std::string& file, TWorkbookSheet& sheet, std::string& error);

// Puts a sheet into the table: keepFixed keeps the table's fixed zone and places the sheet after
// it, else the fixed zone goes and the sheet starts at the first cell. The table takes the
// sheet's size (with the kept zone), the title the sheet's name, the information zone's lines
// the sheet's inner lines. A sheet beyond 100 rows or
// columns is cut; false then.
bool PutWorkbookSheet(TTableModel& table, const TWorkbookSheet& sheet, bool keepFixed);

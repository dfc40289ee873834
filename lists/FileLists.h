#pragma once
// The left and right file lists of the page block.
//
// Both lists live in one grid of five columns, the model behind the grid sgFileInfo of the list
// window (TFormUpdateFile). The window is only a view: every function here works on the model
// whether or not the window was ever created or shown, so list building, file operations, block
// functions and scripts use the lists through this header alone.
//
//   column 0 "NN"            row number; blank on the trailing empty row
//   column 1 "<>"            mark of the left item: "*" or empty
//   column 2 "ЛЕВЫЙ СПИСОК"  left list item
//   column 3 "ПРАВЫЙ СПИСОК" right list item
//   column 4 "<>"            mark of the right item
//
// Row 0 is the header row. Row r (r >= 1) holds item r of the left list and item r of the right
// list. A list's items are the cells of its column from row 1 down to its last non-empty cell;
// empty cells between them are empty items. The grid always ends with a row that is empty in
// both lists. An item is a path text: a full path, or one relative to the base directory of the
// list or file-operation tab; items are not checked when they are stored.
//
// The list counters LeftListRowCount and RightListRowCount (shared state) are kept equal to the
// row of the list's last non-empty item + 2 (2 for an empty list) after every change made here.
//
// Side arguments: 0 the left list, 1 the right list.
//
// The list file: Windows-1251 text, one item a line, every line ended by CR LF, no header and no
// marks; an empty item is an empty line. A file without any CR is read with LF line ends. The
// name "Clipboard" (any letter case) stands for the clipboard, exchanged through the work file
// "_tmpf.txt" of the program folder.
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/InputHelpers.h"

// Columns of the list grid.
enum : int {
  ListColNumber = 0,
  ListColLeftMark = 1,
  ListColLeftItem = 2,
  ListColRightItem = 3,
  ListColRightMark = 4,
  ListColCount = 5,
};

// Which rows SaveFileList writes.
enum : int {
  ListRowsAll = 0,       // every row
  ListRowsMarked = 1,    // rows whose mark is exactly "*"
  ListRowsUnmarked = 2,  // every other row
};

class TFileListModel {
 public:
  TFileListModel();

  // The cells, with the current row and column (Row 1.., Col 0..4).
  TGridCells Grid;
  // The far row of a range of rows selected in the window, -1 when none (ListSelectionAnchor).
  int Anchor = -1;
  // The current list: 0 left, 1 right.
  int SelectRightList = 0;
  // The menus' modes, [UpdateFile] LRead/RRead and LWrite/RWrite: append on load, on write.
  bool AppendLoad[2] = {false, false};
  bool AppendWrite[2] = {false, false};
  // The name of the file each list was last loaded from (as on disk); empty after a load from
  // the clipboard.
  std::string LeftListFileName;
  std::string RightListFileName;
  // Column widths in pixels: the headers of loaded lists are shortened to fit their column.
  int ColWidths[ListColCount] = {22, 18, 219, 252, 20};
  // The last status text of the list operations (the window's status bar shows it).
  std::string StatusText;

  // The view's hooks: a change of one cell, and any other change (rows, headers, current row).
  std::function<void(int row, int col)> CellChanged;
  std::function<void()> Changed;
  // A list was cleared (the window hides its in-place editor when it stands on that column).
  std::function<void(int side)> ListCleared;
  // The status text changed.
  std::function<void(const std::string&)> StatusChanged;

  int RowCount() const { return Grid.RowCount(); }
  int LastRow() const { return Grid.RowCount() - 1; }
  // The cell's text; empty outside the grid.
  const std::string& Cell(int row, int col) const;
  // Writes one cell; a non-empty item on the last row adds the trailing empty row.
  void SetCell(int row, int col, const std::string& text);
  // Column of a list's items and of its marks.
  static int ItemCol(int side) { return side == 0 ? ListColLeftItem : ListColRightItem; }
  static int MarkCol(int side) { return side == 0 ? ListColLeftMark : ListColRightMark; }
  // Row of the list's last non-empty item, 0 when the list is empty.
  int LastItemRow(int side) const;
  // Row r is empty in both lists.
  bool RowEmpty(int row) const;
  // The list's items, rows 1 .. its last non-empty item.
  std::vector<std::string> Items(int side) const;
  const std::string& ListFileName(int side) const { return side == 0 ? LeftListFileName : RightListFileName; }

  // Adds empty rows until the grid has at least n rows.
  void EnsureRows(int n);
  // Removes trailing rows empty in both lists until one remains.
  void TrimTrailingRows();
  // Renumbers column 0, makes the grid end with an empty row, keeps the current row inside the
  // grid, updates the counters and the context language's view of the lists and tells the view.
  void Refresh();
  // The status bar text.
  void SetStatus(const std::string& text);

  // Header of a list column: "ЛЕВЫЙ СПИСОК" / "ПРАВЫЙ СПИСОК" (plain), or the prefix "ЛЕВЫЙ
  // ФАЙЛ: " / "ПРАВЫЙ ФАЙЛ: " with the source name shortened to the column.
  void SetPlainHeader(int side);
  void SetFileHeader(int side, const std::string& source);
  // A header naming a file is built again for the current column width (the " + ..." of
  // appending loads is dropped); a plain header stays.
  void RebuildHeaders();
  // The source name a file header was built from.
  const std::string& HeaderSource(int side) const { return headerSource_[side]; }

 private:
  void UpdateCounters();
  std::string headerSource_[2];
  bool fileHeader_[2] = {false, false};
};

// The lists, or nullptr while the list window was never created (or was closed for good).
extern std::unique_ptr<TFileListModel> FileLists;
// Creates the lists on first use: two empty lists, the counters 2, the modes read from
// [UpdateFile] of "Korvix.ini".
TFileListModel& EnsureFileLists();
// Writes the modes to [UpdateFile] and frees both lists (the window's close for good).
void FreeFileLists();
// The lists as they are now (items, marks, headers, file names, current cell), and back: the
// function returned puts them back in place of whatever the lists hold then, the view's hooks
// staying those in force. Lists that did not exist come back as two empty lists.
std::function<void()> KeepFileLists();
// The modes as "Korvix.ini" keeps them.
void ReadFileListSettings(TFileListModel& lists);
void WriteFileListSettings(const TFileListModel& lists);

// ---- The list functions the other subsystems call ----

// Empties the list and its marks, gives it its plain header and the counter 2, removes surplus
// trailing empty rows and makes row 1 current.
void ClearFileList(int side);
// Appends the source list's rows 1 .. (counter - 2), empty items included, to the other list
// after its last item; marks are not copied and the other list is never cleared here.
void DuplicateFileList(int side);
// Loads a list file (or "Clipboard") into a list: without append it replaces the whole list
// (items and marks) and the header names the file; with append the items follow the list's last
// item and the header gains " + ...". The row of the first loaded item becomes current unless a
// script runs. A missing file is reported ("Файл не существует") and changes nothing. True when
// the list was loaded.
bool LoadFileList(const std::string& name, int side, bool append);
// Puts the items in place of the whole list (items and marks) under its plain header, as a run
// that writes into a list leaves it; the list names no file then.
void ReplaceFileList(int side, const std::vector<std::string>& items);
// Writes rows 1 .. the list's last non-empty item (row 1 for an empty list) of the chosen kind
// (ListRowsAll, ListRowsMarked, ListRowsUnmarked) to a file, appending or anew, or to the
// clipboard. Without lists: the warning "Не задан какой-либо список". True when written.
bool SaveFileList(const std::string& name, bool append, int side, int rowKind);
// Every item of the list is empty (true also when there are no lists).
bool IsFileListEmpty(int side);
// Deletes the rows text names ("N" or "N1..N2", blanks around the numbers allowed) from one list:
// the items below move up, marks and the other list stay. A text that is not such a number or
// range is reported as an error (ShowMsg kind 2, which stops a running script) and nothing is
// deleted. True when the text was valid.
// (The asking form, DeleteListRows(side), is one of the list commands: ListCommands.h.)
bool DeleteListRows(int side, const std::string& rowsText);

// Parses "N" or "N1..N2"; false when either number is not decimal digits.
bool ParseListRowRange(const std::string& text, int& first, int& last);
// The lines of a list file: CR LF ends a line, or LF in a file without any CR; a last line
// without its end is a line; an empty text has none.
std::vector<std::string> ListFileLines(const std::string& bytes);
// "Clipboard" in any letter case.
bool IsClipboardName(const std::string& name);
// The file name part of an item or path (after its last "/"), and the folder part with its "/"
// (empty when there is none).
std::string FileNameOf(const std::string& path);
std::string FolderOf(const std::string& path);
// A list file or the settings file could not be written, err the system's code of the failure:
// "Файл " + the name + line break + why, as every writer of the program reports it
// (FileNotWrittenText). Without a code (a file that could not be read) the file is held:
// "занят другим Приложением". An error.
void ReportBusyFile(const std::string& file, int err = EBUSY);

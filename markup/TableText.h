#pragma once
// Exchange of a table's cells with plain text files (Windows-1251): the bare cells written out,
// and a text file's lines and fields poured into the grid.
#include <string>
#include <vector>

class TTableModel;

// Writes the cells of the grid as text, every line ending with CR LF: mode 0 one line per
// column (its cells from row 0 joined by delim), mode 1 one line per row (its cells from
// column 0). The fixed zone is written like any other cell, texts as they are, line breaks
// included. Written through a temporary file and a rename; a failure is reported with its
// reason (ReportFileNotWritten) and gives false, as does any other mode.
bool SaveTableCells(const TTableModel& table, const std::string& file, const std::string& delim, int mode);

// The fields of a text cut at every delim (a plain match): none for an empty text, and a last
// empty field does not count, so a trailing delimiter adds none. An empty delim leaves the
// text one field.
std::vector<std::string> SplitTableFields(const std::string& text, const std::string& delim);

enum class TableLoad {
  Loaded,      // "Файл загружен в Таблицу"
  Incomplete,  // "Неполная загрузка Таблицы из Файла": fields or lines found no place
  Failed,      // the file could not be read (reported), or the mode is none of those below
};
// The status text of a load, translated; empty for Failed.
std::string TableLoadStatusText(TableLoad result);

// Fills the grid from a text file read as lines (CR LF, LF or a lone CR). The load area starts
// at column and row 0 with includeFixed, else after the fixed zone. number (from 1, within the
// load area) is the first row or column for modes 1, 2, 21 and 22. delim is one or more
// characters; "\r\n" stands for the end of a line, and with it mode 1 works as 21 and 2 as 22.
//   1   line k fills row number - 1 + k of the area: its fields go to the area's columns in
//       order; the grid grows to hold the row and every field; columns after the line's last
//       field keep their text; a line without fields clears its row within the area.
//   2   the same with columns and rows exchanged.
//   21  each line is one cell of row number - 1 of the area: line k goes to column k of the
//       grid (from the grid's first column whatever includeFixed says); the grid grows to hold it.
//   22  each line is one cell of a column, likewise.
//   10  the lines joined by delim are one text whose fields fill the area row by row; the grid
//       keeps its size; Incomplete when the area filled up with fields left over. A text
//       without fields clears the whole area.
//   11  the same column by column.
// The grid never grows past 100 columns or rows: a field or line that would need more is
// dropped and the load is Incomplete.
TableLoad LoadTableFromText(TTableModel& table, const std::string& file, bool includeFixed, int number,
                            const std::string& delim, int mode);

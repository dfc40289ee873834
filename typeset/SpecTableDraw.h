#pragma once
// The drawing of a table line on the drawing target (the viewer image in viewer pixels, or a
// printer page image in printer pixels): the table read again from its file, placed alone, in a
// row of tables or beside a picture, its title above or below it, its rules by the line flags,
// its cells and the cell settings of the line.
//
// Placement by the offsets (in blanks): both 0 centres the table in the text width; the smaller
// side keeps its distance (OffsLeft < OffsRight: OffsLeft blanks from the left margin; the other
// way round: OffsRight blanks from the right end of the text width); equal, not 0: OffsLeft
// blanks from the left margin. In a row each table starts at the right edge of the one before
// plus its own left offset; the tables of a row share their top and the tallest moves the line.
//
// Rules: FixedVertLine / FixedHorzLine draw the lines of the fixed zone, VertLine / HorzLine
// those of the information zone, ArndLine leaves out the four outer edges. With HorzLine
// (VertLine) off only the line that closes the fixed rows (columns) is drawn.
//
// Cells: every line of a cell's text is drawn centred in the cell ("[sp]" at its start: at the
// left), a line alone centred vertically, several lines at equal steps from the top. Marks of a
// line: "[fn](" colour ")" fills the cell one pixel inside its rules ("none" or a colour name
// the set does not know fills nothing), "[dg](" N ")" or "[dg](" N "%)" at its start draws a
// diagonal from N per cent of the width at the top to 100 - N per cent at the bottom.
//
// Cell settings "R{" rows "#" columns "}=" value (a range "a:b" or one index, 0-based; a
// negative column counts from the column count, a negative row from the fixed-row count; no row
// part means row 0): the header rows are cleared, then every setting draws its value over the
// merged block: a text (its "[br]" separating lines) centred in it, or "img:" + a picture file,
// found from the table file's folder, stretched into it. A range that is not a number ends the
// settings: none of them is drawn, and the table goes on without its title below.

// The lines of the cells set within their columns: a line wider than its cell (or, set by its
// alignment marks, than the cell less a blank on each side) broken into lines that fit, every word
// kept (SpecWrappedLines: each line keeps the line's marks, the first its fill and diagonal, each
// its left mark), and a row that then holds more lines than its height takes made as tall as they
// are. Measured as the viewer measures them (a grid pixel is a viewer pixel), so the lines are the
// same on every target; a table whose lines all fit stays as it is. Pass 1 and the drawing passes
// call it on the table read.
#include <string>
#include <vector>

class TTableModel;
void SpecFitTableCells(TTableModel& table);

// The link tags of the cells, row after row, numbered: registered now (first -1, pass 1) or given
// the numbers from first on that pass 1 registered them under (the drawing passes). The count.
int SpecNumberTableCellLinks(TTableModel& table, int first);
// The bookmarks of the cells ("[m](" name ")"), row after row, taken out of them (with one of the
// blanks around each); their names. Pass 1 records them where the table begins.
std::vector<std::string> SpecTakeTableCellBookmarks(TTableModel& table);

// Sets the drawing handler of table lines.
void InstallSpecTableDrawing();

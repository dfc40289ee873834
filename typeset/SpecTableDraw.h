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

// Sets the drawing handler of table lines.
void InstallSpecTableDrawing();

#pragma once
// Tables of web pages for the table editor. A page is parsed once; every table of it, nested ones
// included, gets its number in document order (0 for the first), its own rows (the tr elements
// of the table itself and of its own thead, tbody and tfoot, each cell in the column the page
// shows it in: after the places merged cells of rows above hold, across the columns it spans,
// the places a merged cell covers besides its first empty) and a selection icon before it. The
// page the view shows is the source with the marks written in at the parser's source positions,
// so everything else of the page reaches the view as it stands; the marks follow the state of
// each table's icon (not picked, under the mouse, picked).
//
// Picks are kept as a list of tables with their rows, in the order they were picked, so a cell
// whose text begins like a marker line survives.
#include <QString>
#include <string>
#include <vector>

#include "markup/TableText.h"

class TTableModel;

// A table's rows: each row its cells' texts (Windows-1251, line breaks as CR LF).
using TWebRows = std::vector<std::vector<std::string>>;

enum class TableIconState { Plain, Hovered, Picked };

struct TWebTable {
  size_t TagOffset = 0;     // the start tag in the source
  size_t TagLength = 0;
  std::string TagName;      // as written ("TABLE", "table")
  std::vector<std::pair<std::string, std::string>> Attributes;  // name and value as written, id left out
  std::string Style;        // the table's own style attribute (UTF-8)
  std::string Background;   // its own bgcolor (may be empty)
  TWebRows Rows;
  TableIconState Icon = TableIconState::Plain;
};

struct TWebPage {
  std::string Source;         // UTF-8
  std::string PageBackColor;  // the body's bgcolor (may be empty)
  std::vector<TWebTable> Tables;
};

// The text of an HTML page's bytes: by the code page its byte-order mark or meta tag names; a page
// that names none is UTF-8 when it is valid UTF-8, else Windows-1251 (the program's own pages).
QString HtmlPageText(const std::string& bytes);

// Parses a page given as UTF-8 HTML.
TWebPage ParseWebPage(const std::string& utf8Html);

// The icon file names of the three states: "tb_el.jpg", "tb_mv.jpg", "tb_gr.jpg".
std::string TableIconFile(TableIconState state);

// The page as the view gets it (UTF-8). iconFolderUrl is the address of the folder of the icon
// pictures, ending with "/". Before table N stands
//   <A HREF="#N"><IMG SRC="<folder>tb_el.jpg" BORDER="0"  ID="N" ></A>
// (the picture following the table's state); the table's id becomes "#N" and its border is a
// medium double line in the colour the state gives (see TableBorderColour).
std::string MarkedPageHtml(const TWebPage& page, const std::string& iconFolderUrl);

// The border colour of a table: "#C0C0C0" under the mouse ("#FFFFFF" when its own background is
// "#C0C0C0"); otherwise its own background, else the page's, else "#FFFFFF", so it does not show.
std::string TableBorderColour(const TWebPage& page, const TWebTable& table);

// The table number of an icon's link ("#N"; the part after the first "#" all digits), or -1.
int TableOfLink(const std::string& address);

// The picked tables in the order they were picked.
struct TWebPicks {
  std::vector<int> Tables;
  // Picks table n or, when it is picked, unpicks it; its icon follows. False for no such table.
  bool Toggle(TWebPage& page, int n);
  // The rows of the picked tables, in pick order.
  TWebRows Rows(const TWebPage& page) const;
  void Clear() { Tables.clear(); }
};

// The mouse moved onto the icon of table n (n < 0: away from every icon). The hovered table is
// remembered in hovered (-1 for none); a picked table stays as it is. True when the page changed.
bool HoverTableIcon(TWebPage& page, int n, int& hovered);

// The rows of a text taken from the clipboard: at most its first 49999 characters, one final
// line end removed; a line holding one blank ends a row; within a row every line break starts a
// new cell, the cell's leading blanks removed. Line ends CR LF, LF or CR.
TWebRows ClipboardTableRows(const std::string& text);

// Writes rows into the table: the fixed zone becomes empty (0 fixed rows and columns); a new
// table has exactly the rows and as many columns as the widest row; appending starts after the
// present rows and widens the table to the widest row, the old rows' new cells emptied first. A
// missing field gives an empty cell. Rows or columns beyond 100 are cut: Incomplete.
TableLoad WriteRowsToTable(TTableModel& table, const TWebRows& rows, bool append);

// ---- Documents ----
// The converter command is DocumentConverterCommand() of the desktop adapters.

enum class DocConversion {
  Converted,
  NoConverter,  // the command's program is not installed
  Failed,       // it did not start, failed, was given up with Esc or wrote no page
};
// Converts a ".doc" or ".rtf" into HTML in the folder outDir (which should be private and
// empty): the command's arguments, then "--outdir" outDir and the document, started without a
// shell. page receives the written page's path (the first ".htm"/".html" file of outDir).
DocConversion ConvertDocumentToHtml(const std::string& document, const std::string& outDir, std::string& page);

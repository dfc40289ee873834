#pragma once
// The shared key behaviour of the windows, on plain data: history boxes (Enter stores, Alt+Del
// removes), numbered grids (Enter, Alt+Ins, Alt+Del, Ctrl+C, Ctrl+V), the key filters of the
// field kinds, the warning for a special character of the context language, the program's own
// Russian/English keyboard switch and the letter case of a text in its code page. The windows'
// adapters (ControlKeys.h) copy a widget into these records and back.
#include <string>
#include <vector>

// ---- History boxes ----

// A drop-down list with an editable text: HistorySize + 1 entries (never more than 17), the
// first fixedCount of them fixed, the others the history, newest first.
struct THistoryBox {
  std::vector<std::string> Items;
  int Index = -1;    // selected entry, -1 none
  std::string Text;  // the box's text
};

// The last entry number of a history: HistorySize, never above 16 (and never below 0).
int HistoryLastEntry();

enum class HistoryKey { Other, Enter, AltDel };

// Enter: a text that no entry 0..last equals is put into entry fixedCount, the later entries
// moving one place down (the last drops out). Alt+Del: the first entry from fixedCount on equal
// to the text is removed, the later ones move up, the last is emptied, entry 0 is selected and
// shown. True when the box changed.
bool HistoryComboKey(THistoryBox& box, HistoryKey key, int fixedCount);

// The same for script, query and table source boxes: nothing while ScriptRunning or while the
// box shows one of the special entries; two fixed entries, three when entry 2 is "База данных";
// Enter needs a text that is not blank, and the box shows the stored text afterwards.
bool SourceComboKey(THistoryBox& box, HistoryKey key);
// Source boxes: the text is one of "Выбор в диалоге", "Выбор в диалоге (DblClick)",
// "Системный файл", "База данных" (each translated, letter case ignored).
bool IsSourceSpecialEntry(const std::string& text);
// The box asks for the file picker: "Выбор в диалоге" or "Выбор в диалоге (DblClick)".
bool IsPickInDialogEntry(const std::string& text);

// A box whose list only grows. Enter appends a non-blank text no entry equals (letter case
// ignored) and selects it; Alt+Del deletes the selected entry and selects the last one. The
// result tells whether the key was handled.
bool AppendComboKey(THistoryBox& box, HistoryKey key);

// ---- Numbered grids ----

// A grid with its title row (row 0) and its number column (column 0); Cells[row][col]. Data
// columns are 1..cols-1 (cols 4 for context grids, 5 for the file-list grid); the grid ends with
// one empty row for new entries.
struct TGridCells {
  std::vector<std::vector<std::string>> Cells;
  int Row = 1;
  int Col = 1;
  int RowCount() const { return static_cast<int>(Cells.size()); }
};

enum class GridKey { Other, Enter, AltIns, AltDel, CtrlC, CtrlV };

// A row carries a number: its column 1 is not empty and does not begin with "!".
bool GridRowNumbered(const TGridCells& grid, int row);
// Enter: an empty row at the end (none when the last row is empty already) made current, its
// first key column current (the search column of a context grid, the left list's of a file list),
// so that what is typed next goes there; in a context grid (4 columns) the row left
// gets its number when it should have one and has none (the rows from it renumbered), and the
// row Enter goes to gets the next number when it has none, as the first row of an empty table
// has "1".
// Alt+Ins: an empty row inserted before the current row (numbers are not recomputed); its first
// key column current.
// Alt+Del: the current data row removed, the rows below renumbered; in a context grid the empty
// last row the current row becomes (the one row of the table emptied, the last row deleted)
// carries the next number, as the row Enter goes to, and an empty row left current has its
// search column current. The number column is never left current.
// Ctrl+C: clipboard receives CR LF and the data cells of the current row, each with CR LF.
// Ctrl+V: a row a grid copied (ClipboardRows) written over the current row: its lines (at most
//         1023 characters) into the cells from the number on, then the rows from it renumbered.
//         Any other text gives rows (ClipboardRows): the first written over the current row's key
//         columns, each further one a row inserted below it, numbered as a typed row is; nothing
//         of it is dropped. An empty clipboard gives "Буфер вставки пуст".
// True when the grid or the clipboard changed.
bool GridRowKey(TGridCells& grid, GridKey key, int cols, std::string& clipboard);
// The rows a text of the clipboard stands for, each the texts of its cells. A row a grid copied
// (Ctrl+C writes a line end, then each cell on a line of its own) gives that one row, its cells
// the lines after the first (CopiedRow). Any other text gives a row a line (an empty line, and a
// line end at the end, none), its cells parted by tab characters.
struct TClipboardRows {
  std::vector<std::vector<std::string>> Rows;
  bool CopiedRow = false;
};
TClipboardRows ClipboardRows(const std::string& text, int rowCells);
// A row's cells fitted into n cells: the cells past the n-th go into the n-th, joined by tabs as
// they came, so that nothing is left out.
std::vector<std::string> FitCells(std::vector<std::string> cells, int n);
// Renumbers column 0 from row `from` to the last row, continuing from the rows above it.
void RenumberGridRows(TGridCells& grid, int from, int cols);
// A row of a context grid (4 columns) typed into: when it should carry a number and has none,
// it takes the number after the rows above it and the rows below count on from it. True when
// numbers changed.
bool NumberTypedGridRow(TGridCells& grid, int row, int cols);
// A row of cols empty cells added at the end when the current row is the last one.
bool AddGridRowAtEnd(TGridCells& grid, int cols);
// The title row and one empty row.
void ClearGridRows(TGridCells& grid, int cols);

// ---- Key filters: true when the typed character is accepted. ----
// Backspace (8) is accepted by every filter.

// "0"-"9"; "-" anywhere when minusAnywhere, otherwise only into an empty field; ";" when semicolon.
bool AcceptDigitKey(const std::string& text, char key, bool minusAnywhere, bool semicolon);
bool AcceptSpinDigitKey(char key);
// "0"-"9", "A"-"F", "a"-"f"; "$" only with the caret at the start; ";" when semicolon.
bool AcceptHexKey(int caret, char key, bool semicolon);
// Blank * . 0-9 ; ? A-Z _ a-z ~ and codes 192-255; "-" when minus.
bool AcceptNameKey(char key, bool minus);
// 0-9 A-Z a-z and codes 192-255; "*" when star.
bool AcceptAlnumKey(char key, bool star);

// The special characters of a search context (mode 0) or a replacement context (mode 1).
bool IsContextSpecialChar(char key, int mode);
// The status text after typing key into a context field whose text is text: the warning when
// key is special and the text does not end with "@", else empty. Any other mode: empty.
std::string ContextSpecialCharWarning(const std::string& text, char key, int mode);

// ---- Edit texts ----

// text with insert put at the 0-based caret.
std::string InsertAtCaret(const std::string& text, int caret, const std::string& insert);
// The clipboard's text as InsertClipboardAtCaret takes it: trimmed, the first nine characters.
std::string ClipboardInsertText(const std::string& clipboard);
// The full text as a hint when a control widthPx wide (bold font: 8 pixels a character, else 6)
// cannot show it; empty when it fits.
std::string TruncatedTextHint(const std::string& text, int widthPx, bool bold);

// ---- Keyboard layout: the program's own Russian/English key map ----

// The English layout is active; typed keys pass through TabKeysLatCyr while it is not.
extern bool KeyboardLayoutEnglish;
// English active: Russian becomes active and the result is false; otherwise English, true.
bool ToggleKeyboardLayout();
// 1 makes English active (the program's map off); any other value, 0 (Russian) among them,
// changes nothing: the Russian map is on only when the user switched it on.
void SetKeyboardLayout(int which);
// A text typed on one layout as it reads on the other: TabKeysCyrLat when toEnglish, else
// TabKeysLatCyr.
std::string RecodeLayoutText(const std::string& text, bool toEnglish);

// ---- Letter case ----

// codePage "WIN", "DOS" or "KOI", mode "UP" or "DN": the text changed to upper or lower case
// in its own code page. Any other code page or mode: the text unchanged.
std::string ChangeCaseInCodePage(const std::string& text, const std::string& codePage, const std::string& mode);

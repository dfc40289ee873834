#pragma once
// The shared key behaviour of the windows' controls: history boxes, numbered grids, key
// filters, context special characters, edit helpers, the F12 Russian/English switch and a few
// desktop helpers. The rules themselves live in InputHelpers.h; these adapters copy a widget
// into the rule's record and back.
//
// Numbered grids are QTableWidgets whose row 0 is the title row and whose column 0 holds the
// row numbers (both shown in the hint colour); data rows are 1 and below.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "foundation/InputHelpers.h"

class QAbstractItemView;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class QWidget;

// Every editable drop-down box of the program keeps a typed text as typed. Qt gives such a box a
// completion that matches its list without regard to letter case, and the box then took the
// list's entry in place of the typed text when it lost the focus or took Enter ("*.TXT" became
// the list's "*.txt"). Installed once on the application at the start (the program's and the
// window tests'), it holds for every box, made before or after, also one made editable later.
void KeepTypedTextOfDropDowns();

// Enter without shift keys, Delete with Alt alone, anything else.
HistoryKey HistoryKeyOf(int key, Qt::KeyboardModifiers shift);
THistoryBox ReadHistoryBox(const QComboBox* box);
void WriteHistoryBox(QComboBox* box, const THistoryBox& history);
// Fills a box with the entries, selects index and shows text.
void FillHistoryBox(QComboBox* box, const THistoryBox& history);

void HandleHistoryComboKey(QComboBox* box, int key, Qt::KeyboardModifiers shift, int fixedCount);
void HandleSourceComboKey(QComboBox* box, int key, Qt::KeyboardModifiers shift);
bool HandleAppendComboKey(QComboBox* box, int key, Qt::KeyboardModifiers shift);
// The box showing "Выбор в диалоге" (or its DblClick form) opens the file picker; on "Выбрать"
// the box's text becomes the chosen file, in its real letter case (masks refused). The picker
// is then closed for good. True when a file was chosen.
bool PickFileForCombo(QComboBox* box);

// ---- Numbered grids ----
TGridCells ReadGridCells(const QTableWidget* grid);
void WriteGridCells(QTableWidget* grid, const TGridCells& cells);
// Enter, Alt+Ins (Ins alike), Alt+Del, Ctrl+C and Ctrl+V on the current row (InputHelpers.h,
// GridRowKey); the clipboard is the desktop's. True when the key was one of them and changed
// something. Ctrl+C puts the row on the clipboard marked as a grid's row. Ctrl+V of one line of
// text pressed on a grid with typing rules is left to them: it goes into the current cell, whole;
// the menu's "Записать строку из буфера" (byMenu) writes it over the row.
bool HandleGridRowKey(QTableWidget* grid, int key, Qt::KeyboardModifiers shift, int cols, bool byMenu = false);
// The clipboard holds a row a grid copied with Ctrl+C (its mark, and the text the copy wrote).
bool GridRowOnClipboard();
// A key pressed in an editor a window lays over a cell of a numbered grid (the context tables):
// text of the clipboard pasted into the cell (PasteIntoCellEditor) or a row key of the grid
// (HandleGridRowKey). RowsMoved: a key that adds, removes or writes over rows (Enter, Ins,
// Alt+Ins, Alt+Del, a row pasted with Ctrl+V) was pressed and the grid has the keyboard; the
// caller takes its editor off the grid, and what is typed next goes into the grid's new current
// cell (TypeIntoCurrentCell). Taken: the key was used otherwise (text pasted, a row copied).
// None: the editor takes the key.
enum class CellEditorKey { None, Taken, RowsMoved };
CellEditorKey HandleCellEditorKey(QTableWidget* grid, QLineEdit* editor, int key, Qt::KeyboardModifiers shift, int cols);
// A row of a context grid typed into takes its number, when it should carry one and has none
// (InputHelpers.h, NumberTypedGridRow).
void NumberTypedGridRow(QTableWidget* grid, int row);
// Ctrl+V in a grid's cell editor while the clipboard holds no row a grid copied: the clipboard's
// text up to its first line end goes into the cell being edited at the caret (over the selection),
// as typing does, never written over the row's cells. True when the key was taken so. (A table
// with typing rules, TypingGrid.h, takes text of several lines as rows before this is asked.)
bool PasteIntoCellEditor(QLineEdit* editor, int key, Qt::KeyboardModifiers shift);
// The typing rules (TypingGrid.h) of a context grid, a TTypingGrid: Tab goes through the cells
// of the data rows typed into (typed: the columns that are), row after row; past the last cell
// (and with Enter, where the grid's own keys give it) into the empty row at the end, numbered, as
// Enter's row key makes it; rows pasted are numbered as typed rows, the table still ending with
// its empty row. changed is told when rows were added or pasted.
void TypeAsContextGrid(QTableWidget* grid, std::function<bool(int col)> typed, std::function<void()> changed = {});
void AddGridRowAtEnd(QTableWidget* grid);
void ClearGridRows(QTableWidget* grid);

// A character typed while a grid itself has the keyboard (no cell being edited) goes into the
// grid's current cell. openEditor makes ready the editor of the current cell (a cell that takes
// no typing, such as a row number, first gives way to its row's first cell that does) and
// returns the widget the key goes to: the cell's editor, the grid itself when the grid's own
// item editor takes the key, or null when no cell of the row takes typing (the key is then
// dropped). The grid's own keyboard search, which took a letter typed over a cell it does not
// edit for a jump to the next row beginning with that letter, never runs. Installed before the
// window's own key filter of the grid, it acts after that filter.
void TypeIntoCurrentCell(QAbstractItemView* grid, std::function<QWidget*()> openEditor);
// A key that types a character into a cell: printable text without Ctrl, Alt or Meta.
bool TypesIntoCell(const QKeyEvent* key);
// openEditor of a grid whose own item editor types into its cells: the grid, its current cell
// taking the key, or the first cell of the current row that takes editing made current when the
// current one does not (a row's number); null when no cell of the row does.
QWidget* CurrentItemTakesTyping(QTableWidget* grid);

// ---- Key filters: each returns true when the key is refused (the caller drops the event);
// a refused key sounds the warning beep. Keys without a character always pass. ----
bool FilterDigitKey(QLineEdit* edit, QKeyEvent* key, bool minusAnywhere, bool semicolon);
bool FilterSpinDigitKey(QSpinBox* spin, QKeyEvent* key);
bool FilterHexKey(QLineEdit* edit, QKeyEvent* key, bool semicolon);
// control: a QLineEdit or an editable QComboBox. widen: the control grows by 8 pixels while its
// width / 8 is less than its text's length + 2.
bool FilterNameKey(QWidget* control, QKeyEvent* key, bool widen, bool minus);
bool FilterAlnumKey(QWidget* control, QKeyEvent* key, bool star);
// Installs a key filter on a field: refuse is called for every key press and a true result
// drops the key. The filter belongs to the field.
void InstallKeyFilter(QWidget* field, std::function<bool(QKeyEvent*)> refuse);

// The warning of a context special character typed without "@" before it (mode 0 search
// context, 1 replacement context); the key itself is accepted.
void CheckContextSpecialChar(QLineEdit* edit, QStatusBar* statusBar, QKeyEvent* key, int mode);

// ---- Edit helpers ----
void CopyEditToClipboard(QLineEdit* edit);
void InsertClipboardAtCaret(QLineEdit* edit);
void DeleteCharAtCaret(QLineEdit* edit);
// The special-symbol window of the context language (kind 0 search contexts, 1 replacement
// contexts, 2 group expressions): shown modally, true when it put a symbol on the clipboard.
// Set by the reference windows of the context language; unset, the helpers below do nothing.
extern std::function<bool(int kind)> ShowSpecialSymbolWindow;
void InsertSearchContext(QLineEdit* edit);
void InsertReplaceContext(QLineEdit* edit);
void InsertGroupExpression(QLineEdit* edit);
// The full text of an edit line or drop-down box too narrow for it, else empty.
std::string ShowTruncatedTextHint(const QWidget* control);
// A tool-tip event of such a control: its whole text shown as the tip; true when it was.
bool ShowTruncatedTextTip(QWidget* control, QEvent* event);

// ---- Keyboard layout ----
// The first control of the window, in creation order, whose name begins with "ed" and that has
// the focus gets its text retyped on the other layout, as an edit of the user's (a read-only
// line keeps its text).
void RecodeFocusedEdit(QWidget* window, bool toEnglish);
// Makes the window's edit lines follow the program's keyboard layout: while Russian is active,
// a typed key becomes the Cyrillic character of the same key; F12 switches the layout and
// retypes the focused "ed" edit line.
void InstallLayoutKeys(QWidget* window);
// The window's title ends with "  [F12: русская раскладка]" exactly while the program's
// Russian map is on, so its state is seen (InstallLayoutKeys keeps it up to date); each status
// bar of the window also shows "[F12: русская раскладка]" at its right end (the label
// "lbLayoutState"), which a narrow title cannot cut.
void ShowKeyboardLayoutState(QWidget* window);
const QString& LayoutStateMark();

// ---- Desktop ----
// The screen cursor is the hourglass.
bool IsHourglassCursor();
// Puts a new window over the centre of the active window.
void PlaceOverActiveWindow(QWidget* window);
// Makes the window active, restoring it from the minimised state.
void ActivateAndRestore(QWidget* window);

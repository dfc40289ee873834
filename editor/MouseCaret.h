#pragma once
// The mouse over the editor's text as rules on the record: which character cell a pointer
// position names, which selection key one step of a drag sends to the key interpreter, where a
// release puts the caret in the TEX, WTX and HEX views, and where the caret blinks. The window
// (FormShowFile2Mouse.cpp) turns the paint box's mouse events into these calls and sends the
// keys through FormKeyDown, so a drag selects exactly as Shift with the arrows does.
#include <vector>

#include "editor/StrucRec.h"
#include "editor/ViewText.h"

// Flags of the mouse, false at start.
// The pointer is inside the inner text area: only then does the caret blink.
extern bool CaretBlinkOn;
// A double click happened on the text; the press that follows acts on it.
extern bool TextDoubleClicked;
// The caret was moved from the jump-marker list: moves over the text are ignored and the next
// release is taken at the caret.
extern bool MarkJumpClickPending;
// A visual spelling check has just ended: the next release only clears this.
extern bool SpellCheckEnded;

// A character cell of the view: column and row from 0.
struct TCell {
  int Col = 0;
  int Row = 0;
};

// The cell under the pointer position (x, y) in pixels of the paint box; {0, 0} while the record
// has no cell size.
TCell PointerCell(const TStrucRec& rec, int x, int y);

// Puts the caret on a cell of the window.
void SetCaretToCell(TStrucRec& rec, TCell cell);

// The arrow key that the window sends with Shift to bring the caret one step nearer to the
// pointer's `cell` while the left button drags a selection in TEX or WTX, over the rows the view
// shows (from ViewText.h); 0 when the caret stands there. The pointer counts where a release
// puts the caret: a row below the last row with text is that row, a column beyond its row's text
// is just after the row's last character. The caret goes to the pointer's row first (Down below
// the caret, Up above it), then along that row (Right, Left). The window sends keys until this
// gives 0, or until a key only moved the view (the caret at the window's edge: one line per
// move), so a drag selects from where the button went down to where the pointer is, however few
// moves the pointer reports, and the caret stands at the selection's moving end.
int DragSelectionKey(const TStrucRec& rec, TCell cell, const std::vector<TViewRow>& rows);

// True when a pointer position lies in the inner text area of a paint box of width x height
// pixels, where the caret blinks: 7 pixels and more from the top and left edges, and no more
// than 22 pixels short of the right and bottom edges.
bool InsideBlinkArea(int x, int y, int width, int height);

// The column of a release: the last, partly visible column of a panel panelWidth pixels wide
// counts as the one before it.
int ReleaseColumn(const TStrucRec& rec, int col, int panelWidth);

// Where a release in the TEX (ViewMode 0) or WTX (1) view puts the caret, over the rows the view
// shows (from ViewText.h). A row below the last row with text is taken as that row. Inside the
// row's text the caret goes to the cell; beyond its end it goes just after the last character:
// in TEX the view then shifts as End does (ViewShiftX 0 when the end fits in the panel, else
// until it lies in the panel's left half), in WTX the view stays. An empty view puts the caret
// on the first cell. True when ViewShiftX changed (the view is then drawn again).
bool PlaceCaretAtRelease(TStrucRec& rec, TCell cell, const std::vector<TViewRow>& rows, int panelWidth);

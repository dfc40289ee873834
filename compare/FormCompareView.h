#pragma once
// The comparison by lines in the file editor's window: the page of the engine (CompareRec.Rows)
// drawn into the editor's picture, the editor's comparison slots (resize, scroll bars, status,
// drawing) filled, the keys of view mode 3, and the start and the end of a comparison with the
// editor's file parked meanwhile.
#include <functional>
#include <string>

#include "compare/CompareState.h"

class THeldFile;
class QColor;
class QFont;
class QImage;
class QPainter;
struct TCellSize;
class TFormShowFile2;

// Paints the page now computed: labels in ClrSin, F1 and F2 rows in ClrF1 and ClrF2 from text
// column 10, the end marks "&" and "|" in ClrSpc, the difference marks in ClrDif on the border
// between the rows of a pair, the separator before the text column and the caret at column 10.
void PaintCompareLines(const TCompareState& st, const TStrucRec& rec, QImage& image, const QFont& font);

// Draws a text into character cells from a column of a screen row, a character a cell: a text
// read from a file of page (through the stored tables) shows the characters the file holds.
void PaintCompareCells(QPainter& p, int col, int row, const std::string& text, const QColor& colour, TCellSize cell,
                       CyrPage page);

// The page now computed drawn in the editor window, its scroll bar and status following.
void ShowComparePage(TFormShowFile2* form);
// The status texts of the caret's cell in the comparison by lines: the byte, its line and column
// (or offset) in its file, and that file's name, which the status timer then shows again.
void ShowComparePosition(TFormShowFile2* form);

// Starts a comparison by lines of two files in the editor window (what the comparison dialog
// calls): the current file is parked, the files are compared and the first page is shown. False
// when it failed or was stopped (reported), the parked file then back in place.
bool StartLineCompare(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                      const CompareOptions& options);
// What every comparison's start in the editor window shares: asks about modified compared files
// of a comparison shown, parks the editor's file, sets the names, runs the comparison (true:
// started; false: failed or stopped, the files are freed and the parked file is back) and shows
// its first page.
bool RunCompareInEditor(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                        const std::function<bool()>& run, const std::function<void()>& show);
// Leaves the comparison (Esc): asks about modified compared files, frees the comparison and
// gives the parked file back. False when the user cancelled.
bool EndLineCompare(TFormShowFile2* form);
// The compared file (1 or 2) as the comparison read it or last wrote it, known to the door as a
// file in use while the comparison stands; nullptr without a comparison.
const THeldFile* ComparedHeldFile(int file);
// The comparison wrote its file under the file's name (CompareFileName1 or 2): what stands there
// is what the pane shows.
void ComparedFileWritten(int file);
// A key of view mode 3: PgDn, PgUp, Ctrl+Home, Ctrl+End, Up on row 0, Down on the last row,
// Home, End, Left, Right and Esc. True when the key was the comparison's.
bool CompareLineViewKey(TFormShowFile2* form, int key, bool ctrl);

// Fills the editor's comparison slots (called once at start-up).
void RegisterCompareViews();

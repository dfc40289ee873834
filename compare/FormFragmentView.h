#pragma once
// The comparison by fragments in the file editor's window (view mode 4): the page of the word
// layout (FragRec.Page) painted into the editor's picture, the keys, scroll bars, resize and
// status of modes 4 and 5, and the start of a comparison with the editor's file parked.
#include <string>

#include "compare/FragmentCompare.h"
#include "editor/ViewText.h"

class QFont;
class QImage;
class TFormShowFile2;

// Paints the page: the cells in their inks, the cut words from their offsets, the two
// separators before the words of each window, the first cell of each window in ClrSin and the
// caret.
void PaintFragmentPage(const TFragState& fr, const TStrucRec& rec, QImage& image, const QFont& font);

// Starts a comparison by fragments of two files in the editor window (what the comparison
// dialog's page "По фрагментам" calls): the current file is parked, the files are matched with
// the stages' progress, and the first page is shown. False when it failed or was stopped
// (reported), the parked file then back in place. The comparison ends as the comparison by
// lines does (EndLineCompare, Esc).
bool StartFragmentCompare(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                          const TFragStart& options);

// A key of view modes 4 and 5: PgDn, PgUp, Up, Down, Ctrl+Home, Ctrl+End, Left and Right (a cut
// word scrolls, else the caret moves), Home, End and Esc. True when the key was the view's.
bool FragmentViewKey(TFormShowFile2* form, int key, bool ctrl);

// The editor's comparison slots in modes 4 and 5.
void FragmentViewDraw(TFormShowFile2* form);
void FragmentViewResize(TFormShowFile2* form);
void FragmentViewScroll(TFormShowFile2* form, ScrollCode code, int position);
void FragmentViewStatus(TFormShowFile2* form);

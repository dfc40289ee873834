#pragma once
// The comparison by fragments in the file editor's window (view mode 4): the page of the word
// layout (FragRec.Page) painted into the editor's picture, the keys, scroll bars, resize and
// status of modes 4 and 5, and the start of a comparison with the editor's file parked.
#include <cstdint>
#include <functional>
#include <string>

#include "compare/FragmentCompare.h"
#include "editor/ViewText.h"

class QFont;
class QImage;
class TFormShowFile2;

// Paints the page: the cells in their inks, the cut words from their offsets, the two
// separators before the words of each window, the first cell of each window in ClrSin and the
// caret. The words of files of page show the characters the files hold.
void PaintFragmentPage(const TFragState& fr, const TStrucRec& rec, QImage& image, const QFont& font, CyrPage page);

// Starts a comparison by fragments of two files in the editor window (what the comparison
// dialog's page "По фрагментам" calls): the current file is parked, the files are matched with
// the stages' progress, and the first page is shown. False when it failed or was stopped
// (reported), the parked file then back in place. The comparison ends as the comparison by
// lines does (EndLineCompare, Esc).
bool StartFragmentCompare(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                          const TFragStart& options);

// Starts the search of a fragment of file 1 in file 2 (what the dialog's page "По фрагменту
// поиска" calls; the fragment is the editor's selection). Visual: the editor's file is parked
// and both files are shown in view mode 5 with the fragment and its occurrences marked; false
// when it failed or was stopped (reported). Informational: the occurrences of the fragment's
// text in file 2 are counted by a search run over it as the editor's text and the count is
// shown; the editor's own file comes back afterwards.
bool StartFragmentSearch(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                         const TFragSearchStart& options);
// The count of a search run of the context in the record's text (file 2 loaded as the editor's
// text), case ignored when asked; false when the run could not be made. Filled by the editor's
// search; unset, the informational mode says it cannot count.
extern std::function<bool(TStrucRec& text, const std::string& context, bool ignoreCase, std::int64_t& count)>
    CountContextInEditorText;

// A key of view modes 4 and 5: PgDn, PgUp, Up, Down, Ctrl+Home, Ctrl+End, Left and Right (a cut
// word scrolls, else the caret moves), Home, End and Esc. True when the key was the view's.
bool FragmentViewKey(TFormShowFile2* form, int key, bool ctrl);

// The editor's comparison slots in modes 4 and 5.
void FragmentViewDraw(TFormShowFile2* form);
void FragmentViewResize(TFormShowFile2* form);
void FragmentViewScroll(TFormShowFile2* form, ScrollCode code, int position);
void FragmentViewStatus(TFormShowFile2* form);

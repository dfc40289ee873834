#pragma once
// Search and replacement in the file editor through the context language. The editor does not
// search by itself: "Начать" turns the active file into a one-file editing run of the page block
// over the editor's own text (the run record marked EditorDriven, the text reached through
// TEditorRunText). A search stops at the first found context, which becomes the editor's
// selection; a replacement lets the user choose each replacement in the run-step dialog and
// changes the editor's text in place (one undo entry per run step), or, for a table that searches
// line ends, rewrites the whole text through a work file of the program folder.
//
// The window of the two pages (TFormUpdateFile2) reads its controls into TEditorSearchPage and
// calls the functions here; other windows (the comparison, the styling by a context) fill row 1
// of the search page's table and call them too, then read the found context from the editor's
// selection (SelFirstLine 0: nothing found).
#include <functional>
#include <string>

#include "context/ContextTable.h"
#include "editor/ContextStyles.h"
#include "editor/StrucRec.h"

// The directions of the pages' direction lists.
enum TSearchDirection { SearchForward = 0, SearchBackward = 1, SearchFromStart = 2, SearchFromEnd = 3 };

// One page of the dialog as the run reads it.
struct TEditorSearchPage {
  ContextTable Table;         // rows 1.. of the page's grid
  bool IgnoreCase = true;     // "Без учета регистра"
  int Direction = SearchForward;
  bool ProtocolLines = true;  // "Выдавать строки замены в протокол" (the replacement page)
};

// The two pages: 0 "Поиск", 1 "Замена".
extern TEditorSearchPage SearchPages[2];
// Row 1, column 1 of the active table at the last "Начать".
extern std::string FirstSearchContext;
// The page's table has been compiled by a run and "Дальше" may continue it.
extern bool SearchTableReady;
extern bool ReplaceTableReady;
// The replacement table holds a line-end context: the run rewrites the text through a work file.
extern bool LineEndReplaceRun;
// The last search step was stopped (Esc) before it found a context: it says so in the status
// panel, and FindNextContext does not call the context not found.
extern bool SearchStopped;

// What the windows lend the run: the run-step dialog made ready for an editor run (it shows the
// finds) and shown modally while a found context waits (its buttons drive the rest of the run);
// the editor's status panels. Unset, a replacement runs to the end of the text without asking
// and nothing is shown.
struct TEditorSearchHost {
  std::function<void()> PrepareStepDialog;
  std::function<void()> ExecStepDialog;
  std::function<void(int panel, const std::string& text)> SetStatus;
  // Draws the editor's text as the run left it, before a message box comes over it.
  std::function<void()> ShowText;
};
extern TEditorSearchHost EditorSearchHost;

// How a command ended.
enum class TSearchStart {
  Refused,  // a message said why (no file, no context, the caret outside the text, ...)
  Ran,      // one step ran (found or not: the editor's selection tells)
  Idle,     // "Дальше" without a run to continue: nothing happened
};

// "Начать" of page 0 or 1 over the active file: the protocol header of a replacement, a fresh
// run record, the start position by the direction and the view, then one step.
TSearchStart BeginEditorSearch(TStrucRec& rec, int page);
// "Дальше": one more step of the last run, from the caret.
TSearchStart NextEditorSearch(TStrucRec& rec);
// Compiles the table of the current mode and runs the driver once over the editor's text; a
// replacement run goes on through the run-step dialog and ends with its message.
void RunEditorSearchStep(TStrucRec& rec);

// The found context in view: false (and the "больше не найден!" message) when the last step
// found nothing; false without a message when it was stopped. panelWidth is the text panel's
// width in pixels.
bool FindNextContext(TStrucRec& rec, int panelWidth);
// The place of the last replacement in view; false when the text was not changed. The run's
// last find only says where that place is: no block stays marked, so nothing shows selected
// while the status reads the run's end.
bool ContinueReplace(TStrucRec& rec, int panelWidth);

// The occurrences of a context in the record's text, counted by the search run from the start of
// the text to its end (each found context, then on from behind it); false when the run was
// refused or stopped by Esc (SearchStopped tells which: count then holds only the occurrences
// before the stop). The search page's table and options are put back afterwards.
bool CountContextOccurrences(TStrucRec& rec, const std::string& context, bool ignoreCase, std::int64_t& count);

// After the editor opened a file: both tables emptied and not ready, the run forgotten.
void ResetEditorSearch(TStrucRec& rec);
// Whether a search context of the table holds a line-end character ("\0d" or "\0a", any case).
bool TableSearchesLineEnds(const ContextTable& table);
// Whether a backward search may find the context only in part (a repetition "*" or "+" after its
// first character not escaped by "@").
bool BackwardMayCutContext(const std::string& context);
// The message that nothing more was found ("&" doubled as the message box shows it).
std::string NotFoundText(const std::string& context);
// What a replacement stopped inside a step tells: by Esc, or ended by "Закончить" while the rest
// of the text was being replaced, at line of lines. The box's two lines, and the same in one
// short line for the status panel.
struct TReplaceStop {
  std::string Box;
  std::string Status;
};
TReplaceStop ReplaceStopTexts(bool finishedByUser, std::int64_t line, std::int64_t lines);

// One step of the styling by a context (ContextStyleSearch of the editor) over the editor's
// search: the search page's table becomes the one row of the context for "Начать", "Дальше"
// goes on from the caret; the find is shown in a text panel panelWidth pixels wide. redraw shows
// the text again once the last occurrence's selection is cleared, before the search goes on.
TContextFind ContextStyleSearchStep(TStrucRec& rec, const TContextStyleRequest& request, TContextSearchAct act,
                                    int panelWidth, const std::function<void()>& redraw = {});
// Lends the step to the styling with a panel wide enough that no find shifts the view; the
// editor's window lends it with its own panel (RegisterEditorSearchCommands).
void RegisterContextStyleSearch();

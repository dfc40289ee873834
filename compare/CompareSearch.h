#pragma once
// The search of the comparison's edit dialog (page "Поиск") over one compared window. The
// editor's search (EditorSearch.h) does the searching: the window's own chain is lent to a record
// of its own as the text of a one-file editor run, started from the caret of the comparison view
// or from an end of the file, and given back afterwards. A search from the start or the end of
// the file first takes both windows there, as Ctrl+Home and Ctrl+End do. A found context is
// marked in the comparison (TCompareState::Found); both windows step down row by row until a
// find forward shows (on the last pair when it lay below the page), or up until a find backward
// does (on the first pair), a find in the first row of its file puts them back to the start, and
// the caret stands behind the find (forward directions) or on its first character (backward
// ones), so that F3 goes on from there.
#include <cstdint>
#include <string>

#include "compare/CompareState.h"

// What the search page hands the search: the literal context (special characters escaped), the
// case and direction choices, and the window of the file.
struct TCompareSearchRequest {
  int File = 1;
  std::string Context;     // row 1, column 1 of the search table
  std::string FindText;    // the text as typed, quoted when nothing more is found
  bool IgnoreCase = true;  // cbCase
  int Direction = 2;       // cmbDrc: 0 forward, 1 backward, 2 from the start, 3 from the end
  bool Continue = false;   // F3: the search goes on
};

enum class TCompareSearchResult {
  Refused,   // a message said why (the caret on no row of the window, no text to search)
  NotFound,  // "Контекст ... больше не найден!" was shown; the view stays
  Stopped,   // Esc stopped the run; the view stays
  Found,     // marked and shown, the caret at it
};

// Runs the search of the request over window request.File of the comparison. view is the
// editor's record: its caret and cell size say where "from the caret" is, and a find moves its
// caret. The page of the comparison is drawn again when the windows move.
TCompareSearchResult SearchCompareWindow(TCompareState& st, TStrucRec& view, const TCompareSearchRequest& request);

// The cells (columns of the row's text, from 0) of screen row k that show the found context;
// false when the row shows none of it.
bool CompareFoundCells(const TCompareState& st, size_t k, int& first, int& last);

#pragma once
// Styling every occurrence of a search context (the context language) in the active file, one
// occurrence after another with a question (Yes, No, Cancel, All) through the UI port. The
// occurrences are found by the editor's own search, the context run of the search dialog over
// the editor's text, which the comparison library lends through ContextStyleSearch: so a context
// finds here just what it finds in the search dialog, and one that runs on over line ends
// ("конец\0d\0aначало") is styled on every line it covers.
#include <cstdint>
#include <functional>
#include <string>

#include "editor/StyleTags.h"

// Where the search starts: the positions of the direction list of the window.
enum TContextDirection { CtxForwardFromCaret = 0, CtxBackFromCaret = 1, CtxFromStart = 2, CtxFromEnd = 3 };

struct TContextStyleRequest {
  std::string Context;      // the search context
  bool IgnoreCase = true;   // letters compared in lower case
  int Direction = CtxFromStart;
  int Style = 1;            // the style command: 1..6 codes, 7 letter spacing
};

struct TContextStyleResult {
  int Found = 0;   // occurrences shown
  int Styled = 0;  // occurrences styled
  bool Cancelled = false;
};

// One step of the editor's search. Begin: the search page's table becomes the one row of the
// request's context, with its case flag and direction, and "Начать" runs. Next: "Дальше" from the
// caret; a selection left standing (the occurrence just styled) first puts the caret behind it
// (before it backward), as a find is shown. A find is left as the record's selection, brought
// into view with the caret behind it; NoneLeft after the message "Контекст "..." больше не
// найден!"; Refused after the message that says why.
enum class TContextFind { Refused, Found, NoneLeft };
enum class TContextSearchAct { Begin, Next };
extern std::function<TContextFind(TStrucRec& rec, const TContextStyleRequest& request, TContextSearchAct act)>
    ContextStyleSearch;

// Runs the styling. Each found occurrence is the selection and is passed to show (to draw it)
// before the question. Refuses an empty context with "Не задан контекст поиска"; a context that
// does not compile is reported by the search. After All, Esc stops the run. False when it did
// not run.
bool StyleByContext(TStrucRec& rec, const TContextStyleRequest& request, TContextStyleResult& result,
                    const std::function<void(const TStyledRange&)>& show = {});

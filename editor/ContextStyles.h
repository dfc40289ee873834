#pragma once
// Styling every occurrence of a search context (the context language) in the active file, one
// occurrence after another with a question (Yes, No, Cancel, All) through the UI port. The
// occurrences are found line by line with the context matcher: a context matches within one
// line (a line-end character of the context matches the line's end).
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
  std::int64_t CaretLine = 1;
  TPos CaretColumn = 1;
};

struct TContextStyleResult {
  int Found = 0;   // occurrences shown
  int Styled = 0;  // occurrences styled
  bool Cancelled = false;
};

// Runs the styling. Each found occurrence becomes the selection and is passed to show (to bring
// it into view) before the question. Refuses an empty context with "Не задан контекст поиска"
// and a context that does not compile (its errors are reported by the compiler); ends with
// "Контекст "..." больше не найден!" when no further occurrence is found. After All, Esc stops the
// run. False when it did not run.
bool StyleByContext(TStrucRec& rec, const TContextStyleRequest& request, TContextStyleResult& result,
                    const std::function<void(const TStyledRange&)>& show = {});

/*
 * Drives the lent search from one occurrence to the next and styles those the user accepts. The
 * record's selection carries the state between the two: the search leaves its find there, the loop
 * takes it as a fragment and clears it, and after styling puts it back, lengthened, for the next
 * search step.
 */
#include "editor/ContextStyles.h"

#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

std::function<TContextFind(TStrucRec&, const TContextStyleRequest&, TContextSearchAct)> ContextStyleSearch;
const TKeptStartState kKeptForTests(ContextStyleSearch);

bool StyleByContext(TStrucRec& rec, const TContextStyleRequest& request, TContextStyleResult& result,
                    const std::function<void(const TStyledRange&)>& show) {
  result = {};
  if (Trim(request.Context).empty()) {
    ShowMsg(TranslateStr("Не задан контекст поиска"), 1);
    return false;
  }
  if (!ContextStyleSearch) return false;  // no search lent: the program always lends it
  bool all = false;
  TContextFind step = ContextStyleSearch(rec, request, TContextSearchAct::Begin);
  while (step == TContextFind::Found) {
    TStyledRange found;
    if (!SelectionFragment(rec, found)) break;
    // Once All is chosen the rest runs without questions; Esc stops it.
    if (all && Ui().EscPressed()) {
      Ui().ResetEsc();  // this Esc is used up here
      ResetSelection(rec);
      result.Cancelled = true;
      return true;
    }
    ++result.Found;
    if (show) show(found);
    UiAnswer answer = UiAnswer::Yes;
    if (!all)
      answer = Ui().Ask(TranslateStr("Выполнить стилевое оформление?"), "", BtnYes | BtnNo | BtnCancel | BtnAll,
                        UiAnswer::Yes);
    ResetSelection(rec);
    if (answer == UiAnswer::Cancel) {
      result.Cancelled = true;
      return true;
    }
    // All holds for the remaining finds and, not being No, styles this one too.
    all = all || answer == UiAnswer::All;
    // StyleFragment reports through last where the styled text now ends.
    TPos last = found.LastCol;
    if (answer != UiAnswer::No && StyleFragment(rec, found, request.Style, &last)) {
      ++result.Styled;
      // The search goes on behind the styled occurrence (spacing makes it longer).
      found.LastCol = last;
      // ResetSelection has cleared these fields; restoring them lets the Next step continue behind
      // the inserted codes instead of finding the same text again.
      rec.SelFirstLine = found.FirstLine;
      rec.SelLastLine = found.LastLine;
      rec.SelFirstCol = found.FirstCol;
      rec.SelLastCol = found.LastCol;
    }
    step = ContextStyleSearch(rec, request, TContextSearchAct::Next);
  }
  ResetSelection(rec);
  // A refusal counts as not having run only when nothing was found before it.
  return step != TContextFind::Refused || result.Found > 0;
}

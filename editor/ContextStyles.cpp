#include "editor/ContextStyles.h"

#include "context/ContextMatcher.h"
#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

// The occurrences of one line, left to right, not overlapping; columns from 1. A match that
// takes the line's end ends on the line's last character.
std::vector<std::pair<TPos, TPos>> LineOccurrences(const TContextPattern& context, const std::string& text) {
  std::vector<std::pair<TPos, TPos>> out;
  const int n = static_cast<int>(text.size());
  for (int i = 1; i <= n;) {
    int pos = i, length = 0;
    if (!context.Find(text, pos, false, length) || pos < i || length <= 0 || pos > n) {
      ++i;
      continue;
    }
    const int last = std::min(pos + length - 1, n);
    out.emplace_back(pos, last);
    i = last + 1;
  }
  return out;
}

// The next occurrence from (line, column) on, or (backward) the last one that starts before it.
bool NextOccurrence(const TStrucRec& rec, const TContextPattern& context, bool fold, bool backward,
                    std::int64_t line, TPos column, TStyledRange& found) {
  for (std::int64_t n = line; n >= 1 && n <= rec.LineCount; n += backward ? -1 : 1) {
    std::string text = GetLineTextChain(rec, n, true);
    if (fold) text = LowerCaseRu(text);
    const auto all = LineOccurrences(context, text);
    const std::pair<TPos, TPos>* pick = nullptr;
    for (const auto& o : all) {
      if (!backward && (n > line || o.first >= column)) {
        pick = &o;
        break;
      }
      if (backward && (n < line || o.first < column)) pick = &o;
    }
    if (pick) {
      found = {n, n, pick->first, pick->second};
      return true;
    }
  }
  return false;
}

}  // namespace

bool StyleByContext(TStrucRec& rec, const TContextStyleRequest& request, TContextStyleResult& result,
                    const std::function<void(const TStyledRange&)>& show) {
  result = {};
  if (Trim(request.Context).empty()) {
    ShowMsg(TranslateStr("Не задан контекст поиска"), 1);
    return false;
  }
  TContextPattern context;
  if (!context.Compile(request.IgnoreCase ? LowerCaseRu(request.Context) : request.Context)) return false;
  AdvanceIndex(rec, 0);
  const bool backward = request.Direction == CtxBackFromCaret || request.Direction == CtxFromEnd;
  std::int64_t line = 1;
  TPos column = 1;
  if (request.Direction == CtxForwardFromCaret || request.Direction == CtxBackFromCaret) {
    line = request.CaretLine;
    column = request.CaretColumn;
  } else if (request.Direction == CtxFromEnd) {
    line = rec.LineCount;
    column = static_cast<TPos>(GetLineTextChain(rec, line, true).size()) + 1;
  }
  bool all = false;
  TStyledRange found;
  while (NextOccurrence(rec, context, request.IgnoreCase, backward, line, column, found)) {
    // Once All is chosen the rest runs without questions; Esc stops it.
    if (all && Ui().EscPressed()) {
      Ui().ResetEsc();  // this Esc is used up here
      result.Cancelled = true;
      return true;
    }
    ++result.Found;
    rec.SelFirstLine = found.FirstLine;
    rec.SelLastLine = found.LastLine;
    rec.SelFirstCol = found.FirstCol;
    rec.SelLastCol = found.LastCol;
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
    all = all || answer == UiAnswer::All;
    TPos last = found.LastCol;
    if (answer != UiAnswer::No && StyleFragment(rec, found, request.Style, &last)) ++result.Styled;
    line = found.FirstLine;
    column = backward ? found.FirstCol : last + 1;
  }
  ShowMsg(TranslateStr("Контекст ") + "\"" + request.Context + "\"" + "\r\n" + TranslateStr("больше не найден!"), 4);
  return true;
}

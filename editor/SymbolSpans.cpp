/*
 * Works out which "[s]" span a 1-based position belongs to and passes text on to two editor
 * windows through std::function hooks. Both span queries start from the same backward choice, the
 * last "[s]" beginning before the position, and part ways on an unclosed span: the test says no,
 * while the text query returns the rest of the line. The openers check their hook first, because
 * calling an empty std::function throws.
 */
#include "editor/SymbolSpans.h"

#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"

std::function<void(const std::string&)> ShowFormulaEditor;
std::function<void(const std::string&)> ShowZoomEditor;
std::function<bool(int&, int&)> PrinterPageCapacity;
const TKeptStartState kKeptForTests(ShowFormulaEditor, ShowZoomEditor, PrinterPageCapacity);

namespace {

// 0-based start of the last "[s]" that begins before the 1-based position, npos when none.
size_t LastOpeningBefore(const std::string& line, int position) {
  // Also keeps the subtraction below from wrapping to a huge size_t for 0 or a negative position.
  if (position <= 1) return std::string::npos;
  const size_t limit = static_cast<size_t>(position) - 1;  // 0-based index of the position
  size_t found = std::string::npos;
  // In "a[s]x[/s]" position 2 is the bracket itself (limit 1), so nothing is found; position 3
  // finds index 1.
  for (size_t at = line.find("[s]"); at != std::string::npos && at < limit; at = line.find("[s]", at + 1))
    found = at;
  return found;
}

}  // namespace

bool IsInsideSymbolSpan(const std::string& line, int position) {
  const size_t open = LastOpeningBefore(line, position);
  if (open == std::string::npos) return false;
  // In "a[s]x[/s]" the closing tag is at index 5, so position 5 (the x) is inside and position 6
  // is not.
  const size_t close = line.find("[/s]", open + 3);
  return close != std::string::npos && close > static_cast<size_t>(position) - 1;
}

std::string FormulaTextAtPosition(const std::string& line, int position) {
  const size_t open = LastOpeningBefore(line, position);
  std::string rest = open == std::string::npos ? line : line.substr(open + 3);
  const size_t close = rest.find("[/s]");
  if (close != std::string::npos) rest.resize(close);
  return rest;
}

void OpenFormulaAtPosition(const std::string& line, int position) {
  if (!ShowFormulaEditor) {
    ShowMsg(TranslateStr("Редактор формул недоступен"), 1);
    return;
  }
  ShowFormulaEditor(FormulaTextAtPosition(line, position));
}

void ShowZoomEditorForText(const std::string& text, int lineNo) {
  if (!ShowZoomEditor) {
    ShowMsg(TranslateStr("Окно увеличения недоступно"), 1);
    return;
  }
  // Both are set before the hook runs, since the window writes a confirmed text back by them.
  ScaleEditTarget = "FormShowFile2";
  ScaleEditLine = lineNo;
  ShowZoomEditor(text);
}

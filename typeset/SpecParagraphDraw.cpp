// Paragraphs drawn beside objects: broken to the column, drawn while they fit, the rest handed on.
#include "typeset/SpecParagraphDraw.h"

#include <QPainter>
#include <memory>

#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

// The chain of a line; a run of no known kind makes the chain start again with the message.
std::unique_ptr<TFormulaChain> ParagraphChain(const std::string& line) {
  TStringList runs, codes, colours;
  SplitStyledRuns(line, runs, codes);
  SplitColourRuns(runs, codes, colours);
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = 0; i < runs.Count(); ++i) {
    FormulaColour = QColor();
    const std::string run = runs[i].empty() ? std::string(" ") : ExpandSpacingTags(runs[i], " ");
    TFormulaPtr element = RunElement(run, codes[i]);
    if (!element) {
      chain = std::make_unique<TFormulaChain>();
      element = std::make_unique<TFormulaText>(TranslateStr("Недопустимый формат строки:") + "\r\n" + run,
                                               TFormulaText::Style{});
    }
    chain->Append(std::move(element));
  }
  return chain;
}

// The bookmark of a line recorded at y and taken out of it.
void TakeBookmark(std::string& line, int y) {
  const size_t tag = line.find("[m](");
  if (tag == std::string::npos) return;
  const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
  if (close == 0) return;
  const std::string name = line.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4));
  SpecRunState& r = SpecRun();
  r.SpecBookmarks.Add(name + "%" + std::to_string(y) + "%" + std::to_string(r.SpecCurrentPage));
  line.erase(tag, static_cast<size_t>(close) - tag);
}

}  // namespace

void UndoSpecHyphenations(TStringList& lines) {
  for (int k = 0; k + 1 < lines.Count(); ++k) {
    const std::string first = TrimRight(lines[k]);
    const size_t blank = first.rfind(' ');
    const std::string word = blank == std::string::npos ? first : first.substr(blank + 1);
    if (word == "-" || word.size() < 2 || !EndsWith(word, "-")) continue;
    lines[k] = TrimRight(first.substr(0, first.size() - word.size()));
    lines[k + 1] = word.substr(0, word.size() - 1) + lines[k + 1];
  }
}

void DrawSpecParagraph(const SpecParagraphPlace& place, int& y, TStringList& overflow, TStringList& placed,
                       const TStringList& lines) {
  placed.Clear();
  overflow.Clear();
  TStringList source = lines;
  bool closes = false;
  if (!source.Empty() && Holds(source[source.Count() - 1], "[/p]")) {
    EraseAll(source[source.Count() - 1], "[/p]");
    closes = true;
  }
  TStringList broken;
  BreakSpecLines(place.canvas, place.fontName, place.size, 0, false, place.textWidth - place.objectWidth, broken, source);
  const int y0 = y;
  const int limit = y0 + place.availableHeight + SpecRun().SpecPageSlack;
  int fit = broken.Count();
  for (int i = 0; i < broken.Count(); ++i) {
    std::string line = broken[i];
    TakeBookmark(line, y);
    broken[i] = line;
    const TFormulaLine drawn(ParagraphChain(line), place.fontName, place.size + SpecSizeDelta, place.canvas);
    const int height = drawn.Height();
    if (y + height > limit) {
      fit = i;
      break;
    }
    if (place.painter) drawn.Draw(*place.painter, place.x, y);
    y += height;
  }
  for (int i = 0; i < broken.Count(); ++i) (i < fit ? placed : overflow).Add(broken[i]);
  if (!NoHyphenation) UndoSpecHyphenations(overflow);
  if (!closes) return;
  TStringList& last = overflow.Empty() ? placed : overflow;
  if (last.Empty())
    last.Add("[/p]");
  else
    last[last.Count() - 1] += "[/p]";
}

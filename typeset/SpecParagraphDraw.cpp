// Paragraphs drawn beside objects: broken to the column, drawn while they fit, the rest handed on.
#include "typeset/SpecParagraphDraw.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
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

// The bookmarks of a line (lines of the source run together on it) recorded at y and taken out
// of it.
void TakeBookmark(std::string& line, int y) {
  for (size_t tag = line.find("[m]("); tag != std::string::npos; tag = line.find("[m](", tag)) {
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
    if (close == 0) return;
    const std::string name = line.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4));
    SpecRunState& r = SpecRun();
    AddSpecBookmark(name, y, r.SpecCurrentPage, -1);
    line.erase(tag, static_cast<size_t>(close) - tag);
  }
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
  const int width = place.textWidth - place.objectWidth;
  // A line with alignment marks is set alone, as it is without the object beside it: broken
  // into lines that fit the column, each keeping the marks (so that the drawing passes set each
  // where the marks put it, measured as it is drawn). Only one such line is handed here.
  const bool aligned = source.Count() == 1 && SpecHoldsAlignMark(source[0]);
  if (aligned)
    for (const std::string& piece : SpecWrappedLines(place.canvas, place.fontName, place.size, source[0], width))
      broken.Add(piece);
  else
    BreakSpecLines(place.canvas, place.fontName, place.size, 0, false, width, broken, source);
  const int y0 = y;
  const int limit = y0 + place.availableHeight + SpecRun().SpecPageSlack;
  int fit = broken.Count();
  for (int i = 0; i < broken.Count(); ++i) {
    std::string line = broken[i];
    TakeBookmark(line, y);
    broken[i] = line;
    std::string measured = aligned ? LinksAsDisplayText(line) : line;
    for (const char* mark : {"[ml]", "[fl]"}) EraseAll(measured, mark);
    const TFormulaLine drawn(ParagraphChain(measured), place.fontName, place.size + SpecSizeDelta, place.canvas);
    const int lead = SpecLineLead(drawn);
    const int height = drawn.Height() + lead;
    if (y + height > limit) {
      fit = i;
      break;
    }
    if (place.painter) drawn.Draw(*place.painter, place.x, y + lead);
    y += height;
  }
  for (int i = 0; i < broken.Count(); ++i) (i < fit ? placed : overflow).Add(broken[i]);
  if (aligned && overflow.Count() > 1) {
    // What is left of the line goes on as one line, which the room after the object sets anew.
    std::string rest;
    for (int i = 0; i < overflow.Count(); ++i) rest += (i ? " " : "") + overflow[i];
    overflow.Clear();
    overflow.Add(SpecAlignMarksAtLineEnd(rest, true));
  }
  if (!NoHyphenation && !aligned) UndoSpecHyphenations(overflow);
  if (!closes) return;
  TStringList& last = overflow.Empty() ? placed : overflow;
  if (last.Empty())
    last.Add("[/p]");
  else
    last[last.Count() - 1] += "[/p]";
}

namespace {

struct LayoutLink {
  int index = 0, left = 0, right = 0, top = 0, bottom = 0;
};

// The links of a laid-out line measured and replaced by their texts; false when the last link
// ends the line (or what follows it holds no blank), so that the line is not widened.
bool MeasureLayoutLinks(const SpecParagraphPlace& place, int y, bool printer, std::string& line) {
  SpecRunState& r = SpecRun();
  EraseFirst(line, "[ml]");
  EraseFirst(line, "[fl]");
  auto measure = [&place](int kind, const std::string& text) {
    return CanvasSpecTextWidth(place.canvas, place.fontName, place.size, 0, kind, StripStyleTags(text, true));
  };
  std::string after;
  for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", tag)) {
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
    if (close == 0) break;
    const std::string content = line.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4));
    const size_t quote = content.find('"');
    int n = -1;
    if (quote == std::string::npos || !ParseIntText(Trim(content.substr(0, content.find(','))), n) || n < 0 ||
        n >= SpecLinkTargets.Count()) {
      tag += 4;
      continue;
    }
    const std::string text = content.substr(quote + 1, content.size() - quote - 1 - (EndsWith(content, "\"") ? 1 : 0));
    const std::string before = line.substr(0, tag);
    after = line.substr(static_cast<size_t>(close));
    std::string open;
    const int style = SpecLinkStyle(before, open);
    const int wB = measure(0, before), hB = measure(1, before);
    const int wT = measure(0, open + text), hT = measure(1, open + text);
    const int hA = measure(1, after);
    // On the printer too the area lies over the text as it is drawn, the line's top at y.
    const int top = SpecLinkTop(y, hB, hT, hA);
    SpecLinkRectLeft[n] = std::to_string(place.x + wB);
    SpecLinkRectRight[n] = std::to_string(place.x + wB + wT);
    SpecLinkRectTop[n] = std::to_string(top);
    SpecLinkRectBottom[n] = std::to_string(top + hT);
    SpecLinkInfo[n] = text + "%" + std::to_string(wT) + "%" + std::to_string(hT) + "%" +
                      (printer ? std::to_string(r.SpecCurrentPage)
                               : "\"" + place.fontName + "\"%" + std::to_string(place.size) + "%" + std::to_string(style));
    const std::string shown = printer ? "[cl](blue)" + text + "[cl](none)" : text;
    line = before + shown + after;
    tag = before.size() + shown.size();
  }
  return !after.empty() && Holds(after, " ");
}

// A line with alignment marks set again at the column, as the marks set any line alone: on the
// target, measured as it is drawn there (its links as their texts), where the pass draws; only
// measured (no painter), on the canvas given.
std::string RelayAlignedLine(const SpecParagraphPlace& place, int width, const std::string& line) {
  const bool indent = StartsWith(line, "[p]");
  std::string text = line;
  if (StartsWith(text, "[p]") || StartsWith(text, "[pp]")) text.erase(0, text.find(']') + 1);
  if (EndsWith(text, "[/p]")) text.erase(text.size() - 4);
  if (!place.painter) return SpecAlignedLine(place.canvas, place.fontName, place.size, text, std::abs(width), indent);
  return SpecTargetAlignedLine(place.fontName, place.size, text, std::abs(width), indent);
}

// The line made as wide as the column: a short line gets a formula blank before its last word
// when it lacks at most SpecJustifySlack average characters; a line without links that is too
// wide gives the excess back from its blanks.
void JustifyLayoutLine(const SpecParagraphPlace& place, int column, bool printer, bool hadLink, int blankWidth,
                       std::string& line) {
  const int f = CanvasSpecTextWidth(place.canvas, place.fontName, place.size, 0, 0, line);
  const long double unitsPerPixel = printer ? 1.0L / SpecPrintFontScale : 1.0L;
  if (f > column) {
    if (hadLink) return;
    if (printer && place.brokenToColumn)
      SpecTakePrinterExcess(line, f - column, blankWidth, SpecPrintFontScale);
    else
      SpecTakeExcessBlanks(line, f - column, blankWidth, unitsPerPixel);
    return;
  }
  if (f == column) return;
  const int want = CanvasCharsInWidth(place.canvas, place.fontName, place.size, column);
  const int have = CanvasCharsInWidth(place.canvas, place.fontName, place.size, f);
  if (std::abs(want - have) > SpecJustifySlack) return;
  SpecBlankBeforeLastWord(line, static_cast<int>(SpecRound((column - f) * unitsPerPixel)));
}

// One chain of runs at size; formula runs mark the line.
bool LayoutChain(const std::string& text, TFormulaChain& chain, bool& formulaLine) {
  TStringList runs, codes, colours;
  SplitStyledRuns(text, runs, codes);
  SplitColourRuns(runs, codes, colours);
  for (int i = 0; i < runs.Count(); ++i) {
    SetCurrentColour(colours[i]);
    bool formula = false;
    TFormulaPtr element = SpecDrawnRunElement(runs[i], codes[i], formula, WithoutRaiseMark);
    formulaLine = formulaLine || formula;
    if (formula && !element) return false;
    if (!element) element = std::make_unique<TFormulaText>(TranslateStr("Недопустимый формат строки:") + "\r\n" + runs[i],
                                                           TFormulaText::Style{});
    chain.Append(std::move(element));
  }
  FormulaColour = QColor();
  SpecColourName.clear();
  return true;
}

// Draws a chain at (x, y) at size; gives its width and height.
void DrawLayoutChain(const SpecParagraphPlace& place, std::unique_ptr<TFormulaChain> chain, int size, int x, int y,
                     int& width, int& height) {
  const TFormulaLine drawn(std::move(chain), place.fontName, size, place.canvas);
  const int lead = SpecLineLead(drawn);
  width = drawn.Width();
  height = drawn.Height() + lead;
  if (!place.painter) return;
  drawn.Draw(*place.painter, x, y + lead);
  // The lines laid out here stand beside an object, or are its title.
  SpecTellLineText(place.text, drawn, x, y + lead, false, true);
}

}  // namespace

bool LayoutSpecParagraph(const SpecParagraphPlace& place, int width, int firstLineIndex, int& y, const TStringList& lines,
                         bool printer) {
  SpecRunState& r = SpecRun();
  const int savedDelta = SpecSizeDelta;
  SpecSizeDelta = 0;
  const int column = std::abs(width);
  const int blankWidth = std::max(1, SpecBlankWidth(place.canvas, place.fontName, place.size));
  bool ok = true;
  for (int i = 0; i < lines.Count() && ok; ++i) {
    std::string line = lines[i];
    bool widen = true;
    const bool hadLink = Holds(line, "[r](");
    if (width != 0 && SpecHoldsAlignMark(line)) {
      // Set by its marks first (a leader's "[sp](0)" among them): its links are measured where
      // the line then puts them.
      line = RelayAlignedLine(place, width, line);
      widen = false;
    }
    line = ExpandSpacingTags(line, " ");
    // A line with links too wide for the column on this target gives its excess back before its
    // links are measured, as a line without links does when it is widened.
    if (hadLink && widen && column != 0)
      SpecTakeLinkLineExcess(place.canvas, place.fontName, place.size, column, printer && place.brokenToColumn, line);
    if (hadLink) widen = MeasureLayoutLinks(place, y, printer, line) && widen;
    const std::string trimmed = TrimLeft(line);
    bool formulaLine = false;
    int height = 0;
    if (StartsWith(trimmed, "[h")) {
      // A run-in heading: its title at the larger size, the rest after it at the body size.
      const int level = StartsWith(trimmed, "[h1]") ? 1 : StartsWith(trimmed, "[h2]") ? 2 : StartsWith(trimmed, "[h3]") ? 3 : 0;
      const int up = printer ? static_cast<int>(SpecRound(SpecPrintFontScale * level)) : level;
      const size_t open = trimmed.find(']') + 1;
      const size_t close = trimmed.find("[/h]");
      const std::string title = trimmed.substr(open, close == std::string::npos ? std::string::npos : close - open);
      const std::string rest = close == std::string::npos ? std::string() : TrimLeft(trimmed.substr(close + 4));
      auto titleChain = std::make_unique<TFormulaChain>();
      ok = LayoutChain(title, *titleChain, formulaLine);
      int titleWidth = 0, titleHeight = 0;
      if (ok) DrawLayoutChain(place, std::move(titleChain), place.size + up, place.x, y, titleWidth, titleHeight);
      height = titleHeight;
      if (ok && !Trim(rest).empty()) {
        auto restChain = std::make_unique<TFormulaChain>();
        ok = LayoutChain(" " + rest, *restChain, formulaLine);
        int w = 0, h = 0;
        if (ok) DrawLayoutChain(place, std::move(restChain), place.size, place.x + titleWidth, y, w, h);
        height = std::max(height, h);
      }
    } else {
      if (widen && column != 0) JustifyLayoutLine(place, column, printer, hadLink, blankWidth, line);
      auto chain = std::make_unique<TFormulaChain>();
      ok = LayoutChain(line, *chain, formulaLine);
      int w = 0;
      if (ok) DrawLayoutChain(place, std::move(chain), place.size, place.x, y, w, height);
    }
    if (!ok) break;
    const bool record = firstLineIndex != -1 && formulaLine;
    if (record) {
      r.SpecFormulaLineTops.Add(std::to_string(y));
      r.SpecFormulaLineIndexes.Add(std::to_string(firstLineIndex + i));
    }
    y += height;
    if (record) r.SpecFormulaLineBottoms.Add(std::to_string(y - 1));
  }
  SpecSizeDelta = savedDelta;
  return ok;
}

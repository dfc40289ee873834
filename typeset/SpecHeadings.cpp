// Setting lines, overprint lines and heading blocks of the page drawing pass.
#include "typeset/SpecHeadings.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

// The run-in separator between a heading's title and the text on its line.
const char* const RunInSeparator = "[i]%[/i]";

bool StartsWithAny(const std::string& s, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (StartsWith(s, tag)) return true;
  return false;
}

int TargetWidth() { return SpecTarget().X(SpecRun().TextWidth); }

std::string CurrentLine() { return TrimLeft(SpecRun().SpecOutputLines[SpecRun().LineIndex]); }

// ---- Setting lines ----

bool DrawShiftLine() {
  SpecRunState& r = SpecRun();
  int first = 0, total = 0;
  ReadShiftTag(CurrentLine(), first, total);
  // Kept, so that the printer sets the borders again at every page it starts.
  r.ShiftLeft = first;
  r.ShiftTotal = total;
  r.TextWidth = static_cast<int>(std::max<long long>(1, r.BaseTextWidth - static_cast<long long>(total) * r.BaseBlankWidth));
  r.LeftMargin = first * r.BlankWidth + r.BaseLeftMargin;
  ++r.LineIndex;
  return true;
}

bool DrawSizeLine() {
  SpecRunState& r = SpecRun();
  const std::string value = GetSizeTagValue(CurrentLine());
  int n = 0;
  if (!value.empty() && ParseIntText(value, n)) {
    SpecSizeDelta = n;
    MeasureSpecDrawBlank();
  }
  ++r.LineIndex;
  return true;
}

bool DrawOverprintLine() {
  SpecRunState& r = SpecRun();
  const std::string line = CurrentLine();
  const size_t open = line.find("[po](");
  const int close = FindMatchingClose(line, "(", ")", static_cast<int>(open) + 5);
  if (close == 0) return false;
  std::string text = line.substr(open + 5, static_cast<size_t>(close) - 1 - (open + 5));
  if (StartsWith(text, "[pp]") || StartsWith(text, "[p]")) {
    const bool indent = StartsWith(text, "[p]");
    text.erase(0, indent ? 3 : 4);
    text = SpecFirstBrokenLine(text, indent, TargetWidth(), 0);
  }
  // The middle offset at the size correction in force.
  const int offset = SpecTarget().Drawn(2, text);
  // Drawn as a line of its own whose top stands the offset above the current position; the
  // position and the formula-line records stay as they were.
  const int y = r.CurY, advance = r.LineAdvance;
  const int tops = r.SpecFormulaLineTops.Count(), bottoms = r.SpecFormulaLineBottoms.Count(),
            indexes = r.SpecFormulaLineIndexes.Count();
  r.CurY = y - offset;
  const bool ok = DrawPreparedSpecLine(text);
  r.CurY = y;
  r.LineAdvance = advance;
  while (r.SpecFormulaLineTops.Count() > tops) r.SpecFormulaLineTops.Delete(r.SpecFormulaLineTops.Count() - 1);
  while (r.SpecFormulaLineBottoms.Count() > bottoms) r.SpecFormulaLineBottoms.Delete(r.SpecFormulaLineBottoms.Count() - 1);
  while (r.SpecFormulaLineIndexes.Count() > indexes) r.SpecFormulaLineIndexes.Delete(r.SpecFormulaLineIndexes.Count() - 1);
  return ok;
}

// ---- Heading blocks ----

int HeadingLevelOf(const std::string& t) {
  for (int level = 1; level <= 3; ++level)
    if (StartsWith(t, "[h" + std::to_string(level) + "]")) return level;
  return 0;
}


// The first entry of a run-in heading whose text goes on over the next lines: the quoted title
// and the text broken as the heading's first line, justified to the full width, then parted again
// into the title and the rest.
std::string RunInFirstEntry(const std::string& title, const std::string& text, int level) {
  const SpecDrawTarget& target = SpecTarget();
  const int width = TargetWidth();
  const std::string quoted = "\"" + title + "\"";
  std::string line = Trim(SpecFirstBrokenLine(quoted + " " + TrimLeft(text), false, -width, level));
  // The quoted title is the first field; the breaker may glue the blanks after it as a tag.
  std::string head = GetField(line, " ", 1, false, false, true);
  if (StartsWith(line, "\"")) {
    const size_t shut = line.find('"', 1);
    if (shut != std::string::npos) head = line.substr(0, shut + 1);
  }
  std::string rest = ExpandSpacingTags(line.substr(std::min(line.size(), head.size())), " ");
  if (head.size() >= 2 && head.front() == '"' && head.back() == '"') head = head.substr(1, head.size() - 2);
  if (Trim(rest).empty()) return head;
  // The line as it is drawn, the title at the heading size without its quotes, ends at the
  // right edge.
  auto measure = [&target](int extra, const std::string& part) {
    return CanvasSpecTextWidth(target.Canvas, SpecDefaultFace(), target.MeasureSize(), extra, 0, part);
  };
  const int shortBy = width - measure(level, head) - measure(0, rest);
  if (shortBy > 0) SpecBlankBeforeLastWord(rest, shortBy);
  return head + RunInSeparator + rest;
}

// A heading's own line on the viewer as the printer sets it: one that nearly fills the width at
// the heading's size (a line of a heading broken over lines, spread by pass 1 at the printer's
// widths) spread over the width again for the screen's letters, one too wide narrowed by its
// blanks.
void FitHeadingLine(std::string& entry, int width, int level) {
  const SpecDrawTarget& target = SpecTarget();
  const std::string face = SpecDefaultFace();
  const int size = target.MeasureSize() + level;
  const int drawn = target.Drawn(0, entry, level);
  if (drawn < width &&
      std::abs(CanvasCharsInWidth(target.Canvas, face, size, width) - CanvasCharsInWidth(target.Canvas, face, size, drawn)) <=
          SpecJustifySlack)
    entry = SpecFirstBrokenLine(entry, false, -width, 0, level);
  FineAdjustSpecLine(entry, width, false, level);
}

// A link of a heading entry, measured at the entry's size; its area is placed once the line's x is
// known.
struct EntryLink {
  int index = 0;
  int left = 0, width = 0, top = 0, height = 0;
};

// The links of an entry resolved to their display texts and measured at the size of the level.
bool ResolveEntryLinks(std::string& entry, int level, std::vector<EntryLink>& links) {
  const SpecDrawTarget& target = SpecTarget();
  const SpecRunState& r = SpecRun();
  auto measure = [&](int kind, const std::string& text) { return target.Drawn(kind, text, level); };
  for (size_t tag = entry.find("[r]("); tag != std::string::npos; tag = entry.find("[r](")) {
    const int close = FindMatchingClose(entry, "(", ")", static_cast<int>(tag) + 4);
    if (close == 0) return false;
    const std::string content = entry.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4));
    int n = -1;
    const size_t quote = content.find('"');
    if (!ParseIntText(Trim(GetField(content, ",", 1)), n) || n < 0 || n >= SpecLinkTargets.Count() ||
        quote == std::string::npos || content.size() < quote + 2)
      return false;
    std::string shown = content.substr(quote + 1, content.size() - quote - 2);
    if (shown == "pglink") shown = SpecLinkPageNumber(SpecLinkTargets[n]);
    const std::string before = StripStyleTags(ExpandSpacingTags(entry.substr(0, tag), " "), true);
    const std::string after = entry.substr(static_cast<size_t>(close));
    std::string styleTag;
    const int style = SpecLinkStyle(before, styleTag);
    const int wB = measure(0, before), hB = measure(1, before);
    const int wL = measure(0, styleTag + shown), hL = measure(1, styleTag + shown);
    const int hA = measure(1, StripStyleTags(after, true));
    const int top = SpecLinkTop(r.CurY, hB, hL, hA);
    if (!target.Viewer()) {
      // The printer's area: over the text as drawn, as on the viewer; the page in the info.
      links.push_back({n, wB, wL, top, hL});
      SpecLinkInfo[n] =
          shown + "%" + std::to_string(wL) + "%" + std::to_string(hL) + "%" + std::to_string(r.SpecCurrentPage);
      entry = entry.substr(0, tag) + "[cl](blue)" + shown + "[cl](none)" + after;
      continue;
    }
    links.push_back({n, wB, wL, top, hL});
    SpecLinkInfo[n] = shown + "%" + std::to_string(wL) + "%" + std::to_string(hL) + "%\"" + SpecDefaultFace() + "\"%" +
                      std::to_string(SpecScreenFontSize + level + SpecSizeDelta) + "%" + std::to_string(style);
    entry = entry.substr(0, tag) + shown + after;
  }
  return true;
}

// A chain drawn at CurY at the body size + extra: at x, or centred on the page; gives its x.
int DrawTitleChain(std::unique_ptr<TFormulaChain> chain, int extra, bool centred, int x, int& width, int& height) {
  const SpecDrawTarget& target = SpecTarget();
  const TFormulaLine drawn = target.Line(std::move(chain), SpecDefaultFace(), target.DrawSize(extra));
  const int lead = SpecLineLead(drawn);
  const int y = SpecRun().CurY + lead;
  width = drawn.Width();
  height = drawn.Height() + lead;
  if (centred) x = static_cast<int>(SpecTrunc((SpecPageWidth - width) / 2.0L));
  SpecPaintLine(drawn, x, y);
  return x;
}

// One entry of a heading block drawn at CurY: the part before a run-in separator at the heading
// size (centred when the heading is), the rest at the body size. CurY moves down by the line.
bool DrawHeadingEntry(const std::string& entry, int level, bool& centred, std::vector<EntryLink>& links, int lineIndex) {
  SpecRunState& r = SpecRun();
  TStringList runs, codes, colours;
  SplitStyledRuns(entry, runs, codes);
  SplitColourRuns(runs, codes, colours);
  int drawnWidth = 0, height = 0, linkX = -1;
  bool formulaLine = false, blankBeforeNext = false;
  int start = 0;
  if (runs.Count() > 0 && !runs[0].empty() && Trim(runs[0]).empty()) {
    auto lone = std::make_unique<TFormulaChain>();
    lone->Append(std::make_unique<TFormulaText>(runs[0], TFormulaText::Style{}));
    int h = 0;
    DrawTitleChain(std::move(lone), 0, false, r.LeftMargin, drawnWidth, h);
    start = 1;
  }
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = start; i < runs.Count(); ++i) {
    SetCurrentColour(colours[i]);
    std::string run = runs[i];
    std::string code = codes[i];
    if (StartsWith(run, "%")) {
      // The title is done: drawn at the heading size; the rest of the line is body text.
      int w = 0, h = 0;
      if (!chain->Empty()) {
        // A run-in title stands at the margin, whatever its tag said.
        const int x = DrawTitleChain(std::move(chain), level, false, r.LeftMargin + drawnWidth, w, h);
        if (linkX < 0) linkX = x;
      }
      drawnWidth += w;
      height = std::max(height, h);
      chain = std::make_unique<TFormulaChain>();
      centred = false;
      level = 0;
      run.erase(0, 1);
      if (run.empty()) {
        blankBeforeNext = true;
        continue;
      }
      run = " " + run;
    } else if (blankBeforeNext) {
      if (!StartsWith(run, " ") && code != "9") run = " " + run;
      blankBeforeNext = false;
    }
    bool formula = false;
    TFormulaPtr element = SpecDrawnRunElement(run, code, formula, WithoutRaiseMark);
    formulaLine = formulaLine || formula;
    if (formula && !element) {
      SetCurrentColour("");
      return SpecDrawError(r.SpecOutputLines[lineIndex]);
    }
    // A run of no known kind is drawn as plain text.
    chain->Append(element ? std::move(element) : std::make_unique<TFormulaText>(run, TFormulaText::Style{}));
  }
  SetCurrentColour("");
  if (!chain->Empty()) {
    int w = 0, h = 0;
    const int x = DrawTitleChain(std::move(chain), level, centred, r.LeftMargin + drawnWidth, w, h);
    height = std::max(height, h);
    if (linkX < 0) linkX = x;
  }
  if (height == 0) height = r.LineHeight;
  if (linkX < 0) linkX = r.LeftMargin;
  for (const EntryLink& link : links) {
    SpecLinkRectLeft[link.index] = std::to_string(linkX + link.left);
    SpecLinkRectRight[link.index] = std::to_string(linkX + link.left + link.width);
    SpecLinkRectTop[link.index] = std::to_string(link.top);
    SpecLinkRectBottom[link.index] = std::to_string(link.top + link.height);
  }
  const bool record = formulaLine && SpecTarget().Viewer();
  if (record) {
    r.SpecFormulaLineTops.Add(std::to_string(r.CurY));
    r.SpecFormulaLineIndexes.Add(std::to_string(lineIndex));
  }
  r.LineAdvance = height;
  r.CurY += height;
  if (record) r.SpecFormulaLineBottoms.Add(std::to_string(r.CurY - 1));
  return true;
}

bool DrawHeadingBlock() {
  SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  const int first = r.LineIndex;
  const std::string line = TrimLeft(lines[first]);
  r.ParagraphContinues = false;
  const int blockLevel = HeadingLevelOf(line);
  const size_t tagEnd = line.find(']') + 1;
  bool centred = false;
  const std::string text = ExpandLeadingSpacingTag(line.substr(tagEnd), " ");
  if (!text.empty() && text[0] != ' ') centred = true;
  std::vector<std::string> block{Trim(text)};

  // A run-in title: the text after "[/h]" on the title's line.
  const size_t close = line.find("[/h]");
  if (close != std::string::npos && close >= tagEnd) {
    const std::string title = Trim(ExpandLeadingSpacingTag(line.substr(tagEnd, close - tagEnd), " "));
    const std::string runIn = ExpandSpacingTags(line.substr(close + 4), " ");
    const bool hasNext = first + 1 < lines.Count();
    const std::string next = hasNext ? TrimLeft(lines[first + 1]) : std::string();
    if (Trim(runIn).empty())
      block[0] = title;
    else if (!SpecTarget().Viewer() || (hasNext && (Trim(next).empty() || StartsWithAny(next, {"[pp]", "[p]", "[h]", "[h1]", "[h2]", "[h3]", "[l]"}))))
      block[0] = title + RunInSeparator + runIn;
    else {
      SpecCurrentSourceLine = line;
      block[0] = RunInFirstEntry(title, runIn, blockLevel);
    }
  }

  // The lines that join the heading, up to the end of the page.
  int k = first + 1;
  for (; k < lines.Count(); ++k) {
    const std::string t = Trim(lines[k]);
    if (StopsHeadingBlock(t)) {
      // A list ended by the heading's text is closed here; its end line then closes nothing.
      if (StartsWith(t, "[/l]")) r.ListDepth = 0;
      break;
    }
    if (k >= r.PageEndIndex) {
      r.ParagraphContinues = true;
      break;
    }
    block.push_back(t);
    if (EndsWith(t, "[/p]")) {
      ++k;
      break;
    }
  }
  r.LineIndex = std::min(k, lines.Count());

  const int width = TargetWidth();
  const bool printer = !SpecTarget().Viewer();
  for (size_t i = 0; i < block.size(); ++i) {
    std::string entry = block[i].empty() ? std::string(" ") : block[i];
    const int lineIndex = first + static_cast<int>(i);
    int level = blockLevel;
    std::vector<EntryLink> links;
    if (!Trim(entry).empty()) {
      SpecCurrentSourceLine = entry;
      if (i == 0 && Holds(entry, "[fl]")) {
        std::string prepared = SpecFirstBrokenLine(entry, false, width, 0);
        if (printer)
          SpecPrinterGap(prepared, width, SpecPrintFontScale);
        else
          FineAdjustSpecLine(prepared, width, false);
        bool plain = false;
        if (!DrawHeadingEntry(prepared, 0, plain, links, lineIndex)) return false;
        break;
      }
      if (printer && i > 0) {
        // The lines joined to the heading print as the viewer shows them: one with a link at
        // the heading's size as it stands, any other as body text, made as wide as the text
        // where the viewer makes it so (its letters nearly fill the width).
        if (Holds(entry, "[r](")) {
          if (!ResolveEntryLinks(entry, level, links)) return SpecDrawError(lines[lineIndex]);
        } else {
          level = 0;
          if (SpecNearFull(entry)) SpecFitPrinterLine(entry, width);
        }
      } else if (printer) {
        // The heading's own line gets the gap rule, links or not; a line without links drawn
        // wider than the text gives the excess back from its word gaps, as other lines do.
        const bool linked = Holds(entry, "[r](");
        if (linked && !ResolveEntryLinks(entry, level, links)) return SpecDrawError(lines[lineIndex]);
        if (!SpecPrinterGap(entry, width, SpecScaleX, level) && !linked) {
          const SpecDrawTarget& target = SpecTarget();
          const int excess = target.Drawn(0, entry, level) - width;
          if (excess > 0)
            SpecTakePrinterExcess(entry, excess,
                                  std::max(1, SpecBlankWidth(target.DrawCanvas, SpecDefaultFace(), target.DrawSize(level) - SpecSizeDelta)),
                                  SpecPrintFontScale);
        }
      } else if (Holds(entry, "[r](")) {
        if (!ResolveEntryLinks(entry, level, links)) return SpecDrawError(lines[lineIndex]);
      } else if (i == 0 && !Holds(entry, RunInSeparator)) {
        FitHeadingLine(entry, width, level);
      } else if (i > 0) {
        level = 0;
        if (SpecNearFull(entry)) {
          entry = SpecFirstBrokenLine(entry, false, -width, 0);
          const SpecDrawTarget& target = SpecTarget();
          const int measured = CanvasSpecTextWidth(target.Canvas, SpecDefaultFace(), target.MeasureSize(), 0, 0, entry);
          if (width - measured > 0) SpecBlankBeforeLastWord(entry, width - measured);
        }
      }
    }
    if (!DrawHeadingEntry(entry, level, centred, links, lineIndex)) return false;
  }
  r.HeadingCentred = false;
  return true;
}

}  // namespace

bool StopsHeadingBlock(const std::string& t) {
  return t.empty() || StartsWithAny(t, {"[pp]", "[p]", "[g]", "[t]", "[h]", "[h1]", "[h2]", "[h3]", "[l]", "[lh]", "[li]",
                                        "[/l]", "[sh]", "[sz]"});
}

bool DrawSpecHeadingEntry(std::string entry, int level, bool centred, int lineIndex) {
  std::vector<EntryLink> links;
  if (!ResolveEntryLinks(entry, level, links)) return SpecDrawError(SpecRun().SpecOutputLines[lineIndex]);
  return DrawHeadingEntry(entry, level, centred, links, lineIndex);
}

void InstallSpecHeadingDrawing() {
  SpecPass2Handlers[LaidOutLineKind::Shift] = DrawShiftLine;
  SpecPass2Handlers[LaidOutLineKind::Size] = DrawSizeLine;
  SpecPass2Handlers[LaidOutLineKind::Overprint] = DrawOverprintLine;
  SpecPass2Handlers[LaidOutLineKind::Heading] = DrawHeadingBlock;
}

// Text lines of the page drawing pass: paragraph lines re-justified for the target's font (pass 1
// broke them with the printer's widths), their links measured into the link lists, and every
// prepared line drawn as one chain of the formula layer.
//
// The justification of a paragraph line, in target pixels W (the text width of the target):
//
//   decision   0: drawn as pass 1 left it;  -W: stretched to W
//   re-break   the line's words broken again in justify mode to W (widened gaps)
//   fine step  short by d:  "[s]Space(d)[/s]" before the last word (ends exactly at W)
//              wide by e:   double blanks taken out, a rest narrower than a blank made a Space
//
// A line holding links takes the same decision; its link tags stand aside while its word gaps
// are widened (as the re-break widens them) and the fine step is made, and its links are measured
// afterwards, where they then stand on the line.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "editor/SymbolSpans.h"
#include "foundation/Fields.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

bool StartsWithAny(const std::string& s, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (StartsWith(s, tag)) return true;
  return false;
}
bool IsFirstLine(const std::string& line) { return StartsWith(line, "[p]") || StartsWith(line, "[pp]"); }
bool IsBlank(const std::string& line) { return Trim(line).empty(); }
bool HasOuterBlank(const std::string& text) { return !text.empty() && (text.front() == ' ' || text.back() == ' '); }

int TargetWidth() { return SpecTarget().X(SpecRun().TextWidth); }

// The line without its leading paragraph tag and its closing mark.
std::string WithoutParagraphMarks(const std::string& line) {
  std::string text = line;
  if (StartsWith(text, "[p")) {
    const size_t close = text.find(']');
    if (close != std::string::npos) text.erase(0, close + 1);
  }
  if (EndsWith(text, "[/p]")) text.erase(text.size() - 4);
  return text;
}

// The first "[/s][s]" becomes "&": a formula blank next to a formula joins it.
void JoinAdjacentFormulas(std::string& line) {
  const size_t at = line.find("[/s][s]");
  if (at != std::string::npos) line.replace(at, 7, "&");
}

std::string FormulaBlank(long long units) { return "[s]Space(" + std::to_string(units) + ")[/s]"; }

std::string JustifiedLine(const std::string& text, bool firstLineIndent, int width, int step = 0) {
  return SpecFirstBrokenLine(text, firstLineIndent, width, 0, step);
}

int Measure(int kind, const std::string& text, int step = 0) {
  const SpecDrawTarget& target = SpecTarget();
  return CanvasSpecTextWidth(target.Canvas, SpecDefaultFace(), target.MeasureSize(), step, kind, text);
}

// The width of a blank on the target at the size step from the body size (the blank width in
// force at step 0).
int BlankAtStep(int step) {
  if (step == 0) return SpecRun().BlankWidth;
  const SpecDrawTarget& target = SpecTarget();
  return target.Drawn(0, " ", step);
}

// The first formula blank position of the excess rule: a double blank outside formulas, else the
// first blank of the blanks before the last word when that word lies outside a formula.
size_t ExcessBlank(const std::string& line) {
  const size_t twice = line.find("  ");
  if (twice != std::string::npos && !IsInsideSymbolSpan(line, static_cast<int>(twice) + 1)) return twice;
  const size_t last = line.find_last_not_of(' ');
  if (last == std::string::npos) return std::string::npos;
  const size_t blank = line.rfind(' ', last);
  if (blank == std::string::npos || IsInsideSymbolSpan(line, static_cast<int>(blank) + 2)) return std::string::npos;
  const size_t first = line.find_last_not_of(' ', blank);
  return first == std::string::npos ? 0 : first + 1;
}

// The printer's form of a link's area: over its text as drawn (measured at the drawn size, the
// line's top at CurY as on the viewer), the info ending in the page.
void PrinterLinkArea(int n, const std::string& shown, int widthBefore, int width, int height, int top) {
  const SpecRunState& r = SpecRun();
  const int left = r.LeftMargin + widthBefore;
  SpecLinkRectLeft[n] = std::to_string(left);
  SpecLinkRectRight[n] = std::to_string(left + width);
  SpecLinkRectTop[n] = std::to_string(top);
  SpecLinkRectBottom[n] = std::to_string(top + height);
  SpecLinkInfo[n] =
      shown + "%" + std::to_string(width) + "%" + std::to_string(height) + "%" + std::to_string(r.SpecCurrentPage);
}

// A link's text as the printer draws it: blue.
std::string PrinterLinkText(const std::string& shown) { return "[cl](blue)" + shown + "[cl](none)"; }

// The link tag "[r](" N "," quoted text ")" whose "[r](" stands at tag: its number and the text it
// shows ("pglink" the page of its bookmark); end is one past its ")". False when it is malformed.
bool ReadNumberedLink(const std::string& line, size_t tag, int& n, std::string& shown, size_t& end) {
  const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
  if (close == 0) return false;
  end = static_cast<size_t>(close);
  const std::string content = line.substr(tag + 4, end - 1 - (tag + 4));
  n = -1;
  if (!ParseIntText(Trim(GetField(content, ",", 1)), n) || n < 0 || n >= SpecLinkTargets.Count()) return false;
  const size_t quote = content.find('"');
  if (quote == std::string::npos || content.size() < quote + 2) return false;
  shown = content.substr(quote + 1, content.size() - quote - 2);
  if (shown == "pglink") shown = SpecLinkPageNumber(SpecLinkTargets[n]);
  return true;
}

// The line as wide as it is drawn: each link tag as its text (its colour on paper takes no room).
std::string LinksAsDrawn(const std::string& line) {
  std::string out;
  size_t at = 0;
  for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", at)) {
    int n = -1;
    size_t end = 0;
    std::string shown;
    if (!ReadNumberedLink(line, tag, n, shown, end)) break;
    out += line.substr(at, tag - at) + shown;
    at = end;
  }
  return out + line.substr(at);
}

// One link tag of the line measured into the link lists, where it stands in the line as drawn;
// the tag is replaced by its display text and the paragraph marks go.
bool MeasureLink(std::string& line) {
  SpecRunState& r = SpecRun();
  line = ExpandSpacingTags(line, " ");
  const size_t tag = line.find("[r](");
  int n = -1;
  size_t end = 0;
  std::string shown;
  if (!ReadNumberedLink(line, tag, n, shown, end)) return false;
  const std::string charBefore = tag > 0 ? line.substr(tag - 1, 1) : std::string();
  const std::string charAfter = end < line.size() ? line.substr(end, 1) : std::string();
  line = line.substr(0, tag) + shown + line.substr(end);
  if (IsFirstLine(line)) line = WithoutParagraphMarks(line);
  line = ExpandSpacingTags(line, " ");

  // The link stands where its neighbours say, the last such place in the line.
  const int place = LastPos(line, charBefore + shown + charAfter, true);
  size_t shownAt = place > 0 ? static_cast<size_t>(place - 1) + charBefore.size() : line.rfind(shown);
  if (shownAt == std::string::npos) shownAt = 0;
  const std::string before = line.substr(0, shownAt);
  const std::string after = line.substr(std::min(line.size(), shownAt + shown.size()));
  std::string styleTag;
  const int style = SpecLinkStyle(before, styleTag);
  const SpecDrawTarget& target = SpecTarget();
  const int wB = target.Drawn(0, before), hB = target.Drawn(1, before);
  const int wL = target.Drawn(0, styleTag + shown), hL = target.Drawn(1, styleTag + shown);
  const int hA = target.Drawn(1, after);
  if (!target.Viewer()) {
    PrinterLinkArea(n, shown, wB, wL, hL, SpecLinkTop(r.CurY, hB, hL, hA));
    line = before + PrinterLinkText(shown) + after;
    return true;
  }
  const int top = SpecLinkTop(r.CurY, hB, hL, hA);
  SpecLinkRectLeft[n] = std::to_string(r.LeftMargin + wB);
  SpecLinkRectRight[n] = std::to_string(r.LeftMargin + wB + wL);
  SpecLinkRectTop[n] = std::to_string(top);
  SpecLinkRectBottom[n] = std::to_string(top + hL);
  SpecLinkInfo[n] = shown + "%" + std::to_string(wL) + "%" + std::to_string(hL) + "%\"" + SpecDefaultFace() + "\"%" +
                    std::to_string(SpecScreenFontSize + SpecSizeDelta) + "%" + std::to_string(style);
  return true;
}

// The formula blank units the printer puts before the last word of a line drawn width pixels wide
// to make it target pixels wide: 0 when it is not narrower, or lacks more than SpecJustifySlack
// blanks.
long long PrinterGapUnits(int width, int target, long double unit) {
  if (width >= target) return 0;
  const int gap = target - width;
  if (SpecRound(gap / static_cast<long double>(std::max(1, SpecRun().BlankWidth))) > SpecJustifySlack) return 0;
  return std::max(0LL, static_cast<long long>(SpecRound(gap / unit)));
}

// A link line with its link tags set aside: each tag held by "\x02" + its number + "\x03", which
// holds no blank, so that the word gaps of the line can be widened or narrowed while the blanks
// of a link's display text stay as they are; Shown() is the line as it is drawn, each link as the
// text it shows, and Line() the line with its tags back.
class LinkTagsAside {
 public:
  explicit LinkTagsAside(const std::string& line) {
    size_t at = 0;
    for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", at)) {
      Tag t;
      int n = -1;
      size_t end = 0;
      if (!ReadNumberedLink(line, tag, n, t.shown, end)) {
        ok_ = false;
        return;
      }
      t.whole = line.substr(tag, end - tag);
      held += line.substr(at, tag - at) + '\x02' + std::to_string(tags_.size()) + '\x03';
      tags_.push_back(t);
      at = end;
    }
    held += line.substr(at);
  }
  bool Ok() const { return ok_; }
  std::string Line() const { return Put(false); }
  std::string Shown() const { return ExpandSpacingTags(Put(true), " "); }

  std::string held;

 private:
  struct Tag {
    std::string whole, shown;
  };
  std::string Put(bool shown) const {
    std::string out;
    for (size_t i = 0; i < held.size(); ++i) {
      if (held[i] != '\x02') {
        out += held[i];
        continue;
      }
      const size_t end = held.find('\x03', i);
      const Tag& t = tags_[static_cast<size_t>(std::stoi(held.substr(i + 1, end - i - 1)))];
      out += shown ? t.shown : t.whole;
      i = end;
    }
    return out;
  }
  std::vector<Tag> tags_;
  bool ok_ = true;
};

// The word gaps of a line: the runs of blanks outside formulas between its first and its last word
// (where each begins, and how long it is).
std::vector<std::pair<size_t, size_t>> WordGaps(const std::string& line) {
  std::vector<std::pair<size_t, size_t>> gaps;
  const size_t first = line.find_first_not_of(' ');
  const size_t last = line.find_last_not_of(' ');
  if (first == std::string::npos) return gaps;
  for (size_t i = first; i < last; ++i) {
    if (line[i] != ' ' || IsInsideSymbolSpan(line, static_cast<int>(i) + 1)) continue;
    size_t end = i;
    while (end < last && line[end] == ' ') ++end;
    gaps.emplace_back(i, end - i);
    i = end;
  }
  return gaps;
}

// n blanks spread over the word gaps from the right, one a gap in turn, as the breaker spreads a
// line it justifies.
void WidenWordGaps(std::string& line, int n) {
  while (n > 0) {
    const std::vector<std::pair<size_t, size_t>> gaps = WordGaps(line);
    if (gaps.empty()) return;
    for (auto g = gaps.rbegin(); g != gaps.rend() && n > 0; ++g, --n) line.insert(g->first, 1, ' ');
  }
}

// A link line of a paragraph made as wide as the text, as the paragraph's other lines are, with
// its links standing aside: too wide, it loses blanks of its word gaps; where the paragraph fills
// its lines (justify != 0) and it is narrower, the viewer widens its word gaps and puts the rest
// in front of its last word, the printer gives it its gaps before the last word. The links are
// measured afterwards, where they then stand, so a link may well be the last word.
void FitLinkLine(std::string& line, int justify) {
  const SpecDrawTarget& target = SpecTarget();
  LinkTagsAside aside(line);
  if (!aside.Ok()) return;
  const int width = TargetWidth();
  const int blank = std::max(1, SpecRun().BlankWidth);
  const int drawn = target.Drawn(0, aside.Shown());
  if (drawn > width) {
    if (target.Viewer())
      SpecTakeExcessBlanks(aside.held, drawn - width, blank, 1);
    else
      SpecTakePrinterExcess(aside.held, drawn - width, blank, SpecPrintFontScale);
  } else if (justify != 0 && drawn < width && !WordGaps(aside.held).empty()) {
    if (target.Viewer()) {
      WidenWordGaps(aside.held, static_cast<int>(SpecRound((width - drawn) / static_cast<long double>(blank))));
      const int spread = target.Drawn(0, aside.Shown());
      if (spread < width)
        SpecBlankBeforeLastWord(aside.held, width - spread);
      else if (spread > width)
        SpecTakeExcessBlanks(aside.held, spread - width, blank, 1);
    } else {
      for (int k = 0; k < 2; ++k) {
        const long long units = PrinterGapUnits(target.Drawn(0, aside.Shown()), width, SpecPrintFontScale);
        if (units <= 0) break;
        SpecBlankBeforeLastWord(aside.held, static_cast<int>(units));
      }
    }
  }
  line = aside.Line();
}

// A paragraph line holding links: fitted to the text width outside lists, then its links measured
// into the link lists and drawn.
bool DrawLinkLine(std::string line, int justify) {
  if (IsFirstLine(line)) line = WithoutParagraphMarks(line);
  if (SpecRun().ListDepth == 0) FitLinkLine(line, justify);
  while (Holds(line, "[r]("))
    if (!MeasureLink(line)) return SpecDrawError(SpecRun().SpecOutputLines[SpecRun().LineIndex]);
  return DrawPreparedSpecLine(line);
}

// ---- The printer's justification ----
//
// The printer does not break a paragraph again: a line pass 1 broke gets at most two formula
// blanks before its last word, each filling the gap to the text width when the gap is at most
// SpecJustifySlack blanks, and a line that came out too wide narrows its word gaps. The lines it
// fills are those the viewer fills (SpecJustifyWidth): a line the viewer leaves ragged, the last
// line of a paragraph, is ragged on paper too, however nearly it fills the width there.
//
//   first gap   measured W < T, Round((T - W) / blank) <= slack:  Space(Round((T - W) / unit))
//   second gap  measured again just before drawing: the same once more
//   excess      wider by E: every gap a little narrower, until E is given back (none closes)

// The width of a run of blanks of the body font drawn on the target at the size step: its blanks
// at the whole pixels of a blank's width, as the excess rule counts a word gap, while that stays
// within a unit of their advance as drawn (taken to a fraction of a pixel from a run of 64); a
// longer run (a line of two words spread over the full width) at that advance, where the whole
// pixels would miss it by a pixel every few blanks and the line would run past the edge.
std::function<long double(size_t)> DrawnBlanks(int step, long double unit) {
  constexpr int run = 64;
  const SpecDrawTarget& target = SpecTarget();
  const int blank = std::max(1, BlankAtStep(step));
  const long double advance =
      std::max(1, target.Drawn(0, "x" + std::string(run, ' ') + "x", step) - target.Drawn(0, "xx", step)) /
      static_cast<long double>(run);
  return [blank, advance, unit](size_t blanks) {
    const long double counted = static_cast<long double>(blank) * static_cast<long double>(blanks);
    const long double drawn = advance * static_cast<long double>(blanks);
    return std::abs(counted - drawn) < unit ? counted : drawn;
  };
}

// The excess rule on the printer: the word gaps give the excess back while the line is too wide.
// step: the size step the line is drawn at (SpecLineSizeStep).
void TakePrinterExcess(std::string& line, int target, int step = 0) {
  const int excess = SpecTarget().Drawn(0, line, step) - target;
  if (excess > 0) SpecTakePrinterExcess(line, excess, DrawnBlanks(step, SpecPrintFontScale), SpecPrintFontScale);
}

// A paragraph line on the printer: filled (both gaps and the excess rule) where the viewer fills
// it, else only kept inside the text; then drawn.
bool DrawPrinterParagraphLine(std::string text, bool fill) {
  const int step = SpecLineSizeStep(text);
  if (fill)
    SpecFitPrinterLine(text, TargetWidth(), step);
  else
    TakePrinterExcess(text, TargetWidth(), step);
  return DrawPreparedSpecLine(text);
}

// A paragraph's line that still holds its alignment marks: a one-line paragraph kept as written,
// or the last line of a longer one (SpecLastLineToSet), set where it is drawn (with its links too).
bool HoldsMarksToSet(const std::string& line) { return SpecHoldsAlignMark(line); }

bool DrawPrinterLine(const std::string& line) {
  SpecRunState& r = SpecRun();
  if (!IsFirstLine(line)) {
    if (IsBlank(line)) return DrawPreparedSpecLine(line);
    if (HoldsMarksToSet(line)) return DrawSpecAlignedLine(WithoutParagraphMarks(line), TargetWidth());
    const int justify = SpecJustifyWidth(r.LineIndex);
    if (Holds(line, "[r](")) return DrawLinkLine(line, justify);
    std::string text = WithoutParagraphMarks(line);
    // Pass 1 spread the line at the body size; a line drawn at a smaller size (a matrix, a
    // raised formula of a given level) is spread again at that size, as the viewer spreads it.
    const int step = SpecLineSizeStep(text);
    if (justify != 0 && step != 0) text = JustifiedLine(text, false, justify, step);
    return DrawPrinterParagraphLine(text, justify != 0);
  }
  // A new paragraph ends text beside an object.
  r.PictureBeside = false;
  r.TextBeside = false;
  if (HoldsMarksToSet(line)) return DrawSpecAlignedLine(WithoutParagraphMarks(line), TargetWidth(), StartsWith(line, "[p]"));
  if (SpecFramedFirstLine) {
    std::string framed = line;
    if (SpecFramedFirstLine(framed)) return DrawSpecLineWithLinks(framed);
  }
  // Broken once more, so the first-line indent of "[p]" is set: spread over the width as the
  // screen does when the paragraph goes on, else filled; at the size the line is drawn at.
  const int justify = SpecJustifyWidth(r.LineIndex);
  if (Holds(line, "[r](")) return DrawLinkLine(line, justify);
  const std::string text = WithoutParagraphMarks(line);
  return DrawPrinterParagraphLine(
      JustifiedLine(text, StartsWith(line, "[p]"), justify != 0 ? justify : TargetWidth(), SpecLineSizeStep(text)),
      justify != 0);
}

// A raised or lowered formula: "_up" or "_dn", an optional level, "_".
struct Shift {
  std::string mark;  // "_up_", "_dn_" or empty
  int level = 0;
  bool levelGiven = false;
  int sizeAdjust = 0;
};

std::string TakeShiftMark(const std::string& run, Shift& shift) {
  // A line with a matrix is drawn one size smaller, on the viewer and on paper alike.
  if (Holds(run, "Matrix")) shift.sizeAdjust = -1;
  if (!StartsWith(run, "_up") && !StartsWith(run, "_dn")) return run;
  const size_t end = run.find('_', 3);
  if (end == std::string::npos) return run;
  shift.mark = StartsWith(run, "_up") ? "_up_" : "_dn_";
  const std::string digits = run.substr(3, end - 3);
  int level = 0;
  if (!digits.empty() && IsDigits(digits) && ParseIntText(digits, level)) {
    shift.level = std::max(shift.level, level);
    shift.levelGiven = true;
  }
  return run.substr(end + 1);
}

// The size step a line is drawn at, from its formula runs: -1 with a matrix, 2 less with a raised
// or lowered formula that gives its level.
int SizeStepOf(const Shift& shift) { return shift.sizeAdjust - (!shift.mark.empty() && shift.levelGiven ? 2 : 0); }

}  // namespace

void SpecTakeLinkLineExcess(const QPaintDevice* canvas, const std::string& fontName, int size, int width, bool printer,
                            std::string& line) {
  LinkTagsAside aside(line);
  if (!aside.Ok()) return;
  const int excess = CanvasSpecTextWidth(canvas, fontName, size, 0, 0, aside.Shown()) - width;
  if (excess <= 0) return;
  const int blank = std::max(1, SpecBlankWidth(canvas, fontName, size));
  if (printer)
    SpecTakePrinterExcess(aside.held, excess, blank, SpecPrintFontScale);
  else
    SpecTakeExcessBlanks(aside.held, excess, blank, 1);
  line = aside.Line();
}

int SpecLineSizeStep(const std::string& line) {
  if (!Holds(line, "[s]")) return 0;
  TStringList runs, codes;
  SplitStyledRuns(line, runs, codes);
  Shift shift;
  for (int i = 0; i < runs.Count(); ++i)
    if (codes[i] == "9") TakeShiftMark(runs[i], shift);
  return SizeStepOf(shift);
}

TFormulaPtr SpecDrawnRunElement(std::string run, std::string code, bool& formula,
                                const std::function<std::string(const std::string&)>& formulaText) {
  if (run.empty()) {
    run = "Space(1)";
    code = "9";
  }
  run = ExpandSpacingTags(run, " ");
  formula = code == "9";
  if (!formula) return RunElement(run, code);
  TFormulaError error;
  return BuildFormula(formulaText(run), error);
}

int SpecLinkStyle(const std::string& before, std::string& openTag) {
  for (const auto& [open, close, code] : {std::tuple{"[i]", "[/i]", 1}, {"[b]", "[/b]", 2}, {"[u]", "[/u]", 3}})
    if (Holds(before, open) && !Holds(before, close)) {
      openTag = open;
      return code;
    }
  openTag.clear();
  return 0;
}

int SpecLinkTop(int lineTop, int beforeHeight, int linkHeight, int afterHeight) {
  if ((beforeHeight == 0 || beforeHeight == linkHeight) && (afterHeight == 0 || afterHeight == linkHeight)) return lineTop;
  return static_cast<int>(SpecRound(std::max(beforeHeight, afterHeight) / 2.0L) + lineTop - SpecRound(linkHeight / 2.0L));
}

namespace {

// SpecTargetAlignedLine in a face at a drawn size.
std::string AlignedOnTarget(const std::string& face, int drawnSize, const std::string& text, int width,
                            bool firstLineIndent) {
  const SpecDrawTarget& target = SpecTarget();
  // Measured as the line is drawn (on paper the letters are drawn at the scaled size on the page
  // image), so that the line stands on paper where it stands in the viewer.
  const QPaintDevice* canvas = target.DrawCanvas ? target.DrawCanvas : target.Canvas;
  const int size = drawnSize - SpecSizeDelta;
  std::string line = SpecAlignedLine(canvas, face, size, text, width, firstLineIndent);
  // A link takes the room of its text as it is drawn, never of its tag.
  const auto drawn = [&](const std::string& s) { return CanvasSpecTextWidth(canvas, face, size, 0, 0, LinksAsDrawn(s)); };
  // The breaker sets the line in whole blanks, whose sum misses the room by up to a blank for
  // every blank of it: a formula blank puts the line as it is drawn where it stands, a centred
  // line's or a pushed word's in front of it, a spread line's before its last word (not a
  // leader's whose pattern ends the line: the pattern's copies end short of the edge rather than
  // pass it).
  const std::string marked = SpecAlignMarksAtLineEnd(text, true);
  const long double unit = target.Viewer() ? 1.0L : SpecPrintFontScale;
  const bool centred = Holds(marked, "[ml]");
  // The line without the blanks the breaker put in front of it (behind the style tags it opens
  // with).
  size_t styles = 0;
  while (line.compare(styles, 3, "[i]") == 0 || line.compare(styles, 3, "[b]") == 0 || line.compare(styles, 3, "[u]") == 0)
    styles += 3;
  const std::string bare = line.compare(styles, 5, "[sp](") == 0
                               ? line.substr(0, styles) + TrimLeft(line.substr(line.find(')', styles) + 1))
                               : std::string();
  if (centred || (!bare.empty() && bare.find(' ') == std::string::npos)) {
    // Centred, or one word at the right edge: the blanks in front of it as wide as they are to be.
    if (bare.empty()) return line;
    const long double free = width - drawn(bare);
    const long long units = SpecRound((centred ? free / 2 : free) / unit);
    if (units <= 0) return bare;
    line = FormulaBlank(units) + bare;
    JoinAdjacentFormulas(line);
    return line;
  }
  if (Holds(marked, "[sp](0)") && TrimLeft(line).find(' ') == std::string::npos) return line;
  int wide = drawn(line);
  // A leader whose words the breaker measured otherwise than they are drawn here (a link's text)
  // may reach past the width: copies of its pattern go, never the blank before the words after it.
  const std::string pattern = SpecLeaderPattern(marked);
  if (!pattern.empty())
    for (size_t at = line.rfind(pattern + pattern); wide > width && at != std::string::npos;
         at = line.rfind(pattern + pattern)) {
      line.erase(at, pattern.size());
      wide = drawn(line);
    }
  if (wide < width)
    SpecBlankBeforeLastWord(line, static_cast<int>(SpecRound((width - wide) / unit)));
  else if (wide > width)
    SpecTakeExcessBlanks(line, wide - width, std::max(1, SpecBlankWidth(canvas, face, size)), 1 / unit);
  return line;
}

}  // namespace

std::string SpecTargetAlignedLine(const std::string& text, int width, bool firstLineIndent, int step) {
  return AlignedOnTarget(SpecDefaultFace(), SpecTarget().DrawSize(step), text, width, firstLineIndent);
}

std::string SpecTargetAlignedLine(const std::string& face, int drawnSize, const std::string& text, int width,
                                  bool firstLineIndent) {
  return AlignedOnTarget(face, drawnSize, text, width, firstLineIndent);
}

bool DrawSpecAlignedLine(const std::string& text, int width, bool firstLineIndent) {
  // At the size the line is drawn at (a line with a matrix is drawn a size smaller).
  return DrawSpecLineWithLinks(SpecTargetAlignedLine(text, width, firstLineIndent, SpecLineSizeStep(text)));
}

bool DrawSpecLineWithLinks(std::string line) {
  while (Holds(line, "[r]("))
    if (!MeasureLink(line)) return SpecDrawError(SpecRun().SpecOutputLines[SpecRun().LineIndex]);
  return DrawPreparedSpecLine(line);
}

std::string SpecFirstBrokenLine(const std::string& text, bool firstLineIndent, int width, int headingLevel, int step) {
  TStringList in, out;
  in.Add(text);
  const SpecDrawTarget& target = SpecTarget();
  BreakSpecLines(target.Canvas, SpecDefaultFace(), target.MeasureSize() + step, headingLevel, firstLineIndent, width, out,
                 in);
  return out.Empty() ? std::string(" ") : out[0];
}

void SpecBlankBeforeLastWord(std::string& line, int units) {
  // The last word begins after the last blank outside a formula: a blank inside a formula's text
  // would put the formula blank inside the formula, and the line's words into it.
  size_t blank = line.rfind(' ');
  while (blank != std::string::npos && IsInsideSymbolSpan(line, static_cast<int>(blank) + 1))
    blank = blank == 0 ? std::string::npos : line.rfind(' ', blank - 1);
  line.insert(blank == std::string::npos ? 0 : blank + 1, FormulaBlank(units));
  JoinAdjacentFormulas(line);
}

bool SpecPrinterGap(std::string& line, int target, long double unit, int extra) {
  const long long units = PrinterGapUnits(SpecTarget().Drawn(0, line, extra), target, unit);
  if (units <= 0) return false;
  SpecBlankBeforeLastWord(line, static_cast<int>(units));
  return true;
}

void SpecFitPrinterLine(std::string& line, int target, int step) {
  SpecPrinterGap(line, target, SpecPrintFontScale, step);
  if (!SpecPrinterGap(line, target, SpecPrintFontScale, step)) TakePrinterExcess(line, target, step);
}

bool SpecNearFull(const std::string& text) {
  const std::string face = SpecDefaultFace();
  const int full = PrinterCharsInWidth(face, SpecPrinterFontSize, SpecRun().TextWidth);
  // A link counts as the text it shows.
  const int used = PrinterCharsInWidth(face, SpecPrinterFontSize,
                                       PrinterSpecTextWidth(face, SpecPrinterFontSize, LinksAsDisplayText(text), 0, 0));
  return std::abs(full - used) <= SpecJustifySlack;
}

int SpecParagraphRunEnd(int index) {
  const TStringList& lines = SpecRun().SpecOutputLines;
  int end = index;
  if (EndsWith(lines[index], "[/p]")) return end;
  for (int k = index + 1; k < lines.Count(); ++k) {
    const std::string& line = lines[k];
    if (StartsWithAny(line, {"[pp]", "[p]", "[g]", "[t]", "[h]", "[h1]", "[h2]", "[h3]", "[l]", "[lh]", "[sz]("}) ||
        IsBlank(line) || EndsWith(line, "[/p]"))
      break;
    end = k;
  }
  return end;
}

void SpecResumeParagraphRun(int index) {
  SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  if (index <= 0 || index >= lines.Count() || r.ParagraphRunEnd >= index) return;
  if (IsFirstLine(lines[index]) || IsBlank(lines[index])) return;
  // Back to the paragraph's first line, over lines that a run may hold.
  for (int k = index - 1; k >= 0; --k) {
    const std::string& line = lines[k];
    if (IsFirstLine(line)) {
      const int end = SpecParagraphRunEnd(k);
      if (end >= index) r.ParagraphRunEnd = end;
      return;
    }
    if (IsBlank(line) || EndsWith(line, "[/p]") ||
        StartsWithAny(line, {"[g]", "[t]", "[h]", "[h1]", "[h2]", "[h3]", "[l]", "[lh]", "[sz]("}))
      return;
  }
}

int SpecJustifyWidth(int index) {
  SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  const std::string& line = lines[index];
  const int justify = -TargetWidth();
  const bool last = index == lines.Count() - 1;
  const std::string next = last ? std::string() : lines[index + 1];
  if (!IsFirstLine(line) && !IsBlank(line)) {
    if (r.ParagraphRunEnd == 0 || index > r.ParagraphRunEnd) {
      r.ParagraphRunEnd = 0;
      return 0;
    }
    if (last || IsBlank(next) ||
        StartsWithAny(next, {"[h", "[p]", "[pp]", "[t]", "[g]", "[l]", "[/l]", "[/p]", "[sz]"}) ||
        EndsWith(line, "[/p]") || EndsWith(line, "[br]"))
      return SpecNearFull(line) ? justify : 0;
    const int full = PrinterCharsInWidth(SpecDefaultFace(), SpecPrinterFontSize, r.TextWidth);
    if (!HasOuterBlank(line) && full - static_cast<int>(LinksAsDisplayText(line).size()) > SpecJustifySlack)
      return SpecNearFull(line) ? justify : 0;
    if (index < r.ParagraphRunEnd) return justify;
    return SpecNearFull(line) ? justify : 0;
  }
  // A first line or a blank line: text beside an object ends with a new paragraph.
  r.PictureBeside = false;
  r.TextBeside = false;
  const std::string text = WithoutParagraphMarks(line);
  if (IsFirstLine(line) && !last && !IsBlank(next) && !StartsWithAny(next, {"[p]", "[pp]", "[t]", "[g]", "[l]"}) &&
      !EndsWith(line, "[/p]") && (HasOuterBlank(text) || SpecNearFull(text)))
    return justify;
  const std::string trimmed = TrimRight(line);
  return trimmed == "[p]" || trimmed == "[pp]" || SpecNearFull(text) ? justify : 0;
}

std::string SpecLinkPageNumber(const std::string& target) {
  const size_t colon = target.find(':');
  const std::string name = colon == std::string::npos ? target : target.substr(colon + 1);
  const TStringList& bookmarks = SpecRun().SpecBookmarks;
  for (int i = 0; i < bookmarks.Count(); ++i) {
    if (GetField(bookmarks[i], "%", 1) != name) continue;
    const std::string page = GetField(bookmarks[i], "%", 3);
    int number = 0;
    if (!SpecNumberFirstPage || !ParseIntText(page, number)) return page;
    return std::to_string(static_cast<long long>(number) + SpecStartNumber - 1);
  }
  return "no";
}

namespace {

// A word "[fl]" pushed to the right edge: blanks (or a spacing tag) in front of one word. The
// blanks were counted at the printer's blank; at the viewer's, which is not its exact scale, the
// word would end short of the edge by more than the slack a short line keeps.
bool PushedWord(const std::string& line) {
  std::string rest = TrimLeft(line);
  bool pushed = rest.size() < line.size();
  if (StartsWith(rest, "[sp](")) {
    const size_t close = rest.find(')');
    if (close == std::string::npos) return false;
    rest = TrimLeft(rest.substr(close + 1));
    pushed = true;
  }
  return pushed && !rest.empty() && rest.find(' ') == std::string::npos;
}

}  // namespace

void FineAdjustSpecLine(std::string& line, int target, bool hasLink, int step) {
  const SpecDrawTarget& t = SpecTarget();
  const std::string face = SpecDefaultFace();
  const int width = Measure(0, line, step);
  if (width < target) {
    const int chars = CanvasCharsInWidth(t.Canvas, face, t.MeasureSize() + step, target);
    const int have = CanvasCharsInWidth(t.Canvas, face, t.MeasureSize() + step, width);
    if (std::abs(chars - have) > SpecJustifySlack && !PushedWord(line)) return;
    SpecBlankBeforeLastWord(line, target - width);
    return;
  }
  if (width == target || hasLink) return;
  SpecTakeExcessBlanks(line, width - target, std::max(1, BlankAtStep(step)), 1);
}

void SpecTakeExcessBlanks(std::string& line, int excess, int blankWidth, long double unitsPerPixel) {
  while (excess > 0) {
    const size_t at = ExcessBlank(line);
    if (at == std::string::npos) return;
    if (excess < blankWidth) {
      line.replace(at, 1, FormulaBlank(SpecRound((blankWidth - excess) * unitsPerPixel)));
      JoinAdjacentFormulas(line);
      return;
    }
    if (at + 1 >= line.size() || line[at + 1] != ' ') return;
    line.erase(at, 1);
    excess -= blankWidth;
  }
}

void SpecTakePrinterExcess(std::string& line, int excess, int blankWidth, long double unit) {
  SpecTakePrinterExcess(line, excess, [blankWidth](size_t blanks) { return static_cast<long double>(blankWidth) * blanks; },
                        unit);
}

void SpecTakePrinterExcess(std::string& line, int excess, const std::function<long double(size_t blanks)>& gapWidth,
                           long double unit) {
  // The gaps between words: runs of blanks outside formulas, neither before the first word nor
  // after the last one; each as wide as its blanks until it is made a formula blank.
  struct Gap {
    size_t at = 0, length = 0;
    long double width = 0;
    long long units = -1;  // -1: its blanks
  };
  if (unit <= 0) return;
  std::vector<Gap> gaps;
  for (const auto& [at, length] : WordGaps(line))
    gaps.push_back({at, length, gapWidth(length)});
  // The gaps narrow evenly and none closes: first each gap, from the right, becomes the widest
  // formula blank narrower than its blanks (less than a unit narrower), then a unit at a time
  // comes off the widest gap (the rightmost of equals); a word gap stays at least a unit wide.
  long double left = excess;
  for (auto g = gaps.rbegin(); g != gaps.rend() && left > 0; ++g) {
    const long long units = static_cast<long long>(std::ceil(g->width / unit)) - 1;
    if (units < 1) continue;
    left -= g->width - units * unit;
    g->width = units * unit;
    g->units = units;
  }
  while (left > 0) {
    Gap* widest = nullptr;
    for (Gap& g : gaps)
      if (g.units > 1 && (!widest || g.width >= widest->width)) widest = &g;
    if (!widest) break;
    left -= unit;
    widest->width -= unit;
    --widest->units;
  }
  for (auto g = gaps.rbegin(); g != gaps.rend(); ++g)
    if (g->units >= 0) line.replace(g->at, g->length, FormulaBlank(g->units));
}

bool DrawSpecParagraphLine() {
  SpecRunState& r = SpecRun();
  const int index = r.LineIndex;
  const std::string line = r.SpecOutputLines[index];
  const bool first = IsFirstLine(line);
  if (first) r.ParagraphRunEnd = SpecParagraphRunEnd(index);
  if (!SpecTarget().Viewer()) return DrawPrinterLine(line);
  if (HoldsMarksToSet(line))
    return DrawSpecAlignedLine(WithoutParagraphMarks(line), TargetWidth(), first && StartsWith(line, "[p]"));
  if (first && SpecFramedFirstLine) {
    std::string framed = line;
    if (SpecFramedFirstLine(framed)) return DrawSpecLineWithLinks(framed);
  }
  const int justifyWidth = SpecJustifyWidth(index);
  if (Holds(line, "[r](")) return DrawLinkLine(line, justifyWidth);
  if (justifyWidth == 0) return DrawPreparedSpecLine(line);
  // Spread at the size the line is drawn at: a line with a matrix, drawn a size smaller, spread
  // at the body size would end short of the edge.
  const std::string text = WithoutParagraphMarks(line);
  const int step = SpecLineSizeStep(text);
  std::string prepared = JustifiedLine(text, StartsWith(line, "[p]"), justifyWidth, step);
  FineAdjustSpecLine(prepared, -justifyWidth, false, step);
  return DrawPreparedSpecLine(prepared);
}

bool DrawPreparedSpecLine(const std::string& line) {
  SpecRunState& r = SpecRun();
  const SpecDrawTarget& target = SpecTarget();
  TStringList runs, codes, colours;
  SplitStyledRuns(line, runs, codes);
  SplitColourRuns(runs, codes, colours);
  Shift shift;
  bool formulaLine = false;
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = 0; i < runs.Count(); ++i) {
    SetCurrentColour(colours[i]);
    bool formula = false;
    TFormulaPtr element = SpecDrawnRunElement(runs[i], codes[i], formula,
                                              [&shift](const std::string& run) { return TakeShiftMark(run, shift); });
    formulaLine = formulaLine || formula;
    if (formula && !element) {
      SetCurrentColour("");
      return SpecDrawError(line);
    }
    chain->Append(std::move(element));
  }
  SetCurrentColour("");
  int extra = shift.sizeAdjust;
  if (!shift.mark.empty() && shift.levelGiven) extra -= 2;
  const TFormulaLine drawn = target.Line(std::move(chain), SpecDefaultFace(), target.DrawSize(extra));
  const int lead = SpecLineLead(drawn);
  const int height = drawn.Height() + lead;
  int y = r.CurY + lead;
  const long long lift = SpecRound(r.LineHeight / 2.0L) + SpecRound(r.LineHeight * static_cast<long double>(shift.level) / 4.0L);
  if (shift.mark == "_up_") y -= static_cast<int>(lift);
  if (shift.mark == "_dn_") y += static_cast<int>(lift);
  const int x = r.LeftMargin;
  SpecPaintLine(drawn, x, y);
  if ((r.PictureBeside || r.TextBeside) && r.ListDepth == 0)
    r.LineAdvance = std::max(r.LineAdvance, height);
  else
    r.LineAdvance = height;
  const bool record = formulaLine && target.Viewer();
  if (record) {
    r.SpecFormulaLineTops.Add(std::to_string(r.CurY));
    r.SpecFormulaLineIndexes.Add(std::to_string(r.LineIndex));
  }
  r.CurY += r.LineAdvance;
  if (record) r.SpecFormulaLineBottoms.Add(std::to_string(r.CurY - 1));
  ++r.LineIndex;
  return true;
}

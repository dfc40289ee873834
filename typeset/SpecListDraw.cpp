// List lines of the page drawing pass: levels, columns and list ends; items with their labels,
// bullets, leaders and justification.
#include "typeset/SpecListDraw.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>

#include "editor/SymbolSpans.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecBeside.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecLists.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

const char* const MonoFace = "Courier New";

// A printer distance in the target's pixels, rounded once.
int TargetX(long double printerPixels) {
  return static_cast<int>(SpecRound(SpecTarget().Viewer() ? printerPixels / SpecScaleX : printerPixels));
}
// A target distance in printer pixels.
int PrinterX(int targetPixels) {
  return static_cast<int>(SpecRound(SpecTarget().Viewer() ? targetPixels * SpecScaleX : targetPixels));
}

int Width(const std::string& text) {
  const SpecDrawTarget& target = SpecTarget();
  return CanvasSpecTextWidth(target.Canvas, SpecDefaultFace(), target.MeasureSize(), 0, 0, text);
}

std::string CurrentLine() { return SpecRun().SpecOutputLines[SpecRun().LineIndex]; }

// A formula blank as wide as pixels of the target: on the page image a unit of Space grows with
// the drawn font (SpecPrintFontScale pixels), on the viewer it is one pixel.
int SpaceUnits(int pixels) {
  return static_cast<int>(SpecRound(SpecTarget().Viewer() ? pixels : pixels / SpecPrintFontScale));
}

// The formula blank of that many pixels of the target. (Taken as units, pixels of the printed
// page came out six times as wide and pushed list lines past the text's right edge.)
std::string FormulaBlank(int pixels) { return "[s]Space(" + std::to_string(SpaceUnits(pixels)) + ")[/s]"; }

void JoinAdjacentFormulas(std::string& text) {
  const size_t at = text.find("[/s][s]");
  if (at != std::string::npos) text.replace(at, 7, "&");
}

void RebuildIndentBlanks() {
  SpecRunState& r = SpecRun();
  const long long n = r.BlankWidth > 0 ? SpecRound(r.ListIndent / static_cast<long double>(r.BlankWidth)) : 0;
  r.ListIndentBlanks.assign(static_cast<size_t>(std::max(0LL, n)), ' ');
}

// The font of the innermost open list ("msf": "Courier New"), or the document font.
void UseListFont(bool mono) {
  SpecRunState& r = SpecRun();
  SpecFontName = mono ? std::string(MonoFace) : r.ListBodyFont;
  r.BlankWidth = mono ? r.ListMonoBlankWidth : r.ListBodyBlankWidth;
}

// A line with alignment marks set at the width beside the list's indent, after the indent.
std::string AlignedListLine(const std::string& text) {
  SpecRunState& r = SpecRun();
  const int width = TargetX(r.TextWidth) - r.ListIndent;
  std::string line = SpecTargetAlignedLine(text, width);
  if (r.ListIndent > 0) line = FormulaBlank(r.ListIndent) + line;
  return line;
}

// The left margin moved for the lines of a list while one is drawn: by the list's indent, which
// is kept in pixels rather than as blanks (a run of blanks is drawn at its font's own advance, not
// at the rounded blank width, and would drift from the column's place).
class ListMargin {
 public:
  explicit ListMargin(int offset) : saved_(SpecRun().LeftMargin) { SpecRun().LeftMargin += offset; }
  ~ListMargin() { SpecRun().LeftMargin = saved_; }
  ListMargin(const ListMargin&) = delete;
  ListMargin& operator=(const ListMargin&) = delete;

 private:
  int saved_;
};

// The line at LineIndex drawn through the paragraph-line path (justification and links) as the
// text given; the laid-out line itself stays as pass 1 wrote it.
bool DrawAsParagraphLine(const std::string& text) {
  SpecRunState& r = SpecRun();
  const int index = r.LineIndex;
  const std::string saved = r.SpecOutputLines[index];
  r.SpecOutputLines[index] = text;
  const bool ok = DrawSpecParagraphLine();
  r.SpecOutputLines[index] = saved;
  return ok;
}

// ---- Levels ----

bool DrawListOpen() {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  const SpecDrawTarget& target = SpecTarget();
  const std::string line = TrimLeft(CurrentLine());
  if (r.ListDepth == 0) {
    const std::string before = r.LineIndex > 0 ? TrimLeft(r.SpecOutputLines[r.LineIndex - 1]) : std::string();
    if (r.TextAfterList && StartsWith(before, "[/l]")) r.CurY = layout.GroupTop;  // level with the list that just ended
    else layout.GroupTop = r.CurY;
    r.ListIndent = 0;
    r.ListIndentPercent = 0;
    // Stacks a heading left behind when it closed a list.
    r.ListWidthStack.clear();
    r.ListFontStack.Clear();
    r.ListBodyFont = SpecFontName;
    r.ListBodyBlankWidth = r.BlankWidth;
    r.ListMonoBlankWidth = SpecBlankWidth(target.Canvas, MonoFace, target.MeasureSize());
  }
  const size_t open = line.find('(');
  const int close = open == std::string::npos ? 0 : FindMatchingClose(line, "(", ")", static_cast<int>(open) + 1);
  if (close == 0) return false;
  const std::string params = line.substr(open + 1, static_cast<size_t>(close) - 1 - (open + 1));
  const std::string font = Trim(line.substr(static_cast<size_t>(close)));
  const bool mono = font == "msf";
  r.ListFontStack.Add(font);
  UseListFont(mono);
  // A fixed-pitch list keeps whole blanks.
  const auto scaled = [&r, mono](long long printerPixels) {
    if (!mono || r.BlankWidth <= 0) return TargetX(printerPixels);
    const long double unit = r.BlankWidth * (SpecTarget().Viewer() ? SpecScaleX : 1.0L);
    return static_cast<int>(SpecRound(printerPixels / unit) * r.BlankWidth);
  };
  int shift = 0, width = 0;
  const size_t colon = params.find(':');
  if (r.ListDepth > 0 || colon == std::string::npos) {
    if (!ParseIntText(Trim(params.substr(colon == std::string::npos ? 0 : colon + 1)), width)) return false;
  } else {
    if (!ParseIntText(Trim(params.substr(0, colon)), shift) || !ParseIntText(Trim(params.substr(colon + 1)), width))
      return false;
    r.ListIndent = scaled(shift);
  }
  r.ListWidthStack.push_back(scaled(width));
  RebuildIndentBlanks();
  ++r.ListDepth;
  ++r.LineIndex;
  return true;
}

// The vertical rule between the columns of a list, from its top to the current line.
void DrawColumnSeparator() {
  SpecRunState& r = SpecRun();
  const SpecDrawTarget& target = SpecTarget();
  if (r.ListIndentPercent == 0) return;
  // The viewer draws it 2 pixels wide 4 per cent left of the column; the page, 3 printer
  // pixels wide 2 per cent left of it.
  const bool viewer = target.Viewer();
  const int x = TargetX(r.TextWidth / 100.0L * (r.ListIndentPercent - (viewer ? 4 : 2))) + r.LeftMargin;
  const int top = SpecLayout().GroupTop, bottom = r.CurY;
  const int pen = viewer ? 2 : 3;
  target.Paint(std::min(top, bottom), std::max(top, bottom), [x, top, bottom, pen](QPainter& p) {
    p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::FlatCap));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawLine(x, top, x, bottom);
  });
}

bool DrawListEnd() {
  SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  const std::string line = TrimLeft(CurrentLine());
  if (r.ListDepth > 0) {
    if (!r.ListFontStack.Empty()) r.ListFontStack.Delete(r.ListFontStack.Count() - 1);
    if (!r.ListWidthStack.empty()) r.ListWidthStack.pop_back();
    --r.ListDepth;
  } else {
    // A heading closed the list already: this end closes nothing more.
    r.ListFontStack.Clear();
    r.ListWidthStack.clear();
  }
  const bool monoOuter = !r.ListFontStack.Empty() && r.ListFontStack[r.ListFontStack.Count() - 1] == "msf";
  if (!r.ListBodyFont.empty()) UseListFont(monoOuter);
  RebuildIndentBlanks();
  const int n = r.LineIndex + 1;
  const std::string next = n < lines.Count() ? lines[n] : std::string();
  const std::string after = n + 1 < lines.Count() ? lines[n + 1] : std::string();
  r.TextAfterList = n < lines.Count() && ((Holds(next, "[sz]") && n + 1 < lines.Count() && !Trim(after).empty() &&
                                           !HoldsAny(after, {"[p]", "[pp]", "[pg]"})) ||
                                          (!HoldsAny(next, {"[sz]", "[/l]"}) && !Trim(next).empty() &&
                                           !HoldsAny(next, {"[p]", "[pp]", "[li]", "[h", "[sh]", "[pg]"})));
  if (Trim(line) == "[/l]") {
    if (r.ListDepth == 0) {
      r.CurY = std::max(r.CurY, r.ListBottom);
      r.ListBottom = 0;
    }
    ++r.LineIndex;
    // An inner list ends, and what follows is neither an item nor a list line.
    if (r.ListDepth > 0 && r.LineIndex < lines.Count() && !HoldsAny(lines[r.LineIndex], {"[/l]", "[li]", "[l]"})) {
      ShowMsg(TranslateStr("Некорректный список с элементом:") + "\r\n" + line, 2);
      return SpecDrawError(line);
    }
    return true;
  }
  const std::string rest = line.substr(4);
  if (Trim(rest) == "vertsep") DrawColumnSeparator();
  // The outermost list ends: what follows goes on below the longer of its columns.
  if (r.ListDepth == 0) {
    r.CurY = std::max(r.CurY, r.ListBottom);
    r.ListBottom = 0;
  }
  if (Trim(rest) == "contobj") return DrawSpecTextAfterContobj();
  if (Trim(rest) == "vertsep") {
    ++r.LineIndex;
    return true;
  }
  if (SpecHoldsAlignMark(rest)) return DrawSpecLineWithLinks(AlignedListLine(rest));
  const ListMargin margin(r.ListIndent);
  return DrawAsParagraphLine(rest);
}

bool DrawListHeader() {
  SpecRunState& r = SpecRun();
  const std::string text = Trim(TrimLeft(CurrentLine()).substr(4));
  int level = 0;
  std::string rest = text;
  const int close = StartsWith(text, "(") ? FindMatchingClose(text, "(", ")", 1) : 0;
  if (close > 0) {
    ParseIntText(Trim(text.substr(1, static_cast<size_t>(close) - 2)), level);
    rest = Trim(text.substr(static_cast<size_t>(close)));
  }
  if (SpecHoldsAlignMark(rest)) return DrawSpecLineWithLinks(AlignedListLine(rest));
  const int index = r.LineIndex;
  // A list header stands at the list's indent, never centred.
  const ListMargin margin(r.ListIndent);
  const bool ok = DrawSpecHeadingEntry(rest, level, false, index);
  r.LineIndex = index + 1;
  return ok;
}

bool DrawListColumn() {
  SpecRunState& r = SpecRun();
  r.ListBottom = std::max(r.ListBottom, r.CurY);
  r.CurY = SpecLayout().GroupTop;
  const std::string line = TrimLeft(CurrentLine());
  const int close = FindMatchingClose(line, "(", ")", 5);
  std::string n = close > 0 ? line.substr(5, static_cast<size_t>(close) - 6) : std::string();
  EraseAll(n, "%");
  n = Trim(n);
  int percent = 0;
  r.ListIndentPercent = IsDigits(n) && ParseIntText(n, percent) ? percent : 51;
  r.ListIndent = TargetX(r.TextWidth / 100.0L * r.ListIndentPercent);
  RebuildIndentBlanks();
  ++r.LineIndex;
  return true;
}

// ---- Items ----

struct BulletRequest {
  bool due = false;
  int kind = 0;  // 6, 7, 8
  int x = 0, y = 0;
};

// The bullet of kind 6, 7 or 8 as a formula symbol at the body size, as it is drawn.
std::unique_ptr<TFormulaLine> BulletGlyph(int kind) {
  const SpecDrawTarget& target = SpecTarget();
  TFormulaError error;
  TFormulaPtr element = BuildFormula(SpecBulletSymbol(kind), error);
  if (!element) return nullptr;
  auto chain = std::make_unique<TFormulaChain>();
  chain->Append(std::move(element));
  // Made for the device it is drawn on: the page image's sizes are scaled for its points, and the
  // measuring page of the printer would give the bullet six times its place and width.
  return std::make_unique<TFormulaLine>(target.Line(std::move(chain), SpecDefaultFace(), target.DrawSize(0)));
}

void DrawBullet(const BulletRequest& bullet) {
  if (!bullet.due) return;
  const std::unique_ptr<TFormulaLine> glyph = BulletGlyph(bullet.kind);
  if (!glyph) return;
  const int x = bullet.x, y = bullet.y;
  const TFormulaLine& drawn = *glyph;
  SpecTarget().Paint(y, y + drawn.Height(), [&drawn, x, y](QPainter& p) { drawn.Draw(p, x, y); });
}

// ---- Labels ----

// The label column and the rest of an item line: the number in "[li](" K ")", and the line
// without that tag; false for a line that is not an item line.
bool SplitItemLine(const std::string& line, int& columns, std::string& rest) {
  const size_t at = line.find("[li](");
  if (at == std::string::npos) return false;
  const int close = FindMatchingClose(line, "(", ")", static_cast<int>(at) + 5);
  if (close == 0 || !ParseIntText(Trim(line.substr(at + 5, static_cast<size_t>(close) - 1 - (at + 5))), columns))
    return false;
  rest = line.substr(0, at) + line.substr(static_cast<size_t>(close));
  return true;
}

// A label's width as it is drawn (on a printed page the letters are drawn at scaled sizes, a
// little wider or narrower than the measuring page has them).
int LabelWidth(const std::string& label) { return SpecTarget().Drawn(0, label); }

// The width of the widest label among the items of the list (its own level) whose item line
// stands at index: the label column of every item of the list is at least that wide, so that a
// label of two digits ("10.") never reaches left of the column while "9." stands in it, and all
// labels and the items' right edges stay in line.
int WidestListLabel(int index) {
  const TStringList& lines = SpecRun().SpecOutputLines;
  int open = index, depth = 0;
  for (; open >= 0; --open) {
    const std::string t = TrimLeft(lines[open]);
    if (StartsWith(t, "[/l]")) ++depth;
    else if (StartsWithSpecTag(t, "l") && depth-- == 0) break;
  }
  std::map<int, int>& known = SpecLayout().ListLabelWidths;
  if (const auto hit = known.find(open); hit != known.end()) return hit->second;
  int widest = 0;
  depth = 0;
  for (int i = open + 1; i < lines.Count(); ++i) {
    const std::string t = TrimLeft(lines[i]);
    if (StartsWith(t, "[/l]")) {
      if (depth-- == 0) break;
    } else if (StartsWithSpecTag(t, "l")) {
      ++depth;
    } else if (depth == 0 && Holds(t, "[li]") && !Holds(t, "skipli")) {
      int columns = 0;
      std::string rest;
      if (SplitItemLine(lines[i], columns, rest))
        widest = std::max(widest, LabelWidth(SpecItemLabel(rest, columns)));
    }
  }
  known[open] = widest;
  return widest;
}

// The item's text column: the width its list gave, but never past the right edge of the text
// area (the label column, counted in "!" widths, may be wider than the blanks pass 1 gave it).
int ItemWidth() {
  const SpecRunState& r = SpecRun();
  const int full = TargetX(r.TextWidth);
  const int given = r.ListWidthStack.empty() ? full : r.ListWidthStack.back();
  const int room = full - r.ListIndent - r.LabelBox;
  return std::max(1, std::min(given, room));
}

// A text as it is drawn: each link tag "[r](" N ",\"" text "\")" as its text, "pglink" as the page
// number of the link's bookmark.
std::string AsDrawn(const std::string& text) {
  std::string out;
  size_t at = 0;
  for (size_t tag = text.find("[r]("); tag != std::string::npos; tag = text.find("[r](", at)) {
    const int close = FindMatchingClose(text, "(", ")", static_cast<int>(tag) + 4);
    const size_t quote = text.find('"', tag);
    if (close == 0 || quote == std::string::npos || quote + 2 > static_cast<size_t>(close)) break;
    const std::string inner = text.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4));
    std::string shown = text.substr(quote + 1, static_cast<size_t>(close) - 2 - (quote + 1));
    int n = -1;
    if (shown == "pglink" && ParseIntText(Trim(GetField(inner, ",", 1)), n) && n >= 0 && n < SpecLinkTargets.Count())
      shown = SpecLinkPageNumber(SpecLinkTargets[n]);
    out += text.substr(at, tag - at) + shown;
    at = static_cast<size_t>(close);
  }
  return out + text.substr(at);
}

// A contents entry: dots after its text up to about the item width, the rest of the width as a
// formula blank at the text's first blank, then the page number.
std::string LeaderText(const std::string& text) {
  SpecRunState& r = SpecRun();
  const size_t mark = text.find("[%]");
  std::string before = text.substr(0, mark);
  const std::string after = " " + text.substr(mark + 3);
  // The dots and the gap fill the item width less what follows them as it is drawn (a page number
  // of a bookmark link is measured as its number, not as its tag, whose link number would set
  // the numbers of later entries left of the earlier ones), so that the page number ends at the
  // item's right edge rather than past it.
  const std::string shownAfter = AsDrawn(after);
  const int width = std::max(0, ItemWidth() - Width(shownAfter));
  const long long dots =
      r.BlankWidth > 0 ? SpecRound(std::max(0, width - Width(before)) / static_cast<long double>(r.BlankWidth)) : 0;
  before.append(static_cast<size_t>(std::max(0LL, dots)), '.');
  // A dot is not a blank wide: rounding never takes the dots past the width.
  while (EndsWith(before, "..") && Width(before) > width) before.pop_back();
  if (!EndsWith(before, ".")) before = TrimRight(before);
  // The gap is what the entry lacks of the item width, measured whole as it is drawn: the widths
  // of its parts, each rounded, would leave the page numbers of the entries a pixel or two apart.
  const int gap = std::max(0, ItemWidth() - SpecTarget().Drawn(0, before + shownAfter));
  if (SpaceUnits(gap) > 0) {
    size_t blank = before.find(' ');
    while (blank != std::string::npos && IsInsideSymbolSpan(before, static_cast<int>(blank) + 1))
      blank = before.find(' ', blank + 1);
    if (blank != std::string::npos) before.insert(blank, FormulaBlank(gap));
    else before += FormulaBlank(gap);
    JoinAdjacentFormulas(before);
  }
  return before + after;
}

bool DrawItemText(const std::string& label, std::string text);

// A full item line made as wide as the item as it is drawn: what it lacks goes in front of its
// last word, what it has too much comes out of its blanks (the breaker's measure and the drawn
// line differ by a few pixels, which took full lines past the right edge of the text); measured
// at the size step the line is drawn at.
void FitToWidth(std::string& text, int width, int step) {
  const SpecDrawTarget& target = SpecTarget();
  const int drawn = target.Drawn(0, text, step);
  if (drawn < width) {
    if (SpaceUnits(width - drawn) > 0) SpecBlankBeforeLastWord(text, SpaceUnits(width - drawn));
  } else if (drawn > width && !Holds(text, "[r](")) {
    if (target.Viewer())
      SpecTakeExcessBlanks(text, drawn - width, std::max(1, SpecRun().BlankWidth), 1.0L);
    else
      SpecTakePrinterExcess(text, drawn - width, std::max(1, SpecRun().BlankWidth), SpecPrintFontScale);
  }
}

// The label column and the text of an item or continuation line, drawn.
bool DrawLabelAndText(const std::string& line, int columns, const BulletRequest& bullet) {
  SpecRunState& r = SpecRun();
  std::string label, text;
  if (SpecHoldsAlignMark(line)) {
    // Its text keeps its spacing tags: a leader begins at its "[sp](0)".
    CutAtExpandedColumns(line, static_cast<size_t>(std::max(0, columns)), label, text);
  } else {
    const std::string expanded = ExpandSpacingTags(line, " ");
    const size_t k = std::min(expanded.size(), static_cast<size_t>(std::max(0, columns)));
    label = expanded.substr(0, k);
    text = expanded.substr(k);
  }
  // The label ends at the right edge of the label column, whatever its own width: the line is
  // drawn that much further right (left for a label wider than the column). The margin moves by
  // whole pixels: a formula blank in front of the label, counted in the units of the page
  // image's font, would set the printed labels of one list a few pixels apart.
  const int shortBy = r.LabelBox - LabelWidth(label);
  bool ok = false;
  {
    const ListMargin margin(r.ListIndent + shortBy);
    ok = DrawItemText(label, text);
  }
  if (ok) DrawBullet(bullet);
  return ok;
}

// The text of an item line after its label: a contents entry with its leader, a line with links
// through the paragraph-line path, else justified to the item width when it is a full line.
bool DrawItemText(const std::string& label, std::string text) {
  // An item with alignment marks (kept as written by the layout) is set at the item's width.
  if (SpecHoldsAlignMark(text)) return DrawSpecLineWithLinks(label + SpecTargetAlignedLine(text, ItemWidth()));
  if (Holds(text, "[%]")) {
    text = LeaderText(text);
    if (!Holds(text, "[r](")) return DrawPreparedSpecLine(label + text);
  }
  if (Holds(text, "[r](")) return DrawAsParagraphLine(label + text);
  const std::string face = SpecDefaultFace();
  const int width = ItemWidth();
  const int itemChars = PrinterCharsInWidth(face, SpecPrinterFontSize, PrinterX(width));
  const int chars =
      PrinterCharsInWidth(face, SpecPrinterFontSize, PrinterSpecTextWidth(face, SpecPrinterFontSize, text, 0, 0));
  int justify = 0, step = 0;
  if (!Trim(text).empty() && std::abs(chars - itemChars) <= SpecJustifySlack) {
    // A full line: its leading blanks kept as one unit, its gaps widened to the item width.
    const int p = FirstNonBlankPos(StripStyleTags(text, false));
    if (p > 1) {
      const std::string tag = "[sp](" + std::to_string(p - 1) + ")";
      const size_t at = text[0] == ' ' ? 0 : text.find(' ');
      if (at != std::string::npos) text.replace(at, static_cast<size_t>(p - 1), tag);
    }
    // Spread at the size the line is drawn at (a line with a matrix is drawn a size smaller).
    step = SpecLineSizeStep(text);
    text = SpecFirstBrokenLine(text, false, -width, 0, step);
    justify = width;
  }
  if (justify > 0) FitToWidth(text, justify, step);
  return DrawPreparedSpecLine(label + text);
}

bool DrawListItem() {
  SpecRunState& r = SpecRun();
  const std::string line = CurrentLine();
  if (Holds(line, "skipli")) {
    ++r.LineIndex;
    return true;
  }
  if (line.find("[li](") == std::string::npos) return DrawLabelAndText(line, 0, BulletRequest{});
  int columns = 0;
  std::string rest;
  if (!SplitItemLine(line, columns, rest)) return false;
  r.LabelBox = std::max(columns * Width("!"), WidestListLabel(r.LineIndex));
  BulletRequest bullet;
  for (const auto& [mark, kind] : {std::pair{"[x]", 6}, {"[y]", 7}, {"[z]", 8}}) {
    const size_t found = rest.find(mark);
    if (found == std::string::npos) continue;
    const int before = FirstNonBlankPos(rest) - 1;
    bullet = {
        true, kind,
        r.LeftMargin + r.ListIndent + static_cast<int>(SpecRound(static_cast<long double>(before) * r.BlankWidth)),
        r.CurY};
    rest.replace(found, 3, " ");
    rest = LeadingBlanksToSpTag(ExpandLeadingSpacingTag(rest, " "));
    // The label column holds the bullet and a blank after it, so that a wide bullet never
    // stands on the item's text.
    if (const std::unique_ptr<TFormulaLine> glyph = BulletGlyph(kind))
      r.LabelBox = std::max(r.LabelBox, bullet.x - r.LeftMargin - r.ListIndent + glyph->Width() + Width(" "));
    break;
  }
  return DrawLabelAndText(rest, columns, bullet);
}

bool DrawListContinuation() {
  std::string line = LeadingBlanksToSpTag(CurrentLine());
  int columns = 0;
  if (StartsWith(line, "[sp](")) {
    const size_t close = line.find(')');
    if (close == std::string::npos || !ParseIntText(line.substr(5, close - 5), columns)) columns = 0;
  }
  if (line == "[br]") line = " ";
  return DrawLabelAndText(line, columns, BulletRequest{});
}

}  // namespace

void InstallSpecListDrawing() {
  SpecPass2Handlers[LaidOutLineKind::ListOpen] = DrawListOpen;
  SpecPass2Handlers[LaidOutLineKind::ListEnd] = DrawListEnd;
  SpecPass2Handlers[LaidOutLineKind::ListHeader] = DrawListHeader;
  SpecPass2Handlers[LaidOutLineKind::ListColumn] = DrawListColumn;
  SpecPass2Handlers[LaidOutLineKind::ListItem] = DrawListItem;
  SpecPass2Handlers[LaidOutLineKind::ListContinuation] = DrawListContinuation;
}

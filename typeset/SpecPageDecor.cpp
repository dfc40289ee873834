// Page numbers and running titles: the number at one of eight places, the titles above and below
// the text area, their links measured into the link lists.
#include "typeset/SpecPageDecor.h"

#include <QPainter>
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/TextHelpers.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

const char* const DecorFace = "Times New Roman";

// The places of the number ("~ нумерация страниц ~") and the alignments of a title ("Размещение*").
enum NumberPlace { TopCentre, TopLeft, TopRight, TopBook, BottomCentre, BottomLeft, BottomRight, BottomBook };
enum TitleAlign { AlignCentre, AlignLeft, AlignRight, AlignBook };

// The decoration size of the target: the points of "~ шрифт оформления ~", scaled on the printer.
int DecorSize() {
  const int points = 11 - std::clamp(SpecDecorSizeItem, 0, 3);
  if (SpecTarget().Viewer()) return points;
  return static_cast<int>(SpecRound(SpecPrintFontScale * points));
}

// The distance of the rules from the text area, and their pen. On the printer SpecScaleY is the
// printer's pixels per viewer pixel: the rule stands where the viewer's does, at the printed
// page's scale.
int RuleGap() { return SpecTarget().Viewer() ? 10 : static_cast<int>(SpecRound(SpecScaleY * 10.0L)); }
int RulePen() { return SpecTarget().Viewer() ? 1 : 2; }

int Measure(int kind, const std::string& text) {
  return CanvasSpecTextWidth(SpecTarget().DrawCanvas, DecorFace, DecorSize(), 0, kind, text);
}

// One plain text as a chain in the decoration font.
std::unique_ptr<TFormulaLine> PlainLine(const std::string& text) {
  auto chain = std::make_unique<TFormulaChain>();
  chain->Append(std::make_unique<TFormulaText>(text, TFormulaText::Style{}));
  return std::make_unique<TFormulaLine>(SpecTarget().Line(std::move(chain), DecorFace, DecorSize()));
}

void DrawAt(const TFormulaLine& line, int x, int y, bool rightAligned) {
  SpecPaintLine(line, x, y, rightAligned);
}

// The number's side: -1 left, 0 centre, 1 right, for the shown number n.
int NumberSide(int place, int n) {
  switch (place % 4) {
    case 0:
      return 0;
    case 1:
      return -1;
    case 2:
      return 1;
    default:
      return n % 2 != 0 ? 1 : -1;
  }
}

void DrawPageNumber(int page) {
  const SpecRunState& r = SpecRun();
  const int place = std::clamp(SpecSetParams.NumPage, 0, 7);
  const int n = SpecShownPageNumber(page);
  const auto line = PlainLine(std::to_string(n));
  const int y = place < BottomCentre ? r.TextTop - r.HeaderGap : r.TextBottom + r.FooterGap;
  const int side = NumberSide(place, n);
  if (side == 0) DrawAt(*line, static_cast<int>(SpecTrunc((SpecPageWidth - 48) / 2.0L)), y, false);
  if (side < 0) DrawAt(*line, r.TextLeft, y, false);
  if (side > 0) DrawAt(*line, r.TextRight, y, true);
}

// The element of one run of a title: the side's style, not the run's own.
TFormulaPtr TitleElement(const std::string& text, int style) {
  using Style = TFormulaText::Style;
  switch (style) {
    case 1:
      return std::make_unique<TFormulaText>(text, Style{false, true, false});
    case 2:
      return std::make_unique<TFormulaText>(text, Style{true, false, false}, DecorFace);
    case 3:
      return std::make_unique<TFormulaText>(text, Style{false, false, true}, DecorFace);
    default:
      return std::make_unique<TFormulaText>(text, Style{});
  }
}

std::unique_ptr<TFormulaLine> TitleLine(const std::string& text, int style) {
  TStringList runs, codes, colours;
  SplitStyledRuns(text, runs, codes);
  SplitColourRuns(runs, codes, colours);
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = 0; i < runs.Count(); ++i) {
    SetCurrentColour(colours[i]);
    chain->Append(TitleElement(runs[i].empty() ? std::string(" ") : runs[i], style));
  }
  SetCurrentColour("");
  return std::make_unique<TFormulaLine>(SpecTarget().Line(std::move(chain), DecorFace, DecorSize()));
}

struct TitleLink {
  int index = 0;
  int left = 0, width = 0;  // relative to the line's start
};

// The numbered links of a title line measured into the link lists (their Left and Right relative
// to the line's start, moved once the line is placed); each tag becomes its text in blue.
std::vector<TitleLink> MeasureTitleLinks(std::string& line, int style, int top) {
  const SpecRunState& r = SpecRun();
  const bool viewer = SpecTarget().Viewer();
  const std::string styleTag = style == 1 ? "[i]" : style == 2 ? "[b]" : style == 3 ? "[u]" : "";
  std::vector<TitleLink> links;
  for (size_t from = 0;;) {
    const size_t tag = line.find("[r](", from);
    if (tag == std::string::npos) break;
    const size_t comma = line.find(',', tag);
    const size_t quote = comma == std::string::npos ? comma : line.find('"', comma);
    const size_t close = quote == std::string::npos ? quote : line.find("\")", quote + 1);
    int n = -1;
    if (close == std::string::npos || !ParseIntText(Trim(line.substr(tag + 4, comma - tag - 4)), n) || n < 0 ||
        n >= SpecLinkTargets.Count()) {
      from = tag + 4;
      continue;
    }
    const std::string prefix = line.substr(0, tag);
    const std::string text = line.substr(quote + 1, close - quote - 1);
    const std::string rest = line.substr(close + 2);
    const std::string bare = StripStyleTags(styleTag + prefix, true);
    const int wp = Measure(0, bare), hp = Measure(1, bare);
    const int wt = Measure(0, styleTag + text), ht = Measure(1, styleTag + text);
    const int hr = Measure(1, StripStyleTags(styleTag + rest, true));
    const int y0 = SpecLinkTop(top, hp, ht, hr);
    SpecLinkRectTop[n] = std::to_string(y0);
    SpecLinkRectBottom[n] = std::to_string(y0 + ht);
    if (viewer)
      SpecLinkInfo[n] = text + "%" + std::to_string(wt) + "%" + std::to_string(ht) + "%\"" + DecorFace + "\"%" +
                        std::to_string(DecorSize()) + "%" + std::to_string(style);
    else
      SpecLinkInfo[n] =
          text + "%" + std::to_string(wt) + "%" + std::to_string(ht) + "%" + std::to_string(r.SpecCurrentPage);
    // On the viewer and the printer alike the area lies over the text as it is drawn.
    links.push_back({n, wp, wt});
    const std::string shown = "[cl](blue)" + text + "[cl](none)";
    line = prefix + shown + rest;
    from = prefix.size() + shown.size();
  }
  return links;
}

// One title (top or bottom) of the page: its lines, links and rule.
void DrawTitle(bool top, const std::string& entry, int style, int align, int page) {
  const SpecRunState& r = SpecRun();
  std::string text = entry.empty() ? std::string(" ") : entry;
  if (style >= 1 && style <= 3) {
    const char* tags[] = {"i", "b", "u"};
    text = std::string("[") + tags[style - 1] + "]" + text + "[/" + tags[style - 1] + "]";
  }
  text = BrTagsToLineBreaks(ExpandSpacingTags(text, " "));
  std::vector<std::string> lines;
  for (size_t from = 0;;) {
    const size_t at = text.find("\r\n", from);
    lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 2;
  }
  const int n = SpecShownPageNumber(page);
  const int place = std::clamp(SpecSetParams.NumPage, 0, 7);
  // The number on this title's edge and side keeps the title clear of it.
  const bool numberHere = SpecPageNumbered(page) && (top ? place < BottomCentre : place >= BottomCentre);
  const int numberSide = numberHere ? NumberSide(place, n) : 0;
  const int numberWidth = numberHere ? static_cast<int>(PlainLine(std::to_string(n) + "  ")->Width()) : 0;
  int side = align == AlignLeft ? -1 : align == AlignRight ? 1 : 0;
  if (align == AlignBook) side = n % 2 != 0 ? -1 : 1;
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    const int offset = r.LineHeight * (top ? count - i - 1 : i);
    const int y = top ? r.TextTop - r.HeaderGap - offset : r.TextBottom + r.FooterGap + offset;
    const std::vector<TitleLink> links = MeasureTitleLinks(lines[i], style, y);
    const auto line = TitleLine(lines[i], style);
    const int width = line->Width();
    int x = static_cast<int>(SpecTrunc((SpecPageWidth - width) / 2.0L));
    if (side < 0) x = r.TextLeft + (numberSide < 0 ? numberWidth : 0);
    if (side > 0) x = r.TextRight - (numberSide > 0 ? numberWidth : 0) - width;
    for (const TitleLink& link : links) {
      SpecLinkRectLeft[link.index] = std::to_string(x + link.left);
      SpecLinkRectRight[link.index] = std::to_string(x + link.left + link.width);
    }
    DrawAt(*line, x, y, false);
  }
  const int ruleY = top ? r.TextTop - RuleGap() : r.TextBottom + RuleGap();
  const int pen = RulePen();
  SpecTarget().Paint(ruleY - pen, ruleY + pen, [&r, ruleY, pen](QPainter& p) {
    p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(r.TextLeft, ruleY, r.TextRight, ruleY);
  });
}

}  // namespace

int SpecShownPageNumber(int page) { return SpecStartNumber + page - 1; }

bool SpecPageNumbered(int page) {
  if (SpecSetParams.AllNumPage) return false;
  return SpecShownPageNumber(page) != 1 || SpecNumberFirstPage;
}

std::string NumberSpecTitleLinks(const std::string& title) {
  std::string out;
  size_t from = 0;
  for (size_t tag = title.find("[r]("); tag != std::string::npos; tag = title.find("[r](", from)) {
    const int close = FindMatchingClose(title, "(", ")", static_cast<int>(tag) + 4);
    out += title.substr(from, tag - from);
    if (close == 0) {
      from = tag;
      break;
    }
    const std::string inner = title.substr(tag + 4, static_cast<size_t>(close) - 1 - (tag + 4));
    const size_t quote = inner.find('"');
    const std::string text =
        quote == std::string::npos ? std::string() : inner.substr(quote + 1, inner.size() - quote - 1 - (EndsWith(inner, "\"") ? 1 : 0));
    out += "[r](" + std::to_string(AddSpecLink(Trim(GetField(inner, ",", 1, false, false, true)))) + ",\"" + text + "\")";
    from = static_cast<size_t>(close);
  }
  return out + title.substr(std::min(from, title.size()));
}

void DrawSpecPageDecor() {
  SpecRunState& r = SpecRun();
  const int page = r.SpecCurrentPage;
  if (SpecPageNumbered(page)) DrawPageNumber(page);
  const TSpecSetParams& p = SpecSetParams;
  struct Side {
    bool top, on, onePage;
    const THistoryBox& box;
    TStringList& entries;
    int style, align;
  };
  const Side sides[] = {{true, p.TopColont, p.TopOnePage, p.TopTitle, r.SpecTopTitles, p.TopStyle, p.TopAlign},
                        {false, p.DownColont, p.DownOnePage, p.DownTitle, r.SpecBottomTitles, p.DownStyle, p.DownAlign}};
  for (const Side& side : sides) {
    if (!side.on || (page <= 1 && !side.onePage)) continue;
    const std::string entry = NumberSpecTitleLinks(side.box.Text);
    if (page >= 1 && page <= side.entries.Count()) side.entries[page - 1] = entry;
    DrawTitle(side.top, entry, std::clamp(side.style, 0, 3), std::clamp(side.align, 0, 3), page);
  }
}

void InstallSpecPageDecor() {
  SpecDrawPageDecor = DrawSpecPageDecor;
  SpecRunningTitleTexts = [](std::string& top, std::string& bottom) {
    top = SpecSetParams.TopColont ? SpecSetParams.TopTitle.Text : std::string();
    bottom = SpecSetParams.DownColont ? SpecSetParams.DownTitle.Text : std::string();
  };
}

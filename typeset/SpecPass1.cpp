// Pass 1: the dispatch of the source lines, the page-level tags, links and bookmarks, and the
// placing of laid-out lines on pages.
#include "typeset/SpecPass1.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WordSearch.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

SpecBlockHandlers SpecPass1Handlers;

namespace {

// The chain of a plain text element, for a line whose run has no style the layer knows.
std::unique_ptr<TFormulaChain> BadRunChain(const std::string& run) {
  auto chain = std::make_unique<TFormulaChain>();
  chain->Append(std::make_unique<TFormulaText>(TranslateStr("Недопустимый формат строки:") + "\r\n" + run,
                                               TFormulaText::Style{}));
  return chain;
}

// The heights of lines of text runs by face, size and styles (see SpecChainHeight).
std::unordered_map<std::string, int> gTextLineHeights;
bool gTextLineHeightsEnabled = true;

// A size a text of digits with an optional sign gives, when an int holds it.
bool SizeValue(const std::string& text, int& value) { return !text.empty() && ParseIntText(text, value); }

// A tag whose number the run holds to its limit: the user sees the line and what is taken.
void WarnHeldTagValue(const std::string& line, const std::string& taken) {
  ShowMsg(TranslateStr("Значение тега вне допустимых пределов, взято") + " " + taken + ":\r\n" + line, 1);
}

}  // namespace

// ---- Placing ----

void MeasureSpecBlank() {
  SpecRunState& r = SpecRun();
  const QPaintDevice* canvas = SpecPrinterCanvas();
  r.BlankWidth = SpecBlankWidth(canvas, SpecDefaultFace(), SpecPrinterFontSize);
  r.LineHeight = CanvasSpecTextWidth(canvas, SpecDefaultFace(), SpecPrinterFontSize, 0, 1, " ");
}

void TakeSpecSizeLine(const std::string& line) {
  bool held = false;
  int value = 0;
  if (!SizeValue(GetSizeTagValue(line, &held), value)) return;
  if (held) WarnHeldTagValue(line, "[sz](" + std::to_string(value) + ")");
  SpecSizeDelta = value;
  MeasureSpecBlank();
}

bool SpecChainHeight(const std::string& line, int extraSize, int& height) {
  TStringList runs, codes, colours;
  SplitStyledRuns(line, runs, codes);
  SplitColourRuns(runs, codes, colours);
  // A line of text runs only is as high as the fonts of its styles: its height is looked up by
  // the styles and the size, so a long document creates its fonts once, not once a line.
  const int size = SpecPrinterFontSize + SpecSizeDelta + extraSize;
  unsigned styles = 0;
  for (int i = 0; i < codes.Count(); ++i) {
    const std::string& code = codes[i];
    styles |= code.size() == 1 && code[0] >= '0' && code[0] <= '6' ? 1u << (code[0] - '0') : 1u << 15;
  }
  if (!colours.Empty()) SetCurrentColour(colours[colours.Count() - 1]);
  const bool textOnly = gTextLineHeightsEnabled && styles != 0 && styles < (1u << 7);
  const std::string key = SpecDefaultFace() + '\x01' + std::to_string(size) + '\x01' + std::to_string(styles);
  if (textOnly) {
    const auto known = gTextLineHeights.find(key);
    if (known != gTextLineHeights.end()) {
      height = known->second;
      return true;
    }
  }
  auto chain = std::make_unique<TFormulaChain>();
  for (int i = 0; i < runs.Count(); ++i) {
    SetCurrentColour(colours[i]);
    std::string run = ExpandSpacingTags(runs[i], " ");
    if (run.empty()) run = " ";
    const std::string& code = codes[i];
    if (code == "9") {
      TFormulaError error;
      TFormulaPtr formula = BuildFormula(WithoutRaiseMark(run), error);
      if (!formula) return false;
      chain->Append(std::move(formula));
      continue;
    }
    TFormulaPtr element = RunElement(run, code);
    if (!element) {
      chain = BadRunChain(run);
      break;
    }
    chain->Append(std::move(element));
  }
  const TFormulaLine measured(std::move(chain), SpecDefaultFace(), size, SpecPrinterCanvas());
  height = measured.Height() + SpecLineLead(measured);
  if (textOnly) gTextLineHeights[key] = height;
  return true;
}

void SetSpecLineHeightCacheEnabled(bool enabled) {
  gTextLineHeightsEnabled = enabled;
  gTextLineHeights.clear();
}

void RecordSpecBookmark(const std::string& name) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  if (l.WaitingBookmarkY != r.CurY || l.WaitingBookmarkPage != r.PageNo) l.WaitingBookmarks.clear();
  l.WaitingBookmarks.push_back(r.SpecBookmarks.Count());
  l.WaitingBookmarkY = r.CurY;
  l.WaitingBookmarkPage = r.PageNo;
  AddSpecBookmark(name, r.CurY, r.PageNo, r.SpecOutputLines.Count());
}

namespace {

// The bookmarks recorded where the page ends, with nothing placed below them since, go to the top
// of the page that starts.
void CarryWaitingBookmarks() {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  if (!l.WaitingBookmarks.empty() && l.WaitingBookmarkY == r.CurY && l.WaitingBookmarkPage == r.PageNo) {
    for (const int i : l.WaitingBookmarks) {
      const std::string name = r.SpecBookmarks[i].substr(0, r.SpecBookmarks[i].rfind('%', r.SpecBookmarks[i].rfind('%') - 1));
      r.SpecBookmarks[i] = name + "%" + std::to_string(r.TopMargin) + "%" + std::to_string(r.PageNo + 1);
    }
  }
  l.WaitingBookmarks.clear();
}

}  // namespace

void StartSpecPage(int index) {
  SpecRunState& r = SpecRun();
  CarryWaitingBookmarks();
  ++r.PageNo;
  r.CurY = r.TopMargin;
  r.SpecPageStarts.Add(std::to_string(index));
  r.SpecPageSizeDeltas.Add(std::to_string(SpecSizeDelta));
  if (r.ListLevel >= 0) {
    SpecLayout().GroupTop = r.TopMargin;
    SpecLayout().ListBottom = 0;
  }
}

namespace {

// The bookmarks a laid-out line holds inside its text ("[m](" name ")" after other words) name the
// line, where it is placed: each is recorded there and taken out of the text, with one of the two
// blanks around it, so that nothing of it is drawn.
void TakeInnerBookmarks(int index) {
  SpecRunState& r = SpecRun();
  if (index < 0 || index >= r.SpecOutputLines.Count()) return;
  std::string& line = r.SpecOutputLines[index];
  for (size_t tag = line.find("[m]("); tag != std::string::npos; tag = line.find("[m](", tag)) {
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
    if (close == 0) return;
    size_t end = static_cast<size_t>(close);  // one past the ")"
    AddSpecBookmark(line.substr(tag + 4, end - 1 - (tag + 4)), r.CurY, r.PageNo, index);
    if (tag > 0 && line[tag - 1] == ' ' && end < line.size() && line[end] == ' ') ++end;
    line.erase(tag, end - tag);
  }
}

}  // namespace

void PlaceSpecLine(int index, int height) {
  SpecRunState& r = SpecRun();
  const long long bottomLimit = static_cast<long long>(r.TopMargin) + r.TextHeight + r.SpecPageSlack;
  if (bottomLimit < static_cast<long long>(r.CurY) + height) StartSpecPage(index);
  TakeInnerBookmarks(index);
  r.CurY += height;
  if (index >= 0) {
    if (r.SpecLineHeights.size() <= static_cast<size_t>(index)) r.SpecLineHeights.resize(static_cast<size_t>(index) + 1, 0);
    r.SpecLineHeights[static_cast<size_t>(index)] = height;
  }
}

bool PlaceEmitList(const TStringList& laidOut, int extraSize) {
  const int start = SpecLayout().BlockStartIndex;
  for (int i = 0; i < laidOut.Count(); ++i) {
    int height = 0;
    if (!SpecChainHeight(LinksAsDisplayText(laidOut[i]), extraSize, height)) return false;
    PlaceSpecLine(start + i, height);
  }
  return true;
}

void NextSpecSourceLine() {
  SpecRunState& r = SpecRun();
  if (r.SourceIndex < r.SpecSourceLines.Count()) ++r.SourceIndex;
}

// ---- Links and bookmarks ----

bool NumberSpecLinks(std::string& line) { return NumberSpecLinksAs(line, TStringList()); }

bool NumberSpecLinksAs(std::string& line, const TStringList& laidOut) {
  // The numbers the line breaker gave the links, in their order.
  std::vector<std::string> numbers;
  for (int i = 0; i < laidOut.Count(); ++i) {
    const std::string& l = laidOut[i];
    for (size_t tag = l.find("[r]("); tag != std::string::npos; tag = l.find("[r](", tag + 4)) {
      size_t end = tag + 4;
      while (end < l.size() && l[end] >= '0' && l[end] <= '9') ++end;
      if (end > tag + 4 && end < l.size() && l[end] == ',') numbers.push_back(l.substr(tag + 4, end - tag - 4));
    }
  }
  std::string result;
  size_t at = 0, k = 0;
  for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", at)) {
    const int close = FindMatchingClose(line, "(", ")", static_cast<int>(tag) + 4);
    if (close == 0) return false;
    const size_t end = static_cast<size_t>(close);
    const std::string whole = line.substr(tag, end - tag);
    if (!IsValidLinkTag(whole)) return false;
    const std::string inner = whole.substr(4, whole.size() - 5);
    const std::string target = GetField(inner, ",", 1, false, false, true);
    const size_t quote = inner.find('"');
    const std::string shown = inner.substr(quote + 1, inner.size() - quote - 2);
    const std::string number = k < numbers.size() ? numbers[k] : std::to_string(AddSpecLink(target));
    ++k;
    result += line.substr(at, tag - at) + "[r](" + number + ",\"" + shown + "\")";
    at = end;
  }
  if (at == 0) return true;
  line = result + line.substr(at);
  return true;
}

bool TakeLeadingBookmark(std::string& trimmed) {
  if (!StartsWith(trimmed, "[m](")) return true;
  const int close = FindMatchingClose(trimmed, "(", ")", 4);
  if (close == 0) return false;
  RecordSpecBookmark(trimmed.substr(4, static_cast<size_t>(close) - 5));
  trimmed.erase(0, static_cast<size_t>(close));
  return true;
}

std::string LinksAsDisplayText(const std::string& line) {
  if (!Holds(line, "[r](")) return line;
  std::string out;
  size_t at = 0;
  for (size_t tag = line.find("[r]("); tag != std::string::npos; tag = line.find("[r](", at)) {
    const size_t open = line.find(",\"", tag);
    const size_t close = open == std::string::npos ? open : line.find("\")", open + 2);
    if (close == std::string::npos) break;
    out += line.substr(at, tag - at) + line.substr(open + 2, close - open - 2);
    at = close + 2;
  }
  return out + line.substr(at);
}

void CutAtForcedBreaks(const std::string& line, TStringList& pieces) {
  pieces.Clear();
  size_t from = 0;
  for (size_t br = line.find("[br]"); br != std::string::npos; br = line.find("[br]", from)) {
    const size_t end = br + 4;
    if (end >= line.size()) break;
    pieces.Add(line.substr(from, end - from));
    from = end;
  }
  pieces.Add(line.substr(from));
}

// ---- Page-level tags ----

namespace {

bool LayOutOverprint(const std::string& line, const std::string& trimmed) {
  if (FindMatchingClose(trimmed, "(", ")", 5) == 0) return false;
  SpecRun().SpecOutputLines.Add(line);
  NextSpecSourceLine();
  return true;
}

void LayOutShift(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  int first = 0, total = 0;
  bool held = ReadShiftTag(trimmed, first, total);
  // A shift keeps ten blanks of the text width, room for a word or two: a border pushed past
  // the page would set the text off it. The line is written as it is taken, so the drawing
  // passes read the same borders.
  const int room = r.BaseBlankWidth > 0 ? std::max(0, r.BaseTextWidth / r.BaseBlankWidth - SpecShiftKeeps) : 0;
  if (first > room || total > room) {
    first = std::min(first, room);
    total = std::min(total, room);
    held = true;
  }
  if (held) {
    const std::string taken = "[sh](" + std::to_string(first) + "|" + std::to_string(total - first) + ")";
    WarnHeldTagValue(trimmed, taken);
    r.SpecOutputLines.Add(taken);
  } else {
    r.SpecOutputLines.Add(trimmed);
  }
  r.LeftMargin = static_cast<int>(r.BaseLeftMargin + static_cast<long long>(first) * r.BaseBlankWidth);
  // A shift wider than the page leaves one pixel: a width of 0 or less would ask the line
  // breaker to stretch instead of fill.
  r.TextWidth = static_cast<int>(std::max<long long>(1, r.BaseTextWidth - static_cast<long long>(total) * r.BaseBlankWidth));
  NextSpecSourceLine();
}

void LayOutPageBreak() {
  StartSpecPage(SpecRun().SpecOutputLines.Count());
  NextSpecSourceLine();
}

void LayOutSize(const std::string& trimmed) {
  SpecRun().SpecOutputLines.Add(trimmed);
  TakeSpecSizeLine(trimmed);
  NextSpecSourceLine();
}

bool IsListLine(const std::string& trimmed) {
  if (StartsWithSpecTag(trimmed, "l") || StartsWith(trimmed, "[/l]") || StartsWithSpecTag(trimmed, "lh") ||
      StartsWith(trimmed, "[ld](") || StartsWithSpecTag(trimmed, "li"))
    return true;
  if (!StartsWith(trimmed, "[m](")) return false;
  const int close = FindMatchingClose(trimmed, "(", ")", 4);
  return close > 0 && trimmed.compare(static_cast<size_t>(close), 4, "[lh]") == 0;
}

// "[fl]" and "[ml]" align the text of the line they stand in. After the tag of a line that holds
// no text (a size, a shift, a picture, a table, a drawing's opening or end, a list's opening, its
// second column or its end alone) they have none to align: an error of the markup, as a
// malformed tag is, never text of the page.
bool AlignsNoText(const std::string& trimmed) {
  if (!Holds(trimmed, "[fl]") && !Holds(trimmed, "[ml]")) return false;
  std::string tail;
  if (StartsWith(trimmed, "[/o]")) {
    tail = trimmed.substr(4);
  } else if (StartsWith(trimmed, "[/l]")) {
    // A list's end may be followed by a word of its own or by text: the marks are amiss only
    // where nothing else follows it.
    tail = trimmed.substr(4);
    for (const char* word : {"contobj", "vertsep"}) EraseAll(tail, word);
    return SpecAlignMarksAlone(tail);
  } else {
    for (const char* tag : {"[sz](", "[sh](", "[g](", "[t](", "[o](", "[l](", "[ld]("}) {
      if (!StartsWith(trimmed, tag)) continue;
      const int close = FindMatchingClose(trimmed, "(", ")", static_cast<int>(std::string(tag).size()));
      tail = close > 0 ? trimmed.substr(static_cast<size_t>(close)) : std::string();
      break;
    }
  }
  return Holds(tail, "[fl]") || Holds(tail, "[ml]");
}

bool ByHandler(const std::function<bool(const std::string&)>& handler, const std::string& trimmed) {
  return handler && handler(trimmed);
}

}  // namespace

bool LayOutSpecLine(const std::string& line) {
  SpecRunState& r = SpecRun();
  std::string t = TrimLeft(line);
  if (AlignsNoText(t)) return false;
  if (StartsWith(t, "[po](")) return LayOutOverprint(line, t);
  if (StartsWith(t, "[sh]")) {
    LayOutShift(t);
    return true;
  }
  if (StartsWith(t, "[pg]")) {
    // Text after the tag begins the new page, as if it stood on a line of its own.
    const std::string rest = t.substr(4);
    if (Trim(rest).empty()) {
      LayOutPageBreak();
      return true;
    }
    StartSpecPage(r.SpecOutputLines.Count());
    r.SpecSourceLines[r.SourceIndex] = rest;
    SpecCurrentSourceLine = rest;
    return LayOutSpecLine(rest);
  }
  if (StartsWith(t, "[sz]")) {
    LayOutSize(t);
    return true;
  }
  if (StartsWith(t, "[m](") && (Holds(t, "[t](") || Holds(t, "[g]("))) {
    if (!TakeLeadingBookmark(t)) return false;
    if (t.empty()) {
      NextSpecSourceLine();
      return true;
    }
    r.SpecSourceLines[r.SourceIndex] = t;
    return LayOutSpecLine(t);
  }
  if (IsSpecHeadingLine(t)) return LayOutSpecHeading(t);
  if (IsListLine(t)) return ByHandler(SpecPass1Handlers.List, t);
  if (StartsWithSpecTag(line, "g")) return ByHandler(SpecPass1Handlers.Picture, t);
  if (SpecLayout().TextBesideObject && SpecPass1Handlers.TextBeside) return SpecPass1Handlers.TextBeside(t);
  if (StartsWithSpecTag(line, "o") || StartsWith(line, "[/o]")) return ByHandler(SpecPass1Handlers.Drawing, t);
  if (StartsWithSpecTag(line, "t")) return ByHandler(SpecPass1Handlers.Table, t);
  if (Holds(t, "[p]") || Holds(t, "[pp]")) return LayOutSpecParagraph(t);
  if (SpecLayout().ListFollows && SpecPass1Handlers.TextBeside) return SpecPass1Handlers.TextBeside(t);
  return LayOutSpecPlainLine(line);
}

// ---- The pass ----

void PrepareSpecPass1() {
  SpecRunState& r = SpecRun();
  const QPaintDevice* page = SpecPrinterCanvas();
  SpecPageWidth = page->width();
  SpecPageHeight = page->height();
  SpecPageMargins(page->logicalDpiX(), page->logicalDpiY(), r.LeftMargin, r.TopMargin);
  r.TextHeight = SpecPageHeight - 2 * r.TopMargin;
  r.TextWidth = SpecPageWidth - 2 * r.LeftMargin;
  r.CurY = r.TopMargin;
  r.PageNo = 1;
  r.SpecCurrentPage = 1;
  r.SpecPageWidthPt = static_cast<int>(SpecRound(SpecPageWidth / (page->logicalDpiX() / 72.0L)));
  r.SpecPageHeightPt = static_cast<int>(SpecRound(SpecPageHeight / (page->logicalDpiY() / 72.0L)));
  r.BaseTextWidth = r.TextWidth;
  r.BaseLeftMargin = r.LeftMargin;
  r.IndentUnit = static_cast<int>(SpecRound(r.LeftMargin / 3.0L));
  MeasureSpecBlank();
  r.BaseBlankWidth = r.BlankWidth;
  r.SpecPageSlack = static_cast<int>(SpecTrunc(r.LineHeight * 3.0L / 4.0L));
  gTextLineHeights.clear();
  r.SpecPageSizeDeltas.Clear();
  r.SpecPageSizeDeltas.Add(std::to_string(SpecSizeDelta));
}

bool RunSpecPass1Lines() {
  SpecRunState& r = SpecRun();
  const int count = r.SpecSourceLines.Count();
  if (SpecEditorGauge) SpecEditorGauge(1, 1, std::max(count, 1));
  SpecStopCheck stop(1);
  bool ok = true;
  for (r.SourceIndex = 0; r.SourceIndex < r.SpecSourceLines.Count();) {
    if (stop.Stop(r.SourceIndex + 1, count)) {
      ok = false;
      break;
    }
    SpecCurrentSourceLine = TrimRight(r.SpecSourceLines[r.SourceIndex]);
    const std::string line = SpecCurrentSourceLine;
    if (!LayOutSpecLine(line)) {
      ok = false;
      break;
    }
  }
  if (!ok) r.GenerationError = true;
  r.SpecPageStarts.Add(std::to_string(r.SpecOutputLines.Count()));
  r.SpecLineHeights.resize(static_cast<size_t>(r.SpecOutputLines.Count()), 0);
  return ok;
}

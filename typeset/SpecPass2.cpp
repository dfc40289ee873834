// The page drawing pass: the viewer geometry, one page area a chosen page with its separator,
// text-area frame, page bookmark and decoration, and the dispatch of every laid-out line.
#include "typeset/SpecPass2.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <vector>

#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

std::map<LaidOutLineKind, std::function<bool()>> SpecPass2Handlers;
std::function<bool(std::string&)> SpecFramedFirstLine;
std::function<void(const SpecPageInheritance&)> SpecResumeFrame;
std::function<void()> SpecDrawPageDecor;
std::function<void(std::string&, std::string&)> SpecRunningTitleTexts;
const TKeptStartState kKeptForTests(SpecPass2Handlers, SpecFramedFirstLine, SpecResumeFrame, SpecDrawPageDecor,
                                    SpecRunningTitleTexts);

namespace {

SpecDrawTarget gTarget = SpecViewerTarget();

// The frame of the text area: a mid grey, whatever the desktop's colours.
const QColor FrameColour(160, 160, 160);

// The distance of the page number and top title above the text by the size choice
// ("Увеличенный", "Средний", "Уменьшенный"), and the decoration size by "~ шрифт оформления ~".
int HeaderGapOfSize(int sizeItem) { return sizeItem == 0 ? 30 : sizeItem == 2 ? 25 : 27; }
int DecorSizeOfItem(int item) { return 11 - std::clamp(item, 0, 3); }

int LineNumber(const TStringList& list, int index, int fallback) {
  if (index < 0 || index >= list.Count()) return fallback;
  int value = fallback;
  return ParseIntText(list[index], value) ? value : fallback;
}

// The screen geometry from the printer page: margins and page size in viewer pixels, the text
// width and height kept in printer pixels (the unshifted borders: every pass starts from them).
void SetUpGeometry() {
  SpecRunState& r = SpecRun();
  const QPaintDevice* printer = SpecPrinterCanvas();
  int marginX = 0, marginY = 0;
  SpecPageMargins(printer->logicalDpiX(), printer->logicalDpiY(), marginX, marginY);
  r.TextWidth = printer->width() - 2 * marginX;
  r.BaseTextWidth = r.TextWidth;
  r.TextHeight = printer->height() - 2 * marginY;
  SpecPageWidth = gTarget.X(printer->width());
  SpecPageHeight = gTarget.Y(printer->height());
  r.SpecScreenPageHeight = SpecPageHeight;
  r.LeftMargin = gTarget.X(marginX);
  r.TopMargin = gTarget.Y(marginY);
  r.BaseLeftMargin = r.LeftMargin;
  r.IndentUnit = static_cast<int>(SpecRound(r.LeftMargin / 3.0L));
}

void ResetPassState() {
  SpecRunState& r = SpecRun();
  ResetSpecLineFlow();
  r.SpecSetAbort = false;
  r.SpecFormulaLineTops.Clear();
  r.SpecFormulaLineBottoms.Clear();
  r.SpecFormulaLineIndexes.Clear();
  r.SpecDrawnLinks.clear();
  r.SpecPageCountText.clear();
}

void DrawTextAreaFrame() {
  const SpecRunState& r = SpecRun();
  gTarget.Paint(r.TextTop, r.TextBottom, [&r](QPainter& p) {
    p.setPen(QPen(FrameColour, 1, Qt::DashLine));
    const QPoint corners[] = {{r.TextLeft, r.TextTop}, {r.TextRight, r.TextTop}, {r.TextRight, r.TextBottom},
                              {r.TextLeft, r.TextBottom}};
    for (int i = 0; i < 4; ++i) p.drawLine(corners[i], corners[(i + 1) % 4]);
  });
}

void DrawSeparator(int y) {
  gTarget.Paint(y - 1, y + 1, [y](QPainter& p) {
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(0, y, SpecPageWidth + 1, y);
  });
}

// Page-start work: the page's own area, its size correction, shift and frame, bookmark and
// decoration.
void StartDrawnPage(int listPosition, int page, const SpecPageInheritance& inherited) {
  SpecRunState& r = SpecRun();
  SpecViewerImage& image = SpecViewerPages();
  if (listPosition > 0) {
    image.AppendSlot();
    ++r.ImagePageCount;
    // Only the areas still drawn on stay open: a raised formula may reach the one above.
    image.Settle(r.ImagePageCount - 2);
  }
  const int areaTop = (r.ImagePageCount - 1) * r.SpecScreenPageHeight;
  r.TextLeft = r.BaseLeftMargin;
  r.TextTop = areaTop + r.TopMargin;
  r.TextRight = r.TextLeft + gTarget.X(r.BaseTextWidth);
  r.TextBottom = r.TextTop + gTarget.Y(r.TextHeight);
  if (page > 1 || listPosition > 0) DrawSeparator(areaTop);
  DrawTextAreaFrame();
  r.CurY = r.TextTop;
  // The page starts with the size correction pass 1 had in force at its start.
  SpecSizeDelta = LineNumber(r.SpecPageSizeDeltas, page - 1, 0);
  MeasureSpecDrawBlank();
  // The borders of the shift in force at the page's start, as a "[sh]" line sets them.
  r.ShiftLeft = inherited.shiftLeft;
  r.ShiftTotal = inherited.shiftTotal;
  r.TextWidth = static_cast<int>(std::max<long long>(1, r.BaseTextWidth - static_cast<long long>(r.ShiftTotal) * r.BaseBlankWidth));
  r.LeftMargin = r.ShiftLeft * r.BlankWidth + r.BaseLeftMargin;
  if (SpecResumeFrame) SpecResumeFrame(inherited);

  const int savedDelta = SpecSizeDelta;
  const std::string savedFont = SpecFontName;
  SpecSizeDelta = 0;
  SpecFontName = "Times New Roman";
  AddSpecBookmark("Page#" + std::to_string(page), 0, r.ImagePageCount, -1);
  if (SpecDrawPageDecor) SpecDrawPageDecor();
  if (r.ListDepth > 0) {
    SpecLayout().GroupTop = r.CurY;
    r.ListBottom = 0;
  }
  SpecSizeDelta = savedDelta;
  SpecFontName = savedFont;
  r.NewPage = false;
}

bool StartsWithAnyOf(const std::string& s, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (StartsWith(s, tag)) return true;
  return false;
}

}  // namespace

void ResetSpecLineFlow() {
  SpecRunState& r = SpecRun();
  r.ListWidthStack.clear();
  r.ListFontStack.Clear();
  r.ListDepth = 0;
  r.ListIndent = r.ListIndentPercent = r.LabelBox = r.ListBottom = 0;
  r.ListIndentBlanks.clear();
  r.PictureBeside = r.TextBeside = r.TextAfterList = r.HeadingCentred = r.ParagraphContinues = false;
  r.TableBeside = r.TableRowOpen = false;
  r.ParagraphRunEnd = 0;
  r.LineAdvance = 0;
  SpecLayout().Reset();
}

std::vector<SpecPageInheritance> SpecPageInheritances() {
  const SpecRunState& r = SpecRun();
  const TStringList& lines = r.SpecOutputLines;
  std::vector<SpecPageInheritance> pages;
  SpecPageInheritance now;
  // The list levels open, as the drawing opens and ends them: a heading's block that a list's
  // end line stops closes every level (the end line then closes nothing more); the block stops
  // at the page's end.
  int listDepth = 0;
  bool headingBlock = false;
  int at = 0;
  for (int p = 0; p < r.SpecPageStarts.Count(); ++p) {
    pages.push_back(now);
    headingBlock = false;
    const int end = std::min(LineNumber(r.SpecPageStarts, p, 0), lines.Count());
    for (; at < end; ++at) {
      const std::string& line = lines[at];
      const std::string trimmed = Trim(line);
      if (headingBlock && !StopsHeadingBlock(trimmed)) {
        headingBlock = !EndsWith(trimmed, "[/p]");
        continue;
      }
      const LaidOutLineKind kind = ClassifyLaidOutLine(line, LaidOutLineContext{listDepth > 0, false});
      if (headingBlock && kind == LaidOutLineKind::ListEnd) listDepth = 1;
      headingBlock = kind == LaidOutLineKind::Heading;
      if (kind == LaidOutLineKind::ListOpen) {
        if (listDepth++ == 0) now.listPage = p + 1;
      } else if (kind == LaidOutLineKind::ListEnd) {
        if (listDepth > 0 && --listDepth == 0) now.listPage = 0;
      } else if (StartsWith(TrimLeft(line), "[sh]")) {
        ReadShiftTag(TrimLeft(line), now.shiftLeft, now.shiftTotal);
      } else if (StartsWithSpecTag(line, "o")) {
        now.frameLine = at;
        now.frameShift = now.shiftLeft;
      } else if (StartsWith(line, "[/o]")) {
        now.frameLine = -1;
      }
    }
  }
  return pages;
}

bool DrawSpecLaidOutLine() {
  SpecRunState& r = SpecRun();
  const std::string line = r.SpecOutputLines[r.LineIndex];
  // The printed line stands where the viewer drew it: the heights of the lines above it, each
  // scaled and rounded, would leave it up to half a pixel a line away.
  const size_t at = static_cast<size_t>(r.LineIndex);
  if (at < r.SpecViewerLineTops.size()) {
    int& top = r.SpecViewerLineTops[at];
    if (gTarget.Viewer())
      top = r.CurY - r.TextTop;
    else if (top >= 0)
      r.CurY = r.TextTop + static_cast<int>(SpecRound(top * SpecScaleY));
  }
  // The bookmarks before the line open where it is drawn: on the printed page, at the viewer's
  // place at the printed page's scale (which the viewer's jump takes back).
  const int pageTop = gTarget.Viewer() ? (r.ImagePageCount - 1) * r.SpecScreenPageHeight : 0;
  SpecPlaceBookmarksOfLine(r.LineIndex, gTarget.Viewer() ? static_cast<int>(SpecRound((r.CurY - pageTop) * SpecScaleY))
                                                         : r.CurY);
  LaidOutLineContext context;
  context.insideList = r.ListDepth > 0;
  context.textBeside = r.PictureBeside || r.TextBeside || r.TextAfterList;
  const LaidOutLineKind kind = ClassifyLaidOutLine(line, context);
  if (kind == LaidOutLineKind::Blank) {
    r.ParagraphContinues = false;
    return DrawPreparedSpecLine(" ");
  }
  SpecCurrentSourceLine = r.LineIndex > 0 ? r.SpecOutputLines[r.LineIndex - 1] : std::string();
  if (r.ParagraphContinues) {
    r.ParagraphContinues = false;
    // The text after a heading block that the page end cut goes on as a paragraph of its own.
    const std::string t = TrimLeft(line);
    if (!StartsWith(t, "[h") && !t.empty() && !StartsWithAnyOf(t, {"[g]", "[t]", "[l]", "[sz]", "[sh]"})) {
      r.SpecOutputLines[r.LineIndex] = "[pp]" + line;
      return DrawSpecParagraphLine();
    }
  }
  if (kind == LaidOutLineKind::Paragraph) return DrawSpecParagraphLine();
  const auto handler = SpecPass2Handlers.find(kind);
  if (handler == SpecPass2Handlers.end() || !handler->second) return SpecDrawError(line);
  const int before = r.LineIndex;
  const bool ok = handler->second();
  // A handler always uses up at least its own line; one that fails without naming a line of its
  // own names this one.
  if (r.LineIndex <= before) r.LineIndex = before + 1;
  if (!ok && !r.GenerationError) SpecDrawError(line);
  return ok;
}

void SpecViewerDecorGaps(int& header, int& footer) {
  int sizeItem = 1, fontItem = 2;
  if (SpecFontChoiceInForce) SpecFontChoiceInForce(fontItem, sizeItem);
  header = HeaderGapOfSize(sizeItem);
  footer = 15;
}

// ---- The target ----

int SpecDrawTarget::DrawSize(int extra) const {
  if (Kind == SpecDrawKind::Viewer) return SpecScreenFontSize + SpecSizeDelta + extra;
  return static_cast<int>(SpecRound((SpecPrinterFontSize + SpecSizeDelta + extra) * SpecPrintFontScale));
}

int SpecDrawTarget::MeasureSize() const {
  return Kind == SpecDrawKind::Viewer ? SpecScreenFontSize : SpecPrinterFontSize;
}

TFormulaLine SpecDrawTarget::Line(TFormulaPtr element, const std::string& face, long double size) const {
  return TFormulaLine(std::move(element), face, size, DrawCanvas ? DrawCanvas : Canvas);
}

int SpecDrawTarget::Drawn(int kind, const std::string& text, int extra) const {
  if (Kind == SpecDrawKind::Viewer)
    return CanvasSpecTextWidth(Canvas, SpecDefaultFace(), MeasureSize(), extra, kind, text);
  // The measuring adds the size correction itself: the drawn size is given without it.
  return CanvasSpecTextWidth(DrawCanvas, SpecDefaultFace(), DrawSize(extra) - SpecSizeDelta, 0, kind, text);
}

int SpecDrawTarget::X(long long printerPixels) const {
  if (Kind == SpecDrawKind::Printer) return static_cast<int>(printerPixels);
  return static_cast<int>(SpecRound(printerPixels / SpecScaleX));
}

int SpecDrawTarget::Y(long long printerPixels) const {
  if (Kind == SpecDrawKind::Printer) return static_cast<int>(printerPixels);
  return static_cast<int>(SpecRound(printerPixels / SpecScaleY));
}

const SpecDrawTarget& SpecTarget() { return gTarget; }

void SetSpecTarget(const SpecDrawTarget& target) { gTarget = target; }

void SpecPaintLine(const TFormulaLine& line, int x, int y, bool rightAligned) {
  gTarget.Paint(y, y + line.Height(), [&line, x, y, rightAligned](QPainter& p) { line.Draw(p, x, y, rightAligned); });
  const SpecRunState& r = SpecRun();
  SpecTellLineText(gTarget.Text, line, x, y, rightAligned, r.PictureBeside || r.TextBeside);
}

void SpecTellLineText(const std::function<void(const QRect&, const QString&)>& sink, const TFormulaLine& line, int x,
                      int y, bool rightAligned, bool textBeside) {
  if (!sink) return;
  struct Word {
    QString text;
    long double left = 0, right = 0;
    bool signAfter = false;  // a sign stands between it and the next word
  };
  std::vector<Word> words;
  bool open = false;  // the last word goes on with the next letters (no blank between them)
  for (const TFormulaLetters& part : line.Letters(x, rightAligned)) {
    if (part.Blank() || part.Sign()) {
      if (part.Sign() && !words.empty()) words.back().signAfter = true;
      open = false;
      continue;
    }
    // A formula's letters may hold blanks of their own: one blank each, as a reader copies them.
    const QString text = part.text.simplified();
    if (open) {
      words.back().text += text;
      words.back().right = part.left + part.width;
    } else {
      words.push_back({text, part.left, part.left + part.width});
    }
    open = true;
  }
  // The band of its letters: a formula's root or fraction makes the chain taller than them, and
  // a word stretched over that height would be squeezed.
  const int top = y + line.LetterTop(), height = line.LetterHeight();
  // A reader takes a gap wider than about the letters' height for one between columns, and reads
  // a line parted so out of order where other text stands beside it (a picture's title spread
  // under its picture, the text beside the picture): there words that far apart, with no sign
  // between them, are told together, the letters spread over both. A line with nothing beside it
  // (a line spread over the full width) keeps each word over its own letters: a reader reads its
  // words in their order all the same, and finds each where it is drawn.
  for (size_t i = 0; textBeside && i + 1 < words.size();) {
    if (words[i].signAfter || words[i + 1].left - words[i].right <= height) {
      ++i;
      continue;
    }
    words[i].text += QLatin1Char(' ') + words[i + 1].text;
    words[i].right = words[i + 1].right;
    words[i].signAfter = words[i + 1].signAfter;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    const int left = static_cast<int>(SpecRound(w.left));
    const int width = std::max(1, static_cast<int>(SpecRound(w.right)) - left);
    sink(QRect(left, top, width, height), i + 1 < words.size() ? w.text + QLatin1Char(' ') : w.text);
  }
}

SpecDrawTarget SpecViewerTarget() {
  SpecDrawTarget target;
  target.Kind = SpecDrawKind::Viewer;
  target.Canvas = SpecViewerImage::Canvas();
  target.DrawCanvas = target.Canvas;
  target.Paint = [](int top, int bottom, const std::function<void(QPainter&)>& draw) {
    SpecViewerPages().Paint(top, bottom, draw);
  };
  return target;
}

bool SpecDrawError(const std::string& line) {
  SpecRun().GenerationError = true;
  SpecCurrentSourceLine = line;
  return false;
}

void MeasureSpecDrawBlank() {
  SpecRunState& r = SpecRun();
  if (!gTarget.Viewer()) {
    // On the page image at the drawn size: the blanks the printer's lines are justified with.
    r.BlankWidth = SpecBlankWidth(gTarget.DrawCanvas, SpecDefaultFace(), gTarget.DrawSize(0) - SpecSizeDelta);
    r.LineHeight = gTarget.Drawn(1, " ");
    return;
  }
  r.BlankWidth = SpecBlankWidth(gTarget.Canvas, SpecDefaultFace(), gTarget.MeasureSize());
  r.LineHeight = CanvasSpecTextWidth(gTarget.Canvas, SpecDefaultFace(), gTarget.MeasureSize(), 0, 1, " ");
}

// ---- The pass ----

bool RunSpecPass2() {
  SpecRunState& r = SpecRun();
  gTarget = SpecViewerTarget();
  SpecPageColour = QGuiApplication::palette().color(QPalette::ToolTipBase);
  r.ImagePageCount = 1;
  r.NewPage = false;
  r.GenerationError = false;
  r.StoppedByEsc = false;
  SetUpGeometry();
  SpecViewerImage& image = SpecViewerPages();
  image.Reset(SpecPageWidth, SpecPageHeight, SpecPageColour);
  image.AppendSlot();
  SpecSizeDelta = 0;
  MeasureSpecDrawBlank();
  r.SpecScreenLineHeight = r.LineHeight;
  r.CurY = r.TopMargin;
  const int lineCount = r.SpecOutputLines.Count();
  r.SpecViewerLineTops.assign(static_cast<size_t>(lineCount), -1);
  IndexSpecBookmarkLines();
  if (SpecEditorGauge) SpecEditorGauge(2, 1, std::max(lineCount, 1));
  ResetPassState();
  SpecViewerDecorGaps(r.HeaderGap, r.FooterGap);
  r.DecorFontSize = DecorSizeOfItem(SpecDecorSizeItem);
  const int pageCount = r.SpecPageStarts.Count();
  std::string topTitle, bottomTitle;
  if (SpecRunningTitleTexts) SpecRunningTitleTexts(topTitle, bottomTitle);
  r.SpecTopTitles.Clear();
  r.SpecBottomTitles.Clear();
  for (int p = 0; p < pageCount; ++p) {
    r.SpecTopTitles.Add(topTitle);
    r.SpecBottomTitles.Add(bottomTitle);
  }
  FormulaBoldQueue.clear();

  const std::vector<SpecPageInheritance> inherited = SpecPageInheritances();
  SpecStopCheck stop(2);
  for (int k = 0; k < r.PageList.Count() && !r.GenerationError; ++k) {
    const int page = LineNumber(r.PageList, k, 0);
    if (page < 1 || page > pageCount) continue;
    r.SpecCurrentPage = page;
    const int start = std::min(page == 1 ? 0 : LineNumber(r.SpecPageStarts, page - 2, 0), lineCount);
    const int end = std::min(LineNumber(r.SpecPageStarts, page - 1, 0), lineCount);
    r.NewPage = true;
    StartDrawnPage(k, page, inherited[static_cast<size_t>(page - 1)]);
    r.PageEndIndex = end;
    SpecResumeParagraphRun(start);
    for (r.LineIndex = start; r.LineIndex < end;) {
      if (stop.Stop(r.LineIndex + 1, lineCount)) {
        r.GenerationError = true;
        break;
      }
      if (!DrawSpecLaidOutLine()) {
        r.GenerationError = true;
        break;
      }
    }
  }
  // A pass that ended inside an "msf" list gives the document font back.
  if (!r.ListFontStack.Empty() && !r.ListBodyFont.empty()) SpecFontName = r.ListBodyFont;
  if (r.GenerationError && !r.StoppedByEsc)
    ShowMsg(TranslateStr("Процесс прерван, ошибка набора в строке:") + "\r\n" + SpecCurrentSourceLine, 2);
  return !r.GenerationError;
}

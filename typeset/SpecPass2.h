#pragma once
// The page drawing pass of the typesetting run: the chosen pages drawn from the laid-out lines
// (SpecOutputLines, SpecPageStarts) onto a drawing target, one page area a page, every line
// dispatched by its kind (ClassifyLaidOutLine). The screen draws onto the viewer image in viewer
// pixels; the printer and PDF output draws the same lines with the same code onto page images in
// printer pixels, as a target of its own.
//
// Text lines (paragraph lines, and the prepared lines the other kinds hand over) are
// re-justified for the target's font, their links measured into the link lists, and drawn as one
// chain of the formula layer.
#include <QPaintDevice>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "typeset/MathLayout.h"
#include "typeset/SpecLineKinds.h"

class QPainter;

// ---- The drawing target ----
enum class SpecDrawKind {
  Viewer,   // the viewer image at 96 ppi: page areas, frames, page bookmarks, formula-line records
  Printer,  // a printer page image: printer pixels, white, no viewer furniture
};

struct SpecDrawTarget {
  SpecDrawKind Kind = SpecDrawKind::Viewer;
  // The device texts are measured on at MeasureSize(): the viewer's canvas, or on the printer a
  // measuring page of the printer's resolution, where the nominal sizes give printer pixels.
  const QPaintDevice* Canvas = nullptr;
  // The device chains are drawn for at DrawSize(): the viewer's canvas, or the page image, whose
  // points are screen points (hence the scaled sizes) and whose pixels are printer pixels.
  const QPaintDevice* DrawCanvas = nullptr;
  // Draws on the rows top .. bottom of the target, in the target's coordinates.
  std::function<void(int top, int bottom, const std::function<void(QPainter&)>& draw)> Paint;
  // Told every chain drawn through SpecPaintLine: its box in the target's coordinates and its
  // letters, so that a PDF of the pages can carry the text a reader copies. Unset: nobody asks.
  std::function<void(const QRect& box, const QString& text)> Text;

  // The point size a chain of the body font is drawn at, with a step of its own: the viewer's
  // size, or the printer's scaled by SpecPrintFontScale; SpecSizeDelta is added.
  int DrawSize(int extra) const;
  // The size that the measuring functions take (they add SpecSizeDelta themselves).
  int MeasureSize() const;
  // A chain as it is drawn: on DrawCanvas at size.
  TFormulaLine Line(TFormulaPtr element, const std::string& face, long double size) const;
  // A marked-up text in the document font measured as it is drawn (kind 0 width, 1 height, 2
  // the middle offset), extra added to the size in force.
  int Drawn(int kind, const std::string& text, int extra = 0) const;
  // A printer distance in the target's pixels.
  int X(long long printerPixels) const;
  int Y(long long printerPixels) const;
  // The viewer's own drawing: separators, text-area frames, page bookmarks, the gauge and the
  // formula-line records.
  bool Viewer() const { return Kind == SpecDrawKind::Viewer; }
};

// The target of the pass in progress, and the target a pass of its own (the printer and PDF
// output) sets before it draws lines; SetSpecTarget(SpecViewerTarget()) puts the viewer back.
const SpecDrawTarget& SpecTarget();
void SetSpecTarget(const SpecDrawTarget& target);
// The viewer image (SpecViewerPages) as a target.
SpecDrawTarget SpecViewerTarget();

// ---- Kinds drawn elsewhere ----
// The drawing of the kinds that have files of their own (shifts, sizes, overprints, headings,
// lists, pictures, drawings, tables, text beside an object): each draws the line at LineIndex and
// moves LineIndex past the lines it used; false stops the pass with the generation error (at the
// line a failing handler gives SpecDrawError, else at the line it was handed). A kind
// without a handler cannot be drawn: the pass stops at that line with the generation error.
// Blank and paragraph lines are drawn here.
extern std::map<LaidOutLineKind, std::function<bool()>> SpecPass2Handlers;
// The first line of a paragraph inside a drawing frame: true when the frame's drawing prepared it
// (broken at the frame's width), so it is drawn as it stands.
extern std::function<bool(std::string& line)> SpecFramedFirstLine;

// What a page takes over from the pages before it, as pass 1 laid them out: the "[sh]" shift in
// force at its first line, and the drawing frame open there (the index of its "[o]" line, -1 for
// none) with the left shift in force at that opening line. A page drawn alone, or after pages
// other than the one before it, starts from this and not from the page drawn last.
struct SpecPageInheritance {
  int shiftLeft = 0;
  int shiftTotal = 0;
  int frameLine = -1;
  int frameShift = 0;
  // The page the outermost list open at the page's first line was opened on (0: no list is open
  // there). Its levels, widths, fonts and label columns come from drawing its lines, so a page
  // inside a list is drawn after the list's pages before it.
  int listPage = 0;
};
// The inheritance of every page of SpecPageStarts, from one walk over the laid-out lines.
std::vector<SpecPageInheritance> SpecPageInheritances();
// What the kinds of lines hand on from line to line and from page to page (open lists, text
// beside objects, the paragraph run, a heading cut by the page end, the table row) back to the
// start of a document, as a page starts that follows no page drawn.
void ResetSpecLineFlow();
// Sets the open frame a page starts with (the borders of its shift already set): opened anew at
// the page's top when the page starts inside a frame that is not the one open, closed when the
// page starts outside any frame. Filled by the drawing of frames; unset, nothing.
extern std::function<void(const SpecPageInheritance&)> SpecResumeFrame;

// ---- Registration points ----
// The page number and the running titles of the page that starts (SpecCurrentPage, the text
// area TextLeft ... TextBottom, HeaderGap, FooterGap, DecorFontSize), drawn through SpecTarget();
// unset, pages carry neither.
extern std::function<void()> SpecDrawPageDecor;

// How far the page number and the top title stand above the text area on the viewer, and the
// bottom title below it (viewer pixels), by the size choice in force.
void SpecViewerDecorGaps(int& header, int& footer);

// The running-title texts of the parameters window: the text of the top (bottom) title box when
// its box is ticked, else empty. Unset: no titles.
extern std::function<void(std::string& top, std::string& bottom)> SpecRunningTitleTexts;

// ---- The pass ----
// Sets the viewer target up and draws the chosen pages (PageList); false when Esc ("Процесс
// генерации прерван по Esc") or a generation error stopped it. What was drawn stays.
bool RunSpecPass2();
// A chain drawn on the target with its top at y and its left edge at x (the right edge with
// rightAligned); its text goes to the target's Text (as text beside an object while a picture or
// table has text beside it).
void SpecPaintLine(const TFormulaLine& line, int x, int y, bool rightAligned = false);
// The text of a chain drawn at (x, y) told to sink word by word, each word with the box its
// letters fill across (the band of the chain's letters down the page), so that a reader finds
// every word over its drawn letters. A word followed by another on the line is told with one
// blank after it, which stands outside its box: readers part the words by it however narrow the
// drawn gap. With textBeside (other text stands beside the line: a picture's title, text beside
// a picture or table), words parted by a gap wider than the band is high are told as one text
// over both, which readers would otherwise take for two columns. Nothing for a chain without
// letters, or an unset sink.
void SpecTellLineText(const std::function<void(const QRect& box, const QString& text)>& sink, const TFormulaLine& line,
                      int x, int y, bool rightAligned = false, bool textBeside = false);
// The laid-out line at LineIndex dispatched by its kind and drawn on the target in force; the
// drawing moves LineIndex on. False stops the pass (GenerationError set).
bool DrawSpecLaidOutLine();
// Stops the pass with the generation error at this line.
bool SpecDrawError(const std::string& line);

// ---- Text lines ----
// BlankWidth, LineHeight: " " measured on the target at the size in force.
void MeasureSpecDrawBlank();
// The paragraph line at LineIndex: re-justified, its links measured, drawn; false on an error.
bool DrawSpecParagraphLine();
// A prepared line drawn at (LeftMargin, CurY) as one chain: CurY moves down by LineAdvance, a
// line with formulas is recorded, LineIndex moves on. False for a formula the layer cannot read.
bool DrawPreparedSpecLine(const std::string& line);
// The last line of the paragraph run that begins at index (see the drawing of text lines).
int SpecParagraphRunEnd(int index);
// A page drawn without the page before it, whose first line continues a paragraph: the paragraph
// run is found from the paragraph's first line, as if that page had been drawn.
void SpecResumeParagraphRun(int index);
// The justify width of the paragraph line at index: 0, or minus the target's text width.
int SpecJustifyWidth(int index);
// The text lacks at most SpecJustifySlack average characters of a full printer line.
bool SpecNearFull(const std::string& text);
// The element of one styled run of a drawn line: an empty run is "Space(1)", spacing tags become
// blanks; a formula run (code "9", formula set) is parsed from formulaText(run) and gives nullptr
// when the formula layer cannot read it; another run gives RunElement's element.
TFormulaPtr SpecDrawnRunElement(std::string run, std::string code, bool& formula,
                                const std::function<std::string(const std::string&)>& formulaText);
// The style of a link by the text before it: 1, 2, 3 when an "[i]", "[b]", "[u]" is open there
// (openTag gets it), else 0.
int SpecLinkStyle(const std::string& before, std::string& openTag);
// The top of a link's area: the line's top, or the link centred on the taller of its neighbours
// when a neighbour's height differs from its own.
int SpecLinkTop(int lineTop, int beforeHeight, int linkHeight, int afterHeight);
// The first line the breaker gives for a text at width (positive: fill mode, negative: justify
// mode) on the target, headingLevel added to the size of a run-in heading's quoted title; the
// words measured at the size step from the body size (SpecLineSizeStep).
std::string SpecFirstBrokenLine(const std::string& text, bool firstLineIndent, int width, int headingLevel,
                                int step = 0);
// A line holding alignment marks set at width pixels of the target (SpecAlignedLine) as it is
// drawn there, at the size step from the body size; and the line so set drawn.
std::string SpecTargetAlignedLine(const std::string& text, int width, bool firstLineIndent = false, int step = 0);
// The same in another face at a size as drawn (a table's cells).
std::string SpecTargetAlignedLine(const std::string& face, int drawnSize, const std::string& text, int width,
                                  bool firstLineIndent = false);
bool DrawSpecAlignedLine(const std::string& text, int width, bool firstLineIndent = false);
// A line prepared where it is drawn (set by its alignment marks, or at a frame's width): each of
// its links measured into the link lists where it stands on the line and shown as its text, then
// the line drawn (DrawPreparedSpecLine). False, with the generation error, for a malformed link.
bool DrawSpecLineWithLinks(std::string line);
// The size step from the body size that a prepared line is drawn at (DrawPreparedSpecLine): -1
// when a formula of it holds a matrix, 2 less when a raised or lowered formula gives its level;
// 0 for any other line. Lines are spread at the size they are drawn at.
int SpecLineSizeStep(const std::string& line);
// A formula blank of units put in front of the line's last word (a formula blank next to a
// formula joins it).
void SpecBlankBeforeLastWord(std::string& line, int units);
// The printer's gap: a line drawn narrower than target (measured as drawn, extra added to the
// size) by at most SpecJustifySlack blanks gets a formula blank of Round(gap / unit) units before
// its last word; true when it got one.
bool SpecPrinterGap(std::string& line, int target, long double unit, int extra = 0);
// A body-text line of the printer made as wide as target, as a paragraph line is: both gaps of
// SpecPrinterGap (units of Space(1) on the page image), and a line still too wide gives its
// excess back from its word gaps (SpecTakePrinterExcess); measured at the size step it is drawn at.
void SpecFitPrinterLine(std::string& line, int target, int step = 0);
// Widens or narrows the line to target pixels by a formula blank before its last word or by
// taking out double blanks; a line with links is only widened. Measured at the size step the
// line is drawn at.
void FineAdjustSpecLine(std::string& line, int target, bool hasLink, int step = 0);
// Takes excess pixels out of the line's blanks: a double blank outside formulas (else the blanks
// before a last word outside formulas) loses one blank per blankWidth, and a rest narrower than
// a blank turns one blank into a formula blank of (blankWidth - rest) * unitsPerPixel units. A
// line without such a blank stays as it is.
void SpecTakeExcessBlanks(std::string& line, int excess, int blankWidth, long double unitsPerPixel);
// A line holding links that is wider than width pixels of the canvas (its links as the texts they
// show) gives the excess back from its word gaps, its link tags set aside so that no blank of a
// link's text changes: by the printed font's units (printer, SpecTakePrinterExcess) or by whole
// blanks (SpecTakeExcessBlanks). The links are measured afterwards, where they then stand.
void SpecTakeLinkLineExcess(const QPaintDevice* canvas, const std::string& fontName, int size, int width, bool printer,
                            std::string& line);
// The printer's excess rule: a line excess pixels too wide gives them back from its word gaps
// (runs of blanks outside formulas between its words, each blankWidth a blank): the widest gap,
// the rightmost of equals, becomes a formula blank a unit (pixels of Space(1)) narrower, again
// and again, so that the gaps narrow evenly and none is narrower than a unit. A line whose gaps
// cannot give it all keeps the rest.
void SpecTakePrinterExcess(std::string& line, int excess, int blankWidth, long double unit);
// The same with each gap as wide as gapWidth gives for its number of blanks: a gap of many blanks
// (a line spread over the full width) measured as drawn.
void SpecTakePrinterExcess(std::string& line, int excess, const std::function<long double(size_t blanks)>& gapWidth,
                           long double unit);
// The display text of a "pglink" link to target: the page of the bookmark it names (counted
// from the start number when page 1 is numbered), "no" when there is none.
std::string SpecLinkPageNumber(const std::string& target);

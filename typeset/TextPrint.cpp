/*
 * Splits the text into pages on a fixed grid of rows and characters and draws them on a printer,
 * the screen or a reduced picture. InitPrinterPages measures the printer and sets the grid,
 * CountTextPages records where the pages start, and PrintTextPagesWith sets the resolution of the
 * target and draws from those starts. Positions are in inches and become pixels in the drawing
 * primitives, so the same layout code serves the three targets. PrintEditorText runs a whole job
 * through a TTextPrinter, with TextPrint as the state shared by these steps and the previews.
 */
#include "typeset/TextPrint.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/EditOps.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/StringList.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/SpecRunState.h"

TTextPrintState TextPrint;

namespace {

// The font the primitives draw with, and the device they measure on while no canvas is set.
QFont CurrentFont;
// Set only while InitPrinterPages runs; the device belongs to the caller.
const QPaintDevice* MeasureDevice = nullptr;

// In inches, like the other positions here.
constexpr double Margin = 0.7;         // left and top edge of the rows
constexpr double MarginsTotal = 1.3;   // usable width and height: the page less this
const char* const NumberFont = "Courier New";

// The canvas comes first, so that text is measured with the font and device it is drawn with.
QFontMetrics Metrics() {
  if (TextPrint.PrintCanvas != nullptr) return TextPrint.PrintCanvas->fontMetrics();
  return MeasureDevice != nullptr ? QFontMetrics(CurrentFont, MeasureDevice) : QFontMetrics(CurrentFont);
}

// Rounding instead of cutting keeps a position such as 0.7 inch at 150 per inch on pixel 105, even
// when the product falls slightly short of it.
int ToPixelsX(double inches) { return static_cast<int>(std::nearbyint(inches * TextPrint.CurrentPpiX)); }
int ToPixelsY(double inches) { return static_cast<int>(std::nearbyint(inches * TextPrint.CurrentPpiY)); }

void SetFontOf(const TStrucRec& rec) { SetPrintFont(rec.PrintFontName, rec.PrintFontStyle, rec.PrintFontSize); }

// The length of line n without its line end; -1 when the line does not exist.
std::int64_t TextLineLength(const TStrucRec& rec, std::int64_t n) {
  TLineInfo info;
  if (!rec.Pieces.Line(n, info)) return -1;
  // A line "abc" ended by CR LF has a stored length of 5 and counts as 3.
  return info.Length - static_cast<std::int64_t>(info.LineEnd.size());
}

// The file name without its folder, as it is on disk.
std::string IdentName(const std::string& fileName) {
  // Both kinds of separator are looked for, and the last of either one counts.
  const auto slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The x of a page-number text of width w at place 1/4 (left), 2/5 (centre), 3/6 (right); -1 none.
double NumberX(int place, double w, double hOffset) {
  // Places 1 to 3 and 4 to 6 share their x; DrawPage chooses the y at the top or the bottom.
  // hOffset moves only the right-hand place, so a text 0.3 wide on a page of 8.5 with an offset of
  // -0.3 starts at 7.2.
  switch (place) {
    case 1:
    case 4: return Margin;
    case 2:
    case 5: return (TextPrint.PageWidthInches - w) / 2;
    case 3:
    case 6: return TextPrint.PageWidthInches - Margin - w + hOffset;
    default: return -1;
  }
}

// Draws one page on PrintCanvas with the target and resolution already set by PrintTextPagesWith.
// The page must lie within 1 and the size of PageStarts, since it is used as an index without a
// check.
void DrawPage(TStrucRec& rec, int page, int count, const TPageDecoration& deco, double hOffset, double vOffset) {
  QPainter& canvas = *TextPrint.PrintCanvas;
  const double pw = TextPrint.PageWidthInches, ph = TextPrint.PageHeightInches;
  // The screen and the page picture get a pale outline of the sheet; paper needs none.
  if (TextPrint.PrintTarget != 0) {
    canvas.setPen(QPen(Qt::lightGray));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(QRect(QPoint(ToPixelsX(0.001), ToPixelsY(0.001)),
                          QPoint(ToPixelsX(pw - 0.001), ToPixelsY(ph - 0.001 + vOffset))));
    canvas.setPen(QPen(Qt::black));
  }
  // An empty number draws nothing, so the first page goes without one unless NumFirstList is set.
  const std::string number = page == 1 && !deco.NumFirstList ? std::string() : std::to_string(page);
  if (!deco.Identif && deco.NumPage >= 1 && deco.NumPage <= 3) {
    SetPrintFont(NumberFont, PfBold, 10);
    PrintTextAt(number, NumberX(deco.NumPage, GetPrintTextWidth(number), hOffset), 0.3);
  }
  // The page number may have changed the font, and both the text and its row height depend on the
  // font in force.
  SetFontOf(rec);

  const int rows = TextPrint.PrintLinesPerPage, chars = TextPrint.PrintCharsPerLine;
  // A page may begin in the middle of a long line, so its start holds a column as well as a line.
  const TPageStart start = TextPrint.PageStarts[static_cast<size_t>(page - 1)];
  std::int64_t line = start.Line, column = start.Column;
  std::string text;
  // Keeps the decoded line while it fills several rows, so that it is fetched once for the page.
  bool haveText = false;
  double y = Margin;
  for (int row = 0; row < rows; ++row) {
    if (!haveText) {
      // Past the last line the rest of the page stays blank.
      if (TextLineLength(rec, line) < 0) break;
      text = DecodeFromFileCodePage(rec, GetLineTextChain(rec, line, true));
      haveText = true;
    }
    // An empty line gives an empty part but still takes a row below.
    const std::string part = static_cast<std::int64_t>(text.size()) > column
                                 ? text.substr(static_cast<size_t>(column), static_cast<size_t>(chars))
                                 : std::string();
    PrintStyledLine(rec, part, line, column, Margin, y);
    y += GetPrintLineHeight("M");
    column += chars;
    // A line of 200 characters on a grid of 80 takes rows at columns 0, 80 and 160. One of exactly
    // 160 moves on after its second row with no blank row, which agrees with the rounding in
    // CountTextPages.
    if (column >= static_cast<std::int64_t>(text.size())) {
      ++line;
      column = 0;
      haveText = false;
    }
  }

  // The file name and "page of count" take the place of the plain page number, at the top as well
  // as at the bottom.
  if (deco.Identif) {
    const std::string name = IdentName(rec.FileName);
    canvas.setPen(QPen(Qt::black, 1));
    SetPrintFont(rec.PrintFontName, PfBold | PfItalic, 10);
    // Measured after the font is set, because both the rule and the name are placed from the right
    // by this width.
    const double w = GetPrintTextWidth(name);
    PrintLineAt(pw - Margin - w + hOffset, ph - 0.2 + vOffset, pw - Margin + hOffset, ph - 0.2 + vOffset);
    PrintTextAt(name, pw - Margin - w + hOffset, ph - 0.18 + vOffset);
    SetPrintFont(NumberFont, PfBold, 10);
    PrintTextAt("Стр." + std::to_string(page) + " из " + std::to_string(count), Margin, ph - 0.2 + vOffset);
  } else if (deco.NumPage >= 4 && deco.NumPage <= 6) {
    SetPrintFont(NumberFont, PfBold, 10);
    PrintTextAt(number, NumberX(deco.NumPage, GetPrintTextWidth(number), hOffset), ph - 0.3 + vOffset);
  }
  // Leaves the text font in force for whatever is drawn or measured next.
  SetFontOf(rec);
}

}  // namespace

// The result -1 means "no style given here", which PrintStyledLine takes as going on with the
// style before it.
int PrintStyleOfCode(char code) {
  switch (code) {
    case '0': return 0;
    case '1': return PfItalic;
    case '2': return PfBold;
    case '3': return PfUnderline;
    case '4': return PfBold | PfItalic;
    case '5': return PfItalic | PfUnderline;
    case '6': return PfBold | PfUnderline;
    default: return -1;
  }
}

TPageDecoration ReadPageDecoration() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TPageDecoration d;
  // With Identif on, as by default, NumPage and NumFirstList have no effect on the page.
  d.Identif = ini.ReadBool("DesignListPrint", "Identif", true);
  d.NumPage = ini.ReadInteger("DesignListPrint", "NumPage", 3);
  d.NumFirstList = ini.ReadBool("DesignListPrint", "NumFirstList", false);
  return d;
}

void SetPrintFont(const std::string& name, int style, int size) {
  // An unknown target leaves the current font as it was.
  if (TextPrint.PrintTarget < 0 || TextPrint.PrintTarget > 2) return;
  QFont font(ToQt(name));
  font.setStyleHint(QFont::TypeWriter);
  // The size in points on the current target, whatever resolution the device reports.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * TextPrint.CurrentPpiY / 72.0))));
  font.setBold((style & PfBold) != 0);
  font.setItalic((style & PfItalic) != 0);
  font.setUnderline((style & PfUnderline) != 0);
  font.setStrikeOut((style & PfStrikeOut) != 0);
  // Kept even without a canvas, since Metrics measures with it then.
  CurrentFont = font;
  if (TextPrint.PrintCanvas != nullptr) TextPrint.PrintCanvas->setFont(font);
}

namespace {

double PrintCharsWidth(const QString& text) {
  // Before a resolution is set there is no width in inches to give, and the division is avoided.
  if (TextPrint.CurrentPpiX <= 0) return 0;
  return static_cast<double>(Metrics().horizontalAdvance(text)) / TextPrint.CurrentPpiX;
}

void PrintCharsAt(const QString& text, double x, double y) {
  if (TextPrint.PrintCanvas == nullptr || text.isEmpty()) return;
  const QFontMetrics fm = Metrics();
  // The y given is the top of the row, while drawText expects the baseline; the ascent makes up
  // the difference.
  TextPrint.PrintCanvas->drawText(QPoint(ToPixelsX(x), ToPixelsY(y) + fm.ascent()), text);
}

}  // namespace

double GetPrintTextWidth(const std::string& text) { return PrintCharsWidth(ToQt(text)); }

double GetPrintLineHeight(const std::string& text) {
  if (TextPrint.CurrentPpiY <= 0) return 0;
  int leading = 0;
  if (TextPrint.PrintTarget == 0) leading = 2;
  // The two extra printer pixels are scaled down with the picture. A factor of 4 gives 0.5, which
  // nearbyint rounds to the even 0.
  if (TextPrint.PrintTarget == 2) leading = static_cast<int>(std::nearbyint(2 / TextPrint.BitmapReductionY));
  const QFontMetrics fm = Metrics();
  (void)text;  // every text of one font is one line high
  return static_cast<double>(leading + fm.height()) / TextPrint.CurrentPpiY;
}

void PrintTextAt(const std::string& text, double x, double y) { PrintCharsAt(ToQt(text), x, y); }

void PrintLineAt(double x1, double y1, double x2, double y2) {
  if (TextPrint.PrintCanvas == nullptr) return;
  TextPrint.PrintCanvas->drawLine(QPoint(ToPixelsX(x1), ToPixelsY(y1)), QPoint(ToPixelsX(x2), ToPixelsY(y2)));
}

// Draws one row of a line, using line and column to find the styles of its characters. A row
// without styles goes out in one call, while a styled one is drawn character by character.
void PrintStyledLine(const TStrucRec& rec, const std::string& text, std::int64_t line, std::int64_t column, double x,
                     double y) {
  const std::string styles = line >= 1 ? LineStyleList(rec, line) : std::string();
  const QString chars = StoredTextToQt(text, FilePage(rec));
  if (styles.empty()) {
    SetFontOf(rec);
    PrintCharsAt(chars, x, y);
    return;
  }
  int style = rec.PrintFontStyle;
  for (qsizetype k = 0; k < chars.size(); ++k) {
    // Styles are stored for the whole line, so a row that continues at column 80 looks up its
    // first character at 80.
    const size_t at = static_cast<size_t>(column) + static_cast<size_t>(k);
    const int s = at < styles.size() ? PrintStyleOfCode(styles[at]) : -1;
    // A code that is unknown or past the end keeps the style in force: with codes "2", "x" and "0"
    // the first two characters are bold and the third is plain.
    if (s >= 0) style = s;
    SetPrintFont(rec.PrintFontName, style, rec.PrintFontSize);
    const QString ch(chars[k]);
    PrintCharsAt(ch, x, y);
    // Advanced by the width in the style just used, since a bold or italic letter may differ from
    // a plain one.
    x += PrintCharsWidth(ch);
  }
}

// Both values are held to 1 or more, because the page count divides by the characters and fills
// pages by the rows.
void SetPageGrid(int linesPerPage, int charsPerLine) {
  TextPrint.PrintLinesPerPage = std::max(1, linesPerPage);
  TextPrint.PrintCharsPerLine = std::max(1, charsPerLine);
}

// Walks through the lines and fills starts with the line and column at which a page begins, using
// lengths alone and no text. It must break lines exactly as DrawPage does, or pages would repeat
// or lose rows.
int CountTextPages(const TStrucRec& rec, std::vector<TPageStart>& starts, int linesPerPage, int charsPerLine) {
  const std::int64_t rowsPerPage = std::max(1, linesPerPage), chars = std::max(1, charsPerLine);
  // The first page is there from the start, so an empty text still has one page.
  starts.assign(1, TPageStart{});
  std::int64_t used = 0;  // rows of the current page taken
  for (std::int64_t n = 1;; ++n) {
    const std::int64_t length = TextLineLength(rec, n);
    if (length < 0) break;
    // Rounded up: 200 characters on rows of 80 take 3 rows. An empty line takes one.
    std::int64_t rows = length == 0 ? 1 : (length + chars - 1) / chars;
    std::int64_t row = 0;  // rows of this line placed
    while (rows > 0) {
      // A new page opens only when another row has to be placed, so a text that exactly fills its
      // last page gets no blank one after it.
      if (used == rowsPerPage) {
        starts.push_back(TPageStart{n, row * chars});
        used = 0;
      }
      // With 60 rows to a page and 58 used, a line of 5 rows puts 2 here, and the next page starts
      // at column 160 with the other 3.
      const std::int64_t take = std::min(rows, rowsPerPage - used);
      used += take;
      row += take;
      rows -= take;
    }
  }
  return static_cast<int>(starts.size());
}

int UpdatePageCount(TStrucRec& rec) {
  SetPageGrid(TextPrint.PrintLinesPerPage, TextPrint.PrintCharsPerLine);
  // The count is reused while the grid is unchanged. Nothing here notices a changed or different
  // text, so the caller clears PageStarts in that case.
  if (TextPrint.PageStarts.empty() || TextPrint.CountedLines != TextPrint.PrintLinesPerPage ||
      TextPrint.CountedChars != TextPrint.PrintCharsPerLine) {
    rec.PageCount =
        CountTextPages(rec, TextPrint.PageStarts, TextPrint.PrintLinesPerPage, TextPrint.PrintCharsPerLine);
    TextPrint.CountedLines = TextPrint.PrintLinesPerPage;
    TextPrint.CountedChars = TextPrint.PrintCharsPerLine;
  }
  return rec.PageCount;
}

// Measures the printer page, derives the grid from the print font and counts the pages. The order
// is strict: resolution and target come first, then the font, then the measuring, and the count
// last.
bool InitPrinterPages(TStrucRec& rec, QPaintDevice& printer) {
  const int w = printer.width(), h = printer.height();
  // Returns before any state is changed, so the earlier measurements stay in force.
  if (w <= 0 || h <= 0) return false;
  // The size in inches follows from the orientation alone, and the resolution from the pixels:
  // 5100 by 6600 gives 600 both ways. Equal sides count as a wide page.
  const bool upright = w < h;
  TextPrint.PageWidthInches = upright ? 8.5 : 11;
  TextPrint.PageHeightInches = upright ? 11 : 8.5;
  // The style is reset to plain unless a print font was chosen.
  if (!rec.PrintFontChosen) rec.PrintFontStyle = 0;
  TextPrint.PrintTarget = 0;
  // Without a canvas, Metrics turns to the device set on the next line.
  TextPrint.PrintCanvas = nullptr;
  MeasureDevice = &printer;
  TextPrint.PrinterPpiX = static_cast<int>(w / TextPrint.PageWidthInches);
  TextPrint.PrinterPpiY = static_cast<int>(h / TextPrint.PageHeightInches);
  TextPrint.CurrentPpiX = TextPrint.PrinterPpiX;
  TextPrint.CurrentPpiY = TextPrint.PrinterPpiY;
  TextPrint.PrinterPageWidth = w;
  TextPrint.PrinterPageHeight = h;
  SetFontOf(rec);

  std::string all;
  for (int c = 32; c <= 255; ++c) all += static_cast<char>(c);
  const QFontMetrics fm = Metrics();
  TextPrint.PrinterLineHeight = fm.height() + 2;
  // An average over the 224 codes from 32 to 255, held to 1 or more because FullPageChars divides
  // by it.
  TextPrint.PrinterCharWidth = std::max(1, fm.horizontalAdvance(ToQt(all)) / 224);

  // The row length is the longest run of "k" that fits the usable width, so it lies between 1 and
  // 160. It suits a font whose characters are equally wide.
  std::string ks(160, 'k');
  while (ks.size() > 1 && GetPrintTextWidth(ks) > TextPrint.PageWidthInches - MarginsTotal) ks.pop_back();
  int rows = 0;
  // The sum starts at one row height, so a row is counted only if it fits whole: rows of 0.2 inch
  // in 9.7 usable inches give 48.
  for (double y = GetPrintLineHeight("T"); y < TextPrint.PageHeightInches - MarginsTotal; ++rows)
    y += GetPrintLineHeight("h");
  SetPageGrid(rows, static_cast<int>(ks.size()));

  // Rows and columns of the full sheet without margins; the page view takes its scroll ranges from
  // them.
  TextPrint.FullPageLines = h / TextPrint.PrinterLineHeight;
  TextPrint.FullPageChars = w / TextPrint.PrinterCharWidth;
  // A wide page is reduced more strongly than an upright one, which holds down the size of the
  // picture.
  TextPrint.BitmapReductionX = TextPrint.BitmapReductionY = upright ? 4.0 : 6.0;
  TextPrint.BitmapPpiX = static_cast<int>(TextPrint.PrinterPpiX / TextPrint.BitmapReductionX);
  TextPrint.BitmapPpiY = static_cast<int>(TextPrint.PrinterPpiY / TextPrint.BitmapReductionY);
  // Drawn in grey levels (antialiased text) and read as black and white.
  TextPrint.PrintPageBitmap = QImage(static_cast<int>(w / TextPrint.BitmapReductionX),
                                     static_cast<int>(h / TextPrint.BitmapReductionY), QImage::Format_Grayscale8);
  TextPrint.PrintPageBitmap.fill(Qt::white);

  AdvanceIndex(rec, 0);
  // Clearing forces a new count even when the grid comes out the same as before.
  TextPrint.PageStarts.clear();
  UpdatePageCount(rec);
  // PreparePrinter skips the measuring while this is set; PrintEditorText clears it after a job.
  rec.PagesReady = true;
  // The device may not outlive this call, so no pointer to it is kept.
  MeasureDevice = nullptr;
  return true;
}

// Reads the decoration settings on each call, so a change in the settings file shows on the next
// page drawn.
int PrintTextPages(TStrucRec& rec, QPainter& canvas, int first, int last, int target) {
  return PrintTextPagesWith(rec, canvas, first, last, target, ReadPageDecoration());
}

// Draws pages first to last, where a last of -1 stands for the end of the text. The grid measured
// on the printer is used for the three targets alike, so a preview breaks pages where the print
// does.
int PrintTextPagesWith(TStrucRec& rec, QPainter& canvas, int first, int last, int target,
                       const TPageDecoration& deco) {
  TextPrint.PrintCanvas = &canvas;
  canvas.setPen(QPen(Qt::black));
  double hOffset = 0, vOffset = 0;
  switch (target) {
    case 0:
      TextPrint.CurrentPpiX = TextPrint.PrinterPpiX;
      TextPrint.CurrentPpiY = TextPrint.PrinterPpiY;
      break;
    case 1:
      TextPrint.CurrentPpiX = TextPrint.ScreenPpiX;
      TextPrint.CurrentPpiY = TextPrint.ScreenPpiY;
      // On the screen the right-hand texts move 0.3 inch to the left, and the footer moves down by
      // 14 / font size, which is 1.4 inches at size 10. ShowPageView adds the same amount to its
      // picture height.
      hOffset = -0.3;
      vOffset = 14.0 / std::max(1, rec.PrintFontSize);
      break;
    case 2:
      TextPrint.CurrentPpiX = TextPrint.BitmapPpiX;
      TextPrint.CurrentPpiY = TextPrint.BitmapPpiY;
      hOffset = -0.3;
      break;
    default: break;
  }
  // Set before any page is drawn, because the fonts, the row height and the sheet outline depend
  // on it.
  TextPrint.PrintTarget = target;
  UpdatePageCount(rec);
  const int count = static_cast<int>(TextPrint.PageStarts.size());
  first = std::max(1, first);
  const int stop = last == -1 ? count : std::min(last, count);
  // A first page past the end makes the loop draw nothing.
  for (int page = first; page <= stop; ++page) {
    DrawPage(rec, page, count, deco, hOffset, vOffset);
    if (target == 0) {
      // Looked at after the page is drawn, so an abort takes effect between pages and not inside
      // one.
      if (rec.PrintAbort) {
        if (TextPrint.AbortPrinterJob) TextPrint.AbortPrinterJob();
        return page;
      }
      // Between the pages of one call a new sheet is asked for here. After the last page that
      // happens only if PrintNewPageFlag is set, as PrintJobSheets does when more sheets follow. A
      // failed page change ends the run.
      if ((page < stop || TextPrint.PrintNewPageFlag) && TextPrint.NewPrinterPage && !TextPrint.NewPrinterPage())
        return page;
    } else if (first == last) {
      return page;
    }
  }
  // Gives the page that follows the range, or the page count when the range reached the end.
  if (last == -1 || last >= count) return count;
  return last + 1;
}

// Lists the sheets of a job in print order. selectSpan chooses them: 0 the whole text, 1 the
// listed pages, 2 the even and 3 the odd ones, the last two within the list if there is one.
std::vector<int> PrintJobPages(int pageCount, int selectSpan, const std::vector<long long>& listed, int copies) {
  std::vector<int> pages;
  long long from = 1, to = pageCount;
  // The loop runs from the smallest to the largest listed page, and pages in the gaps are rejected
  // by inList.
  if (selectSpan != 0 && !listed.empty()) {
    from = *std::min_element(listed.begin(), listed.end());
    to = *std::max_element(listed.begin(), listed.end());
  }
  // Listed pages past the end of the text are dropped.
  to = std::min<long long>(to, pageCount);
  std::vector<long long> sorted(listed);
  std::sort(sorted.begin(), sorted.end());
  const auto inList = [&](long long i) { return std::binary_search(sorted.begin(), sorted.end(), i); };
  for (long long i = std::max(1LL, from); i <= to; ++i) {
    bool printed = false;
    switch (selectSpan) {
      case 0: printed = true; break;
      case 1: printed = inList(i); break;
      // With 10 pages and a list of 7, 2 and 4, the loop runs from 2 to 7 and takes 2 and 4.
      case 2: printed = i % 2 == 0 && (listed.empty() || inList(i)); break;
      case 3: printed = i % 2 == 1 && (listed.empty() || inList(i)); break;
      default: break;
    }
    // Copies of a page follow one another: two copies of pages 2 and 4 come out as 2, 2, 4, 4. A
    // number below 1 counts as one copy.
    if (printed)
      for (int c = 0; c < std::max(1, copies); ++c) pages.push_back(static_cast<int>(i));
  }
  return pages;
}

// ---- Sample pages ----

QImage DrawPageSampleImage(const TPageDecoration& decoration, int width) {
  // The sample is drawn through the shared state, so the real measurements and page starts are
  // kept here and put back at the end.
  const TTextPrintState saved = TextPrint;
  TStrucRec sample;
  InitStrucRec(sample);
  sample.FileName = "sample.txt";
  sample.PrintFontSize = 8;
  std::string text;
  // The lines are 8 to 28 characters long and an empty one follows every fifth. That makes at
  // least 60 rows, which reach a third page on the grid of 24.
  for (int i = 0; i < 50; ++i)
    text += std::string(static_cast<size_t>(8 + (i * 7) % 21), 'x') + (i % 5 == 4 ? "\r\n\r\n" : "\r\n");
  sample.Pieces.SetText(text, 0, 70);
  sample.Pieces.IndexAll();
  SyncTotals(sample);
  // A small page of the Letter shape, so the decoration shows large enough on the sample.
  TextPrint.PageWidthInches = 4.25;
  TextPrint.PageHeightInches = 5.5;
  // A width of 340 gives 80 pixels per inch and a picture of 340 by 440.
  const int ppi = std::max(8, static_cast<int>(width / TextPrint.PageWidthInches));
  TextPrint.BitmapPpiX = TextPrint.BitmapPpiY = ppi;
  // The row height on target 2 divides by this factor, so it needs a value even though no printer
  // was measured.
  TextPrint.BitmapReductionX = TextPrint.BitmapReductionY = 4.0;
  // Cleared so that the sample text is counted instead of reusing the starts of the real one.
  TextPrint.PageStarts.clear();
  // The longest line has 28 characters, so none wraps at 34.
  SetPageGrid(24, 34);
  QImage image(static_cast<int>(TextPrint.PageWidthInches * ppi), static_cast<int>(TextPrint.PageHeightInches * ppi),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Page 2 is drawn because the number of the first page may be suppressed by the settings.
    PrintTextPagesWith(sample, painter, 2, 2, 2, decoration);
  }
  TextPrint = saved;
  return image;
}

std::string PageSampleFile(const TPageDecoration& decoration) {
  // Identif is looked at first, as in DrawPage, where it overrides the page number. Otherwise
  // place 3, for example, gives "IMAGE/pg_03.jpg".
  if (decoration.Identif) return "IMAGE/pg_idnm.jpg";
  if (decoration.NumPage < 1 || decoration.NumPage > 6) return "IMAGE/pg_none.jpg";
  return "IMAGE/pg_0" + std::to_string(decoration.NumPage) + ".jpg";
}

// ---- The PDF printer ----

TPdfTextPrinter::TPdfTextPrinter(std::string pdfPath, int resolution, int copies, bool a4)
    : path_(std::move(pdfPath)), resolution_(resolution), copies_(copies), a4_(a4) {}

TPdfTextPrinter::~TPdfTextPrinter() {
  // A painter left active is ended here, while the writer it paints on still exists.
  if (painter_ && painter_->isActive()) painter_->end();
}

QPaintDevice* TPdfTextPrinter::Open(std::string& error) {
  // Opened once and then reused: PreparePrinter calls this to measure the page, and Begin calls it
  // again to draw on the same writer.
  if (!writer_) {
    // The PDF goes into the work file of its file, which takes the file's place once the print
    // ends whole; the writer writes by a name, an unnamed file's.
    work_ = std::make_unique<ReplacementFile>(ToFsPath(path_));
    const std::string name = work_->LibraryName();
    if (name.empty()) {
      error = std::to_string(work_->Error());
      // Dropped so that a later call tries again from the beginning.
      work_.reset();
      return nullptr;
    }
    writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(name));
    writer_->setPageSize(QPageSize(a4_ ? QPageSize::A4 : QPageSize::Letter));
    // Without margins the device size is the full sheet, which InitPrinterPages takes it to be;
    // the margins are part of the text layout.
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setResolution(resolution_);
  }
  error.clear();
  return writer_.get();
}

bool TPdfTextPrinter::ChooseCopies(const std::string&, int& copies) {
  copies = copies_;
  return true;
}

// Beginning the painter also opens the first page, so NewPage is called only between sheets.
QPainter* TPdfTextPrinter::Begin(const std::string& title) {
  std::string error;
  if (Open(error) == nullptr) return nullptr;
  writer_->setTitle(ToQt(title));
  painter_ = std::make_unique<QPainter>();
  aborted_ = false;
  return painter_->begin(writer_.get()) ? painter_.get() : nullptr;
}

bool TPdfTextPrinter::NewPage() { return writer_ && writer_->newPage(); }

void TPdfTextPrinter::Abort() { aborted_ = true; }

bool TPdfTextPrinter::End() {
  if (!painter_) return false;
  // The painter has to finish before its writer goes, and the writer before the work file is taken
  // over, so that the file is complete and closed by then.
  const bool ended = painter_->end();
  painter_.reset();
  writer_.reset();
  // The steps depend on one another, and the first failure skips the rest.
  const bool placed = ended && work_ && work_->TakeLibraryFile() && work_->Commit();
  work_.reset();
  return placed && !aborted_;
}

// ---- The print command ----

std::string CleanPrinterName(const std::string& listed) {
  std::string name = listed;
  // Cuts off the port and then the prefix: "Auto Laser on LPT1:" becomes "Auto Laser" and then
  // "Laser". The words are matched in both languages and with exact case.
  for (const char* cut : {" on", " на"}) {
    const auto at = name.find(cut);
    if (at != std::string::npos) name = Trim(name.substr(0, at));
  }
  for (const char* prefix : {"Auto", "Авто"}) {
    const std::string p = prefix;
    if (name.compare(0, p.size(), p) == 0) name = Trim(name.substr(p.size()));
  }
  return name;
}

void ShowPrinterError(const std::string& error) {
  // A device that opened but could not be measured gives no reason text, and "0" stands in for it.
  ShowMsg(TranslateStr("Oшибка принтера: ") + (error.empty() ? std::string("0") : error) + "; \r\n" +
              TranslateStr("(проверьте его подключение)"),
          1);
}

bool PreparePrinter(TStrucRec& rec, TTextPrinter& printer) {
  // The measurements of an earlier call are still valid, so the printer is not opened again.
  if (rec.PagesReady) return true;
  std::string error;
  QPaintDevice* device = printer.Open(error);
  if (device == nullptr || !InitPrinterPages(rec, *device)) {
    ShowPrinterError(error);
    return false;
  }
  return true;
}

std::string PrintFileNotWritten(const std::string& file, bool existed, const std::string& reason,
                                const std::string& earlierAt) {
  std::string text = TranslateStr("PDF-файл не записан:") + " " + file;
  if (!reason.empty()) text += "\r\n" + reason;
  // The place where the earlier bytes were kept takes precedence over the statement that the
  // earlier file is unchanged; the two would contradict each other.
  if (!earlierAt.empty())
    text += "\r\n" + EarlierBytesKeptAt(earlierAt);
  else if (existed)
    text += "\r\n" + TranslateStr("(прежний файл оставлен без изменений)");
  return text;
}

bool ConfirmPdfFile(const std::string& path) {
  int err = 0;
  // A new file needs no question, and a refused place is reported at once with its reason. Only an
  // existing file leads to the question below.
  switch (CheckReplacementPlace(ToFsPath(path), err)) {
    case ReplacementPlace::NewFile:
      return true;
    case ReplacementPlace::Refused:
      ShowMsg(PrintFileNotWritten(path, FileExists(path), SaveErrorText(err)), 2);
      return false;
    case ReplacementPlace::ExistingFile:
      break;
  }
  // No is the preset answer, and any answer other than Yes keeps the file.
  return Ui().Ask(TranslateStr("Файл ") + ShortenPath(path, 50) + "\r\n" + TranslateStr("уже существует.") + " " +
                      TranslateStr("Заменить его?"),
                  std::string(), BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes;
}

TCopyWatch PdfCopyWatch(const std::function<void(const std::string&)>& tell) {
  // The hourglass is the copy's while it runs, so that the port hears Esc meanwhile; it goes with
  // the copy's end, also one the system cut short, as the watch goes.
  struct TState {
    QElapsedTimer since;
    int told = -1;
    bool busy = false;
    ~TState() {
      if (busy) Ui().BusyCursor(false);
    }
  };
  // Held by a shared pointer because the returned function can be copied; the copies then share
  // one timer and one hourglass.
  auto state = std::make_shared<TState>();
  return [tell, state](std::int64_t copied, std::int64_t total) {
    TState& s = *state;
    // The -1 marks the first call, since any reported percent is 0 or more.
    if (s.told < 0) {
      // An Esc pressed in a window before the copy began (in the editor, where nothing ran) is
      // not this copy's.
      ::SpecSetAbort = false;
      // The hourglass is taken only if none is showing, and only one taken here is turned off
      // again.
      s.busy = !Ui().IsBusy();
      if (s.busy) Ui().BusyCursor(true);
    }
    // Cut down to whole percents: 3 blocks of 8 give 37. An empty file counts as finished.
    const int percent = total > 0 ? static_cast<int>(copied * 100 / total) : 100;
    // Told only when the number changes, so small blocks do not flood the status.
    if (percent != s.told) {
      s.told = percent;
      tell(TranslateStr("Копирование PDF-файла на место прежнего:") + " " + std::to_string(percent) + "%; " +
           TranslateStr("остановить - Esc"));
    }
    bool go = true;
    // A signal that came meanwhile (the system's SIGTERM, a logout) is looked at before the next
    // block, not at the next look: a copy shorter than the time between two looks would otherwise
    // be finished by then, the file replaced that the signal was to leave as it was.
    if (!s.since.isValid() || s.since.elapsed() >= SpecEventIntervalMs || EndSignalWaiting() ||
        ProgramEndRequested() != TProgramEnd::None) {
      s.since.start();
      // Esc heard by the port while the hourglass shows, or by the viewer and the editor.
      go = !Ui().EscPressed() && !::SpecSetAbort;
    }
    // The hourglass goes as soon as the copy is stopped or complete, without waiting for the watch
    // itself to go.
    if ((!go || copied >= total) && s.busy) {
      s.busy = false;
      Ui().BusyCursor(false);
    }
    return go;
  };
}

namespace {

// The sheets of a job drawn on the printer, each told in the status as it is done; Esc or
// "Прервать печать" stops them before the next one. The sheets drawn; stopped tells whether the
// job was stopped (by Esc when byEsc).
int PrintJobSheets(TStrucRec& rec, QPainter& canvas, const std::vector<int>& pages,
                   const std::function<void(const std::string&)>& tell, bool& stopped, bool& byEsc) {
  const std::string count = TranslateStr("Число страниц:") + " " + std::to_string(rec.PageCount) + "; " +
                            TranslateStr("Печать страницы:") + " ";
  const std::string of = " " + TranslateStr("из") + " " + std::to_string(pages.size()) + "; " +
                         TranslateStr("остановить - Esc");
  stopped = byEsc = false;
  // An Esc pressed before the print began does not stop it; one pressed while it runs is heard
  // while the program is busy.
  Ui().ResetEsc();
  Ui().BusyCursor(true);
  int printed = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    // The program's end asked for (its window closed, a signal) stops the print as Esc does; it
    // is told as a print stopped, not as an Esc nobody pressed.
    const bool stop = Ui().EscPressed();
    // A stop caused by the program's end is not put down to Esc, which decides the message shown
    // later.
    byEsc = stop && ProgramEndRequested() == TProgramEnd::None;
    // The key has done its work and is cleared, so that it does not stop the next action as well.
    if (byEsc) Ui().ResetEsc();
    if (stop || rec.PrintAbort) {
      stopped = true;
      break;
    }
    // A new sheet is wanted only if another follows, or the job would end with a blank one. Three
    // sheets give true, true, false.
    TextPrint.PrintNewPageFlag = i + 1 < pages.size();
    // One page to a call, because the list may skip pages or repeat them for copies.
    PrintTextPages(rec, canvas, pages[i], pages[i], 0);
    ++printed;
    tell(count + std::to_string(printed) + of);
    // Lets the interface handle its commands, so that rec.PrintAbort can be set between sheets.
    Ui().ProcessEvents();
  }
  // "Прервать печать" chosen while the last sheet was drawn stops the job all the same.
  if (!stopped && rec.PrintAbort) stopped = true;
  Ui().BusyCursor(false);
  return printed;
}

}  // namespace

// Runs a job from the checks to the final message. Returns -1 when printing could not be prepared,
// otherwise the number of sheets drawn, which is 0 if the choice of copies is declined.
int PrintEditorText(TStrucRec& rec, TTextPrinter& printer, const std::function<bool()>& save,
                    const std::function<void(const std::string&)>& status) {
  // Holds a reference to status, so nothing that keeps this function may outlive the call.
  const auto tell = [&status](const std::string& text) {
    if (status)
      status(text);
    else
      Ui().Status(text);
  };
  const std::string shortName = ShortenPath(rec.FileName, 30);
  if (rec.FileName.empty()) {
    ShowMsg(TranslateStr("Нет файла печати"), 1);
    return -1;
  }
  if (rec.IsBinary) {
    ShowMsg(TranslateStr("Файл ") + shortName + TranslateStr(" двоичный"), 1);
    return -1;
  }
  // Refusing to save does not stop the print.
  if (rec.Modified && Ui().Ask(TranslateStr("Файл ") + shortName + " " + TranslateStr("был изменен.") + "\r\n" +
                                   TranslateStr("Записать изменения в файл?"),
                               "", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) {
    // The text stays marked as modified unless the save reports success.
    if (save && save()) rec.Modified = false;
  }
  int selectSpan = 0;
  std::string span;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    selectSpan = ini.ReadInteger("DesignListPrint", "SelectSpan", 0);
    span = Trim(ini.ReadString("DesignListPrint", "Span", ""));
  }
  if (!PreparePrinter(rec, printer)) return -1;
  // The text may have changed since the printer was prepared: the pages are counted afresh on
  // the grid in force.
  AdvanceIndex(rec, 0);
  TextPrint.PageStarts.clear();
  UpdatePageCount(rec);
  int copies = 1;
  int printed = 0;
  std::string stopText;
  std::string failure;
  // Declining the copies skips the job but still passes the clean-up at the end.
  if (printer.ChooseCopies(rec.FileName, copies)) {
    std::vector<long long> listed;
    // The list is read against the page count, so it has to come after the fresh count above.
    if (!span.empty()) {
      TStringList list;
      ParsePageList(span, rec.PageCount, list);
      for (int i = 0; i < list.Count(); ++i) listed.push_back(std::stoll(list[i]));
    }
    const std::vector<int> pages = PrintJobPages(rec.PageCount, selectSpan, listed, copies);
    // An abort left from an earlier job must not stop this one.
    rec.PrintAbort = false;
    // A printer that writes a file writes it whole or not at all: what a print that does not
    // end whole tells of it.
    const std::string file = printer.OutputFile();
    // Asked before the job begins, so the later message can tell an earlier file from one of this
    // job.
    const bool existed = !file.empty() && FileExists(file);
    // A file that could not be written (begun or whole) says why, and whether the earlier one stays.
    const auto notWritten = [&] {
      return file.empty() ? TranslateStr("Ошибка вывода на печать")
                          : PrintFileNotWritten(file, existed && printer.FileKept(), SaveErrorText(printer.FileError()),
                                                printer.EarlierBytesAt());
    };
    tell(TranslateStr("Идет процесс выдачи документа на печать ..."));
    if (QPainter* canvas = printer.Begin(rec.FileName)) {
      // PrintTextPagesWith changes sheets and aborts through these two functions. They refer to
      // the printer of this call, so both are cleared once the job has ended.
      TextPrint.NewPrinterPage = [&printer] { return printer.NewPage(); };
      TextPrint.AbortPrinterJob = [&printer] { printer.Abort(); };
      bool stopped = false, byEsc = false;
      printed = PrintJobSheets(rec, *canvas, pages, tell, stopped, byEsc);
      if (stopped) {
        printer.Abort();
        stopText = byEsc ? TranslateStr("Процесс печати прерван по Esc") : TranslateStr("Печать прервана");
      }
      // The job's work file goes (or is put in place, told and stopped as the sheets are) before
      // anything is told.
      printer.WatchFileCopy(PdfCopyWatch(tell));
      // A failure to end is looked into only for a job that was not already stopped, so a stopped
      // one is not reported as an error too.
      if (!printer.End() && !stopped) {
        // Finishing can also be interrupted while the file is copied. That counts as a stop with
        // its own message and not as a write failure.
        if (printer.FileCopyStopped()) {
          stopped = true;
          byEsc = ProgramEndRequested() == TProgramEnd::None;
          if (byEsc) Ui().ResetEsc();
          stopText = byEsc ? TranslateStr("Процесс печати прерван по Esc") : TranslateStr("Печать прервана");
        } else {
          failure = notWritten();
        }
      }
      // The watch holds tell, and through it the caller's status, so it is released before
      // returning.
      printer.WatchFileCopy(nullptr);
      TextPrint.NewPrinterPage = nullptr;
      TextPrint.AbortPrinterJob = nullptr;
      if (stopped && !file.empty()) stopText += "\r\n" + PrintFileNotWritten(file, existed);
    } else {
      failure = notWritten();
    }
  }
  // The next print opens and measures its printer again, which may be another one or have other
  // settings.
  rec.PagesReady = false;
  if (!stopText.empty()) {
    // The status has room for one line, so it gets the text up to the first line break while the
    // message window shows the whole.
    tell(stopText.substr(0, stopText.find('\r')));
    ShowMsg(stopText, 4);
  } else {
    tell("");
    if (!failure.empty()) ShowMsg(failure, 2);
  }
  return printed;
}

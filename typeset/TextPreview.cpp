/*
 * Draws pages of the text into the pane picture and handles clicks and keys on them.
 * PreparePreviewBitmaps fixes the geometry first, DrawInfoColumn then repaints the pane, and the
 * pages follow one at a time: the page routine draws into the shared TextPrint.PrintPageBitmap,
 * which is then stretched into its place. A click switches ViewMode between 6 and 7, with
 * PreviewState carrying the chosen page, the first row and the saved grid across the switch. The
 * page sizes and grid come from TextPrint, so the printer measurements must be in place before a
 * preview is drawn.
 */
#include "typeset/TextPreview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "typeset/TextPrint.h"

TPreviewState PreviewState;

namespace {

// A colour of the editor's options (0x00BBGGRR).
QColor ColourOf(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

int RoundInt(double v) { return static_cast<int>(std::lround(v)); }

// The page picture white with one page drawn on it by the page routine for the preview.
void DrawPreviewPage(TStrucRec& rec, int page) {
  // A reference, not a copy: StretchPage later reads what is drawn here.
  QImage& bitmap = TextPrint.PrintPageBitmap;
  if (bitmap.isNull()) return;
  // The same picture serves page after page, so the page before would show through without this.
  bitmap.fill(Qt::white);
  QPainter p(&bitmap);
  // Target 2 selects the resolution of the page picture. A page past the last one draws nothing
  // and leaves the picture white.
  PrintTextPages(rec, p, page, page, 2);
}

// The page picture stretched into a rectangle of the pane, read as black and white.
void StretchPage(QPainter& p, const QRect& target) {
  if (TextPrint.PrintPageBitmap.isNull() || target.width() <= 0 || target.height() <= 0) return;
  // The threshold turns the grey edges of antialiased letters into plain black or white before the
  // picture is scaled.
  const QImage mono = TextPrint.PrintPageBitmap.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  p.drawImage(target, mono);
}

// Delphi-style rectangle edges: right and bottom lie one past the last pixel.
QRect Edges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// A framed white page with its shadow (pen width 4 for the large page, 2 for a miniature).
void DrawPageFrame(QPainter& p, const QRect& filled, int shadow) {
  // r and b lie one past the last pixel of the rectangle, unlike QRect::right() and bottom().
  const int l = filled.left(), t = filled.top(), r = filled.left() + filled.width(), b = filled.top() + filled.height();
  p.fillRect(filled, Qt::white);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws its right and bottom lines one pixel beyond the given rectangle, hence
  // the further -1. With l = 0 and a width of 100 the outline stands in columns 0 and 97.
  p.drawRect(Edges(l, t, r - 2, b - 2).adjusted(0, 0, -1, -1));
  p.setPen(QPen(Qt::black, shadow, Qt::SolidLine, Qt::FlatCap));
  // The shadow starts a little below and to the right of the page corners, so that it looks cast
  // by the page.
  const int off = shadow == 4 ? 5 : 3;
  p.drawLine(r + 1, t + off, r + 1, b + 1);
  p.drawLine(l + off, b + 1, r + 1, b + 1);
}

// The column of print parameters at the left of both previews, on a pane filled with the view's
// background.
void DrawInfoColumn(const TStrucRec& rec, TPreviewPane& pane) {
  QImage& image = *pane.Image;
  // This wipes the whole picture, so it has to come before any page frame is drawn.
  image.fill(ColourOf(rec.ClrBgr));
  QPainter p(&image);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Three pixels less than the row keep neighbouring rows apart; below 8 pixels the text could
  // hardly be read.
  font.setPixelSize(std::max(8, pane.LineHeight - 3));
  p.setFont(font);
  p.setPen(ColourOf(rec.ClrSmb));
  const int L = std::max(1, pane.LineHeight);
  // Rows count from 0 at the top, so row 4 of 16 pixels starts at y = 64. The skipped numbers
  // leave blank rows between the groups.
  const auto line = [&](int n, const std::string& text) {
    p.drawText(QRect(0, n * L, image.width(), L), Qt::AlignLeft | Qt::AlignTop, ToQt(text));
  };
  line(1, " " + TranslateStr("Шрифт:"));
  line(2, " " + rec.PrintFontName + ", " + std::to_string(rec.PrintFontSize));
  line(4, " " + TranslateStr("Параметры страницы:"));
  line(5, " " + std::to_string(TextPrint.PrintLinesPerPage) + TranslateStr("строк x ") +
              std::to_string(TextPrint.PrintCharsPerLine) + TranslateStr("симв."));
  line(7, " " + TranslateStr("Число страниц:") + " " + std::to_string(rec.PageCount));
}

// A range of 1 to 1 leaves nothing to scroll, as fits a preview that shows whole pages.
// PreviewClickToLine sets real ranges for the page view.
void ResetBars() {
  PreviewState.Vertical = TPreviewBar{};
  PreviewState.Horizontal = TPreviewBar{};
}

}  // namespace

void PreparePreviewBitmaps(TStrucRec& rec, TPreviewPane& pane) {
  TPreviewState& s = PreviewState;
  const int paneWidth = std::max(1, pane.PanelWidth);
  // The picture made from these sizes starts with undefined pixels. Both preview routines fill it
  // through DrawInfoColumn before they draw.
  const int paneHeight = std::max(1, pane.PanelHeight - 16);
  *pane.Image = QImage(2 * paneWidth, paneHeight, QImage::Format_RGB32);
  // A factor that is not set yet counts as 1, which avoids a division by zero below.
  const double rx = TextPrint.BitmapReductionX > 0 ? TextPrint.BitmapReductionX : 1.0;
  const double ry = TextPrint.BitmapReductionY > 0 ? TextPrint.BitmapReductionY : 1.0;
  // A printer page 5100 pixels wide with a factor of 4 gives a picture 1275 pixels wide.
  const int bw = std::max(1, RoundInt(TextPrint.PrinterPageWidth / rx));
  const int bh = std::max(1, RoundInt(TextPrint.PrinterPageHeight / ry));
  // The picture is made anew only for a changed size; otherwise it is reused with its old content,
  // which DrawPreviewPage whitens.
  if (TextPrint.PrintPageBitmap.width() != bw || TextPrint.PrintPageBitmap.height() != bh)
    TextPrint.PrintPageBitmap = QImage(bw, bh, QImage::Format_Grayscale8);
  // The resolution follows the picture's real size, so that inches land inside it: 1275 pixels
  // over 8.5 inches give 150. The lower bound of 0.01 guards against a page width of zero.
  TextPrint.BitmapPpiX = static_cast<int>(bw / std::max(0.01, TextPrint.PageWidthInches));
  TextPrint.BitmapPpiY = static_cast<int>(bh / std::max(0.01, TextPrint.PageHeightInches));
  rec.ViewShiftX = 0;
  // The 36 pixels are the 10 above the page and 26 below it, which leave room for the shadow.
  s.PreviewPageHeight = std::max(4, paneHeight - 36);
  // The width keeps the printer page's proportions, computed in double to avoid integer division.
  // A height of 564 for a page of 5100 by 6600 gives 435.8, rounded to 436.
  s.PreviewPageWidth = std::max(
      1, RoundInt(double(s.PreviewPageHeight) * TextPrint.PrinterPageWidth / std::max(1, TextPrint.PrinterPageHeight)));
  // An upright page is centred: a pane of 1000 and a page of 436 give a left edge of 274. A wide
  // page goes to the right, 26 pixels from the edge, to leave the parameter column more room.
  if (TextPrint.PageHeightInches > TextPrint.PageWidthInches)
    s.PreviewLeft = RoundInt((paneWidth - s.PreviewPageWidth - 16) / 2.0);
  else
    s.PreviewLeft = paneWidth - s.PreviewPageWidth - 26;
  s.PreviewTop = 10;
  s.PreviewPageRect = QRect(s.PreviewLeft, s.PreviewTop, s.PreviewPageWidth, s.PreviewPageHeight);
}

void ShowPreviewOnePage(TStrucRec& rec, TPreviewPane& pane) {
  TPreviewState& s = PreviewState;
  PreparePreviewBitmaps(rec, pane);
  DrawInfoColumn(rec, pane);
  {
    // The painter is opened after the two calls above, because the first replaces the picture and
    // the second paints on it with a painter of its own.
    QPainter p(pane.Image);
    DrawPageFrame(p, s.PreviewPageRect, 4);
    DrawPreviewPage(rec, s.PrintCurrentPage);
    const QRect r = s.PreviewPageRect;
    // The page lies inside the outline of DrawPageFrame: for a left edge of 0 and a width of 100
    // it fills columns 1 to 96.
    StretchPage(p, Edges(r.left() + 1, r.top() + 1, r.left() + r.width() - 3, r.top() + r.height() - 3));
  }
  ResetBars();
  s.PrevfEnabled = s.PrintCurrentPage < rec.PageCount;
  s.PrevbEnabled = s.PrintCurrentPage > 1;
}

void ShowPreviewMultiPage(TStrucRec& rec, TPreviewPane& pane) {
  TPreviewState& s = PreviewState;
  PreparePreviewBitmaps(rec, pane);
  DrawInfoColumn(rec, pane);
  const int paneWidth = std::max(1, pane.PanelWidth), paneHeight = pane.Image->height();
  // The grid is kept between drawings. After a change of zoom or pane size the count has to be set
  // back to -1, or the old places stay in use.
  if (s.PreviewSlotCount == -1) {
    // Cut down to whole pixels: 436 at 30 percent is 130.
    s.MiniatureWidth = std::max(1, static_cast<int>(s.PreviewPageWidth / 100.0 * s.PreviewZoom));
    s.MiniatureHeight = std::max(1, static_cast<int>(s.PreviewPageHeight / 100.0 * s.PreviewZoom));
    const int freeWidth = paneWidth - s.PreviewLeft - 20;
    int columns = std::max(0, freeWidth) / (s.MiniatureWidth + 6);
    // The last column needs no gap of 6 after it. With miniatures 130 wide, 267 free pixels divide
    // into one step of 136 with 131 left over, enough for a second column.
    if (freeWidth > 0 && freeWidth % (s.MiniatureWidth + 6) >= s.MiniatureWidth) ++columns;
    const int freeHeight = paneHeight - 20;
    int rows = std::max(0, freeHeight) / (s.MiniatureHeight + 6);
    if (freeHeight > 0 && freeHeight % (s.MiniatureHeight + 6) >= s.MiniatureHeight) ++rows;
    // A pane with no room gives 0 places, and the loop below then draws nothing.
    s.PreviewSlotCount = columns * rows;
    // The places run row by row from the left, so place i holds page PreviewFirstPage + i.
    // PreviewClickAt relies on this order.
    s.PreviewPagePositions.clear();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        s.PreviewPagePositions.emplace_back(s.PreviewLeft + c * (s.MiniatureWidth + 6),
                                            s.PreviewTop + r * (s.MiniatureHeight + 6));
  }
  s.PreviewShownCount = s.PreviewSlotCount;
  int last = s.PreviewFirstPage;
  {
    QPainter p(pane.Image);
    for (int i = 0; i < s.PreviewSlotCount; ++i) {
      const int page = s.PreviewFirstPage + i;
      // Set before the check below, so a grid that runs past the text leaves last at PageCount + 1
      // and turns the forward action off.
      last = page;
      if (page > rec.PageCount) {
        // Places from i on stay empty, and MiniatureAt then ignores clicks on them.
        s.PreviewShownCount = i;
        break;
      }
      const QPoint at = s.PreviewPagePositions[static_cast<size_t>(i)];
      const QRect filled(at.x(), at.y(), s.MiniatureWidth, s.MiniatureHeight);
      DrawPageFrame(p, filled, 2);
      DrawPreviewPage(rec, page);
      StretchPage(p, Edges(at.x() + 1, at.y() + 1, at.x() + s.MiniatureWidth - 3, at.y() + s.MiniatureHeight - 3));
    }
  }
  ResetBars();
  s.PrevfEnabled = last < rec.PageCount;
  // With 15 places, a grid from page 1 ends at 15 and gives 0, so there is no way back; a grid
  // from page 16 ends at 30 and gives 15.
  s.PrevbEnabled = last - s.PreviewSlotCount > 0;
}

void PreviewClickToLine(int y) {
  TPreviewState& s = PreviewState;
  // In the grid this uses ClickedMiniatureRect, which PreviewClickAt must have set for this click.
  const int quarterHeight = s.MultiPage ? s.MiniatureHeight / 4 : s.PreviewPageHeight / 4;
  const int top = s.MultiPage ? s.ClickedMiniatureRect.top() : s.PreviewPageRect.top();
  // A tiny page has no quarters: every click is on the first.
  const int quarter = quarterHeight > 0 ? (y - top) / quarterHeight : 0;
  const int lines = std::max(1, TextPrint.FullPageLines), chars = std::max(1, TextPrint.FullPageChars);
  s.PageViewLineCount = lines;
  // A large step is a fifteenth of the page: 4 rows of 60. MovePageView uses it for PageUp and
  // PageDown.
  s.Vertical = TPreviewBar{1, 1, lines, 1, std::max(1, lines / 15)};
  s.Horizontal = TPreviewBar{1, 1, chars, 1, chars};
  const int q = lines / 4;
  // With 60 lines a quarter is 15 rows, so a click in the third quarter (2) starts the view at row
  // 31.
  if (quarter >= 0 && quarter <= 3) s.PageViewFirstLine = quarter * q + 1;
}

void ShowPageView(TStrucRec& rec, TPreviewPane& pane) {
  TPreviewState& s = PreviewState;
  QImage& image = *pane.Image;
  if (image.isNull()) return;
  // The first row may have been moved by a key since the last drawing, so the bar follows it here.
  s.Vertical.Position = s.PageViewFirstLine;
  image.fill(Qt::white);
  // The page at screen resolution; its picture holds the page and the footer below it.
  const int w = static_cast<int>(TextPrint.PageWidthInches * TextPrint.ScreenPpiX) + 64;
  // The term 14 / font size equals the amount by which the page routine lowers the footer on the
  // screen target. At size 10 it adds 1.4 inches, and one more inch leaves space under the footer.
  const int h = static_cast<int>((TextPrint.PageHeightInches + 14.0 / std::max(1, rec.PrintFontSize) + 1) *
                                 TextPrint.ScreenPpiY);
  QImage page(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter pp(&page);
    // Target 1 draws at screen resolution. The inner block ends the painter before the picture is
    // read below.
    PrintTextPages(rec, pp, s.PrintCurrentPage, s.PrintCurrentPage, 1);
  }
  QPainter p(&image);
  const QFontMetrics fm(pane.Font);
  // The row step comes from the pane's font, not from the print font.
  s.PageViewLineHeight = std::max(1, fm.height());
  s.PageViewCharWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('h')));
  // The page is shifted up by the rows above the first one: row 31 with rows of 16 pixels puts its
  // top at -480.
  p.drawImage(0, s.PageViewLineHeight * (1 - s.PageViewFirstLine), page);
}

namespace {

// The drawn miniature at (x, y), edges included; -1 for none.
int MiniatureAt(int x, int y) {
  const TPreviewState& s = PreviewState;
  // Bounded by the places that got a page in the last drawing, and by the stored positions in case
  // the two disagree.
  for (int i = 0; i < s.PreviewShownCount && i < static_cast<int>(s.PreviewPagePositions.size()); ++i) {
    const QPoint at = s.PreviewPagePositions[static_cast<size_t>(i)];
    if (x >= at.x() && x <= at.x() + s.MiniatureWidth && y >= at.y() && y <= at.y() + s.MiniatureHeight) return i;
  }
  return -1;
}

}  // namespace

bool PreviewPageAt(int x, int y) {
  return PreviewState.MultiPage ? MiniatureAt(x, y) >= 0 : PreviewState.PreviewPageRect.contains(x, y);
}

bool PreviewClickAt(TStrucRec& rec, TPreviewPane& pane, int x, int y) {
  TPreviewState& s = PreviewState;
  if (rec.ViewMode == 6) {
    if (!s.MultiPage) {
      if (!s.PreviewPageRect.contains(x, y)) return false;
    } else {
      const int hit = MiniatureAt(x, y);
      if (hit < 0) return false;
      const QPoint at = s.PreviewPagePositions[static_cast<size_t>(hit)];
      // Stored before PreviewClickToLine runs, which measures the click from its top.
      s.ClickedMiniatureRect = QRect(at.x(), at.y(), s.MiniatureWidth, s.MiniatureHeight);
      s.PrintCurrentPage = s.PreviewFirstPage + hit;
      // The page view paints over the pane, so the grid is kept to be put back without drawing its
      // miniatures again.
      s.SavedPaneBitmap = pane.Image->copy();
      s.SavedPageBitmap = TextPrint.PrintPageBitmap.copy();
    }
    rec.ViewShiftX = 0;
    rec.ViewMode = 7;
    // This order matters: the first row and the bar ranges are set here and used by ShowPageView.
    PreviewClickToLine(y);
    ShowPageView(rec, pane);
    return true;
  }
  if (rec.ViewMode != 7) return false;
  // A strip of 16 pixels at the right and bottom does not count as the page.
  if (x < 0 || y < 0 || x >= pane.PanelWidth - 16 || y >= pane.PanelHeight - 16) return false;
  rec.ViewMode = 6;
  rec.ViewShiftX = 0;
  // With no saved grid, as after FreePreviewBitmaps, the one-page preview is shown instead.
  if (!s.MultiPage || s.SavedPaneBitmap.isNull()) {
    ShowPreviewOnePage(rec, pane);
  } else {
    *pane.Image = s.SavedPaneBitmap;
    TextPrint.PrintPageBitmap = s.SavedPageBitmap;
    // The bars still hold the page view's ranges; ShowPreviewOnePage resets them itself.
    ResetBars();
  }
  return true;
}

// Moves the row without drawing, so the caller calls ShowPageView when this returns true.
bool MovePageView(PageViewKey key) {
  TPreviewState& s = PreviewState;
  const int before = s.PageViewFirstLine;
  int line = before;
  switch (key) {
    case PageViewKey::Home: line = 1; break;
    case PageViewKey::End: line = s.PageViewLineCount; break;
    case PageViewKey::PageUp: line -= s.Vertical.LargeChange; break;
    case PageViewKey::PageDown: line += s.Vertical.LargeChange; break;
    case PageViewKey::Up: line -= 1; break;
    case PageViewKey::Down: line += 1; break;
  }
  // The upper bound is kept at 1 or more because std::clamp requires it not to lie below the lower
  // one.
  s.PageViewFirstLine = std::clamp(line, 1, std::max(1, s.PageViewLineCount));
  return s.PageViewFirstLine != before;
}

int PreviewZoomOfText(const std::string& text) {
  const size_t percent = text.find('%');
  // Without a "%" the position is npos and substr takes the whole text.
  const std::string number = text.substr(0, percent);
  int value = 0;
  bool digits = false;
  for (char c : number) {
    if (c < '0' || c > '9') break;
    digits = true;
    // The cap of 1000 keeps a long run of digits from overflowing and still lies above the clamp
    // to 90.
    value = std::min(1000, value * 10 + (c - '0'));
  }
  // "70%" gives 30, "95" is held to 90 and gives 10, and "0" becomes 1 and gives 99. A leading
  // space stops the loop before any digit, so 70 applies.
  const int compression = digits ? std::clamp(value, 1, 90) : 70;
  return 100 - compression;
}

bool ParsePreviewPage(const std::string& text, int pageCount, int& page) {
  // Nine digits reach at most 999999999, which fits an int, so the loop below cannot overflow.
  if (text.empty() || text.size() > 9) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > pageCount) return false;
  // Written only on success; after a refusal the caller's value is unchanged.
  page = n;
  return true;
}

// With the page picture null, DrawPreviewPage and StretchPage do nothing until
// PreparePreviewBitmaps makes a new one.
void FreePreviewBitmaps() {
  PreviewState.SavedPaneBitmap = QImage();
  PreviewState.SavedPageBitmap = QImage();
  TextPrint.PrintPageBitmap = QImage();
}

/*
 * Paints the rows of a view into an off-screen RGB32 picture, one glyph per grid cell. SetGrid
 * fixes the cell size, the fitted font and the baseline that text drawing uses, and SetSize has to
 * make the picture before anything can be painted on it. DrawTextRows and DrawHexRows first point
 * shown_ at the glyph table of the file's code page, then place characters through DrawText and
 * DrawCell. The selection is laid over the finished rows by XOR, so it has to come after the text
 * and once per picture. The caret and the base-line grid use a painter of the caller's.
 */
#include "editor/ViewRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

// Red sits in the lowest byte: 0x0000FF gives QColor(255, 0, 0), and 0xFF0000 gives pure blue.
QColor ColourOfBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

TViewRenderer::TViewRenderer() {
  for (int c = 0; c < 256; ++c) {
    // Control characters and NUL keep their cell, shown as a middle dot.
    glyphs_[c] = c < 32 || c == 127 ? QString(QChar(0x00B7)) : ToQt(std::string(1, static_cast<char>(c)));
  }
  // Gives font_, styled_ and baseline_ usable values before a caller picks a grid of its own.
  SetGrid(CellSizeOfFontItem(0));
}

void TViewRenderer::SetGrid(TCellSize cell) {
  cell_ = cell;
  // The largest size of the fixed-pitch font whose characters fit the cell.
  font_ = QFont(QStringLiteral("DejaVu Sans Mono"));
  font_.setStyleHint(QFont::Monospace);
  // Tries sizes downwards until "W" fits, which speaks for the other characters because the font
  // is of fixed pitch. A row height of 19 starts at 17 pixels.
  int px = cell.RowHeight - 2;
  for (; px > 6; --px) {
    font_.setPixelSize(px);
    QFontMetrics m(font_);
    if (m.horizontalAdvance(QLatin1Char('W')) <= cell.CharWidth && m.height() <= cell.RowHeight) break;
  }
  // Set once more because the loop can run out at 6 without having applied that size to the font.
  font_.setPixelSize(px);
  for (int code = 0; code < 7; ++code) {
    QFont f = font_;
    f.setItalic(code == 1 || code == 4 || code == 5);
    f.setBold(code == 2 || code == 4 || code == 6);
    f.setUnderline(code == 3 || code == 5 || code == 6);
    styled_[static_cast<size_t>(code)] = f;
  }
  QFontMetrics m(font_);
  // Centres the font's height in the row: with a row of 19, a font height of 17 and an ascent of
  // 13 the baseline lies at 1 + 13 = 14.
  baseline_ = (cell.RowHeight - m.height()) / 2 + m.ascent();
}

void TViewRenderer::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (image_.width() == width && image_.height() == height) return;
  QImage next(width, height, QImage::Format_RGB32);
  // The area gained takes the old picture's top left pixel, so that it blends in until the next
  // drawing; a first picture starts white.
  next.fill(image_.isNull() ? Qt::white : image_.pixelColor(0, 0));
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
}

void TViewRenderer::Clear(const TStrucRec& rec) { image_.fill(ColourOfBgr(rec.ClrBgr)); }

const std::array<QString, 256>& TViewRenderer::GlyphsOf(CyrPage page) {
  if (page == CyrPage::Win) return glyphs_;
  const size_t k = page == CyrPage::Dos ? 0 : 1;
  // The table of a code page is built on its first use and kept. Characters below 128 are shared
  // with the Windows-1251 glyphs, the control-character dots included.
  if (!pageGlyphsMade_[k]) {
    for (int c = 0; c < 256; ++c)
      pageGlyphs_[k][static_cast<size_t>(c)] =
          c < 128 ? glyphs_[static_cast<size_t>(c)] : QString(QChar(StoredTextChar(page, static_cast<unsigned char>(c))));
    pageGlyphsMade_[k] = true;
  }
  return pageGlyphs_[k];
}

void TViewRenderer::DrawCell(QPainter& p, int col, int row, unsigned char c, const QColor& colour) {
  p.setPen(colour);
  p.drawText(col * cell_.CharWidth, row * cell_.RowHeight + baseline_, (*shown_)[c]);
}

void TViewRenderer::DrawText(QPainter& p, int col, int row, const std::string& text, const std::string& mask,
                             const QColor& smb, const QColor& dlm, const std::string& styles) {
  // One column more than the whole cells, so that a cell cut by the right edge is drawn too: 805
  // pixels of 10-pixel cells give 81 columns.
  const int maxCols = image_.width() / std::max(cell_.CharWidth, 1) + 1;
  const int n = std::min<int>(static_cast<int>(text.size()), maxCols - col);
  int font = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int code = static_cast<size_t>(i) < styles.size() ? styles[static_cast<size_t>(i)] : 0;
    // An underlined blank shows its line; other blanks draw nothing.
    if (c == ' ' && code != 3 && code != 5 && code != 6) continue;
    if (code != font) {
      font = code >= 0 && code <= 6 ? code : 0;
      p.setFont(styled_[static_cast<size_t>(font)]);
    }
    // A mask shorter than the text, or an empty one, leaves the remaining characters in the
    // ordinary colour.
    const bool marked = static_cast<size_t>(i) < mask.size() && mask[i] == '1';
    DrawCell(p, col + i, row, c, marked ? dlm : smb);
  }
  // The style goes back to none after each row.
  if (font != 0) p.setFont(font_);
}

void TViewRenderer::DrawTextRows(const TStrucRec& rec, const std::vector<TViewRow>& rows) {
  // Has to be set before the first DrawCell, which takes its glyphs through this pointer.
  shown_ = &GlyphsOf(FilePage(rec));
  QPainter p(&image_);
  p.setFont(font_);
  const QColor smb = ColourOfBgr(rec.ClrSmb), dlm = ColourOfBgr(rec.ClrDlm), spc = ColourOfBgr(rec.ClrSpc);
  for (size_t r = 0; r < rows.size(); ++r) {
    const TViewRow& row = rows[r];
    DrawText(p, 0, static_cast<int>(r), row.Text, row.Mask, smb, dlm, row.Styles);
    if (!row.EndMark.empty())
      DrawCell(p, row.EndMarkColumn, static_cast<int>(r), static_cast<unsigned char>(row.EndMark[0]), spc);
  }
}

void TViewRenderer::DrawHexRows(const TStrucRec& rec, const std::vector<unsigned char>& bytes) {
  shown_ = &GlyphsOf(FilePage(rec));
  QPainter p(&image_);
  p.setFont(font_);
  const QColor smb = ColourOfBgr(rec.ClrSmb), sin = ColourOfBgr(rec.ClrSin);
  const int extra = rec.HexOffsetExtra;
  // Rounds up so that a last partial row is shown: 33 bytes give three rows, the last with one
  // byte.
  const int rows = static_cast<int>((bytes.size() + 15) / 16);
  for (int r = 0; r < rows; ++r) {
    const int n = std::min<int>(16, static_cast<int>(bytes.size()) - 16 * r);
    DrawText(p, 0, r, HexOffsetText(rec.HexTopOffset + 16LL * r, extra), {}, sin, sin);
    DrawText(p, 6 + extra, r, HexRowText(rec, bytes.data() + 16 * r, n), {}, smb, smb);
  }
  p.setPen(sin);
  const int cw = cell_.CharWidth;
  for (int j = 1; j <= 3; ++j) {
    // A group of four bytes takes 4 * 3 + 2 = 14 cells. With 10-pixel cells and no extra digits
    // the first line stands at 60 + 140 - 5 = 195, the middle of the three blank cells 18 to 20.
    const int x = (6 + extra) * cw + j * 14 * cw - cw / 2;
    if (rows > 0) p.drawLine(x, 1, x, rows * cell_.RowHeight - 1);
  }
}

void TViewRenderer::InvertCells(const TStrucRec& rec, int row, int first, int last) {
  const int x0 = first * cell_.CharWidth;
  const int x1 = last < 0 ? image_.width() : (last + 1) * cell_.CharWidth;
  if (x1 <= x0 || row < 0) return;
  QPainter p(&image_);
  // XOR with the background colour turns background pixels black and black text into the
  // background colour. A second call on the same cells would undo the first.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(QRect(x0, row * cell_.RowHeight, x1 - x0, cell_.RowHeight), ColourOfBgr(rec.ClrBgr));
}

void TViewRenderer::PaintSelection(const TStrucRec& rec, const std::vector<TViewRow>& rows) {
  if (rec.ViewMode == 2) {
    TPos from = 0, to = 0;
    if (!HexSelectedBytes(rec, from, to)) return;
    // One row more than ViewRows, the same extent that CollectHexRowBytes reads.
    const TPos shownEnd = rec.HexTopOffset + (static_cast<TPos>(rec.ViewRows) + 1) * 16;
    for (TPos at = std::max(from, rec.HexTopOffset); at < std::min(to, shownEnd); ++at) {
      const int i = static_cast<int>(at - rec.HexTopOffset), row = i / 16, b = i % 16;
      // Must agree with the layout of HexRowText: byte 5 without extra digits has its digits in
      // cells 7 + 15 + 2 = 24 and 25, and its character in cell 63 + 5 = 68.
      const int digit = 7 + rec.HexOffsetExtra + 3 * b + 2 * (b / 4);
      InvertCells(rec, row, digit, digit + 1);
      InvertCells(rec, row, 63 + rec.HexOffsetExtra + b, 63 + rec.HexOffsetExtra + b);
    }
    return;
  }
  // SelFrom and SelTo count from 1 and cells from 0; SelFrom 0 means no selection in the row, and
  // a negative SelTo runs to the right edge.
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].SelFrom > 0) InvertCells(rec, static_cast<int>(r), rows[r].SelFrom - 1, rows[r].SelTo < 0 ? -1 : rows[r].SelTo - 1);
}

void TViewRenderer::DrawCaret(QPainter& p, int x, int y, TCellSize cell) {
  p.save();
  // The difference with white inverts each colour channel; save and restore keep this mode from
  // leaking into the caller's later drawing.
  p.setCompositionMode(QPainter::CompositionMode_Difference);
  p.fillRect(QRect(x - 1, y, 1, cell.RowHeight), Qt::white);
  if (cell.CharWidth > 4) p.fillRect(QRect(x + 1, y + cell.RowHeight - 2, cell.CharWidth - 3, 2), Qt::white);
  p.restore();
}

void TViewRenderer::DrawBaseLineGrid(QPainter& p, int width, int height, TCellSize cell, QColor colour, int stepX,
                                     int stepY) {
  // A step below 1 (a hand-edited setting) counts as 1, so the lines always advance.
  const int dx = std::max(cell.CharWidth, 1) * std::max(stepX, 1);
  const int dy = std::max(cell.RowHeight, 1) * std::max(stepY, 1);
  p.save();
  p.setPen(QPen(colour, 1, Qt::DotLine));
  // Cells of 10 by 19 with steps 4 and 2 give a vertical line every 40 pixels and a horizontal one
  // every 38.
  for (int x = 0; x <= width; x += dx) p.drawLine(x, 0, x, height);
  for (int y = 0; y <= height; y += dy) p.drawLine(0, y, width, y);
  p.restore();
}

#pragma once
// Draws the editor's views onto a picture: the rows that ViewText.h gives, each character in its
// cell of the grid whatever the font's own metrics, in the colours of [FileEditOptions]. The
// same drawing serves the screen (the paint box shows the picture) and the printer.
#include <QColor>
#include <QFont>
#include <QImage>
#include <array>
#include <vector>

#include "editor/ViewText.h"

class QPainter;

// A "$BBGGRR" colour number as a colour.
QColor ColourOfBgr(int bgr);

class TViewRenderer {
 public:
  TViewRenderer();

  // The cell grid and the fixed-pitch font fitted into it.
  void SetGrid(TCellSize cell);
  TCellSize Grid() const { return cell_; }
  const QFont& Font() const { return font_; }
  // The picture's size; its content is kept where it still fits.
  void SetSize(int width, int height);
  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

  // Fills the picture with the background.
  void Clear(const TStrucRec& rec);
  // The TEX or WTX rows from screen row 0 on; the caller cleared the picture.
  void DrawTextRows(const TStrucRec& rec, const std::vector<TViewRow>& rows);
  // The HEX rows of the bytes from HexTopOffset: the offset column, the digits, the characters
  // and the three separators between the groups of four bytes.
  void DrawHexRows(const TStrucRec& rec, const std::vector<unsigned char>& bytes);
  // Inverts the cells first..last (from 0) of a screen row against the background, as the
  // selection shows; last -1 runs to the picture's right edge.
  void InvertCells(const TStrucRec& rec, int row, int first, int last);
  // The selection of the view: the rows' selected columns (TEX, WTX), or the selected bytes'
  // digit and character cells (HEX).
  void PaintSelection(const TStrucRec& rec, const std::vector<TViewRow>& rows);

  // The caret at (x, y): a line at its left and one along the cell's bottom, inverting what
  // lies beneath, so that drawing it twice would remove it.
  static void DrawCaret(QPainter& p, int x, int y, TCellSize cell);
  // The base-line grid: dotted lines from the top left corner, vertical every stepX cells and
  // horizontal every stepY rows, up to width and height.
  static void DrawBaseLineGrid(QPainter& p, int width, int height, TCellSize cell, QColor colour, int stepX,
                               int stepY);

 private:
  // The glyphs of the text of a file in page: a stand-in shows the code page's own character.
  const std::array<QString, 256>& GlyphsOf(CyrPage page);

  // One character in its cell: control characters keep their cell as a placeholder.
  void DrawCell(QPainter& p, int col, int row, unsigned char c, const QColor& colour);
  // A row's characters in their cells: marked ones in dlm, and with styles (codes 0..6 per
  // character) each in the font of its style.
  void DrawText(QPainter& p, int col, int row, const std::string& text, const std::string& mask, const QColor& smb,
                const QColor& dlm, const std::string& styles = {});

  TCellSize cell_;
  QFont font_;
  // The font of each style code: 0 plain, 1 italic, 2 bold, 3 underline, 4 italic and bold,
  // 5 italic and underline, 6 bold and underline.
  std::array<QFont, 7> styled_;
  int baseline_ = 0;
  QImage image_;
  std::array<QString, 256> glyphs_;
  std::array<std::array<QString, 256>, 2> pageGlyphs_;  // code page 866, KOI8-R (made when first drawn)
  std::array<bool, 2> pageGlyphsMade_{};
  const std::array<QString, 256>* shown_ = &glyphs_;  // the glyphs of the rows being drawn
};

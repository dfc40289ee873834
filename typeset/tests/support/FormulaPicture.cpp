/*
 * Builds a formula from text, draws it with a margin on a white image, and separately cuts the
 * dark pixels of an image into connected pieces. The formula is first measured against a one-pixel
 * image, because the size of the real image depends on the formula's box. A text that does not
 * build leaves the image null and only the error set.
 */
#include "FormulaPicture.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "support/SpecTestFont.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecValues.h"

TFormulaPicture DrawFormulaPicture(const std::string& text, long double points, int dpi, const std::string& name) {
  TFormulaPicture picture;
  TFormulaError error;
  TFormulaPtr formula = BuildFormula(text, error);
  if (!formula) {
    picture.error = error.message + " at " + std::to_string(error.position);
    return picture;
  }
  picture.built = true;
  QImage probe(1, 1, QImage::Format_RGB32);
  // An inch is 0.0254 m, so 600 dpi gives about 23622 dots per metre. The probe and the final
  // image carry the same value, so the box measured on one fits the drawing on the other.
  const int dotsPerMetre = static_cast<int>(SpecRound(dpi / 0.0254L));
  probe.setDotsPerMeterX(dotsPerMetre);
  probe.setDotsPerMeterY(dotsPerMetre);
  const TFormulaLine line(std::move(formula), SpecTestFace, points, &probe);
  picture.width = line.Width();
  picture.height = line.Height();
  picture.middle = line.MiddleOffset();
  // 600 dpi gives 25 pixels, while 72 dpi would give 3 and is raised to 4.
  picture.margin = std::max(4, dpi / 24);
  QImage image(picture.width + 2 * picture.margin, picture.height + 2 * picture.margin, QImage::Format_RGB32);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    line.Draw(painter, picture.margin, picture.margin);
  }
  picture.image = image;
  if (const char* folder = std::getenv("KORVIX_FORMULA_PICTURES"); folder && !name.empty())
    image.save(QString::fromUtf8(folder) + QStringLiteral("/") + QString::fromStdString(name) + QStringLiteral(".png"));
  return picture;
}

std::vector<TInkPiece> InkPieces(const QImage& image) {
  const int w = image.width(), h = image.height();
  std::vector<int> label(static_cast<size_t>(w) * h, -1);
  const auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  std::vector<TInkPiece> pieces;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!ink(x, y) || label[static_cast<size_t>(y) * w + x] >= 0) continue;
      TInkPiece piece{x, y, x, y, 0};
      const int id = static_cast<int>(pieces.size());
      stack.push_back({x, y});
      label[static_cast<size_t>(y) * w + x] = id;
      // A stack of its own instead of recursion, so a large piece cannot exhaust the call stack.
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++piece.pixels;
        piece.left = std::min(piece.left, px);
        piece.right = std::max(piece.right, px);
        piece.top = std::min(piece.top, py);
        piece.bottom = std::max(piece.bottom, py);
        // Diagonal neighbours count too, so pixels touching only at a corner belong to one piece.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !ink(nx, ny)) continue;
            int& l = label[static_cast<size_t>(ny) * w + nx];
            if (l >= 0) continue;
            // Labelled when pushed, not when popped, so no pixel is stacked or counted twice.
            l = id;
            stack.push_back({nx, ny});
          }
      }
      pieces.push_back(piece);
    }
  // Pieces with the same left edge come in no fixed order.
  std::sort(pieces.begin(), pieces.end(), [](const TInkPiece& a, const TInkPiece& b) { return a.left < b.left; });
  return pieces;
}

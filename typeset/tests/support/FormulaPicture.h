#pragma once
// Formulas drawn into pictures for the tests of the formula layer, and the ink of a picture cut
// into connected pieces, so a test can tell where a bar, a sign or a limit was drawn.
#include <QImage>
#include <string>
#include <vector>

struct TFormulaPicture {
  QImage image;
  bool built = false;
  std::string error;  // why the text did not build
  int margin = 0;     // the formula's box starts here in both directions
  int width = 0, height = 0, middle = 0;  // the box and its middle line (from the box's top)
};

// Draws a formula at a size in points on an image of the given resolution, in the test face.
// With KORVIX_FORMULA_PICTURES set to a folder, the picture is also written there as name.png.
TFormulaPicture DrawFormulaPicture(const std::string& text, long double points, int dpi, const std::string& name = {});

// One connected piece of ink: its bounding box (inclusive) and its pixel count.
struct TInkPiece {
  int left, top, right, bottom, pixels;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  double CentreX() const { return (left + right) / 2.0; }
  double CentreY() const { return (top + bottom) / 2.0; }
};

// The pieces of a picture's ink (pixels darker than mid-grey), left to right.
std::vector<TInkPiece> InkPieces(const QImage& image);

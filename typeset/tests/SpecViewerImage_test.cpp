#include <gtest/gtest.h>

#include <QPainter>
#include <random>

#include "typeset/SpecViewerImage.h"

namespace {

// Fills a page area with a mix of what pages hold: long runs of the page colour, short runs,
// single pixels of many colours (antialiased text) and a run that ends exactly at the page end.
void DrawMixedPage(SpecViewerImage& image, int slot, unsigned seed) {
  std::mt19937 random(seed);
  const int top = slot * image.PageHeight();
  image.Paint(top, top + image.PageHeight() - 1, [&](QPainter& p) {
    for (int y = top + 3; y < top + image.PageHeight() - 5; y += 7)
      for (int x = 0; x < image.Width(); ++x)
        if (random() % 3 == 0) {
          p.setPen(QColor::fromRgb(static_cast<QRgb>(random() & 0xFFFFFF)));
          p.drawPoint(x, y);
        }
    p.fillRect(10, top + 20, 3, 2, Qt::red);    // runs shorter than the shortest packed run
    p.fillRect(0, top + 40, image.Width(), 4, Qt::blue);  // rows glued into one run
    p.fillRect(image.Width() - 5, top + image.PageHeight() - 1, 5, 1, Qt::green);
  });
}

}  // namespace

// Finished pages are packed and come back pixel for pixel.
TEST(SpecViewerImage, PagesComeBackExactlyAfterPacking) {
  SpecViewerImage image;
  image.Reset(97, 61, QColor(255, 255, 220));
  for (int slot = 0; slot < 4; ++slot) image.AppendSlot();
  for (int slot = 0; slot < 3; ++slot) DrawMixedPage(image, slot, 17u + static_cast<unsigned>(slot));
  std::vector<QImage> drawn;
  for (int slot = 0; slot < 4; ++slot) drawn.push_back(image.PageImage(slot));
  const size_t open = image.StoredBytes();
  image.SettleAll();
  EXPECT_LT(image.StoredBytes(), open);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_TRUE(image.PageImage(slot) == drawn[static_cast<size_t>(slot)]) << slot;
    for (int y = 0; y < image.PageHeight(); y += 5)
      for (int x = 0; x < image.Width(); x += 3)
        ASSERT_EQ(image.Pixel(x, slot * image.PageHeight() + y), drawn[static_cast<size_t>(slot)].pixel(x, y))
            << slot << ' ' << x << ',' << y;
  }
  // A packed page drawn on again is opened, keeps what it had and takes the new drawing.
  image.Paint(70, 70, [](QPainter& p) { p.fillRect(0, 70, 5, 1, Qt::black); });
  EXPECT_EQ(image.Pixel(2, 70), QColor(Qt::black).rgb());
  EXPECT_EQ(image.Pixel(30, 61 + 40), QColor(Qt::blue).rgb());
}

// Image coordinates run over the whole column of pages: a drawing across a page edge lands on
// both pages; outside the image nothing is read.
TEST(SpecViewerImage, DrawingAcrossAPageEdgeReachesBothPages) {
  SpecViewerImage image;
  image.Reset(40, 50, Qt::white);
  image.AppendSlot();
  image.AppendSlot();
  EXPECT_EQ(image.Height(), 100);
  image.Paint(45, 54, [](QPainter& p) { p.fillRect(10, 45, 5, 10, Qt::black); });
  image.SettleAll();
  for (int y = 44; y <= 55; ++y) EXPECT_EQ(image.Pixel(12, y), QColor(y >= 45 && y < 55 ? Qt::black : Qt::white).rgb()) << y;
  EXPECT_EQ(image.PageImage(0).pixel(12, 49), QColor(Qt::black).rgb());
  EXPECT_EQ(image.PageImage(1).pixel(12, 4), QColor(Qt::black).rgb());
  // The rows a view shows, across the edge, are the rows of both pages.
  const QImage rows = image.Rows(40, 30);
  ASSERT_EQ(rows.size(), QSize(40, 30));
  EXPECT_TRUE(rows.copy(0, 0, 40, 10) == image.PageImage(0).copy(0, 40, 40, 10));
  EXPECT_TRUE(rows.copy(0, 10, 40, 20) == image.PageImage(1).copy(0, 0, 40, 20));
  const QImage below = image.Rows(90, 20);
  EXPECT_TRUE(below.copy(0, 0, 40, 10) == image.PageImage(1).copy(0, 40, 40, 10));
  EXPECT_EQ(below.pixel(12, 15), QColor(Qt::white).rgb());
  EXPECT_EQ(image.Pixel(-1, 10), 0u);
  EXPECT_EQ(image.Pixel(10, 100), 0u);
  EXPECT_TRUE(image.PageImage(2).isNull());
}

// A page keeps its first 255 colours as numbers and spells out the others; either way, with
// rows that repeat the row above, runs of every length and a first row of its own, it comes
// back pixel for pixel.
TEST(SpecViewerImage, PagesOfAnyNumberOfColoursComeBackExactly) {
  for (const int colours : {1, 2, 254, 255, 256, 300, 2000}) {
    SpecViewerImage image;
    image.Reset(300, 40, Qt::white);
    image.AppendSlot();
    image.AppendSlot();
    image.Paint(0, 39, [colours](QPainter& p) {
      int drawn = 1;  // the page colour
      for (int y = 0; y < 40 && drawn < colours; y += 3)
        for (int x = y % 5; x < 300 && drawn < colours; x += 1 + (x + y) % 4, ++drawn) {
          p.setPen(QColor::fromRgb(static_cast<QRgb>(0x010203u * static_cast<unsigned>(drawn))));
          p.drawPoint(x, y);
          if (drawn % 7 == 0) p.fillRect(x, y + 1, 1 + drawn % 140, 1, p.pen().color());  // runs up to 140 pixels
        }
      p.fillRect(0, 39, 300, 1, Qt::black);
    });
    const QImage drawn = image.PageImage(0);
    image.SettleAll();
    EXPECT_TRUE(image.PageImage(0) == drawn) << colours;
    EXPECT_LT(image.StoredBytes(), static_cast<size_t>(drawn.sizeInBytes())) << colours;
  }
}

// An area settled while the next is drawn may be drawn on again before its compression is done:
// it keeps both drawings, and settling it once more packs the page as it then is.
TEST(SpecViewerImage, DrawingOnAnAreaBeingSettledKeepsTheDrawing) {
  SpecViewerImage image;
  image.Reset(60, 50, Qt::white);
  for (int slot = 0; slot < 5; ++slot) image.AppendSlot();
  for (int slot = 0; slot < 5; ++slot) DrawMixedPage(image, slot, 40u + static_cast<unsigned>(slot));
  image.Settle(4);
  image.Paint(48, 52, [](QPainter& p) { p.fillRect(0, 48, 60, 5, Qt::black); });
  image.Paint(100, 100, [](QPainter& p) { p.fillRect(0, 100, 3, 1, Qt::red); });
  std::vector<QImage> drawn;
  for (int slot = 0; slot < 5; ++slot) drawn.push_back(image.PageImage(slot));
  image.SettleAll();
  for (int slot = 0; slot < 5; ++slot) EXPECT_TRUE(image.PageImage(slot) == drawn[static_cast<size_t>(slot)]) << slot;
  EXPECT_EQ(image.Pixel(30, 49), QColor(Qt::black).rgb());
  EXPECT_EQ(image.Pixel(30, 52), QColor(Qt::black).rgb());
  EXPECT_EQ(image.Pixel(1, 100), QColor(Qt::red).rgb());
  // A new area after settled ones starts in the page colour, whatever the bitmap held before.
  image.AppendSlot();
  for (int y = 250; y < 300; y += 7)
    for (int x = 0; x < 60; x += 5) ASSERT_EQ(image.Pixel(x, y), QColor(Qt::white).rgb()) << x << ',' << y;
}

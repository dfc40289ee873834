#pragma once
// The viewer image of a typesetting run: the chosen pages one below the other, each in a page area
// ("slot") of one page height. Image coordinates run over the whole column of pages,
//
//   image y = slot x page height + y inside the slot,
//
// but the pixels are kept page by page: a finished page is stored losslessly compressed and
// decoded only while it is drawn on or shown, so a document of hundreds of pages fits in memory.
// Drawing goes through Paint, which hands a painter in image coordinates to every page area the
// drawing touches, so a line that reaches over a page edge lands on both pages as on one bitmap.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cstddef>
#include <deque>
#include <future>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

class SpecViewerImage {
 public:
  // No page areas yet; every area added is width x pageHeight, filled with colour.
  void Reset(int width, int pageHeight, const QColor& colour);
  // Appends one page area filled with the page colour.
  void AppendSlot();
  int Slots() const { return static_cast<int>(slots_.size()); }
  int Width() const { return width_; }
  int PageHeight() const { return pageHeight_; }
  int Height() const { return Slots() * pageHeight_; }

  // Calls draw once for every page area that the rows top .. bottom (inclusive) touch, with a
  // painter whose coordinates are image coordinates.
  void Paint(int top, int bottom, const std::function<void(QPainter&)>& draw);
  // Compresses every page area below slot, so only the areas still drawn on stay open. The
  // compression runs beside the drawing; an area keeps its pixels open until it is done.
  void Settle(int slot);
  // Compresses every page area and waits until all are done.
  void SettleAll();

  // A copy of one page area (a null image for a slot that does not exist).
  QImage PageImage(int slot) const;
  // The pixel at image coordinates; transparent black outside the image.
  QRgb Pixel(int x, int y) const;
  // The rows top .. top + height - 1 of the image over its full width, as the viewer shows them
  // (rows outside the image in the page colour).
  QImage Rows(int top, int height) const;
  // The memory the pages take: compressed bytes plus open areas.
  size_t StoredBytes() const;

  // The paint device the viewer's texts are measured on (96 pixels per inch).
  static const QPaintDevice* Canvas();

 private:
  struct Slot {
    QImage open;         // the pixels while the area is drawn on
    QByteArray packed;   // the compressed pixels once it is finished
    std::future<QByteArray> packing;  // the compression under way
  };
  // Takes in the compressed areas: those done, or all of them when wait.
  void Collect(bool wait);
  void Packed(int slot);
  // Areas compressed at once beside the drawing; more wait for the oldest.
  static constexpr size_t MostPacking = 3;
  std::deque<int> packing_;  // the areas under compression, oldest first
  QImage& Open(int slot);
  QImage Decode(const Slot& slot) const;

  int width_ = 0;
  int pageHeight_ = 0;
  QColor colour_;
  std::vector<Slot> slots_;
  // A page area as it is shown: open, or decoded and kept while the same areas are asked for.
  const QImage& Shown(int slot) const;
  // The two page areas decoded last (a view reaches over at most one page edge).
  mutable int shownSlot_[2] = {-1, -1};
  mutable QImage shown_[2];
};

// The image of the viewer: the page drawing pass fills it, the viewer and the zoom window show it.
SpecViewerImage& SpecViewerPages();

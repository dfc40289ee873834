#include "typeset/SpecViewerImage.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "typeset/SpecValues.h"

namespace {

constexpr QImage::Format PageFormat = QImage::Format_RGB32;

int DotsPerMetre(int ppi) { return static_cast<int>(SpecRound(ppi / 0.0254L)); }

QImage BlankPage(int width, int height, const QColor& colour) {
  QImage page(std::max(1, width), std::max(1, height), PageFormat);
  page.setDotsPerMeterX(DotsPerMetre(SpecViewerPpi));
  page.setDotsPerMeterY(DotsPerMetre(SpecViewerPpi));
  page.fill(colour);
  return page;
}

// A page is mostly runs of one colour. Before zlib sees them its pixels become words: a word
// with the top bit set is a run (that many copies of the pixel after it), any other word counts
// the literal pixels after it. Text rows stay about their raw size; blank rows shrink to a few
// words, which makes the compression several times faster than on the raw rows.
constexpr quint32 RunBit = 0x80000000u;
constexpr qsizetype ShortestRun = 4;

QByteArray Pack(const QImage& page) {
  const auto* pixels = reinterpret_cast<const quint32*>(page.constBits());
  const qsizetype count = page.sizeInBytes() / 4;
  std::vector<quint32> words;
  words.reserve(static_cast<size_t>(count / 8));
  qsizetype literal = 0;  // where the pending literal pixels begin
  auto flushLiterals = [&](qsizetype upTo) {
    if (upTo == literal) return;
    words.push_back(static_cast<quint32>(upTo - literal));
    words.insert(words.end(), pixels + literal, pixels + upTo);
  };
  for (qsizetype i = 0; i < count;) {
    qsizetype j = i + 1;
    while (j < count && pixels[j] == pixels[i]) ++j;
    if (j - i >= ShortestRun) {
      flushLiterals(i);
      words.push_back(RunBit | static_cast<quint32>(j - i));
      words.push_back(pixels[i]);
      literal = j;
    }
    i = j;
  }
  flushLiterals(count);
  return qCompress(reinterpret_cast<const uchar*>(words.data()), static_cast<qsizetype>(words.size() * 4), 1);
}

// False when the words do not make up the page exactly.
bool Unpack(const QByteArray& packed, QImage& page) {
  const QByteArray raw = qUncompress(packed);
  const auto* words = reinterpret_cast<const quint32*>(raw.constData());
  const qsizetype total = raw.size() / 4;
  auto* pixels = reinterpret_cast<quint32*>(page.bits());
  const qsizetype count = page.sizeInBytes() / 4;
  qsizetype at = 0;
  for (qsizetype w = 0; w < total;) {
    const quint32 head = words[w++];
    const qsizetype length = head & ~RunBit;
    if (length > count - at) return false;
    if (head & RunBit) {
      if (w >= total) return false;
      std::fill(pixels + at, pixels + at + length, words[w++]);
    } else {
      if (length > total - w) return false;
      std::copy(words + w, words + w + length, pixels + at);
      w += length;
    }
    at += length;
  }
  return at == count;
}

}  // namespace

void SpecViewerImage::Reset(int width, int pageHeight, const QColor& colour) {
  width_ = std::max(1, width);
  pageHeight_ = std::max(1, pageHeight);
  colour_ = colour;
  slots_.clear();
  for (int i = 0; i < 2; ++i) {
    shownSlot_[i] = -1;
    shown_[i] = QImage();
  }
}

void SpecViewerImage::AppendSlot() {
  Slot slot;
  slot.open = BlankPage(width_, pageHeight_, colour_);
  slots_.push_back(std::move(slot));
}

QImage SpecViewerImage::Decode(const Slot& slot) const {
  if (!slot.open.isNull()) return slot.open;
  QImage page = BlankPage(width_, pageHeight_, colour_);
  if (!Unpack(slot.packed, page)) page.fill(colour_);
  return page;
}

QImage& SpecViewerImage::Open(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.open.isNull()) {
    s.open = Decode(s);
    s.packed.clear();
  }
  for (int& shown : shownSlot_)
    if (shown == slot) shown = -1;
  return s.open;
}

void SpecViewerImage::Paint(int top, int bottom, const std::function<void(QPainter&)>& draw) {
  if (slots_.empty() || bottom < top) return;
  const int first = std::max(0, top / pageHeight_ - (top < 0 ? 1 : 0));
  const int last = std::min(Slots() - 1, bottom / pageHeight_);
  for (int slot = first; slot <= last; ++slot) {
    QImage& page = Open(slot);
    QPainter painter(&page);
    painter.translate(0, -static_cast<qreal>(slot) * pageHeight_);
    draw(painter);
  }
}

void SpecViewerImage::Settle(int slot) {
  const int end = std::min(slot, Slots());
  for (int i = 0; i < end; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.open.isNull()) continue;
    s.packed = Pack(s.open);
    s.open = QImage();
  }
}

QImage SpecViewerImage::PageImage(int slot) const {
  if (slot < 0 || slot >= Slots()) return QImage();
  return Decode(slots_[static_cast<size_t>(slot)]);
}

const QImage& SpecViewerImage::Shown(int slot) const {
  const Slot& s = slots_[static_cast<size_t>(slot)];
  if (!s.open.isNull()) return s.open;
  for (int i = 0; i < 2; ++i)
    if (shownSlot_[i] == slot) return shown_[i];
  // The older of the two decoded areas makes room.
  shown_[1] = std::move(shown_[0]);
  shownSlot_[1] = shownSlot_[0];
  shown_[0] = Decode(s);
  shownSlot_[0] = slot;
  return shown_[0];
}

QRgb SpecViewerImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= Height()) return 0;
  const int slot = y / pageHeight_;
  return Shown(slot).pixel(x, y - slot * pageHeight_);
}

QImage SpecViewerImage::Rows(int top, int height) const {
  QImage rows = BlankPage(width_, height, colour_);
  const int bytesPerLine = static_cast<int>(rows.bytesPerLine());
  for (int y = std::max(top, 0); y < std::min(top + height, Height()); ++y) {
    const int slot = y / pageHeight_;
    std::copy_n(Shown(slot).constScanLine(y - slot * pageHeight_), bytesPerLine, rows.scanLine(y - top));
  }
  return rows;
}

size_t SpecViewerImage::StoredBytes() const {
  size_t bytes = 0;
  for (const Slot& s : slots_) bytes += s.open.isNull() ? static_cast<size_t>(s.packed.size()) : static_cast<size_t>(s.open.sizeInBytes());
  return bytes;
}

const QPaintDevice* SpecViewerImage::Canvas() {
  static const QImage canvas = BlankPage(1, 1, Qt::white);
  return &canvas;
}

SpecViewerImage& SpecViewerPages() {
  static SpecViewerImage image;
  return image;
}

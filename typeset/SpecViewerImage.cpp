#include "typeset/SpecViewerImage.h"

#include <QPainter>


#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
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

// A finished page is stored as colour numbers:
//
//   count (1 byte), count colours (4 bytes each), then per row:
//     0                the row repeats the row above (blank rows between text lines)
//     1 + runs         the row's pixels: a byte c < 128 is followed by c + 1 literal pixels, a
//                      byte c >= 128 by one pixel that stands c - 125 times
//   a pixel is its colour's number, or Escape and its 4 bytes when the palette is full
//
// A page of text holds a few hundred colours (the edges of letters), most pixels in a few of them,
// and its blank rows and gaps fold into runs: about a twentieth of its pixels' bytes remains, read
// and written in one pass each. A general compressor after it would halve that again, but took
// longer than drawing the page.
constexpr int Escape = 255;
constexpr int ShortestRun = 3;
constexpr int LongestRun = 130;
constexpr int LongestLiteral = 128;

// The numbers of the first 255 colours met on a page.
class Palette {
 public:
  int Number(quint32 colour) {
    if (colour == last_ && lastNumber_ >= 0) return lastNumber_;
    size_t at = (colour * 2654435761u) >> (32 - HashBits);
    while (used_[at]) {
      if (keys_[at] == colour) return Remember(colour, numbers_[at]);
      at = (at + 1) & (HashSize - 1);
    }
    if (colours_.size() == Escape) return Remember(colour, Escape);
    used_[at] = true;
    keys_[at] = colour;
    numbers_[at] = static_cast<int>(colours_.size());
    colours_.push_back(colour);
    return Remember(colour, numbers_[at]);
  }
  const std::vector<quint32>& Colours() const { return colours_; }

 private:
  int Remember(quint32 colour, int number) {
    last_ = colour;
    lastNumber_ = number;
    return number;
  }
  static constexpr int HashBits = 10;
  static constexpr size_t HashSize = size_t{1} << HashBits;
  bool used_[HashSize] = {};
  quint32 keys_[HashSize] = {};
  int numbers_[HashSize] = {};
  std::vector<quint32> colours_;
  quint32 last_ = 0;
  int lastNumber_ = -1;
};

uchar* PutColour(quint32 colour, uchar* out) {
  for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<uchar>(colour >> shift);
  return out;
}

uchar* PutPixel(quint32 colour, Palette& palette, uchar* out) {
  const int number = palette.Number(colour);
  *out++ = static_cast<uchar>(number);
  return number == Escape ? PutColour(colour, out) : out;
}

// The bytes a row of width pixels takes at most: its kind, a count for every longest literal
// and every pixel spelt out.
size_t MostRowBytes(int width) { return 2 + static_cast<size_t>(width) / LongestLiteral + static_cast<size_t>(width) * 5; }

uchar* PutRow(const quint32* pixels, int width, Palette& palette, uchar* out) {
  int literal = 0;  // where the pending literal pixels begin
  auto flushLiterals = [&](int upTo) {
    while (literal < upTo) {
      const int n = std::min(LongestLiteral, upTo - literal);
      *out++ = static_cast<uchar>(n - 1);
      for (int k = 0; k < n; ++k) out = PutPixel(pixels[literal + k], palette, out);
      literal += n;
    }
  };
  for (int i = 0; i < width;) {
    const quint32 colour = pixels[i];
    int j = i + 1;
    const int end = std::min(width, i + LongestRun);
    while (j < end && pixels[j] == colour) ++j;
    if (j - i >= ShortestRun) {
      flushLiterals(i);
      *out++ = static_cast<uchar>(j - i + 125);
      out = PutPixel(colour, palette, out);
      literal = j;
    }
    i = j;
  }
  flushLiterals(width);
  return out;
}

QByteArray Pack(const QImage& page) {
  const int width = page.width();
  const int height = page.height();
  Palette palette;
  // The rows are gathered in a buffer the packing thread keeps, large enough for any page of
  // this size, so only the stored bytes are new.
  static thread_local std::vector<uchar> rows;
  const size_t most = MostRowBytes(width) * static_cast<size_t>(height);
  if (rows.size() < most) rows.resize(most);
  uchar* out = rows.data();
  const quint32* above = nullptr;
  for (int y = 0; y < height; ++y) {
    const auto* pixels = reinterpret_cast<const quint32*>(page.constScanLine(y));
    if (above && std::equal(pixels, pixels + width, above)) {
      *out++ = 0;
      continue;
    }
    *out++ = 1;
    out = PutRow(pixels, width, palette, out);
    above = pixels;
  }
  const std::vector<quint32>& colours = palette.Colours();
  const size_t length = static_cast<size_t>(out - rows.data());
  QByteArray packed(static_cast<qsizetype>(1 + colours.size() * 4 + length), Qt::Uninitialized);
  auto* head = reinterpret_cast<uchar*>(packed.data());
  *head++ = static_cast<uchar>(colours.size());
  for (quint32 colour : colours) head = PutColour(colour, head);
  std::copy(rows.data(), out, head);
  return packed;
}

// One thread packs the settled pages, in the order they come, beside the drawing, and fills the
// bitmaps of packed pages with the page colour again for the pages to come.
class Packer {
 public:
  static Packer& Get() {
    static Packer packer;
    return packer;
  }
  std::future<QByteArray> Add(const QImage& page) {
    Job job;
    job.page = page;
    std::future<QByteArray> packed = job.done.get_future();
    Queue(std::move(job));
    return packed;
  }
  // Takes a bitmap nobody else draws on; it comes back from Blank filled with colour.
  void Recycle(QImage page, const QColor& colour) {
    Job job;
    job.page = std::move(page);
    job.fill = colour;
    Queue(std::move(job));
  }
  // A bitmap of that size filled with colour, or a null image when none is ready.
  QImage Blank(int width, int height, const QColor& colour) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!blank_.empty()) {
      Filled filled = std::move(blank_.back());
      blank_.pop_back();
      if (filled.colour == colour && filled.page.width() == width && filled.page.height() == height) return filled.page;
    }
    return QImage();
  }
  ~Packer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  struct Job {
    QImage page;
    std::promise<QByteArray> done;
    std::optional<QColor> fill;  // a bitmap to fill, not a page to pack
  };
  struct Filled {
    QImage page;
    QColor colour;
  };
  // Filled bitmaps kept at most: enough for the pages packed at once, the two drawn on and those
  // on their way back, so that none is given back to the system only to be mapped afresh.
  static constexpr size_t MostBlank = 8;

  Packer() : thread_([this] { Run(); }) {}
  void Queue(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (job.fill) {
        job.page.fill(*job.fill);
        std::lock_guard<std::mutex> lock(mutex_);
        if (blank_.size() < MostBlank) blank_.push_back({std::move(job.page), *job.fill});
        continue;
      }
      QByteArray packed = Pack(job.page);
      // The pixels are let go before the page is reported done, so that the bitmap is the
      // viewer's alone again when it takes the packed bytes.
      job.page = QImage();
      job.done.set_value(std::move(packed));
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Filled> blank_;
  bool stop_ = false;
  std::thread thread_;
};

// Reads packed pixels; false when the bytes run out or hold a number outside the palette.
class PixelReader {
 public:
  PixelReader(const uchar* bytes, qsizetype size) : bytes_(bytes), size_(size) {}
  bool Palette() {
    if (!Byte(count_) || count_ * 4 > size_ - at_) return false;
    for (int i = 0; i < count_; ++i) Colour(colours_[i]);
    return true;
  }
  bool Byte(int& value) {
    if (at_ >= size_) return false;
    value = bytes_[at_++];
    return true;
  }
  bool Pixel(quint32& colour) {
    int number = 0;
    if (!Byte(number)) return false;
    if (number == Escape) return size_ - at_ >= 4 && Colour(colour);
    if (number >= count_) return false;
    colour = colours_[number];
    return true;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  bool Colour(quint32& colour) {
    const uchar* c = bytes_ + at_;
    colour = c[0] | (quint32{c[1]} << 8) | (quint32{c[2]} << 16) | (quint32{c[3]} << 24);
    at_ += 4;
    return true;
  }
  const uchar* bytes_;
  qsizetype size_;
  qsizetype at_ = 0;
  int count_ = 0;
  quint32 colours_[Escape] = {};
};

// False when the bytes do not make up the page exactly.
bool Unpack(const QByteArray& packed, QImage& page) {
  PixelReader in(reinterpret_cast<const uchar*>(packed.constData()), packed.size());
  if (!in.Palette()) return false;
  const int width = page.width();
  for (int y = 0; y < page.height(); ++y) {
    auto* pixels = reinterpret_cast<quint32*>(page.scanLine(y));
    int kind = 0;
    if (!in.Byte(kind) || kind > 1 || (kind == 0 && y == 0)) return false;
    if (kind == 0) {
      const auto* above = reinterpret_cast<const quint32*>(page.constScanLine(y - 1));
      std::copy(above, above + width, pixels);
      continue;
    }
    for (int x = 0; x < width;) {
      int c = 0;
      if (!in.Byte(c)) return false;
      const bool run = c >= LongestLiteral;
      const int n = run ? c - 125 : c + 1;
      if (n > width - x) return false;
      for (int k = 0; k < n; ++k) {
        if ((!run || k == 0) && !in.Pixel(pixels[x + k])) return false;
        if (run && k > 0) pixels[x + k] = pixels[x];
      }
      x += n;
    }
  }
  return in.AtEnd();
}

}  // namespace

void SpecViewerImage::Reset(int width, int pageHeight, const QColor& colour) {
  width_ = std::max(1, width);
  pageHeight_ = std::max(1, pageHeight);
  colour_ = colour;
  Collect(true);
  slots_.clear();
  for (int i = 0; i < 2; ++i) {
    shownSlot_[i] = -1;
    shown_[i] = QImage();
  }
}

void SpecViewerImage::AppendSlot() {
  Collect(false);
  Slot slot;
  // The bitmap of a page packed before, filled again by the packing thread: a fresh one costs a
  // page fault for every few kilobytes of it, more than the drawing of a page of text.
  slot.open = Packer::Get().Blank(width_, pageHeight_, colour_);
  if (slot.open.isNull()) slot.open = BlankPage(width_, pageHeight_, colour_);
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
  if (s.packing.valid()) {
    // Drawn on again while it was being packed: it stays open and the packed pixels go.
    s.packing.wait();
    s.packing = std::future<QByteArray>();
    packing_.erase(std::find(packing_.begin(), packing_.end(), slot));
  }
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
    if (s.open.isNull() || s.packing.valid()) continue;
    // The packer reads its own reference to the pixels; nothing draws on a settled area unless it
    // is opened again, which waits for the packer first.
    s.packing = Packer::Get().Add(s.open);
    packing_.push_back(i);
  }
  Collect(false);
  while (packing_.size() > MostPacking) {
    Packed(packing_.front());
    packing_.pop_front();
  }
}

void SpecViewerImage::SettleAll() {
  Settle(Slots());
  Collect(true);
}

void SpecViewerImage::Packed(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.packed = s.packing.get();
  s.packing = std::future<QByteArray>();
  Packer::Get().Recycle(std::move(s.open), colour_);
  s.open = QImage();
}

void SpecViewerImage::Collect(bool wait) {
  while (!packing_.empty()) {
    const int slot = packing_.front();
    std::future<QByteArray>& packing = slots_[static_cast<size_t>(slot)].packing;
    if (!wait && packing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Packed(slot);
    packing_.pop_front();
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

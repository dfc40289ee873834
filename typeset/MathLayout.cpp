#include "typeset/MathLayout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "foundation/TextBoundary.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecValues.h"

namespace {

// An index is drawn at this part of the size of what it stands on (down to the second level).
constexpr long double ScriptScale = 0.7L;
// Measured sizes the cache holds before it starts again.
constexpr int TextWidthCacheBound = 200000;

bool gCacheEnabled = true;
unsigned gCacheGeneration = 0;

int DeviceDpi(const QPaintDevice* device) { return device ? device->logicalDpiY() : 96; }

QFontMetricsF Metrics(const QFont& font, const QPaintDevice* device) {
  return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

// The text that names a font on a device. QFont::key spells out every attribute each time it is
// asked, which cost more than a measurement taken from the cache; the few fonts a line is set in
// keep their keys here and are told apart by comparing the fonts.
const QString& FontKey(const QFont& font, const QPaintDevice* device) {
  struct Known {
    QFont font;
    int dpi = 0;
    QString key;
  };
  static Known known[8];
  static int next = 0;
  const int dpi = DeviceDpi(device);
  for (const Known& k : known)
    if (!k.key.isEmpty() && k.dpi == dpi && k.font == font) return k.key;
  Known& k = known[next];
  next = (next + 1) % 8;
  k.font = font;
  k.dpi = dpi;
  k.key = font.key() + QChar(1) + QString::number(dpi);
  return k.key;
}

// A measured width: the font on its device and the text.
struct WidthKey {
  QString font, text;
  bool operator==(const WidthKey& other) const { return text == other.text && font == other.font; }
};
size_t qHash(const WidthKey& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

QHash<WidthKey, qreal>& WidthCache() {
  static QHash<WidthKey, qreal> cache;
  return cache;
}

// The parts of a font's height above and below its middle line (half the x-height above the
// base line), and how far the base line lies below the top.
struct FontHeights {
  long double above, below, ascent;
};

FontHeights Heights(const QFont& font, const QPaintDevice* device) {
  static QHash<QString, FontHeights> known;
  const QString& key = FontKey(font, device);
  const auto hit = known.constFind(key);
  if (hit != known.constEnd()) return *hit;
  const QFontMetricsF fm = Metrics(font, device);
  const long double axis = fm.xHeight() / 2.0L;
  const FontHeights h{fm.ascent() - axis, fm.descent() + axis, fm.ascent()};
  if (known.size() >= TextWidthCacheBound) known.clear();
  known.insert(key, h);
  return h;
}

// Qt's font engine keeps the pictures of letters up to 64 pixels high; larger letters are drawn
// from their outlines, some fifty times slower, and QT_MAX_CACHED_GLYPH_SIZE moves only the paint
// engine's side of that limit: set above 64, the engine looks in the cache for letters the font
// engine never put there and draws nothing. The printer's page pictures set body text at about
// 100 pixels a letter, so larger letters on a picture are drawn here from pictures of their own,
// each made once from the font (QRawFont::alphaMapForGlyph renders any size), whatever the
// environment says.
constexpr qreal CachedLetterLimit = 64;
// What the letter pictures may hold before they are made afresh.
constexpr qint64 LetterPictureBytes = 96LL << 20;

bool BeyondGlyphCache(const QPainter& painter, const QFont& font) {
  const QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * DeviceDpi(painter.device()) / 72.0;
  return pixels * std::sqrt(std::abs(painter.combinedTransform().determinant())) > CachedLetterLimit;
}

struct LetterKey {
  QString family;
  int weight = 0;
  int style = 0;
  qreal pixels = 0;
  quint32 glyph = 0;
  QRgb ink = 0;
  bool operator==(const LetterKey& o) const {
    return glyph == o.glyph && pixels == o.pixels && ink == o.ink && weight == o.weight && style == o.style && family == o.family;
  }
};
size_t qHash(const LetterKey& k, size_t seed = 0) { return qHashMulti(seed, k.family, k.weight, k.style, k.pixels, k.glyph, k.ink); }

struct LetterPicture {
  QImage image;   // the letter in its ink, premultiplied
  QPoint offset;  // of the picture's corner from the letter's origin on the baseline
};

class LetterPictures {
 public:
  const LetterPicture& Get(const QRawFont& font, quint32 glyph, const QColor& ink) {
    const LetterKey key{font.familyName(), font.weight(), static_cast<int>(font.style()), font.pixelSize(), glyph, ink.rgba()};
    if (auto it = pictures_.constFind(key); it != pictures_.constEnd()) return *it;
    if (bytes_ > LetterPictureBytes) {
      pictures_.clear();
      bytes_ = 0;
    }
    // The map's bytes are the coverage (8-bit forms) or its pixels' alpha (a colour font).
    QImage alpha = font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    const bool bytes = alpha.depth() == 8;
    if (!bytes) alpha = alpha.convertToFormat(QImage::Format_ARGB32);
    QImage picture(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < alpha.height(); ++y) {
      const uchar* from = alpha.constScanLine(y);
      auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < alpha.width(); ++x) {
        const int cover = bytes ? from[x] : qAlpha(reinterpret_cast<const QRgb*>(from)[x]);
        to[x] = qPremultiply(qRgba(ink.red(), ink.green(), ink.blue(), cover * ink.alpha() / 255));
      }
    }
    const QRectF box = font.boundingRect(glyph);
    bytes_ += picture.sizeInBytes();
    return *pictures_.insert(key, {picture, QPoint(qFloor(box.x()), qFloor(box.y()))});
  }

 private:
  QHash<LetterKey, LetterPicture> pictures_;
  qint64 bytes_ = 0;
};

// The text with its baseline starting at 'at', as drawText draws it: the shaped letters from
// their pictures, then the underline and the strike-out. Under a turning or scaling transform
// the letters are filled from their outlines instead.
void DrawOwnLetters(QPainter& painter, const QPointF& at, const QFont& font, const QString& text) {
  const QFont onDevice(font, painter.device());
  const QColor ink = painter.pen().color();
  if (painter.combinedTransform().type() > QTransform::TxTranslate) {
    QPainterPath outline;
    outline.addText(at, onDevice, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(outline, ink);
    painter.restore();
    return;
  }
  static LetterPictures pictures;
  static std::mutex guard;
  const std::lock_guard<std::mutex> lock(guard);
  QTextLayout layout(text, onDevice, painter.device());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  const QPointF origin(at.x(), at.y() - line.ascent());
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
      const LetterPicture& letter = pictures.Get(raw, glyphs[g], ink);
      if (letter.image.isNull()) continue;
      painter.drawImage(QPointF(std::round(origin.x() + places[g].x()) + letter.offset.x(),
                                std::round(origin.y() + places[g].y()) + letter.offset.y()),
                        letter.image);
    }
  }
  if (onDevice.underline() || onDevice.strikeOut()) {
    const QFontMetricsF metrics(onDevice, painter.device());
    const qreal width = line.naturalTextWidth();
    if (onDevice.underline()) painter.fillRect(QRectF(at.x(), at.y() + metrics.underlinePos(), width, metrics.lineWidth()), ink);
    if (onDevice.strikeOut()) painter.fillRect(QRectF(at.x(), at.y() - metrics.strikeOutPos(), width, metrics.lineWidth()), ink);
  }
}

void SetColour(QPainter& painter, const QColor& colour) { painter.setPen(colour.isValid() ? colour : QColor(Qt::black)); }

}  // namespace

TFormulaBox FontBox(const TFormulaContext& ctx) {
  const FontHeights h = Heights(ctx.Font({}, false, false, false), ctx.device);
  return {0, h.above, h.below};
}

long double CachedTextWidth(const QFont& font, const QPaintDevice* device, const QString& text) {
  if (text.isEmpty()) return 0;
  if (!gCacheEnabled) return Metrics(font, device).horizontalAdvance(text);
  const WidthKey key{FontKey(font, device), text};
  QHash<WidthKey, qreal>& cache = WidthCache();
  const auto hit = cache.constFind(key);
  if (hit != cache.constEnd()) return *hit;
  if (cache.size() >= TextWidthCacheBound) ClearTextWidthCache();
  const qreal width = Metrics(font, device).horizontalAdvance(text);
  cache.insert(key, width);
  return width;
}

void SetTextWidthCacheEnabled(bool enabled) { gCacheEnabled = enabled; }

void ClearTextWidthCache() {
  WidthCache().clear();
  ++gCacheGeneration;
}

bool TextWidthCacheEnabled() { return gCacheEnabled; }

unsigned TextWidthCacheGeneration() { return gCacheGeneration; }

QFont TFormulaContext::Font(const QString& face, bool bold, bool italic, bool underline) const {
  QFont font(face.isEmpty() ? family : face);
  long double size = pointSize;
  for (int level = 0; level < std::min(scriptLevel, 2); ++level) size *= ScriptScale;
  // A size correction may leave nothing to draw; one point is the least a font is given.
  font.setPointSizeF(static_cast<qreal>(std::max<long double>(size, 1.0L)));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

namespace {
std::map<const QPaintDevice*, long double>& DeviceSpaceUnits() {
  static std::map<const QPaintDevice*, long double> units;
  return units;
}

struct LayoutHeights {
  const QPaintDevice* reference;
  long double sizeScale, heightScale;
};
std::map<const QPaintDevice*, LayoutHeights>& DeviceLayoutHeights() {
  static std::map<const QPaintDevice*, LayoutHeights> devices;
  return devices;
}
const LayoutHeights* LayoutHeightsOf(const QPaintDevice* device) {
  if (DeviceLayoutHeights().empty()) return nullptr;
  const auto own = DeviceLayoutHeights().find(device);
  return own == DeviceLayoutHeights().end() ? nullptr : &own->second;
}
}  // namespace

void SetDeviceLayoutHeights(const QPaintDevice* device, const QPaintDevice* reference, long double sizeScale,
                            long double heightScale) {
  if (reference && sizeScale > 0 && heightScale > 0)
    DeviceLayoutHeights()[device] = {reference, sizeScale, heightScale};
  else
    DeviceLayoutHeights().erase(device);
}

bool HasDeviceLayoutHeights(const QPaintDevice* device) { return LayoutHeightsOf(device) != nullptr; }

void SetDeviceSpaceUnit(const QPaintDevice* device, long double unit) {
  if (unit > 0)
    DeviceSpaceUnits()[device] = unit;
  else
    DeviceSpaceUnits().erase(device);
}

long double TFormulaContext::SpaceUnit() const {
  if (spaceUnit > 0) return spaceUnit;
  if (!DeviceSpaceUnits().empty()) {
    const auto own = DeviceSpaceUnits().find(device);
    if (own != DeviceSpaceUnits().end()) return own->second;
  }
  return (device ? device->logicalDpiX() : 96) / 96.0L;
}

TFormulaContext TFormulaContext::Script() const {
  TFormulaContext script = *this;
  ++script.scriptLevel;
  return script;
}

long double TFormulaContext::Em() const {
  long double size = pointSize;
  for (int level = 0; level < std::min(scriptLevel, 2); ++level) size *= ScriptScale;
  return std::max<long double>(size, 1.0L) * DeviceDpi(device) / 72.0L;
}

long double TFormulaContext::Rule() const { return std::max<long double>(Em() * 0.06L, 0.6L); }

TFormulaElement::TFormulaElement() : Colour(FormulaColour) {}

namespace {
bool SameContext(const TFormulaContext& a, const TFormulaContext& b) {
  return a.family == b.family && a.pointSize == b.pointSize && a.device == b.device && a.spaceUnit == b.spaceUnit &&
         a.scriptLevel == b.scriptLevel;
}
}  // namespace

TFormulaBox TFormulaElement::Measure(const TFormulaContext& ctx) const {
  if (measured_ && SameContext(measuredFor_, ctx)) return box_;
  box_ = Compute(ctx);
  measuredFor_ = ctx;
  measured_ = true;
  return box_;
}

TFormulaBox TFormulaElement::MeasureHeights(const TFormulaContext& ctx) const {
  if (measured_ && SameContext(measuredFor_, ctx)) return box_;
  if (heightsMeasured_ && SameContext(heightsFor_, ctx)) return heights_;
  heights_ = ComputeHeights(ctx);
  heightsFor_ = ctx;
  heightsMeasured_ = true;
  return heights_;
}

QColor TFormulaElement::Ink() const { return Colour.isValid() ? Colour : QColor(Qt::black); }

TFormulaText::TFormulaText(const std::string& cp1251, Style style, const std::string& face)
    : text_(ToQt(cp1251)), style_(style), face_(ToQt(face)) {}

TFormulaText::TFormulaText(const QString& text, Style style, const QString& face)
    : text_(text), style_(style), face_(face) {}

std::string FormulaSymbolFace;

std::unique_ptr<TFormulaText> TFormulaText::Symbol(const QString& text, Style style) {
  return std::make_unique<TFormulaText>(text, style, ToQt(FormulaSymbolFace));
}

TFormulaBox TFormulaText::Compute(const TFormulaContext& ctx) const {
  const QFont font = ctx.Font(face_, style_.bold, style_.italic, style_.underline);
  const FontHeights h = Heights(font, ctx.device);
  return {CachedTextWidth(font, ctx.device, text_), h.above, h.below};
}

TFormulaBox TFormulaText::ComputeHeights(const TFormulaContext& ctx) const {
  const FontHeights h = Heights(ctx.Font(face_, style_.bold, style_.italic, style_.underline), ctx.device);
  return {0, h.above, h.below};
}

void TFormulaText::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const QFont font = ctx.Font(face_, style_.bold, style_.italic, style_.underline);
  painter.setFont(font);
  SetColour(painter, Colour);
  const QPointF at(static_cast<qreal>(left), static_cast<qreal>(top + Heights(font, ctx.device).ascent));
  if (BeyondGlyphCache(painter, font))
    DrawOwnLetters(painter, at, font, text_);
  else
    painter.drawText(at, text_);
}

void TFormulaElement::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  const long double width = Measure(ctx).width;
  const QString text = PlainText();
  if (!text.isEmpty() || width > 0) out.push_back({text, left, width});
}

// Each word and each run of blanks of the text at the place its letters are drawn: the advance
// of the letters before it, measured as the text is shaped.
void TFormulaText::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  const QFontMetricsF metrics = Metrics(ctx.Font(face_, style_.bold, style_.italic, style_.underline), ctx.device);
  qsizetype from = 0;
  long double at = 0;
  while (from < text_.size()) {
    const bool blank = text_[from].isSpace();
    qsizetype end = from;
    while (end < text_.size() && text_[end].isSpace() == blank) ++end;
    const long double to = end == text_.size() ? Measure(ctx).width : metrics.horizontalAdvance(text_.left(end));
    out.push_back({text_.mid(from, end - from), left + at, to - at});
    at = to;
    from = end;
  }
}

void TFormulaSpace::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  if (units_ > 0) out.push_back({QStringLiteral(" "), left, Measure(ctx).width});
}

TFormulaBox TFormulaSpace::Compute(const TFormulaContext& ctx) const {
  const FontHeights h = Heights(ctx.Font({}, false, false, false), ctx.device);
  return {units_ * ctx.SpaceUnit(), h.above, h.below};
}

TFormulaScripts::TFormulaScripts(TFormulaPtr base, TFormulaPtr upper, TFormulaPtr lower)
    : base_(std::move(base)), upper_(std::move(upper)), lower_(std::move(lower)) {}

void TFormulaScripts::Shifts(const TFormulaContext& ctx, TFormulaBox& base, TFormulaBox& up, TFormulaBox& low,
                             long double& upShift, long double& lowShift) const {
  base = base_->Measure(ctx);
  const TFormulaContext script = ctx.Script();
  up = upper_ ? upper_->Measure(script) : TFormulaBox{};
  low = lower_ ? lower_->Measure(script) : TFormulaBox{};
  // An upper index stands a third of an em over the base's middle line, or higher on a tall base
  // (a bracket, a big sign) so that its top stays near the base's top; a lower index likewise
  // under it. With both, they keep a tenth of an em apart.
  const long double em = ctx.Em();
  upShift = std::max(0.32L * em, base.above - up.above * 0.9L);
  lowShift = std::max(0.28L * em, base.below - low.below * 0.9L);
  if (upper_ && lower_) {
    const long double gap = (lowShift - low.above) + (upShift - up.below);
    if (gap < 0.1L * em) {
      upShift += (0.1L * em - gap) / 2;
      lowShift += (0.1L * em - gap) / 2;
    }
  }
}

TFormulaBox TFormulaScripts::Compute(const TFormulaContext& ctx) const {
  TFormulaBox base, up, low;
  long double upShift = 0, lowShift = 0;
  Shifts(ctx, base, up, low, upShift, lowShift);
  TFormulaBox box = base;
  box.width = base.width + std::max(up.width, low.width);
  if (upper_) box.above = std::max(base.above, upShift + up.above);
  if (lower_) box.below = std::max(base.below, lowShift + low.below);
  return box;
}

void TFormulaScripts::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  TFormulaBox base, up, low;
  long double upShift = 0, lowShift = 0;
  Shifts(ctx, base, up, low, upShift, lowShift);
  const long double middle = top + Measure(ctx).above;
  base_->Draw(painter, left, middle - base.above, ctx);
  const TFormulaContext script = ctx.Script();
  if (upper_) upper_->Draw(painter, left + base.width, middle - upShift - up.above, script);
  if (lower_) lower_->Draw(painter, left + base.width, middle + lowShift - low.above, script);
}

void TFormulaChain::Append(TFormulaPtr element) {
  if (element) elements_.push_back(std::move(element));
}

TFormulaBox TFormulaChain::Compute(const TFormulaContext& ctx) const {
  if (elements_.empty()) {
    // An empty chain is as high as its font.
    const FontHeights h = Heights(ctx.Font({}, false, false, false), ctx.device);
    return {0, h.above, h.below};
  }
  TFormulaBox box;
  for (const TFormulaPtr& e : elements_) {
    const TFormulaBox b = e->Measure(ctx);
    box.width += b.width;
    box.above = std::max(box.above, b.above);
    box.below = std::max(box.below, b.below);
  }
  return box;
}

TFormulaBox TFormulaChain::ComputeHeights(const TFormulaContext& ctx) const {
  if (elements_.empty()) return Compute(ctx);
  TFormulaBox box;
  for (const TFormulaPtr& e : elements_) {
    const TFormulaBox b = e->MeasureHeights(ctx);
    box.above = std::max(box.above, b.above);
    box.below = std::max(box.below, b.below);
  }
  return box;
}

void TFormulaChain::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const long double middle = top + MeasureHeights(ctx).above;
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Nothing stands after the last element: its width is not needed.
    const bool last = i + 1 == elements_.size();
    const TFormulaBox b = last ? elements_[i]->MeasureHeights(ctx) : elements_[i]->Measure(ctx);
    elements_[i]->Draw(painter, left, middle - b.above, ctx);
    left += b.width;
  }
}

void TFormulaChain::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  for (const TFormulaPtr& element : elements_) {
    element->TellLetters(left, ctx, out);
    left += element->Measure(ctx).width;
  }
}

void TFormulaScripts::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  const long double width = base_ ? base_->Measure(ctx).width : 0;
  if (base_) base_->TellLetters(left, ctx, out);
  // The indices read on from the base (x2, xi), one after the other as they stand one over the
  // other.
  QString indices;
  for (const TFormulaPtr* index : {&upper_, &lower_})
    if (*index) indices += (*index)->PlainText();
  const long double rest = Measure(ctx).width - width;
  if (!indices.isEmpty() || rest > 0) out.push_back({indices, left + width, rest});
}

QString TFormulaScripts::PlainText() const {
  QString text = base_ ? base_->PlainText() : QString();
  for (const TFormulaPtr* index : {&upper_, &lower_})
    if (*index) text += (*index)->PlainText();
  return text;
}

QString TFormulaChain::PlainText() const {
  QString text;
  for (const TFormulaPtr& element : elements_)
    if (element) text += element->PlainText();
  return text;
}

namespace {

// How much smaller than its context a formula is set on a device that takes another device's
// line heights: as high as the reference device sets it, scaled (the printer's letters are set
// at their own size across the page, which is more than the viewer's line heights give them
// down the page; a root or a fraction fills its line and would reach into the next). 1 elsewhere.
long double LayoutFit(const TFormulaContext& ctx) {
  const LayoutHeights* layout = LayoutHeightsOf(ctx.device);
  if (!layout || ctx.pointSize <= 0) return 1.0L;
  const long double size = ctx.pointSize / layout->sizeScale;
  const long double whole = SpecRound(size);
  const long double reference = std::abs(size - whole) < 0.25L ? whole : size;
  const long double fit = reference * DeviceDpi(layout->reference) * layout->heightScale /
                          (ctx.pointSize * DeviceDpi(ctx.device));
  return std::min(1.0L, fit);
}

// A formula of a laid-out line, set at the size its device's line heights give it.
class TFormulaFitted : public TFormulaElement {
 public:
  explicit TFormulaFitted(TFormulaPtr inner) : inner_(std::move(inner)) {}
  TFormulaBox Compute(const TFormulaContext& ctx) const override { return inner_->Measure(Fitted(ctx)); }
  TFormulaBox ComputeHeights(const TFormulaContext& ctx) const override { return inner_->MeasureHeights(Fitted(ctx)); }
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override {
    inner_->Draw(painter, left, top, Fitted(ctx));
  }
  QString PlainText() const override { return inner_->PlainText(); }
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override {
    inner_->TellLetters(left, Fitted(ctx), out);
  }

 private:
  static TFormulaContext Fitted(const TFormulaContext& ctx) {
    TFormulaContext fitted = ctx;
    fitted.pointSize = ctx.pointSize * LayoutFit(ctx);
    return fitted;
  }
  TFormulaPtr inner_;
};

// Letters and blanks keep their size; whatever else a line holds is a formula.
TFormulaPtr FittedIfFormula(TFormulaPtr element) {
  if (!element || dynamic_cast<const TFormulaText*>(element.get()) || dynamic_cast<const TFormulaSpace*>(element.get()))
    return element;
  return std::make_unique<TFormulaFitted>(std::move(element));
}

}  // namespace

TFormulaLine::TFormulaLine(TFormulaPtr element, const std::string& face, long double pointSize,
                           const QPaintDevice* device)
    : element_(std::move(element)) {
  ctx_.family = ToQt(face.empty() ? SpecDefaultFace() : face);
  ctx_.pointSize = pointSize;
  ctx_.device = device;
  if (!element_) element_ = std::make_unique<TFormulaChain>();
  // Only a device that takes another's line heights sets formulas at a size of their own.
  if (!HasDeviceLayoutHeights(device)) return;
  if (auto* chain = dynamic_cast<TFormulaChain*>(element_.get())) {
    for (TFormulaPtr& part : chain->Release()) chain->Append(FittedIfFormula(std::move(part)));
  } else {
    element_ = FittedIfFormula(std::move(element_));
  }
}

TFormulaBox TFormulaLine::Box() const { return element_->Measure(ctx_); }

int TFormulaLine::Width() const { return static_cast<int>(SpecRound(Box().width)); }

TFormulaContext TFormulaLine::LayoutContext() const {
  const LayoutHeights* layout = LayoutHeightsOf(ctx_.device);
  if (!layout) return ctx_;
  TFormulaContext reference = ctx_;
  reference.device = layout->reference;
  reference.spaceUnit = 0;
  // The sizes a page image is drawn at are whole points times the scale: the reference gets the
  // whole points it was scaled from, so its font is hinted as that device hints it.
  const long double size = ctx_.pointSize / layout->sizeScale;
  const long double whole = SpecRound(size);
  reference.pointSize = std::abs(size - whole) < 0.25L ? whole : size;
  return reference;
}

long double TFormulaLine::LayoutScale() const {
  const LayoutHeights* layout = LayoutHeightsOf(ctx_.device);
  return layout ? layout->heightScale : 1.0L;
}

long double TFormulaLine::LayoutMiddle() const { return element_->MeasureHeights(LayoutContext()).above; }

// A scaled height is the reference's whole pixels scaled: the reference device stacks its lines
// by whole pixels too.
int TFormulaLine::Height() const {
  const TFormulaBox box = element_->MeasureHeights(LayoutContext());
  const long double scale = LayoutScale();
  if (scale == 1.0L) return static_cast<int>(SpecRound(box.Height()));
  return static_cast<int>(SpecRound(SpecRound(box.Height()) * scale));
}

int TFormulaLine::MiddleOffset() const {
  const long double scale = LayoutScale();
  if (scale == 1.0L) return static_cast<int>(SpecRound(LayoutMiddle()));
  return static_cast<int>(SpecRound(SpecRound(LayoutMiddle()) * scale));
}

int TFormulaLine::LetterTop() const {
  return static_cast<int>(SpecRound(element_->MeasureHeights(ctx_).above - FontBox(ctx_).above));
}

int TFormulaLine::LetterHeight() const { return static_cast<int>(SpecRound(FontBox(ctx_).Height())); }

std::vector<TFormulaLetters> TFormulaLine::Letters(int x, bool rightAligned) const {
  std::vector<TFormulaLetters> letters;
  element_->TellLetters(rightAligned ? x - Box().width : x, ctx_, letters);
  return letters;
}

void TFormulaLine::Draw(QPainter& painter, int x, int y, bool rightAligned) const {
  const long double left = rightAligned ? x - Box().width : x;
  painter.save();
  element_->Draw(painter, left, y, ctx_);
  painter.restore();
}

#pragma once
// The formula layer: every text of a special-set page is measured and drawn as a chain of
// elements, styled texts and formulas, on a paint device (the viewer's 96-ppi image, the
// 600-dpi measuring page, a printer page). An element knows its box for a font on a device:
// its width, and its height split at its middle line (the line a fraction bar or a minus sign
// stands on), so that elements of one chain line up on their middle lines.
//
// Each element takes the colour FormulaColour holds when it is made (an invalid colour: the
// chain's default, black) and draws in it.
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QPaintDevice;
class QPainter;

// The font a chain is measured and drawn with, and the device it is measured for.
struct TFormulaContext {
  QString family;              // the chain's face; a text element may name its own
  long double pointSize = 12;  // at the device's resolution
  const QPaintDevice* device = nullptr;
  // Pixels of one unit of Space(n): the device's pixels per point times 72/96, one pixel on a
  // 96-ppi device; a chain drawn with scaled font sizes sets its own.
  long double spaceUnit = 0;
  int scriptLevel = 0;  // 0 for the base line, 1 for an index, 2 for an index of an index

  // The QFont of a face and style at this context's size (sub- and superscripts smaller).
  QFont Font(const QString& face, bool bold, bool italic, bool underline) const;
  long double SpaceUnit() const;
  TFormulaContext Script() const;
  // The font's size in device pixels at this level (an em), and the thickness of the rules
  // drawn at it: fraction bars, radicals, brackets and accents.
  long double Em() const;
  long double Rule() const;
};

// The box of an element: width, and the parts of its height above and below its middle line.
struct TFormulaBox {
  long double width = 0;
  long double above = 0;
  long double below = 0;
  long double Height() const { return above + below; }
};

// Letters an element shows and where they stand across: a word's letters (or, of a formula,
// all its letters) and its left edge and width in device pixels, a blank between words, or a
// sign drawn without letters (a root, a fraction: empty text over its width).
struct TFormulaLetters {
  QString text;
  long double left = 0;
  long double width = 0;
  bool Sign() const { return text.isEmpty(); }
  bool Blank() const { return !text.isEmpty() && text.trimmed().isEmpty(); }
};

class TFormulaElement {
 public:
  TFormulaElement();
  virtual ~TFormulaElement() = default;
  // The box for a context. The last one is kept, so that drawing, which measures every part
  // again on its way down, costs no more than one measuring of the whole.
  TFormulaBox Measure(const TFormulaContext& ctx) const;
  // The box's heights above and below the middle line for a context, its width left out where the
  // heights do not need it: drawing a line needs no width of its last part, and a text's width
  // costs a shaping of the text.
  TFormulaBox MeasureHeights(const TFormulaContext& ctx) const;
  // Draws the element with the top of its box at top and its left edge at left.
  virtual void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const = 0;
  // The letters the element shows, in reading order (what a reader of a printed page would copy);
  // signs and rules have none.
  virtual QString PlainText() const { return {}; }
  // The same letters with their places, the element drawn with its left edge at left: a text
  // word by word and blank by blank, a chain part by part; any other element as one run over
  // its whole width (a sign when it has no letters).
  virtual void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const;
  QColor Colour;  // invalid: the painter's default

 protected:
  virtual TFormulaBox Compute(const TFormulaContext& ctx) const = 0;
  virtual TFormulaBox ComputeHeights(const TFormulaContext& ctx) const { return Measure(ctx); }
  // The colour the element draws in.
  QColor Ink() const;

 private:
  mutable bool measured_ = false;
  mutable TFormulaContext measuredFor_;
  mutable TFormulaBox box_;
  mutable bool heightsMeasured_ = false;
  mutable TFormulaContext heightsFor_;
  mutable TFormulaBox heights_;
};

using TFormulaPtr = std::unique_ptr<TFormulaElement>;

// Text in one face and style: plain, italic (a variable name), bold, underlined and their
// combinations. Its text is Windows-1251 and becomes Unicode here, at the drawing boundary.
// The face the formula layer draws its signs, Greek letters and Symbol(n) characters in; empty:
// the chain's face. The typesetting run sets "Cambria" where that font is installed and clears it
// where it is not, so the symbols then come out in the document's face.
extern std::string FormulaSymbolFace;

class TFormulaText : public TFormulaElement {
 public:
  struct Style {
    bool bold = false, italic = false, underline = false;
  };
  // An empty face draws in the chain's face.
  TFormulaText(const std::string& cp1251, Style style, const std::string& face = {});
  // A text already in Unicode (Greek letters and signs of formulas); an empty face draws in the
  // chain's face.
  TFormulaText(const QString& text, Style style, const QString& face = {});
  // A sign, Greek letter or Symbol(n) character: drawn in FormulaSymbolFace.
  static std::unique_ptr<TFormulaText> Symbol(const QString& text, Style style);
  static std::unique_ptr<TFormulaText> Symbol(const QString& text) { return Symbol(text, Style()); }
  TFormulaBox Compute(const TFormulaContext& ctx) const override;
  TFormulaBox ComputeHeights(const TFormulaContext& ctx) const override;
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  QString PlainText() const override { return text_; }
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 private:
  QString text_;
  Style style_;
  QString face_;
};

// Blank space of n units (Space(n)). A reader copies it as a blank: it stands between words
// where a line was justified or narrowed.
class TFormulaSpace : public TFormulaElement {
 public:
  explicit TFormulaSpace(int units) : units_(units) {}
  TFormulaBox Compute(const TFormulaContext& ctx) const override;
  void Draw(QPainter&, long double, long double, const TFormulaContext&) const override {}
  QString PlainText() const override { return units_ > 0 ? QStringLiteral(" ") : QString(); }
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 private:
  int units_;
};

// A base with an upper and/or a lower index drawn smaller to its right.
class TFormulaScripts : public TFormulaElement {
 public:
  TFormulaScripts(TFormulaPtr base, TFormulaPtr upper, TFormulaPtr lower);
  TFormulaBox Compute(const TFormulaContext& ctx) const override;
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  QString PlainText() const override;
  // The base's letters where they are drawn, then those of the upper and the lower index as one
  // run over the rest.
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 private:
  // How far the middle lines of the indices stand above and below the base's middle line.
  void Shifts(const TFormulaContext& ctx, TFormulaBox& base, TFormulaBox& up, TFormulaBox& low, long double& upShift,
              long double& lowShift) const;
  TFormulaPtr base_, upper_, lower_;
};

// Elements side by side, lined up on their middle lines.
class TFormulaChain : public TFormulaElement {
 public:
  TFormulaChain() = default;
  void Append(TFormulaPtr element);
  bool Empty() const { return elements_.empty(); }
  size_t Size() const { return elements_.size(); }
  // Takes the elements out (the chain is left empty).
  std::vector<TFormulaPtr> Release() { return std::move(elements_); }
  TFormulaBox Compute(const TFormulaContext& ctx) const override;
  TFormulaBox ComputeHeights(const TFormulaContext& ctx) const override;
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  QString PlainText() const override;
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 private:
  std::vector<TFormulaPtr> elements_;
};

// A chain with its font and device: what the typesetter measures and draws. Figures are device
// pixels, rounded half to even.
class TFormulaLine {
 public:
  TFormulaLine(TFormulaPtr element, const std::string& face, long double pointSize, const QPaintDevice* device);
  int Width() const;
  // The height and the distance from the top to the middle line that lines are stacked by: the
  // chain's own, or on a device that takes another's line heights (SetDeviceLayoutHeights) the
  // chain's on that device, scaled.
  int Height() const;
  int MiddleOffset() const;
  // The context those heights are measured in, their scale, and the unrounded distance from the
  // top to the middle line there.
  TFormulaContext LayoutContext() const;
  long double LayoutScale() const;
  long double LayoutMiddle() const;
  // The band of the chain's letters as drawn: how far its top lies below the chain's top, and
  // its height (the face's letters at the chain's size; a tall formula reaches beyond it).
  int LetterTop() const;
  int LetterHeight() const;
  // Draws with the top at y and, unless rightAligned, the left edge at x (else the right edge).
  void Draw(QPainter& painter, int x, int y, bool rightAligned = false) const;
  QString PlainText() const { return element_->PlainText(); }
  // The words and blanks of the chain where they stand when it is drawn at x as Draw draws it
  // (device pixels).
  std::vector<TFormulaLetters> Letters(int x, bool rightAligned = false) const;
  const TFormulaContext& Context() const { return ctx_; }
  TFormulaContext& Context() { return ctx_; }

 private:
  TFormulaBox Box() const;
  TFormulaPtr element_;
  TFormulaContext ctx_;
};

// A device whose pixels are not its points' pixels (a printer page image drawn with font sizes
// scaled up from screen points) gives its own unit of Space(n); 0 removes it. Space(n) then grows
// with the drawn font as the text does.
void SetDeviceSpaceUnit(const QPaintDevice* device, long double unit);

// A device whose lines are stacked as another device stacks them: a chain drawn on it at a size
// is as high (and has its middle line as far down) as on the reference device at that size
// divided by sizeScale, times heightScale; its widths and its drawing stay its own. The printer's
// page images take the page viewer's line heights so, at the printed page's scale. A null
// reference removes it.
void SetDeviceLayoutHeights(const QPaintDevice* device, const QPaintDevice* reference, long double sizeScale,
                            long double heightScale);
bool HasDeviceLayoutHeights(const QPaintDevice* device);

// The parts of the chain face's height above and below its middle line at a context (width 0):
// the least box of a line, and what brackets and signs are sized from.
TFormulaBox FontBox(const TFormulaContext& ctx);

// Width of a text in a font on a device, kept per font, size, style, device resolution and text
// so that a long document never measures the same word twice. The cache can be switched off (to
// compare) and is emptied when it grows past its bound.
long double CachedTextWidth(const QFont& font, const QPaintDevice* device, const QString& text);
void SetTextWidthCacheEnabled(bool enabled);
void ClearTextWidthCache();
// Whether widths are kept, and a number that changes whenever the kept widths are emptied, for
// the caches built on top of this one.
bool TextWidthCacheEnabled();
unsigned TextWidthCacheGeneration();

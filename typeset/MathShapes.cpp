/*
 * Measures and draws the built-up shapes of a formula: fractions, radicals, brackets, accents, big
 * signs, limits and grids. Each element builds its box from the boxes of its parts plus gaps in
 * ems, and its drawing repeats the same sums to place those parts, so a size changed on one side
 * must change on the other. Drawing finds the middle line by adding the box's upper height to the
 * given top. Radical degrees and limits must be measured and drawn in the script context,
 * everything else in the element's own. Where letters are told, their left edges follow the drawn
 * ones.
 */
#include "typeset/MathShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <QTransform>
#include <algorithm>

namespace {

// Sizes of the drawn shapes, in ems of the context they stand in.
constexpr long double FractionGap = 0.15L;  // between the bar and the numerator or denominator
constexpr long double FractionPad = 0.12L;  // the bar reaches this far beyond the wider part
constexpr long double RadicalGap = 0.12L;   // between the radical's bar and its argument
constexpr long double AccentGap = 0.08L;    // between an accent and what it stands over
constexpr long double LimitGap = 0.1L;      // between a big sign and its limits
constexpr long double GridColumnGap = 0.9L;
constexpr long double GridRowGap = 0.25L;

// Draws with the element's colour, antialiased, with a pen of the given width.
class Stroke {
 public:
  // The painter's state is saved here and restored by the destructor, so pen, brush and hint last
  // only for the scope. The brush is cleared because drawPath also fills a path, even an open one,
  // with whatever brush the painter had.
  Stroke(QPainter& painter, const QColor& colour, long double width) : p_(painter) {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour);
    pen.setWidthF(static_cast<qreal>(width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
  }
  ~Stroke() { p_.restore(); }
  // A copy would restore the painter a second time for a single save.
  Stroke(const Stroke&) = delete;
  Stroke& operator=(const Stroke&) = delete;
  QPainter* operator->() { return &p_; }

 private:
  QPainter& p_;
};

QPointF Pt(long double x, long double y) { return {static_cast<qreal>(x), static_cast<qreal>(y)}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fraction
//
//        numerator            centred over the bar, FractionGap above it
//   ----------------         the bar on the middle line, one rule thick
//       denominator

TFormulaFraction::TFormulaFraction(TFormulaPtr numerator, TFormulaPtr denominator)
    : num_(std::move(numerator)), den_(std::move(denominator)) {}

// The middle line runs through the centre of the bar, so each side gets its part's height, the gap
// and half a rule. With an em of 20, a rule of 1 and parts 30 and 50 wide and 20 high, the box is
// 54.8 wide and 23.5 high on either side.
TFormulaBox TFormulaFraction::Compute(const TFormulaContext& ctx) const {
  const TFormulaBox n = num_->Measure(ctx), d = den_->Measure(ctx);
  const long double em = ctx.Em(), t = ctx.Rule();
  return {std::max(n.width, d.width) + 2 * FractionPad * em, n.Height() + FractionGap * em + t / 2,
          d.Height() + FractionGap * em + t / 2};
}

void TFormulaFraction::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const TFormulaBox box = Measure(ctx), n = num_->Measure(ctx), d = den_->Measure(ctx);
  const long double em = ctx.Em(), t = ctx.Rule(), middle = top + box.above;
  num_->Draw(painter, left + (box.width - n.width) / 2, top, ctx);
  den_->Draw(painter, left + (box.width - d.width) / 2, middle + t / 2 + FractionGap * em, ctx);
  // Only half of FractionPad is left blank at each end of the box. With an em of 20 and a box 54.8
  // wide the bar runs from 1.2 to 53.6, so it overhangs the wider part by 1.2 and keeps 1.2 clear
  // of a neighbour.
  const long double pad = FractionPad * em / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(Pt(left + pad, middle - t / 2), Pt(left + box.width - pad, middle + t / 2)), Ink());
  painter.restore();
}

// No brackets are added around the parts: a+b over c reads as a+b/c.
QString TFormulaFraction::PlainText() const { return num_->PlainText() + QLatin1Char('/') + den_->PlainText(); }

// ---------------------------------------------------------------------------------------------
// Radical
//
//    d    ________________     the degree sits in the crook, its right edge over the tick
//     \  /  argument           A-B the tick, B-C the heavy down stroke, C-D up to the bar
//      \/

namespace {
// The part of the sign left of the argument, the height over the argument's bottom that the hook
// is sized by, and the distance from the middle line to the upper edge of the bar. A tall degree
// is not counted in above.
struct RadicalSizes {
  long double signWidth, tick, above;
};
// The sign widens with its height up to 1.2 em, and the tick stops growing at 0.55 em, so a tall
// root does not become a huge hook. With an em of 20 and a height of 30 the sign is 10 + 2.4 =
// 12.4 wide and the tick is 11, the smaller of 11 and 13.5.
RadicalSizes RadicalOf(const TFormulaBox& a, const TFormulaContext& ctx) {
  const long double em = ctx.Em(), t = ctx.Rule();
  const long double above = a.above + RadicalGap * em + t;
  const long double height = above + a.below;
  return {std::min(0.5L * em + 0.08L * height, 1.2L * em), std::min(0.55L * em, 0.45L * height), above};
}
}  // namespace

TFormulaRadical::TFormulaRadical(TFormulaPtr argument, TFormulaPtr degree)
    : arg_(std::move(argument)), degree_(std::move(degree)) {}

// How far a wide degree pushes the sign to the right. The degree's right edge stands at 0.45 of
// the sign's width, so with a sign 12.4 wide a degree up to 5.58 fits without a shift; one 8 wide
// shifts the sign by 2.42 and then begins exactly at the element's left edge.
long double TFormulaRadical::DegreeShift(const TFormulaContext& ctx) const {
  if (!degree_) return 0;
  const RadicalSizes r = RadicalOf(arg_->Measure(ctx), ctx);
  return std::max<long double>(0, degree_->Measure(ctx.Script()).width - 0.45L * r.signWidth);
}

TFormulaBox TFormulaRadical::Compute(const TFormulaContext& ctx) const {
  const TFormulaBox a = arg_->Measure(ctx);
  const RadicalSizes r = RadicalOf(a, ctx);
  const long double em = ctx.Em(), t = ctx.Rule();
  // The 0.1 em after the argument holds the end of the bar, which is drawn 0.08 em past it. Below,
  // the box is one rule deeper than the argument.
  TFormulaBox box{DegreeShift(ctx) + r.signWidth + a.width + 0.1L * em, r.above, a.below + t};
  if (degree_) {
    // The degree's lower edge stands a little over the tick, measured from the middle line.
    const long double bottom = a.below - r.tick - 0.1L * em;
    // bottom counts downwards from the middle line and is negative when the degree's edge lies
    // above it. With the argument reaching 8 below, a tick of 11 and an em of 20 it is -5, so a
    // degree 14 high needs 19 above.
    box.above = std::max(box.above, degree_->Measure(ctx.Script()).Height() - bottom);
  }
  return box;
}

void TFormulaRadical::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const TFormulaBox box = Measure(ctx), a = arg_->Measure(ctx);
  const RadicalSizes r = RadicalOf(a, ctx);
  const long double em = ctx.Em(), t = ctx.Rule(), middle = top + box.above;
  const long double x0 = left + DegreeShift(ctx), w = r.signWidth;
  // The bar's height comes from r.above and not from box.above: a tall degree raises the box,
  // while the bar must stay close over the argument. Half a rule is added because the pen spreads
  // to both sides of its line.
  const long double yB = middle + a.below, yT = middle - r.above + t / 2;
  if (degree_) {
    const TFormulaContext script = ctx.Script();
    const TFormulaBox d = degree_->Measure(script);
    degree_->Draw(painter, x0 + 0.45L * w - d.width, yB - r.tick - 0.1L * em - d.Height(), script);
  }
  arg_->Draw(painter, x0 + w, middle - a.above, ctx);
  const QPointF A = Pt(x0 + t / 2, yB - r.tick * 0.55L), B = Pt(x0 + 0.28L * w, yB - r.tick * 0.75L),
                C = Pt(x0 + 0.55L * w, yB - t / 2), D = Pt(x0 + w, yT), E = Pt(x0 + w + a.width + 0.08L * em, yT);
  Stroke ink(painter, Ink(), t);
  QPainterPath path(A);
  path.lineTo(B);
  path.lineTo(C);
  path.lineTo(D);
  path.lineTo(E);
  ink->drawPath(path);
  // The down stroke B-C is drawn again over the thin outline with a pen of 1.8 rules. The pen is
  // changed after the path is drawn, so the tick, the rise and the bar keep one rule.
  QPen heavy = ink->pen();
  heavy.setWidthF(static_cast<qreal>(1.8L * t));
  ink->setPen(heavy);
  ink->drawLine(B, C);
}

QString TFormulaRadical::PlainText() const {
  return (degree_ ? degree_->PlainText() : QString()) + QChar(u'\u221A') + arg_->PlainText();
}

void TFormulaRadical::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  // The degree stands in the sign's crook: the two read as one run over the sign.
  const long double sign = DegreeShift(ctx) + RadicalOf(arg_->Measure(ctx), ctx).signWidth;
  // The argument follows with its own words, starting at the sign's right edge, which is also
  // where Draw puts it.
  out.push_back({(degree_ ? degree_->PlainText() : QString()) + QChar(u'\u221A'), left, sign});
  arg_->TellLetters(left + sign, ctx, out);
}

// ---------------------------------------------------------------------------------------------
// Brackets: each shape is drawn in its slot, x from 0 to the width, y over the bracket's height;
// the closing shapes are the opening ones mirrored.

bool IsFenceShape(char shape) {
  // 'D' stands for the double bar. A character outside this list means no bracket on that side:
  // its width is 0, nothing is drawn for it and it has no text.
  switch (shape) {
    case '(': case ')': case '[': case ']': case '{': case '}': case '|': case 'D': case '<': case '>':
      return true;
    default:
      return false;
  }
}

namespace {

// Round, curly and other brackets differ in growth: the first two widen with the height up to a
// limit, the rest depend on the em alone. With an em of 20 a round bracket 30 high is 6 + 1.2 =
// 7.2 wide, and from a height of 150 on it stays at 12.
long double FenceWidth(char shape, long double height, const TFormulaContext& ctx) {
  const long double em = ctx.Em();
  switch (shape) {
    case '(': case ')':
      return std::min(0.3L * em + 0.04L * height, 0.6L * em);
    case '[': case ']':
      return 0.3L * em;
    case '{': case '}':
      return std::min(0.4L * em + 0.03L * height, 0.7L * em);
    case '|':
      return 0.22L * em;
    case 'D':
      return 0.36L * em;
    case '<': case '>':
      return 0.35L * em;
    default:
      return 0;
  }
}

void DrawFence(QPainter& painter, const QColor& colour, char shape, long double x, long double yT, long double yB,
               long double w, const TFormulaContext& ctx) {
  // Without this check a character that is no bracket would fall into the default case below and
  // come out as an angle bracket.
  if (!IsFenceShape(shape)) return;
  const long double t = ctx.Rule(), H = yB - yT, em = ctx.Em();
  const bool closing = shape == ')' || shape == ']' || shape == '}' || shape == '>';
  Stroke ink(painter, colour, shape == '(' || shape == ')' ? 1.25L * t : t);
  QTransform local;
  local.translate(static_cast<qreal>(x), static_cast<qreal>(yT));
  // A closing shape uses the opening path with x turned into w - x: the scale is set last and so
  // acts first on a point, then the shift by w brings the mirrored shape back into its slot.
  if (closing) {
    local.translate(static_cast<qreal>(w), 0);
    local.scale(-1, 1);
  }
  const long double top = t / 2 + 0.02L * em, bottom = H - t / 2 - 0.02L * em, mid = H / 2;
  QPainterPath path;
  switch (shape) {
    case '(': case ')': {
      // xc is chosen so that the middle of the curve passes through xm. A cubic with both ends at
      // xe and both controls at xc has x = 0.25 xe + 0.75 xc halfway. For w = 10, xe is 8 and xm
      // is 1.5, which gives xc = -0.67; the control points lie outside the slot, the curve does
      // not.
      const long double xe = 0.8L * w, xm = 0.15L * w, xc = (xm - 0.25L * xe) / 0.75L;
      path.moveTo(Pt(xe, top));
      path.cubicTo(Pt(xc, top + H * 0.22L), Pt(xc, bottom - H * 0.22L), Pt(xe, bottom));
      break;
    }
    case '[': case ']':
      path.moveTo(Pt(0.85L * w, top));
      path.lineTo(Pt(0.3L * w, top));
      path.lineTo(Pt(0.3L * w, bottom));
      path.lineTo(Pt(0.85L * w, bottom));
      break;
    case '{': case '}': {
      // r is the size of the four rounded corners. The limit of H / 6 keeps them to two thirds of
      // the height on a low bracket, so they do not run into each other. The path goes out to the
      // tip at xm and returns from the same point.
      const long double xs = 0.5L * w, xm = 0.12L * w, xe = 0.88L * w, r = std::min(0.2L * em, H / 6);
      path.moveTo(Pt(xe, top));
      path.quadTo(Pt(xs, top), Pt(xs, top + r));
      path.lineTo(Pt(xs, mid - r));
      path.quadTo(Pt(xs, mid), Pt(xm, mid));
      path.quadTo(Pt(xs, mid), Pt(xs, mid + r));
      path.lineTo(Pt(xs, bottom - r));
      path.quadTo(Pt(xs, bottom), Pt(xe, bottom));
      break;
    }
    case '|':
      path.moveTo(Pt(0.5L * w, top));
      path.lineTo(Pt(0.5L * w, bottom));
      break;
    case 'D':
      for (const long double at : {0.3L, 0.7L}) {
        path.moveTo(Pt(at * w, top));
        path.lineTo(Pt(at * w, bottom));
      }
      break;
    default:  // '<' '>'
      path.moveTo(Pt(0.85L * w, top));
      path.lineTo(Pt(0.2L * w, mid));
      path.lineTo(Pt(0.85L * w, bottom));
      break;
  }
  ink->drawPath(local.map(path));
}

// The character a bracket shape reads as; none for no bracket.
QString FenceText(char shape) {
  switch (shape) {
    case '<': return QString(QChar(u'\u27E8'));
    case '>': return QString(QChar(u'\u27E9'));
    case 'D': return QString(QChar(u'\u2016'));
    default: return IsFenceShape(shape) ? QString(QLatin1Char(shape)) : QString();
  }
}

}  // namespace

TFormulaFence::TFormulaFence(TFormulaPtr inner, char left, char right, bool droppable)
    : inner_(std::move(inner)), left_(left), right_(right), droppable_(droppable) {}

// The extra height on each side by which brackets reach beyond their content. Draw lowers the
// content by the same amount, which keeps its middle line on that of the box.
long double TFormulaFence::Half(const TFormulaContext& ctx) const { return 0.05L * ctx.Em(); }

TFormulaBox TFormulaFence::Compute(const TFormulaContext& ctx) const {
  // Empty brackets take the height of a font line and no inner width. The heights must be complete
  // before the widths are added, because Draw asks FenceWidth with the height of the finished box.
  // With an em of 20, content 40 wide and 28 high becomes 30 high, and two round brackets bring
  // the width to 54.4.
  TFormulaBox box = inner_ ? inner_->Measure(ctx) : FontBox(ctx);
  box.above += Half(ctx);
  box.below += Half(ctx);
  box.width += FenceWidth(left_, box.Height(), ctx) + FenceWidth(right_, box.Height(), ctx);
  return box;
}

void TFormulaFence::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const TFormulaBox box = Measure(ctx);
  const long double H = box.Height();
  const long double wl = FenceWidth(left_, H, ctx), wr = FenceWidth(right_, H, ctx);
  DrawFence(painter, Ink(), left_, left, top, top + H, wl, ctx);
  if (inner_) inner_->Draw(painter, left + wl, top + Half(ctx), ctx);
  DrawFence(painter, Ink(), right_, left + box.width - wr, top, top + H, wr, ctx);
}

QString TFormulaFence::PlainText() const {
  return FenceText(left_) + (inner_ ? inner_->PlainText() : QString()) + FenceText(right_);
}

void TFormulaFence::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  const TFormulaBox box = Measure(ctx);
  const long double wl = FenceWidth(left_, box.Height(), ctx), wr = FenceWidth(right_, box.Height(), ctx);
  // An absent bracket adds no entry, since an entry with empty text would count as a sign.
  if (!FenceText(left_).isEmpty()) out.push_back({FenceText(left_), left, wl});
  if (inner_) inner_->TellLetters(left + wl, ctx, out);
  if (!FenceText(right_).isEmpty()) out.push_back({FenceText(right_), left + box.width - wr, wr});
}

// ---------------------------------------------------------------------------------------------
// Accents

TFormulaAccent::TFormulaAccent(TFormulaPtr inner, TAccent kind, int dots)
    : inner_(std::move(inner)), kind_(kind), dots_(std::clamp(dots, 1, 4)) {}

// The height added over the inner element, including the gap between the two. The default case
// serves the dots. With an em of 20 and a rule of 1 a bar takes 2.6, an arrow or a hat 6, a tilde
// 4.8 and dots 4.4.
long double TFormulaAccent::MarkHeight(const TFormulaContext& ctx) const {
  const long double em = ctx.Em();
  switch (kind_) {
    case TAccent::Bar:
      return AccentGap * em + ctx.Rule();
    case TAccent::Arrow:
    case TAccent::Hat:
      return 0.3L * em;
    case TAccent::Tilde:
      return 0.24L * em;
    default:
      return 0.22L * em;
  }
}

TFormulaBox TFormulaAccent::Compute(const TFormulaContext& ctx) const {
  TFormulaBox box = inner_->Measure(ctx);
  const long double em = ctx.Em();
  // An arrow and a row of dots need a least width of their own, so over a narrow letter they widen
  // the box and Draw centres the letter in it. Three dots with an em of 20 need 13.2. Only the
  // upper height grows, so the middle line stays that of the inner element.
  long double least = 0;
  if (kind_ == TAccent::Arrow) least = 0.5L * em;
  if (kind_ == TAccent::Dots) least = dots_ * 0.22L * em;
  box.width = std::max(box.width, least);
  box.above += MarkHeight(ctx);
  return box;
}

void TFormulaAccent::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const TFormulaBox box = Measure(ctx), in = inner_->Measure(ctx);
  const long double em = ctx.Em(), t = ctx.Rule(), h = MarkHeight(ctx);
  inner_->Draw(painter, left + (box.width - in.width) / 2, top + h, ctx);
  const long double x0 = left + 0.04L * em, x1 = left + box.width - 0.04L * em, cx = left + box.width / 2;
  // yLow is the lower edge of the mark, AccentGap above the inner box, and yMid is halfway between
  // top and yLow.
  const long double yLow = top + h - AccentGap * em, yMid = top + (h - AccentGap * em) / 2;
  Stroke ink(painter, Ink(), t);
  switch (kind_) {
    case TAccent::Bar:
      ink->drawLine(Pt(x0, top + t / 2), Pt(x1, top + t / 2));
      break;
    case TAccent::Arrow: {
      const long double head = std::min(0.18L * em, (x1 - x0) / 2);
      ink->drawLine(Pt(x0, yMid), Pt(x1 - t, yMid));
      QPainterPath path(Pt(x1 - head, top + t));
      path.lineTo(Pt(x1 - t, yMid));
      path.lineTo(Pt(x1 - head, yLow - t / 2));
      ink->drawPath(path);
      break;
    }
    case TAccent::Hat: {
      // The hat stays at most 0.6 em wide over short content and spans the content once half the
      // room exceeds 1.2 em. With an em of 20, a box 40 wide leaves 19.2 on each side and the hat
      // takes 6; a box 60 wide leaves 29.2, more than 24, and the hat takes all of it. The tilde
      // chooses its width the same way.
      const long double half = std::max(std::min(0.3L * em, (x1 - x0) / 2), (x1 - x0) / 2 > 1.2L * em ? (x1 - x0) / 2 : 0);
      QPainterPath path(Pt(cx - half, yLow));
      path.lineTo(Pt(cx, top + t));
      path.lineTo(Pt(cx + half, yLow));
      ink->drawPath(path);
      break;
    }
    case TAccent::Tilde: {
      const long double half = std::max(std::min(0.3L * em, (x1 - x0) / 2), (x1 - x0) / 2 > 1.2L * em ? (x1 - x0) / 2 : 0);
      const long double yt = top + t, yb = yLow - t / 2;
      QPainterPath path(Pt(cx - half, yb));
      // Two curves meet at the centre, both running vertically there, so the join is smooth. The
      // wave rises from the lower left, falls through the centre and ends at the upper right; the
      // outer control points lie 0.3 of its height beyond it to round the crest and the trough.
      path.cubicTo(Pt(cx - half / 2, yt - (yb - yt) * 0.3L), Pt(cx, yt), Pt(cx, (yt + yb) / 2));
      path.cubicTo(Pt(cx, yb), Pt(cx + half / 2, yb + (yb - yt) * 0.3L), Pt(cx + half, yt));
      ink->drawPath(path);
      break;
    }
    case TAccent::Dots: {
      // The radius never falls below 0.8 of a rule, which keeps the dots visible at small sizes.
      // step must match the 0.22 em per dot that Compute reserves.
      const long double r = std::max(0.05L * em, 0.8L * t), step = 0.22L * em;
      // The dots are filled discs; an outline would add half the pen's width to their radius.
      ink->setPen(Qt::NoPen);
      ink->setBrush(Ink());
      for (int k = 0; k < dots_; ++k) {
        // The row is centred on cx. With a step of 4.4 three dots stand at -4.4, 0 and 4.4 and two
        // at -2.2 and 2.2; the divisor 2.0L is needed for the second case, as whole-number
        // division would give 0 for 1 / 2.
        const long double x = cx + (k - (dots_ - 1) / 2.0L) * step;
        ink->drawEllipse(Pt(x, yMid), static_cast<qreal>(r), static_cast<qreal>(r));
      }
      break;
    }
  }
}

// The mark itself leaves no character in the copied text.
QString TFormulaAccent::PlainText() const { return inner_->PlainText(); }

// ---------------------------------------------------------------------------------------------
// Big signs: sized in ems, symmetric about the middle line.

namespace {
// half is the height on each side of the middle line, so the full sign is twice as high.
struct SignSize {
  long double width, half;
};
// count matters for integrals only: each further one adds 0.38 em, less than the 0.55 em of a
// single sign, so their slots overlap. Three with an em of 20 take 11 + 15.2 = 26.2. The default
// case is the contour integral, wider than a single integral.
SignSize SignOf(TBigSign kind, int count, long double em) {
  switch (kind) {
    case TBigSign::Sum:
      return {1.0L * em, 0.8L * em};
    case TBigSign::Product:
      return {1.1L * em, 0.8L * em};
    case TBigSign::Integral:
      return {0.55L * em + (count - 1) * 0.38L * em, 1.1L * em};
    default:
      return {0.62L * em, 1.1L * em};
  }
}
}  // namespace

TFormulaBigSign::TFormulaBigSign(TBigSign kind, int count) : kind_(kind), count_(std::clamp(count, 1, 4)) {}

TFormulaBox TFormulaBigSign::Compute(const TFormulaContext& ctx) const {
  const SignSize s = SignOf(kind_, count_, ctx.Em());
  return {s.width, s.half, s.half};
}

void TFormulaBigSign::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const SignSize s = SignOf(kind_, count_, ctx.Em());
  const long double t = ctx.Rule(), S = 2 * s.half, em = ctx.Em();
  Stroke ink(painter, Ink(), 1.2L * t);
  const auto P = [&](long double fx, long double fy) { return Pt(left + fx, top + fy); };
  QPainterPath path;
  switch (kind_) {
    case TBigSign::Sum: {
      // a is half the pen's width, so the outer edges of the horizontal strokes fall on the top
      // and bottom of the box.
      const long double w = s.width, a = 1.2L * t / 2;
      path.moveTo(P(0.92L * w, 0.2L * S));
      path.lineTo(P(0.92L * w, a));
      path.lineTo(P(0.08L * w, a));
      path.lineTo(P(0.55L * w, 0.5L * S));
      path.lineTo(P(0.08L * w, S - a));
      path.lineTo(P(0.92L * w, S - a));
      path.lineTo(P(0.92L * w, 0.8L * S));
      break;
    }
    case TBigSign::Product: {
      const long double w = s.width, a = 1.2L * t / 2;
      path.moveTo(P(0.04L * w, a));
      path.lineTo(P(0.96L * w, a));
      // Each leg is followed by its own foot, reaching 0.14 of the width to either side.
      for (const long double leg : {0.22L, 0.78L}) {
        path.moveTo(P(leg * w, a));
        path.lineTo(P(leg * w, S - a));
        path.moveTo(P((leg - 0.14L) * w, S - a));
        path.lineTo(P((leg + 0.14L) * w, S - a));
      }
      break;
    }
    default: {
      const int count = kind_ == TBigSign::Integral ? count_ : 1;
      const long double w = 0.55L * em;
      for (int k = 0; k < count; ++k) {
        // Repeated integrals advance by the same 0.38 em that SignOf counts. The contour sign is
        // 0.55 em wide in a slot of 0.62 em, and the shift of 0.035 em centres it.
        const long double x = k * 0.38L * em + (kind_ == TBigSign::Contour ? 0.035L * em : 0);
        // Q takes fractions of a single sign's width and height. The curve looks the same after a
        // half turn: each point has a partner, such as 0.53, 0.3 and 0.47, 0.7, and a change to
        // one needs the same change to the other.
        const auto Q = [&](long double fx, long double fy) { return P(x + fx * w, fy * S); };
        path.moveTo(Q(0.92L, 0.08L));
        path.cubicTo(Q(0.75L, 0.0L), Q(0.56L, 0.03L), Q(0.53L, 0.3L));
        path.lineTo(Q(0.47L, 0.7L));
        path.cubicTo(Q(0.44L, 0.97L), Q(0.25L, 1.0L), Q(0.08L, 0.92L));
      }
      if (kind_ == TBigSign::Contour) path.addEllipse(P(s.width / 2, S / 2), static_cast<qreal>(0.15L * em), static_cast<qreal>(0.2L * em));
      break;
    }
  }
  ink->drawPath(path);
}

QString TFormulaBigSign::PlainText() const {
  switch (kind_) {
    case TBigSign::Sum: return QString(QChar(u'\u2211'));
    case TBigSign::Product: return QString(QChar(u'\u220F'));
    case TBigSign::Integral: return QString(count_, QChar(u'\u222B'));
    default: return QString(QChar(u'\u222E'));
  }
}

// ---------------------------------------------------------------------------------------------
// Limits under and over a base

TFormulaUnderOver::TFormulaUnderOver(TFormulaPtr base, TFormulaPtr under, TFormulaPtr over)
    : base_(std::move(base)), under_(std::move(under)), over_(std::move(over)) {}

// The limits are stacked outside the base, so the middle line stays that of the base. With an em
// of 20, a sum reaching 16 above the line and an upper limit 14 high give 16 + 2 + 14 = 32 above.
// A missing limit adds neither height nor gap.
TFormulaBox TFormulaUnderOver::Compute(const TFormulaContext& ctx) const {
  const TFormulaContext script = ctx.Script();
  TFormulaBox box = base_->Measure(ctx);
  const long double gap = LimitGap * ctx.Em();
  if (over_) {
    const TFormulaBox o = over_->Measure(script);
    box.width = std::max(box.width, o.width);
    box.above += gap + o.Height();
  }
  if (under_) {
    const TFormulaBox u = under_->Measure(script);
    box.width = std::max(box.width, u.width);
    box.below += gap + u.Height();
  }
  return box;
}

void TFormulaUnderOver::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const TFormulaContext script = ctx.Script();
  const TFormulaBox box = Measure(ctx), b = base_->Measure(ctx);
  const long double gap = LimitGap * ctx.Em(), middle = top + box.above;
  // The base is placed from the middle line because top is the upper edge of the upper limit when
  // there is one.
  base_->Draw(painter, left + (box.width - b.width) / 2, middle - b.above, ctx);
  if (over_) {
    const TFormulaBox o = over_->Measure(script);
    over_->Draw(painter, left + (box.width - o.width) / 2, middle - b.above - gap - o.Height(), script);
  }
  if (under_) {
    const TFormulaBox u = under_->Measure(script);
    under_->Draw(painter, left + (box.width - u.width) / 2, middle + b.below + gap, script);
  }
}

// The lower limit is read before the upper one: a sum from i=1 to n gives the sign, then i=1, then
// n.
QString TFormulaUnderOver::PlainText() const {
  return base_->PlainText() + (under_ ? under_->PlainText() : QString()) + (over_ ? over_->PlainText() : QString());
}

// Base and limits go out as one run over the base's width, centred as Draw centres the base.
// Limits wider than the base reach beyond the run told here.
void TFormulaUnderOver::TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const {
  const long double base = base_->Measure(ctx).width;
  out.push_back({PlainText(), left + (Measure(ctx).width - base) / 2, base});
}

// ---------------------------------------------------------------------------------------------
// Grids

TFormulaGrid::TFormulaGrid(int rows, int columns, std::vector<TFormulaPtr> cells, std::vector<char> align)
    : rows_(std::max(rows, 1)), columns_(std::max(columns, 1)), cells_(std::move(cells)), align_(std::move(align)) {
  // After this every row and column has an entry, so the indexing below needs no bounds check.
  // Missing cells become null and stay blank, surplus ones are dropped, and columns without a
  // given alignment are centred.
  cells_.resize(static_cast<size_t>(rows_) * columns_);
  align_.resize(static_cast<size_t>(columns_), 'c');
}

// Finds the column widths and row heights for both Compute and Draw, so the two cannot disagree.
// Cells are stored row by row. The upper and lower heights of a row are found separately: cells of
// 12 over 4 and 8 over 10 make a row of 12 over 10, 22 high, taller than either.
TFormulaGrid::Layout TFormulaGrid::Arrange(const TFormulaContext& ctx) const {
  Layout l;
  const long double em = ctx.Em();
  l.colGap = GridColumnGap * em;
  l.rowGap = GridRowGap * em;
  l.colWidth.assign(columns_, 0);
  const TFormulaBox font = FontBox(ctx);
  // Rows start at the height of a font line, so a row of blank cells still takes its place. A
  // column of blank cells has width 0 but keeps its gaps.
  l.rowAbove.assign(rows_, font.above);
  l.rowBelow.assign(rows_, font.below);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const TFormulaPtr& cell = cells_[static_cast<size_t>(r) * columns_ + c];
      if (!cell) continue;
      const TFormulaBox b = cell->Measure(ctx);
      l.colWidth[c] = std::max(l.colWidth[c], b.width);
      l.rowAbove[r] = std::max(l.rowAbove[r], b.above);
      l.rowBelow[r] = std::max(l.rowBelow[r], b.below);
    }
  for (int r = 0; r < rows_; ++r) l.height += l.rowAbove[r] + l.rowBelow[r];
  l.height += (rows_ - 1) * l.rowGap;
  return l;
}

TFormulaBox TFormulaGrid::Compute(const TFormulaContext& ctx) const {
  const Layout l = Arrange(ctx);
  long double width = (columns_ - 1) * l.colGap;
  for (const long double w : l.colWidth) width += w;
  // The grid's middle line is half its height, whichever row that falls in. Two rows 20 high with
  // an em of 20 make 45, so 22.5 on each side.
  return {width, l.height / 2, l.height / 2};
}

void TFormulaGrid::Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const {
  const Layout l = Arrange(ctx);
  long double y = top;
  for (int r = 0; r < rows_; ++r) {
    const long double middle = y + l.rowAbove[r];
    long double x = left;
    for (int c = 0; c < columns_; ++c) {
      const TFormulaPtr& cell = cells_[static_cast<size_t>(r) * columns_ + c];
      if (cell) {
        const TFormulaBox b = cell->Measure(ctx);
        // slack is the room left in the column. A cell 40 wide in a column of 60 starts at 0 for
        // 'l', at 20 for 'r' and at 10 for any other character.
        const long double slack = l.colWidth[c] - b.width;
        const long double at = align_[c] == 'l' ? 0 : align_[c] == 'r' ? slack : slack / 2;
        cell->Draw(painter, x + at, middle - b.above, ctx);
      }
      // Blank cells advance x as well, which keeps the following cells in their columns.
      x += l.colWidth[c] + l.colGap;
    }
    y += l.rowAbove[r] + l.rowBelow[r] + l.rowGap;
  }
}

// Cells are read row by row with one blank between them. Empty ones are skipped so that no double
// blanks appear, and row ends are not marked.
QString TFormulaGrid::PlainText() const {
  QStringList cells;
  for (const TFormulaPtr& cell : cells_)
    if (cell && !cell->PlainText().isEmpty()) cells << cell->PlainText();
  return cells.join(QLatin1Char(' '));
}


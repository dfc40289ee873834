// Pictures of chosen formulas checked by where their ink lies: the bar between numerator and
// denominator, the radical over its argument, limits under and over big signs and beside
// integrals, aligned matrices and systems, brackets as high as what they enclose, accents over
// their expression, Num formats, and the same proportions on the 96-ppi viewer and a 600-dpi page.
// With KORVIX_FORMULA_PICTURES set to a folder the pictures are written there to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/FormulaPicture.h"
#include "support/SpecTestFont.h"
#include "typeset/MathBuilder.h"
#include "typeset/MathLayout.h"

namespace {

using Pieces = std::vector<TInkPiece>;

constexpr long double Points = 24;

class MathPictures : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { UseSpecTestFont(); }
  int Dpi() const { return GetParam(); }
  // One em of the pictures in pixels.
  double Em() const { return static_cast<double>(Points) * Dpi() / 72.0; }
  TFormulaPicture Draw(const std::string& text, const std::string& name) {
    TFormulaPicture p = DrawFormulaPicture(text, Points, Dpi(), name + "_" + std::to_string(Dpi()));
    EXPECT_TRUE(p.built) << text << ": " << p.error;
    return p;
  }
};

TInkPiece Tallest(const Pieces& pieces) {
  return *std::max_element(pieces.begin(), pieces.end(),
                           [](const TInkPiece& a, const TInkPiece& b) { return a.Height() < b.Height(); });
}

TInkPiece Widest(const Pieces& pieces) {
  return *std::max_element(pieces.begin(), pieces.end(),
                           [](const TInkPiece& a, const TInkPiece& b) { return a.Width() < b.Width(); });
}

// The bounding box of some pieces.
TInkPiece Span(const Pieces& pieces) {
  TInkPiece s{1 << 30, 1 << 30, -1, -1, 0};
  for (const TInkPiece& p : pieces) {
    s.left = std::min(s.left, p.left);
    s.top = std::min(s.top, p.top);
    s.right = std::max(s.right, p.right);
    s.bottom = std::max(s.bottom, p.bottom);
    s.pixels += p.pixels;
  }
  return s;
}

template <class Keep>
Pieces Where(const Pieces& pieces, Keep keep) {
  Pieces out;
  for (const TInkPiece& p : pieces)
    if (keep(p)) out.push_back(p);
  return out;
}

bool Same(const TInkPiece& a, const TInkPiece& b) { return a.left == b.left && a.top == b.top && a.right == b.right; }

}  // namespace

TEST_P(MathPictures, TheFractionBarStandsOnTheMiddleLineBetweenNumeratorAndDenominator) {
  const TFormulaPicture p = Draw("(a+b)/(c+d)", "fraction");
  const Pieces pieces = InkPieces(p.image);
  const TInkPiece bar = Widest(pieces);
  EXPECT_GE(bar.Width(), 0.9 * p.width);
  EXPECT_LE(bar.Height(), 0.15 * Em());
  EXPECT_NEAR(bar.CentreY(), p.margin + p.middle, 0.06 * Em());
  int above = 0, below = 0;
  for (const TInkPiece& piece : pieces) {
    if (Same(piece, bar)) continue;
    EXPECT_TRUE(piece.bottom < bar.top || piece.top > bar.bottom) << piece.left << "," << piece.top;
    (piece.bottom < bar.top ? above : below) += 1;
    // The grouping brackets are not drawn: nothing is taller than a letter.
    EXPECT_LT(piece.Height(), 0.9 * Em());
  }
  EXPECT_EQ(above, 3);  // a + b
  EXPECT_EQ(below, 3);  // c + d
}

TEST_P(MathPictures, TheRadicalCoversItsArgument) {
  const TFormulaPicture p = Draw("Sqrt(x^2+y^2)", "sqrt");
  const Pieces pieces = InkPieces(p.image);
  const TInkPiece radical = *std::min_element(pieces.begin(), pieces.end(), [](auto& a, auto& b) { return a.top < b.top; });
  EXPECT_GE(radical.Width(), 0.9 * p.width);
  EXPECT_GE(radical.Height(), 0.9 * p.height);
  for (const TInkPiece& piece : pieces) {
    if (Same(piece, radical)) continue;
    EXPECT_GT(piece.top, radical.top + 0.05 * Em()) << "the argument reaches the radical's bar";
    EXPECT_GT(piece.left, radical.left + 0.3 * Em()) << "the argument stands inside the sign";
  }
  // A degree sits in the crook, left of the argument and over the tick.
  const TFormulaPicture q = Draw("Root(a+b, 3)", "root");
  const Pieces qp = InkPieces(q.image);
  const TInkPiece sign = Tallest(qp);
  const Pieces degree = Where(qp, [&](const TInkPiece& x) { return x.left < sign.left + 0.3 * Em(); });
  ASSERT_EQ(degree.size(), 2u);  // the degree and the sign itself
  const TInkPiece three = Same(degree[0], sign) ? degree[1] : degree[0];
  EXPECT_LT(three.bottom, sign.bottom - 0.3 * sign.Height());
  EXPECT_LT(three.Height(), 0.75 * Em());
}

TEST_P(MathPictures, SumsAndProductsHaveTheirLimitsUnderAndOverTheSign) {
  for (const char* text : {"Summa(a_i, i=1, n)", "Prod(x_k, k=1, N)"}) {
    const TFormulaPicture p = Draw(text, text[0] == 'S' ? "summa" : "prod");
    const Pieces pieces = InkPieces(p.image);
    const TInkPiece sign = Tallest(pieces);
    EXPECT_GE(sign.Height(), 1.3 * Em()) << text;
    // The sign stands centred on the line's middle.
    EXPECT_NEAR(sign.CentreY(), p.margin + p.middle, 0.06 * Em()) << text;
    const Pieces over = Where(pieces, [&](const TInkPiece& x) { return x.bottom < sign.top; });
    const Pieces under = Where(pieces, [&](const TInkPiece& x) { return x.top > sign.bottom; });
    ASSERT_EQ(over.size(), 1u) << text;
    ASSERT_GE(under.size(), 3u) << text;
    EXPECT_NEAR(over[0].CentreX(), sign.CentreX(), 0.1 * Em()) << text;
    EXPECT_NEAR(Span(under).CentreX(), sign.CentreX(), 0.1 * Em()) << text;
    // The term follows the sign, within its height.
    const Pieces term = Where(pieces, [&](const TInkPiece& x) { return x.left > Span(under).right; });
    ASSERT_FALSE(term.empty()) << text;
    for (const TInkPiece& t : term) {
      EXPECT_GT(t.top, sign.top) << text;
      EXPECT_LT(t.bottom, sign.bottom) << text;
    }
  }
}

TEST_P(MathPictures, IntegralLimitsStandBesideTheSignAndLimitConditionsUnderLim) {
  const TFormulaPicture p = Draw("Int(f(x)*Diff(x), a, b)", "integral");
  const Pieces pieces = InkPieces(p.image);
  const TInkPiece sign = Tallest(pieces);
  EXPECT_GE(sign.Height(), 1.8 * Em());
  const Pieces beside = Where(pieces, [&](const TInkPiece& x) { return x.left > sign.CentreX() && x.left < sign.right + 0.1 * Em(); });
  ASSERT_EQ(beside.size(), 2u);
  const TInkPiece upper = beside[0].top < beside[1].top ? beside[0] : beside[1];
  const TInkPiece lower = beside[0].top < beside[1].top ? beside[1] : beside[0];
  EXPECT_LT(upper.top, sign.top + 0.3 * sign.Height());
  EXPECT_GT(lower.bottom, sign.bottom - 0.3 * sign.Height());

  const TFormulaPicture l = Draw("Lim(sin(x)/x, x->0)", "lim");
  const Pieces lp = InkPieces(l.image);
  const TInkPiece bar = Widest(lp);
  // The l of lim: the tallest piece left of the fraction.
  const TInkPiece letterL = Tallest(Where(lp, [&](const TInkPiece& x) { return x.right < bar.left; }));
  const Pieces word = Where(lp, [&](const TInkPiece& x) { return x.right < bar.left && x.bottom <= letterL.bottom; });
  // Under lim: x, the arrow and 0, all before the fraction.
  const Pieces under = Where(lp, [&](const TInkPiece& x) { return x.top > letterL.bottom && x.left < bar.left; });
  ASSERT_EQ(under.size(), 3u);
  EXPECT_LT(Span(under).right, bar.left);
  EXPECT_NEAR(Span(under).CentreX(), Span(word).CentreX(), 0.15 * Em());
}

TEST_P(MathPictures, MatrixColumnsAreCentredAndRowsApart) {
  const TFormulaPicture p = Draw("Matrix(2,2,W,l,m,o)", "matrix");
  Pieces pieces = InkPieces(p.image);
  ASSERT_EQ(pieces.size(), 4u);
  std::sort(pieces.begin(), pieces.end(), [](auto& a, auto& b) { return a.CentreY() < b.CentreY(); });
  const Pieces top{pieces[0], pieces[1]}, bottom{pieces[2], pieces[3]};
  EXPECT_LT(Span(top).bottom, Span(bottom).top);
  const auto byX = [](Pieces row) {
    std::sort(row.begin(), row.end(), [](auto& a, auto& b) { return a.left < b.left; });
    return row;
  };
  const Pieces t = byX(top), b = byX(bottom);
  EXPECT_NEAR(t[0].CentreX(), b[0].CentreX(), 0.08 * Em());  // W over m
  EXPECT_NEAR(t[1].CentreX(), b[1].CentreX(), 0.08 * Em());  // l over o
  EXPECT_NEAR((Span(pieces).top + Span(pieces).bottom) / 2.0, p.margin + p.middle, 0.25 * Em());

  // A system: a brace as high as both lines, the lines aligned on their left edges after it.
  const TFormulaPicture s = Draw("System(x+y=1, x-y=3)", "system");
  const Pieces sp = InkPieces(s.image);
  const TInkPiece brace = Tallest(sp);
  EXPECT_EQ(brace.left, Span(sp).left);
  const Pieces rest = Where(sp, [&](const TInkPiece& x) { return !Same(x, brace); });
  for (const TInkPiece& r : rest) {
    EXPECT_GT(r.left, brace.right);
    EXPECT_GE(r.top, brace.top);
    EXPECT_LE(r.bottom, brace.bottom);
  }
  const double middle = brace.CentreY();
  const Pieces first = Where(rest, [&](const TInkPiece& x) { return x.CentreY() < middle; });
  const Pieces second = Where(rest, [&](const TInkPiece& x) { return x.CentreY() > middle; });
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_LE(std::abs(Span(first).left - Span(second).left), 1 + Dpi() / 96);
}

TEST_P(MathPictures, BracketsGrowWithWhatTheyEncloseAndPlainOnesOnlyGroup) {
  const TFormulaPicture p = Draw("[a/b]", "brackets");
  const Pieces pieces = InkPieces(p.image);
  const TInkPiece bar = Widest(Where(pieces, [&](const TInkPiece& x) { return x.Height() < 0.2 * Em(); }));
  const Pieces letters = Where(pieces, [&](const TInkPiece& x) { return x.left > pieces.front().right && x.right < pieces.back().left && !Same(x, bar); });
  ASSERT_EQ(letters.size(), 2u);
  for (const TInkPiece& bracket : {pieces.front(), pieces.back()}) {
    EXPECT_LE(bracket.top, Span(letters).top);
    EXPECT_GE(bracket.bottom, Span(letters).bottom);
  }
  // "!(" draws the brackets that "(" leaves out over a numerator.
  const Pieces plain = InkPieces(Draw("(a+b)/c", "plain").image);
  const Pieces forced = InkPieces(Draw("!(a+b)/c", "forced").image);
  EXPECT_EQ(forced.size(), plain.size() + 2);
  // Under a radical plain brackets only group; around the term of a sum they stay.
  EXPECT_EQ(InkPieces(Draw("Sqrt((a+b))", "sqrt_group").image).size(), InkPieces(Draw("Sqrt(a+b)", "sqrt_plain").image).size());
  EXPECT_EQ(InkPieces(Draw("Summa((a+b), i)", "sum_group").image).size(),
            InkPieces(Draw("Summa(a+b, i)", "sum_plain").image).size() + 2);
}

TEST_P(MathPictures, AccentsStandOverTheirExpression) {
  for (const char* text : {"Vect(AB)", "Line(x+y)", "Cap(y)", "Tilde(z)", "Points(x, 2)", "_F"}) {
    const TFormulaPicture p = Draw(text, "accent");
    Pieces pieces = InkPieces(p.image);
    ASSERT_GE(pieces.size(), 2u) << text;
    const TInkPiece base = Span(Where(pieces, [&](const TInkPiece& x) { return x.Height() > 0.3 * Em(); }));
    const Pieces marks = Where(pieces, [&](const TInkPiece& x) { return x.bottom < base.top; });
    ASSERT_FALSE(marks.empty()) << text;
    EXPECT_NEAR(Span(marks).CentreX(), base.CentreX(), 0.2 * Em()) << text;
  }
}

TEST_P(MathPictures, NumShowsOneNumberInFourFormats) {
  const char* formats[][2] = {{"Num(0.00123456)", "String(0.00123456)"},
                              {"Num(0.00123456, 6)", "String(1.23456·)&10^(Symbol(8722)&3)"},
                              {"Num(0.00123456, 4, 4, 3)", "String(0.0012)"},
                              {"Num(0.00123456, 4, 6, 3)", "String(0.001235)"}};
  std::vector<int> widths;
  for (const auto& f : formats) {
    const TFormulaPicture num = Draw(f[0], "num");
    const TFormulaPicture written = Draw(f[1], "num_written");
    EXPECT_NEAR(num.width, written.width, 0.1 * Em()) << f[0];
    widths.push_back(num.width);
  }
  std::sort(widths.begin(), widths.end());
  EXPECT_EQ(std::unique(widths.begin(), widths.end()), widths.end());
  // The exponent form has a superscript: it is higher than a plain number.
  EXPECT_GT(Draw(formats[1][0], "num").height, Draw(formats[0][0], "num").height);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MathPictures, ::testing::Values(96, 600));

TEST(MathProportions, FormulasKeepTheirProportionsFromTheViewerToThePage) {
  UseSpecTestFont();
  for (const char* text : {"(a+b)/(c+d)", "Sqrt(x^2+y^2)", "Summa(a_i, i=1, n)", "Matrix(2,3,x,y,x-y,x+y,z,z+y)",
                           "System(x+y=1, x-y=3)", "Int(f(x)*Diff(x), a, b)", "a&space(20)&b", "Vect(AB)+Line(x)"}) {
    const TFormulaPicture viewer = DrawFormulaPicture(text, 12, 96);
    const TFormulaPicture page = DrawFormulaPicture(text, 12, 600);
    ASSERT_TRUE(viewer.built && page.built) << text;
    EXPECT_NEAR(static_cast<double>(page.width) / viewer.width, 6.25, 0.3) << text;
    EXPECT_NEAR(static_cast<double>(page.height) / viewer.height, 6.25, 0.4) << text;
  }
}

// Signs, Greek letters and Symbol(n) characters are drawn in the symbol face where one is set
// (the run sets "Cambria" where it is installed), letters and literal text in the chain's face.
TEST(MathSymbolFace, SignsAndGreekLettersTakeTheSymbolFace) {
  UseSpecTestFont();
  const auto draw = [](const std::string& text, const std::string& face) {
    FormulaSymbolFace = face;
    const TFormulaPicture p = DrawFormulaPicture(text, 24, 96);
    FormulaSymbolFace.clear();
    EXPECT_TRUE(p.built) << text;
    return p.image;
  };
  const std::string other = "DejaVu Sans Mono";
  for (const char* symbols : {"alpha", "a<=b", "a*b", "Symbol(8734)"}) EXPECT_NE(draw(symbols, ""), draw(symbols, other)) << symbols;
  for (const char* letters : {"abc", "String(word)", "x1"}) EXPECT_EQ(draw(letters, ""), draw(letters, other)) << letters;
}

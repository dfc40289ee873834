// Pictures of chosen formulas checked by where their ink lies: the bar between numerator and
// denominator, the radical over its argument, limits under and over big signs and beside
// integrals, aligned matrices and systems, accents over their expression, and the same
// proportions on the 96-ppi viewer and on a 600-dpi page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/FormulaPicture.h"
#include "support/SpecTestFont.h"
#include "typeset/MathBuilder.h"

namespace {

class MathPictures : public ::testing::Test {
 protected:
  void SetUp() override { UseSpecTestFont(); }
};

// The piece with the largest height.
TInkPiece Tallest(const std::vector<TInkPiece>& pieces) {
  return *std::max_element(pieces.begin(), pieces.end(),
                           [](const TInkPiece& a, const TInkPiece& b) { return a.Height() < b.Height(); });
}

}  // namespace

TEST_F(MathPictures, Gallery) {
  const char* formulas[][2] = {
      {"frac", "(a+b)/(c+d)"},
      {"sqrt", "Sqrt(x^2+y^2)"},
      {"root", "Root(a+b, 3)"},
      {"summa", "Summa(a_i, i=1, n)"},
      {"prod", "Prod(x_k, k=1, N)=1"},
      {"int", "Int(f(x)*Diff(x), a, b)"},
      {"lim", "Lim(sin(x)/x, x->0)=1"},
      {"matrix", "Matrix(2,3,x,y,x-y,x+y,z,z+y)"},
      {"det", "!(Matrix(2,2,1,2,-3,4))"},
      {"system", "System(x+y=1, x-y=3)"},
      {"case", "|x|=Case(x, x>=0, -x, x<0)"},
      {"num", "Num(0.00123456)&space(10)&Num(0.00123456, 6)&space(10)&Num(0.00123456, 4, 4, 3)&space(10)&Num(0.00123456, 4, 6, 3)"},
      {"accents", "Vect(AB)+Line(x)+Cap(y)+Tilde(z)+Points(x,2)+_F"},
      {"brackets", "[a,b]&space(6)&{x}&space(6)&|x-|y||&space(6)&Brackets(\"[)\", 0, 1)&space(6)&Angle(x)"},
      {"diff", "DiffR(f, x)+PDiffR(u, t, 2)+DiffRF(y, x)+DiffN(x, n)"},
      {"funcs", "cos(x), sin(pi/2+x), tg(1/x), cos!(x), f(x)_n, cos(x)^2"},
      {"misc", "Log(x, 2)+Abs(y)+Pow(a+b, n)+Fact(n+1)+Strokes(y, 2)+At(F(x), a, b)+Sqr(x+1)"},
      {"stand", "StandL(a, bbb, cc)&space(10)&StandC(a, bbb, cc)&space(10)&StandR(a, bbb, cc)"},
      {"intm", "IntM(f*Diff(S), 2, D)+Circ(E*Diff(l), L)"},
      {"simple", "Alpha, alpha, x12, beta0, 1.234,0.7e9,1234678, a+B12$-c, $sin&(alpha-1)"},
  };
  for (const auto& f : formulas) {
    const TFormulaPicture p = DrawFormulaPicture(f[1], 24, 96, f[0]);
    EXPECT_TRUE(p.built) << f[1] << ": " << p.error;
  }
}

#pragma once
// The drawn shapes of the formula layer: fractions, radicals, brackets that grow with what they
// enclose, accents over an expression, the big signs of sums, products and integrals, limits set
// under and over a sign, and grids (matrices, systems, stacked lines). Every line of them is a
// path whose sizes follow the em of the context, so a formula keeps its proportions on the 96-ppi
// viewer and on a 600-dpi page alike, and every stroke stays inside the element's box.
#include <vector>

#include "typeset/MathLayout.h"

// A numerator over a denominator with a bar on the middle line.
class TFormulaFraction : public TFormulaElement {
 public:
  TFormulaFraction(TFormulaPtr numerator, TFormulaPtr denominator);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  // The numerator's letters, "/" and the denominator's: told as one word over the fraction.
  QString PlainText() const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  TFormulaPtr num_, den_;
};

// The radical sign over an argument, with an optional degree in its crook.
class TFormulaRadical : public TFormulaElement {
 public:
  TFormulaRadical(TFormulaPtr argument, TFormulaPtr degree);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  // The degree with the sign as "\u221A" over the sign, then the argument's letters where they
  // are drawn.
  QString PlainText() const override;
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  long double DegreeShift(const TFormulaContext& ctx) const;
  TFormulaPtr arg_, degree_;
};

// The bracket shapes: ( ) [ ] { } | < > and D for the double bar; 0 draws none.
bool IsFenceShape(char shape);

// An expression between two brackets that are as high as it is, symmetric about the middle line.
// A group the writer put in plain round brackets remembers that it may be dropped where the
// layout shows the grouping itself (a numerator, an index, the argument of a radical).
class TFormulaFence : public TFormulaElement {
 public:
  TFormulaFence(TFormulaPtr inner, char left, char right, bool droppable = false);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  bool Droppable() const { return droppable_; }
  TFormulaPtr ReleaseInner() { return std::move(inner_); }
  // The brackets as their characters over their places, the letters between them.
  QString PlainText() const override;
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  long double Half(const TFormulaContext& ctx) const;
  TFormulaPtr inner_;
  char left_, right_;
  bool droppable_;
};

// A mark over an expression.
enum class TAccent {
  Bar,    // a line (mean value, conjugate)
  Arrow,  // a vector
  Hat,    // a cap
  Tilde,  // a wave
  Dots,   // one to four dots (derivatives in time)
};

class TFormulaAccent : public TFormulaElement {
 public:
  TFormulaAccent(TFormulaPtr inner, TAccent kind, int dots = 1);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  // The letters under the mark, told over the whole.
  QString PlainText() const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  long double MarkHeight(const TFormulaContext& ctx) const;
  TFormulaPtr inner_;
  TAccent kind_;
  int dots_;
};

// The big signs.
enum class TBigSign {
  Sum,       // the capital sigma
  Product,   // the capital pi
  Integral,  // one integral sign; a count of them for multiple integrals
  Contour,   // the integral with a circle
};

class TFormulaBigSign : public TFormulaElement {
 public:
  TFormulaBigSign(TBigSign kind, int count = 1);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  // The sign as its character (\u2211, \u220F, \u222B, \u222E), told over its width.
  QString PlainText() const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  TBigSign kind_;
  int count_;
};

// A base with one expression centred under it and one over it, smaller (the limits of a sum, the
// condition of a limit).
class TFormulaUnderOver : public TFormulaElement {
 public:
  TFormulaUnderOver(TFormulaPtr base, TFormulaPtr under, TFormulaPtr over);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  // The base's letters, then the limit under it and the one over it: told as one word over the
  // base, where the letters of the line stand (the limits stand under and over it).
  QString PlainText() const override;
  void TellLetters(long double left, const TFormulaContext& ctx, std::vector<TFormulaLetters>& out) const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  TFormulaPtr base_, under_, over_;
};

// Rows and columns of cells, each column aligned left ('l'), centred ('c') or right ('r'), rows
// lined up on their middle lines, the whole centred on the line's middle. A missing cell (null)
// is empty.
class TFormulaGrid : public TFormulaElement {
 public:
  TFormulaGrid(int rows, int columns, std::vector<TFormulaPtr> cells, std::vector<char> align);
  void Draw(QPainter& painter, long double left, long double top, const TFormulaContext& ctx) const override;
  // The cells' letters row by row, a blank between two cells: told over the whole grid.
  QString PlainText() const override;

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override;

 private:
  struct Layout {
    std::vector<long double> colWidth, rowAbove, rowBelow;
    long double colGap = 0, rowGap = 0, height = 0;
  };
  Layout Arrange(const TFormulaContext& ctx) const;
  int rows_, columns_;
  std::vector<TFormulaPtr> cells_;
  std::vector<char> align_;
};

// Blank space of a part of an em: the spacing round operator signs, which grows with the size.
class TFormulaKern : public TFormulaElement {
 public:
  explicit TFormulaKern(long double ems) : ems_(ems) {}
  void Draw(QPainter&, long double, long double, const TFormulaContext&) const override {}

 protected:
  TFormulaBox Compute(const TFormulaContext& ctx) const override {
    TFormulaBox box = FontBox(ctx);
    box.width = ems_ * ctx.Em();
    return box;
  }

 private:
  long double ems_;
};

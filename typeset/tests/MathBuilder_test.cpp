/*
 * Checks BuildFormula, which either returns a built formula or returns null and fills a
 * TFormulaError with a message and a position. The tests cover texts that must build, texts that
 * must fail at a known place, and limits on length and nesting. A build also leaves its bold flags
 * in the global FormulaBoldQueue, which the last test reads straight after each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "typeset/MathBuilder.h"

TEST(MathBuilder, TextsTheTypesetterWritesAreBuilt) {
  // Empty text, empty brackets and the unfinished "a+" count as valid formulas here, unlike "a&"
  // and "x^", which the next test expects to fail.
  for (const std::string text :
       {"x^2", "String(x=)&a+b&String(cm)", "Space(5)", "Symbol(65)&Symbol(8730)", "$sin&(alpha-1)", "a+B12$-c",
        "f(x,y,z)", "1.234,0.7e9,1234678", "cos(x)^2", "f(x)_n", "Alpha, alpha", "a&space(20)&b", "x_1^2",
        "y=x & space(7) & z=q", "String(\"f(x) = \")&y", "Inf+Nabla", "x12", "beta0", "РУС", "()", "",
        "String(a(b)c)", "x^2^3", "a+"}) {
    TFormulaError error;
    EXPECT_NE(BuildFormula(text, error), nullptr) << text << ": " << error.message << " at " << error.position;
    EXPECT_FALSE(error.Failed()) << text;
  }
}

TEST(MathBuilder, ErrorsComeWithTheirPlace) {
  // Positions count from 1. An unclosed bracket is reported where it opens, so "f(x,y" gives 2,
  // while a missing operand is reported one past the end, so "x^" gives 3. Blanks count too: in "a
  // & & b" the second "&" is character 5.
  struct Case {
    std::string text;
    int position;
  } cases[] = {
      {"(a", 1},           {"a)", 2},          {"$+", 1},       {"Space(x)", 7},
      {"Space(3", 8},     {"String(abc", 7},   {"a&", 3},          {"f(x,y", 2},    {"x^", 3},
      {"#", 1},           {"a & & b", 5},      {"Space(99999)", 7}, {"Symbol(9999999)", 8}, {"x_)", 3},
      // Named functions: a wrong count or a wrong raw argument is an error at the function's name.
      {"a+Sqrt(a, b)", 3}, {"Matrix(0,2)", 1}, {"Matrix(1,1,a,b)", 1}, {"Num(x)", 1}, {"Num(1, 99)", 1},
      {"Brackets(\"<\", a)", 1}, {"Brackets(\"x)\", a)", 1}, {"Strokes(y, 99)", 1}, {"Points(x, 5)", 1},
      {"IntM(f, 1)", 1},  {"Int(", 4},        {"cos!(x", 5},   {"x+#", 3},
      {"|a", 1},          {"[a)", 1},          {"{a", 1},          {"a]", 2},       {"Root(x)", 1},
  };
  for (const Case& c : cases) {
    TFormulaError error;
    EXPECT_EQ(BuildFormula(c.text, error), nullptr) << c.text;
    EXPECT_TRUE(error.Failed()) << c.text;
    EXPECT_EQ(error.position, c.position) << c.text << ": " << error.message;
  }
}

TEST(MathBuilder, EveryNamedFunctionAndUnknownNameBuilds) {
  // Functions with optional arguments appear once for each accepted count, as in Int with one, two
  // and three. Unknown names such as foo(x, y) build as well, and SQRT shows that capitals are no
  // error.
  for (const std::string text :
       {"Sqrt(x)", "Sqr(a+b)", "Log(x)", "Log(x, 2)", "Abs(x)", "Pow(x, n)", "Root(x, 3)", "Ind(x, i)", "Ind(x, i, j)",
        "Lim(f, x->0)", "Func(f^-1, x, y)", "Diff(x)", "PDiff(u)", "DiffN(x, 2)", "PDiffN(u, n)", "DiffR(y, x)",
        "PDiffR(u, x, 2)", "DiffRF(y, x)", "PDiffRF(u, t, n)", "Strokes(y)", "Strokes(y, 3)", "Fact(n+1)",
        "At(F, a)", "At(F, a, b)", "Line(x)", "Vect(AB)", "Cap(H)", "Tilde(f)", "Points(x)", "Points(x, 4)",
        "StandL(a)", "StandR(a, b)", "StandC(a, b, c)", "Matrix(1,1)", "Matrix(2,2,1,2,3)", "Summa(a)", "Summa(a, i)",
        "Prod(x, k=1, n)", "Circ(E)", "Circ(E, L)", "Int(f)", "Int(f, a)", "Int(f, a, b)", "IntM(f, 2)",
        "IntM(f, 4, D)", "Case(x, x>0)", "Case(1)", "Comma(x)", "Brackets(\"[)\", 0, 1)", "Brackets(\"..\", x)",
        "System(x)", "Num(1e300)", "Num(-1234567.891, 4, 2, 3)", "Num(5, 3, 2, 0)", "Symbol(176)", "Angle(x, y)",
        "Angle", "SQRT(x)", "foo(x, y)", "Foo", "Nil_2^4&He", "a Parallel b", "x^-1", "x_+1", "y``", "n!", "30#",
        "cos!(x)", "|a-|b||", "[a, b]", "{x}", "a//b", "a/+b", "a**b", "a*.b", "a*+b", "x<=y<>z", "a-+b", "x->0"}) {
    TFormulaError error;
    EXPECT_NE(BuildFormula(text, error), nullptr) << text << ": " << error.message << " at " << error.position;
  }
}

TEST(MathBuilder, TooLongATextIsAnErrorPastItsBound) {
  TFormulaError error;
  // The bound itself is still allowed; one character more fails, and the position points at that
  // first extra character.
  EXPECT_NE(BuildFormula(std::string(MaxFormulaLength, 'a'), error), nullptr);
  EXPECT_EQ(BuildFormula(std::string(MaxFormulaLength + 1, 'a'), error), nullptr);
  EXPECT_EQ(error.position, static_cast<int>(MaxFormulaLength) + 1);
  // Indices stacked one on another are bounded too.
  std::string stacked = "x";
  // Gives "x" followed by 2000 times "^2", 4001 characters in all, whereas the short "x^2^3" above
  // must build.
  for (int i = 0; i < 2000; ++i) stacked += "^2";
  EXPECT_EQ(BuildFormula(stacked, error), nullptr);
  EXPECT_TRUE(error.Failed());
}

TEST(MathBuilder, DeepNestingIsRefusedNotRecursedInto) {
  // Each opening is repeated 100000 times and never closed. A parser that went one call deeper for
  // each level without a limit would run out of stack and end the whole test program, so the
  // refusal has to come back as an ordinary error.
  for (const std::string open : {"(", "f(", "x^(", "String(x)&(", "Sqrt(", "_", "|", "[", "!(", "Summa(a, "}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    TFormulaError error;
    EXPECT_EQ(BuildFormula(text, error), nullptr) << open;
    EXPECT_TRUE(error.Failed()) << open;
  }
}

TEST(MathBuilder, TheDollarMarksIdentifiersAndNumbersBold) {
  // The queue holds one flag for each identifier or number, in text order: "a+B12$-c" gives a
  // false, B12 true, c false. The "$" may stand before or after its item. The contents of String
  // and the number in Space add no flag.
  struct Case {
    std::string text;
    std::vector<bool> queue;
  } cases[] = {
      {"a+B12$-c", {false, true, false}},
      {"$sin&(alpha-1)", {true, false, false}},
      {"$2*x$", {true, true}},
      {"String(a$)&Space(3)", {}},
      // The order of a derivative stands twice but is one identifier of the text.
      {"DiffR(y, x, $n)", {false, false, true}},
  };
  for (const Case& c : cases) {
    TFormulaError error;
    ASSERT_NE(BuildFormula(c.text, error), nullptr) << c.text;
    // The queue is not cleared between cases, so each build must start it afresh: the empty queue
    // expected for the String case comes right after one with two flags.
    EXPECT_EQ(FormulaBoldQueue, c.queue) << c.text;
  }
}

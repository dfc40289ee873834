#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "typeset/MathBuilder.h"

TEST(MathBuilder, TextsTheTypesetterWritesAreBuilt) {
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
  struct Case {
    std::string text;
    int position;
  } cases[] = {
      {"(a", 1},           {"a)", 2},          {"$+", 1},       {"Space(x)", 7},
      {"Space(3", 8},     {"String(abc", 7},   {"a&", 3},          {"f(x,y", 2},    {"x^", 3},
      {"#", 1},           {"a & & b", 5},      {"Space(99999)", 7}, {"Symbol(9999999)", 8}, {"x_)", 3},
  };
  for (const Case& c : cases) {
    TFormulaError error;
    EXPECT_EQ(BuildFormula(c.text, error), nullptr) << c.text;
    EXPECT_TRUE(error.Failed()) << c.text;
    EXPECT_EQ(error.position, c.position) << c.text << ": " << error.message;
  }
}

TEST(MathBuilder, DeepNestingIsRefusedNotRecursedInto) {
  for (const std::string open : {"(", "f(", "x^(", "String(x)&("}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    TFormulaError error;
    EXPECT_EQ(BuildFormula(text, error), nullptr) << open;
    EXPECT_TRUE(error.Failed()) << open;
  }
}

TEST(MathBuilder, TheDollarMarksIdentifiersAndNumbersBold) {
  struct Case {
    std::string text;
    std::vector<bool> queue;
  } cases[] = {
      {"a+B12$-c", {false, true, false}},
      {"$sin&(alpha-1)", {true, false, false}},
      {"$2*x$", {true, true}},
      {"String(a$)&Space(3)", {}},
  };
  for (const Case& c : cases) {
    TFormulaError error;
    ASSERT_NE(BuildFormula(c.text, error), nullptr) << c.text;
    EXPECT_EQ(FormulaBoldQueue, c.queue) << c.text;
  }
}

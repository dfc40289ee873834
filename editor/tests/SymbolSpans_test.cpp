/*
 * Checks how one-based positions in a line map to [s]...[/s] formulas, and how the formula and
 * zoom windows are reached through replaceable global callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/SymbolSpans.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {
using Lines = std::vector<std::string>;
}

TEST(SymbolSpans, InsideASpan) {
  const std::string line = "a [s]x+1[/s] b [s]y[/s] [s]open";
  //                        1234567890123456789012345678901
  struct Case {
    int position;
    // True from the "s" of the opening tag (4) to the last formula character (8); both "[" (3 and
    // 9) are outside, as is an unclosed span (29, 31).
    bool inside;
  } cases[] = {{1, false},  {3, false}, {4, true},  {6, true},   {8, true},  {9, false},
               {12, false}, {19, true}, {20, false}, {29, false}, {31, false}, {0, false}};
  for (const Case& c : cases) EXPECT_EQ(IsInsideSymbolSpan(line, c.position), c.inside) << c.position;
  EXPECT_FALSE(IsInsideSymbolSpan("", 1));
}

TEST(SymbolSpans, FormulaTextAroundAPosition) {
  const std::string line = "a [s]x+1[/s] b [s]y[/s]";
  EXPECT_EQ(FormulaTextAtPosition(line, 6), "x+1");
  EXPECT_EQ(FormulaTextAtPosition(line, 19), "y");
  // Unlike the inside check, an unclosed span still yields its text; a line without tags comes
  // back whole.
  EXPECT_EQ(FormulaTextAtPosition("[s]a+b", 5), "a+b");
  EXPECT_EQ(FormulaTextAtPosition("no formula", 3), "no formula");
}

TEST(SymbolSpans, HandOffsSayWhenTheirWindowIsMissing) {
  ShowFormulaEditor = nullptr;
  ShowZoomEditor = nullptr;
  OpenFormulaAtPosition("[s]x[/s]", 4);
  ShowZoomEditorForText("text", 7);
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Редактор формул недоступен", "Окно увеличения недоступно"}));

  std::string formula, zoomed;
  ShowFormulaEditor = [&](const std::string& text) { formula = text; };
  ShowZoomEditor = [&](const std::string& text) { zoomed = text; };
  OpenFormulaAtPosition("a [s]x+1[/s] b [s]y[/s]", 19);
  ShowZoomEditorForText("[b]long[/b] field", 12);
  EXPECT_EQ(formula, "y");
  EXPECT_EQ(zoomed, "[b]long[/b] field");
  EXPECT_EQ(ScaleEditTarget, "FormShowFile2");
  EXPECT_EQ(ScaleEditLine, 12);
  // The callbacks capture this test's local strings by reference, so they must be cleared before
  // those strings go out of scope.
  ShowFormulaEditor = nullptr;
  ShowZoomEditor = nullptr;
}

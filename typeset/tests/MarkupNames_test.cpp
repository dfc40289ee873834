/*
 * Checks the lookups that turn names into colours, pen styles and brush styles, and the checkers
 * that accept or refuse link tags and attribute lists. Most tests walk a table of inputs and print
 * the input on a mismatch, so a failure names its row. The lookups report an unknown name through
 * a fallback value instead of an error, and the tests pin that fallback too. SetCurrentColour is
 * different: it returns nothing used here and is judged by the globals SpecColourName and
 * FormulaColour.
 */
#include <gtest/gtest.h>

#include <string>

#include "typeset/MarkupNames.h"

TEST(MarkupNames, ColourTableKeepsTheByteOrderOfItsValues) {
  struct Case {
    std::string name;
    // Red sits in the lowest byte and blue in the highest: maroon is 0x000080 and QColor(128, 0,
    // 0), navy is 0x800000 and QColor(0, 0, 128).
    std::uint32_t value;
    QColor colour;  // red, green, blue
  } cases[] = {
      {"black", 0x000000, QColor(0, 0, 0)},       {"maroon", 0x000080, QColor(128, 0, 0)},
      {"green", 0x008000, QColor(0, 128, 0)},     {"olive", 0x008080, QColor(128, 128, 0)},
      {"navy", 0x800000, QColor(0, 0, 128)},      {"purple", 0x800080, QColor(128, 0, 128)},
      {"teal", 0x808000, QColor(0, 128, 128)},    {"gray", 0x808080, QColor(128, 128, 128)},
      {"silver", 0xC0C0C0, QColor(192, 192, 192)}, {"red", 0x0000FF, QColor(255, 0, 0)},
      {"lime", 0x00FF00, QColor(0, 255, 0)},      {"yellow", 0x00FFFF, QColor(255, 255, 0)},
      {"blue", 0xFF0000, QColor(0, 0, 255)},      {"fuchsia", 0xFF00FF, QColor(255, 0, 255)},
      {"aqua", 0xFFFF00, QColor(0, 255, 255)},    {"white", 0xFFFFFF, QColor(255, 255, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourValueByName(c.name), c.value) << c.name;
    // Both lookups are held to the same row, so red and blue swapped in one of them shows up in
    // pairs such as red and blue or olive and teal.
    EXPECT_EQ(ColourByName(c.name), c.colour) << c.name;
  }
  // "none", another letter case and unknown names have no colour of their own.
  for (const std::string name : {"none", "Red", "RED", " red", "orange", ""}) {
    // " red" must miss as well: blanks around a name are not trimmed before the lookup.
    EXPECT_EQ(ColourValueByName(name), ClNone) << name;
    EXPECT_FALSE(ColourByName(name).isValid()) << name;
  }
}

TEST(MarkupNames, PenAndBrushStyles) {
  EXPECT_EQ(PenStyleByName("psSolid"), Qt::SolidLine);
  EXPECT_EQ(PenStyleByName("psDash"), Qt::DashLine);
  EXPECT_EQ(PenStyleByName("psDot"), Qt::DotLine);
  EXPECT_EQ(PenStyleByName("psDashDot"), Qt::DashDotLine);
  EXPECT_EQ(PenStyleByName("psDashDotDot"), Qt::DashDotDotLine);
  // Names match by exact case, and whatever is not matched draws solid. That includes "psClear",
  // which gives no empty pen, while "bsClear" below does give Qt::NoBrush.
  EXPECT_EQ(PenStyleByName("psdash"), Qt::SolidLine);
  EXPECT_EQ(PenStyleByName("psClear"), Qt::SolidLine);

  EXPECT_EQ(BrushStyleByName("bsSolid"), Qt::SolidPattern);
  EXPECT_EQ(BrushStyleByName("bsClear"), Qt::NoBrush);
  EXPECT_EQ(BrushStyleByName("bsHorizontal"), Qt::HorPattern);
  EXPECT_EQ(BrushStyleByName("bsVertical"), Qt::VerPattern);
  EXPECT_EQ(BrushStyleByName("bsFDiagonal"), Qt::FDiagPattern);
  EXPECT_EQ(BrushStyleByName("bsBDiagonal"), Qt::BDiagPattern);
  EXPECT_EQ(BrushStyleByName("bsCross"), Qt::CrossPattern);
  EXPECT_EQ(BrushStyleByName("bsDiagCross"), Qt::DiagCrossPattern);
  EXPECT_EQ(BrushStyleByName("BSCLEAR"), Qt::SolidPattern);
}

TEST(MarkupNames, CurrentColourSetsTheFormulaColour) {
  // A valid colour is set first, so that the invalid one after "Navy" proves the old colour was
  // dropped and not kept. The name is stored as given even when it has no colour.
  SetCurrentColour("navy");
  EXPECT_EQ(SpecColourName, "navy");
  EXPECT_EQ(FormulaColour, QColor(0, 0, 128));
  SetCurrentColour("Navy");
  EXPECT_EQ(SpecColourName, "Navy");
  EXPECT_FALSE(FormulaColour.isValid());
  SetCurrentColour("");
  EXPECT_FALSE(FormulaColour.isValid());
}

TEST(MarkupNames, LinkTags) {
  // The page may be a number or carry a prefix such as bmark:, http:, https: or mailto:, and the
  // title must stand in double quotes right after the comma. Commas inside the title and brackets
  // inside the address do not end the tag.
  struct Case {
    std::string line;
    bool valid;
  } cases[] = {
      {"see [r](bmark:intro,\"the introduction\") here", true},
      {"[r](12,\"page twelve\")", true},
      {"[r](https://example.org/a(b),\"site\")", true},
      {"[r](http:x,\"a, b\")", true},
      {"[r](mailto:someone@example.org,\"mail\")", true},
      {"[r](intro,\"letters without a prefix\")", false},
      {"[r](12,page twelve)", false},
      {"[r](12,\"unclosed)", false},
      {"[r](12 ,\"blank before the comma\")", false},
      {"[r](bmark:x,\"a\"", false},  // no ")"
      {"no link at all", false},
      {"[r](,\"empty page\")", false},
      {"[r](12,\"a)b\")", true},  // the ")" inside quotes does not close the tag
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidLinkTag(c.line), c.valid) << c.line;
}

TEST(MarkupNames, ListAttributes) {
  // Blanks around a quoted value are ignored, so " 50% " passes, but "50 %" with a blank inside
  // does not. An empty quoted value passes for lilength while a missing one fails. The lowest
  // number for type is -1. An unchecked name does not end the check: in the row with lipref="x y"
  // the bare "%" after it is still refused.
  struct Case {
    std::string attrs;
    bool valid;
  } cases[] = {
      {"type=\"4r\" liposit=\"ins\" liwidth=\"50%\"", true},
      {"type=\"4r\"   liposit=\"ins\"  liwidth=\" 50% \"", true},
      {"liwidth=\"50 %\"", false},
      {"lhsize=\"m\"", false},
      {"lilength=\"\"", true},
      {"lilength=", false},
      {"lilength=12", false},
      {"type=\"-1\" lioff=\"-1\" listyle=\"b\" lifont=\"msf\" lhsize=\"s\" shift=\"obj\"", true},
      {"type=\"-2\"", false},
      {"lioff=\"x\"", false},
      {"liposit=\"out\" lilength=\"3\" liwidth=\"obj\" shift=\"20\"", true},
      {"listyle=\"iu\"", false},
      {"lifont=\"MSF\"", false},
      {"lipref=\"a b\" lidelim=) type=\"5r\"", true},  // unchecked names pass as they are
      {"lipref=\"x y\" liwidth=\"%\"", false},
      {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidListAttrs(c.attrs), c.valid) << c.attrs;
}

TEST(MarkupNames, ImageAttributes) {
  // Only some numbers take a sign: offtitsz accepts "-2" and "+3", while border refuses "-1". A
  // percentage must be whole, so "50.5%" fails.
  struct Case {
    std::string attrs;
    bool valid;
  } cases[] = {
      {"src=\"a b.png\" width=\"120\" height=\"50%\" align=\"line\"", true},
      {"width=120", false},
      {"offtitsz=\"-2\"", true},
      {"offtitsz=\"+3\" border=\"0\" hspace=\"4\" vspace=\"5\"", true},
      {"border=\"-1\"", false},
      {"align=\"middle\"", false},
      {"align=\"center\" title=\"left or right\"", true},
      {"height=\"50.5%\"", false},
      {"offtitsz=\"2-\"", false},
      {"offtitsz=\"-\"", false},  // a lone sign is no number
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidImageAttrs(c.attrs), c.valid) << c.attrs;
}

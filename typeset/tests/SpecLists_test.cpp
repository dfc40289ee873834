#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "support/PdfReaders.h"
#include "support/SpecRender.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecListDraw.h"
#include "typeset/SpecLists.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

class SpecLists : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    InstallSpecHeadingDrawing();
    InstallSpecListLayout();
    InstallSpecListDrawing();
  }
  void TearDown() override { EndSpecRenderTest(); }
  static void Generate(const std::vector<std::string>& lines) { RenderSpecLines(lines); }
  static std::vector<std::string> Laid() { return Items(SpecRun().SpecOutputLines); }
  static std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
  static std::vector<std::string> Messages() { return TestUi().Texts("message"); }
  // The laid-out item lines (first lines of items).
  static std::vector<std::string> ItemLines() {
    std::vector<std::string> out;
    for (const std::string& line : Laid())
      if (StartsWith(line, "[li](")) out.push_back(line);
    return out;
  }
  // The ink of the screen line band k below the top of page 1's text.
  static InkBox Band(int k, int left = -1, int right = -1) {
    const SpecRunState& r = SpecRun();
    return SpecInk(r.TextTop + k * r.SpecScreenLineHeight + 1, r.TextTop + (k + 1) * r.SpecScreenLineHeight - 1,
                   left < 0 ? r.TextLeft - 20 : left, right < 0 ? r.TextRight + 30 : right);
  }
  static int ScreenTextWidth() { return SpecRun().TextRight - SpecRun().TextLeft; }
};

const std::string ErrorPrefix = "Процесс прерван, ошибка набора в строке:\r\n";

std::vector<std::string> ListOf(const std::string& open, int items, const std::string& text = "") {
  std::vector<std::string> lines{open};
  for (int i = 1; i <= items; ++i) lines.push_back("[li]" + text);
  lines.push_back("[/l]");
  return lines;
}

}  // namespace

// The markers of every type: the number field padded by the digits of the number (and giving up
// padding where a Roman numeral needs the room), prefixes and delimiters, Cyrillic and Latin
// letters, bullet marks and no marker; "[li](" K ")" counts the label's columns.
TEST_F(SpecLists, MarkersOfEveryType) {
  struct Case {
    const char* attributes;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases{
      {"type=\"0\"", {"[li](2)- Раз", "[li](2)- Два", "[li](2)- Три", "[li](2)- Четыре"}},
      {"type=\"1\" lidelim=\".\" lilength=\"\"",
       {"[li](4)  1.Раз", "[li](4)  2.Два", "[li](4)  3.Три", "[li](4)  4.Четыре"}},
      {"type=\"2\" lidelim=\".\" lilength=\"\"",
       {"[li](4)  I.Раз", "[li](4) II.Два", "[li](4)III.Три", "[li](4) IV.Четыре"}},
      {"type=\"3\" lidelim=\")\" lilength=\"\"",
       {"[li](4)  i)Раз", "[li](4) ii)Два", "[li](4)iii)Три", "[li](4) iv)Четыре"}},
      {"type=\"4\" lidelim=\")\"", {"[li](2)A)Раз", "[li](2)B)Два", "[li](2)C)Три", "[li](2)D)Четыре"}},
      {"type=\"4r\" lidelim=\")\" lilength=\"2\"",
       {"[li](3) А)Раз", "[li](3) Б)Два", "[li](3) В)Три", "[li](3) Г)Четыре"}},
      {"type=\"5r\" lidelim=\".\" lilength=\"1\"", {"[li](2)а.Раз", "[li](2)б.Два", "[li](2)в.Три", "[li](2)г.Четыре"}},
      {"type=\"5\" lidelim=\")\" lilength=\"1\"", {"[li](2)a)Раз", "[li](2)b)Два", "[li](2)c)Три", "[li](2)d)Четыре"}},
      {"type=\"6\"", {"[li](1)[x]Раз", "[li](1)[x]Два", "[li](1)[x]Три", "[li](1)[x]Четыре"}},
      {"type=\"7\"", {"[li](1)[y]Раз", "[li](1)[y]Два", "[li](1)[y]Три", "[li](1)[y]Четыре"}},
      {"type=\"8\" lidelim=\":\"", {"[li](2)[z]:Раз", "[li](2)[z]:Два", "[li](2)[z]:Три", "[li](2)[z]:Четыре"}},
      {"type=\"-1\" lipref=\"*\" lidelim=\".\"", {"[li](0)Раз", "[li](0)Два", "[li](0)Три", "[li](0)Четыре"}},
      {"type=\"1\" lipref=\"№\" lidelim=\".\" lilength=\"2\"",
       {"[li](4)№ 1.Раз", "[li](4)№ 2.Два", "[li](4)№ 3.Три", "[li](4)№ 4.Четыре"}},
      // the editor menu's template: a number field of three, no delimiter, hanging
      {"type=\"1\" lipref=\"\" lidelim=\"\" liposit=\"\" lilength=\"\" liwidth=\"\" shift=\"\"",
       {"[li](3)  1Раз", "[li](3)  2Два", "[li](3)  3Три", "[li](3)  4Четыре"}},
      // former faults: a type given after the prefix still clears it for "no marker"
      {"lipref=\"*\" type=\"-1\"", {"[li](0)Раз", "[li](0)Два", "[li](0)Три", "[li](0)Четыре"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Generate({"[l](" + std::string(c.attributes) + ")", "[li]Раз", "[li]Два", "[li]Три", "[li]Четыре", "[/l]"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ItemLines(), c.items);
  }
}

// Three levels: each nested level is indented by two blanks (no lioff given), takes its width
// from the level above less its own columns, and the ends are written where they stand; the
// outer numbering goes on after the inner lists.
TEST_F(SpecLists, NestingThreeDeep) {
  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\")", "[li]Раз", "[l](type=\"5r\" lidelim=\")\" lilength=\"1\")",
            "[li]Вложенный", "[l](type=\"0\")", "[li]Глубже", "[/l]", "[/l]", "[li]Два", "[/l]"});
  EXPECT_TRUE(Messages().empty());
  const std::vector<std::string> lines = Laid();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"[li](4)  1.Раз", lines[2], "[li](4)  а)Вложенный", lines[4],
                                      "[li](6)    - Глубже", "[/l]", "[/l]", "[li](4)  2.Два", "[/l]"}));
  // "[l](" shift ":" width ") " outermost, "[l](" width ") " nested, each narrower.
  int shift = -1, w0 = 0, w1 = 0, w2 = 0;
  ASSERT_EQ(sscanf(lines[0].c_str(), "[l](%d:%d) ", &shift, &w0), 2) << lines[0];
  ASSERT_EQ(sscanf(lines[2].c_str(), "[l](%d) ", &w1), 1) << lines[2];
  ASSERT_EQ(sscanf(lines[4].c_str(), "[l](%d) ", &w2), 1) << lines[4];
  // Each level's width is the width above it less its indent and marker columns in blanks: the
  // first nested level's two indent blanks and two marker columns match the outer list's four
  // columns, the third level has two indent blanks more.
  const int blank = SpecBlankWidth(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(w0, w1);
  EXPECT_EQ(w1 - w2, 2 * blank);
  EXPECT_EQ(Items(SpecRun().SpecListPageRanges), std::vector<std::string>{"1-1"});
  EXPECT_EQ(SpecRun().ListLevel, -1);
}

// Wrong lists stop the run: an item before any list with its own message and the error report,
// attributes the list tag does not allow with the error report; an end without a list is taken
// as an outermost end and passes.
TEST_F(SpecLists, BadListsStopTheRun) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases{
      {{"[pp]Текст.[/p]", "[li]Один"}, {"Некорректный список с элементом:\r\n[li]Один", ErrorPrefix + "[li]Один"}},
      {{"[l](type=\"x\")", "[li]Один", "[/l]"}, {ErrorPrefix + "[l](type=\"x\")"}},
      {{"[l](lhsize=\"m\")", "[li]Один", "[/l]"}, {ErrorPrefix + "[l](lhsize=\"m\")"}},
      {{"[l](liwidth=\"50 %\")", "[li]Один", "[/l]"}, {ErrorPrefix + "[l](liwidth=\"50 %\")"}},
      {{"[l](type=\"1\")", "[li]Один", "[/l]", "[li]Два"},
       {"Некорректный список с элементом:\r\n[li]Два", ErrorPrefix + "[li]Два"}},
      {{"[/l]", "[pp]Текст.[/p]"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    TestUi().Clear();
    Generate(c.lines);
    EXPECT_EQ(Messages(), c.messages);
  }
}

// A heading whose text runs into the end of a list gives the list up: that end closes the list
// as the outermost one (its range closed, no level left), the drawing pass leaves the list depth
// at 0 and takes the end as closing nothing more, and what follows is body text again.
TEST_F(SpecLists, HeadingClosesTheList) {
  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\" shift=\"20%\")", "[li]Пункт", "", "[h] Заголовок в списке",
            "его продолжение", "[/l]", "[pp]После списка.[/p]"});
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(SpecRun().ListLevel, -1);
  EXPECT_EQ(Items(SpecRun().SpecListPageRanges), std::vector<std::string>{"1-1"});
  EXPECT_EQ(SpecRun().ListDepth, 0);
  EXPECT_TRUE(SpecRun().ListWidthStack.empty());
  // The paragraph after the end starts at the margin, not at the list's indent.
  const std::vector<std::string> lines = Laid();
  const int after = static_cast<int>(lines.size()) - 1;
  ASSERT_EQ(lines[static_cast<size_t>(after)], "[pp]После списка.[/p]");
  InkBox last;
  for (int k = 0; k < 12; ++k) {
    const InkBox band = Band(k);
    if (!band.Empty()) last = band;
  }
  ASSERT_FALSE(last.Empty());
  EXPECT_LE(std::abs(last.left - SpecRun().TextLeft), 2);
  // An item after that end has no list to belong to.
  TestUi().Clear();
  Generate({"[l](type=\"1\")", "[li]Пункт", "", "[h] Заголовок", "[/l]", "[li]Ещё"});
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Некорректный список с элементом:\r\n[li]Ещё", ErrorPrefix + "[li]Ещё"}));
}

// Roman labels "i)" to "xii)" end at one x, the label column's right edge, whether the number
// field was written wide enough for "viii)" or left at its three columns (it grows to the widest
// numeral of the list); an item's text starts there.
TEST_F(SpecLists, LabelsLineUpOnTheirRightEdges) {
  for (const char* length : {"4", ""}) {
    SCOPED_TRACE(length);
    Generate(ListOf("[l](type=\"3\" lidelim=\")\" lilength=\"" + std::string(length) + "\")", 12));
    ASSERT_TRUE(Messages().empty());
    std::vector<int> rights;
    for (int k = 0; k < 12; ++k) {
      const InkBox label = Band(k);
      ASSERT_FALSE(label.Empty()) << k;
      rights.push_back(label.right);
    }
    for (int k = 1; k < 12; ++k) EXPECT_LE(std::abs(rights[static_cast<size_t>(k)] - rights[0]), 1) << "item " << k + 1;
    // The narrow "i)" stands right of the wide "viii)": it is the right edges that agree.
    EXPECT_GT(Band(0).left, Band(7).left + 5);
  }
}

// Bullets: each of the three kinds is drawn where its mark stood, at the item's top, and the
// kinds look different; the item's text follows.
TEST_F(SpecLists, BulletsAreDrawnWhereTheirMarksStood) {
  std::vector<std::vector<int>> shapes;
  for (const char* type : {"6", "7", "8"}) {
    SCOPED_TRACE(type);
    Generate(ListOf("[l](type=\"" + std::string(type) + "\" lidelim=\" \")", 1, "Текст"));
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const int labelRight = r.TextLeft + r.LabelBox;
    const InkBox bullet = Band(0, r.TextLeft - 2, labelRight);
    ASSERT_FALSE(bullet.Empty());
    EXPECT_LE(bullet.left - r.TextLeft, r.BlankWidth);
    EXPECT_FALSE(Band(0, labelRight + 1).Empty());  // the text
    std::vector<int> shape;
    for (int y = bullet.top; y <= bullet.bottom; ++y)
      for (int x = bullet.left; x <= bullet.right; ++x) shape.push_back(qGray(SpecViewerPages().Pixel(x, y)) < 128);
    shapes.push_back(shape);
  }
  EXPECT_NE(shapes[0], shapes[1]);
  EXPECT_NE(shapes[1], shapes[2]);
  EXPECT_NE(shapes[0], shapes[2]);
}

// A contents item: its title, dots up to about the item width, a blank and the page number.
TEST_F(SpecLists, ContentsItemHasDotsToItsPageNumber) {
  Generate(ListOf("[l](type=\"1\" lidelim=\".\" lilength=\"\" liwidth=\"70%\")", 1, "Введение[pn](12)"));
  ASSERT_TRUE(Messages().empty());
  ASSERT_EQ(ItemLines(), std::vector<std::string>{"[li](4)  1.Введение [%]12"});
  const SpecRunState& r = SpecRun();
  const InkBox line = Band(0);
  ASSERT_FALSE(line.Empty());
  const int width = ScreenTextWidth();
  // The dots end at the item width (70 % of the text less the label), the number after them.
  EXPECT_GT(line.right, r.TextLeft + width * 65 / 100);
  EXPECT_LT(line.right, r.TextLeft + width * 75 / 100);
  // Between the title and the number the ink is a row of dots: many short marks on one row.
  const int mid = r.TextLeft + width * 40 / 100;
  const InkBox dots = Band(0, mid, mid + 60);
  ASSERT_FALSE(dots.Empty());
  EXPECT_LE(dots.bottom - dots.top, 3);
}

// A contents list of 200 items runs over several pages; its range covers them all, so the
// page-range step shows the whole list for any page inside it. A list never closed ends its
// range at the last page.
TEST_F(SpecLists, LongListKeepsItsPagesTogether) {
  std::vector<std::string> doc{"[pp]Оглавление.[/p]", "[l](type=\"1\" lidelim=\".\" lilength=\"\" liwidth=\"80%\")"};
  for (int i = 1; i <= 200; ++i)
    doc.push_back("[li]Раздел " + std::to_string(i) + "[pn](" + std::to_string(i + 3) + ")");
  doc.push_back("[/l]");
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const int pages = r.SpecPageStarts.Count();
  ASSERT_GE(pages, 4);
  EXPECT_EQ(Items(r.SpecListPageRanges), std::vector<std::string>{"1-" + std::to_string(pages)});
  EXPECT_EQ(ItemLines().size(), 200u);
  EXPECT_EQ(ItemLines().back(), "[li](4)200.Раздел 200 [%]203");
  TStringList shown;
  ASSERT_TRUE(SpecPagesOfRange("3", pages, r.SpecListPageRanges, shown));
  EXPECT_EQ(shown.Count(), pages);

  doc.pop_back();
  doc.push_back("[pp]Текст после пунктов.[/p]");
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(Items(SpecRun().SpecListPageRanges),
            std::vector<std::string>{"1-" + std::to_string(SpecRun().SpecPageStarts.Count())});
}

// A second column: its items start again at the list's top, 60 % of the width to the right, and
// "vertsep" draws a rule between the columns from the list's top down.
TEST_F(SpecLists, SecondColumnAndItsRule) {
  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\")", "[li]Один", "[li]Два", "[ld](60%)", "[li]Три", "[/l]vertsep",
            "[pp]После.[/p]"});
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const int width = ScreenTextWidth();
  const int column = r.TextLeft + width * 60 / 100;
  const InkBox right = Band(0, r.TextLeft + width * 58 / 100);
  ASSERT_FALSE(right.Empty());
  EXPECT_GE(right.left, column - 1);
  EXPECT_LE(right.left, column + r.LabelBox);
  EXPECT_FALSE(Band(1, r.TextLeft - 20, r.TextLeft + width / 2).Empty());  // "Два" below "Один"
  // The text after the list goes on below the longer column, not over "Два".
  const InkBox two = Band(1), after = Band(2);
  ASSERT_FALSE(after.Empty());
  EXPECT_LT(two.right, r.TextLeft + width / 4);
  // The rule at 56 %: dark from the list's top through the first line.
  const int x = r.TextLeft + (width * 56 + 50) / 100;
  int dark = 0;
  for (int y = r.TextTop + 2; y < r.TextTop + r.SpecScreenLineHeight - 2; ++y)
    dark += qGray(SpecViewerPages().Pixel(x, y)) < 128 || qGray(SpecViewerPages().Pixel(x + 1, y)) < 128;
  EXPECT_GE(dark, r.SpecScreenLineHeight - 6);
}

// The printed rule between the columns: 3 pixels of the page wide, 2 per cent of the text width
// left of the column (the viewer's is 2 pixels at 4 per cent), read from the page picture of the
// PDF printed at 600 dpi: at 402 + Round(4156 / 100 x 58) on the A4 page.
TEST_F(SpecLists, PrintedColumnRule) {
  const std::string dir = StartSpecOutputTest("vertsep");
  InstallSpecListLayout();
  InstallSpecListDrawing();
  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\")", "[li]Один", "[li]Два", "[ld](60%)", "[li]Три", "[/l]vertsep",
            "[pp]После.[/p]"});
  ASSERT_TRUE(Messages().empty());
  const std::string pdf = dir + "vertsep.pdf";
  ASSERT_TRUE(PrintSpecPdf(pdf, 600));
  const QImage page = PdfPagePicture(pdf, 1, dir);
  ASSERT_EQ(page.width(), 4960);
  // The columns with ink between the first column's words and the second column, over the
  // rows of the list's first line (the top margin is 496 pixels).
  const int x = 402 + static_cast<int>(SpecRound(4156 / 100.0L * 58));
  std::vector<int> inked;
  for (int column = 402 + 4156 * 30 / 100; column < 402 + 4156 * 60 / 100; ++column) {
    int dark = 0;
    for (int y = 500; y < 560; ++y) dark += qGray(page.pixel(column, y)) < 100;
    if (dark > 50) inked.push_back(column);
  }
  EXPECT_EQ(inked, (std::vector<int>{x - 1, x, x + 1}));
  EndSpecOutputTest();
}

// No list line reaches past the right edge of the text, on the screen or on the printed page
// (read from the picture the PDF holds): full item lines end at it, a contents entry's page
// number ends at it (the leader left room for it), and labels end at one x, "9)" as "10)".
TEST_F(SpecLists, ItemLinesKeepToTheTextArea) {
  const std::string dir = StartSpecOutputTest("listedge");
  InstallSpecListLayout();
  InstallSpecListDrawing();
  std::vector<std::string> doc{"[l](type=\"1\" lidelim=\")\" lilength=\"3\")"};
  for (int i = 1; i <= 10; ++i)
    doc.push_back("[li]Пункт списка с длинным текстом, который занимает две строки и выровнен по ширине колонки пунктов.");
  doc.insert(doc.end(), {"[/l]", "[pp]Абзац.[/p]", "[l](type=\"1\" lidelim=\".\" lilength=\"\" liwidth=\"100%\")",
                         "[li]Раздел с очень длинным названием[pn](101)", "[/l]"});
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  // The screen: nothing right of the text area.
  EXPECT_TRUE(SpecInk(r.TextTop, r.TextTop + 25 * r.SpecScreenLineHeight, r.TextRight + 1, SpecPageWidth).Empty());
  const InkBox entry = Band(21);
  ASSERT_FALSE(entry.Empty());
  EXPECT_GE(entry.right, r.TextRight - 3);

  const std::string pdf = dir + "edge.pdf";
  ASSERT_TRUE(PrintSpecPdf(pdf, 600));
  const QImage page = PdfPagePicture(pdf, 1, dir);
  ASSERT_EQ(page.width(), 4960);
  const int right = 402 + 4156;
  // The rows of text: for each, the columns that hold ink.
  std::vector<std::vector<bool>> rows;
  bool inRow = false;
  for (int y = 496; y < 4000; ++y) {
    std::vector<bool> columns(static_cast<size_t>(page.width()), false);
    bool any = false;
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 100) any = columns[static_cast<size_t>(x)] = true;
    if (any && !inRow) rows.emplace_back(static_cast<size_t>(page.width()), false);
    if (any)
      for (size_t x = 0; x < columns.size(); ++x) rows.back()[x] = rows.back()[x] || columns[x];
    inRow = any;
  }
  // Ten items of two lines, the paragraph, the contents entry.
  ASSERT_EQ(rows.size(), 22u);
  const auto last = [](const std::vector<bool>& row) {
    return static_cast<int>(row.rend() - std::find(row.rbegin(), row.rend(), true)) - 1;
  };
  const auto first = [](const std::vector<bool>& row) { return static_cast<int>(std::find(row.begin(), row.end(), true) - row.begin()); };
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_LE(last(rows[k]), right + 2) << "row " << k;
  for (size_t item = 0; item < 10; ++item) EXPECT_GE(last(rows[2 * item]), right - 20) << "item " << item + 1;
  EXPECT_GE(last(rows[21]), right - 20);
  // Items 9 and 10 alike from the first column of "9" on: the labels end at one x (a label one
  // blank off would differ in hundreds of columns).
  const int from = first(rows[16]);
  EXPECT_LT(first(rows[18]), from);
  // (The page picture is a JPEG and the letters stand at fractions of a pixel: an edge may move
  // by a pixel, which is not counted.)
  int differ = 0;
  const std::vector<bool>&nine = rows[16], &ten = rows[18];
  for (size_t x = static_cast<size_t>(from); x + 1 < nine.size(); ++x)
    differ += nine[x] != ten[x] && nine[x] != ten[x - 1] && nine[x] != ten[x + 1];
  EXPECT_LT(differ, 20);
  EndSpecOutputTest();
}

// A list of the default form whose first item runs over several lines and whose second is a
// contents entry, printed at 600 dpi: the item's further full lines end at the right edge of the
// text area as its first line does, the leader's page number ends there too, and nothing passes
// it (a justified paragraph above shows where the printed edge is).
TEST_F(SpecLists, PrintedItemLinesAndLeadersEndAtTheTextEdge) {
  const std::string dir = StartSpecOutputTest("listprint");
  InstallSpecListLayout();
  InstallSpecListDrawing();
  NoHyphenation = true;
  // The rows are compared by their last inked column, so every word ends in a letter of the
  // paragraph's words: a digit would not do (a "1" ends about 9 printer pixels short of where a
  // "3" or "7" of the same advance does).
  std::string item;
  const char* const kinds[] = {"пунктовое", "слово", "длинное"};
  for (int i = 0; i < 60; ++i) item += (i > 0 ? " " : "") + std::to_string(i) + kinds[i % 3];
  // A contents entry long enough to go on to further lines, its leader on the last.
  std::string contents = "Раздел";
  for (int i = 0; i < 6; ++i) contents += " с очень длинным названием";
  std::string paragraph = "[pp]";
  for (int i = 0; i < 40; ++i) paragraph += "абзацное слово ";
  Generate({paragraph + "[/p]", "[l](type=\"1\")", "[li]" + item + ".", "[li]" + contents + "[pn](123)", "[/l]"});
  ASSERT_TRUE(Messages().empty());
  const std::string pdf = dir + "items.pdf";
  ASSERT_TRUE(PrintSpecPdf(pdf, 600));
  const QImage page = PdfPagePicture(pdf, 1, dir).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(page.width(), 4960);
  const int right = 402 + 4156;
  // The rows of text and the last inked column of each.
  std::vector<int> ends;
  bool inRow = false;
  for (int y = 496; y < 5000; ++y) {
    const uchar* row = page.constScanLine(y);
    int last = -1;
    for (int x = 0; x < page.width(); ++x)
      if (row[x] < 100) last = x;
    if (last >= 0 && !inRow) ends.push_back(last);
    if (last >= 0) ends.back() = std::max(ends.back(), last);
    inRow = last >= 0;
  }
  // The paragraph's lines, the item's lines, the contents entry's lines: only the last lines
  // of the paragraph and of the first item are short; every other row ends where the justified
  // paragraph's rows do, and no row passes the edge.
  ASSERT_GE(ends.size(), 12u) << ::testing::PrintToString(ends);
  const int paragraphEnd = ends[0];
  EXPECT_NEAR(paragraphEnd, right, 8);
  int shortRows = 0;
  for (size_t k = 0; k < ends.size(); ++k) {
    EXPECT_LE(ends[k], right + 2) << "row " << k;
    if (ends[k] < right - 300)
      ++shortRows;
    else
      EXPECT_NEAR(ends[k], paragraphEnd, 8) << "row " << k;
  }
  EXPECT_EQ(shortRows, 2) << ::testing::PrintToString(ends);
  EndSpecOutputTest();
}

// A fixed-pitch ("msf") list measures in "Courier New": its item width is whole blanks of that
// font; after the list the document font is back.
TEST_F(SpecLists, FixedPitchListGivesTheFontBack) {
  const std::string font = SpecFontName;
  Generate(ListOf("[l](type=\"1\" lidelim=\".\" lilength=\"\" lifont=\"msf\")", 2, "Пункт"));
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(SpecFontName, font);
  int shift = 0, width = 0;
  ASSERT_EQ(sscanf(Laid()[0].c_str(), "[l](%d:%d) msf", &shift, &width), 2) << Laid()[0];
  const int blank = SpecBlankWidth(SpecPrinterCanvas(), "Courier New", SpecPrinterFontSize);
  ASSERT_GT(blank, 0);
  EXPECT_EQ(width % blank, 0);
  EXPECT_EQ(Laid()[0].substr(Laid()[0].size() - 5), ") msf");
}

// Markers inside the text column ("ins"): no label column, the marker's blanks kept as a spacing
// tag in front of the text. A header with a bookmark names the items after it (name#k at each
// item's y), a link in an item is numbered, an item marked "skipli" is drawn as nothing and takes
// no room, and a one-line leader item keeps its number and its source line, and its dots fill
// the width.
TEST_F(SpecLists, InsideMarkersHeaderBookmarksSkippedAndLeaderItems) {
  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\" liposit=\"ins\")", "[m](toc)[lh]Оглавление", "[li]Раз",
            "[li]Два [r](https://example.org,\"сайт\") дальше", "[li]skipli", "[li][sp](0). [fl]", "[/l]"});
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(Laid(), (std::vector<std::string>{"[l](0:4156) ", "[lh](0) Оглавление", "[li](0)[sp](2)1.Раз",
                                              "[li](0)[sp](2)2.Два [r](0,\"сайт\") дальше", "[li](0)[sp](2)3.skipli",
                                              "[li](0)[sp](2)4.[sp](0). [fl]", "[/l]"}));
  // Each bookmark where its line is drawn (printer pixels: the viewer's rows at the printed
  // page's scale): the header's at the text's top (496), each item a drawn line below the one
  // before it, and the skipped item, which takes no room, where the line after it stands.
  const TStringList& marks = SpecRun().SpecBookmarks;
  ASSERT_EQ(marks.Count(), 6);
  std::vector<std::string> names;
  std::vector<int> ys;
  for (int i = 0; i < marks.Count(); ++i) {
    names.push_back(GetField(marks[i], "%", 1) + "%" + GetField(marks[i], "%", 3));
    ys.push_back(std::stoi(GetField(marks[i], "%", 2)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"toc%1", "toc#1%1", "toc#2%1", "toc#3%1", "toc#4%1", "Page#1%1"}));
  EXPECT_NEAR(ys[0], 496, SpecScaleY);
  const int line = ys[1] - ys[0];
  EXPECT_GT(line, 0);
  EXPECT_NEAR(ys[2] - ys[1], line, 1);
  EXPECT_NEAR(ys[3] - ys[2], line, 1);
  EXPECT_EQ(ys[4], ys[3]);
  const SpecRunState& r = SpecRun();
  int linkLeft = 0, linkRight = 0;
  ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[0], linkLeft) && ParseIntText(SpecLinkRectRight[0], linkRight));
  EXPECT_GT(linkLeft, r.TextLeft + r.BlankWidth);
  EXPECT_GT(linkRight, linkLeft);
  // The leader stands right under the second item: the skipped one took no line.
  const InkBox leader = Band(3);
  ASSERT_FALSE(leader.Empty());
  EXPECT_GT(leader.Width(), ScreenTextWidth() * 9 / 10);
  // Its number stands in front of the dots, as tall as a digit.
  EXPECT_GT(leader.bottom - leader.top, 3);
  EXPECT_TRUE(Band(4).Empty());
}

// The further lines of a long item stand under its text, not under its label.
TEST_F(SpecLists, ItemTextGoesOnUnderItself) {
  Generate(ListOf("[l](type=\"1\" lidelim=\".\" lilength=\"\")", 1,
                  "Пункт достаточно длинный, чтобы его текст занял две строки и вторая стояла под первой, а не под "
                  "номером пункта в начале строки."));
  ASSERT_TRUE(Messages().empty());
  ASSERT_EQ(Laid().size(), 4u);
  const SpecRunState& r = SpecRun();
  const int textStart = r.TextLeft + r.LabelBox;
  const InkBox first = Band(0, textStart - 1), second = Band(1);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(second.Empty());
  EXPECT_LE(std::abs(second.left - first.left), 2);
  EXPECT_GE(second.left, textStart - 1);
  // A full first line reaches the right edge of the text, a last one does not.
  EXPECT_LE(std::abs(first.right - r.TextRight), 3);
  EXPECT_LT(second.right, r.TextRight - 20);
}

// The sample document of tests/data/lists (numbered, nested, bulleted, Roman, contents and
// two-column lists) typesets to one page without a message, every list with its range on it;
// with KORVIX_SPEC_PNG set its page is saved as a picture.
TEST_F(SpecLists, SampleDocumentTypesetsToItsPage) {
  std::string text;
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/lists/sample.txt", text));
  RenderSpecDocument(text);
  EXPECT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  EXPECT_EQ(r.SpecPageStarts.Count(), 1);
  EXPECT_EQ(Items(r.SpecListPageRanges), std::vector<std::string>{"1-1"});
  EXPECT_EQ(r.ListDepth, 0);
  EXPECT_EQ(ItemLines().size(), 23u);
}

// The page ranges of outermost lists: two lists on one page share a range; a list that follows
// the end of another directly stands beside it, from the same top.
TEST_F(SpecLists, RangesAndListsSideBySide) {
  Generate({"[l](type=\"0\")", "[li]Раз", "[/l]", "[pp]Между списками.[/p]", "[l](type=\"0\")", "[li]Два", "[/l]"});
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(Items(SpecRun().SpecListPageRanges), std::vector<std::string>{"1-1"});

  std::vector<std::string> doc;
  for (int i = 0; i < 60; ++i) doc.push_back("Строка " + std::to_string(i));
  for (const std::string& line : ListOf("[l](type=\"0\")", 3, "Пункт")) doc.push_back(line);
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(Items(SpecRun().SpecListPageRanges), std::vector<std::string>{"2-2"});

  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\" liwidth=\"40%\")", "[li]Левый", "[li]список", "[/l]",
            "[l](type=\"1\" lidelim=\".\" lilength=\"\" shift=\"50%\")", "[li]Правый", "[/l]"});
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const int middle = r.TextLeft + ScreenTextWidth() / 2;
  const InkBox left = Band(0, r.TextLeft - 20, middle - 5), right = Band(0, middle - 5);
  ASSERT_FALSE(left.Empty());
  ASSERT_FALSE(right.Empty());
  EXPECT_NEAR(left.top, right.top, 2);
  EXPECT_GE(right.left, middle - 2);
}
// A leader spread over the width of a list moved right by its shift, printed at 600 dpi: it
// stands on the page from its number, where the first item's number stands at the list's indent,
// to near the right edge of the text (a blank of the indent's pixels taken as formula units put
// it past the page's edge, and nothing of it was printed).
TEST_F(SpecLists, PrintedSpreadLeaderStaysInItsShiftedList) {
  const std::string dir = StartSpecOutputTest("listspread");
  InstallSpecListLayout();
  InstallSpecListDrawing();
  Generate({"[l](type=\"1\" lidelim=\".\" lilength=\"\" liposit=\"ins\" shift=\"20%\")", "[li]Раз", "[li][sp](0). [fl]",
            "[/l]"});
  ASSERT_TRUE(Messages().empty());
  const std::string pdf = dir + "spread.pdf";
  ASSERT_TRUE(PrintSpecPdf(pdf, 600));
  const QImage page = PdfPagePicture(pdf, 1, dir).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(page.width(), 4960);
  // The second row of text is the leader: the ink of its rows, left and right.
  int rows = 0, left = page.width(), right = -1, firstLeft = page.width();
  bool inRow = false;
  for (int y = 496; y < 2000; ++y) {
    const uchar* row = page.constScanLine(y);
    int first = -1, last = -1;
    for (int x = 0; x < page.width(); ++x)
      if (row[x] < 100) {
        if (first < 0) first = x;
        last = x;
      }
    if (first >= 0 && !inRow) ++rows;
    inRow = first >= 0;
    if (first >= 0 && rows == 1) firstLeft = std::min(firstLeft, first);
    if (first >= 0 && rows == 2) {
      left = std::min(left, first);
      right = std::max(right, last);
    }
  }
  ASSERT_EQ(rows, 2);
  // The numbers stand two blanks in from the indent.
  const int indent = 402 + 4156 / 5;
  EXPECT_NEAR(firstLeft, indent, 120);
  // (The digits' ink begins a little apart: "1" and "2" have letters of their own.)
  EXPECT_NEAR(left, firstLeft, 25);
  EXPECT_GT(right, 402 + 4156 - 100);
  EXPECT_LE(right, 402 + 4156 + 2);
  EndSpecOutputTest();
}

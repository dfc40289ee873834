#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecRender.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

class SpecPageDecor : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SpecSetParams;
    SpecSetParams = TSpecSetParams{};
    StartSpecRenderTest();
    InstallSpecPageDecor();
  }
  void TearDown() override {
    EndSpecRenderTest();
    SpecSetParams = saved_;
  }
  // Two pages of one word each.
  static void GenerateTwoPages() {
    RenderSpecDocument("[pp]Раз[/p]\r\n[pg]\r\n[pp]Два[/p]\r\n");
    // The image keeps one spare area below the pages.
    ASSERT_EQ(SpecViewerPages().Slots(), 3);
  }
  static int AreaTop(int slot) { return slot * SpecRun().SpecScreenPageHeight; }
  static int TextTop(int slot) { return AreaTop(slot) + SpecRun().TopMargin; }
  static int TextBottom(int slot) { return TextTop(slot) + SpecTarget().Y(SpecRun().TextHeight); }
  static InkBox Ink(int top, int bottom, int x0 = 0, int x1 = -1) { return SpecInk(top, bottom, x0, x1 < 0 ? SpecPageWidth : x1); }
  // The bands of the number and the titles: above the top rule and below the bottom rule, inside
  // the page's area (its separators aside).
  static InkBox TopBand(int slot) { return Ink(AreaTop(slot) + 2, TextTop(slot) - 10 - 1); }
  static InkBox BottomBand(int slot) { return Ink(TextBottom(slot) + 10 + 2, AreaTop(slot + 1) - 2); }

 private:
  TSpecSetParams saved_;
};

}  // namespace

// Every place of the number on an odd and an even shown number: the band it stands in and the
// edge it keeps (left at TextLeft, right ending at TextRight, the centre's fixed allowance).
TEST_F(SpecPageDecor, NumberStandsAtItsPlace) {
  struct Case {
    int place;
    bool top;
    int odd, even;  // -1 left, 0 centre, 1 right for N = 3 (page 1) and N = 4 (page 2)
  };
  const Case cases[] = {{0, true, 0, 0},   {1, true, -1, -1},  {2, true, 1, 1},  {3, true, 1, -1},
                        {4, false, 0, 0},  {5, false, -1, -1}, {6, false, 1, 1}, {7, false, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("place " + std::to_string(c.place));
    SpecSetParams.NumPage = c.place;
    SpecSetParams.StartNum = 3;
    GenerateTwoPages();
    const SpecRunState& r = SpecRun();
    for (int slot = 0; slot < 2; ++slot) {
      SCOPED_TRACE("page " + std::to_string(slot + 1));
      const InkBox box = c.top ? TopBand(slot) : BottomBand(slot);
      const InkBox other = c.top ? BottomBand(slot) : TopBand(slot);
      ASSERT_FALSE(box.Empty());
      EXPECT_TRUE(other.Empty());
      const int y = c.top ? TextTop(slot) - r.HeaderGap : TextBottom(slot) + r.FooterGap;
      EXPECT_GE(box.top, y);
      EXPECT_LT(box.bottom, y + r.SpecScreenLineHeight);
      const int side = slot == 0 ? c.odd : c.even;
      if (side < 0) {
        EXPECT_GE(box.left, r.TextLeft);
        EXPECT_LE(box.left, r.TextLeft + 2);
      } else if (side > 0) {
        EXPECT_LE(box.right, r.TextRight);
        EXPECT_GE(box.right, r.TextRight - 3);
      } else {
        const int x = (SpecPageWidth - 48) / 2;
        EXPECT_GE(box.left, x);
        EXPECT_LE(box.left, x + 2);
      }
    }
  }
}

// The start number and the rules of the first page: which pages carry a number and which.
TEST_F(SpecPageDecor, StartNumberAndFirstPageRule) {
  struct Case {
    int start;
    bool firstToo, none;
    bool page1, page2;
  };
  const Case cases[] = {{1, false, false, false, true}, {1, true, false, true, true}, {3, false, false, true, true},
                        {2, false, false, true, true},  {1, true, true, false, false}, {5, true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.firstToo) + " " + std::to_string(c.none));
    SpecSetParams.NumPage = 2;
    SpecSetParams.StartNum = c.start;
    SpecSetParams.OneNumPage = c.firstToo;
    SpecSetParams.AllNumPage = c.none;
    GenerateTwoPages();
    EXPECT_EQ(!TopBand(0).Empty(), c.page1);
    EXPECT_EQ(!TopBand(1).Empty(), c.page2);
  }
  // The number drawn is the shown one: "10" is wider than "9".
  SpecSetParams.AllNumPage = false;
  SpecSetParams.NumPage = 1;
  SpecSetParams.StartNum = 9;
  GenerateTwoPages();
  EXPECT_GT(TopBand(1).Width(), TopBand(0).Width() + 3);
}

// A three-line title above the text: its lines one line height apart, the last nearest the text
// at TextTop - HeaderGap, the rule between it and the text; the bottom title stacks downwards.
TEST_F(SpecPageDecor, TitleLinesStackAwayFromTheText) {
  SpecSetParams.AllNumPage = true;
  SpecSetParams.TopColont = SpecSetParams.DownColont = true;
  SpecSetParams.TopOnePage = SpecSetParams.DownOnePage = true;
  SpecSetParams.TopTitle.Text = SpecSetParams.DownTitle.Text = "Шаг[br]Шаг[br]Шаг";
  GenerateTwoPages();
  const SpecRunState& r = SpecRun();
  const int h = r.SpecScreenLineHeight;
  ASSERT_EQ(r.LineHeight, h);
  const int topY = TextTop(0) - r.HeaderGap, bottomY = TextBottom(0) + r.FooterGap;
  std::vector<InkBox> top, bottom;
  for (int i = 0; i < 3; ++i) {
    top.push_back(Ink(topY - (2 - i) * h, std::min(topY - (1 - i) * h, TextTop(0) - 11)));
    bottom.push_back(Ink(bottomY + i * h, bottomY + (i + 1) * h));
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(top[i].Empty());
    ASSERT_FALSE(bottom[i].Empty());
    EXPECT_EQ(top[i].top - top[0].top, i * h);
    EXPECT_EQ(bottom[i].top - bottom[0].top, i * h);
    EXPECT_EQ(top[i].left, top[0].left);
  }
  // The rules: one row of ink across the text width.
  for (const int y : {TextTop(0) - 10, TextBottom(0) + 10}) {
    const InkBox rule = Ink(y, y + 1);
    EXPECT_EQ(rule.left, r.TextLeft);
    // The line ends where the text area does, its end point not drawn.
    EXPECT_EQ(rule.right, r.TextRight - 1);
    EXPECT_TRUE(Ink(y - 1, y).Empty() || Ink(y + 1, y + 2).Empty());
  }
}

// Where a title stands by its alignment, on an odd and an even page, beside a number on its
// edge; the first-page rule of each side.
TEST_F(SpecPageDecor, TitleAlignmentAndTheNumberBesideIt) {
  struct Case {
    int align, numberPlace;
    bool onePage;
    int side1, side2;  // -1 left, 0 centre, 1 right, 2 none; pages 1 and 2 (N = 1 and 2)
  };
  const Case cases[] = {{0, 4, true, 0, 0},   {1, 4, true, -1, -1},  {2, 4, true, 1, 1},
                        {3, 4, true, -1, 1},  {0, 4, false, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("align " + std::to_string(c.align));
    SpecSetParams.NumPage = c.numberPlace;
    SpecSetParams.TopColont = true;
    SpecSetParams.TopOnePage = c.onePage;
    SpecSetParams.TopAlign = c.align;
    SpecSetParams.TopTitle.Text = "Заголовок страницы";
    GenerateTwoPages();
    const SpecRunState& r = SpecRun();
    for (int slot = 0; slot < 2; ++slot) {
      const int side = slot == 0 ? c.side1 : c.side2;
      const InkBox box = TopBand(slot);
      SCOPED_TRACE("page " + std::to_string(slot + 1));
      if (side == 2) {
        EXPECT_TRUE(box.Empty());
        EXPECT_TRUE(Ink(TextTop(slot) - 10, TextTop(slot) - 9).Empty()) << "no title, no rule";
        continue;
      }
      ASSERT_FALSE(box.Empty());
      if (side < 0) {
        EXPECT_LE(std::abs(box.left - r.TextLeft), 2);
      }
      if (side > 0) {
        EXPECT_LE(std::abs(box.right - r.TextRight), 3);
      }
      if (side == 0) {
        EXPECT_LE(std::abs((box.left + box.right + 1) - SpecPageWidth), 3);
      }
    }
  }
  // A left title with the number "Сверху слева" starts after the number and two blanks; with the
  // number below it starts at the left edge.
  SpecSetParams.TopOnePage = true;
  SpecSetParams.TopAlign = 1;
  SpecSetParams.StartNum = 5;
  SpecSetParams.NumPage = 5;
  GenerateTwoPages();
  const InkBox alone = TopBand(0);
  SpecSetParams.NumPage = 1;
  GenerateTwoPages();
  // The number "5" is narrower than 8 pixels; the title is the ink right of it.
  const int top = TextTop(0) - SpecRun().HeaderGap, bottom = TextTop(0) - 11;
  const InkBox number = Ink(top, bottom, 0, SpecRun().TextLeft + 8);
  ASSERT_FALSE(number.Empty());
  const InkBox withNumber = Ink(top, bottom, number.right + 2);
  EXPECT_LE(std::abs(alone.left - SpecRun().TextLeft), 2);
  EXPECT_LE(std::abs(number.left - SpecRun().TextLeft), 2);
  // Two blanks stand between them.
  EXPECT_GE(withNumber.left, number.right + 4);
  EXPECT_EQ(withNumber.Width(), alone.Width());
}

// A style makes every run of the title that kind: a bold title is wider than the plain one, and
// the bold tags inside an italic title do not widen it.
TEST_F(SpecPageDecor, TitleStyleDecidesTheElementKind) {
  SpecSetParams.AllNumPage = true;
  SpecSetParams.TopColont = SpecSetParams.TopOnePage = true;
  auto widthOf = [this](int style, const std::string& text) {
    SpecSetParams.TopStyle = style;
    SpecSetParams.TopTitle.Text = text;
    GenerateTwoPages();
    return TopBand(0).Width();
  };
  const int plain = widthOf(0, "Колонтитул книги");
  EXPECT_GT(widthOf(2, "Колонтитул книги"), plain + 3);
  EXPECT_EQ(widthOf(1, "Колонтитул [b]книги[/b]"), widthOf(1, "Колонтитул книги"));
}

// Links of a title are numbered at every drawing of a page: a target entry per link and page,
// the rectangle over the blue text, the info of the screen.
TEST_F(SpecPageDecor, TitleLinksGetAreasOnEveryPage) {
  SpecSetParams.AllNumPage = true;
  SpecSetParams.TopColont = SpecSetParams.TopOnePage = true;
  SpecSetParams.TopTitle.Text = "Раздел [r](http://example.org,\"сайт\") и [r](mailto:a@b.c,\"почта\")";
  GenerateTwoPages();
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(SpecLinkTargets.Count(), 4);
  EXPECT_EQ(SpecLinkTargets[0], "http://example.org");
  EXPECT_EQ(SpecLinkTargets[1], "mailto:a@b.c");
  EXPECT_EQ(SpecLinkTargets[2], "http://example.org");
  EXPECT_EQ(r.SpecTopTitles[0], "Раздел [r](0,\"сайт\") и [r](1,\"почта\")");
  EXPECT_EQ(r.SpecTopTitles[1], "Раздел [r](2,\"сайт\") и [r](3,\"почта\")");
  struct Rect {
    int left = 0, right = 0, top = 0, bottom = 0;
  };
  std::vector<Rect> rects(4);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    Rect& a = rects[static_cast<size_t>(n)];
    ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[n], a.left) && ParseIntText(SpecLinkRectRight[n], a.right));
    ASSERT_TRUE(ParseIntText(SpecLinkRectTop[n], a.top) && ParseIntText(SpecLinkRectBottom[n], a.bottom));
    EXPECT_EQ(a.top, TextTop(n / 2) - r.HeaderGap);
    const std::string shown = n % 2 == 0 ? "сайт" : "почта";
    EXPECT_EQ(SpecLinkInfo[n], shown + "%" + std::to_string(a.right - a.left) + "%" + std::to_string(a.bottom - a.top) +
                                   "%\"Times New Roman\"%9%0");
  }
  // The blue ink of each page's title lies inside its two rectangles, and each holds some.
  auto blue = [](int x, int y) {
    const QColor c(SpecViewerPages().Pixel(x, y));
    return c.blue() > 150 && c.red() < 110 && c.green() < 110;
  };
  for (int slot = 0; slot < 2; ++slot) {
    const Rect& a = rects[static_cast<size_t>(2 * slot)];
    const Rect& b = rects[static_cast<size_t>(2 * slot + 1)];
    int inA = 0, inB = 0, outside = 0;
    for (int y = TextTop(slot) - r.HeaderGap - 4; y < TextTop(slot) - 10; ++y)
      for (int x = 0; x < SpecPageWidth; ++x) {
        if (!blue(x, y)) continue;
        const bool insideA = x >= a.left && x < a.right && y >= a.top && y < a.bottom;
        const bool insideB = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
        inA += insideA;
        inB += insideB;
        outside += !insideA && !insideB;
      }
    EXPECT_GT(inA, 10);
    EXPECT_GT(inB, 10);
    EXPECT_EQ(outside, 0);
  }
}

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
#include "typeset/SpecHeadings.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

class SpecHeadings : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    InstallSpecHeadingDrawing();
  }
  void TearDown() override { EndSpecRenderTest(); }
  static void Generate(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    RenderSpecDocument(text);
    EXPECT_TRUE(TestUi().Texts("message").empty());
  }
  // The ink in the text area between two rows (the frame's grey is lighter).
  static InkBox Ink(int top, int bottom, int right = -1) {
    const SpecRunState& r = SpecRun();
    return SpecInk(top, bottom, r.TextLeft + 1, right < 0 ? r.TextRight + 30 : right);
  }
  // The ink of the k-th band of one screen line height below the text top of page 1.
  static InkBox Line(int k) {
    const SpecRunState& r = SpecRun();
    return Ink(r.TopMargin + k * r.SpecScreenLineHeight + 1, r.TopMargin + (k + 1) * r.SpecScreenLineHeight - 1);
  }
};

}  // namespace

// A heading whose text follows its tag is centred on the page at the body size plus its level;
// a blank after the tag puts it at the left margin.
TEST_F(SpecHeadings, CentredOrAtTheMarginAndSizedByLevel) {
  struct Case {
    const char* tag;
    bool centred;
  };
  std::vector<int> widths;
  for (const Case c : {Case{"[h]", true}, Case{"[h1]", true}, Case{"[h3]", true}, Case{"[h2]", false}}) {
    SCOPED_TRACE(c.tag);
    Generate({std::string(c.tag) + (c.centred ? "" : " ") + "Заголовок раздела", "", "[pp]Текст.[/p]"});
    const InkBox box = Ink(SpecRun().TopMargin, SpecRun().TopMargin + 2 * SpecRun().SpecScreenLineHeight);
    ASSERT_FALSE(box.Empty());
    if (c.centred) {
      EXPECT_LE(std::abs(box.left + box.right + 1 - SpecPageWidth), 2) << box.left << " " << box.right;
      widths.push_back(box.Width());
    } else {
      EXPECT_LE(box.left - SpecRun().TextLeft, 2);
    }
  }
  // One point more a level.
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]);
}

// A run-in heading whose text goes on over further lines: its first line reaches the right edge;
// one whose text fits on its line (the next line is blank) is not stretched.
TEST_F(SpecHeadings, RunInTitleWithItsText) {
  const std::string text =
      "Первая часть текста идёт сразу за заголовком и продолжается дальше, занимая несколько строк "
      "подряд, чтобы строки были полными и выровненными по ширине текста на странице документа.";
  Generate({"[h2]Раздел.[/h] " + text, "", "[pp]Конец.[/p]"});
  const SpecRunState& r = SpecRun();
  ASSERT_TRUE(StartsWith(r.SpecOutputLines[0], "[h2]"));
  ASSERT_FALSE(Trim(r.SpecOutputLines[1]).empty()) << "the text was expected on more than one line";
  const InkBox first = Line(0);
  EXPECT_GE(first.right, r.TextRight - 3);
  EXPECT_LE(first.right, r.TextRight);
  EXPECT_LE(first.left - r.TextLeft, 2) << "a run-in title stands at the margin";

  Generate({"[h2]Раздел.[/h] Коротко.", "", "[pp]Конец.[/p]"});
  const InkBox shortLine = Line(0);
  EXPECT_LE(shortLine.left - SpecRun().TextLeft, 2);
  EXPECT_LT(shortLine.right, SpecRun().TextRight - 100);
}

// A size line: the lines after it are larger, and "[sz]()" changes nothing. A shift line: the
// following lines start the left shift in blanks further right.
TEST_F(SpecHeadings, SizeAndShiftLines) {
  Generate({"[pp]Шаг[/p]", "[sz](4)", "[pp]Шаг[/p]", "[sz]()", "[pp]Шаг[/p]"});
  const SpecRunState& r = SpecRun();
  const InkBox all = Ink(r.TopMargin, r.TopMargin + 6 * r.SpecScreenLineHeight);
  ASSERT_FALSE(all.Empty());
  const InkBox plain = Line(0);
  // The larger lines below the first: their ink is wider than the first line's.
  const InkBox larger = Ink(r.TopMargin + r.SpecScreenLineHeight + 1, all.bottom + 1);
  EXPECT_GT(larger.Width(), plain.Width() + 3);
  EXPECT_EQ(SpecSizeDelta, 4);

  Generate({"[sh](4|2)", "[pp]Шаг[/p]"});
  const int shifted = Ink(SpecRun().TopMargin, SpecRun().TopMargin + 2 * SpecRun().SpecScreenLineHeight).left;
  Generate({"[pp]Шаг[/p]"});
  const int unshifted = Line(0).left;
  EXPECT_EQ(shifted - unshifted, 4 * SpecRun().BlankWidth);
}

// An overprint line writes over the boundary of its neighbours and moves nothing down.
TEST_F(SpecHeadings, OverprintMovesNothing) {
  // The second line's word, left of where the overprinted letter stands.
  auto second = [] {
    const SpecRunState& r = SpecRun();
    return Ink(r.TopMargin + r.SpecScreenLineHeight, r.TopMargin + 3 * r.SpecScreenLineHeight, r.TextLeft + 5 * r.BlankWidth);
  };
  Generate({"[pp]Один[/p]", "[pp]Два[/p]"});
  const InkBox alone = second();
  Generate({"[pp]Один[/p]", "[po](                    Ш)", "[pp]Два[/p]"});
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecOutputLines.Count(), 3);
  const InkBox withOverprint = second();
  ASSERT_FALSE(alone.Empty());
  EXPECT_EQ(withOverprint.top, alone.top);
  EXPECT_EQ(withOverprint.bottom, alone.bottom);
  // The overprinted letter straddles the boundary between the lines.
  const int boundary = r.TopMargin + r.SpecScreenLineHeight;
  bool above = false, below = false;
  for (int x = r.TextLeft + 5 * r.BlankWidth; x < r.TextRight; ++x) {
    above = above || qGray(SpecViewerPages().Pixel(x, boundary - 3)) < 128;
    below = below || qGray(SpecViewerPages().Pixel(x, boundary + 3)) < 128;
  }
  EXPECT_TRUE(above);
  EXPECT_TRUE(below);
}

// A link in a centred heading: its rectangle lies over the centred text, its info carries the
// heading's size.
TEST_F(SpecHeadings, LinkInACentredHeading) {
  Generate({"[h1]Смотри [r](http://example.org,\"сайт\")", "", "[pp]Текст.[/p]"});
  ASSERT_EQ(SpecLinkTargets.Count(), 1);
  int left = 0, right = 0;
  ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[0], left) && ParseIntText(SpecLinkRectRight[0], right));
  const InkBox heading = Line(0);
  EXPECT_LE(std::abs(heading.left + heading.right + 1 - SpecPageWidth), 2);
  EXPECT_LE(std::abs(right - heading.right), 2);
  EXPECT_GT(left, heading.left + 20);
  EXPECT_TRUE(EndsWith(SpecLinkInfo[0], "%13%0")) << SpecLinkInfo[0];
}

namespace {

// The rows of ink in the text area of page 1 grouped into lines (runs of rows with ink).
std::vector<InkBox> InkLines(int rows) {
  const SpecRunState& r = SpecRun();
  std::vector<InkBox> lines;
  bool inLine = false;
  for (int y = r.TopMargin + 1; y < r.TopMargin + rows; ++y) {
    const InkBox row = SpecInk(y, y + 1, r.TextLeft + 1, r.TextRight + 30);
    if (row.Empty()) {
      inLine = false;
      continue;
    }
    if (!inLine) lines.push_back(row);
    InkBox& line = lines.back();
    line.left = std::min(line.left, row.left);
    line.right = std::max(line.right, row.right);
    line.bottom = y;
    inLine = true;
  }
  return lines;
}

}  // namespace

// The lines joined to a heading are body text, centred with it; a joined line with a link keeps
// the heading's size.
TEST_F(SpecHeadings, JoinedLinesAreBodyTextUnlessTheyHoldALink) {
  Generate({"[h2]Заголовок", "Шаг", "Шаг [r](http://example.org,\"Шаг\")", "", "[pp]Конец.[/p]"});
  const SpecRunState& r = SpecRun();
  const std::vector<InkBox> lines = InkLines(6 * r.SpecScreenLineHeight);
  ASSERT_GE(lines.size(), 3u);
  const int plainHeight = lines[1].bottom - lines[1].top, linkHeight = lines[2].bottom - lines[2].top;
  EXPECT_GT(linkHeight, plainHeight);
  EXPECT_LE(std::abs(lines[1].left + lines[1].right + 1 - SpecPageWidth), 2);
  int left = 0, right = 0;
  ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[0], left) && ParseIntText(SpecLinkRectRight[0], right));
  EXPECT_LE(std::abs(right - lines[2].right), 2);
  EXPECT_TRUE(EndsWith(SpecLinkInfo[0], "%14%0")) << SpecLinkInfo[0];
}

// A heading block that the page end cuts: the lines of the next page go on as a paragraph.
TEST_F(SpecHeadings, BlockCutByThePageEndContinuesOnTheNextPage) {
  bool found = false;
  for (int blanks = 40; blanks < 70 && !found; ++blanks) {
    std::vector<std::string> doc(static_cast<size_t>(blanks), "");
    for (const char* line : {"[h]Заголовок", "первая строка", "вторая строка", "третья строка", "четвёртая строка"})
      doc.push_back(line);
    Generate(doc);
    const SpecRunState& r = SpecRun();
    int start = 0;
    if (r.SpecPageStarts.Count() < 2 || !ParseIntText(r.SpecPageStarts[0], start)) continue;
    if (start != blanks + 3) continue;
    found = true;
    EXPECT_TRUE(StartsWith(r.SpecOutputLines[start], "[pp]")) << r.SpecOutputLines[start];
    EXPECT_FALSE(StartsWith(r.SpecOutputLines[start + 1], "[pp]"));
  }
  EXPECT_TRUE(found) << "no document put the page end inside the heading's block";
}

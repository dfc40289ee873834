#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestsHand.h"
#include "foundation/testing/TestSupport.h"
#include "support/PdfReaders.h"
#include "support/SpecRender.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

const std::string ErrorPrefix = "Процесс прерван, ошибка набора в строке:\r\n";

// A GIF of one red pixel (its colour table red, black), written byte by byte: Qt reads GIF files
// but does not write them.
const unsigned char RedGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

class SpecPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    ResetProgramDirForTests();
    InstallSpecHeadingDrawing();
    InstallSpecPictures();
    home_ = ProgramDir();
    // A red picture of 20 x 10 pixels in each format the readers know.
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    for (const char* format : {"png", "bmp", "jpg"})
      ASSERT_TRUE(red.save(QString::fromStdString(home_ + "red." + format), format));
    ASSERT_TRUE(WriteFileAtomic(home_ + "red.gif", std::string(reinterpret_cast<const char*>(RedGif), sizeof RedGif)));
  }
  void TearDown() override { EndSpecRenderTest(); }
  static void Generate(const std::vector<std::string>& lines) {
    TestUi().Clear();
    RenderSpecLines(lines);
  }
  static std::vector<std::string> Messages() { return TestUi().Texts("message"); }
  // The red pixels of the viewer image: their bounding box.
  static InkBox Red() {
    InkBox box;
    SpecViewerImage& image = SpecViewerPages();
    const SpecRunState& r = SpecRun();
    for (int y = 0; y < r.SpecScreenPageHeight; ++y)
      for (int x = 0; x < SpecPageWidth; ++x) {
        const QColor c(image.Pixel(x, y));
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.top = std::min(box.top, y);
          box.bottom = std::max(box.bottom, y);
        }
      }
    return box;
  }
  static bool Dark(int x, int y) { return qGray(SpecViewerPages().Pixel(x, y)) < 80; }
  std::string home_;
};

}  // namespace

// The height a picture takes in pass 1 (printer pixels, the scale 6.24): its natural size or the
// size it is given, its spaces and border above and below, half a line and the title under it.
TEST_F(SpecPictures, HeightReservedInPass1) {
  struct Case {
    std::string attributes;
    int height;
  };
  const std::vector<Case> cases{
      {"src=\"red.png\"", 62},                               // Trunc(10 x 6.24)
      {"src=\"red.png\" height=\"50%\"", 31},                // Trunc(5 x 6.24)
      {"src=\"red.png\" height=\"40\"", 249},                // Trunc(40 x 6.24)
      {"src=\"red.png\" vspace=\"2\" border=\"1\"", 99},     // Trunc((2 x 3 + 10) x 6.24)
      {"src=\"red.png\" width=\"300\" align=\"left\"", 62},  // the width leaves the height
      // former faults: a size far beyond any page is held to its limit instead of overflowing
      {"src=\"red.png\" height=\"2000000000\"", 6543114},  // Trunc(2^20 x 6.24)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Generate({"[g](" + c.attributes + ")", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    ASSERT_GE(SpecRun().SpecLineHeights.size(), 1u);
    EXPECT_EQ(SpecRun().SpecOutputLines[0], "[g](" + c.attributes + ")");
    EXPECT_EQ(SpecRun().SpecLineHeights[0], c.height);
  }
  // A title adds half a line and its own lines.
  Generate({"[g](src=\"red.png\" title=\"Рисунок 1[br]вторая строка\")", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty());
  // The body line (the text after the picture) is the unit; the title is set a point smaller.
  const int lineHeight = SpecRun().SpecLineHeights[1];
  ASSERT_GT(lineHeight, 0);
  EXPECT_GT(SpecRun().SpecLineHeights[0], 62 + lineHeight / 2 + 2 * lineHeight * 8 / 10);
  EXPECT_LE(SpecRun().SpecLineHeights[0], 62 + lineHeight / 2 + 2 * lineHeight + 1);
}

// A title's link is numbered like every link: one entry more in each link list, and the picture
// line carries the numbered tag.
TEST_F(SpecPictures, TitleLinksAreNumbered) {
  Generate({"[g](src=\"red.png\" title=\"См. [r](https://example.org,\"сайт\")\")", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(SpecLinkTargets.Count(), 1);
  EXPECT_EQ(SpecLinkTargets[0], "https://example.org");
  EXPECT_TRUE(Holds(SpecRun().SpecOutputLines[0], "[r](0,\"сайт\")")) << SpecRun().SpecOutputLines[0];
  EXPECT_FALSE(SpecLinkInfo[0].empty());  // drawn, so measured
  // The title stands half a line under the picture, and the text after it below the title.
  const InkBox picture = Red();
  ASSERT_FALSE(picture.Empty());
  const SpecRunState& r = SpecRun();
  const InkBox title =
      SpecInk(picture.bottom + 1, picture.bottom + 2 * r.SpecScreenLineHeight, picture.left - 5, SpecPageWidth);
  ASSERT_FALSE(title.Empty());
  EXPECT_GE(title.top, picture.bottom + r.SpecScreenLineHeight / 2 - 2);
  const InkBox text =
      SpecInk(picture.bottom + 1, picture.bottom + 4 * r.SpecScreenLineHeight, r.BaseLeftMargin, picture.left - 20);
  ASSERT_FALSE(text.Empty());
  EXPECT_GT(text.top, title.bottom);
}

// Every format the readers know is drawn stretched into its box: 20 x 10 given as 100 x 50.
TEST_F(SpecPictures, EveryFormatIsDrawnIntoItsBox) {
  for (const char* file : {"red.png", "red.bmp", "red.jpg", "red.gif"}) {
    SCOPED_TRACE(file);
    Generate({"[g](src=\"" + std::string(file) + "\" width=\"100\" height=\"50\")", "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const InkBox box = Red();
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(box.Width(), 100, 1);
    EXPECT_NEAR(box.bottom - box.top + 1, 50, 1);
  }
}

// Where a picture stands: centred on the page, at the left margin after its inset, or ending its
// inset before the right margin (keeping its width); a border stands outside the picture.
TEST_F(SpecPictures, PlacedByItsAlignment) {
  for (const std::string align : {"center", "left", "right"}) {
    SCOPED_TRACE(align);
    Generate({"[g](src=\"red.png\" width=\"100\" height=\"50\" hspace=\"4\" border=\"2\" align=\"" + align + "\")",
              "[pp]Текст.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const InkBox box = Red();
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(box.Width(), 100, 1);
    if (align == "center") {
      EXPECT_LE(std::abs(box.left + box.right + 1 - SpecPageWidth), 2);
    }
    if (align == "left") {
      EXPECT_NEAR(box.left, r.BaseLeftMargin + 6, 1);
    }
    if (align == "right") {
      EXPECT_NEAR(box.right + 1, SpecPageWidth - r.BaseLeftMargin - 6, 1);
    }
    // The border: a line 2 pixels wide whose middle runs 2 pixels outside the picture, on every
    // side, at its middle.
    const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    for (const int d : {2, 3}) {
      EXPECT_TRUE(Dark(box.left - d, midY));
      EXPECT_TRUE(Dark(box.right + d, midY));
      EXPECT_TRUE(Dark(midX, box.top - d));
      EXPECT_TRUE(Dark(midX, box.bottom + d));
    }
    for (const int d : {1, 4}) {
      EXPECT_FALSE(Dark(box.left - d, midY));
      EXPECT_FALSE(Dark(box.right + d, midY));
    }
  }
}

// The border on the printed page keeps its value: border="2" is a line 2 pixels of the page wide
// whose middle runs 2 pixels outside the picture, one pixel of paper between them, on every side
// (scaled, it was 12 pixels wide and touched the picture). Read from the page picture the PDF
// holds (pdfimages), printed at 600 dpi.
TEST_F(SpecPictures, PrintedBorderKeepsItsValue) {
  const std::string dir = StartSpecOutputTest("border");
  InstallSpecPictures();
  Generate({"[g](src=\"red.png\" width=\"100\" height=\"50\" hspace=\"4\" border=\"2\" align=\"left\")", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty());
  const std::string pdf = dir + "border.pdf";
  ASSERT_TRUE(PrintSpecPdf(pdf, 600));
  const QImage page = PdfPagePicture(pdf, 1, dir);
  ASSERT_EQ(page.width(), 4960);
  // The page picture is a JPEG: the picture's edge pixels are a paler red.
  const auto Reddish = [](const QColor& c) { return c.red() > 150 && c.red() - c.green() > 100 && c.red() - c.blue() > 100; };
  InkBox red;
  for (int y = 0; y < page.height() / 3; ++y)
    for (int x = 0; x < page.width(); ++x)
      if (Reddish(QColor(page.pixel(x, y)))) {
        red.left = std::min(red.left, x);
        red.right = std::max(red.right, x);
        red.top = std::min(red.top, y);
        red.bottom = std::max(red.bottom, y);
      }
  ASSERT_FALSE(red.Empty());
  // The picture and its inset, scaled (PrinterPpiX 599 over the 96 of the viewer).
  EXPECT_EQ(red.Width(), 624);
  EXPECT_EQ(red.left, 402 + 37);
  const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 80; };
  const int midX = (red.left + red.right) / 2, midY = (red.top + red.bottom) / 2;
  // Outward from each edge: paper, two pixels of border, paper.
  const std::vector<bool> expected{false, true, true, false};
  std::vector<bool> left, right, top, bottom;
  for (int d = 1; d <= 4; ++d) {
    left.push_back(dark(red.left - d, midY));
    right.push_back(dark(red.right + d, midY));
    top.push_back(dark(midX, red.top - d));
    bottom.push_back(dark(midX, red.bottom + d));
  }
  EXPECT_EQ(left, expected);
  EXPECT_EQ(right, expected);
  EXPECT_EQ(top, expected);
  EXPECT_EQ(bottom, expected);
  // The corners are closed.
  EXPECT_TRUE(dark(red.left - 3, red.top - 3));
  EXPECT_TRUE(dark(red.right + 3, red.bottom + 3));
  EndSpecOutputTest();
}

// Three pictures in a row stand side by side at one top with the gaps their insets give, and
// the text after them starts below the row.
TEST_F(SpecPictures, RowOfPicturesSideBySide) {
  Generate({"[g](src=\"red.png\" width=\"60\" height=\"30\" hspace=\"5\" align=\"line\")",
            "[g](src=\"red.bmp\" width=\"60\" height=\"40\" hspace=\"5\" align=\"line\")",
            "[g](src=\"red.gif\" width=\"60\" height=\"30\" hspace=\"5\" align=\"line\")", "[pp]Текст под рядом.[/p]"});
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  std::vector<int> lefts;
  int top = -1;
  for (int x = r.BaseLeftMargin; x < SpecPageWidth; ++x) {
    bool red = false;
    int firstRow = -1;
    for (int y = r.TopMargin; y < r.TopMargin + 60 && !red; ++y) {
      const QColor c(SpecViewerPages().Pixel(x, y));
      red = c.red() > 200 && c.green() < 80;
      if (red) firstRow = y;
    }
    const QColor before(SpecViewerPages().Pixel(x - 1, firstRow < 0 ? 0 : firstRow));
    if (red && !(before.red() > 200 && before.green() < 80)) {
      lefts.push_back(x);
      if (top < 0) top = firstRow;
      EXPECT_EQ(firstRow, top) << x;
    }
  }
  ASSERT_EQ(lefts.size(), 3u);
  EXPECT_NEAR(lefts[0], r.BaseLeftMargin + 5, 1);
  EXPECT_NEAR(lefts[1] - lefts[0], 60 + 10, 1);
  EXPECT_NEAR(lefts[2] - lefts[1], 60 + 10, 1);
  // The text below the tallest picture of the row.
  const InkBox text = SpecInk(top + 40, top + 40 + 3 * r.SpecScreenLineHeight, r.BaseLeftMargin, SpecPageWidth);
  ASSERT_FALSE(text.Empty());
  EXPECT_GE(text.top, top + 40);
}

// A picture too tall for what is left of the page starts the next page with its line, and with
// the size line written just before it.
TEST_F(SpecPictures, PictureThatDoesNotFitStartsTheNextPage) {
  for (const bool sized : {false, true}) {
    SCOPED_TRACE(sized);
    std::vector<std::string> doc;
    for (int i = 0; i < 40; ++i) doc.push_back("Строка текста " + std::to_string(i));
    if (sized) doc.push_back("[sz](1)");
    doc.push_back("[g](src=\"red.png\" width=\"200\" height=\"300\")");
    doc.push_back("[pp]После.[/p]");
    Generate(doc);
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    ASSERT_EQ(r.SpecPageStarts.Count(), 2);
    EXPECT_EQ(r.SpecPageStarts[0], "40");
    EXPECT_EQ(r.SpecOutputLines[40], doc[40]);
  }
}

// A picture at the left after one at the right stands at the same top, at the left margin.
TEST_F(SpecPictures, LeftAfterRightSharesItsTop) {
  Generate({"[g](src=\"red.png\" width=\"50\" height=\"40\" align=\"right\")",
            "[g](src=\"red.bmp\" width=\"50\" height=\"40\" align=\"left\")", "[pp]Текст.[/p]"});
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const InkBox left = SpecInk(r.TopMargin, r.TopMargin + 200, 0, SpecPageWidth / 2);
  const InkBox right = SpecInk(r.TopMargin, r.TopMargin + 200, SpecPageWidth / 2, SpecPageWidth);
  ASSERT_FALSE(left.Empty());
  ASSERT_FALSE(right.Empty());
  EXPECT_EQ(left.top, right.top);
  EXPECT_NEAR(left.left, r.BaseLeftMargin, 1);
  EXPECT_NEAR(right.right + 1, SpecPageWidth - r.BaseLeftMargin, 1);
}

// Bad pictures stop the run with a message that names the file (and the reader's reason), then
// the error report; nothing crashes.
TEST_F(SpecPictures, BadPicturesStopTheRun) {
  ASSERT_TRUE(WriteFileAtomic(home_ + "text.png", "это не картинка"));
  std::filesystem::create_directories(ToFsPath(home_ + "folder.png"));
  // A bitmap header that claims 30000 x 30000 pixels: more than the reader will allocate.
  std::string huge = "BM";
  auto put32 = [&huge](unsigned v) {
    for (int i = 0; i < 4; ++i) huge += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&huge](unsigned v) {
    for (int i = 0; i < 2; ++i) huge += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(54 + 16);
  put32(0);
  put32(54);
  put32(40);
  put32(30000);
  put32(30000);
  put16(1);
  put16(24);
  put32(0);
  put32(0);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  huge += std::string(16, '\0');
  ASSERT_TRUE(WriteFileAtomic(home_ + "huge.bmp", huge));
  struct Case {
    std::string attributes;
    std::string path;  // named in the message
    bool reason;       // the reader's reason follows
  };
  const std::vector<Case> cases{
      {"src=\"nothing.png\"", home_ + "nothing.png", false}, {"width=\"10\"", home_, false},
      {"src=\"C:\\pic\\a.bmp\"", "C:\\pic\\a.bmp", false},   {"src=\"text.png\"", home_ + "text.png", true},
      {"src=\"folder.png\"", home_ + "folder.png", false},   {"src=\"huge.bmp\"", home_ + "huge.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::string line = "[g](" + c.attributes + ")";
    Generate({"[pp]Текст.[/p]", line});
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    const std::string expected = "Нет файла Картинки\r\n" + c.path;
    EXPECT_EQ(messages[0].substr(0, expected.size()), expected);
    EXPECT_EQ(messages[0].size() > expected.size(), c.reason) << messages[0];
    EXPECT_EQ(messages[1], ErrorPrefix + line);
  }
  // Attributes the picture tag does not allow: the error report alone.
  Generate({"[g](src=\"red.png\" width=\"50 %\")"});
  EXPECT_EQ(Messages(), std::vector<std::string>{ErrorPrefix + "[g](src=\"red.png\" width=\"50 %\")"});
}

// Paths: absolute, in the program folder, and climbing from it with "../" or "..\".
TEST(SpecPicturePaths, ResolvedFromTheProgramFolder) {
  const std::string home = ProgramDir();
  const std::string up = ParentDir(home);
  EXPECT_EQ(SpecPicturePath("/srv/pic/a.png"), "/srv/pic/a.png");
  EXPECT_EQ(SpecPicturePath("img/a.png"), home + "img/a.png");
  EXPECT_EQ(SpecPicturePath("img\\a.png"), home + "img/a.png");
  EXPECT_EQ(SpecPicturePath("../img/a.gif"), up + "img/a.gif");
  EXPECT_EQ(SpecPicturePath("..\\img\\a.gif"), up + "img/a.gif");
  EXPECT_EQ(SpecPicturePath("D:\\img\\a.gif"), "");
}

// A bookmark before a picture is recorded where the picture stands; the picture is read once a
// run: with its file gone after the layout pass, the page is still drawn with it.
TEST_F(SpecPictures, BookmarkAndOneReadingPerRun) {
  const std::string path = home_ + "red.png";
  const std::string text = "[pp]Текст.[/p]\r\n[m](рис)[g](src=\"red.png\" width=\"40\" height=\"20\")\r\n";
  ASSERT_TRUE(WriteFileAtomic(home_ + kSpecSetWorkFile, text));
  TestUi().Clear();
  SpecAskPageRange = [&path](int, std::string& range) {
    range.clear();
    const TByTheTestsHand hand;  // the user's, while the program asks for the pages
    std::filesystem::remove(ToFsPath(path));  // between the layout and the drawing
    return true;
  };
  GenerateSpecSet(home_ + kSpecSetWorkFile);
  EXPECT_TRUE(Messages().empty());
  const InkBox box = Red();
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.Width(), 40, 1);
  // The bookmark: below the paragraph's line, on page 1 (printer pixels: the text of the test
  // page starts at 496).
  const TStringList& bookmarks = SpecRun().SpecBookmarks;
  ASSERT_GE(bookmarks.Count(), 1);
  EXPECT_EQ(bookmarks[0], "рис%" + std::to_string(496 + SpecRun().SpecLineHeights[0]) + "%1");
}

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "support/PdfReaders.h"
#include "support/SpecRender.h"
#include "typeset/SpecBeside.h"
#include "typeset/SpecFrames.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecListDraw.h"
#include "typeset/SpecLists.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

namespace {

// The scale of the measuring page to the viewer, as the render tests set it.
constexpr long double Scale = 6.24L;

// The pixels of the rectangle (left and top inclusive) that pass a colour test: their bounding
// box; pixel(x, y) gives them.
template <typename Pixel, typename Test>
InkBox PixelBox(int top, int bottom, int left, int right, Pixel pixel, Test test) {
  InkBox box;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (test(QColor(pixel(x, y)))) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// The same on the viewer image.
template <typename Test>
InkBox ColouredIn(int top, int bottom, int left, int right, Test test) {
  return PixelBox(std::max(top, 0), bottom, std::max(left, 0), std::min(right, SpecPageWidth),
                  [](int x, int y) { return SpecViewerPages().Pixel(x, y); }, test);
}

// The same on a page image.
template <typename Test>
InkBox ImageBox(const QImage& image, int top, int bottom, int left, int right, Test test) {
  return PixelBox(std::max(top, 0), std::min(bottom, image.height()), std::max(left, 0), std::min(right, image.width()),
                  [&image](int x, int y) { return image.pixel(x, y); }, test);
}

bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool IsBlack(const QColor& c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
bool IsBlue(const QColor& c) { return c.blue() > 180 && c.red() < 100 && c.green() < 100; }
bool IsDark(const QColor& c) { return qGray(c.rgb()) < 80; }

// A table of cols x rows cells of w x h pixels with its inner and outer rules.
TTableModel RuledGrid(int cols, int rows, int w, int h) {
  TTableModel table;
  table.SetColCount(cols);
  table.SetRowCount(rows);
  for (int i = 0; i < cols; ++i) table.SetColWidth(i, w);
  for (int i = 0; i < rows; ++i) table.SetRowHeight(i, h);
  table.SetFlag(TableFlag::VertLine, true);
  table.SetFlag(TableFlag::HorzLine, true);
  return table;
}

class SpecBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    ResetProgramDirForTests();
    Install();
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(ProgramDir() + "red.png"), "png"));
    QImage blue(20, 10, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString(ProgramDir() + "blue.png"), "png"));
    // A table of 2 x 2 cells of 40 x 20 pixels with its rules.
    TTableModel table = RuledGrid(2, 2, 40, 20);
    ASSERT_TRUE(WriteFileTable(table, ProgramDir() + "tab.tbl"));
    table.SetOffsLeft(1);
    table.SetOffsRight(30);
    ASSERT_TRUE(WriteFileTable(table, ProgramDir() + "left.tbl"));
    table.SetOffsLeft(30);
    table.SetOffsRight(1);
    ASSERT_TRUE(WriteFileTable(table, ProgramDir() + "right.tbl"));
  }
  void TearDown() override {
    SpecFramedFirstLine = nullptr;
    SpecTableTextBeside = nullptr;
    SpecDrawTableTextBeside = nullptr;
    EndSpecRenderTest();
  }
  static void Install() {
    InstallSpecHeadingDrawing();
    InstallSpecListLayout();
    InstallSpecListDrawing();
    InstallSpecPictures();
    InstallSpecTables();
    InstallSpecFrames();
    InstallSpecBeside();
  }
  // Both passes, every page drawn on the viewer image.
  static void Generate(const std::vector<std::string>& lines) {
    TestUi().Clear();
    RenderSpecLines(lines);
  }
  // Pass 1 alone: its values stay as it left them (printer pixels).
  static bool LayOut(const std::vector<std::string>& lines) {
    TestUi().Clear();
    ResetSpecRun();
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const std::string path = std::string(std::getenv("KORVIX_HOME")) + "/" + kSpecSetWorkFile;
    EXPECT_TRUE(WriteFileAtomic(path, text));
    return RunSpecPass1(path);
  }
  static std::vector<std::string> Laid() {
    std::vector<std::string> out;
    const TStringList& lines = SpecRun().SpecOutputLines;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  static std::vector<std::string> Messages() { return TestUi().Texts("message"); }
  // The lines typeset and their pages 1 to page printed for the PDF writer (in a fresh output
  // folder of that name): the last of them, read at half the size, 300 pixels an inch. The
  // caller ends the output test.
  static QImage PrintPage(const std::string& folder, const std::vector<std::string>& lines, int page = 1) {
    StartSpecOutputTest(folder);
    Install();
    TestUi().Clear();
    RenderSpecLines(lines);
    EXPECT_TRUE(Messages().empty());
    SpecSetParams.SelectSpan = 1;
    SpecSetParams.Span = page == 1 ? "1" : "1-" + std::to_string(page);
    const size_t last = static_cast<size_t>(page - 1);
    if (!OutputSpecSetPages(SpecOutputMode::Pdf) || SpecPageImages.size() != last + 1) return QImage();
    QByteArray bytes = SpecPageImages[last].Jpeg;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "JPG");
    reader.setScaledSize(QSize(SpecPageImages[last].Width / 2, SpecPageImages[last].Height / 2));
    return reader.read().convertToFormat(QImage::Format_RGB32);
  }
  // The pixels of a colour on page area 0 of the viewer image: their bounding box.
  template <typename Test>
  static InkBox Coloured(Test test, int slot = 0) {
    const int top = slot * SpecRun().SpecScreenPageHeight;
    return ColouredIn(top, top + SpecRun().SpecScreenPageHeight, 0, SpecPageWidth, test);
  }
  static InkBox Red() {
    return Coloured([](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; });
  }
  // Dark text ink (not red) in the rows and columns given.
  static InkBox Text(int top, int bottom, int left, int right) { return SpecInk(top, bottom, left, right); }
};

// A sentence long enough to fill several lines of a column.
const std::string Words =
    "Текст рядом с рисунком идёт в свободной колонке и переносится по её ширине, а то, что не "
    "поместилось рядом, продолжается ниже на всю ширину страницы.";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? " " : "") + text;
  return out;
}

// The column beside a picture 100 viewer pixels wide after pass 1: the text width less the
// picture's printer width and an indent.
long long ColumnBeside100() {
  const SpecRunState& r = SpecRun();
  return r.TextWidth - SpecRound(100 * Scale) - r.IndentUnit;
}

std::string Brs(long long n) {
  std::string out;
  for (long long i = 0; i < n; ++i) out += "[br]";
  return out;
}

}  // namespace

// Pass 1 writes the lines after a picture at a side as a beside block: the first line carries the
// column's width (the text width less the picture's and an indent), a block shorter than the
// picture is filled with "[br]" down to its bottom, and a paragraph mark right after the picture
// lets no text flow beside it.
TEST_F(SpecBeside, PassOneWritesTheBlockBesideAPicture) {
  for (const std::string align : {"left", "right"}) {
    SCOPED_TRACE(align);
    ASSERT_TRUE(LayOut({"[g](src=\"red.png\" width=\"100\" height=\"200\" align=\"" + align + "\")", "Первая строка",
                        "вторая строка", "третья строка[/p]", "[pp]Дальше.[/p]"}));
    const SpecRunState& r = SpecRun();
    const long long pictureHeight = SpecTrunc(200 * Scale);
    // The three short lines join into one line of the column; the rest of the picture's height
    // is filled with empty lines.
    const long long fill = SpecRound(static_cast<long double>(pictureHeight - r.LineHeight) / r.LineHeight);
    EXPECT_EQ(Laid(),
              (std::vector<std::string>{"[g](src=\"red.png\" width=\"100\" height=\"200\" align=\"" + align + "\")",
                                        "[pf](" + std::to_string(ColumnBeside100()) +
                                            ")Первая строка вторая строка третья строка[/p]" + Brs(fill),
                                        "[pp]Дальше.[/p]"}));
    // The block takes no room of its own: the picture did; the next paragraph stands below it.
    EXPECT_EQ(r.SpecLineHeights[1], 0);
    EXPECT_EQ(r.CurY, r.TopMargin + pictureHeight + r.SpecLineHeights[2]);
  }
  ASSERT_TRUE(
      LayOut({"[g](src=\"red.png\" width=\"100\" height=\"200\" align=\"left\")", "[p]Абзац под рисунком.[/p]"}));
  EXPECT_EQ(Laid()[1], "[p]Абзац под рисунком.[/p]");
  // A size line right after the picture is written before the picture's line; the block follows the
  // picture and is drawn beside it from its top.
  const std::vector<std::string> sized{"[g](src=\"red.png\" width=\"100\" height=\"200\" align=\"left\")", "[sz](2)",
                                       "Крупный текст рядом.[/p]", "[pp]Дальше.[/p]"};
  ASSERT_TRUE(LayOut(sized));
  ASSERT_EQ(Laid().size(), 4u);
  EXPECT_EQ(Laid()[0], "[sz](2)");
  EXPECT_TRUE(StartsWith(Laid()[2], "[pf](")) << Laid()[2];
  Generate(sized);
  EXPECT_TRUE(Messages().empty());
  const InkBox red = Red();
  const InkBox text = Text(red.top, red.top + 3 * SpecRun().SpecScreenLineHeight, red.right + 1, SpecPageWidth);
  ASSERT_FALSE(text.Empty());
  EXPECT_LT(text.top - red.top, SpecRun().SpecScreenLineHeight / 2);
}

// A long paragraph beside a small picture: what fits the picture's height is the beside block,
// the rest follows as a paragraph of its own at the full width, placed below the block, with its
// end mark and its bookmark (recorded where its line stands).
TEST_F(SpecBeside, RestOfALongParagraphGoesOnAtTheFullWidth) {
  ASSERT_TRUE(LayOut({"[g](src=\"red.png\" width=\"100\" height=\"50\" align=\"right\")",
                      Repeat(Words, 2) + " [m](inrest)Закладка в остатке.[/p]", "[pp]Дальше.[/p]"}));
  const SpecRunState& r = SpecRun();
  const std::vector<std::string> laid = Laid();
  const long long pictureHeight = SpecTrunc(50 * Scale);
  // The lines that fit the picture's height and the page slack.
  const int beside = static_cast<int>((pictureHeight + r.SpecPageSlack) / r.LineHeight);
  ASSERT_GT(static_cast<int>(laid.size()), beside + 2);
  const std::string width = std::to_string(ColumnBeside100());
  EXPECT_TRUE(StartsWith(laid[1], "[pf](" + width + ")Текст")) << laid[1];
  for (int i = 2; i <= beside; ++i) EXPECT_FALSE(StartsWith(laid[i], "[p")) << laid[i];
  EXPECT_TRUE(StartsWith(laid[beside + 1], "[pp]")) << laid[beside + 1];
  const int restLast = static_cast<int>(laid.size()) - 2;
  EXPECT_TRUE(EndsWith(laid[restLast], "Закладка в остатке.[/p]")) << laid[restLast];
  EXPECT_EQ(laid.back(), "[pp]Дальше.[/p]");
  for (const std::string& line : laid) EXPECT_FALSE(Holds(line, "[m](")) << line;
  // The block takes no room; the rest is placed line by line below the block.
  for (int i = 1; i <= beside; ++i) EXPECT_EQ(r.SpecLineHeights[i], 0);
  for (int i = beside + 1; i < static_cast<int>(laid.size()); ++i) EXPECT_GT(r.SpecLineHeights[i], 0);
  const int restTop = r.TopMargin + beside * r.LineHeight;
  ASSERT_EQ(r.SpecBookmarks.Count(), 1);
  EXPECT_EQ(r.SpecBookmarks[0], "inrest%" + std::to_string(restTop + (restLast - beside - 1) * r.LineHeight) + "%1");
  EXPECT_EQ(r.CurY, restTop + (static_cast<int>(laid.size()) - 1 - beside) * r.LineHeight);
}

// On the page the block stands in the column the picture leaves free: right of a left picture
// (an indent from it) and left of a right one, from the picture's top; every line of it lies
// inside the column, a full line reaches the column's far edge and the short last line does not
// stretch; the text after it starts below the picture.
TEST_F(SpecBeside, BlockIsDrawnInTheColumnBesideThePicture) {
  for (const std::string align : {"left", "right"}) {
    SCOPED_TRACE(align);
    Generate({"[g](src=\"red.png\" width=\"150\" height=\"120\" align=\"" + align + "\")", Words + " Конец.[/p]",
              "[pp]" + Repeat(Words, 2) + "[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const InkBox red = Red();
    ASSERT_FALSE(red.Empty());
    EXPECT_EQ(red.Width(), 150);
    const int left = align == "left" ? red.right + 1 + r.IndentUnit : r.TextLeft;
    const int right = align == "left" ? r.TextRight : red.left - r.IndentUnit;
    // Ink beside the picture lies in the column only.
    const InkBox inColumn = Text(red.top, red.bottom + 1, left - 1, right + 2);
    ASSERT_FALSE(inColumn.Empty());
    // (the picture's red is dark too: it is left out)
    EXPECT_TRUE(Text(red.top, red.bottom + 1, 0, std::min(left - 1, red.left)).Empty());
    EXPECT_TRUE(Text(red.top, red.bottom + 1, std::max(right + 2, red.right + 1), SpecPageWidth).Empty());
    EXPECT_TRUE(Text(red.top, red.bottom + 1, align == "left" ? red.right + 1 : right + 2,
                     align == "left" ? left - 1 : red.left)
                    .Empty());
    EXPECT_LT(inColumn.top - red.top, r.SpecScreenLineHeight / 2);
    // The first line is full: justified to the column's far edge; the block's last line is short.
    const InkBox first = Text(red.top, red.top + r.SpecScreenLineHeight - 2, left - 1, right + 2);
    EXPECT_GE(first.right, right - 3);
    EXPECT_LE(first.left, left + 1);
    // Below the picture the next paragraph runs over the whole width.
    const InkBox below = Text(red.bottom + 1, red.bottom + 3 * r.SpecScreenLineHeight, 0, SpecPageWidth);
    ASSERT_FALSE(below.Empty());
    EXPECT_LE(below.left, r.TextLeft + 1);
    EXPECT_GE(below.right, r.TextRight - 3);
  }
  // A short line is the block's last: it keeps its width.
  Generate({"[g](src=\"red.png\" width=\"150\" height=\"120\" align=\"left\")", "Одна короткая строка.[/p]"});
  ASSERT_TRUE(Messages().empty());
  const InkBox red = Red();
  const InkBox line = Text(red.top, red.bottom + 1, red.right + 1, SpecPageWidth);
  ASSERT_FALSE(line.Empty());
  EXPECT_LT(line.right, red.right + (SpecRun().TextRight - red.right) / 2);
}

// A picture at the left margin and one at the right, then text: the text is set in the free column
// between them, in the viewer and on the printed page, never over either picture; below the higher
// picture the next paragraph runs over the whole width.
TEST_F(SpecBeside, TextBesidePicturesAtBothMarginsIsSetBetweenThem) {
  const std::vector<std::string> doc = {"[g](src=\"red.png\" width=\"120\" height=\"150\" align=\"left\")",
                                        "[g](src=\"blue.png\" width=\"100\" height=\"100\" align=\"right\")",
                                        Words, Words + " Конец.[/p]", "[pp]" + Repeat(Words, 2) + "[/p]"};
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const InkBox red = Red();
  const InkBox blue = Coloured([](const QColor& c) { return IsBlue(c); });
  ASSERT_FALSE(red.Empty());
  ASSERT_FALSE(blue.Empty());
  ASSERT_LT(red.right, blue.left);
  EXPECT_EQ(red.top, blue.top);
  // Beside the pictures the ink lies between them, an indent away from each.
  const InkBox between = Text(red.top, red.bottom + 1, red.right + 1, blue.left);
  ASSERT_FALSE(between.Empty());
  EXPECT_GE(between.left, red.right + r.IndentUnit - 1);
  EXPECT_LE(between.right, blue.left - r.IndentUnit + 1);
  EXPECT_LT(between.top - red.top, r.SpecScreenLineHeight / 2);
  // A full line of the column reaches its far edge.
  EXPECT_GE(Text(red.top, red.top + r.SpecScreenLineHeight - 2, red.right + 1, blue.left).right,
            blue.left - r.IndentUnit - 5);
  EXPECT_TRUE(Text(red.top, red.bottom + 1, 0, red.left).Empty());
  EXPECT_TRUE(Text(blue.top, blue.bottom + 1, blue.right + 1, SpecPageWidth).Empty());
  // No letter over either picture.
  EXPECT_TRUE(ColouredIn(red.top, red.bottom + 1, red.left, red.right + 1, IsBlack).Empty());
  EXPECT_TRUE(ColouredIn(blue.top, blue.bottom + 1, blue.left, blue.right + 1, IsBlack).Empty());
  const InkBox below = Text(red.bottom + 1, red.bottom + 3 * r.SpecScreenLineHeight, 0, SpecPageWidth);
  ASSERT_FALSE(below.Empty());
  EXPECT_LE(below.left, r.TextLeft + 1);

  // The printed page: between the pictures too.
  const QImage page = PrintPage("both-sides", doc);
  ASSERT_FALSE(page.isNull());
  const InkBox printedRed = ImageBox(page, 0, page.height(), 0, page.width(), IsRed);
  const InkBox printedBlue = ImageBox(page, 0, page.height(), 0, page.width(), IsBlue);
  ASSERT_FALSE(printedRed.Empty());
  ASSERT_FALSE(printedBlue.Empty());
  const int top = std::max(printedRed.top, printedBlue.top), bottom = std::min(printedRed.bottom, printedBlue.bottom);
  EXPECT_FALSE(ImageBox(page, top, bottom + 1, printedRed.right + 3, printedBlue.left - 2, IsBlack).Empty());
  for (const InkBox& picture : {printedRed, printedBlue})
    EXPECT_TRUE(ImageBox(page, top + 3, bottom - 2, picture.left + 3, picture.right - 2, IsBlack).Empty());
  EXPECT_TRUE(ImageBox(page, top, bottom + 1, 0, printedRed.left - 2, IsBlack).Empty());
  EXPECT_TRUE(ImageBox(page, top, bottom + 1, printedBlue.right + 3, page.width(), IsBlack).Empty());
  SpecPageImages.clear();
  EndSpecOutputTest();
}

// A picture near the end of a page: the block beside it fills the picture's height, and what
// does not fit goes on at the top of the next page, at the full width.
TEST_F(SpecBeside, BlockRunningPastThePageEndGoesOnOnTheNextPage) {
  std::vector<std::string> doc;
  // 49 body lines and the picture fill the page but for less than a line.
  for (int i = 0; i < 49; ++i) doc.push_back("Строка " + std::to_string(i));
  doc.push_back("[g](src=\"red.png\" width=\"150\" height=\"60\" align=\"left\")");
  doc.push_back(Repeat(Words, 4) + "[/p]");
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecPageStarts.Count(), 2);
  const std::vector<std::string> laid = Laid();
  const int page2 = std::stoi(r.SpecPageStarts[0]);
  // Page 1 ends with the beside block, page 2 starts with the rest of the paragraph.
  EXPECT_TRUE(StartsWith(laid[50], "[pf]("));
  EXPECT_GT(page2, 51);
  for (int i = 51; i < page2; ++i) EXPECT_FALSE(StartsWith(laid[i], "[p")) << laid[i];
  EXPECT_TRUE(StartsWith(laid[page2], "[pp]")) << laid[page2];
  EXPECT_TRUE(EndsWith(laid.back(), "[/p]"));
  // Drawn: beside the picture on page 1, over the full width at the top of page 2.
  const InkBox red = Red();
  ASSERT_FALSE(red.Empty());
  EXPECT_TRUE(Text(red.top, red.bottom + 1, 0, red.left).Empty());
  EXPECT_FALSE(Text(red.top, red.bottom + 1, red.right + 1, SpecPageWidth).Empty());
  const int top2 = r.SpecScreenPageHeight + r.TopMargin;
  const InkBox next = Text(top2 + 1, top2 + r.SpecScreenLineHeight - 1, 0, SpecPageWidth);
  ASSERT_FALSE(next.Empty());
  EXPECT_LE(next.left, r.TextLeft + 1);
  EXPECT_GE(next.right, r.TextRight - 3);
}

// The printer's page image repeats the drawing at its resolution: the block beside a right
// picture stays left of it, its full lines reach the column's edge; a frame's shape is drawn.
TEST_F(SpecBeside, PrintedPageKeepsTheColumnAndTheFrame) {
  const QImage page = PrintPage(
      "beside", {"[g](src=\"red.png\" width=\"150\" height=\"120\" align=\"right\")", Repeat(Words, 3) + "[/p]",
                 "[o](penclr=\"blue\" penwdh=\"2\")", "[pp]В рамке.[/p]", "[/o]"});
  ASSERT_FALSE(page.isNull());
  if (const char* folder = std::getenv("KORVIX_SPEC_PNG"))
    page.save(QString::fromStdString(std::string(folder) + "/printed.png"));
  // The picture's red and the text's black, in the rows of the picture.
  int redLeft = page.width(), redTop = page.height(), redBottom = -1;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) {
      const QColor c(page.pixel(x, y));
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
        redLeft = std::min(redLeft, x);
        redTop = std::min(redTop, y);
        redBottom = std::max(redBottom, y);
      }
    }
  ASSERT_GT(redBottom, redTop);
  int textRight = -1, blueRows = 0;
  for (int y = redTop; y <= redBottom; ++y)
    for (int x = 0; x < redLeft; ++x)
      if (qGray(page.pixel(x, y)) < 80) textRight = std::max(textRight, x);
  for (int y = redBottom; y < page.height(); ++y) {
    const QColor c(page.pixel(page.width() / 2, y));
    if (c.blue() > 180 && c.red() < 100 && c.green() < 100) ++blueRows;
  }
  // The indent between the column and the picture at the page's 600 dpi, halved.
  ASSERT_EQ(SpecPageImages[0].Width, SpecPrinterPageWidth);
  int marginX = 0, marginY = 0;
  SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  const int indent = static_cast<int>(SpecRound(marginX / 3.0L)) / 2;
  EXPECT_LT(textRight, redLeft - indent + 2);
  EXPECT_GT(textRight, redLeft - indent - 8);
  EXPECT_GE(blueRows, 2);  // the frame's top and bottom rules
  SpecPageImages.clear();
  EndSpecOutputTest();
}

// A picture's title on the printed page stands half a line under the picture, as on the screen,
// not lower down among the lines that follow.
TEST_F(SpecBeside, PrintedPictureTitleStandsUnderThePicture) {
  const QImage page = PrintPage(
      "title", {"[g](src=\"red.png\" width=\"150\" height=\"120\" align=\"right\" title=\"Подпись\")",
                "[pp]Дальше.[/p]"});
  ASSERT_FALSE(page.isNull());
  const InkBox red = ImageBox(page, 0, page.height(), 0, page.width(), IsRed);
  ASSERT_FALSE(red.Empty());
  const InkBox title = ImageBox(page, red.bottom + 1, page.height(), red.left, page.width(), IsDark);
  ASSERT_FALSE(title.Empty());
  // Half a line and the gap over the letters: well under two lines at 300 pixels an inch
  // (a 12-point line is 50 pixels there).
  EXPECT_LT(title.top - red.bottom, 70);
  SpecPageImages.clear();
  EndSpecOutputTest();
}

// ---- Drawing frames ----

namespace {

// A paragraph of two lines or more at the full width.
const std::string Framed = "[pp]" + Repeat(Words, 2) + "[/p]";

}  // namespace

// In pass 1 a frame leaves three blanks of room above and below its lines and breaks them six
// blanks narrower, as a shift of three blanks at each side would; after it the full width is back.
TEST_F(SpecBeside, FrameNarrowsItsLinesInPassOne) {
  ASSERT_TRUE(LayOut({"[sh](3|3)", Framed, "[sh](0|0)", Framed}));
  std::vector<std::string> shifted = Laid();
  const int shiftedLines = static_cast<int>(shifted.size()) - 2;
  const int y = SpecRun().CurY;
  ASSERT_TRUE(LayOut({"[o](fgtype=\"0\")", Framed, "[/o]", Framed}));
  const SpecRunState& r = SpecRun();
  const std::vector<std::string> framed = Laid();
  ASSERT_EQ(framed.size(), shifted.size());
  EXPECT_EQ(framed.front(), "[o](fgtype=\"0\")");
  EXPECT_EQ(framed[shiftedLines / 2 + 1], "[/o]");
  for (size_t i = 1; i < framed.size(); ++i)
    if (framed[i] != "[/o]") {
      EXPECT_EQ(framed[i], shifted[i]);
    }
  EXPECT_EQ(r.SpecLineHeights.front(), 3 * r.BlankWidth);
  EXPECT_EQ(r.SpecLineHeights[static_cast<size_t>(shiftedLines / 2 + 1)], 3 * r.BlankWidth);
  EXPECT_EQ(r.CurY, y + 6 * r.BlankWidth);
  EXPECT_EQ(r.TextWidth, r.BaseTextWidth);
}

// A closing line without an open frame (none opened yet, or the frame closed already) changes
// nothing in either pass: the pages look as without it.
TEST_F(SpecBeside, ClosingLineWithoutAnOpenFrameIsIgnored) {
  const std::vector<std::vector<std::string>> withStray{
      {"[/o]", Framed, "[pp]Дальше.[/p]"},
      {"[o](penclr=\"blue\")", Framed, "[/o]", "[/o]", "[pp]Дальше.[/p]"},
  };
  const std::vector<std::vector<std::string>> without{
      {Framed, "[pp]Дальше.[/p]"},
      {"[o](penclr=\"blue\")", Framed, "[/o]", "[pp]Дальше.[/p]"},
  };
  for (size_t k = 0; k < withStray.size(); ++k) {
    SCOPED_TRACE(k);
    Generate(without[k]);
    ASSERT_TRUE(Messages().empty());
    const QImage expected = SpecViewerPages().PageImage(0);
    const int width = SpecRun().TextWidth;
    Generate(withStray[k]);
    ASSERT_TRUE(Messages().empty());
    EXPECT_TRUE(SpecViewerPages().PageImage(0) == expected);
    EXPECT_EQ(SpecRun().TextWidth, width);
    ASSERT_TRUE(LayOut(withStray[k]));
    const int y = SpecRun().CurY;
    ASSERT_TRUE(LayOut(without[k]));
    EXPECT_EQ(SpecRun().CurY, y);
  }
}

// «[o](fgtype="2" brushclr="yellow" brushstl="bsSolid")»: a yellow ellipse fills the frame and
// hides its lines; its centre is yellow.
TEST_F(SpecBeside, SolidYellowFrameCoversItsLines) {
  Generate({"[o](fgtype=\"2\" brushclr=\"yellow\" brushstl=\"bsSolid\")", "[pp]" + Words + "[/p]", "[/o]"});
  ASSERT_TRUE(Messages().empty());
  const InkBox yellow = Coloured([](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; });
  ASSERT_FALSE(yellow.Empty());
  const SpecRunState& r = SpecRun();
  EXPECT_NEAR(yellow.left, r.TextLeft, 3);
  EXPECT_NEAR(yellow.right, r.TextRight, 3);
  EXPECT_NEAR(yellow.top, r.TextTop, 3);
  const QColor centre(SpecViewerPages().Pixel((yellow.left + yellow.right) / 2, (yellow.top + yellow.bottom) / 2));
  EXPECT_EQ(centre, QColor(255, 255, 0));
  // The lines under the brush are gone (the black outline stays at the ellipse's edge).
  const int w = yellow.right - yellow.left, h = yellow.bottom - yellow.top;
  EXPECT_TRUE(Text(yellow.top + h / 4, yellow.bottom - h / 4, yellow.left + w / 4, yellow.right - w / 4).Empty());
  // The paragraph's lines and six blanks of room.
  const int blank = static_cast<int>(SpecRound(r.BaseBlankWidth / Scale));
  const int lines = r.SpecOutputLines.Count() - 2;
  EXPECT_GE(lines, 2);
  EXPECT_NEAR(yellow.bottom - yellow.top, lines * r.SpecScreenLineHeight + 6 * blank, 4);
}

// Each shape value: 0 a rectangle (so is a value not accepted), 1 a rounded rectangle, 2 an
// ellipse, 3 and 4 no shape; the text inside is indented by three blanks in every case.
TEST_F(SpecBeside, EveryShapeValue) {
  struct Case {
    std::string fgtype;
    bool edge, corner;  // blue at the middle of the left edge, blue in the top left corner
  };
  const std::vector<Case> cases{
      {"0", true, true},   {"1", true, false}, {"2", true, false}, {"3", false, false},
      {"4", false, false}, {"5", true, true},  {"x", true, true},
  };
  const auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fgtype);
    Generate({"[o](fgtype=\"" + c.fgtype + "\" penclr=\"blue\" penwdh=\"3\" wdline=\"40\")", Framed, "[/o]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    const int blank = static_cast<int>(SpecRound(r.BaseBlankWidth / Scale));
    const InkBox shape = Coloured(blue);
    const InkBox text = Coloured([](const QColor& k) { return k.red() < 100 && k.green() < 100 && k.blue() < 100; });
    ASSERT_FALSE(text.Empty());
    EXPECT_NEAR(text.left, r.TextLeft + 3 * blank, 2);
    if (!c.edge) {
      EXPECT_TRUE(shape.Empty());
      continue;
    }
    ASSERT_FALSE(shape.Empty());
    // The frame is wdline + 6 blanks wide, from the margin, down to three blanks below the text.
    EXPECT_NEAR(shape.left, r.TextLeft, 2);
    EXPECT_NEAR(shape.right - shape.left, (40 + 6) * blank, 3);
    EXPECT_NEAR(shape.top, r.TextTop, 2);
    const int middle = (shape.top + shape.bottom) / 2;
    EXPECT_TRUE(blue(QColor(SpecViewerPages().Pixel(shape.left + 1, middle))));
    EXPECT_EQ(blue(QColor(SpecViewerPages().Pixel(shape.left + 1, shape.top + 1))), c.corner);
  }
}

// A frame whose lines cross a page end is drawn on the later page only, from its text top down to
// three blanks below the last line.
TEST_F(SpecBeside, FrameOverAPageEndIsDrawnOnTheLaterPage) {
  std::vector<std::string> doc;
  for (int i = 0; i < 48; ++i) doc.push_back("Строка " + std::to_string(i));
  doc.push_back("[o](penclr=\"blue\" penwdh=\"2\")");
  for (int i = 0; i < 6; ++i) doc.push_back("[pp]В рамке " + std::to_string(i) + ".[/p]");
  doc.push_back("[/o]");
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecPageStarts.Count(), 2);
  const auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
  EXPECT_TRUE(Coloured(blue, 0).Empty());
  const InkBox frame = Coloured(blue, 1);
  ASSERT_FALSE(frame.Empty());
  EXPECT_NEAR(frame.top, r.SpecScreenPageHeight + r.TopMargin, 2);
  EXPECT_LT(frame.bottom, r.SpecScreenPageHeight + r.TopMargin + 8 * r.SpecScreenLineHeight);
}

// The printed page a frame goes on to keeps the frame's borders: its lines three blanks inside
// the frame, the frame inside the text area, as on the page it began.
TEST_F(SpecBeside, PrintedFrameGoesOnNarrowOnTheNextPage) {
  std::vector<std::string> doc;
  for (int i = 0; i < 48; ++i) doc.push_back("Строка " + std::to_string(i));
  doc.push_back("[o](penclr=\"blue\" penwdh=\"2\")");
  for (int i = 0; i < 6; ++i) doc.push_back("[pp]" + Words + "[/p]");
  doc.push_back("[/o]");
  const QImage page = PrintPage("frame", doc, 2);
  ASSERT_FALSE(page.isNull());
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(r.SpecPageStarts.Count(), 2);
  // The margin at 300 pixels an inch, and about a blank there.
  int marginX = 0, marginY = 0;
  SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  const int blank = r.BaseBlankWidth / 2, margin = marginX / 2;
  const InkBox blue = ImageBox(page, 0, page.height(), 0, page.width(), IsBlue);
  ASSERT_FALSE(blue.Empty());
  const InkBox text = ImageBox(page, blue.top, blue.bottom, blue.left, blue.right, IsBlack);
  ASSERT_FALSE(text.Empty());
  EXPECT_NEAR(blue.left, margin, 8);
  EXPECT_LE(blue.right, page.width() - margin + 3);
  EXPECT_GE(text.left, blue.left + 2 * blank);
  EXPECT_LE(text.right, blue.right - 2 * blank);
  SpecPageImages.clear();
  EndSpecOutputTest();
}

// The attributes: accepted values replace their slots, anything else keeps the default.
TEST_F(SpecBeside, FrameAttributes) {
  const SpecFrameAttrs a = ReadSpecFrameAttrs(
      "[o](fgtype=\"1\" ofline=\"2\" wdline=\"10\" penwdh=\"0\" penclr=\"aqua\" penstl=\"psDash\" brushclr=\"none\" "
      "brushstl=\"bsCross\")");
  EXPECT_EQ(a.fgtype, 1);
  EXPECT_EQ(a.ofline, 2);
  EXPECT_EQ(a.wdline, 10);
  EXPECT_EQ(a.penwdh, 0);
  EXPECT_EQ(a.penclr, "aqua");
  EXPECT_EQ(a.penstl, "psDash");
  EXPECT_EQ(a.brushclr, "none");
  EXPECT_EQ(a.brushstl, "bsCross");
  const SpecFrameAttrs d = ReadSpecFrameAttrs(
      "[o](fgtype=\"5\" ofline=\"-1\" wdline=\"a\" penwdh=\"99999999999\" penclr=\"Red\" penstl=\"dash\" "
      "brushstl=\"bsNone\" colour=\"red\" nothing)");
  const SpecFrameAttrs defaults;
  EXPECT_EQ(d.fgtype, defaults.fgtype);
  EXPECT_EQ(d.ofline, defaults.ofline);
  EXPECT_EQ(d.wdline, defaults.wdline);
  EXPECT_EQ(d.penwdh, defaults.penwdh);
  EXPECT_EQ(d.penclr, defaults.penclr);
  EXPECT_EQ(d.penstl, defaults.penstl);
  EXPECT_EQ(d.brushstl, defaults.brushstl);
}

// ---- Lists ----

// Plain lines right after the end of a list with a shift flow in the column left of the list,
// from the list's top: broken at the shift less an indent. Without a shift there is no column:
// they are ordinary lines.
TEST_F(SpecBeside, TextBesideAListWithAShift) {
  const std::vector<std::string> list{"[l](type=\"1\" lidelim=\".\" shift=\"50%\")", "[li]Первый пункт",
                                      "[li]Второй пункт", "[li]Третий пункт", "[/l]"};
  std::vector<std::string> doc = list;
  doc.push_back(Words);
  doc.push_back("[pp]Дальше.[/p]");
  ASSERT_TRUE(LayOut(doc));
  {
    const SpecRunState& r = SpecRun();
    const std::vector<std::string> laid = Laid();
    const long long shift = SpecRound(50 * (r.TextWidth / 100.0L));
    ASSERT_GE(laid.size(), 7u);
    EXPECT_EQ(laid[4], "[/l]");
    EXPECT_TRUE(StartsWith(laid[5], "[pf](" + std::to_string(shift - r.IndentUnit) + ")Текст")) << laid[5];
    EXPECT_EQ(laid.back(), "[pp]Дальше.[/p]");
  }
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  // The items stand at the list's shift; the text beside them left of it, less an indent, from
  // the same top.
  const int listX = r.TextLeft + static_cast<int>(SpecRound(SpecRound(50 * (r.TextWidth / 100.0L)) / Scale));
  const InkBox items = Text(r.TextTop, r.TextTop + 3 * r.SpecScreenLineHeight, listX - 2, SpecPageWidth);
  const InkBox text = Text(r.TextTop, r.TextTop + 3 * r.SpecScreenLineHeight, 0, listX - 2);
  ASSERT_FALSE(items.Empty());
  ASSERT_FALSE(text.Empty());
  EXPECT_NEAR(text.top, items.top, 2);
  EXPECT_LE(text.left, r.TextLeft + 1);
  EXPECT_LE(text.right, listX - r.IndentUnit + 1);
  EXPECT_GE(text.right, listX - r.IndentUnit - 3);

  // A list right after the text beside the first one is a list, not more text.
  doc = list;
  doc.push_back("Текст слева.");
  doc.push_back("[l](type=\"0\")");
  doc.push_back("[li]Пункт");
  doc.push_back("[/l]");
  ASSERT_TRUE(LayOut(doc));
  const std::vector<std::string> second = Laid();
  ASSERT_GE(second.size(), 9u);
  EXPECT_TRUE(StartsWith(second[5], "[pf](")) << second[5];
  EXPECT_FALSE(Holds(second[5], "[l]"));
  EXPECT_TRUE(StartsWith(second[second.size() - 3], "[l](")) << second[second.size() - 3];

  doc = list;
  doc[0] = "[l](type=\"1\" lidelim=\".\")";
  doc.push_back("Строка после списка.");
  ASSERT_TRUE(LayOut(doc));
  EXPECT_EQ(Laid().back(), "Строка после списка.");
}

// "[/l]" + "contobj": the text after the list goes on beside the picture the list stood beside,
// from the list's bottom, down to the picture's bottom; what follows stands below the picture.
TEST_F(SpecBeside, TextAfterTheListGoesOnBesideThePicture) {
  const std::vector<std::string> doc{"[g](src=\"red.png\" width=\"100\" height=\"250\" align=\"left\")",
                                     "Текст рядом.",
                                     "[l](type=\"0\" shift=\"obj\")",
                                     "[li]Пункт рядом",
                                     "[li]Ещё пункт",
                                     "[/l]contobj",
                                     Repeat(Words, 5) + "[/p]",
                                     "[pp]Дальше.[/p]"};
  ASSERT_TRUE(LayOut(doc));
  {
    const SpecRunState& r = SpecRun();
    const std::vector<std::string> laid = Laid();
    const std::string width = std::to_string(ColumnBeside100());
    ASSERT_GE(laid.size(), 8u);
    EXPECT_EQ(laid[1], "[pf](" + width + ")Текст рядом.");
    EXPECT_EQ(laid[5], "[/l]contobj");
    EXPECT_TRUE(StartsWith(laid[6], "[pf](" + width + ")Текст")) << laid[6];
    EXPECT_GE(r.CurY, r.TopMargin + SpecTrunc(250 * Scale));
  }
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const InkBox red = Red();
  ASSERT_FALSE(red.Empty());
  // Nothing is drawn over or left of the picture; beside it there is text down to near its bottom.
  EXPECT_TRUE(Text(red.top, red.bottom + 1, 0, red.left).Empty());
  const InkBox beside = Text(red.top, red.bottom + 1, red.right + 1, SpecPageWidth);
  ASSERT_FALSE(beside.Empty());
  EXPECT_GE(beside.left, red.right + r.IndentUnit - 1);
  EXPECT_GT(beside.bottom, red.bottom - 3 * r.SpecScreenLineHeight);
  const InkBox below = Text(red.bottom + 1, red.bottom + 3 * r.SpecScreenLineHeight, 0, SpecPageWidth);
  ASSERT_FALSE(below.Empty());
  EXPECT_LE(below.left, r.TextLeft + 1);
  EXPECT_GE(below.right, r.TextRight - 3);
}

// "[/l]" + "contobj" after a list whose picture stands at no side (a centred one): the text is
// set in the column from the left margin, right below the list.
TEST_F(SpecBeside, TextAfterTheListWithNoSideStartsAtTheLeftMargin) {
  const std::vector<std::string> doc{"[g](src=\"red.png\" width=\"100\" height=\"40\")",
                                     "[l](type=\"0\")",
                                     "[li]Пункт",
                                     "[/l]contobj",
                                     Repeat(Words, 2) + "[/p]",
                                     "[pp]Дальше.[/p]"};
  ASSERT_TRUE(LayOut(doc));
  const long long column = ColumnBeside100();
  ASSERT_GE(Laid().size(), 5u);
  EXPECT_TRUE(StartsWith(Laid()[4], "[pf](" + std::to_string(column) + ")")) << Laid()[4];
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const InkBox red = Red();
  ASSERT_FALSE(red.Empty());
  // The list's item in the line below the picture, the block's line (as high as the list) after
  // it; the rest follows at the full width.
  const int textTop = red.bottom + 1 + r.SpecScreenLineHeight;
  const InkBox text = Text(textTop + 1, textTop + r.SpecScreenLineHeight - 2, 0, SpecPageWidth);
  ASSERT_FALSE(text.Empty());
  EXPECT_LE(text.left, r.TextLeft + 1);
  EXPECT_LE(text.right, r.TextLeft + static_cast<int>(SpecRound(column / Scale)) + 1);
  EXPECT_GE(text.right, r.TextLeft + static_cast<int>(SpecRound(column / Scale)) - 3);
}

// ---- Tables ----

// The text beside a table, as the table's layout hands it over: the table's height and advance
// grow by a line and a half, the text is broken at the column beside the table from the table's
// top and filled down to its grown height (in whole lines, below which the next line starts); a
// size line after the table is written first; a table that does not fit starts the next page at
// its line.
TEST_F(SpecBeside, TextBesideATableInPassOne) {
  for (const bool nearEnd : {false, true}) {
    for (const bool sized : {false, true}) {
      SCOPED_TRACE(std::to_string(nearEnd) + std::to_string(sized));
      ResetSpecRun();
      PrepareSpecPass1();
      SpecRunState& r = SpecRun();
      LayoutState& l = SpecLayout();
      r.SpecSourceLines.Add("[t](a.tbl)");
      if (sized) r.SpecSourceLines.Add("[sz](0)");
      r.SpecSourceLines.Add("Текст рядом с таблицей.");
      r.SpecSourceLines.Add("[pp]После.[/p]");
      r.SpecOutputLines.Add("[pp]Перед.[/p]");
      r.SpecOutputLines.Add("[t](a.tbl)");
      if (nearEnd) r.CurY = r.TopMargin + r.TextHeight - 200;
      const int top = r.CurY;
      l.GroupTop = top;
      l.ObjectWidth = 2000 + r.IndentUnit;
      const int height = 600;
      ASSERT_TRUE(LayOutSpecTextBesideTable(height, height, 1, false));
      const int grown = height + static_cast<int>(SpecRound(r.LineHeight / 2.0L)) + r.LineHeight;
      const int groupTop = nearEnd ? r.TopMargin : top;
      const long long fill = SpecRound(static_cast<long double>(grown - r.LineHeight) / r.LineHeight);
      std::vector<std::string> expected{"[pp]Перед.[/p]", "[t](a.tbl)"};
      if (sized) expected.push_back("[sz](0)");
      expected.push_back("[pf](" + std::to_string(r.TextWidth - l.ObjectWidth) + ")Текст рядом с таблицей." +
                         Brs(fill));
      EXPECT_EQ(Laid(), expected);
      // What follows starts below the table's room or below the whole lines of the filling,
      // whichever is lower.
      EXPECT_EQ(r.CurY, std::max<long long>(groupTop + grown, groupTop + (1 + fill) * r.LineHeight));
      EXPECT_EQ(l.BesideHeight, grown);
      EXPECT_EQ(r.SpecSourceLines[r.SourceIndex], "[pp]После.[/p]");
      EXPECT_EQ(r.SpecPageStarts.Count(), nearEnd ? 1 : 0);
      // The new page starts with the table's line (the size line after it goes along).
      if (nearEnd) {
        EXPECT_EQ(r.SpecPageStarts[0], "1");
      }
    }
  }
}

// A real table with text beside it: pass 1 writes the block with the column the table leaves;
// on the page the text stands right of a table that keeps to the left and left of one that
// keeps to the right, from the table's top, every line outside the table; the paragraph after
// it starts below the table.
TEST_F(SpecBeside, TextBesideATableOnThePage) {
  for (const std::string name : {"left", "right"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> doc{"[t](" + name + ".tbl)", Words + "[/p]", "[pp]" + Repeat(Words, 2) + "[/p]"};
    ASSERT_TRUE(LayOut(doc));
    ASSERT_TRUE(Messages().empty());
    const std::vector<std::string> laid = Laid();
    ASSERT_GE(laid.size(), 3u);
    EXPECT_EQ(laid[0], "[t](" + name + ".tbl)");
    {
      // The column is what the table's group leaves: its width (with an indent and the smaller
      // offset) taken from the text width.
      const SpecRunState& r = SpecRun();
      const int objectWidth = SpecLayout().ObjectWidth;
      EXPECT_GT(objectWidth, SpecRound(80 * Scale) + r.IndentUnit);
      EXPECT_TRUE(StartsWith(laid[1], "[pf](" + std::to_string(r.TextWidth - objectWidth) + ")Текст")) << laid[1];
    }
    Generate(doc);
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    ASSERT_GT(r.TableRight, r.TableLeft);
    const int top = r.TableTop, bottom = r.TableBottom;
    if (name == "left") {
      EXPECT_LT(r.TableLeft, r.TextLeft + 20);
      const InkBox text = Text(top, bottom, r.TableRight + 2, SpecPageWidth);
      ASSERT_FALSE(text.Empty());
      EXPECT_GE(text.left, r.TableRight + r.IndentUnit - 1);
      EXPECT_LT(text.top - top, r.SpecScreenLineHeight);
    } else {
      EXPECT_GT(r.TableRight, r.TextRight - 20);
      const InkBox text = Text(top, bottom, 0, r.TableLeft - 1);
      ASSERT_FALSE(text.Empty());
      EXPECT_LE(text.left, r.TextLeft + 1);
      EXPECT_LT(text.right, r.TableLeft);
      EXPECT_LT(text.top - top, r.SpecScreenLineHeight);
    }
    // Below the table the paragraph runs over the whole width.
    const InkBox below = Text(bottom + 2, bottom + 4 * r.SpecScreenLineHeight, 0, SpecPageWidth);
    ASSERT_FALSE(below.Empty());
    EXPECT_LE(below.left, r.TextLeft + 1);
    EXPECT_GE(below.right, r.TextRight - 3);
  }
}

// Text beside a centred table stands in the room at the table's left, from the left margin to an
// indent before the table, never over it; the paragraph after it runs below the table.
TEST_F(SpecBeside, TextBesideACentredTable) {
  const std::vector<std::string> doc{"[t](tab.tbl)", Repeat(Words, 2) + "[/p]", "[pp]" + Words + "[/p]"};
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  ASSERT_GT(r.TableRight, r.TableLeft);
  // Centred in the text width.
  EXPECT_LE(std::abs((r.TableLeft - r.TextLeft) - (r.TextRight - r.TableRight)), 2);
  const InkBox beside = Text(r.TableTop, r.TableBottom, 0, r.TableLeft - 1);
  ASSERT_FALSE(beside.Empty());
  EXPECT_LE(beside.left, r.TextLeft + 1);
  EXPECT_LT(beside.right, r.TableLeft - r.IndentUnit / 2);
  // Nothing of the text stands right of the table in its rows (the rules are in the table).
  EXPECT_TRUE(Text(r.TableTop, r.TableBottom, r.TableRight + 2, SpecPageWidth).Empty());
}

// The printer's PDF file carries the text drawn in a column as it carries every other line: the
// thirty words beside a centred table, and a picture's title, are in the text a reader finds
// and copies (pdftotext), in their order.
TEST_F(SpecBeside, PrintedColumnTextIsInThePdfText) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += (i ? " " : "") + std::string("рядом") + std::to_string(i);
  const std::string dir = StartSpecOutputTest("besidetext");
  Install();
  struct Case {
    std::vector<std::string> doc;
    std::string expected;
  };
  for (const Case& c : {Case{{"[t](tab.tbl)", words + "[/p]", "[pp]После таблицы.[/p]"}, words + " После таблицы."},
                        Case{{"[g](src=\"red.png\" width=\"150\" height=\"120\" align=\"right\" title=\"Подпись рисунка\")",
                              "[pp]Дальше.[/p]"},
                             "Подпись рисунка"}}) {
    SCOPED_TRACE(c.doc[0]);
    Generate(c.doc);
    ASSERT_TRUE(Messages().empty());
    const std::string pdf = dir + "text.pdf";
    ASSERT_TRUE(PrintSpecPdf(pdf, 300));
    const QString text =
        QString::fromStdString(ProgramOutput(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")}));
    const std::string read = text.simplified().toStdString();
    EXPECT_NE(read.find(ToQt(c.expected).toStdString()), std::string::npos) << read;
  }
  EndSpecOutputTest();
}

// The side of the text beside a table by its offsets: the text stands at the left margin when
// the table keeps to the right (and beside a centred one), else right of the table.
TEST_F(SpecBeside, SideOfTheTextBesideATable) {
  struct Case {
    int offsLeft, offsRight, side;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 2}, {1, 10, 1}, {10, 1, 2}, {3, 3, 1}}) {
    SpecBesideTable table;
    table.offsLeft = c.offsLeft;
    table.offsRight = c.offsRight;
    table.centredLeft = 200;
    table.width = 300;
    EXPECT_EQ(SpecTableFlowSide(table, 700, 5), c.side) << c.offsLeft << " " << c.offsRight;
  }
}

// ---- The whole document ----

// The fixture of tests/data/beside: a picture, a table and a list, each with text beside it, typeset by
// pass 1 and compared with its golden dump (laid-out lines, page starts, bookmarks); the README
// there says how the dump was checked.
TEST_F(SpecBeside, FixtureDocumentGivesItsGoldenDump) {
  const std::string dir = std::string(KORVIX_TEST_DATA) + "/beside/";
  ResetSpecRun();
  ASSERT_TRUE(RunSpecPass1(dir + "document.txt"));
  EXPECT_TRUE(Messages().empty());
  std::string golden;
  ASSERT_TRUE(ReadWholeFile(dir + "document.dump", golden));
  EXPECT_EQ(DumpSpecRunState(true), golden);
  // Drawn whole, without a message.
  std::string text;
  ASSERT_TRUE(ReadWholeFile(dir + "document.txt", text));
  TestUi().Clear();
  RenderSpecDocument(text);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(SpecRun().SpecPageStarts.Count(), 1);
  EXPECT_FALSE(Red().Empty());
}
// A centred one-line paragraph inside a frame keeps its source line in pass 1 and is drawn
// centred between the frame's inner borders, its mark not drawn.
TEST_F(SpecBeside, CentredLineInsideAFrame) {
  const std::vector<std::string> doc{"[o](fgtype=\"3\")", "[pp]Заголовок рамки[ml][/p]", Framed, "[/o]"};
  ASSERT_TRUE(LayOut(doc));
  EXPECT_EQ(Laid()[1], "[pp]Заголовок рамки[ml][/p]");
  Generate(doc);
  ASSERT_TRUE(Messages().empty());
  const SpecRunState& r = SpecRun();
  const int blank = static_cast<int>(SpecRound(r.BaseBlankWidth / Scale));
  const int top = r.TextTop + 3 * blank;
  const InkBox title = Text(top + 1, top + r.SpecScreenLineHeight - 1, 0, SpecPageWidth);
  ASSERT_FALSE(title.Empty());
  const int left = r.TextLeft + 3 * blank;
  const int width = static_cast<int>(SpecRound((r.BaseTextWidth - 6 * r.BaseBlankWidth) / Scale));
  EXPECT_NEAR(title.left + title.right, 2 * left + width, 2 * blank);
  // "Заголовок рамки" alone, not its mark: far narrower than the frame.
  EXPECT_LT(title.Width(), width / 3);
}

// ---- Objects one after another ----

namespace {


}  // namespace

// A table of three rows with a title (above or below it), keeping to the left, then what
// follows it in red: whatever it is (a list with text beside it, a list alone, a paragraph), with
// or without text beside the table, nothing red stands higher than the table's grid and title,
// and pass 1 has given the page the same room.
TEST_F(SpecBeside, WhatFollowsATableStartsBelowItAndItsTitle) {
  TTableModel table = RuledGrid(3, 3, 60, 22);
  table.SetFixedRows(1);
  table.SetTitleText("Таблица");
  table.SetOffsLeft(1);
  table.SetOffsRight(30);
  const std::vector<std::string> listThenText{"[l](type=\"1\" lidelim=\".\" shift=\"55%\")", "[li][cl](red)Первый",
                                              "[li][cl](red)Второй", "[li][cl](red)Третий", "[/l]",
                                              "[cl](red)" + Words + "[/p]"};
  const std::vector<std::string> listAlone{"[l](type=\"1\" lidelim=\".\")", "[li][cl](red)Первый", "[/l]"};
  const std::vector<std::string> paragraph{"[pp][cl](red)" + Words + "[/p]"};
  for (const bool below : {false, true}) {
    table.SetFlag(TableFlag::TitlPlace, below);
    ASSERT_TRUE(WriteFileTable(table, ProgramDir() + "titled.tbl"));
    for (const bool beside : {true, false}) {
      for (const auto* after : {&listThenText, &listAlone, &paragraph}) {
        SCOPED_TRACE(std::to_string(below) + std::to_string(beside) + (*after)[0]);
        std::vector<std::string> doc{"[t](titled.tbl)"};
        if (beside) doc.push_back(Words + "[/p]");
        doc.insert(doc.end(), after->begin(), after->end());
        Generate(doc);
        ASSERT_TRUE(Messages().empty());
        const SpecRunState& r = SpecRun();
        ASSERT_EQ(r.TableRight - r.TableLeft, 180);
        // The title's ink (black, the text after it is red): under the grid or over it, left of
        // the text beside.
        const InkBox title = below ? ColouredIn(r.TableBottom + 2, r.TableBottom + 2 * r.SpecScreenLineHeight,
                                                r.TableLeft + 2, r.TableRight - 2, IsBlack)
                                   : ColouredIn(r.TextTop, r.TableTop - 1, r.TableLeft + 2, r.TableRight - 2, IsBlack);
        ASSERT_FALSE(title.Empty());
        const InkBox red = ColouredIn(r.TextTop, r.SpecScreenPageHeight, 0, SpecPageWidth, IsRed);
        ASSERT_FALSE(red.Empty());
        EXPECT_GT(red.top, std::max(r.TableBottom, title.bottom));
      }
    }
  }
}

// A frame, picture, table or size line right after text beside a picture, a table, a list or
// after a list's "contobj" ends that text: pass 1 writes it as a line of its own, not as words of
// the text beside; a frame is drawn.
TEST_F(SpecBeside, ObjectLineEndsTheTextBeside) {
  const std::vector<std::vector<std::string>> besides{
      {"[g](src=\"red.png\" width=\"100\" height=\"60\" align=\"right\")", "Текст рядом с рисунком."},
      {"[t](left.tbl)", "Текст рядом с таблицей."},
      {"[l](type=\"1\" lidelim=\".\" shift=\"50%\")", "[li]Пункт", "[/l]", "Текст рядом со списком."},
      {"[g](src=\"red.png\" width=\"100\" height=\"200\" align=\"left\")", "Текст рядом.", "[l](type=\"0\")",
       "[li]Пункт", "[/l]contobj", "Текст после списка."},
  };
  struct Object {
    std::vector<std::string> lines;
    std::string head;  // the laid-out line that must stand alone
  };
  const std::vector<Object> objects{
      {{"[o](penclr=\"blue\" penwdh=\"2\")", "[pp]В рамке.[/p]", "[/o]"}, "[o](penclr=\"blue\" penwdh=\"2\")"},
      {{"[/o]"}, "[/o]"},
      {{"[g](src=\"red.png\" width=\"40\" height=\"20\")"}, "[g](src=\"red.png\" width=\"40\" height=\"20\")"},
      {{"[t](tab.tbl)"}, "[t](tab.tbl)"},
  };
  for (size_t b = 0; b < besides.size(); ++b) {
    for (const Object& object : objects) {
      SCOPED_TRACE(std::to_string(b) + " " + object.head);
      std::vector<std::string> doc = besides[b];
      doc.insert(doc.end(), object.lines.begin(), object.lines.end());
      doc.push_back("[pp]Дальше.[/p]");
      ASSERT_TRUE(LayOut(doc));
      const std::vector<std::string> laid = Laid();
      const auto alone = std::find(laid.begin(), laid.end(), object.head);
      EXPECT_NE(alone, laid.end());
      const std::string tag = object.head.substr(0, 4);
      for (const std::string& line : laid)
        if (!StartsWith(line, tag)) {
          EXPECT_FALSE(Holds(line, tag)) << line;
        }
      if (object.head[1] != 'o' || object.head.size() < 5) continue;
      Generate(doc);
      ASSERT_TRUE(Messages().empty());
      EXPECT_FALSE(Coloured([](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }).Empty());
    }
  }
}

// A table after text beside a picture stands below that text on the page, and pass 1 counts its
// room from there too: with a page of lines after it, every page keeps its lines inside its text
// area (none run on far past its bottom into the margin), whether the text fits beside the picture or
// goes on below it.
TEST_F(SpecBeside, TableAfterTextBesideAPictureKeepsThePageEnds) {
  for (const int times : {1, 3}) {
    SCOPED_TRACE(times);
    std::vector<std::string> doc{"[g](src=\"red.png\" width=\"100\" height=\"120\" align=\"right\")",
                                 Repeat(Words, times) + "[/p]", "[t](left.tbl)", Words + "[/p]"};
    for (int i = 0; i < 60; ++i) doc.push_back("Строка " + std::to_string(i));
    Generate(doc);
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    ASSERT_GE(r.SpecPageStarts.Count(), 2);
    // The table under the picture's column, not beside the picture.
    EXPECT_GT(r.TableTop, Red().bottom);
    for (int slot = 0; slot + 1 < r.SpecPageStarts.Count(); ++slot) {
      SCOPED_TRACE(slot);
      // A page of plain lines ends within a line and a bit past the area's bottom on the screen
      // (its lines are a little taller there than on paper), never further; the page's edge rule
      // is left out.
      const int bottom = slot * r.SpecScreenPageHeight + r.TopMargin + (r.TextBottom - r.TextTop);
      EXPECT_TRUE(ColouredIn(bottom + 2 * r.SpecScreenLineHeight, (slot + 1) * r.SpecScreenPageHeight - 3, 0,
                             SpecPageWidth, IsBlack)
                      .Empty());
    }
  }
}

// A size line after the text beside a table ends that text on the page too: it is not drawn as
// words of the column, and the paragraph after it is set at its size, below the table.
TEST_F(SpecBeside, SizeLineAfterTextBesideATable) {
  InkBox sized[2];
  for (const int size : {0, 3}) {
    Generate({"[t](left.tbl)", "Текст рядом с таблицей.", "[sz](" + std::to_string(size) + ")",
              "[pp][cl](red)Текст после таблицы.[/p]"});
    ASSERT_TRUE(Messages().empty());
    const SpecRunState& r = SpecRun();
    sized[size != 0] = Red();
    ASSERT_FALSE(sized[size != 0].Empty());
    EXPECT_GT(sized[size != 0].top, r.TableBottom);
    // Beside the table only its one line of text.
    const InkBox column = Text(r.TableTop + r.SpecScreenLineHeight + 2, sized[size != 0].top - 1, r.TableRight + 2,
                               SpecPageWidth);
    EXPECT_TRUE(column.Empty());
  }
  EXPECT_GT(sized[1].bottom - sized[1].top, sized[0].bottom - sized[0].top + 2);
}

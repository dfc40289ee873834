// The printer and PDF output pass: fixture documents typeset, printed on a PDF-file printer and
// read back by poppler's tools (pdfinfo, pdftotext, pdffonts, pdftoppm), and the page images of
// the PDF mode compared with the printed sheets.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "support/PdfReaders.h"
#include "support/SpecRender.h"
#include "support/SpecTestFont.h"
#include "typeset/SpecGenerate.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::string& cp1251) { return ToQt(cp1251).toStdString(); }

std::string PdfText(const std::string& pdf, int page) {
  const QString n = QString::number(page);
  return ProgramOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf), QStringLiteral("-")});
}

// How unlike two grey pictures of a page are: brought to the same small size (a page's lines
// and words, not its letters), the share of the cells inked in either that differ by more than
// a shade. 0 for the same picture; pages of other text come near 1.
double Difference(const QImage& a, const QImage& b) {
  const QSize size(124, 176);
  const QImage x = a.convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int inked = 0, differ = 0;
  for (int row = 0; row < size.height(); ++row)
    for (int col = 0; col < size.width(); ++col) {
      const int gx = qGray(x.pixel(col, row)), gy = qGray(y.pixel(col, row));
      if (std::min(gx, gy) > 200) continue;
      ++inked;
      if (std::abs(gx - gy) > 60) ++differ;
    }
  return inked == 0 ? 0.0 : static_cast<double>(differ) / inked;
}

// A page image of the PDF mode decoded at a small size (the JPEG is scaled while it is read).
QImage OwnPage(const SpecPageImage& page, int dpi) {
  QByteArray bytes = page.Jpeg;
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "JPG");
  reader.setScaledSize(QSize(page.Width * dpi / 600, page.Height * dpi / 600));
  return reader.read();
}

// With KORVIX_SPEC_PNG set, a picture is saved there to be looked at.
void Keep(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("KORVIX_SPEC_PNG")) image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// The rows of text of a grey page picture between the columns left and right: for each band
// of rows with ink, its leftmost and rightmost inked column.
struct InkBand {
  int top = 0, left = 1 << 30, right = -1;
};
std::vector<InkBand> InkBands(const QImage& page, int left, int right) {
  std::vector<InkBand> bands;
  bool inBand = false;
  for (int y = 0; y < page.height(); ++y) {
    const uchar* row = page.constScanLine(y);
    int first = -1, last = -1;
    for (int x = left; x <= right; ++x)
      if (row[x] < 100) {
        if (first < 0) first = x;
        last = x;
      }
    if (first >= 0 && !inBand) bands.push_back({y});
    if (first >= 0) {
      bands.back().left = std::min(bands.back().left, first);
      bands.back().right = std::max(bands.back().right, last);
    }
    inBand = first >= 0;
  }
  return bands;
}

class SpecOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = StartSpecOutputTest("output");
    SpecSetParams.NumPage = 4;  // bottom centre
    SpecStartNumber = 1;
    SpecNumberFirstPage = true;
  }
  void TearDown() override {
    SpecOutputPrinter = nullptr;
    SpecPageImages.clear();
    EndSpecOutputTest();
  }
  static std::string Fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/output/" + name, text));
    return text;
  }
  // Prints the pages of the parameters' selection on a PDF file of A4 pages.
  static bool Print(const std::string& pdf, int dpi = 300) { return PrintSpecPdf(pdf, dpi); }
  // The document typeset, then the pages of range written as page pictures (the PDF mode).
  static bool WritePictures(const std::string& document, const std::string& range) {
    RenderSpecDocument(Fixture(document));
    SpecSetParams.SelectSpan = range.empty() ? 0 : 1;
    SpecSetParams.Span = range;
    return OutputSpecSetPages(SpecOutputMode::Pdf);
  }
  std::string dir;
};

// The words that tell the pages of document.txt apart.
const char* const PageWords[] = {"Глава первая", "мягких французских булок", "Крупный текст", "Конец документа"};

// A whole print on a PDF file read from outside: A4 pages, one per document page, their Cyrillic
// text, the embedded font, and every printed sheet the same picture as the page image of the PDF
// mode.
TEST_F(SpecOutput, PrintedPdfReadByPoppler) {
  RenderSpecDocument(Fixture("document.txt"));
  ASSERT_EQ(SpecRun().SpecPageStarts.Count(), 4) << DumpSpecRunState();
  const std::string pdf = dir + "all.pdf";
  ASSERT_TRUE(Print(pdf));
  if (const char* folder = std::getenv("KORVIX_SPEC_PNG")) fs::copy_file(pdf, std::string(folder) + "/all.pdf", fs::copy_options::overwrite_existing);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "4");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  for (int page = 1; page <= 4; ++page) {
    const std::string text = PdfText(pdf, page);
    for (int other = 1; other <= 4; ++other)
      EXPECT_EQ(text.find(Utf8(PageWords[other - 1])) != std::string::npos, other == page) << page << ": " << text;
  }
  // The "pglink" shows the bookmark's page, the page number stands at the bottom.
  EXPECT_NE(PdfText(pdf, 1).find(Utf8("на странице 4.")), std::string::npos);
  const std::string fonts = ProgramOutput(QStringLiteral("pdffonts"), {ToQt(pdf)});
  EXPECT_NE(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;

  ASSERT_TRUE(OutputSpecSetPages(SpecOutputMode::Pdf));
  ASSERT_EQ(SpecPageImages.size(), 4u);
  for (int page = 1; page <= 4; ++page) {
    const QImage own = OwnPage(SpecPageImages[static_cast<size_t>(page - 1)], 60);
    const QImage printed = PdfPageRender(pdf, page, 60);
    Keep(own, "own" + std::to_string(page));
    Keep(printed, "printed" + std::to_string(page));
    EXPECT_LT(Difference(own, printed), 0.05) << page;
    // Pages differ from one another, so a sheet in the wrong place would be seen.
    if (page > 1) {
      EXPECT_GT(Difference(own, PdfPageRender(pdf, page - 1, 60)), 0.2) << page;
    }
  }
}

// The pages of a selection and their order; a range reaching far past the document costs
// nothing and keeps the pages that exist.
TEST_F(SpecOutput, SelectionsGiveTheirPagesInOrder) {
  struct Case {
    int select;
    const char* range;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {0, "", {1, 2, 3, 4}},       {0, "3", {1, 2, 3, 4}},  // "Все" prints everything
      {1, "3;1-2", {3, 1, 2}},  {1, "2-2000000000", {2, 3, 4}},
      {2, "3;1-4", {2, 4}},        {3, "3;1-4", {3, 1, 3}},  {3, "", {1, 3}},
      {2, "", {2, 4}},             {1, "4;9;2", {4, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> pages;
    EXPECT_TRUE(SpecOutputPages(c.select, c.range, 4, pages)) << c.select << " " << c.range;
    EXPECT_EQ(pages, c.pages) << c.select << " " << c.range;
  }
  std::vector<int> pages;
  EXPECT_FALSE(SpecOutputPages(1, "7;9-12", 4, pages));
  EXPECT_FALSE(SpecOutputPages(2, "3", 4, pages));
  EXPECT_FALSE(SpecOutputPages(1, " ", 4, pages));  // a range to be given, not every page
  EXPECT_TRUE(pages.empty());

  // Printed: the odd pages of "3;1-2" come out as page 3, then page 1, each on its own sheet.
  RenderSpecDocument(Fixture("document.txt"));
  SpecSetParams.SelectSpan = 3;
  SpecSetParams.Span = "3;1-2";
  const std::string pdf = dir + "odd.pdf";
  ASSERT_TRUE(Print(pdf));
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_NE(PdfText(pdf, 1).find(Utf8(PageWords[2])), std::string::npos);
  EXPECT_NE(PdfText(pdf, 2).find(Utf8(PageWords[0])), std::string::npos);
}

// What the printer mode refuses: each a clear message, no file, and the viewer's values as they
// were.
TEST_F(SpecOutput, RefusalsLeaveNoJob) {
  RenderSpecDocument(Fixture("document.txt"));
  struct Missing : TPdfTextPrinter {
    explicit Missing(const std::string& path) : TPdfTextPrinter(path, 300, 1, true) {}
    QPaintDevice* Open(std::string& error) override {
      error = "no such printer";
      return nullptr;
    }
  };
  const std::string pdf = dir + "refused.pdf";
  Missing missing(pdf);
  struct Case {
    const char* name;
    TTextPrinter* printer;
    const char* range;
    std::string message;
  };
  const Case cases[] = {
      {"no printer at all", nullptr, "", "Печать спецнабора недоступна"},
      {"a printer that cannot be opened", &missing, "", "Oшибка принтера: no such printer; \r\n(проверьте его подключение)"},
      {"a range naming no page", &missing, "7;9-12", "Неправильно задан диапазон страниц"},
  };
  const int count = SpecRun().SpecCurrentPage;
  for (const Case& c : cases) {
    TestUi().Clear();
    SpecSetParams.SelectSpan = *c.range ? 1 : 0;
    SpecSetParams.Span = c.range;
    SpecOutputPrinter = [&c] { return c.printer; };
    EXPECT_FALSE(OutputSpecSetPages(SpecOutputMode::Printer)) << c.name;
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{c.message}) << c.name;
    EXPECT_FALSE(fs::exists(pdf)) << c.name;
    EXPECT_EQ(SpecRun().SpecCurrentPage, count) << c.name;
  }
}

// Esc between pages: the stop message before the second page, the first page printed in a
// complete file, and the viewer's state as it was, so the next print runs whole.
TEST_F(SpecOutput, EscStopsBetweenPages) {
  RenderSpecDocument(Fixture("document.txt"));
  SpecLinkBackup viewer;
  viewer.Save();
  const long double scaleX = SpecScaleX, scaleY = SpecScaleY;
  const int width = SpecPageWidth, height = SpecPageHeight;
  TestUi().Clear();
  TestUi().escChecks = 0;
  TestUi().escAfter = 2;
  const std::string stopped = dir + "stopped.pdf";
  EXPECT_FALSE(Print(stopped));
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс печати прерван по Esc"});
  EXPECT_EQ(PdfInfo(stopped, "Pages"), "1");
  EXPECT_NE(PdfText(stopped, 1).find(Utf8(PageWords[0])), std::string::npos);
  EXPECT_EQ(SpecRun().SpecCurrentPage, 4);
  EXPECT_EQ(SpecLinkInfo.Text(), viewer.Info.Text());
  EXPECT_EQ(SpecLinkRectTop.Text(), viewer.Top.Text());
  EXPECT_EQ(SpecScaleX, scaleX);
  EXPECT_EQ(SpecScaleY, scaleY);
  EXPECT_EQ(SpecPageWidth, width);
  EXPECT_EQ(SpecPageHeight, height);

  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  TestUi().Clear();
  const std::string whole = dir + "whole.pdf";
  EXPECT_TRUE(Print(whole));
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(PdfInfo(whole, "Pages"), "4");
}

// The editor's gauge shows the pages going out and is gone when the output ends, whole or
// stopped by Esc: no "100%" is left on the editor.
TEST_F(SpecOutput, TheEditorsGaugeGoesWhenTheOutputEnds) {
  RenderSpecDocument(Fixture("document.txt"));
  std::map<int, std::pair<int, int>> gauges;  // gauge -> last (position, max)
  const auto keep = SpecEditorGauge;
  SpecEditorGauge = [&](int gauge, int position, int max) { gauges[gauge] = {position, max}; };
  for (const int escAfter : {-1, 2}) {
    SCOPED_TRACE(escAfter);
    gauges.clear();
    TestUi().Clear();
    TestUi().escChecks = 0;
    TestUi().escAfter = escAfter;
    EXPECT_EQ(Print(dir + "gauge.pdf"), escAfter < 0);
    ASSERT_TRUE(gauges.count(2));
    EXPECT_EQ(gauges[2].second, 0) << "left at " << gauges[2].first;
    TestUi().escAfter = -1;
    TestUi().ResetEsc();
  }
  SpecEditorGauge = keep;
}

// The PDF mode: one JPEG page picture of the A4 page at 600 dpi per page of the range, in its
// order, and the link lists in the printer's form for the PDF writer.
TEST_F(SpecOutput, PdfModeKeepsPagePicturesAndPrinterLinks) {
  ASSERT_TRUE(WritePictures("document.txt", "3;1"));
  ASSERT_EQ(SpecPageImages.size(), 2u);
  EXPECT_EQ(SpecPageImages[0].Page, 3);
  EXPECT_EQ(SpecPageImages[1].Page, 1);
  for (const SpecPageImage& page : SpecPageImages) {
    QByteArray bytes = page.Jpeg;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(4960, 7016));
  }
  // The two links of page 1: text, the width of its area, height, the document page.
  ASSERT_EQ(SpecLinkInfo.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string> fields = SplitQuoteAware(SpecLinkInfo[i], "%");
    ASSERT_EQ(fields.size(), 4u) << SpecLinkInfo[i];
    EXPECT_EQ(fields[3], "1");
    int left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[i], left) && ParseIntText(SpecLinkRectRight[i], right) &&
                ParseIntText(SpecLinkRectTop[i], top) && ParseIntText(SpecLinkRectBottom[i], bottom));
    EXPECT_EQ(std::to_string(right - left), fields[1]);
    EXPECT_EQ(std::to_string(bottom - top), fields[2]);
    // Printer pixels: inside the text area of the 600-dpi page, not the viewer's.
    EXPECT_GT(left, 400);
    EXPECT_LT(right, 4960 - 400);
    EXPECT_GT(top, 496);
  }
  EXPECT_EQ(SplitQuoteAware(SpecLinkInfo[0], "%")[0], "в конец");
  EXPECT_EQ(SplitQuoteAware(SpecLinkInfo[1], "%")[0], "4");
}

// The printer page of A4 at 600 dpi with a 96-ppi viewer: a body size of 10 points drawn at 62,
// the page number and title gaps of the viewer (27 and 15 of its pixels) at the printed page's
// scale down the page, the margins; the viewer's values back after the pass.
TEST_F(SpecOutput, PrinterGeometryOfTheA4Page) {
  SpecPrinterFontSize = 10;
  RenderSpecDocument(Fixture("document.txt"));
  SpecScaleX = 6.5L;  // the viewer's factors, whatever they are, come back
  SpecScaleY = 5.6L;
  struct Seen {
    bool viewer = true;
    int drawSize = 0, headerGap = 0, footerGap = 0, left = 0, top = 0, textWidth = 0;
    long double fontScale = 0;
  } seen;
  SpecDrawPageDecor = [&seen] {
    const SpecRunState& r = SpecRun();
    seen = {SpecTarget().Viewer(), SpecTarget().DrawSize(0), r.HeaderGap, r.FooterGap, r.TextLeft, r.TextTop,
            r.BaseTextWidth, SpecPrintFontScale};
    DrawSpecPageDecor();
  };
  SpecSetParams.SelectSpan = 1;
  SpecSetParams.Span = "2";
  ASSERT_TRUE(OutputSpecSetPages(SpecOutputMode::Pdf));
  EXPECT_FALSE(seen.viewer);
  EXPECT_EQ(seen.drawSize, 62);
  EXPECT_EQ(seen.headerGap, 151);
  EXPECT_EQ(seen.footerGap, 84);
  EXPECT_EQ(seen.left, 402);
  EXPECT_EQ(seen.top, 496);
  EXPECT_EQ(seen.textWidth, 4960 - 2 * 402);
  EXPECT_NEAR(static_cast<double>(seen.fontScale), 6.24, 1e-9);
  EXPECT_EQ(SpecScaleX, 6.5L);
  EXPECT_EQ(SpecScaleY, 5.6L);
  EXPECT_TRUE(SpecTarget().Viewer());
}

// The printer's gap rule on its own: a line at most SpecJustifySlack blanks short gets one
// formula blank before its last word, in units of the page image's space unit; a longer gap,
// or none, leaves the line as it is.
TEST_F(SpecOutput, GapRuleFillsShortLines) {
  QImage page(100, 100, QImage::Format_RGB32);
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  SetDeviceSpaceUnit(&page, 6.24L);
  SpecDrawTarget printer;
  printer.Kind = SpecDrawKind::Printer;
  printer.Canvas = SpecPrinterCanvas();
  printer.DrawCanvas = &page;
  printer.Paint = [](int, int, const std::function<void(QPainter&)>&) {};
  SetSpecTarget(printer);
  SpecPrintFontScale = 6.24L;
  MeasureSpecDrawBlank();
  const int blank = SpecRun().BlankWidth;
  ASSERT_GT(blank, 20);
  const std::string text = "Печать повторяет страницу экрана";
  const int width = printer.Drawn(0, text);
  struct Case {
    int shortBy;
    bool gap;
  };
  for (const Case& c : {Case{2 * blank, true}, Case{3 * blank, true}, Case{4 * blank, false}, Case{0, false}, Case{-blank, false}}) {
    std::string line = text;
    EXPECT_EQ(SpecPrinterGap(line, width + c.shortBy, 6.24L), c.gap) << c.shortBy;
    if (!c.gap) {
      EXPECT_EQ(line, text);
      continue;
    }
    EXPECT_EQ(line, "Печать повторяет страницу [s]Space(" + std::to_string(SpecRound(c.shortBy / 6.24L)) + ")[/s]экрана");
    // The blank fills the gap to within one unit.
    EXPECT_NEAR(printer.Drawn(0, line), width + c.shortBy, 7) << c.shortBy;
  }
  SetDeviceSpaceUnit(&page, 0);
  SetSpecTarget(SpecViewerTarget());
}

// The printer's excess rule on its own: a line too wide for its room by a few pixels, by nearly a
// blank (where one gap was once drawn as nothing), by several blanks or by more than its gaps
// hold gives the excess back from every word gap outside formulas, each a formula blank of one
// unit or more, the gaps a unit apart at most; its words stay, and a reader copying the line
// still finds a blank between each two of them. A formula blank put before a last word that ends
// in a formula goes in front of the formula, never inside it.
TEST_F(SpecOutput, ExcessRuleNarrowsEveryGapAndClosesNone) {
  QImage page(100, 100, QImage::Format_RGB32);
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  SetDeviceSpaceUnit(&page, 6.24L);
  SpecDrawTarget printer;
  printer.Kind = SpecDrawKind::Printer;
  printer.Canvas = SpecPrinterCanvas();
  printer.DrawCanvas = &page;
  printer.Paint = [](int, int, const std::function<void(QPainter&)>&) {};
  SetSpecTarget(printer);
  SpecPrintFontScale = 6.24L;
  MeasureSpecDrawBlank();
  const int blank = SpecRun().BlankWidth;
  ASSERT_GT(blank, 20);
  // The letters a reader copies from the line as drawn, one blank for each gap.
  const auto copied = [&printer](const std::string& line) {
    TStringList runs, codes;
    SplitStyledRuns(line, runs, codes);
    auto chain = std::make_unique<TFormulaChain>();
    for (int i = 0; i < runs.Count(); ++i) {
      bool formula = false;
      chain->Append(SpecDrawnRunElement(runs[i], codes[i], formula, WithoutRaiseMark));
    }
    return printer.Line(std::move(chain), SpecDefaultFace(), printer.DrawSize(0)).PlainText().simplified();
  };
  struct Case {
    std::string text;
    int excess;
    int gaps;  // word gaps outside formulas
  };
  const std::string words = "Печать повторяет страницу экрана почти в точности";
  const std::string formula = "Оценка по формуле  [s]Sqrt(a^2 + b^2)[/s] для канала";
  for (const Case& c : {Case{words, 3, 6}, Case{words, blank - 2, 6}, Case{words, 3 * blank, 6}, Case{words, 20 * blank, 6},
                        Case{formula, blank, 5}}) {
    SCOPED_TRACE(Cp1251ToUtf8(c.text) + " by " + std::to_string(c.excess));
    const int width = printer.Drawn(0, c.text);
    std::string line = c.text;
    SpecTakePrinterExcess(line, c.excess, blank, 6.24L);
    EXPECT_EQ(copied(line), copied(c.text));
    EXPECT_EQ(line.find("Sqrt(a^2 + b^2)") != std::string::npos, c.text.find("Sqrt") != std::string::npos);
    // The word gaps in pixels: a formula blank of n units (at the start of a formula span), or
    // the blanks left between words; every gap at least a unit, none wider than another by more
    // than a unit.
    std::vector<double> gaps;
    std::string rest;
    for (size_t at = 0; at < line.size();) {
      if (line.compare(at, 3, "[s]") == 0) {
        const size_t end = line.find("[/s]", at);
        if (line.compare(at + 3, 6, "Space(") == 0) gaps.push_back(std::stoi(line.substr(at + 9)) * 6.24);
        rest += 'x';
        at = end + 4;
        continue;
      }
      rest += line[at++];
    }
    for (size_t at = rest.find(' '); at != std::string::npos; at = rest.find(' ', at)) {
      const size_t end = rest.find_first_not_of(' ', at);
      gaps.push_back(static_cast<double>((end - at) * blank));
      at = end;
    }
    ASSERT_EQ(gaps.size(), static_cast<size_t>(c.gaps)) << Cp1251ToUtf8(line);
    const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*least, 6.24) << Cp1251ToUtf8(line);
    EXPECT_LE(*most - *least, 6.24 + 1e-9) << Cp1251ToUtf8(line);
    // The excess given back, to within a unit, unless every gap is down to one unit.
    if (*most > 6.25) {
      EXPECT_NEAR(printer.Drawn(0, line), width - c.excess, 7) << Cp1251ToUtf8(line);
    }
  }
  std::string last = "по формуле [s]Sqrt(a^2 + b^2)[/s]";
  SpecBlankBeforeLastWord(last, 3);
  EXPECT_EQ(last, "по формуле [s]Space(3)&Sqrt(a^2 + b^2)[/s]");
  SetDeviceSpaceUnit(&page, 0);
  SetSpecTarget(SpecViewerTarget());
}

// Justified printer lines end at the right edge of the text; the paragraph's last line does not.
TEST_F(SpecOutput, JustifiedLinesEndAtTheRightEdge) {
  ASSERT_TRUE(WritePictures("document.txt", "1"));
  ASSERT_EQ(SpecPageImages.size(), 1u);
  // Read at half the size: 300 pixels an inch.
  const QImage page = OwnPage(SpecPageImages[0], 300).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(page.width(), 2480);
  const int left = 201, right = 2480 - 201;
  // Above the bottom margin: the page number stays out.
  const std::vector<InkBand> bands = InkBands(page.copy(0, 0, page.width(), 3508 - 248), left, right + 10);
  // The heading, five lines of the paragraph, the link line, the formula line.
  ASSERT_GE(bands.size(), 6u);
  for (size_t line = 1; line <= 4; ++line) EXPECT_NEAR(bands[line].right, right, 6) << line;
  EXPECT_LT(bands[5].right, right - 300);
}

// The "[sh]" borders stay in force over a page break: the printer sets them again at the page it
// starts. A run-in heading prints its title and its text on one line.
TEST_F(SpecOutput, ShiftsCarryOverPagesAndRunInHeadings) {
  ASSERT_TRUE(WritePictures("blocks.txt", ""));
  ASSERT_EQ(SpecPageImages.size(), 2u);
  const int blank = SpecBlankWidth(SpecPrinterCanvas(), SpecTestFace, 12);
  const int shifted = (402 + 8 * blank) / 2, plain = 402 / 2;  // at 300 pixels an inch
  std::vector<std::vector<InkBand>> pages;
  for (const SpecPageImage& picture : SpecPageImages) {
    const QImage page = OwnPage(picture, 300).convertToFormat(QImage::Format_Grayscale8);
    pages.push_back(InkBands(page.copy(0, 0, page.width(), 3508 - 248), 150, 2330));
  }
  ASSERT_GE(pages[0].size(), 2u);
  ASSERT_GE(pages[1].size(), 2u);
  EXPECT_NEAR(pages[0][0].left, shifted, 6);
  EXPECT_NEAR(pages[0][1].left, shifted, 6);
  EXPECT_NEAR(pages[1][0].left, shifted, 6);
  EXPECT_NEAR(pages[1][1].left, plain, 6);
  // The right border moved in as far.
  EXPECT_LT(pages[0][0].right, 2480 - shifted + 6);

  const std::string pdf = dir + "blocks.pdf";
  SpecSetParams.SelectSpan = 0;
  ASSERT_TRUE(Print(pdf));
  const std::string text = PdfText(pdf, 1);
  EXPECT_EQ(text.substr(0, text.find('\n')), Utf8("Заголовок вводный текст идёт в той же строке за заголовком.")) << text;
}

// The viewer's print button: Yes prints every page whatever range the parameters held; No
// leaves the range to the user in the parameters window.
TEST_F(SpecOutput, ViewerPrintButtonAsksForAllPages) {
  RenderSpecDocument(Fixture("document.txt"));
  SpecSetParams.SelectSpan = 1;
  SpecSetParams.Span = "2";
  bool chosen = false;
  SpecPrintChooseRange = [&chosen] { chosen = true; };
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::No);
  PrintSpecSetAsked();
  EXPECT_TRUE(chosen);
  EXPECT_EQ(SpecSetParams.SelectSpan, 1);
  EXPECT_EQ(SpecSetParams.Span, "");

  const std::string pdf = dir + "asked.pdf";
  TPdfTextPrinter printer(pdf, 300, 1, true);
  SpecOutputPrinter = [&printer] { return &printer; };
  SpecSetParams.Span = "2";
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  PrintSpecSetAsked();
  SpecPrintChooseRange = nullptr;
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Хотите распечатать все страницы?"});
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "4");
}

// Running titles and page numbers on printed pages: their texts on every sheet as the parameters
// ask (the top title not on page 1), the number at the top right, and a link in the bottom title
// measured in the printer's form below the text area of each page drawn.
TEST_F(SpecOutput, TitlesAndNumbersOnPrintedPages) {
  SpecSetParams.NumPage = 2;  // top right
  SpecSetParams.TopColont = true;
  SpecSetParams.TopTitle.Text = "Верхний колонтитул";
  SpecSetParams.DownColont = true;
  SpecSetParams.DownOnePage = true;
  SpecSetParams.DownTitle.Text = "Нижний [r](bmark:end,\"к концу\")";
  RenderSpecDocument(Fixture("document.txt"));
  const std::string pdf = dir + "titles.pdf";
  ASSERT_TRUE(Print(pdf));
  for (int page = 1; page <= 4; ++page) {
    const std::string text = PdfText(pdf, page);
    EXPECT_EQ(text.find(Utf8("Верхний колонтитул")) != std::string::npos, page > 1) << page << ": " << text;
    EXPECT_NE(text.find(Utf8("Нижний к концу")), std::string::npos) << page << ": " << text;
    EXPECT_NE(("\n" + text).find("\n" + std::to_string(page) + "\n"), std::string::npos) << page << ": " << text;
  }
  // The title's link, numbered afresh on each page drawn: the last one drawn is page 3's.
  SpecSetParams.SelectSpan = 1;
  SpecSetParams.Span = "3";
  ASSERT_TRUE(OutputSpecSetPages(SpecOutputMode::Pdf));
  const int last = SpecLinkInfo.Count() - 1;
  ASSERT_GE(last, 2);
  const std::vector<std::string> fields = SplitQuoteAware(SpecLinkInfo[last], "%");
  ASSERT_EQ(fields.size(), 4u) << SpecLinkInfo[last];
  EXPECT_EQ(fields[0], "к концу");
  EXPECT_EQ(fields[3], "3");
  int top = 0;
  ASSERT_TRUE(ParseIntText(SpecLinkRectTop[last], top));
  EXPECT_GT(top, 7016 - 496);  // below the text area
  EXPECT_LT(top, 7016);
}

}  // namespace

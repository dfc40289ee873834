#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecTestFont.h"
#include "typeset/MathBuilder.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecValues.h"

namespace {

const std::string& Face = SpecTestFace;

// The viewer's canvas: an image of 96 pixels per inch.
QImage ViewerCanvas(int width = 600, int height = 200) {
  QImage image(width, height, QImage::Format_RGB32);
  const int dotsPerMetre = static_cast<int>(SpecRound(96 / 0.0254L));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  image.fill(Qt::white);
  return image;
}

class SpecMeasure : public ::testing::Test {
 protected:
  void SetUp() override { UseSpecTestFont(); }
  QImage viewer_ = ViewerCanvas();
};

// The face the styled runs are drawn in resolves to some scalable family here.
void ExpectStyledFaceResolves() {
  const QFontInfo info{QFont(QStringLiteral("Times New Roman"))};
  ASSERT_TRUE(QFontDatabase::isScalable(info.family()))
      << "\"Times New Roman\" resolves to " << info.family().toStdString() << ", which does not scale";
}

}  // namespace

TEST_F(SpecMeasure, TheDeviceIsAnA4PageOf600Dpi) {
  const QPaintDevice* page = SpecPrinterCanvas();
  EXPECT_EQ(page->width(), 4960);
  EXPECT_EQ(page->height(), 7016);
  EXPECT_EQ(page->logicalDpiX(), 600);
  EXPECT_EQ(page->logicalDpiY(), 600);
  int horizontal = 0, vertical = 0;
  SpecPageMargins(600, 600, horizontal, vertical);
  EXPECT_EQ(horizontal, 402);
  EXPECT_EQ(vertical, 496);
  SpecPageMargins(96, 96, horizontal, vertical);
  EXPECT_EQ(horizontal, 64);  // 64.25
  EXPECT_EQ(vertical, 79);    // 79.37
}

TEST_F(SpecMeasure, StylesAndFormulasChangeTheSizes) {
  ExpectStyledFaceResolves();
  SpecFontName = "Times New Roman";
  EXPECT_GT(CanvasSpecTextWidth(&viewer_, "Times New Roman", 12, 0, 0, "[b]ab[/b]"),
            CanvasSpecTextWidth(&viewer_, "Times New Roman", 12, 0, 0, "ab"));

  const int plainHeight = CanvasSpecTextWidth(&viewer_, Face, 12, 0, 1, "[s]x[/s]");
  const int squareHeight = CanvasSpecTextWidth(&viewer_, Face, 12, 0, 1, "[s]x^2[/s]");
  const int middle = CanvasSpecTextWidth(&viewer_, Face, 12, 0, 2, "[s]x^2[/s]");
  EXPECT_GT(squareHeight, plainHeight);
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, squareHeight);
  EXPECT_GT(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 1, "[s]x_1^2[/s]"), squareHeight);

  // The size: extraSize and the size correction add points.
  const int small = CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "word");
  EXPECT_GT(CanvasSpecTextWidth(&viewer_, Face, 12, 6, 0, "word"), small * 5 / 4);
  const int at18 = CanvasSpecTextWidth(&viewer_, Face, 18, 0, 0, "word");
  SpecSizeDelta = 6;
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "word"), at18);
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 15, -3, 0, "word"), at18);
}

TEST_F(SpecMeasure, KindsAndEmptyTexts) {
  const std::string text = "[i]a[/i] [s]b^2[/s] c";
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 3, text), 0);
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, -1, text), 0);
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, ""), 0);
  EXPECT_EQ(PrinterSpecTextWidth(Face, 12, "", 0, 1), 0);
  EXPECT_EQ(CanvasSpecTextWidth(nullptr, Face, 12, 0, 0, ""), 0);  // the canvas is not touched
  // Colour tags are taken out before measuring, and colour does not change a width.
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "a [cl](red)b[cl](none) c"),
            CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "a b c"));
  EXPECT_FALSE(FormulaColour.isValid());
}

TEST_F(SpecMeasure, ThePrinterPageMeasuresAt600Dpi) {
  for (const std::string word : {"Слово", "word", "[b]bold[/b] and [i]italic[/i]", "[s]x^2+y^2[/s]"}) {
    const long double viewer = CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, word);
    const long double printer = PrinterSpecTextWidth(Face, 12, word, 0, 0);
    EXPECT_NEAR(printer / viewer, 600.0L / 96.0L, 0.25L) << word;
  }
  // Space(n) is n pixels on the viewer and n * 600/96 on the printer page.
  const int viewerGap = CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s]a&Space(40)&b[/s]") -
                        CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s]a&b[/s]");
  EXPECT_NEAR(viewerGap, 40, 1);
  const int printerGap = PrinterSpecTextWidth(Face, 12, "[s]a&Space(40)&b[/s]", 0, 0) -
                         PrinterSpecTextWidth(Face, 12, "[s]a&b[/s]", 0, 0);
  EXPECT_NEAR(printerGap, 250, 1);
}

TEST_F(SpecMeasure, QuotedLabelsAndMarks) {
  int blankHeight = 0, blank = 0, wordHeight = 0, word = 0;
  MeasureSpecLine(&viewer_, Face, 12, blankHeight, blank, " ", 0);
  MeasureSpecLine(&viewer_, Face, 12, wordHeight, word, "word", 0);
  ASSERT_GT(blank, 0);

  struct Case {
    std::string text;
    int width;  // expected: blanks * blank + word
  } cases[] = {
      {"\"   \"word", 3 * blank + word},  // a quoted blank label counts as its blanks
      {"word\"", word},                   // a closing quote at the end is not measured
      {"\x02  \x02word", 2 * blank + word},
      {"\"   \"", 3 * blank},  // a label alone
      {"\" \"word\"", blank + word},
  };
  for (const Case& c : cases) {
    int height = 0, width = 0;
    MeasureSpecLine(&viewer_, Face, 12, height, width, c.text, 0);
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, wordHeight) << c.text;
  }
  // A raise or lower mark of a formula is not measured.
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s]_dn2_x+1[/s]"),
            CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s]x+1[/s]"));
  EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s]_up12_x[/s]"),
            CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s]x[/s]"));
  // A formula the builder refuses is measured as its text, and nothing is shown.
  EXPECT_GT(CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[s](a+[/s]"), 0);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(RunElement("x", "7"), nullptr);
  EXPECT_EQ(RunElement("x", "12"), nullptr);

  // A quoted label is measured by itself; the rest of the line after one blank.
  int height = 0, width = 0;
  MeasureQuotedSpecLine(&viewer_, Face, 12, height, width, "\"1)\" word", 0);
  int labelHeight = 0, label = 0;
  MeasureSpecLine(&viewer_, Face, 12, labelHeight, label, "\"1)\"", 0);
  EXPECT_EQ(width, label + CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, " word"));
  EXPECT_EQ(height, labelHeight);
  MeasureQuotedSpecLine(&viewer_, Face, 12, height, width, "\"1)\" [sp](3)word", 0);
  EXPECT_EQ(width, label + CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "[sp](3)word"));
  MeasureQuotedSpecLine(&viewer_, Face, 12, height, width, "plain words", 0);
  EXPECT_EQ(width, CanvasSpecTextWidth(&viewer_, Face, 12, 0, 0, "plain words"));
  EXPECT_EQ(height, 0);
}

TEST_F(SpecMeasure, AverageCharactersAndPageCapacity) {
  const int chars = CanvasCharsInWidth(&viewer_, Face, 12, 600);
  EXPECT_GT(chars, 40);
  EXPECT_LT(chars, 120);
  EXPECT_NEAR(PrinterCharsInWidth(Face, 12, 600 * 600 / 96), chars, chars / 20 + 1);
  // Tiny sizes: a character is at least one pixel wide, so nothing divides by zero.
  SpecSizeDelta = -9;
  EXPECT_EQ(CanvasCharsInWidth(&viewer_, Face, 8, 500), 500);
  SpecSizeDelta = 0;

  int lines = 0, perLine = 0;
  GetPrinterPageCapacity(lines, perLine);
  EXPECT_EQ(SpecPageWidth, 4960);
  EXPECT_EQ(SpecPageHeight, 7016);
  EXPECT_GT(lines, 35);  // about 50 lines of 12 points in 24 cm
  EXPECT_LT(lines, 65);
  EXPECT_GT(perLine, 50);
  EXPECT_LT(perLine, 110);
  SpecPrinterFontSize = 24;
  int bigLines = 0, bigPerLine = 0;
  GetPrinterPageCapacity(bigLines, bigPerLine);
  EXPECT_NEAR(bigLines * 2, lines, 3);
  EXPECT_NEAR(bigPerLine * 2, perLine, 3);
}

TEST_F(SpecMeasure, InstalledScalableFonts) {
  EXPECT_TRUE(IsTrueTypeFontInstalled(&viewer_, "DejaVu Serif"));
  EXPECT_TRUE(IsTrueTypeFontInstalled(&viewer_, "dejavu SERIF"));
  EXPECT_FALSE(IsTrueTypeFontInstalled(&viewer_, "DejaVu"));
  EXPECT_FALSE(IsTrueTypeFontInstalled(&viewer_, ""));
  // A family the desktop merely matches to another does not count; one the start made stand in
  // for it (installed) does.
  const QStringList before = QFont::substitutes(QStringLiteral("Cambria"));
  QFont::removeSubstitutions(QStringLiteral("Cambria"));
  EXPECT_FALSE(IsTrueTypeFontInstalled(&viewer_, "Cambria"));
  QFont::insertSubstitution(QStringLiteral("Cambria"), QStringLiteral("No Such Family"));
  EXPECT_FALSE(IsTrueTypeFontInstalled(&viewer_, "Cambria"));
  QFont::insertSubstitution(QStringLiteral("Cambria"), QStringLiteral("DejaVu Serif"));
  EXPECT_TRUE(IsTrueTypeFontInstalled(&viewer_, "Cambria"));
  QFont::removeSubstitutions(QStringLiteral("Cambria"));
  QFont::insertSubstitutions(QStringLiteral("Cambria"), before);
}

TEST_F(SpecMeasure, CachedWidthsEqualMeasuredOnes) {
  const std::string texts[] = {"Слово", "[b]жирный[/b] и [i]курсив[/i]", "[s]x^2+alpha_1[/s] cm",
                               "[u]under[/u] [i][b]both[/b][/i]", "a[sp](5)b"};
  for (const QPaintDevice* device : {static_cast<const QPaintDevice*>(&viewer_), SpecPrinterCanvas()}) {
    for (const std::string& text : texts) {
      ClearTextWidthCache();
      SetTextWidthCacheEnabled(false);
      const int plain = CanvasSpecTextWidth(device, Face, 11, 0, 0, text);
      SetTextWidthCacheEnabled(true);
      const int first = CanvasSpecTextWidth(device, Face, 11, 0, 0, text);
      const int second = CanvasSpecTextWidth(device, Face, 11, 0, 0, text);
      EXPECT_EQ(first, plain) << text;
      EXPECT_EQ(second, plain) << text;
    }
  }
}

// The cache tells fonts apart while it is warm: one text in more fonts than it remembers keys
// for, measured in turn and twice round, keeps each font's own width.
TEST_F(SpecMeasure, CachedWidthsKeepEachFontApart) {
  const std::string text = "[b]Слово[/b] word [i]курсив[/i]";
  std::vector<int> plain;
  SetTextWidthCacheEnabled(false);
  for (int size = 6; size < 26; size += 2) plain.push_back(CanvasSpecTextWidth(&viewer_, Face, size, 0, 0, text));
  SetTextWidthCacheEnabled(true);
  ClearTextWidthCache();
  for (int round = 0; round < 2; ++round)
    for (int size = 6, i = 0; size < 26; size += 2, ++i)
      EXPECT_EQ(CanvasSpecTextWidth(&viewer_, Face, size, 0, 0, text), plain[static_cast<size_t>(i)]) << size << ' ' << round;
}

// A plain word's figures, and the average character width, are kept apart by everything they
// depend on: after a change of the size correction, of the document face behind an empty face
// name, of the kind or of the canvas, the kept figure is the one a fresh measurement gives.
TEST_F(SpecMeasure, KeptFiguresFollowEveryParameter) {
  ExpectStyledFaceResolves();
  struct Case {
    const char* documentFace;
    std::string face;
    int delta, kind;
    const QPaintDevice* canvas;
  };
  const Case cases[] = {{"Times New Roman", "", 0, 0, &viewer_},  {"Times New Roman", "", 3, 0, &viewer_},
                        {"Times New Roman", "", 3, 1, &viewer_},  {"DejaVu Sans Mono", "", 3, 0, &viewer_},
                        {"DejaVu Sans Mono", Face, 3, 0, &viewer_}, {"DejaVu Sans Mono", Face, 3, 2, &viewer_},
                        {"DejaVu Sans Mono", Face, 3, 0, SpecPrinterCanvas()}};
  const std::string word = "Слово";
  const std::string savedFace = SpecFontName;
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SpecFontName = c.documentFace;
      SpecSizeDelta = c.delta;
      SetTextWidthCacheEnabled(false);
      const int fresh = CanvasSpecTextWidth(c.canvas, c.face, 10, 0, c.kind, word);
      const int freshChars = CanvasCharsInWidth(c.canvas, c.face, 10, 2000);
      SetTextWidthCacheEnabled(true);
      EXPECT_EQ(CanvasSpecTextWidth(c.canvas, c.face, 10, 0, c.kind, word), fresh)
          << c.documentFace << " '" << c.face << "' " << c.delta << ' ' << c.kind << ' ' << round;
      EXPECT_EQ(CanvasCharsInWidth(c.canvas, c.face, 10, 2000), freshChars)
          << c.documentFace << " '" << c.face << "' " << c.delta << ' ' << round;
    }
  SpecSizeDelta = 0;
  SpecFontName = savedFace;
}

// A line asked only for its height, or drawn at once, leaves the width of its last part
// unmeasured: its height and middle line are those of the line measured whole, and its picture
// fills the box the whole line measures.
TEST_F(SpecMeasure, LinesDrawnWithoutTheirWidthFillTheirBox) {
  auto chain = [](int kind) {
    auto c = std::make_unique<TFormulaChain>();
    TFormulaError error;
    switch (kind) {
      case 0:  // a text with a formula blank before its last word, as a justified line is
        c->Append(std::make_unique<TFormulaText>(std::string("Строка"), TFormulaText::Style{}));
        c->Append(BuildFormula("Space(3)", error));
        c->Append(std::make_unique<TFormulaText>(std::string(" конец"), TFormulaText::Style{true, false, false}));
        break;
      case 1:  // a formula last, taller than the text before it
        c->Append(std::make_unique<TFormulaText>(std::string("a "), TFormulaText::Style{false, true, false}));
        c->Append(BuildFormula("x_i^2+y_i^2", error));
        break;
      case 2:  // a chain inside a chain, itself ending in a text
        c->Append(std::make_unique<TFormulaText>(std::string("x"), TFormulaText::Style{}));
        {
          auto inner = std::make_unique<TFormulaChain>();
          inner->Append(BuildFormula("y^2", error));
          inner->Append(std::make_unique<TFormulaText>(std::string("z"), TFormulaText::Style{false, false, true}));
          c->Append(std::move(inner));
        }
        break;
      default:  // nothing at all
        break;
    }
    return c;
  };
  for (int kind = 0; kind < 4; ++kind) {
    const TFormulaLine whole(chain(kind), Face, 14, &viewer_);
    const int width = whole.Width();
    const int height = whole.Height();
    const TFormulaLine lazy(chain(kind), Face, 14, &viewer_);
    EXPECT_EQ(lazy.Height(), height) << kind;
    EXPECT_EQ(lazy.MiddleOffset(), whole.MiddleOffset()) << kind;
    // Drawn without its width: the ink fills the box the whole line measures, to its right end.
    QImage image = ViewerCanvas();
    {
      QPainter painter(&image);
      TFormulaLine(chain(kind), Face, 14, &viewer_).Draw(painter, 10, 20);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (kind == 3) {
      EXPECT_EQ(right, -1) << "an empty line draws nothing";
      continue;
    }
    EXPECT_GE(left, 10 - 1) << kind;
    EXPECT_GE(right, 10 + width - 4) << kind;
    EXPECT_LE(right, 10 + width + 1) << kind;
    EXPECT_GE(top, 20 - 1) << kind;
    EXPECT_LE(bottom, 20 + height + 1) << kind;
    EXPECT_EQ(lazy.Width(), width) << kind;
  }
}

TEST_F(SpecMeasure, ChainsDrawInTheirColourInsideTheirBox) {
  // Each element keeps the colour it was made in.
  SetCurrentColour("red");
  TFormulaError error;
  TFormulaLine line(BuildFormula("x^2+y", error), Face, 20, &viewer_);
  SetCurrentColour("");
  for (const bool right : {false, true}) {
    QImage image = ViewerCanvas();
    {
      QPainter painter(&image);
      line.Draw(painter, right ? 300 : 20, 30, right);
    }
    int left = image.width(), top = image.height(), rightmost = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c == QColor(Qt::white)) continue;
        EXPECT_GE(c.red(), c.green()) << x << "," << y;  // red ink, smoothed edges included
        left = std::min(left, x);
        rightmost = std::max(rightmost, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ASSERT_GE(rightmost, 0) << "nothing was drawn";
    const int x0 = right ? 300 - line.Width() : 20;
    EXPECT_GE(left, x0 - 1);
    EXPECT_LE(rightmost, x0 + line.Width() + 1);
    EXPECT_GE(top, 30 - 1);
    EXPECT_LE(bottom, 30 + line.Height() + 1);
  }
}

TEST(SpecValues, RoundHalvesToEvenAndTruncateTowardsZero) {
  struct Case {
    long double x;
    long long round, trunc;
  } cases[] = {{2.5L, 2, 2},   {3.5L, 4, 3},   {-2.5L, -2, -2}, {-3.5L, -4, -3}, {0.4999L, 0, 0},
               {401.57L, 402, 401}, {-0.5L, 0, 0}, {7.0L, 7, 7},   {-2.7L, -3, -2}, {2.51L, 3, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpecRound(c.x), c.round) << static_cast<double>(c.x);
    EXPECT_EQ(SpecTrunc(c.x), c.trunc) << static_cast<double>(c.x);
  }
}

// The letters of the printer's pages and of the PDF written from the page viewer: a document is
// typeset, its pages written to a PDF file and printed on a PDF-file printer, both files rendered
// by poppler (pdftoppm), and the ink of each page's text area compared with the viewer's picture
// of the page. The test program runs with the process set-up of the program itself; the same
// checks run once more in a child process with Qt's glyph cache setting raised
// (QT_MAX_CACHED_GLYPH_SIZE=256), under which Qt draws no letter between 65 and 256 pixels.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecRender.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecViewerImage.h"
#include "typeset/TextPrint.h"

namespace {

// A page of a PDF file rendered in grey at the viewer's 96 dpi.
QImage PdfPage(const std::string& pdf, int page) {
  const QString n = QString::number(page);
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"), QStringLiteral("-png"),
                                       QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf)});
  p.waitForFinished(-1);
  return QImage::fromData(p.readAllStandardOutput()).convertToFormat(QImage::Format_Grayscale8);
}

// The dark pixels of a picture of an A4 page inside its text area (the page less a margin of
// 5 % of its width and 6.5 % of its height: the page numbers stay out).
int TextInk(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  const int mx = grey.width() / 20, my = grey.height() * 13 / 200;
  int ink = 0;
  for (int y = my; y < grey.height() - my; ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = mx; x < grey.width() - mx; ++x)
      if (row[x] < 128) ++ink;
  }
  return ink;
}

class SpecPageText : public ::testing::Test {
 protected:
  void SetUp() override { dir = StartSpecOutputTest("pagetext"); }
  void TearDown() override {
    SpecOutputPrinter = nullptr;
    SpecPageImages.clear();
    ReleaseSpecPageImage();
    EndSpecOutputTest();
  }
  // The ink of each page's text area in a PDF file, beside the viewer's.
  void ExpectViewerInk(const std::string& pdf, const char* what) {
    for (int page = 1; page <= pages; ++page) {
      const QImage rendered = PdfPage(pdf, page);
      ASSERT_FALSE(rendered.isNull()) << what << " page " << page;
      const int own = TextInk(rendered);
      const int shown = viewerInk[static_cast<size_t>(page - 1)];
      // The same letters drawn at 600 dpi and brought down to 96 by the reader: a little more or
      // less ink than the viewer's own 96-dpi letters, never a page of rules alone.
      EXPECT_GT(own, shown * 3 / 4) << what << " page " << page << ": " << own << " dark pixels, the viewer " << shown;
      EXPECT_LT(own, shown * 5 / 4) << what << " page " << page << ": " << own << " dark pixels, the viewer " << shown;
    }
  }
  void Render() {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/output/document.txt", text));
    RenderSpecDocument(text);
    pages = SpecRun().SpecPageStarts.Count();
    ASSERT_EQ(pages, 4);
    viewerInk.clear();
    for (int slot = 0; slot < pages; ++slot) {
      viewerInk.push_back(TextInk(SpecViewerPages().PageImage(slot)));
      ASSERT_GT(viewerInk.back(), 500) << "viewer page " << slot + 1;
    }
  }
  std::string dir;
  int pages = 0;
  std::vector<int> viewerInk;
};

TEST_F(SpecPageText, PdfFileHasTheViewersText) {
  Render();
  const std::string pdf = dir + "viewer.pdf";
  int done = 0;
  std::string error;
  std::vector<int> all;
  for (int p = 1; p <= pages; ++p) all.push_back(p);
  ASSERT_EQ(WriteSpecPdfFile(pdf, all, done, error), SpecPdfEnd::Written) << error;
  ExpectViewerInk(pdf, "PDF");
}

TEST_F(SpecPageText, PrintedPagesHaveTheViewersText) {
  Render();
  const std::string pdf = dir + "printed.pdf";
  TPdfTextPrinter printer(pdf, 300, 1, true);
  SpecOutputPrinter = [&printer] { return &printer; };
  ASSERT_TRUE(PrintAllSpecSetPages());
  SpecOutputPrinter = nullptr;
  ExpectViewerInk(pdf, "printed");
}

// The checks above in a child process of this program whose environment raises Qt's glyph cache
// limit, as a start-up or a user may: the letters stay on the pages.
TEST_F(SpecPageText, LettersStayWithALargeGlyphCacheSetting) {
  if (qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE")) GTEST_SKIP() << "already the child";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_MAX_CACHED_GLYPH_SIZE"), QStringLiteral("256"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=SpecPageText.PdfFileHasTheViewersText:SpecPageText.PrintedPagesHaveTheViewersText")});
  ASSERT_TRUE(child.waitForFinished(-1));
  const std::string out = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 2 tests"), std::string::npos) << out;
}

}  // namespace

// The printer and PDF output pass: fixture documents typeset, printed on a PDF-file printer and
// read back by poppler's tools (pdfinfo, pdftotext, pdffonts, pdftoppm), and the page images of
// the PDF mode compared with the printed sheets.
#include <gtest/gtest.h>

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

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecRender.h"
#include "support/SpecTestFont.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

// Runs a tool with an argument list; its standard output (UTF-8), empty when it cannot run.
std::string RunTool(const QString& tool, const QStringList& args, QByteArray* raw = nullptr) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  const QByteArray out = p.readAllStandardOutput();
  if (raw) *raw = out;
  return out.toStdString();
}

std::string Utf8(const std::string& cp1251) { return ToQt(cp1251).toStdString(); }

// A field of pdfinfo's report ("Pages", "Page size", ...).
std::string PdfInfo(const std::string& pdf, const std::string& field) {
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {ToQt(pdf)});
  const size_t at = info.find(field + ":");
  if (at == std::string::npos) return {};
  const size_t end = info.find('\n', at);
  return Trim(info.substr(at + field.size() + 1, end - at - field.size() - 1));
}

std::string PdfText(const std::string& pdf, int page) {
  const QString n = QString::number(page);
  return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf), QStringLiteral("-")});
}

// A page of the PDF rendered in grey at a low resolution.
QImage PdfPageRender(const std::string& pdf, int page, int dpi) {
  const QString n = QString::number(page);
  QByteArray png;
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-f"), n,
           QStringLiteral("-l"), n, ToQt(pdf)},
          &png);
  return QImage::fromData(png).convertToFormat(QImage::Format_Grayscale8);
}

// The share of cells where two grey pictures of one page differ by more than a shade, both
// brought to the same small size (a page's lines and blocks, not its letters).
double Difference(const QImage& a, const QImage& b) {
  const QSize size(62, 88);
  const QImage x = a.convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int differ = 0;
  for (int row = 0; row < size.height(); ++row)
    for (int col = 0; col < size.width(); ++col)
      if (std::abs(qGray(x.pixel(col, row)) - qGray(y.pixel(col, row))) > 40) ++differ;
  return static_cast<double>(differ) / (size.width() * size.height());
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

class SpecOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSpecRenderTest();
    InstallSpecHeadingDrawing();
    InstallSpecPageDecor();
    SpecSetParams = TSpecSetParams();
    SpecSetParams.NumPage = 4;  // bottom centre
    SpecStartNumber = 1;
    SpecNumberFirstPage = true;
    dir = std::string(std::getenv("KORVIX_HOME")) + "/output/";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    SpecOutputPrinter = nullptr;
    SpecPageImages.clear();
    SpecSetParams = TSpecSetParams();
    EndSpecRenderTest();
    TestUi().escAfter = -1;
    TestUi().ResetEsc();
  }
  static std::string Fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/output/" + name, text));
    return text;
  }
  // Prints the pages of the parameters' selection on a PDF file of A4 pages.
  bool Print(const std::string& pdf, int dpi = 300) {
    TPdfTextPrinter printer(pdf, dpi, 1, true);
    SpecOutputPrinter = [&printer] { return &printer; };
    const bool ok = OutputSpecSetPages(SpecOutputMode::Printer);
    SpecOutputPrinter = nullptr;
    return ok;
  }
  std::string dir;
};

TEST_F(SpecOutput, PrintedPdfReadByPoppler) {
  RenderSpecDocument(Fixture("document.txt"));
  ASSERT_EQ(SpecRun().SpecPageStarts.Count(), 4) << DumpSpecRunState();
  const std::string pdf = dir + "all.pdf";
  ASSERT_TRUE(Print(pdf));
  if (const char* folder = std::getenv("KORVIX_SPEC_PNG")) fs::copy_file(pdf, std::string(folder) + "/all.pdf", fs::copy_options::overwrite_existing);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "4");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
  ASSERT_TRUE(OutputSpecSetPages(SpecOutputMode::Pdf));
  ASSERT_EQ(SpecPageImages.size(), 4u);
  for (int page = 1; page <= 4; ++page) {
    const QImage own = OwnPage(SpecPageImages[static_cast<size_t>(page - 1)], 60);
    const QImage printed = PdfPageRender(pdf, page, 60);
    Keep(own, "own" + std::to_string(page));
    Keep(printed, "printed" + std::to_string(page));
    EXPECT_LT(Difference(own, printed), 0.01) << page;
  }
}

}  // namespace

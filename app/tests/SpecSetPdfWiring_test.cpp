// A marked-up document typeset to a PDF file as a user does it in the program: opened in the
// editor, "Просмотр и печать" from the menu "Спецнабор", the viewer's "PDF-файл" for all pages,
// the file chosen in the save dialog. The PDF is read back by the readers a user has: it passes
// qpdf's check, has the document's two pages in A4, one page picture each, the web link as a
// link annotation, and the pages rendered by poppler show the typeset text. With a range of pages
// shown, the viewer's "PDF-файл" offers the range at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/SpecSetFromMenu.h"
#include "SpecSetRun.h"
#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"

namespace fs = std::filesystem;

namespace {

// Runs a reader of PDF files; its standard output (UTF-8), or empty when it failed.
std::string Reader(const char* tool, const QStringList& args) {
  QProcess p;
  p.start(QString::fromLatin1(tool), args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

const char* const kDocument =
    "[h2]Отчёт о складах\r\n"
    "[p]Первая страница: остатки [b]муки[/b] и [i]сахара[/i] на складах Севера; формула "
    "[s]x^2 + y^2[/s] и ссылка [r](https://example.org,\"на сайт\").[/p]\r\n"
    "[l](type=\"1\" lipref=\"\" lidelim=\")\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" listyle=\"\" "
    "lifont=\"\" lhsize=\"\" shift=\"\")\r\n"
    "[li]Мука пшеничная\r\n"
    "[li]Сахарный песок\r\n"
    "[/l]\r\n"
    "[pg]\r\n"
    "[h]Вторая страница\r\n"
    "[p]Итоги месяца: приход и расход.[/p]\r\n";

TEST(SpecSetPdfWiring, AMarkedUpTextTypesetToAPdfThatReadersAccept) {
  for (const char* tool : {"pdfinfo", "pdfimages", "pdftoppm", "qpdf"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
  RegisterKorvixParts();
  std::vector<std::string> shown;
  SpecOpenPdfFile = [&shown](const std::string& path) { shown.push_back(path); };
  const std::string source = ProgramFile("склад.txt");
  ASSERT_TRUE(WriteFileAtomic(source, kDocument));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);

  const std::string pdf = ProgramFile("Отчёт о складах.pdf");
  std::error_code ec;
  fs::remove(ToFsPath(pdf), ec);
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* range = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(range, nullptr);
    range->bbOk->click();
  });
  // The viewer comes up when the run has drawn the pages; its status names them.
  ASSERT_TRUE(TypesetFromMenu(editor));
  EXPECT_EQ(driver.Left(), 0u);
  // Its "PDF-файл" writes all pages to the file chosen in the save dialog.
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(pdf);
  FormShowFileC->tbSave->trigger();
  FormShowFileC->close();
  if (!FileExists(pdf))
    for (const UiRecord& r : TestUi().records) ADD_FAILURE() << r.what << ": " << Cp1251ToUtf8(r.text);
  ASSERT_TRUE(FileExists(pdf));
  EXPECT_EQ(shown, std::vector<std::string>{pdf});

  const QString file = QString::fromUtf8(Cp1251ToUtf8(pdf));
  EXPECT_NE(Reader("qpdf", {QStringLiteral("--check"), file}).find("No syntax or stream encoding errors"), std::string::npos);
  const std::string info = Reader("pdfinfo", {file});
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  const std::string images = Reader("pdfimages", {QStringLiteral("-list"), file});
  int jpegs = 0;
  for (size_t at = images.find(" jpeg "); at != std::string::npos; at = images.find(" jpeg ", at + 1)) ++jpegs;
  EXPECT_EQ(jpegs, 2) << images;
  // The link's address as qpdf writes the file out uncompressed.
  const std::string plain = pdf + ".qdf";
  Reader("qpdf", {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), file,
                  QString::fromUtf8(Cp1251ToUtf8(plain))});
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(plain, bytes));
  EXPECT_NE(bytes.find("/URI (https://example.org)"), std::string::npos);
  // Each page as poppler draws it carries text: dark pixels in its upper part, more on the first
  // page (a heading, a paragraph and a list) than on the second (a heading and one line).
  const auto darkPixels = [&file](int n) {
    const QString k = QString::number(n);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), k, QStringLiteral("-l"), k, file});
    if (!p.waitForFinished(-1)) return -1;
    const QImage image = QImage::fromData(p.readAllStandardOutput());
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  const int first = darkPixels(1), second = darkPixels(2);
  EXPECT_GT(second, 20);
  EXPECT_GT(first, second);

  CloseEditor(editor);
}

// While the viewer shows a range of the document's pages, a file of all its pages cannot be made:
// the viewer's "PDF-файл" asks nothing then. The parameters window comes up on its page tab with
// the range shown, ready to write it as a PDF file, and its "PDF-файл" writes those pages.
TEST(SpecSetPdfWiring, WithARangeShownThePdfIsOfferedForTheRangeWithoutAQuestion) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo is missing";
  RegisterKorvixParts();
  SpecOpenPdfFile = [](const std::string&) {};
  const std::string source = ProgramFile("склад.txt");
  ASSERT_TRUE(WriteFileAtomic(source, kDocument));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  // Page 2 only, chosen in the page-range dialog.
  ASSERT_TRUE(ShowSpecSetPageRange(editor, QStringLiteral("2")));
  ASSERT_EQ(SpecShowChoice.SelectSpan, 1);

  const std::string pdf = ProgramFile("Вторая страница.pdf");
  std::error_code ec;
  fs::remove(ToFsPath(pdf), ec);
  TestUi().Clear();
  TestUi().files.push_back(pdf);
  struct {
    bool pageTab = false, pdfTicked = false;
    int choice = -1;
    std::string span;
  } offered;
  // The viewer's "PDF-файл": the parameters window is the one window that comes.
  ModalDriver driver;
  driver.Then([&offered](QWidget* w) {
    auto* params = qobject_cast<TFormSpecSetParams*>(w);
    ASSERT_NE(params, nullptr);
    offered = {params->pcParams->currentWidget() == params->tsNumPagePrn, params->cbCrtPdf->isChecked(),
               params->rgSelectSpan->ItemIndex(), FromQt(params->edSpan->text())};
    QTest::mouseClick(params->bbPrintPages, Qt::LeftButton);
  });
  FormShowFileC->tbSave->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{});
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{});
  EXPECT_TRUE(offered.pageTab);
  EXPECT_TRUE(offered.pdfTicked);
  EXPECT_EQ(offered.choice, 1);
  EXPECT_EQ(offered.span, "2");
  const std::string info = Reader("pdfinfo", {QString::fromUtf8(Cp1251ToUtf8(pdf))});
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  FormShowFileC->close();
  CloseEditor(editor);
}

}  // namespace

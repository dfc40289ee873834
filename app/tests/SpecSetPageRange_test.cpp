// The pages of a typeset document chosen as a user chooses them: the document typeset from the
// editor's menu "Спецнабор", the page-range dialog answered, the viewer's parameters opened on
// "Страницы печати", a range typed and "Создать PDF-файл для страниц" ticked, "PDF-файл"
// pressed. The PDF file holds the pages typed (pdfinfo counts them); a range left empty is asked
// for and no file is written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "SpecSetRun.h"
#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"

namespace fs = std::filesystem;

namespace {

void ClickItem(TRadioGroup* g, int item) {
  QRadioButton* b = g->Item(item);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));  // on its box
}

// The page count pdfinfo reads from a file; -1 when it could not read it.
int PdfPages(const std::string& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {QString::fromUtf8(Cp1251ToUtf8(pdf))});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
  const std::string info = p.readAllStandardOutput().toStdString();
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(SpecSetPageRange, TheTypedRangeIsWrittenAndAnEmptyOneAskedFor) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo is missing";
  RegisterKorvixParts();
  SpecOpenPdfFile = [](const std::string&) {};
  std::string document;
  for (int page = 1; page <= 19; ++page)
    document += (page > 1 ? "[pg]\r\n" : "") + std::string("[p]Страница ") + std::to_string(page) + ".[/p]\r\n";
  const std::string source = ProgramFile("девятнадцать.txt");
  ASSERT_TRUE(WriteFileAtomic(source, document));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);

  // The page-range dialog: "В заданном диапазоне" with nothing typed is asked for; then every page.
  // (The viewer is modal too: this driver goes before it could take the viewer for a dialog.)
  {
    ModalDriver driver;
    driver.Then([](QWidget* w) {
      auto* range = qobject_cast<TFormSelectDocShow*>(w);
      ASSERT_NE(range, nullptr);
      ClickItem(range->rgSelectSpan, 1);
      TestUi().Clear();
      range->bbOk->click();
      EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Задайте диапазон страниц"});
      EXPECT_TRUE(range->isVisible());
      ClickItem(range->rgSelectSpan, 0);
      range->bbOk->click();
    });
    ASSERT_TRUE(TypesetFromMenu(editor));
    EXPECT_EQ(driver.Left(), 0u);
  }
  EXPECT_EQ(SpecShowChoice.PageCount, 19);

  // The viewer's parameters: a range typed, then the PDF box ticked; the range stays and is written.
  const std::string pdf = ProgramFile("диапазон.pdf");
  std::error_code ec;
  fs::remove(ToFsPath(pdf), ec);
  TestUi().Clear();
  TestUi().files.push_back(pdf);
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* params = qobject_cast<TFormSpecSetParams*>(w);
    ASSERT_NE(params, nullptr) << w->metaObject()->className() << " " << FromQt(w->windowTitle());
    params->pcParams->setCurrentWidget(params->tsNumPagePrn);
    ClickItem(params->rgSelectSpan, 1);
    params->edSpan->setFocus();
    TypeText(params->edSpan, "3;7-9;17");
    QTest::mouseClick(params->cbCrtPdf, Qt::LeftButton, {}, QPoint(6, params->cbCrtPdf->height() / 2));
    EXPECT_EQ(FromQt(params->edSpan->text()), "3;7-9;17");
    EXPECT_EQ(FromQt(params->bbPrintPages->text()), "PDF-файл");
    params->bbPrintPages->click();
  });
  FormShowFileC->tbParm->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  if (!FileExists(pdf))
    for (const UiRecord& r : TestUi().records) ADD_FAILURE() << r.what << ": " << Cp1251ToUtf8(r.text);
  EXPECT_EQ(PdfPages(pdf), 5);

  // The range emptied: "PDF-файл" asks for it, the window stays, nothing is written.
  fs::remove(ToFsPath(pdf), ec);
  TestUi().Clear();
  TestUi().files.push_back(pdf);
  driver.Then([](QWidget* w) {
    auto* params = qobject_cast<TFormSpecSetParams*>(w);
    params->pcParams->setCurrentWidget(params->tsNumPagePrn);
    EXPECT_EQ(FromQt(params->edSpan->text()), "3;7-9;17");
    params->bbClear->click();
    params->bbPrintPages->click();
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Задайте диапазон страниц"});
    EXPECT_TRUE(params->isVisible());
    params->bbCancel->click();
  });
  FormShowFileC->tbParm->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_FALSE(FileExists(pdf));
  TestUi().files.clear();

  FormShowFileC->close();
  CloseEditor(editor);
}

}  // namespace

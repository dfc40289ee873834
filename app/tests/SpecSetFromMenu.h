#pragma once
// The steps of the page viewer a user takes after "Просмотр и печать" (SpecSetRun.h): all pages
// or a range chosen in the page-range dialog, the viewer's "PDF-файл" for all pages, and its print button
// printing all pages on Qt's PDF printer.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Registration.h"
#include "app/tests/SpecSetRun.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TestsHand.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPrinter.h"

// A test that typesets from the editor's menu and reads the PDF back with poppler's pdftotext and
// pdftoppm: skipped where they are missing; the program's parts registered, and a PDF written is
// not opened in a reader; the viewer and the editor closed at its end.
class SpecSetFromMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    RegisterKorvixParts();
    SpecOpenPdfFile = [](const std::string&) {};
  }
  void TearDown() override {
    if (FormShowFileC) FormShowFileC->close();
    if (FormShowFile2) CloseEditor(FormShowFile2);
  }
};

// No page numbers on the pages typeset next (the parameters window's setting in "Korvix.ini"): the
// pages hold the document's lines alone.
inline void TypesetWithoutPageNumbers() {
  TSpecSetParams params;
  params.AllNumPage = true;
  TIniFile ini(ProgramFile("Korvix.ini"));
  SaveSpecSetParams(ini, params);
  ASSERT_TRUE(ini.UpdateFile());
}

// "Просмотр и печать" with all pages: true when the viewer shows the pages and the range dialog
// was the one window asked.
inline bool ShowAllSpecSetPages(TFormShowFile2* editor) {
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* range = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(range, nullptr);
    range->bbOk->click();
  });
  return TypesetFromMenu(editor) && driver.Left() == 0;
}

// The text written to source, opened in the editor and typeset from its menu with every page
// shown, no run stopped on the way.
inline void TypesetAllSpecSetPages(const std::string& source, const std::string& text) {
  ASSERT_TRUE(WriteFileAtomic(source, text));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  TestUi().Clear();
  ASSERT_TRUE(ShowAllSpecSetPages(editor));
  for (const std::string& message : TestUi().Texts("message"))
    EXPECT_EQ(message.find("Процесс прерван"), std::string::npos) << Cp1251ToUtf8(message);
}

// "Просмотр и печать" with a range of pages: "В заданном диапазоне" chosen in the page-range
// dialog and the range typed; true when the viewer shows the pages and the dialog was the one
// window asked.
inline bool ShowSpecSetPageRange(TFormShowFile2* editor, const QString& range) {
  ModalDriver driver;
  driver.Then([range](QWidget* w) {
    auto* d = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(d, nullptr);
    QRadioButton* given = d->rgSelectSpan->Item(1);
    QTest::mouseClick(given, Qt::LeftButton, {}, QPoint(4, given->height() / 2));
    d->edSpan->setFocus();
    QTest::keyClicks(d->edSpan, range);
    QTest::mouseClick(d->bbOk, Qt::LeftButton);
  });
  return TypesetFromMenu(editor) && driver.Left() == 0;
}

// The viewer's "PDF-файл": all pages, written to the file (any file of that name removed first)
// chosen in the save dialog.
inline void SaveAllSpecSetPagesAsPdf(const std::string& pdf) {
  std::error_code ec;
  {
    const TByTheTestsHand hand;  // the test's own, also where the program's window calls it back
    std::filesystem::remove(ToFsPath(pdf), ec);
  }
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(pdf);
  FormShowFileC->tbSave->trigger();
}

// The viewer's print button, all pages, on the PDF printer: the print dialog names the file, and
// the one question asked is whether to print every page.
inline void PrintAllSpecSetPagesToPdf(const std::string& pdf) {
  PrintDialogSlot = [pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Cp1251ToUtf8(pdf)));
    return true;
  };
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  FormShowFileC->tbPrint->trigger();
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Хотите распечатать все страницы?"});
  EXPECT_TRUE(FileExists(pdf));
}

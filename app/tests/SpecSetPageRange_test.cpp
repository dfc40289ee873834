// The pages of a typeset document chosen as a user chooses them: the document typeset from the
// editor's menu "Спецнабор", the page-range dialog answered, the viewer's parameters opened on
// "Страницы печати", a range typed and "Создать PDF-файл для страниц" ticked, "PDF-файл"
// pressed; or the viewer's print button answered "Нет" and the parameters window's "Печать"
// pressed for a selection of pages, the print dialog sending them to a file as a PDF printer
// does. The PDF file holds the pages typed (pdfinfo counts them), each the page the viewer shows
// under its number (pdftotext reads its words); a range left empty is asked for and no file is
// written.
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
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "SpecSetRun.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "app/tests/SpecSetSampleDocument.h"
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
#include "typeset/SpecPrinter.h"
#include "typeset/SpecRunState.h"

namespace fs = std::filesystem;

namespace {

void ClickItem(TRadioGroup* g, int item) {
  QRadioButton* b = g->Item(item);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));  // on its box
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
  EXPECT_EQ(SpecPdfPageCount(pdf), 5);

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

  // The window was last left ticked for a PDF file: the print button's "Нет" opens it for
  // printing, the box unticked and its button "Печать".
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::No);
  driver.Then([](QWidget* w) {
    auto* params = qobject_cast<TFormSpecSetParams*>(w);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->pcParams->currentWidget(), params->tsNumPagePrn);
    EXPECT_FALSE(params->cbCrtPdf->isChecked());
    EXPECT_EQ(FromQt(params->bbPrintPages->text()), "Печать");
    EXPECT_EQ(params->rgSelectSpan->ItemIndex(), 1);
    EXPECT_TRUE(params->edSpan->text().isEmpty());
    params->bbCancel->click();
  });
  FormShowFileC->tbPrint->trigger();
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Хотите распечатать все страницы?"});
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);

  FormShowFileC->close();
  CloseEditor(editor);
}

// A range typed in the page-range dialog that names only some pages of a list that runs over
// several pages shows the whole list, and the viewer's status line, beside the count of pages
// shown, says which pages it shows and why: the list begins before the page typed, ends after
// it, or both. A range beside the list is shown as typed, with nothing said.
TEST(SpecSetPageRange, ARangeWidenedToAWholeListSaysSo) {
  RegisterKorvixParts();
  std::string document = "[p]Первая страница до списка.[/p]\r\n[pg]\r\n"
                         "[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
                         "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n";
  for (int i = 1; i <= 150; ++i) document += "[li]Работа номер " + std::to_string(i) + " выполнена в срок.\r\n";
  document += "[/l]\r\n[pg]\r\n[p]Последняя страница после списка.[/p]\r\n";
  const std::string source = ProgramFile("список.txt");
  ASSERT_TRUE(WriteFileAtomic(source, document));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  // The list's pages as the layout pass gives them (2 to last), and the document's page count.
  int last = 0, count = 0;
  // (typed, the pages shown, what the status line says after the count)
  const auto cases = [&last]() -> std::vector<std::tuple<std::string, int, std::string>> {
    const std::string list = "2-" + std::to_string(last);
    return {{std::to_string(last), last - 1, "; показаны страницы " + list + ": список начинается на странице 2"},
            {"2", last - 1, "; показаны страницы " + list + ": список заканчивается на странице " + std::to_string(last)},
            {"1;3", last, "; показаны страницы " + list + ": список занимает страницы " + list},
            {"1", 1, ""}};
  };
  for (size_t k = 0; k < 4; ++k) {
    std::string typed;
    ModalDriver driver;
    driver.Then([&](QWidget* w) {
      auto* range = qobject_cast<TFormSelectDocShow*>(w);
      ASSERT_NE(range, nullptr);
      const SpecRunState& r = SpecRun();
      ASSERT_EQ(r.SpecListPageRanges.Count(), 1);
      const std::string listed = r.SpecListPageRanges[0];
      ASSERT_EQ(listed.rfind("2-", 0), 0u) << listed;
      last = std::stoi(listed.substr(2));
      count = r.SpecPageStarts.Count();
      typed = std::get<0>(cases()[k]);
      ClickItem(range->rgSelectSpan, 1);
      range->edSpan->clear();
      range->edSpan->setFocus();
      TypeText(range->edSpan, typed);
      range->bbOk->click();
    });
    ASSERT_TRUE(TypesetFromMenu(editor));
    EXPECT_EQ(driver.Left(), 0u);
    ASSERT_GE(last, 4) << "the list is to run over three pages at least";
    ASSERT_EQ(count, last + 1);
    const auto all = cases();
    const auto& [range, shown, said] = all[k];
    SCOPED_TRACE("typed " + range);
    EXPECT_EQ(FromQt(FormShowFileC->sbMesg->currentMessage()),
              "Число страниц: " + std::to_string(shown) + " (" + std::to_string(count) + ")" + said);
    FormShowFileC->close();
  }
  CloseEditor(editor);
}

// ---- A report whose lists and tables run over page ends ----

// Chapters of paragraphs, each with a numbered list of items with nested bulleted lists and a
// table of 69 rows that goes on over the next pages: pages begin inside lists, with the end of a
// nested list, with items and with a table's continued part.
std::string ReportWithListsAndTables(int chapters) {
  std::string text = "[h1]Годовой отчёт\r\n";
  for (int k = 1; k <= chapters; ++k) {
    text += "[h2]Раздел " + std::to_string(k) + "\r\n";
    for (int p = 0; p < 1 + k % 3; ++p)
      text += "[p]Поставки шли равномерно, задержки были короткими и не повлияли на выпуск; расходы на "
              "перевозку остались в пределах утверждённой сметы, а новые договоры раздела " +
              std::to_string(k) + " заключены на прежних условиях.[/p]\r\n";
    text += "[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
            "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n";
    for (int i = 1; i <= 20 + 3 * k; ++i) {
      text += "[li]Работа " + std::to_string(i) + " раздела " + std::to_string(k) + " выполнена в срок.\r\n";
      if (i % 3 == 0) text += "[l](type=\"6\")\r\n[li]первая часть работы\r\n[li]вторая часть работы\r\n[/l]\r\n";
    }
    text += "[/l]\r\n[t](поставки.tbl)\r\n[p]Текст после таблицы раздела " + std::to_string(k) + ".[/p]\r\n";
  }
  return text;
}

// The words pdftotext reads on each page of a file, blanks and line ends as single blanks.
std::vector<std::string> PdfPageWords(const std::string& pdf) {
  std::vector<std::string> pages;
  const int count = SpecPdfPageCount(pdf);
  for (int p = 1; p <= count; ++p) pages.push_back(FromQt(ToQt(SpecPdfPageWords(pdf, p)).simplified()));
  return pages;
}

class SpecSetReportPages : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdfinfo", "pdftotext"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    RegisterKorvixParts();
    SpecOpenPdfFile = [](const std::string&) {};
    // The print dialog sends the pages to the file a test names, as a PDF printer does.
    PrintDialogSlot = [this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQt(printed));
      return true;
    };
    ASSERT_TRUE(WriteSpecSampleTable(ProgramFile("поставки.tbl"), 69));
    const std::string source = ProgramFile("отчёт.txt");
    ASSERT_TRUE(WriteFileAtomic(source, ReportWithListsAndTables(7)));
    editor = ShowInEditor(source);
    ASSERT_NE(editor, nullptr);
    TestUi().Clear();
    ASSERT_TRUE(ShowAllSpecSetPages(editor));
    pages = SpecRun().SpecPageStarts.Count();
  }
  void TearDown() override {
    if (FormShowFileC) FormShowFileC->close();
    if (editor) CloseEditor(editor);
  }

  // The viewer's print button: "Да" prints every page; "Нет" opens the parameters window, where
  // the selection is clicked, the range typed and "Печать" pressed.
  void Print(const std::string& file, int select = 0, const std::string& range = "") {
    printed = file;
    std::error_code ec;
    fs::remove(ToFsPath(file), ec);
    TestUi().answers.push_back(select == 0 ? UiAnswer::Yes : UiAnswer::No);
    ModalDriver driver;
    if (select != 0)
      driver.Then([select, range](QWidget* w) {
        auto* params = qobject_cast<TFormSpecSetParams*>(w);
        ASSERT_NE(params, nullptr);
        ClickItem(params->rgSelectSpan, select);
        params->edSpan->setFocus();
        TypeText(params->edSpan, range);
        EXPECT_EQ(FromQt(params->bbPrintPages->text()), "Печать");
        params->bbPrintPages->click();
      });
    FormShowFileC->tbPrint->trigger();
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    ASSERT_TRUE(FileExists(file));
  }
  // The viewer's parameters: the PDF box ticked, the selection clicked, the range typed,
  // "PDF-файл" pressed and the file chosen in the save dialog.
  void WritePdf(const std::string& file, int select, const std::string& range) {
    std::error_code ec;
    fs::remove(ToFsPath(file), ec);
    TestUi().files.push_back(file);
    ModalDriver driver;
    driver.Then([select, range](QWidget* w) {
      auto* params = qobject_cast<TFormSpecSetParams*>(w);
      ASSERT_NE(params, nullptr);
      params->pcParams->setCurrentWidget(params->tsNumPagePrn);
      if (!params->cbCrtPdf->isChecked()) QTest::mouseClick(params->cbCrtPdf, Qt::LeftButton, {}, QPoint(6, params->cbCrtPdf->height() / 2));
      ClickItem(params->rgSelectSpan, select);
      params->edSpan->clear();
      params->edSpan->setFocus();
      TypeText(params->edSpan, range);
      EXPECT_EQ(FromQt(params->bbPrintPages->text()), "PDF-файл");
      params->bbPrintPages->click();
    });
    FormShowFileC->tbParm->trigger();
    EXPECT_EQ(driver.Left(), 0u);
    ASSERT_TRUE(FileExists(file));
  }
  // Each page of the file against the page of the reference under the number it was chosen for.
  static void ExpectPagesOf(const std::string& file, const std::vector<std::string>& reference, const std::vector<int>& chosen) {
    const std::vector<std::string> got = PdfPageWords(file);
    ASSERT_EQ(got.size(), chosen.size());
    for (size_t k = 0; k < chosen.size(); ++k) {
      SCOPED_TRACE("page " + std::to_string(chosen[k]));
      EXPECT_EQ(Cp1251ToUtf8(got[k]), Cp1251ToUtf8(reference[static_cast<size_t>(chosen[k] - 1)]));
      for (const char* raw : {"[t]", "[tr]", "[li]", "[/l]"}) EXPECT_EQ(got[k].find(raw), std::string::npos) << raw;
    }
  }
  // No run stopped with the typesetting errors.
  static void ExpectNoStop() {
    for (const std::string& message : TestUi().Texts("message"))
      for (const char* stop : {"Процесс прерван", "Некорректный список"})
        EXPECT_EQ(message.find(stop), std::string::npos) << Cp1251ToUtf8(message);
  }
  // The pages whose first line the page before leaves inside a list, and those that begin with
  // a table's continued part.
  std::vector<int> PagesStartingInsideLists() const {
    const SpecRunState& r = SpecRun();
    std::vector<int> inside;
    int depth = 0, from = 0;
    for (int p = 1; p <= pages; ++p) {
      if (depth > 0) inside.push_back(p);
      int end = 0;
      ParseIntText(r.SpecPageStarts[p - 1], end);
      for (; from < end; ++from) {
        const std::string t = Trim(r.SpecOutputLines[from]);
        if (t.rfind("[l](", 0) == 0) ++depth;
        if (t.rfind("[/l]", 0) == 0) --depth;
      }
    }
    return inside;
  }
  std::vector<int> PagesStartingWithTableParts() const {
    const SpecRunState& r = SpecRun();
    std::vector<int> parts;
    for (int p = 2; p <= pages; ++p) {
      int start = 0;
      ParseIntText(r.SpecPageStarts[p - 2], start);
      if (start < r.SpecOutputLines.Count() && r.SpecOutputLines[start].find(" [tr](") != std::string::npos &&
          r.SpecOutputLines[start].find("[tr](1:") == std::string::npos)
        parts.push_back(p);
    }
    return parts;
  }

  TFormShowFile2* editor = nullptr;
  int pages = 0;
  std::string printed;
};

// "Только нечетные (с учетом диапазона)" and "Только четные (с учетом диапазона)" printed over
// the whole report: every page comes out once, the page printed with all the others, whatever
// the page before it left open (a list, a nested list whose end begins the page, a table going
// on). The report's pages start inside lists and with tables' continued parts on both kinds of
// page.
TEST_F(SpecSetReportPages, OddAndEvenPagesPrintThePagesOfTheirNumbers) {
  ASSERT_GE(pages, 14);
  const std::vector<int> inside = PagesStartingInsideLists(), parts = PagesStartingWithTableParts();
  for (const int parity : {0, 1}) {
    EXPECT_TRUE(std::any_of(inside.begin(), inside.end(), [parity](int p) { return p % 2 == parity; }))
        << ::testing::PrintToString(inside);
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [parity](int p) { return p % 2 == parity; }))
        << ::testing::PrintToString(parts);
  }
  TestUi().Clear();
  const std::string all = ProgramFile("все.pdf");
  Print(all);
  ASSERT_EQ(SpecPdfPageCount(all), pages);
  const std::vector<std::string> reference = PdfPageWords(all);
  for (const int select : {3, 2}) {
    SCOPED_TRACE(select == 3 ? "odd" : "even");
    const std::string file = ProgramFile(select == 3 ? "нечетные.pdf" : "четные.pdf");
    Print(file, select, "1-" + std::to_string(pages));
    std::vector<int> chosen;
    for (int p = select == 3 ? 1 : 2; p <= pages; p += 2) chosen.push_back(p);
    ExpectPagesOf(file, reference, chosen);
  }
  ExpectNoStop();
}

// A PDF file of a range holds the pages typed and no other, though lists run over their page
// ends; "Только четные (с учетом диапазона)" writes the even pages of the range. Each is the
// page of its number in the PDF of all pages.
TEST_F(SpecSetReportPages, APdfOfARangeHoldsThePagesTypedOrTheirEvenOnes) {
  ASSERT_GE(pages, 17);
  // Pages the file must cut off from their lists: a list runs over from a page typed to one not.
  const std::vector<int> inside = PagesStartingInsideLists();
  const auto typed = {3, 7, 8, 9, 17};
  EXPECT_TRUE(std::any_of(typed.begin(), typed.end(),
                          [&inside](int p) { return std::find(inside.begin(), inside.end(), p) != inside.end() ||
                                                    std::find(inside.begin(), inside.end(), p + 1) != inside.end(); }))
      << ::testing::PrintToString(inside);
  const std::string all = ProgramFile("все.pdf");
  SaveAllSpecSetPagesAsPdf(all);
  ASSERT_EQ(SpecPdfPageCount(all), pages);
  const std::vector<std::string> reference = PdfPageWords(all);
  TestUi().Clear();
  const std::string range = ProgramFile("диапазон.pdf");
  WritePdf(range, 1, "3;7-9;17");
  ExpectPagesOf(range, reference, {3, 7, 8, 9, 17});
  const std::string even = ProgramFile("четные.pdf");
  WritePdf(even, 2, "5-12");
  ExpectPagesOf(even, reference, {6, 8, 10, 12});
  ExpectNoStop();
}

}  // namespace

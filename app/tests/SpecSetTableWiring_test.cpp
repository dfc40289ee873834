// A document with a table typeset as a user does it: the ".tbl" file beside the program, the
// text opened in the editor, "Просмотр и печать" from the menu "Спецнабор", the viewer's
// "PDF-файл" for all pages. The table stands on the viewer's page with its rules, the PDF that
// poppler draws shows them, and the table editor's changed flag is cleared by the run and again
// when the viewer closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <filesystem>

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
#include "markup/FormUTable.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecViewerImage.h"

namespace fs = std::filesystem;

namespace {

// The longest run of dark pixels on one row of a grey page.
int LongestDarkRun(const QImage& image) {
  int longest = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// The text open in the editor typeset from the menu "Спецнабор" with all pages: the messages of
// the run. The hint about the formula font comes with the first run and every tenth of the
// process, counted over the whole program, whichever test makes it: it is left out.
std::vector<std::string> TypesetMessages(TFormShowFile2* editor) {
  ModalDriver driver;
  driver.Then([](QWidget* w) { qobject_cast<TFormSelectDocShow*>(w)->bbOk->click(); });
  TestUi().Clear();
  SpecCambriaHintCounter = 1;
  EXPECT_TRUE(TypesetFromMenu(editor));
  std::vector<std::string> messages = TestUi().Texts("message");
  std::erase_if(messages, [](const std::string& m) { return m.rfind("Возможно некорректное отображение символов", 0) == 0; });
  return messages;
}

TEST(SpecSetTableWiring, ATableTypesetFromTheEditorAndWrittenToPdf) {
  for (const char* tool : {"pdftoppm", "qpdf"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
  RegisterKorvixParts();
  SpecOpenPdfFile = [](const std::string&) {};
  TTableModel table;
  table.SetColCount(3);
  table.SetRowCount(2);
  table.SetFixedRows(1);
  for (int c = 0; c < 3; ++c) table.SetColWidth(c, 120);
  for (int r = 0; r < 2; ++r) table.SetRowHeight(r, 30);
  for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine})
    table.SetFlag(f, true);
  table.SetTitleText("Остатки на складах");
  table.SetCell(0, 0, "Склад");
  table.SetCell(1, 0, "Мука");
  table.SetCell(2, 0, "Сахар");
  table.SetCell(0, 1, "Север");
  table.SetCell(1, 1, "[fn](yellow)12");
  table.SetCell(2, 1, "7");
  ASSERT_TRUE(WriteFileTable(table, ProgramFile("склады.tbl")));
  const std::string source = ProgramFile("склады.txt");
  ASSERT_TRUE(WriteFileAtomic(source, "[p]Остатки месяца.[/p]\r\n[t](склады.tbl)\r\n[p]Конец отчёта.[/p]\r\n"));
  // The table editor is open with a changed table.
  TFormUTable* tableEditor = GetFormUTable();
  tableEditor->TableModified = true;

  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  ModalDriver driver;
  driver.Then([](QWidget* w) {
    auto* range = qobject_cast<TFormSelectDocShow*>(w);
    ASSERT_NE(range, nullptr);
    range->bbOk->click();
  });
  TestUi().Clear();
  ASSERT_TRUE(TypesetFromMenu(editor));
  for (const std::string& text : TestUi().Texts("message"))
    EXPECT_EQ(text.find("Процесс прерван"), std::string::npos) << Cp1251ToUtf8(text);
  EXPECT_FALSE(tableEditor->TableModified);
  // The table on the viewer's page (its title above it): its frame 360 x 60 pixels, a rule
  // between the cells of the body row, the yellow cell.
  const SpecRunState& r = SpecRun();
  EXPECT_EQ(r.TableRight - r.TableLeft, 360);
  EXPECT_EQ(r.TableBottom - r.TableTop, 60);
  EXPECT_LT(qGray(SpecViewerPages().Pixel(r.TableLeft + 60, r.TableTop)), 80);
  EXPECT_LT(qGray(SpecViewerPages().Pixel(r.TableLeft + 120, r.TableTop + 45)), 80);
  EXPECT_EQ(QColor(SpecViewerPages().Pixel(r.TableLeft + 125, r.TableTop + 35)), QColor(Qt::yellow));

  const std::string pdf = ProgramFile("склады.pdf");
  std::error_code ec;
  fs::remove(ToFsPath(pdf), ec);
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(pdf);
  FormShowFileC->tbSave->trigger();
  tableEditor->TableModified = true;
  FormShowFileC->close();
  EXPECT_FALSE(tableEditor->TableModified);
  ASSERT_TRUE(FileExists(pdf));
  const QString file = QString::fromUtf8(Cp1251ToUtf8(pdf));
  QProcess check;
  check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
  ASSERT_TRUE(check.waitForFinished(-1));
  EXPECT_EQ(check.exitCode(), 0);
  // The page as poppler draws it at 300 dpi: the table's rules run 1123 pixels (360 viewer
  // pixels) across, longer than any line of text makes dark in one row.
  QProcess render;
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), file});
  ASSERT_TRUE(render.waitForFinished(-1));
  const int longest = LongestDarkRun(QImage::fromData(render.readAllStandardOutput()));
  EXPECT_GE(longest, 1110);
  EXPECT_LE(longest, 1135);

  CloseFormUTable();
  CloseEditor(editor);
}

// A table file whose rows have more cells than its "ColCount>" names: the run warns once, naming
// the file and the first line of each such row and counting the other cells left out, and sets
// the table with its three columns.
TEST(SpecSetTableWiring, RowsWithMoreCellsThanColumnsAreNamedAndSetWithTheColumns) {
  RegisterKorvixParts();
  std::string bytes = "ColCount>3\r\nRowCount>2\r\nColWidths>120;120;120;\r\nRowHeights>30;30;\r\n";
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 6; ++col)
      bytes += std::to_string(col) + "," + std::to_string(row) + ">" +
               std::string(1, static_cast<char>('a' + row * 6 + col)) + "\r\n";
  const std::string tbl = ProgramFile("широкая.tbl");
  ASSERT_TRUE(WriteFileAtomic(tbl, bytes));
  const std::string source = ProgramFile("широкая.txt");
  ASSERT_TRUE(WriteFileAtomic(source, "[p]Перед таблицей.[/p]\r\n[t](широкая.tbl)\r\n[p]После таблицы.[/p]\r\n"));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(TypesetMessages(editor),
            std::vector<std::string>{"Файл " + tbl +
                                     "\r\nВ строках таблицы больше ячеек, чем её столбцов (ColCount>3):"
                                     "\r\nстрока 8: 3,0>d\r\nстрока 14: 3,1>j"
                                     "\r\nЕщё ячеек за последним столбцом: 4"
                                     "\r\nЯчейки за последним столбцом в таблицу не входят"});
  const SpecRunState& r = SpecRun();
  EXPECT_EQ(r.TableRight - r.TableLeft, 360);
  FormShowFileC->close();
  CloseEditor(editor);
}

// A table file of 250 rows, more than a table holds: the run says so, naming the file, the rows
// it gives, the first line of a row left out and how many were, and typesets the table with the
// rows it holds (header and rows 1 to 99, each on the PDF's pages).
TEST(SpecSetTableWiring, ATableFileLongerThanATableHoldsIsToldAndSetWithItsFirstRows) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is missing";
  RegisterKorvixParts();
  SpecOpenPdfFile = [](const std::string&) {};
  std::string bytes = "ColCount>2\r\nRowCount>250\r\nFixedRows>1\r\nColWidths>150;200;\r\nRowHeights>";
  for (int row = 0; row < 250; ++row) bytes += "24;";
  bytes += "\r\n";
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 250; ++row)
      bytes += std::to_string(col) + "," + std::to_string(row) + ">" +
               (col == 0 ? "Строка " + std::to_string(row) : std::string("Склад")) + "\r\n";
  const std::string tbl = ProgramFile("длинная.tbl");
  ASSERT_TRUE(WriteFileAtomic(tbl, bytes));
  const std::string source = ProgramFile("длинная.txt");
  ASSERT_TRUE(WriteFileAtomic(source, "[p]Перед таблицей.[/p]\r\n[t](длинная.tbl)\r\n[p]После таблицы.[/p]\r\n"));
  TFormShowFile2* editor = ShowInEditor(source);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(TypesetMessages(editor), std::vector<std::string>{"Файл " + tbl +
                                               "\r\nСтрок в файле таблицы больше, чем в неё входит (RowCount>250; не более 100):"
                                               "\r\nстрока 106: 0,100>Строка 100\r\nСтрок, не вошедших в таблицу: 150"});
  const std::string pdf = ProgramFile("длинная.pdf");
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(pdf);
  FormShowFileC->tbSave->trigger();
  ASSERT_TRUE(FileExists(pdf));
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {ToQt(pdf), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(-1));
  const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (int row = 1; row <= 99; ++row)
    EXPECT_TRUE(words.contains(QStringLiteral("Строка %1 ").arg(row))) << row;
  EXPECT_FALSE(words.contains(QStringLiteral("Строка 100")));
  EXPECT_TRUE(words.contains(QStringLiteral("После таблицы.")));
  FormShowFileC->close();
  CloseEditor(editor);
}

}  // namespace

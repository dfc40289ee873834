// The PDF merge window: [FileMerge] read into the grid and written back when it is freed, the
// file choices and row buttons, and a merge through Ghostscript that reports its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "support/PdfReaders.h"
#include "typeset/FormFileMerge.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Column(const QTableWidget* grid, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid->rowCount(); ++row) cells.push_back(grid->item(row, column) ? FromQt(grid->item(row, column)->text()) : "");
  return cells;
}

class FormFileMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "merge docs/";
    fs::remove_all(ToFsPath(dir));
    fs::create_directories(ToFsPath(dir));
    TestUi().Clear();
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.EraseSection("FileMerge");
    ini.WriteInteger("FileMerge", "FileCount", 4);
    ini.WriteString("FileMerge", "InpDir", dir);
    ini.WriteString("FileMerge", "Opf0", "all.pdf");
    ini.WriteString("FileMerge", "Opf1", "первая часть.pdf");
    ini.WriteString("FileMerge", "Opf2", "b.pdf");
  }
  void TearDown() override { FreeFormFileMerge(); }
  std::string dir;
};

TEST_F(FormFileMergeTest, ListFromSettingsEditedAndWrittenBack) {
  TFormFileMerge* w = GetFormFileMerge();
  EXPECT_EQ(FromQt(w->windowTitle()), "Объединение PDF фaйлов заданного списка");
  EXPECT_EQ(FromQt(w->edInpdir->text()), dir);
  EXPECT_EQ(FromQt(w->edOutfile->text()), "all.pdf");
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "b.pdf", ""}));
  EXPECT_EQ(Column(w->sgTab, 0), (std::vector<std::string>{"1", "2", ""}));

  // A file chosen in the open dialog goes to the end, then into the row with the cursor.
  TestUi().files.push_back(dir + "c.pdf");
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "b.pdf", "c.pdf", ""}));
  w->cmbRegim->setCurrentIndex(1);
  w->sgTab->setCurrentCell(1, 1);
  TestUi().files.push_back(dir + "d.pdf");
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "d.pdf", "c.pdf", ""}));
  QTest::mouseClick(w->bbInsert, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "", "d.pdf", "c.pdf", ""}));
  QTest::mouseClick(w->bbDelet, Qt::LeftButton);
  w->sgTab->setCurrentCell(2, 1);
  QTest::mouseClick(w->bbRow, Qt::LeftButton);
  EXPECT_EQ(Column(w->sgTab, 1), (std::vector<std::string>{"первая часть.pdf", "d.pdf", "", ""}));

  // Without a folder the choice is refused.
  QTest::mouseClick(w->bbDir, Qt::LeftButton);
  QTest::mouseClick(w->bbSelOutfile, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Каталог не задан"});

  FreeFormFileMerge();
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadInteger("FileMerge", "FileCount", 0), 5);
  EXPECT_EQ(ini.ReadString("FileMerge", "InpDir", "?"), "");
  EXPECT_EQ(ini.ReadString("FileMerge", "Opf2", "?"), "d.pdf");
}

TEST_F(FormFileMergeTest, MergeReportsItsEnd) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 3);
  TFormFileMerge* w = GetFormFileMerge();
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  ASSERT_NE(w->Merge(), nullptr);
  ASSERT_TRUE(w->Merge()->waitForFinished(60000));
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Объединение PDF файлов закончено: all.pdf");
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "5");
  EXPECT_TRUE(TestUi().Texts("message").empty());

  // A listed file that is not there: Ghostscript's complaint is shown.
  TestUi().files.push_back(dir + "missing.pdf");
  QTest::mouseClick(w->bbSelInpfile, Qt::LeftButton);
  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  ASSERT_NE(w->Merge(), nullptr);
  w->Merge()->waitForFinished(60000);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message")[0].rfind("Ошибка объединения PDF файлов:\r\n", 0), 0u);
}

// Esc while the merge's pages are counted (a counting program that does not end stands in for
// a large file): the window says the count was stopped; the next merge starts and ends as usual.
TEST_F(FormFileMergeTest, EscStopsTheCountAfterTheMerge) {
  MakeTestPdf(dir + "первая часть.pdf", 2);
  MakeTestPdf(dir + "b.pdf", 1);
  const std::string bin = ProgramDir() + "slow bin/";
  fs::create_directories(ToFsPath(bin));
  ASSERT_TRUE(WriteFileAtomic(bin + "pdfinfo", "#!/bin/sh\nexec sleep 120\n"));
  fs::permissions(ToFsPath(bin + "pdfinfo"), fs::perms::owner_all);
  TFormFileMerge* w = GetFormFileMerge();
  {
    const ScopedEnv slow("PATH", ToFsPath(bin).string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    TestUi().escAfter = 3;
    QTest::mouseClick(w->bbRun, Qt::LeftButton);
    ASSERT_NE(w->Merge(), nullptr);
    w->Merge()->waitForFinished(60000);
  }
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Ошибка объединения PDF файлов:\r\nПроверка числа страниц прервана по Esc"});
  EXPECT_EQ(PdfInfo(ToFsPath(dir + "all.pdf").string(), "Pages"), "3");

  QTest::mouseClick(w->bbRun, Qt::LeftButton);
  ASSERT_NE(w->Merge(), nullptr);
  ASSERT_TRUE(w->Merge()->waitForFinished(60000));
  EXPECT_EQ(FromQt(w->sbMesg->currentMessage()), "Объединение PDF файлов закончено: all.pdf");
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
}

}  // namespace

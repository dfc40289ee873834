// The print previews as an editor user meets them in the program: "Предварительный просмотр"
// of the File menu (and the design window's "Установить && Просмотреть") shows the pages in the
// editor's pane, the page-turning items and the page number work, a click on the page opens the
// page view and its keys scroll it, and Esc gives the file back with the editing commands. No
// file or a binary file is refused; the zoom field takes digits only.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2Print.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "foundation/FormShowFile1.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/SpecPrinter.h"
#include "typeset/TextPreview.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

class PrintPreviewWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    TextPrint = TTextPrintState{};
    PreviewState = TPreviewState{};
  }
  void TearDown() override {
    if (FormShowFile2) {
      StrucRec.Modified = false;
      delete FormShowFile2;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The editor shown with a text of the given lines, the pane of a known size.
  TFormShowFile2* Editor(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "Строка номер " + std::to_string(i) + " текста для печати\r\n";
    file = ProgramFile("preview.txt");
    EXPECT_TRUE(WriteFileAtomic(file, text));
    EXPECT_TRUE(OpenFileInEditor(file, false));
    TFormShowFile2* e = FormShowFile2;
    e->resize(1000, 700);
    e->show();
    e->activateWindow();
    QApplication::setActiveWindow(e);
    EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    return e;
  }
  static QAction* Item(TFormShowFile2* e, const char* name) {
    return e->findChild<QAction*>(QLatin1String(name)) ? e->findChild<QAction*>(QLatin1String(name)) : e->Action(name);
  }
  static std::vector<std::string> Messages() { return TestUi().Texts("message"); }
  std::string file;
};

TEST_F(PrintPreviewWiring, OnePagePageViewAndBack) {
  TFormShowFile2* e = Editor(400);
  const size_t size = StrucRec.Pieces.Size();
  ASSERT_TRUE(Item(e, "aPrev")->isEnabled());
  ASSERT_FALSE(Item(e, "hmPrintPreview1")->isEnabled());
  Item(e, "aPgOne")->trigger();
  ASSERT_EQ(StrucRec.ViewMode, 6);
  const int pages = StrucRec.PageCount;
  ASSERT_GE(pages, 3);
  EXPECT_EQ(e->PanelText(4), "Возврат в редактор - ESC");
  EXPECT_FALSE(e->Action("aSave")->isEnabled());
  EXPECT_FALSE(e->Action("aCut")->isEnabled());
  EXPECT_TRUE(Item(e, "aPrev")->isEnabled());
  EXPECT_TRUE(Item(e, "hmPrintPreview1")->isEnabled());
  EXPECT_FALSE(Item(e, "aPrevb")->isEnabled());
  EXPECT_TRUE(Item(e, "aPrevf")->isEnabled());
  // Page turning and page N (bad numbers change nothing).
  Item(e, "aPrevf")->trigger();
  EXPECT_EQ(PreviewState.PrintCurrentPage, 2);
  EXPECT_TRUE(Item(e, "aPrevb")->isEnabled());
  for (const std::string& bad : {std::string("0"), std::string("x3"), std::to_string(pages + 1)}) {
    TestUi().Clear();
    TestUi().inputs.push_back(bad);
    Item(e, "hmPrintPreview1")->trigger();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Неверно задан номер страницы"}) << bad;
    EXPECT_EQ(PreviewState.PrintCurrentPage, 2);
  }
  TestUi().inputs.push_back(std::to_string(pages));
  Item(e, "hmPrintPreview1")->trigger();
  EXPECT_EQ(PreviewState.PrintCurrentPage, pages);
  EXPECT_FALSE(Item(e, "aPrevf")->isEnabled());
  // A click low on the page: the page view at the last quarter; its keys scroll it.
  const QRect page = PreviewState.PreviewPageRect;
  QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, QPoint(page.center().x(), page.bottom() - 3));
  ASSERT_EQ(StrucRec.ViewMode, 7);
  EXPECT_EQ(PreviewState.PageViewFirstLine, 3 * (TextPrint.FullPageLines / 4) + 1);
  EXPECT_EQ(e->sbVer->value(), PreviewState.PageViewFirstLine);
  QTest::keyClick(e, Qt::Key_Home);
  EXPECT_EQ(PreviewState.PageViewFirstLine, 1);
  QTest::keyClick(e, Qt::Key_Down);
  EXPECT_EQ(PreviewState.PageViewFirstLine, 2);
  QTest::keyClick(e, Qt::Key_End);
  EXPECT_EQ(PreviewState.PageViewFirstLine, TextPrint.FullPageLines);
  // A click returns to the preview; Esc gives the file back as it was.
  QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(StrucRec.ViewMode, 6);
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_EQ(StrucRec.OpenRequest, -1);
  EXPECT_EQ(StrucRec.Pieces.Size(), size);
  EXPECT_TRUE(e->Action("aSave")->isEnabled());
  EXPECT_FALSE(Item(e, "aPrevf")->isEnabled());
  EXPECT_FALSE(Item(e, "hmPrintPreview1")->isEnabled());
  EXPECT_EQ(e->PanelText(4), "");
  EXPECT_EQ(StrucRec.FileName, file);
}

TEST_F(PrintPreviewWiring, MiniatureGridFromTheZoomFieldAndTheDesignWindow) {
  TFormShowFile2* e = Editor(1200);
  auto* zoom = e->findChild<QLineEdit*>(QStringLiteral("edPrev"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(FromQt(zoom->text()), "70%");
  // Letters are dropped; the field keeps its "%".
  zoom->setFocus();
  zoom->selectAll();
  QTest::keyClicks(zoom, QStringLiteral("a5"));
  EXPECT_EQ(FromQt(zoom->text()), "5%");
  EXPECT_EQ(TestUi().Texts("beep").size(), 1u);
  zoom->setText(QStringLiteral("60%"));
  Item(e, "aPgMlt")->trigger();
  ASSERT_EQ(StrucRec.ViewMode, 6);
  EXPECT_EQ(PreviewState.PreviewZoom, 40);
  const int places = PreviewState.PreviewSlotCount;
  ASSERT_GT(places, 0);
  ASSERT_GT(StrucRec.PageCount, places);
  Item(e, "aPrevf")->trigger();
  EXPECT_EQ(PreviewState.PreviewFirstPage, 1 + places);
  // A miniature opens its page in the page view; the grid comes back as it was.
  const QImage grid = e->Renderer().Image().copy();
  const QPoint second = PreviewState.PreviewPagePositions[1];
  QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, second + QPoint(5, 5));
  ASSERT_EQ(StrucRec.ViewMode, 7);
  EXPECT_EQ(PreviewState.PrintCurrentPage, 2 + places);
  QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(e->Renderer().Image(), grid);
  QTest::keyClick(e, Qt::Key_Escape);
  ASSERT_EQ(StrucRec.ViewMode, 0);
  // The design window's "Установить && Просмотреть" enters the preview in the mode chosen last.
  TFormDesignListPrint* design = GetFormDesignListPrint();
  design->show();
  design->bbSetupShow->click();
  EXPECT_EQ(StrucRec.ViewMode, 6);
  EXPECT_GE(PreviewState.PreviewSlotCount, 0);
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  static_cast<QDialog*>(design)->done(mrAbort);

  if (const char* shot = std::getenv("KORVIX_SCREENSHOT")) {
    const std::string view = std::getenv("KORVIX_SCREENSHOT_VIEW") ? std::getenv("KORVIX_SCREENSHOT_VIEW") : "";
    Item(e, view == "grid" ? "aPgMlt" : "aPgOne")->trigger();
    if (view == "pageview") {
      const QRect page = PreviewState.PreviewPageRect;
      QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, page.center() - QPoint(0, page.height() / 4));
    }
    QTest::qWait(300);
    e->grab().save(QString::fromLocal8Bit(shot));
  }
}

// A KOI8-R or 866 file prints and previews the characters it holds: its box drawing, blocks and
// signs are in the PDF the print command writes (as poppler reads them), and its preview page and
// page view are those of the same text in the other code page.
TEST_F(PrintPreviewWiring, AKoiOrDosFilePrintsAndPreviewsTheCharactersItHolds) {
  const std::string text = reinterpret_cast<const char*>(u8"┌──┐ Кот ░▒▓\r\n│Ёж│ └─┘ ■√\r\n");
  std::map<std::string, QImage> previews, pageViews;
  for (const auto& [action, codec] : {std::pair{"aKOI8r", "KOI8-R"}, std::pair{"aDOS", "CP866"}}) {
    SCOPED_TRACE(codec);
    // The same name in two folders: the pages' footers name the file.
    fs::create_directories(ToFsPath(ProgramFile(codec)));
    file = ProgramFile(std::string(codec) + "/box.txt");
    ASSERT_TRUE(WriteFileAtomic(file, Iconv(text, "UTF-8", codec)));
    ASSERT_TRUE(OpenFileInEditor(file, false));
    TFormShowFile2* e = FormShowFile2;
    e->resize(1000, 700);
    e->show();
    e->Action(action)->trigger();
    const std::string pdf = ProgramFile(std::string(codec) + "/box.pdf");
    PrintDialogSlot = [pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQt(pdf));
      return true;
    };
    Item(e, "aPrnt")->trigger();
    PrintDialogSlot = nullptr;
    const std::string read = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ToQt(pdf), QStringLiteral("-")}, "");
    for (const char8_t* line : {u8"┌──┐ Кот ░▒▓", u8"│Ёж│ └─┘ ■√"}) {
      const std::string printed = reinterpret_cast<const char*>(line);
      EXPECT_NE(read.find(printed), std::string::npos) << read;
    }
    Item(e, "aPgOne")->trigger();
    ASSERT_EQ(StrucRec.ViewMode, 6);
    previews[action] = e->Renderer().Image().copy();
    const QRect page = PreviewState.PreviewPageRect;
    QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, QPoint(page.center().x(), page.top() + 3));
    ASSERT_EQ(StrucRec.ViewMode, 7);
    pageViews[action] = e->Renderer().Image().copy();
    QTest::mouseClick(e->pbInfo, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::keyClick(e, Qt::Key_Escape);
    ASSERT_EQ(StrucRec.ViewMode, 0);
  }
  EXPECT_EQ(previews["aKOI8r"], previews["aDOS"]);
  EXPECT_EQ(pageViews["aKOI8r"], pageViews["aDOS"]);
}

TEST_F(PrintPreviewWiring, NoFileAndBinaryFilesAreRefused) {
  TFormShowFile2* e = Editor(10);
  StrucRec.IsBinary = true;
  TestUi().Clear();
  Item(e, "aPgOne")->trigger();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Файл ", 0), 0u);
  EXPECT_NE(Messages()[0].find(" двоичный"), std::string::npos);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  StrucRec.IsBinary = false;
  const std::string name = StrucRec.FileName;
  StrucRec.FileName.clear();
  TestUi().Clear();
  Item(e, "aPrev")->trigger();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет файла показа"});
  StrucRec.FileName = name;
}

}  // namespace

// The page setup of the printer as the editor's "Параметры принтера ..." opens it: the PDF-file
// printer (the one printer of a machine without the system's printers) gets the program's own
// dialog, with no complaint of Qt's page dialog on the console; its paper and orientation go
// onto the printer on OK and nowhere on Cancel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormPageSetup.h"
#include "typeset/SpecPrinter.h"

namespace {

std::vector<std::string> g_console;
// What Qt writes on the console, but the offscreen platform's own note on fixed-size windows
// (the xcb platform of a user's desktop has none).
void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (!text.contains(QStringLiteral("propagateSizeHints"))) g_console.push_back(text.toStdString());
}

class PageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_console.clear();
    previous_ = qInstallMessageHandler(Record);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  // The next modal window as the program's page setup (any other is closed and fails the test).
  void Then(const std::function<void(TFormPageSetup*)>& action) {
    driver.Then([action](QWidget* w) {
      auto* d = qobject_cast<TFormPageSetup*>(w);
      if (!d) {
        ADD_FAILURE() << "another page dialog: " << w->metaObject()->className();
        if (auto* other = qobject_cast<QDialog*>(w)) other->reject();
        return;
      }
      action(d);
    });
  }
  QPrinter printer{QPrinter::HighResolution};
  QtMessageHandler previous_ = nullptr;
  ModalDriver driver;
};

int PaperItem(TFormPageSetup* d, QPageSize::PageSizeId id) {
  const auto& sizes = d->Sizes();
  return static_cast<int>(std::find(sizes.begin(), sizes.end(), id) - sizes.begin());
}

TEST_F(PageSetupTest, ThePdfPrintersPaperAndOrientationChosenWithoutConsoleNoise) {
  Then([](TFormPageSetup* d) {
    EXPECT_EQ(FromQt(d->windowTitle()), "Параметры страницы");
    EXPECT_EQ(FromQt(d->cmbPaper->currentText()), "A4 (210 x 297 мм)");
    EXPECT_EQ(d->rgOrientation->ItemIndex(), 0);
    d->cmbPaper->setCurrentIndex(PaperItem(d, QPageSize::Letter));
    QRadioButton* landscape = d->rgOrientation->Item(1);
    QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
    QTest::mouseClick(d->bbOk, Qt::LeftButton);
  });
  EXPECT_TRUE(PageSetupDialogSlot(printer));
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  // The page the printing measures is the chosen one, turned.
  EXPECT_GT(printer.width(), printer.height());
  EXPECT_NEAR(printer.width() / static_cast<double>(printer.resolution()), 11.0, 0.01);

  // Opened again it shows what the printer has; Cancel changes nothing.
  Then([](TFormPageSetup* d) {
    EXPECT_EQ(d->cmbPaper->currentIndex(), PaperItem(d, QPageSize::Letter));
    EXPECT_EQ(d->rgOrientation->ItemIndex(), 1);
    d->cmbPaper->setCurrentIndex(PaperItem(d, QPageSize::A3));
    d->rgOrientation->SetItemIndex(0);
    QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(PageSetupDialogSlot(printer));
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(g_console, std::vector<std::string>{});
}

}  // namespace

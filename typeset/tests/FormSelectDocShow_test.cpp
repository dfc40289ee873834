// The page-range dialog as the typesetting run asks it (AskDocumentPageRange), driven with keys
// and mouse: all pages or a range, the page count inserted at the caret, the range field's
// filter, the status warning, the choice kept into the next run, and every other way of closing
// it counting as Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <string>
#include <vector>

#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/SpecParams.h"

namespace {

TFormSelectDocShow* Dialog(QWidget* w) { return qobject_cast<TFormSelectDocShow*>(w); }
std::string Text(const QLineEdit* e) { return FromQt(e->text()); }
void ClickItem(TRadioGroup* g, int item) {
  QRadioButton* b = g->Item(item);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));  // on its box
}

class PageRangeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { SpecShowChoice = TSpecShowChoice(); }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    FreeFormSelectDocShow();
    EXPECT_EQ(FormSelectDocShow, nullptr);
  }
  ModalDriver driver;
};

TEST_F(PageRangeDialogTest, ARangeCompletedWithThePageCountAndKeptForTheNextRun) {
  driver.Then([](QWidget* w) {
    TFormSelectDocShow* d = Dialog(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(FromQt(d->windowTitle()), "Установка страниц документа для показа");
    EXPECT_EQ(Text(d->edInfoDocPages), "12");
    EXPECT_FALSE(d->edInfoDocPages->isEnabled());
    EXPECT_EQ(d->rgSelectSpan->ItemIndex(), 0);
    EXPECT_FALSE(d->edSpan->isEnabled());
    EXPECT_FALSE(d->bbToDiap->isVisible());
    EXPECT_TRUE(d->sbMesg->currentMessage().isEmpty());
    ClickItem(d->rgSelectSpan, 1);
    EXPECT_TRUE(d->edSpan->isEnabled());
    EXPECT_TRUE(d->bbToDiap->isVisible());
    EXPECT_TRUE(d->bbClear->isVisible());
    EXPECT_EQ(FromQt(d->sbMesg->currentMessage()), "При задании диапазона возможна некорректность изображения!");
    // A blank and a letter are dropped with a beep; the example's blanks cannot be typed.
    TypeText(d->edSpan, "5 x-");
    EXPECT_EQ(Text(d->edSpan), "5-");
    EXPECT_EQ(TestUi().Texts("beep").size(), 2u);
    QTest::mouseClick(d->bbToDiap, Qt::LeftButton);
    EXPECT_EQ(Text(d->edSpan), "5-12");
    EXPECT_TRUE(d->bbOk->hasFocus());
    EXPECT_EQ(SpecShowChoice.SelectSpan, 1);
    EXPECT_EQ(SpecShowChoice.Span, "5-12");
    QTest::keyClick(d->bbOk, Qt::Key_Return);
  });
  std::string range;
  EXPECT_TRUE(AskDocumentPageRange(12, range));
  EXPECT_EQ(range, "5-12");
  EXPECT_EQ(SpecShowChoice.PageCount, 12);  // what the parameters window shows

  // The next run offers the same choice; the count goes in at the caret, here the front.
  driver.Then([](QWidget* w) {
    TFormSelectDocShow* d = Dialog(w);
    EXPECT_EQ(Text(d->edInfoDocPages), "3");
    EXPECT_EQ(d->rgSelectSpan->ItemIndex(), 1);
    EXPECT_EQ(Text(d->edSpan), "5-12");
    d->edSpan->setFocus();
    QTest::keyClick(d->edSpan, Qt::Key_Home);
    QTest::mouseClick(d->bbToDiap, Qt::LeftButton);
    EXPECT_EQ(Text(d->edSpan), "35-12");
    QTest::mouseClick(d->bbClear, Qt::LeftButton);
    EXPECT_EQ(Text(d->edSpan), "");
    TypeText(d->edSpan, "1;3");
    QTest::mouseClick(d->bbOk, Qt::LeftButton);
  });
  EXPECT_TRUE(AskDocumentPageRange(3, range));
  EXPECT_EQ(range, "1;3");
}

TEST_F(PageRangeDialogTest, AllPagesEmptiesTheRangeAndOtherClosesCancel) {
  driver
      .Then([](QWidget* w) {
        TFormSelectDocShow* d = Dialog(w);
        ClickItem(d->rgSelectSpan, 1);
        TypeText(d->edSpan, "2-4");
        ClickItem(d->rgSelectSpan, 0);
        EXPECT_EQ(Text(d->edSpan), "");
        EXPECT_FALSE(d->edSpan->isEnabled());
        EXPECT_FALSE(d->bbClear->isVisible());
        EXPECT_TRUE(d->sbMesg->currentMessage().isEmpty());
        QTest::mouseClick(d->bbOk, Qt::LeftButton);
      })
      .Then([](QWidget* w) { w->close(); })  // the close box
      .Then([](QWidget* w) {
        TFormSelectDocShow* d = Dialog(w);
        ClickItem(d->rgSelectSpan, 1);
        TypeText(d->edSpan, "7");
        QTest::keyClick(d, Qt::Key_Escape);
      });
  std::string range = "old";
  EXPECT_TRUE(AskDocumentPageRange(5, range));
  EXPECT_EQ(range, "");  // all pages
  EXPECT_EQ(SpecShowChoice.SelectSpan, 0);
  EXPECT_FALSE(AskDocumentPageRange(5, range));
  EXPECT_FALSE(AskDocumentPageRange(5, range));
  // Cancelled, the window still holds what was chosen for the next run.
  EXPECT_EQ(SpecShowChoice.SelectSpan, 1);
  EXPECT_EQ(SpecShowChoice.Span, "7");
  EXPECT_EQ(Text(FormSelectDocShow->edSpan), "7");
}

// "В заданном диапазоне" with nothing typed is no choice of every page: "Ok!" and Enter ask for
// the range and the window stays until it is given.
TEST_F(PageRangeDialogTest, AnEmptyRangeIsAskedFor) {
  driver.Then([](QWidget* w) {
    TFormSelectDocShow* d = Dialog(w);
    ClickItem(d->rgSelectSpan, 1);
    QTest::mouseClick(d->bbOk, Qt::LeftButton);
    TypeText(d->edSpan, " ");  // dropped: still nothing
    QTest::keyClick(d->edSpan, Qt::Key_Return);
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>(2, "Задайте диапазон страниц"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->edSpan->hasFocus());
    TypeText(d->edSpan, "2;4");
    QTest::keyClick(d->edSpan, Qt::Key_Return);
  });
  std::string range;
  EXPECT_TRUE(AskDocumentPageRange(6, range));
  EXPECT_EQ(range, "2;4");
}

}  // namespace

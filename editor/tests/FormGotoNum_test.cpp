// The go-to dialog driven offscreen through its named controls over the editor window: the
// ranges shown, bad numbers refused with their warnings and the dialog shown again with nothing
// moved, each "Перейти" landing and closing with OK, Enter in the line edit going to the line
// and leaving the dialog open, a one-line file, and the go-to with no file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "editor/FormGotoNum.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/TestFiles.h"
#include "support/EditorWindowTesting.h"

namespace {

std::string Lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "строка " + std::to_string(i) + "\r\n";
  return text;
}

ModalDriver::Action Type(QLineEdit* TFormGotoNum::*edit, const char* text, QPushButton* TFormGotoNum::*button) {
  return [=](QWidget* w) {
    auto* f = static_cast<TFormGotoNum*>(w);
    (f->*edit)->setText(ToQt(text));
    (f->*button)->click();
  };
}

ModalDriver::Action Leave() {
  return [](QWidget* w) { static_cast<TFormGotoNum*>(w)->bbCancelStruc->click(); };
}

class GotoDialog : public EditorWindowTest {};

}  // namespace

TEST_F(GotoDialog, RangesAndEachGotoLands) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("sixty.txt", Lines(60))));
  std::string dpz1, dpz2;
  bool contabEnabled = true;
  ModalDriver driver;
  driver.Then([&](QWidget* wnd) {
    auto* f = static_cast<TFormGotoNum*>(wnd);
    dpz1 = FromQt(f->lbDpz1->text());
    dpz2 = FromQt(f->lbDpz2->text());
    contabEnabled = f->bbRunContab->isEnabled();
    f->edLineNum->setText(QStringLiteral("45"));
    f->bbRunLineNum->click();
  });
  w->Action("aGoto")->trigger();
  EXPECT_EQ(dpz1, "1 - 60");
  const TPos size = StrucRec.Pieces.Size();
  EXPECT_EQ(dpz2, ByteRangeText(size));
  EXPECT_FALSE(contabEnabled);  // no ">" line: no context table
  EXPECT_EQ(StrucRec.TopLine, 45);
  EXPECT_EQ(FormGotoNum, nullptr);  // freed after OK

  driver.Then(Type(&TFormGotoNum::edByteNum, "$0A", &TFormGotoNum::bbRunByteNum));
  w->Action("aGoto")->trigger();
  EXPECT_EQ(StrucRec.TopLine, 2);
  EXPECT_EQ(w->PanelText(4), "");
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(driver.Left(), 0u);
}

// Bad numbers: the warning, the dialog again (Ignore) with the typed text kept, nothing moved.
TEST_F(GotoDialog, BadNumbersAreRefusedAndTheDialogComesBack) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("twenty.txt", Lines(20))));
  struct Case {
    QLineEdit* TFormGotoNum::*edit;
    QPushButton* TFormGotoNum::*button;
    const char* text;
    const char* message;
  } cases[] = {
      {&TFormGotoNum::edLineNum, &TFormGotoNum::bbRunLineNum, "", "Ошибка в числовом параметре"},
      {&TFormGotoNum::edLineNum, &TFormGotoNum::bbRunLineNum, "1x", "Ошибка в числовом параметре"},
      {&TFormGotoNum::edLineNum, &TFormGotoNum::bbRunLineNum, "0", "Это число вне данного диапазона"},
      {&TFormGotoNum::edLineNum, &TFormGotoNum::bbRunLineNum, "21", "Это число вне данного диапазона"},
      {&TFormGotoNum::edLineNum, &TFormGotoNum::bbRunLineNum, "99999999999999999999",
       "Это число вне данного диапазона"},
      {&TFormGotoNum::edByteNum, &TFormGotoNum::bbRunByteNum, "$", "Ошибка в числовом параметре"},
      {&TFormGotoNum::edByteNum, &TFormGotoNum::bbRunByteNum, "$FFFF", "Это число вне данного диапазона"},
      {&TFormGotoNum::edBrLineNum, &TFormGotoNum::bbRunbrLineNum, "-3", "Ошибка в числовом параметре"},
      {&TFormGotoNum::edBrLineNum, &TFormGotoNum::bbRunbrLineNum, "999", "Это число вне данного диапазона"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    std::string kept;
    ModalDriver driver;
    driver.Then(Type(c.edit, c.text, c.button)).Then([&](QWidget* wnd) {
      kept = FromQt((static_cast<TFormGotoNum*>(wnd)->*c.edit)->text());
      Leave()(wnd);
    });
    w->Action("aGoto")->trigger();
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(kept, c.text);
    EXPECT_EQ(StrucRec.TopLine, 1) << c.text;
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(FormGotoNum, nullptr);
  }
}

// Enter in the line edit goes to the line and leaves the dialog open; "Выйти" then closes it.
TEST_F(GotoDialog, EnterInTheLineEditStaysOpen) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("enter.txt", Lines(30))));
  int topWhileOpen = 0;
  bool stillShown = false;
  ModalDriver driver;
  driver.Then([&](QWidget* wnd) {
    auto* f = static_cast<TFormGotoNum*>(wnd);
    f->edLineNum->setText(QStringLiteral("12"));
    QTest::keyClick(f->edLineNum, Qt::Key_Return);
    topWhileOpen = static_cast<int>(StrucRec.TopLine);
    stillShown = f->isVisible();
    f->bbCancelStruc->click();
  });
  w->Action("aGoto")->trigger();
  EXPECT_EQ(topWhileOpen, 12);
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(StrucRec.TopLine, 12);
}

// A query file: the context-table row reaches its name line; rows with a "!" search are skipped.
TEST_F(GotoDialog, ContextTableRow) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("query.txt",
                                    "заголовок\r\n>\r\nимя1\r\n!а\r\nб\r\n\r\nимя2\r\nв\r\nг\r\n\r\n"
                                    "имя3\r\nд\r\nе\r\n\r\n")));
  std::string dpz3;
  ModalDriver driver;
  driver.Then([&](QWidget* wnd) {
    auto* f = static_cast<TFormGotoNum*>(wnd);
    dpz3 = FromQt(f->lbDpz3->text());
    EXPECT_EQ(QApplication::focusWidget(), f->edContabNum);
    f->edContabNum->setText(QStringLiteral("2"));
    f->bbRunContab->click();
  });
  w->Action("aGoto")->trigger();
  EXPECT_EQ(dpz3, "1 - 3");
  EXPECT_EQ(StrucRec.TopLine, 11);
}

TEST_F(GotoDialog, OneLineFileAndNoFile) {
  TestUi().Clear();
  w->Action("aGoto")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Нет файла показа"});
  EXPECT_EQ(FormGotoNum, nullptr);

  ASSERT_TRUE(w->ShowFile(WriteProgramFile("one.txt", "единственная строка")));
  bool lineEnabled = true, byteFocused = false;
  ModalDriver driver;
  driver.Then([&](QWidget* wnd) {
    auto* f = static_cast<TFormGotoNum*>(wnd);
    lineEnabled = f->bbRunLineNum->isEnabled() || f->edLineNum->isEnabled();
    byteFocused = QApplication::focusWidget() == f->edByteNum;
    Leave()(wnd);
  });
  w->Action("aGoto")->trigger();
  EXPECT_FALSE(lineEnabled);
  EXPECT_TRUE(byteFocused);
}

// The calendar and the font symbol table offscreen: the texts of a chosen date, the exclusive
// month forms and the delimiter, the refused dates, the delimiter kept in the settings; the
// symbol grid and its collector, the hints of its truncated texts and its long hints; both
// opened from the editor putting their text on the clipboard only, which the user's paste then
// writes once into a KOI8-R file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "editor/FormCalend.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "foundation/CodeTables.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

using Texts = std::vector<std::string>;

class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    TestUi().Clear();
    f = GetFormCalend();
    f->show();
  }
  void TearDown() override {
    if (FormCalend) FormCalend->done(mrAbort);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Choose(int year, int month, int day) {
    f->seYear->setValue(year);
    f->seMnth->setValue(month);
    f->seDate->setValue(day);
  }
  std::string Field(QLineEdit* e) const { return FromQt(e->text()); }
  TFormCalend* f = nullptr;
};

}  // namespace

TEST_F(Calendar, TheChosenDateInWordsOrDigits) {
  Choose(2024, 3, 7);
  EXPECT_EQ(Field(f->edDat1), "07 марта 2024 г.");
  EXPECT_EQ(Field(f->edDat2), "");
  EXPECT_EQ(Field(f->edDat3), "четверг");
  EXPECT_FALSE(f->edDelim->isVisibleTo(f));
  // "месяц цифрами" takes the place of "месяц прописью", with its delimiter.
  f->cbDat2->click();
  EXPECT_FALSE(f->cbDat1->isChecked());
  EXPECT_TRUE(f->edDelim->isVisibleTo(f));
  f->edDelim->setText(QStringLiteral("/"));
  EXPECT_EQ(Field(f->edDat1), "");
  EXPECT_EQ(Field(f->edDat2), "07/03/2024");
  f->cbDat3->click();
  EXPECT_EQ(Field(f->edDat3), "");
  f->bbCopy->click();
  EXPECT_EQ(TestUi().clipboard, "07/03/2024");
  // Back to the words, with the weekday after ", ".
  f->cbDat1->click();
  f->cbDat3->click();
  f->bbCopy->click();
  EXPECT_EQ(TestUi().clipboard, "07 марта 2024 г., четверг");
  // The delimiter stays in the settings when the editor shuts the calendar down.
  f->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("Calend", "Delim", ""), "/");
  TFormCalend* again = GetFormCalend();
  EXPECT_EQ(FromQt(again->edDelim->text()), "/");
  TIniFile(ProgramFile("Korvix.ini")).WriteString("Calend", "Delim", ".");
}

TEST_F(Calendar, DaysOfTheMonthAndTheDatesRefused) {
  Choose(2024, 2, 1);
  EXPECT_EQ(f->seDate->maximum(), 29);
  f->seYear->setValue(2023);
  EXPECT_EQ(f->seDate->maximum(), 28);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // 31 March, then April: the month is refused and the texts stay those of the last good date.
  Choose(2023, 3, 31);
  f->seMnth->setValue(4);
  EXPECT_EQ(TestUi().Texts("message"), Texts{"Неверно задан месяц"});
  EXPECT_EQ(Field(f->edDat1), "31 марта 2023 г.");
  // 29 February of 1900: the day limit allows it, the date does not exist.
  f->seDate->setValue(1);
  Choose(1900, 2, 28);
  TestUi().Clear();
  f->seDate->setValue(29);
  EXPECT_EQ(TestUi().Texts("message"), Texts{"Неверно задана дата"});
}

TEST(SymbolTable, TheGridAndTheCollector) {
  TFormTabSymbFonts* f = GetFormTabSymbFonts();
  // Row r, column c holds code 32 r + c.
  EXPECT_EQ(FromQt(f->sgTabSymb->item(1, 0)->text()), " ");
  EXPECT_EQ(FromQt(f->sgTabSymb->item(7, 31)->text()), "я");
  EXPECT_EQ(FromQt(f->sgTabSymb->item(6, 0)->text()), "А");
  f->sgTabSymb->setCurrentCell(1, 6);  // "&"
  EXPECT_EQ(f->lbChar->text(), QStringLiteral("&&"));
  f->sgTabSymbDblClick();
  f->sgTabSymb->setCurrentCell(6, 31);  // "Я"
  QTest::keyClick(f->sgTabSymb, Qt::Key_Return);
  f->sgTabSymb->setCurrentCell(0, 5);  // a control code is no character to collect
  f->sgTabSymbDblClick();
  EXPECT_EQ(FromQt(f->CopyEdit->text()), "&Я");
  f->bbCopy->click();
  EXPECT_EQ(TestUi().clipboard, "&Я");
  f->bbClearClick();
  EXPECT_TRUE(f->CopyEdit->text().isEmpty());
  f->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormTabSymbFonts, nullptr);
}

// The collector and the font list show their whole text as the hint when it does not fit them;
// the long hints of the controls go to the window's status bar.
TEST(SymbolTable, HintsOfTruncatedTextsAndLongHints) {
  TFormTabSymbFonts* f = GetFormTabSymbFonts();
  f->show();
  const auto tipOver = [](QWidget* control) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &help);
    return FromQt(QToolTip::text());
  };
  f->CopyEdit->setFixedWidth(60);  // ten characters fit
  f->CopyEdit->setText(QStringLiteral("abc"));
  EXPECT_EQ(tipOver(f->CopyEdit), "");
  const std::string collected = "Накопитель символов " + std::string(30, 'x');
  f->CopyEdit->setText(ToQt(collected));
  EXPECT_EQ(tipOver(f->CopyEdit), collected);
  f->FontCB->setFixedWidth(12);
  ASSERT_GT(f->FontCB->currentText().size(), 2);
  EXPECT_EQ(tipOver(f->FontCB), FromQt(f->FontCB->currentText()));
  QToolTip::hideText();

  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(f->sgTabSymb, &enter);
  EXPECT_EQ(FromQt(f->sbMesg->currentMessage()),
            "Выборка символа - Click; Запись символа в накопитель - DblClick или Enter");
  QApplication::sendEvent(f->sgTabSymb, &leave);
  EXPECT_EQ(FromQt(f->sbMesg->currentMessage()), "");
  QApplication::sendEvent(f->CopyEdit, &enter);
  EXPECT_EQ(FromQt(f->sbMesg->currentMessage()), "Символы для копирования");
  f->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

class EditorTools : public EditorWindowTest {};

}  // namespace

// The toolbar's "Таблицы символов шрифтов" shows the font symbol table, as its menu item does; the
// tab ruler stays as it was.
TEST_F(EditorTools, TheToolbarsSymbolTableButtonShowsTheSymbolTable) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("symbols.txt", "abc\r\n")));
  const bool rulerBefore = w->PanelTab->isVisible();
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    shown = FormTabSymbFonts != nullptr && FormTabSymbFonts->isVisible();
    if (FormTabSymbFonts) FormTabSymbFonts->done(mrCancel);
  });
  w->Action("aTabs")->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(w->PanelTab->isVisible(), rulerBefore);
  EXPECT_EQ(FromQt(w->Action("aTabs")->toolTip()), "Таблицы символов шрифтов");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormTabSymbFonts, nullptr);
}

TEST_F(EditorTools, TheCalendarAndTheSymbolsCopyForTheUsersPasteInTheFilesCodePage) {
  w->aKOI8rExecute();
  const std::string text = RecodeByTable("Дата: \r\n", TabWinKoi);
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("tools.txt", text)));
  QTest::keyClick(w->pbInfo, Qt::Key_End);
  QTimer::singleShot(0, [] {
    ASSERT_NE(FormCalend, nullptr);
    FormCalend->seYear->setValue(2025);
    FormCalend->seMnth->setValue(1);
    FormCalend->seDate->setValue(2);
    FormCalend->bbCopy->click();
  });
  w->Action("aCald")->trigger();
  ASSERT_NE(FormCalend, nullptr);  // hidden, not freed
  EXPECT_FALSE(FormCalend->isVisible());
  // "Копировать в буфер" copies: the text stays as it was until the user pastes, and then holds
  // the date once.
  EXPECT_EQ(TestUi().clipboard, "02 января 2025 г., четверг");
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), text);
  EXPECT_FALSE(StrucRec.Modified);
  QTest::keyClick(w->pbInfo, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()),
            RecodeByTable("Дата: 02 января 2025 г., четверг\r\n", TabWinKoi));

  QTimer::singleShot(0, [] {
    ASSERT_NE(FormTabSymbFonts, nullptr);
    FormTabSymbFonts->sgTabSymb->setCurrentCell(7, 31);
    FormTabSymbFonts->sgTabSymbDblClick();
    FormTabSymbFonts->bbCopy->click();
  });
  w->Action("aTabs")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormTabSymbFonts, nullptr);  // freed after every use
  EXPECT_EQ(TestUi().clipboard, "я");
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()),
            RecodeByTable("Дата: 02 января 2025 г., четверг\r\n", TabWinKoi));
  QTest::keyClick(w->pbInfo, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()),
            RecodeByTable("Дата: 02 января 2025 г., четвергя\r\n", TabWinKoi));
}

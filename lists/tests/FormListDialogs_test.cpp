// The dialogs of the list tab and of the list filters, driven with keys and the mouse: the date
// and size criteria, the protocol dialog and the abstract-list dialog, each shown as its opener
// shows it and closed for good after every use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/testing/ModalDriver.h"
#include "ListTestSupport.h"
#include "lists/FormAbstractList.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/ListWindows.h"
#include "lists/ListControls.h"

namespace {

// A dialog of another type is recorded as a failure and returned as null. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
template <class T>
T* As(QWidget* w) {
  auto* t = qobject_cast<T*>(w);
  EXPECT_NE(t, nullptr);
  return t;
}

// The click lands 4 pixels from the left edge at half height, on the indicator of a radio button.
// The centre of a wide button can lie past its label, where Qt does not take the click.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }

// Types text into a field as keys (the field's key filter sees each of them).
void Type(QWidget* field, const char* utf8) {
  // Nothing is cleared first: the keys go in at the cursor or over a selection, so a caller that
  // wants to replace a text clears or selects it beforehand.
  field->setFocus();
  QTest::keyClicks(field, QString::fromUtf8(utf8));
}

// Each test queues a handler with driver.Then before the call that opens the dialog, because that
// call returns only after the handler has closed it. The captured locals therefore outlive the
// handler's run.
class ListDialogs : public ListTest {
 protected:
  void TearDown() override {
    // A handler still queued means that a dialog the test counted on never opened.
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    QApplication::processEvents();
    // Outside an event loop processEvents leaves deleteLater requests pending, so they are
    // delivered explicitly. This has to come before the pointer checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every use closes its dialog for good.
    EXPECT_EQ(FormSelectDataFile, nullptr);
    EXPECT_EQ(FormSelectSizeFile, nullptr);
    EXPECT_EQ(FormProtWork, nullptr);
    EXPECT_EQ(FormAbstractList, nullptr);
    ListTest::TearDown();
  }
  ModalDriver driver;
};

TEST_F(ListDialogs, DateDialogEnablesItsPickersAndGivesItsCriterion) {
  const QDate today = QDate::currentDate();
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormSelectDataFile>(w);
    EXPECT_EQ(d->rgData->ItemIndex(), 5);
    EXPECT_EQ(d->DateTimePicker1->date(), today);
    EXPECT_EQ(d->DateTimePicker2->date(), today);
    EXPECT_EQ(FromQt(d->lbFormatDate->text()), "Формат даты:  день.месяц.год");
    struct Case {
      int item;
      bool from, to;
    };
    // Item 3 enables the from-picker, 4 the to-picker and 5 both. Item 5 is the default but comes
    // last, so the pickers must be enabled again after having been disabled.
    for (const Case& c : {Case{0, false, false}, Case{2, false, false}, Case{3, true, false}, Case{4, false, true},
                          Case{5, true, true}}) {
      Click(d->rgData->Item(c.item));
      EXPECT_EQ(d->rgData->ItemIndex(), c.item);
      EXPECT_EQ(d->DateTimePicker1->isEnabled(), c.from) << c.item;
      EXPECT_EQ(d->lbPicker1->isEnabled(), c.from) << c.item;
      EXPECT_EQ(d->DateTimePicker2->isEnabled(), c.to) << c.item;
      EXPECT_EQ(d->lbPicker2->isEnabled(), c.to) << c.item;
    }
    // The loop left item 5 chosen; the criterion expected below is item 3, which uses the
    // from-date alone.
    Click(d->rgData->Item(3));
    // The day section of the from-picker: one day back with the arrow key.
    d->DateTimePicker1->setFocus();
    // The arrow key steps only the current section, so the day is chosen explicitly and not left
    // to where the focus starts.
    d->DateTimePicker1->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(d->DateTimePicker1, Qt::Key_Down);
    QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
  });
  TDateCriterion c;
  ASSERT_TRUE(ChooseDateCriterion(c));
  EXPECT_EQ(c.Item, 3);
  EXPECT_EQ(c.From, today.addDays(-1));

  // The next use starts from the defaults again; Esc is "Выйти".
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormSelectDataFile>(w);
    EXPECT_EQ(d->rgData->ItemIndex(), 5);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(ChooseDateCriterion(c));
}

TEST_F(ListDialogs, SizeDialogFiltersItsKeysAndGivesItsCriterion) {
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormSelectSizeFile>(w);
    EXPECT_EQ(d->cmbSize->currentIndex(), 0);
    EXPECT_EQ(d->seSize->value(), 0);
    EXPECT_TRUE(d->rbSize2->isChecked());
    d->seSize->selectAll();
    // The letter and the minus are dropped by the field, so "12a-3" leaves the digits 1, 2, 3 and
    // the value 123.
    Type(d->seSize, "12a-3");
    EXPECT_EQ(d->seSize->value(), 123);
    d->cmbSize->setFocus();
    QTest::keyClick(d->cmbSize, Qt::Key_Down);
    QTest::keyClick(d->cmbSize, Qt::Key_Down);
    EXPECT_EQ(FromQt(d->cmbSize->currentText()), "равен");
    // Leaves the default unit, rbSize2, so that Kilobytes has to come back false.
    Click(d->rbSize1);
    QTest::mouseClick(d->bbRunSelect, Qt::LeftButton);
  });
  TSizeCriterion c;
  ASSERT_TRUE(ChooseSizeCriterion(c));
  EXPECT_EQ(c.Item, 2);
  EXPECT_EQ(c.Value, 123);
  EXPECT_FALSE(c.Kilobytes);

  // The directory manager reaches the dialog through its registration point.
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormSelectSizeFile>(w);
    // The first use ended on index 2 with rbSize1; finding index 0 and rbSize2 shows that neither
    // choice is carried over.
    EXPECT_EQ(d->cmbSize->currentIndex(), 0);
    EXPECT_TRUE(d->rbSize2->isChecked());
    QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  });
  RegisterListWindows();
  ASSERT_TRUE(AskSizeCriterion);
  EXPECT_FALSE(AskSizeCriterion(c));
  // The hooks set by RegisterListWindows are global and this fixture's TearDown does not reset
  // them, so the test does it before the next one runs.
  AskSizeCriterion = nullptr;
  AskDateCriterion = nullptr;
  ListTabButton = nullptr;
}

TEST_F(ListDialogs, ProtocolDialogPicksAFileAndBuildsTheList) {
  const std::string protocol = WriteFile(
      "prot.txt",
      "~~Протокол: Кратко-информационный\r\n~~Базовый каталог: /b/\r\n>\r\n~~Каталог: \r\n"
      "~~Файл изменен: a.txt\r\n~~Файл не изменен: c.txt\r\n");
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormProtWork>(w);
    EXPECT_EQ(FromQt(d->edProtfile->text()), ProgramFile("_protoc.txt"));
    EXPECT_EQ(FromQt(d->sbMesg->currentMessage()), "Файл протокола по умолчанию");
    EXPECT_EQ(d->rgPrtwork->ItemIndex(), 1);
    // The file chooser takes its answer from this queue, so the path must be there before the
    // button is clicked.
    TestUi().files.push_back(protocol);
    QTest::mouseClick(d->bbFileprot, Qt::LeftButton);
    EXPECT_EQ(FromQt(d->edProtfile->text()), protocol);
    Click(d->rgPrtwork->Item(0));
    QTest::mouseClick(d->bbPrtRun, Qt::LeftButton);
  });
  TListTabSettings tab;
  tab.Source = ListSourceProtocol;
  RunListTabButton(4, tab);
  // The base directory "/b/" is joined with each name: "a.txt" gives "/b/a.txt". With item 0 both
  // the changed and the unchanged file are listed.
  EXPECT_EQ(Items(0), (Lines{"/b/a.txt", "/b/c.txt"}));

  // "Выйти" builds nothing.
  driver.Then([&](QWidget* w) { QTest::mouseClick(As<TFormProtWork>(w)->bbPrtCancel, Qt::LeftButton); });
  // The left list still holds two items from the first run, so the cancelled run aims at the empty
  // right list, where anything built would show.
  tab.Side = 1;
  RunListTabButton(4, tab);
  EXPECT_TRUE(Items(1).empty());
}

TEST_F(ListDialogs, AbstractDialogChecksKeepsItsSettingsAndBuilds) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("AbstractList", "NameFile", "old");
    // Index 0 differs from the 1 that the clear button sets further down, so seeing 0 in the
    // dialog proves that it was read from the ini file.
    ini.WriteInteger("AbstractList", "NameFile2Ind", 0);
    ASSERT_TRUE(ini.UpdateFile());
  }
  // A size below -1 closes the dialog with its warning and builds nothing.
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormAbstractList>(w);
    EXPECT_EQ(FromQt(d->edNameFile->text()), "old");
    EXPECT_EQ(d->rgNameFile2->ItemIndex(), 0);
    d->edDimList->clear();
    Type(d->edDimList, "-5");
    QTest::mouseClick(d->bbRunCrt, Qt::LeftButton);
  });
  TListTabSettings tab;
  tab.Source = ListSourceAbstract;
  RunListTabButton(6, tab);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Неверно задан размер списка"});
  EXPECT_TRUE(Items(0).empty());
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    // The refused size is saved all the same, and the next dialog opens with it.
    EXPECT_EQ(ini.ReadString("AbstractList", "DimList", ""), "-5");
  }

  // Typed through the key filters, then the first group's button.
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormAbstractList>(w);
    EXPECT_EQ(FromQt(d->edDimList->text()), "-5");
    QTest::mouseClick(d->bbClear, Qt::LeftButton);
    EXPECT_EQ(FromQt(d->edNameFile->text()), "");
    EXPECT_EQ(d->rgNameFile2->ItemIndex(), 1);
    Type(d->edNameFile, "f-<1>");
    Type(d->edBegInd, "0a-7");
    Type(d->edAddFile, "t.x*t");
    Type(d->edDimList, "3");
    QTest::mouseClick(d->bbRunCrt, Qt::LeftButton);
  });
  RunListTabButton(6, tab);
  // The filters leave "f-1", "07" and "tx*t". The number keeps its two digits while it counts up
  // three times, and the dot is put in by the build: "f-1" + "07" + ".tx*t".
  EXPECT_EQ(Items(0), (Lines{"f-107.tx*t", "f-108.tx*t", "f-109.tx*t"}));

  // The second group: a choice refused for directories; then a derived list.
  driver.Then([&](QWidget* w) {
    auto* d = As<TFormAbstractList>(w);
    Click(d->rgNameFile2->Item(2));
    QTest::mouseClick(d->bbRunCrt2, Qt::LeftButton);
  });
  tab.Directories = true;
  tab.Side = 1;
  // Drops the earlier size warning; otherwise the message check below would find two texts.
  TestUi().Clear();
  RunListTabButton(6, tab);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Данная опция меню недопустима для каталогов"});
  EXPECT_TRUE(Items(1).empty());

  driver.Then([&](QWidget* w) {
    auto* d = As<TFormAbstractList>(w);
    // The choice refused for directories was remembered.
    EXPECT_EQ(d->rgNameFile2->ItemIndex(), 2);
    Click(d->rgNameFile2->Item(1));
    Type(d->edNameFile2, "_old");
    QTest::mouseClick(d->bbRunCrt2, Qt::LeftButton);
  });
  tab.Directories = false;
  RunListTabButton(6, tab);
  // The names come from the left list built above, with "_old" put before the extension:
  // "f-107.tx*t" becomes "f-107_old.tx*t". This step therefore depends on the earlier build.
  EXPECT_EQ(Items(1), (Lines{"f-107_old.tx*t", "f-108_old.tx*t", "f-109_old.tx*t"}));
}

}  // namespace

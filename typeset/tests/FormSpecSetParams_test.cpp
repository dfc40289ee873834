// The typeset parameters window driven with keys and mouse from an empty program folder: the font
// and size table cell by cell, a session of changes written to [SetParms] only when the window
// is freed, the title histories, the switches, the range field, the openers' buttons and the
// print button's refusal, and the window in English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TranslateForm.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecValues.h"

namespace {

using Lines = std::vector<std::string>;

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }
std::string Text(const QComboBox* c) { return FromQt(c->currentText()); }
std::string Text(const QAbstractButton* b) { return FromQt(b->text()); }

Lines Items(const QComboBox* c) {
  Lines items;
  for (int i = 0; i < c->count(); ++i) items.push_back(FromQt(c->itemText(i)));
  return items;
}

class SpecParamsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HistorySize = 7;
    std::remove(ProgramFile("Korvix.ini").c_str());
    SpecSetParams = TSpecSetParams();
    SpecShowChoice = TSpecShowChoice();
    PrintSpecSetPages = nullptr;
    WriteSpecSetPdf = nullptr;
    SpecParamsZoomEditor = nullptr;
  }
  void TearDown() override {
    FreeFormSpecSetParams();
    EXPECT_EQ(FormSpecSetParams, nullptr);
  }
  // The window, shown as an opener shows it (modeless, so the test drives it in between).
  static TFormSpecSetParams* Open(SpecParamsOpener opener = SpecParamsOpener::Editor) {
    TFormSpecSetParams* w = EnsureFormSpecSetParams();
    w->SetOpenerButtons(opener);
    w->show();
    QApplication::processEvents();
    return w;
  }
  static void Tab(TFormSpecSetParams* w, QWidget* page) {
    QTabBar* bar = w->pcParams->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w->pcParams->indexOf(page)).center());
    ASSERT_EQ(w->pcParams->currentWidget(), page);
  }
  // A check box or radio button takes a click on its box and text only: it is clicked on its box.
  static void Click(QAbstractButton* b) {
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(6, b->height() / 2) : b->rect().center());
  }
  static void Click(TRadioGroup* g, int item) { Click(g->Item(item)); }
  static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers shift = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(w, key, shift);
  }
  // Replaces a field's text as a user does: all selected, then typed.
  static void Retype(QWidget* w, const std::string& text) {
    Key(w, Qt::Key_A, Qt::ControlModifier);
    TypeText(w, text);
  }
  static std::string IniText() {
    std::string bytes;
    return ReadWholeFile(ProgramFile("Korvix.ini"), bytes) ? bytes : std::string("<none>");
  }
};

TEST_F(SpecParamsWindowTest, AFreshProgramFolderGivesTheDefaults) {
  SpecShowChoice.PageCount = 12;
  TFormSpecSetParams* w = Open();
  EXPECT_EQ(FromQt(w->windowTitle()), "Параметры просмотра и печати спецнабора");
  EXPECT_EQ(w->pcParams->currentWidget(), w->tsFontParams);
  EXPECT_EQ(w->rgFont->ItemIndex(), SpecFontTimes);
  EXPECT_EQ(w->rgSize->ItemIndex(), SpecSizeMedium);
  EXPECT_EQ(SpecBaseFontName, "Times New Roman");
  EXPECT_EQ(SpecFontName, "Times New Roman");
  EXPECT_EQ(SpecScaleX, 6.2L);
  EXPECT_EQ(SpecScaleY, 5.9L);
  for (int size : {SpecBaseScreenFontSize, SpecBasePrinterFontSize, SpecScreenFontSize, SpecPrinterFontSize})
    EXPECT_EQ(size, 10);
  EXPECT_EQ(SpecJustifySlack, 3);
  EXPECT_EQ(w->rgNumPage->ItemIndex(), 0);
  EXPECT_EQ(w->seStartNum->value(), 1);
  EXPECT_EQ(w->seAbzSize->value(), 0);
  EXPECT_EQ(w->rgSizeFont->ItemIndex(), 2);
  EXPECT_FALSE(w->cbTopColont->isChecked());
  EXPECT_FALSE(w->cmbTopColont->isEnabled());
  EXPECT_EQ(Items(w->cmbTopColont), Lines(8, ""));
  EXPECT_EQ(w->rgSelectSpan->ItemIndex(), 0);
  EXPECT_FALSE(w->edSpan->isEnabled());
  EXPECT_EQ(Text(w->edInfoDocPages), "12");
  // The editor's buttons.
  for (QPushButton* b : {w->bbSetShwPar1, w->bbSetShwPar2, w->bbSetShwPar3, w->bbSetPrnPar}) EXPECT_FALSE(b->isHidden());
  for (QPushButton* b : {w->bbOKFont, w->bbOKNumer, w->bbJRColont, w->bbPrintPages}) EXPECT_TRUE(b->isHidden());
  // Nothing is written before the window is freed.
  w->close();
  EXPECT_EQ(IniText(), "<none>");
}

TEST_F(SpecParamsWindowTest, EveryCellOfTheFontAndSizeTable) {
  struct Cell {
    int font;
    int size;
    long double x;
    long double y;
    int body;
    int slack;
    const char* name;
  };
  const std::vector<Cell> cells = {
      {0, 0, 6.2L, 5.8L, 11, 3, "Arial"},           {1, 0, 6.1L, 5.6L, 11, 3, "Courier New"},
      {2, 0, 6.0L, 5.8L, 11, 4, "Times New Roman"}, {0, 1, 6.2L, 5.6L, 10, 3, "Arial"},
      {1, 1, 6.1L, 5.3L, 10, 3, "Courier New"},     {2, 1, 6.2L, 5.9L, 10, 3, "Times New Roman"},
      {0, 2, 6.0L, 5.6L, 9, 3, "Arial"},            {1, 2, 6.3L, 5.4L, 9, 3, "Courier New"},
      {2, 2, 6.1L, 5.6L, 9, 3, "Times New Roman"},
  };
  TFormSpecSetParams* w = Open();
  for (const Cell& c : cells) {
    // Another size first, so that both clicks of the cell change something.
    Click(w->rgSize, (c.size + 1) % SpecSizeCount);
    Click(w->rgFont, c.font);
    Click(w->rgSize, c.size);
    const std::string at = std::to_string(c.font) + "/" + std::to_string(c.size);
    EXPECT_EQ(SpecScaleX, c.x) << at;
    EXPECT_EQ(SpecScaleY, c.y) << at;
    for (int size : {SpecBaseScreenFontSize, SpecBasePrinterFontSize, SpecScreenFontSize, SpecPrinterFontSize})
      EXPECT_EQ(size, c.body) << at;
    EXPECT_EQ(SpecJustifySlack, c.slack) << at;
    EXPECT_EQ(SpecBaseFontName, c.name) << at;
    EXPECT_EQ(SpecFontName, c.name) << at;
    EXPECT_EQ(SpecSetParams.NameFont, c.font);
    EXPECT_EQ(SpecSetParams.SizeFont, c.size);
  }
  // "Увеличенный" with Times New Roman, then Arial: the size stays, the slack drops to 3.
  Click(w->rgFont, SpecFontTimes);
  Click(w->rgSize, SpecSizeLarge);
  EXPECT_EQ(SpecJustifySlack, 4);
  Click(w->rgFont, SpecFontArial);
  EXPECT_EQ(SpecPrinterFontSize, 11);
  EXPECT_EQ(SpecScaleX, 6.2L);
  EXPECT_EQ(SpecScaleY, 5.8L);
  EXPECT_EQ(SpecJustifySlack, 3);
}

TEST_F(SpecParamsWindowTest, ASessionOfChangesIsWrittenWhenTheWindowIsFreed) {
  TFormSpecSetParams* w = Open();
  Click(w->rgFont, SpecFontCourier);
  Click(w->rgSize, SpecSizeSmall);

  Tab(w, w->tsParNumr);
  Click(w->rgNumPage, 7);
  Click(w->cbNumOnePage);
  Key(w->seAbzSize, Qt::Key_Up, Qt::NoModifier, 3);
  Retype(w->seStartNum, "12");
  Click(w->rgSizeFont, 0);  // not stored

  Tab(w, w->tsColont);
  Click(w->cbTopColont);
  EXPECT_TRUE(w->cmbTopColont->isEnabled());
  QLineEdit* top = w->cmbTopColont->lineEdit();
  TypeText(top, "Глава 1[br]Введение");
  Key(top, Qt::Key_Return);
  Retype(top, "Отчет за год");
  Key(top, Qt::Key_Return);
  Key(w->cmbTopAlign, Qt::Key_Down, Qt::NoModifier, 3);
  Key(w->cmbTopStyle, Qt::Key_Down, Qt::NoModifier, 2);
  Click(w->cbTopOnePage);
  Click(w->cbDownColont);
  TypeText(w->cmbDownColont->lineEdit(), "Korvix");
  Key(w->cmbDownColont->lineEdit(), Qt::Key_Return);
  Key(w->cmbDownAlign, Qt::Key_Down);
  EXPECT_TRUE(w->isVisible());  // Enter stored the title and left the window open

  // The record follows the controls at once; hiding the window writes nothing and keeps them.
  EXPECT_EQ(SpecSetParams.StartNum, 12);
  EXPECT_EQ(SpecSetParams.TopTitle.Text, "Отчет за год");
  EXPECT_EQ(AbzSize, 3);
  w->close();
  EXPECT_EQ(IniText(), "<none>");
  EXPECT_EQ(EnsureFormSpecSetParams(), w);
  EXPECT_EQ(w->seStartNum->value(), 12);
  EXPECT_EQ(Items(w->cmbTopColont)[1], "Глава 1[br]Введение");

  FreeFormSpecSetParams();
  std::string golden;
  ASSERT_TRUE(ReadWholeFile(KORVIX_TEST_DATA "/SetParms_session.ini", golden));
  EXPECT_EQ(IniText(), golden);
}

TEST_F(SpecParamsWindowTest, CourierNewReducedComesBackAfterFreeingAndCreatingAgain) {
  TFormSpecSetParams* w = Open();
  Click(w->rgFont, SpecFontCourier);
  Click(w->rgSize, SpecSizeSmall);
  w->done(mrAbort);  // freed as the owners free it
  QApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(FormSpecSetParams, nullptr);

  // Nothing of the old state but the settings file.
  SpecSetParams = TSpecSetParams();
  SpecScaleX = SpecScaleY = 1.0L;
  SpecBaseFontName = SpecFontName = "x";
  SpecBaseScreenFontSize = SpecBasePrinterFontSize = SpecScreenFontSize = SpecPrinterFontSize = 0;
  w = Open();
  EXPECT_EQ(w->rgFont->ItemIndex(), SpecFontCourier);
  EXPECT_EQ(w->rgSize->ItemIndex(), SpecSizeSmall);
  EXPECT_EQ(SpecScaleX, 6.3L);
  EXPECT_EQ(SpecScaleY, 5.4L);
  EXPECT_EQ(SpecBaseFontName, "Courier New");
  EXPECT_EQ(SpecFontName, "Courier New");
  for (int size : {SpecBaseScreenFontSize, SpecBasePrinterFontSize, SpecScreenFontSize, SpecPrinterFontSize})
    EXPECT_EQ(size, 9);
}

TEST_F(SpecParamsWindowTest, ATopTitleHistoryEditedWithEnterAndAltDelRoundTripsInOrder) {
  TFormSpecSetParams* w = Open();
  Tab(w, w->tsColont);
  Click(w->cbTopColont);
  QLineEdit* top = w->cmbTopColont->lineEdit();
  for (const char* title : {"Первый", "Второй", "Третий"}) {
    Retype(top, title);
    Key(top, Qt::Key_Return);
  }
  Key(top, Qt::Key_Return);  // already in the history: nothing moves
  EXPECT_EQ(Items(w->cmbTopColont), (Lines{"Третий", "Второй", "Первый", "", "", "", "", ""}));
  // The entry below the first is chosen with the arrow key and deleted with Alt+Del.
  Key(w->cmbTopColont, Qt::Key_Down);
  EXPECT_EQ(Text(w->cmbTopColont), "Второй");
  Key(top, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(Items(w->cmbTopColont), (Lines{"Третий", "Первый", "", "", "", "", "", ""}));
  EXPECT_EQ(w->cmbTopColont->currentIndex(), 0);
  EXPECT_EQ(Text(w->cmbTopColont), "Третий");
  Retype(top, "Четвертый");
  Key(top, Qt::Key_Return);
  FreeFormSpecSetParams();

  const TIniFile ini(ProgramFile("Korvix.ini"));
  Lines stored;
  for (int i = 0; i < 8; ++i) stored.push_back(ini.ReadString("SetParms", "TopColont0" + std::to_string(i), "<none>"));
  EXPECT_EQ(stored, (Lines{"Четвертый", "Третий", "Первый", "", "", "", "", ""}));
  EXPECT_FALSE(ini.ValueExists("SetParms", "TopColont08"));
  EXPECT_EQ(ini.ReadString("SetParms", "TopColontText", ""), "Четвертый");

  w = Open();
  EXPECT_EQ(Items(w->cmbTopColont), (Lines{"Четвертый", "Третий", "Первый", "", "", "", "", ""}));
  EXPECT_EQ(Text(w->cmbTopColont), "Четвертый");
  EXPECT_TRUE(w->cbTopColont->isChecked());
  EXPECT_TRUE(w->cmbTopColont->isEnabled());
}

TEST_F(SpecParamsWindowTest, TheEditItemReplacesTheLastSelectedEntry) {
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"),
                              "[SetParms]\r\nTopColont=1\r\nTopColont00=a\r\nTopColont01=b\r\nDownColont=1\r\n"
                              "DownColont00=c\r\nDownColont01=d\r\n"));
  TFormSpecSetParams* w = Open();
  // Right after the window opened nothing was selected: entry 0 is replaced.
  Retype(w->cmbTopColont->lineEdit(), "A");
  w->pmEdtTopColont->trigger();
  EXPECT_EQ(Items(w->cmbTopColont)[0], "A");
  EXPECT_EQ(Items(w->cmbTopColont)[1], "b");
  // Choosing entry 1 of the bottom box, then editing its text.
  Key(w->cmbDownColont, Qt::Key_Down, Qt::NoModifier, 2);  // from no entry to entry 0, then 1
  Retype(w->cmbDownColont->lineEdit(), "D");
  w->pmEdtDownColont->trigger();
  EXPECT_EQ(Items(w->cmbDownColont)[0], "c");
  EXPECT_EQ(Items(w->cmbDownColont)[1], "D");
  EXPECT_EQ(w->cmbDownColont->currentIndex(), 1);
  EXPECT_EQ(SpecSetParams.DownTitle.Items[1], "D");
  // The clear button empties the text and leaves the window open.
  Click(w->bbTopClear);
  EXPECT_EQ(Text(w->cmbTopColont), "");
  EXPECT_TRUE(w->isVisible());
}

TEST_F(SpecParamsWindowTest, SwitchesAndTheRangeField) {
  SpecShowChoice.PageCount = 20;
  TFormSpecSetParams* w = Open();
  Tab(w, w->tsParNumr);
  Click(w->cbNumAllPage);
  for (QWidget* c : {static_cast<QWidget*>(w->rgNumPage), static_cast<QWidget*>(w->cbNumOnePage),
                     static_cast<QWidget*>(w->lbStartNum), static_cast<QWidget*>(w->seStartNum)})
    EXPECT_FALSE(c->isEnabled()) << FromQt(c->objectName());
  Click(w->cbNumAllPage);
  EXPECT_TRUE(w->seStartNum->isEnabled());
  Retype(w->seStartNum, "99999");  // the sixth key is refused by the spin box's range
  EXPECT_LE(w->seStartNum->value(), 10000);

  Tab(w, w->tsColont);
  Click(w->cbDownColont);
  EXPECT_TRUE(w->cmbDownAlign->isEnabled());
  EXPECT_FALSE(w->cmbTopAlign->isEnabled());
  EXPECT_TRUE(w->cbTopOnePage->isEnabled());

  Tab(w, w->tsNumPagePrn);
  EXPECT_FALSE(w->bbToDiap->isVisible());
  Click(w->rgSelectSpan, 2);  // "Только четные (с учетом диапазона)"
  EXPECT_TRUE(w->bbToDiap->isVisible());
  EXPECT_TRUE(w->bbClear->isVisible());
  EXPECT_TRUE(w->edSpan->isEnabled());
  TestUi().Clear();
  TypeText(w->edSpan, "3;7 -x9");  // the blank and the letter are dropped with a beep
  EXPECT_EQ(Text(w->edSpan), "3;7-9");
  EXPECT_EQ(TestUi().Texts("beep").size(), 2u);
  Retype(w->edSpan, "5-");
  Click(w->bbToDiap);
  EXPECT_EQ(Text(w->edSpan), "5-20");
  EXPECT_EQ(SpecSetParams.Span, "5-20");
  Click(w->bbClear);
  EXPECT_EQ(Text(w->edSpan), "");

  // The PDF box: the range selection and the button's caption; the range typed stays, under
  // "Все" too (which does not read it), and is the PDF file's range when the box is ticked.
  TypeText(w->edSpan, "4");
  Click(w->rgSelectSpan, 0);
  Click(w->cbCrtPdf);
  EXPECT_EQ(w->rgSelectSpan->ItemIndex(), 1);
  EXPECT_EQ(Text(w->edSpan), "4");
  EXPECT_EQ(Text(w->bbPrintPages), "PDF-файл");
  Click(w->cbCrtPdf);
  EXPECT_EQ(w->rgSelectSpan->ItemIndex(), 0);
  EXPECT_EQ(Text(w->bbPrintPages), "Печать");
  EXPECT_FALSE(w->edSpan->isEnabled());
  Click(w->rgSelectSpan, 1);
  Retype(w->edSpan, "3;7-9;17");
  Click(w->cbCrtPdf);
  EXPECT_EQ(Text(w->edSpan), "3;7-9;17");
  EXPECT_EQ(SpecSetParams.Span, "3;7-9;17");
  EXPECT_TRUE(SpecSetParams.CreatePdf);
}

TEST_F(SpecParamsWindowTest, TheOpenersButtonsAndHowTheWindowCloses) {
  ModalDriver driver;
  // The editor's "Установить": applies, closes with Cancel.
  driver.Then([](QWidget* w) {
    auto* p = qobject_cast<TFormSpecSetParams*>(w);
    EXPECT_TRUE(p->bbSetShwPar1->isVisible());
    EXPECT_FALSE(p->bbOKFont->isVisible());
    Click(p->rgFont, SpecFontArial);
    SpecScreenFontSize = 0;  // as a header line might leave it
    QTest::mouseClick(p->bbSetShwPar1, Qt::LeftButton);
  });
  EXPECT_EQ(ShowFormSpecSetParams(SpecParamsOpener::Editor), mrCancel);
  EXPECT_EQ(SpecScreenFontSize, 10);
  EXPECT_EQ(SpecFontName, "Arial");
  // The viewer's "Обновить": OK.
  driver.Then([](QWidget* w) {
    auto* p = qobject_cast<TFormSpecSetParams*>(w);
    EXPECT_FALSE(p->bbSetShwPar2->isVisible());
    p->pcParams->setCurrentWidget(p->tsParNumr);
    QTest::mouseClick(p->bbOKNumer, Qt::LeftButton);
  });
  EXPECT_EQ(ShowFormSpecSetParams(SpecParamsOpener::Viewer), mrOk);
  // Esc asks the special set to stop and leaves the window as "Выйти" does.
  SpecSetAbort = false;
  driver.Then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(ShowFormSpecSetParams(SpecParamsOpener::Viewer), mrCancel);
  EXPECT_TRUE(SpecSetAbort);
  // The close box: Cancel, the window kept.
  driver.Then([](QWidget* w) { w->close(); });
  EXPECT_EQ(ShowFormSpecSetParams(SpecParamsOpener::Editor), mrCancel);
  EXPECT_NE(FormSpecSetParams, nullptr);
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(SpecParamsWindowTest, PrintingAllPagesIsRefusedWhileTheViewerShowsARange) {
  SpecShowChoice.SelectSpan = 1;  // the page-range dialog chose a range
  TFormSpecSetParams* w = Open(SpecParamsOpener::Viewer);
  Tab(w, w->tsNumPagePrn);
  Click(w->bbPrintPages);
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Распечатать все страницы документа нельзя,\r\nт.к. был задан диапазон страниц показа."});
  EXPECT_TRUE(w->isVisible());
  Click(w->cbCrtPdf);
  Click(w->rgSelectSpan, 0);
  Click(w->bbPrintPages);
  EXPECT_EQ(TestUi().Texts("message").back(),
            "Создать PDF-файл для всех страниц нельзя,\r\nт.к. был задан диапазон страниц показа.");

  // An empty range is asked for and the window stays; a range is written, the window hidden
  // before the output runs.
  int written = 0;
  WriteSpecSetPdf = [&] {
    EXPECT_FALSE(w->isVisible());
    ++written;
  };
  Click(w->rgSelectSpan, 1);
  Click(w->bbPrintPages);
  EXPECT_EQ(TestUi().Texts("message").back(), "Задайте диапазон страниц");
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->edSpan->hasFocus());
  TypeText(w->edSpan, "2");
  Click(w->bbPrintPages);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(w->result(), mrOk);
  // Without the printer output the button says so.
  Open(SpecParamsOpener::Viewer);
  Click(w->cbCrtPdf);
  Click(w->rgSelectSpan, 1);
  EXPECT_EQ(Text(w->edSpan), "2");
  TestUi().Clear();
  Click(w->bbPrintPages);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Печать спецнабора недоступна"});
}

TEST_F(SpecParamsWindowTest, ADoubleClickOnATitleBoxOpensTheZoomEditor) {
  TFormSpecSetParams* w = Open();
  Tab(w, w->tsColont);
  Click(w->cbTopColont);
  Click(w->cbDownColont);
  QTest::mouseDClick(w->cmbTopColont->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Окно увеличения недоступно"});
  SpecParamsZoomEditor = [](const std::string& target, QComboBox* box) {
    EXPECT_EQ(target, ScaleEditTarget);
    box->setEditText(ToQt(TestUi().ClipboardText() + "!"));
  };
  TypeText(w->cmbDownColont->lineEdit(), "низ");
  QTest::mouseDClick(w->cmbDownColont->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(ScaleEditTarget, "FormSpecSetParams_DownClnt");
  EXPECT_EQ(Text(w->cmbDownColont), "низ!");
  EXPECT_EQ(SpecSetParams.DownTitle.Text, "низ!");
}

TEST_F(SpecParamsWindowTest, TheRunsHeaderShowsInTheWindow) {
  TFormSpecSetParams* w = Open();
  w->close();
  SetSpecFontChoice(SpecFontArial, SpecSizeLarge);  // "Font: Arl # L"
  w = Open();
  EXPECT_EQ(w->rgFont->ItemIndex(), SpecFontArial);
  EXPECT_EQ(w->rgSize->ItemIndex(), SpecSizeLarge);
  FreeFormSpecSetParams();
  const TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("SetParms", "NameFont", ""), "0");
  EXPECT_EQ(ini.ReadString("SetParms", "BaseFSize", ""), "11");
}

TEST_F(SpecParamsWindowTest, TheWindowInEnglish) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  InterfaceLang = "EN";
  TFormSpecSetParams* w = Open(SpecParamsOpener::Viewer);
  TranslateForm(w);
  Lines russian;
  const auto check = [&](const QObject* o, const QString& text) {
    for (QChar c : text)
      if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) {
        russian.push_back(FromQt(o->objectName()) + ": " + FromQt(text));
        return;
      }
  };
  check(w, w->windowTitle());
  for (QWidget* c : w->findChildren<QWidget*>()) {
    check(c, c->toolTip());
    if (auto* l = qobject_cast<QLabel*>(c)) check(l, l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(c)) check(b, b->text());
    if (auto* g = qobject_cast<QGroupBox*>(c)) check(g, g->title());
    if (auto* box = qobject_cast<QComboBox*>(c); box && !box->isEditable())
      for (int i = 0; i < box->count(); ++i) check(box, box->itemText(i));
  }
  for (int i = 0; i < w->pcParams->count(); ++i) check(w->pcParams, w->pcParams->tabText(i));
  for (QAction* a : w->findChildren<QAction*>()) check(a, a->text());
  EXPECT_EQ(russian, Lines{});
  EXPECT_EQ(Text(w->bbPrintPages), "Print");
}

}  // namespace

// The comparison dialog offscreen: the checks of its pages with their warnings (the result
// Ignore, so that the opener shows it again), the typed fragment written to its own work file, the
// options handed to the engines, the popup of file 1, and [MatchFiles] written only when the
// dialog is closed for good.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "compare/FormFragmentView.h"
#include "compare/FragmentCompare.h"
#include "compare/FormMatchFiles.h"
#include "editor/FormShowFile2.h"
#include "editor/KeyInterpreter.h"
#include "editor/OpenFiles.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "support/CompareWindows.h"

namespace fs = std::filesystem;

namespace {

class FormMatchFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = ShowCompareEditor();
    d = GetFormMatchFiles();
  }
  void TearDown() override {
    if (FormMatchFiles) FormMatchFiles->done(mrAbort);
    QCoreApplication::processEvents();
  }
  // Runs "Выполнить" on a page with the two names; the result and the warnings shown.
  int Run(int page, const std::string& a, const std::string& b) {
    TestUi().Clear();
    d->pcMatch->setCurrentIndex(page);
    d->edInpfil1->setText(ToQt(a));
    d->edInpfil2->setText(ToQt(b));
    d->bbOKClick();
    return d->result();
  }
  TFormShowFile2* w = nullptr;
  TFormMatchFiles* d = nullptr;
};

TEST_F(FormMatchFilesTest, EachPageChecksItsFilesAndIsShownAgain) {
  const std::string a = WriteProgramFile("a.txt", "abc\r\n"), b = WriteProgramFile("b.txt", "abd\r\n");
  const std::string missing = ProgramFile("none.txt");
  const struct {
    int Page;
    std::string A, B;
    const char* Warning;
  } cases[] = {
      {0, "", b, "Неверно задан входной Файл_1"},
      {0, missing, b, "Неверно задан входной Файл_1"},
      {0, a, missing, "Неверно задан входной Файл_2"},
      {0, "  " + a + " ", "", "Неверно задан входной Файл_2"},
      {1, missing, b, "Неверно задан входной файл 1"},
      {1, a, "", "Неверно задан входной Файл_2"},
      // A folder is no file.
      {0, ProgramDir(), b, "Неверно задан входной Файл_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Warning);
    EXPECT_EQ(Run(c.Page, c.A, c.B), mrIgnore);
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{c.Warning});
    EXPECT_NE(StrucRec.ViewMode, 3);
  }
  // Esc while the protocol is written stops the comparison: said, and the dialog ends with
  // Cancel.
  d->cbProt0->setChecked(true);
  d->pcMatch->setCurrentIndex(0);
  d->edInpfil1->setText(ToQt(a));
  d->edInpfil2->setText(ToQt(b));
  TestUi().Clear();
  TestUi().escAfter = 0;
  d->bbOKClick();
  TestUi().escAfter = -1;
  EXPECT_EQ(d->result(), mrCancel);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс сравнения файлов прерван"});
  EXPECT_NE(StrucRec.ViewMode, 3);
  // Names with blanks around them are trimmed and the comparison is shown.
  EXPECT_EQ(Run(0, " " + a, b + " "), mrOk);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_EQ(CompareRec.Cmp1.Name, a);
  EXPECT_EQ(StrucRec.StatusCycle, 1);
  ASSERT_TRUE(EndLineCompare(w));
}

TEST_F(FormMatchFilesTest, TheSearchPagesFragmentChecks) {
  const std::string a = WriteProgramFile("a.txt", "abc\r\n"), b = WriteProgramFile("b.txt", "xx abc\r\n");
  d->pcMatch->setCurrentIndex(2);
  // No fragment typed.
  d->mmFrSch->setPlainText(QString());
  EXPECT_EQ(Run(2, "", b), mrIgnore);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Не задан фрагмент поиска"});
  // Two typed lines are a column.
  d->mmFrSch->setPlainText(QStringLiteral("ab\ncd"));
  EXPECT_EQ(Run(2, "", b), mrIgnore);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Фрагмент поиска в виде колонки недопустим"});
  // A typed fragment is written to its own work file and put on the clipboard before file 2 is
  // checked; special characters stay as typed. The clipboard and list file of the page block and
  // the file lists (here a run's input list) stays as it was.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile(kClipboardListFile), "/data/list.txt\r\n"));
  d->mmFrSch->setPlainText(ToQt("ab{c}"));
  EXPECT_EQ(Run(2, "", ProgramFile("none.txt")), mrIgnore);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Неверно задан входной Файл_2"});
  std::string written;
  ReadWholeFile(ProgramFile(kTypedFragmentFile), written);
  EXPECT_EQ(written, "ab{c}\r\n");
  ReadWholeFile(ProgramFile(kClipboardListFile), written);
  EXPECT_EQ(written, "/data/list.txt\r\n");
  EXPECT_EQ(TestUi().clipboard, "ab{c}");
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelLastLine, 1);
  EXPECT_EQ(StrucRec.SelLastCol, 5);
  // File 1 named: the fragment must be chosen in it.
  EXPECT_EQ(Run(2, a, b), mrIgnore);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Выберите фрагмент поиска"});
  d->edInpfil1->setText(ToQt(a));
  StrucRec.FileName = ProgramFile("A.txt");  // another file: names differ by case
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
  TestUi().Clear();
  d->bbOKClick();
  EXPECT_EQ(d->result(), mrIgnore);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Фрагмент поиска не принадлежит Файл_1"});
  // A typed fragment found in file 2, letter case ignored as the page asks: both files shown in
  // view mode 5.
  d->edInpfil1->clear();
  d->mmFrSch->setPlainText(ToQt("АБВ"));
  d->cbSReg2->setChecked(true);
  d->cbProt2->setChecked(false);
  d->edInpfil2->setText(ToQt(WriteProgramFile("c.txt", "xx абв\r\nабв и АбВ\r\n")));
  d->bbOKClick();
  EXPECT_EQ(d->result(), mrOk);
  EXPECT_EQ(StrucRec.ViewMode, 5);
  EXPECT_EQ(FragSearchRec.Found, 3);
  EXPECT_EQ(w->PanelText(4),
            std::string("Сравнение файлов: ") + kTypedFragmentFile + "(5бт)  и  c.txt(19бт).  Найдено фрагментов: 3");
  ASSERT_TRUE(EndLineCompare(w));
  // A binary file 2 cannot be searched: reported, the dialog ends with Cancel.
  d->edInpfil2->setText(ToQt(WriteProgramFile("d.bin", std::string("ab\0\x01\x02", 5))));
  TestUi().Clear();
  d->bbOKClick();
  EXPECT_EQ(d->result(), mrCancel);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_NE(TestUi().Texts("message")[0].find("двоичный. Cравнение невозможно!"), std::string::npos);
  EXPECT_NE(StrucRec.ViewMode, 5);
  d->edInpfil2->setText(ToQt(ProgramFile("c.txt")));
  // The informational mode counts through the editor's search, with its text as file 2.
  std::string counted;
  CountContextInEditorText = [&](TStrucRec& text, const std::string& context, bool ignoreCase, std::int64_t& count) {
    counted = text.FileName + "|" + context + "|" + (ignoreCase ? "1" : "0");
    count = 2;
    return true;
  };
  d->SetShowRes(1);
  d->mmFrSch->setPlainText(ToQt("a{b"));
  TestUi().Clear();
  d->bbOKClick();
  EXPECT_EQ(counted, ProgramFile("c.txt") + "|a@{b|1");
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Найдено фрагментов: 2"});
  EXPECT_NE(StrucRec.ViewMode, 5);
  CountContextInEditorText = nullptr;
  d->SetShowRes(0);
}

// Over KOI8-R files the search page takes a fragment by its characters: chosen in file 1 it shows
// the box drawing it holds, typed it is searched as the file holds it and counted through a
// context that gives each character Windows-1251 lacks by its number; a typed character the code
// page lacks is refused.
TEST_F(FormMatchFilesTest, TheSearchPageTakesTheFragmentOfAKoiFileByItsCharacters) {
  const auto koi = [](const char8_t* text) { return Iconv(reinterpret_cast<const char*>(text), "UTF-8", "KOI8-R"); };
  const auto chars = [](const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); };
  const QString fragment = chars(u8"┌─┐ кот"), quoted = chars(u8"«кот»");
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("own.txt", "own text\r\n")));
  w->Action("aKOI8r")->trigger();
  const std::string a = WriteProgramFile("a.txt", koi(u8"first\r\nx ┌─┐ кот\r\n"));
  const std::string b = WriteProgramFile("b.txt", koi(u8"┌─┐ кот и ┌─┐ кот\r\n┌─┐ кит\r\n"));
  // Chosen in file 1 with Ctrl+Ins: the dialog comes back showing it.
  d->pcMatch->setCurrentIndex(2);
  d->edInpfil1->setText(ToQt(a));
  d->bbGetfrgClick();
  ASSERT_EQ(StrucRec.FileName, a);
  ASSERT_EQ(StrucRec.CodePage, "KOI");
  StrucRec.SelKind = 1;
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 2;
  StrucRec.SelFirstCol = 3;
  StrucRec.SelLastCol = 9;
  QString memo;
  ModalDriver driver;
  driver.Then([&](QWidget* dialog) {
    auto* m = static_cast<TFormMatchFiles*>(dialog);
    memo = m->mmFrSch->toPlainText();
    m->bbCancel->click();
  });
  int copy = VkInsert;
  w->FormKeyDown(w, copy, ssCtrl);
  EXPECT_EQ(memo, fragment);
  EXPECT_EQ(driver.Unexpected(), 0);
  QCoreApplication::processEvents();
  // Typed: searched in file 2 as its bytes.
  d = GetFormMatchFiles();
  d->edInpfil1->clear();
  d->cbSReg2->setChecked(true);
  d->cbProt2->setChecked(false);
  d->mmFrSch->setPlainText(fragment);
  EXPECT_EQ(Run(2, "", b), mrOk);
  EXPECT_EQ(FragSearchRec.Found, 2);
  std::string written;
  ReadWholeFile(ProgramFile(kTypedFragmentFile), written);
  const std::string typedBytes = koi(u8"┌─┐ кот\r\n");
  EXPECT_EQ(written, typedBytes);
  ASSERT_TRUE(EndLineCompare(w));
  // Counted through a context.
  std::string counted;
  CountContextInEditorText = [&](TStrucRec&, const std::string& context, bool, std::int64_t& count) {
    counted = context;
    count = 2;
    return true;
  };
  d->SetShowRes(1);
  d->mmFrSch->setPlainText(fragment);
  EXPECT_EQ(Run(2, "", b), mrOk);
  EXPECT_EQ(counted, "\\u250C\\u2500\\u2510 кот");
  CountContextInEditorText = nullptr;
  d->SetShowRes(0);
  // A character KOI8-R lacks.
  d->mmFrSch->setPlainText(quoted);
  EXPECT_EQ(Run(2, "", b), mrIgnore);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Символ, которого нет в кодировке файла KOI: \"«\" (171)\r\nТекст не вставлен"});
}

TEST_F(FormMatchFilesTest, ControlsOfThePages) {
  // "информационный" takes the protocol away, "визуальный" gives it back.
  d->pcMatch->setCurrentIndex(2);
  d->SetShowRes(1);
  EXPECT_FALSE(d->cbProt2->isEnabled());
  EXPECT_FALSE(d->SearchOptions().Protocol);
  d->SetShowRes(0);
  EXPECT_TRUE(d->cbProt2->isEnabled());
  // File 1 empty: the memo is typed into and "Выбрать фрагмент" is off; named: the reverse.
  d->edInpfil1->clear();
  EXPECT_FALSE(d->mmFrSch->isReadOnly());
  EXPECT_FALSE(d->bbGetfrg->isEnabled());
  EXPECT_EQ(FromQt(d->sbMesg->currentMessage()), "Наберите фрагмент поиска");
  d->edInpfil1->setText(QStringLiteral("/x.txt"));
  EXPECT_TRUE(d->mmFrSch->isReadOnly());
  EXPECT_TRUE(d->bbGetfrg->isEnabled());
  EXPECT_EQ(FromQt(d->sbMesg->currentMessage()), "Нажмите кнопку [Выбрать фрагмент] >> Выделите фрагмент >> Ctrl+Insert");
  // "Очистить" keeps the name for "Восстановить".
  d->pmClearClick();
  EXPECT_TRUE(d->edInpfil1->text().isEmpty());
  d->pmRestorClick();
  EXPECT_EQ(d->edInpfil1->text(), QStringLiteral("/x.txt"));
  // A typed fragment: Backspace takes the last character wherever the caret is.
  d->edInpfil1->clear();
  d->mmFrSch->setPlainText(QStringLiteral("abc"));
  QTextCursor c = d->mmFrSch->textCursor();
  c.setPosition(1);
  d->mmFrSch->setTextCursor(c);
  d->mmFrSchKeyDown(Qt::Key_Backspace, Qt::NoModifier);
  EXPECT_EQ(d->mmFrSch->toPlainText(), QStringLiteral("ab"));
  // The range of lines takes digits only; empty is the whole file 2.
  d->edDps1->clear();
  QTest::keyClicks(d->edDps1, QStringLiteral("1a2"));
  EXPECT_EQ(d->edDps1->text(), QStringLiteral("12"));
  d->edDps1->clear();
  EXPECT_EQ(d->FragmentOptions().Window, "");
  // The line page's choices reach the engine's record.
  d->SetFileType(1);
  d->cbEmp0->setChecked(true);
  d->cbProt0->setChecked(false);
  const CompareOptions o = d->LineOptions();
  EXPECT_EQ(o.FileType, 1);
  EXPECT_TRUE(o.IgnoreEmptyLines);
  EXPECT_FALSE(o.Protocol);
}

// F12 in the dialog switches the keyboard layout: the focused file name is retyped on the other
// layout, keys typed then follow it, and the title shows the Russian map while it is on.
TEST_F(FormMatchFilesTest, F12SwitchesTheLayoutOfTheFileNames) {
  KeyboardLayoutEnglish = true;
  d->show();
  d->edInpfil2->setText(QStringLiteral("ab"));
  d->edInpfil2->setFocus();
  QTest::keyClick(d->edInpfil2, Qt::Key_F12);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_TRUE(d->windowTitle().endsWith(LayoutStateMark()));
  EXPECT_EQ(FromQt(d->edInpfil2->text()), "фи");
  QTest::keyClicks(d->edInpfil2, QStringLiteral("d"));
  EXPECT_EQ(FromQt(d->edInpfil2->text()), "фив");
  QTest::keyClick(d->edInpfil2, Qt::Key_F12);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  EXPECT_FALSE(d->windowTitle().endsWith(LayoutStateMark()));
  EXPECT_EQ(FromQt(d->edInpfil2->text()), "abd");
  d->hide();
}

// With window scaling the dialog grows by a fifth, while the labels of the two file names and of
// the fragment keep the small font of size 9.
TEST_F(FormMatchFilesTest, ScalingKeepsTheLabelsSmall) {
  d->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ScaleWindows = true;
  d = GetFormMatchFiles();
  ScaleWindows = false;
  for (const char* name : {"lbInpfil1", "lbInpfil2", "lbFrSch"}) {
    const QLabel* l = d->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(l, nullptr) << name;
    EXPECT_EQ(l->font().pointSize(), 9) << name;
  }
  EXPECT_GT(d->font().pointSizeF(), QApplication::font().pointSizeF());
  EXPECT_NE(d->edInpfil1->font().pointSizeF(), 9.0);
  // The page's layout gives the check boxes of page 1 room for their whole captions in the
  // larger font, in line with the file-type group: no box is moved or widened by hand.
  d->pcMatch->setCurrentWidget(d->tsCmpst);
  d->show();
  QApplication::processEvents();
  for (QCheckBox* box : {d->cbProt0, d->cbEmp0}) {
    SCOPED_TRACE(FromQt(box->objectName()));
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_EQ(box->x(), d->rgFtype->x());
    EXPECT_LE(box->geometry().right(), d->tsCmpst->width());
  }
  d->hide();
}

TEST_F(FormMatchFilesTest, SettingsAreWrittenOnlyWhenClosedForGood) {
  const auto section = [] {
    TIniFile ini(ProgramFile("Korvix.ini"));
    return ini.ReadString("MatchFiles", "FileName1", "<none>") + "|" + ini.ReadString("MatchFiles", "Dps1", "<none>") +
           "|" + (ini.ReadBool("MatchFiles", "SReg2", false) ? "1" : "0") + "|" +
           (ini.ReadBool("MatchFiles", "Prot0", true) ? "1" : "0");
  };
  // Defaults of a first start.
  EXPECT_EQ(d->edDps1->text(), QStringLiteral("5"));
  EXPECT_TRUE(d->cbProt0->isChecked());
  EXPECT_FALSE(d->cbSReg2->isChecked());
  EXPECT_TRUE(d->cbNDlm1->isChecked());
  EXPECT_FALSE(d->cbDLvl1->isChecked());
  d->edInpfil1->setText(QStringLiteral("/data/One.txt"));
  d->edDps1->setText(QStringLiteral("12"));
  d->cbSReg2->setChecked(true);
  d->cbProt0->setChecked(false);
  d->done(mrCancel);  // hidden: nothing written, the values kept
  EXPECT_EQ(section(), "<none>|<none>|0|1");
  EXPECT_EQ(GetFormMatchFiles(), d);
  d->done(mrAbort);
  QCoreApplication::processEvents();
  EXPECT_EQ(FormMatchFiles, nullptr);
  EXPECT_EQ(section(), "/data/One.txt|12|1|0");
  // A new dialog reads them; the letter case of the name is kept.
  TFormMatchFiles* again = GetFormMatchFiles();
  EXPECT_EQ(again->edInpfil1->text(), QStringLiteral("/data/One.txt"));
  EXPECT_EQ(again->edDps1->text(), QStringLiteral("12"));
  EXPECT_TRUE(again->cbSReg2->isChecked());
  EXPECT_FALSE(again->cbProt0->isChecked());
}

TEST_F(FormMatchFilesTest, AFragmentChosenInFileOneComesBackToTheDialog) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("own.txt", "own text\r\n")));
  const std::string own = StrucRec.FileName;
  const std::string a = WriteProgramFile("a.txt", "first line\r\nthe fragment\r\n");
  const auto key = [this](int k, TShiftState shift) { w->FormKeyDown(w, k, shift); };
  d->pcMatch->setCurrentIndex(2);
  d->edInpfil1->setText(ToQt(a));
  // "Выбрать фрагмент": file 1 is shown in the editor in place of the parked own file.
  d->bbGetfrgClick();
  EXPECT_EQ(d->result(), mrOk);
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(StrucRec.OpenRequest, 5);
  EXPECT_EQ(w->PanelText(4), "Скопируйте фрагмент в буфер, возврат - Esc");
  EXPECT_TRUE(ParkedFile != nullptr);
  EXPECT_FALSE(w->Action("aPaste")->isEnabled());
  EXPECT_TRUE(w->Action("aCopy")->isEnabled());
  // Esc gives the own file back.
  key(VkEscape, 0);
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_EQ(StrucRec.OpenRequest, -1);
  EXPECT_TRUE(ParkedFile == nullptr);
  EXPECT_TRUE(w->Action("aPaste")->isEnabled());

  // Again, and Ctrl+Ins on the selected fragment brings the dialog back with it.
  d->bbGetfrgClick();
  ASSERT_EQ(StrucRec.FileName, a);
  StrucRec.SelKind = 1;
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 2;
  StrucRec.SelFirstCol = 5;
  StrucRec.SelLastCol = 12;
  std::string memo, status;
  ModalDriver driver;
  driver.Then([&](QWidget* dialog) {
    auto* m = static_cast<TFormMatchFiles*>(dialog);
    memo = FromQt(m->mmFrSch->toPlainText());
    status = FromQt(m->sbMesg->currentMessage());
    m->bbCancel->click();
  });
  key(VkInsert, ssCtrl);
  EXPECT_EQ(memo, "fragment");
  EXPECT_EQ(status, "Фрагмент поиска выделен");
  EXPECT_EQ(driver.Unexpected(), 0);
  // Left with "Выйти": the dialog is freed and the own file is back.
  QCoreApplication::processEvents();
  EXPECT_EQ(FormMatchFiles, nullptr);
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_TRUE(ParkedFile == nullptr);

  // Chosen again and searched: the fragment's occurrences in file 2 in view mode 5; Esc gives
  // the own file back.
  d = GetFormMatchFiles();
  d->pcMatch->setCurrentIndex(2);
  d->edInpfil1->setText(ToQt(a));
  d->bbGetfrgClick();
  StrucRec.SelKind = 1;
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 2;
  StrucRec.SelFirstCol = 5;
  StrucRec.SelLastCol = 12;
  const std::string b = WriteProgramFile("b.txt", "a fragment, another fragment\r\nnone\r\n");
  driver.Then([&](QWidget* dialog) {
    auto* m = static_cast<TFormMatchFiles*>(dialog);
    m->edInpfil2->setText(ToQt(b));
    m->bbOK->click();
  });
  key(VkInsert, ssCtrl);
  EXPECT_EQ(StrucRec.ViewMode, 5);
  EXPECT_EQ(FragSearchRec.Found, 2);
  EXPECT_EQ(FragSearchRec.Cell(0, 6), "1 2 ");
  key(VkEscape, 0);
  EXPECT_EQ(StrucRec.FileName, own);
  EXPECT_TRUE(ParkedFile == nullptr);
  EXPECT_EQ(driver.Unexpected(), 0);
  d = GetFormMatchFiles();
}

}  // namespace

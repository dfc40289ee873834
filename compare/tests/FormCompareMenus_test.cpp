// The comparison commands of the editor window offscreen, end to end: two Windows-1251 files
// compared from the menu "&Сравнение" through the dialog (shown again after a warning), the
// protocol of every difference, F2 edited twice through its popup, "Назад" twice, "Вперед"
// once, "Сохранить как ..." and "Сохранить"; the enabled states that follow, the go-to on a
// compared file, a failed save, the save question when the view is left, and the protocol saved;
// "Найти" of a compared window with F3 going on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "compare/LineCompare.h"
#include "context/LineInterpreter.h"
#include "editor/FormGotoNum.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/ViewRenderer.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/RunDriver.h"
#include "support/CompareWindows.h"

namespace fs = std::filesystem;

namespace {

QAction* Item(TFormShowFile2* w, const char* name) { return w->findChild<QAction*>(QLatin1String(name)); }

class FormCompareMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = ShowCompareEditor(true);
    QCoreApplication::processEvents();
    cw = 0;
  }
  void TearDown() override {
    if (CompareRec.Active) {
      CompareRec.Cmp1.Modified = CompareRec.Cmp2.Modified = false;
      EndLineCompare(w);
    }
  }
  // Puts the caret on a character (from 0) of a screen row of the comparison.
  void Caret(int row, int column) {
    StrucRec.CaretX = (10 + column) * StrucRec.CharWidth + 1;
    StrucRec.CaretY = row * StrucRec.RowHeight + 1;
  }
  // The file fa open in the editor with its first character deleted.
  void ShowEditedFile(const std::string& fa) {
    ASSERT_TRUE(w->ShowFile(fa));
    QTest::keyClick(w->pbInfo, Qt::Key_Delete);
    ASSERT_TRUE(StrucRec.Modified);
  }
  // The comparison item of the menu "Сравнение" over fa and fb, the question to write the edit
  // first answered; the dialog's "OK" pressed, or its "Выйти".
  void CompareDialog(ModalDriver& driver, const char* item, const std::string& fa, const std::string& fb,
                     UiAnswer answer, bool compare = true) {
    driver.Then([fa, fb, compare](QWidget* dialog) {
      auto* d = static_cast<TFormMatchFiles*>(dialog);
      d->edInpfil1->setText(ToQt(fa));
      d->edInpfil2->setText(ToQt(fb));
      QTest::mouseClick(compare ? d->bbOK : d->bbCancel, Qt::LeftButton);
    });
    TestUi().Clear();
    TestUi().answers = {answer};
    Item(w, item)->trigger();
    ASSERT_EQ(CompareRec.Active, compare);
  }
  // ShowEditedFile, then "Сравнить построчно" of fa and fb.
  void CompareEditedFile(ModalDriver& driver, const std::string& fa, const std::string& fb, UiAnswer answer) {
    ShowEditedFile(fa);
    if (HasFatalFailure()) return;
    CompareDialog(driver, "hmComp_1", fa, fb, answer);
  }
  // Esc with F1 changed: "Да" to saving it, and the save dialog's proposal fa taken.
  void LeaveSavingF1As(const std::string& fa) {
    TestUi().Clear();
    TestUi().answers = {UiAnswer::Yes};
    TestUi().files.push_back(fa);
    QTest::keyClick(w->pbInfo, Qt::Key_Escape);
  }
  // The edit dialog of window `file` replaces count characters at the caret by out.
  void Edit(ModalDriver& driver, int file, int count, const std::string& out) {
    driver.Then([count, out](QWidget* dialog) {
      auto* d = static_cast<TFormMatchFileEdit*>(dialog);
      d->edNumSymb->setValue(count);
      d->edOutSymb->setText(ToQt(out));
      d->bbOKEdit->click();
    });
    Item(w, file == 1 ? "pmOptF1_4" : "pmOptF2_4")->trigger();
  }
  TFormShowFile2* w = nullptr;
  int cw = 0;
};

TEST_F(FormCompareMenusTest, CompareEditStepBackAndForthAndSave) {
  const std::string a = "Привет мир\r\nвторая строка\r\n";
  const std::string b = "Привет мыр\r\nвторая строка\r\n";
  const std::string fa = WriteProgramFile("a.txt", a), fb = WriteProgramFile("b.txt", b);
  ModalDriver driver;
  // The first "Выполнить" without file 1 is refused and the dialog comes again.
  driver
      .Then([fb](QWidget* dialog) {
        auto* d = static_cast<TFormMatchFiles*>(dialog);
        EXPECT_EQ(d->pcMatch->currentIndex(), 0);
        d->edInpfil1->clear();
        d->edInpfil2->setText(ToQt(fb));
        d->bbOK->click();
      })
      .Then([fa](QWidget* dialog) {
        auto* d = static_cast<TFormMatchFiles*>(dialog);
        d->edInpfil1->setText(ToQt(fa));
        d->cbProt0->setChecked(true);
        d->bbOK->click();
      });
  Item(w, "hmComp_1")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Неверно задан входной Файл_1"});
  ASSERT_EQ(StrucRec.ViewMode, 3);
  ASSERT_TRUE(CompareRec.Active);
  // The protocol lists the one differing line.
  const std::string protocol = Bytes(ProgramFile("_protoc.txt"));
  EXPECT_NE(protocol.find("Строка: 000001\r\nF1:Привет мир\r\n"), std::string::npos);
  EXPECT_NE(protocol.find("Байты отличия: 8"), std::string::npos);
  EXPECT_EQ(protocol.find("000002"), std::string::npos);
  // Before any edit: nothing to save, no way back.
  for (const char* name : {"pmOptF2_6", "pmOptF2_7", "aRetF2_1", "aRetF2_2"}) EXPECT_FALSE(Item(w, name)->isEnabled()) << name;

  // A right click on F2's row opens F2's popup with the caret there.
  const int rh = StrucRec.RowHeight;
  QTest::mouseClick(w->pbInfo, Qt::RightButton, {}, QPoint(12 * StrucRec.CharWidth + 2, rh + rh / 2));
  EXPECT_TRUE(ComparePopup(w, 2)->isVisible());
  ComparePopup(w, 2)->hide();
  EXPECT_EQ(StrucRec.CaretY / rh, 1);

  // Edit 1: "ы" of F2's line 1 becomes "и"; edit 2: "вторая" becomes "третья".
  Caret(1, 8);
  Edit(driver, 2, 1, "и");
  Caret(4, 0);
  Edit(driver, 2, 6, "третья");
  const std::string b1 = "Привет мир\r\nвторая строка\r\n", b2 = "Привет мир\r\nтретья строка\r\n";
  const auto held = [] { return CompareRec.Cmp2.Pieces.Read(0, CompareRec.Cmp2.Pieces.Size()); };
  EXPECT_EQ(held(), b2);
  EXPECT_EQ(Bytes(fb), b);
  EXPECT_TRUE(CompareRec.Cmp2.Modified);
  EXPECT_EQ(CompareRec.Cmp2.Name, ProgramFile("b.edt"));
  EXPECT_EQ(CompareRec.Cmp2.Returns.size(), 2u);
  EXPECT_TRUE(Item(w, "pmOptF2_6")->isEnabled());
  EXPECT_TRUE(Item(w, "pmOptF2_7")->isEnabled());
  EXPECT_FALSE(Item(w, "pmOptF1_6")->isEnabled());
  EXPECT_TRUE(Item(w, "aRetF2_1")->isEnabled());
  EXPECT_FALSE(Item(w, "aRetF2_2")->isEnabled());

  // "Назад" twice: the original text, "Назад" off, "Вперед" on; "Вперед" once: edit 1 again.
  Item(w, "aRetF2_1")->trigger();
  EXPECT_EQ(held(), b1);
  Item(w, "aRetF2_1")->trigger();
  EXPECT_EQ(held(), b);
  EXPECT_FALSE(Item(w, "aRetF2_1")->isEnabled());
  EXPECT_TRUE(Item(w, "aRetF2_2")->isEnabled());
  Item(w, "aRetF2_2")->trigger();
  EXPECT_EQ(held(), b1);
  EXPECT_TRUE(Item(w, "aRetF2_1")->isEnabled());
  EXPECT_TRUE(Item(w, "aRetF2_2")->isEnabled());
  // The replays recorded no new points.
  EXPECT_EQ(CompareRec.Cmp2.Returns.size(), 2u);

  // "Сохранить как ..." into a folder that cannot be written: reported, everything stays.
  const fs::path locked = ToFsPath(ProgramFile("locked"));
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(locked.c_str(), W_OK) != 0) {
    TestUi().Clear();
    TestUi().files.push_back(ProgramFile("locked") + "/new.txt");
    Item(w, "pmOptF2_7")->trigger();
    EXPECT_FALSE(TestUi().Texts("message").empty());
    EXPECT_TRUE(CompareRec.Cmp2.Modified);
    EXPECT_EQ(held(), b1);
  }
  fs::permissions(locked, fs::perms::owner_all);

  // "Сохранить как ..." to a new name: written, no longer modified, the name shown.
  const std::string saved = ProgramFile("New.txt");
  TestUi().files.push_back(saved);
  Item(w, "pmOptF2_7")->trigger();
  EXPECT_EQ(Bytes(saved), b1);
  EXPECT_EQ(Bytes(fb), b);
  EXPECT_FALSE(CompareRec.Cmp2.Modified);
  EXPECT_EQ(CompareRec.Cmp2.Name, saved);
  EXPECT_EQ(w->PanelText(4), "Файл 2 " + ShortenPath(saved, 30) + " сохранен");
  // "Вперед" makes edit 2 again; "Сохранить" writes to the name chosen last.
  Item(w, "aRetF2_2")->trigger();
  EXPECT_TRUE(CompareRec.Cmp2.Modified);
  Item(w, "pmOptF2_6")->trigger();
  EXPECT_EQ(Bytes(saved), b2);
  EXPECT_EQ(Bytes(fb), b);
  EXPECT_FALSE(CompareRec.Cmp2.Modified);
  EXPECT_EQ(driver.Unexpected(), 0);
}

// A comparison started from the editor without a file and left with Esc gives the editor its own
// caption back, by lines and by fragments: the window is not left without one (which the
// desktop fills with the executable's name).
TEST_F(FormCompareMenusTest, LeavingAComparisonWithoutAFileGivesTheEditorItsCaption) {
  const std::string fa = WriteProgramFile("a.txt", "один\r\nдва\r\n"), fb = WriteProgramFile("b.txt", "один\r\nтри\r\n");
  const std::string caption = FromQt(w->windowTitle());
  ASSERT_EQ(caption, "Korvix - редактор файлов");
  for (const char* item : {"hmComp_1", "hmComp_11"}) {
    SCOPED_TRACE(item);
    ModalDriver driver;
    driver.Then([&](QWidget* dialog) {
      auto* d = static_cast<TFormMatchFiles*>(dialog);
      d->edInpfil1->setText(ToQt(fa));
      d->edInpfil2->setText(ToQt(fb));
      d->bbOK->click();
    });
    Item(w, item)->trigger();
    ASSERT_TRUE(CompareRec.Active);
    EXPECT_NE(FromQt(w->windowTitle()), caption);
    QTest::keyClick(w->pbInfo, Qt::Key_Escape);
    EXPECT_FALSE(CompareRec.Active);
    EXPECT_EQ(FromQt(w->windowTitle()), caption);
  }
}

TEST_F(FormCompareMenusTest, ARerunAfterAFileWasDeleted) {
  const std::string fa = WriteProgramFile("a.txt", "abc\r\n"), fb = WriteProgramFile("b.txt", "abd\r\n");
  ModalDriver driver;
  driver.Then([fa, fb](QWidget* dialog) {
    auto* d = static_cast<TFormMatchFiles*>(dialog);
    d->edInpfil1->setText(ToQt(fa));
    d->edInpfil2->setText(ToQt(fb));
    d->bbOK->click();
  });
  Item(w, "hmComp_1")->trigger();
  ASSERT_TRUE(CompareRec.Active);
  // "Перезагрузить" runs the dialog's start again: file 1 is gone, so it says so and the
  // comparison shown stays as it is.
  fs::remove(ToFsPath(fa));
  TestUi().Clear();
  w->ReopenActiveFile();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Неверно задан входной Файл_1"});
  EXPECT_TRUE(CompareRec.Active);
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_EQ(CompareRec.Rows[0].Text, "abc");
  EXPECT_EQ(driver.Unexpected(), 0);
  // Leaving the comparison closes the kept dialog for good: its settings are written.
  QTest::keyClick(w, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(CompareRec.Active);
  EXPECT_EQ(FormMatchFiles, nullptr);
  EXPECT_NE(Bytes(ProgramFile("Korvix.ini")).find("FileName1=" + fa), std::string::npos);
}

TEST_F(FormCompareMenusTest, GotoOnACompareWindow) {
  std::string a, b;
  for (int i = 1; i <= 60; ++i) {
    a += "line " + std::to_string(i) + "\r\n";
    b += "line " + std::to_string(i) + (i == 40 ? "!" : "") + "\r\n";
  }
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", a), WriteProgramFile("b.txt", b), {}));
  ModalDriver driver;
  driver.Then([](QWidget* dialog) {
    auto* g = static_cast<TFormGotoNum*>(dialog);
    // A text comparison goes by lines; its bytes, context rows and wrapped rows do not apply.
    EXPECT_EQ(FromQt(g->lbDpz1->text()), "1 - 60");
    EXPECT_FALSE(g->bbRunByteNum->isEnabled());
    EXPECT_FALSE(g->bbRunContab->isEnabled());
    EXPECT_FALSE(g->bbRunbrLineNum->isEnabled());
    g->edLineNum->setText(QStringLiteral("99"));
    g->bbRunLineNum->click();  // out of range: a warning, shown again
  });
  driver.Then([](QWidget* dialog) {
    auto* g = static_cast<TFormGotoNum*>(dialog);
    g->edLineNum->setText(QStringLiteral("40"));
    g->bbRunLineNum->click();
  });
  TestUi().Clear();
  Item(w, "pmOptF2_2")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Это число вне данного диапазона"});
  EXPECT_EQ(CompareRec.Rows[0].Label, "F1:000040");
  EXPECT_FALSE(CompareRec.Rows[0].Marks.empty());
  EXPECT_EQ(StrucRec.CaretY / StrucRec.RowHeight, 1);  // on F2's row
  EXPECT_EQ(GotoTarget, 0);
  EXPECT_EQ(FormGotoNum, nullptr);
}

// A compared file that holds a context table is gone through by its rows: the range counts the
// rows after the ">" line, rows with an empty or "!" search context are not counted, and the row
// found puts both windows on its name line.
TEST_F(FormCompareMenusTest, GotoAContextTableRowOfACompareWindow) {
  std::string a = "head\r\n>\r\nr1\r\nctx1\r\nrep\r\n\r\nr2\r\n!off\r\nrep\r\n\r\nr3\r\nctx3\r\nrep\r\n\r\n";
  for (int i = 1; i <= 40; ++i) a += "x " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", a), WriteProgramFile("b.txt", a + "tail\r\n"), {}));
  ModalDriver driver;
  driver.Then([](QWidget* dialog) {
    auto* g = static_cast<TFormGotoNum*>(dialog);
    EXPECT_EQ(FromQt(g->lbDpz3->text()), "1 - 13");
    EXPECT_TRUE(g->bbRunContab->isEnabled());
    g->edContabNum->setText(QStringLiteral("2"));
    g->bbRunContab->click();
  });
  TestUi().Clear();
  Item(w, "pmOptF1_2")->trigger();
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(CompareRec.Rows[0].Label, "F1:000011");
  EXPECT_EQ(StrucRec.CaretY / StrucRec.RowHeight, 0);  // on F1's row
  EXPECT_EQ(FormGotoNum, nullptr);
  EXPECT_EQ(driver.Left(), 0u);
}

TEST_F(FormCompareMenusTest, LeavingAskesAboutChangesAndTheProtocolIsSaved) {
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", "abc\r\n"), WriteProgramFile("b.txt", "abd\r\n"), {}));
  ModalDriver driver;
  Caret(0, 0);
  Edit(driver, 1, 1, "X");
  ASSERT_TRUE(CompareRec.Cmp1.Modified);
  // Esc: Yes with the save dialog cancelled is Cancel; the comparison stays.
  TestUi().answers = {UiAnswer::Yes};
  TestUi().files.push_back(std::nullopt);
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_TRUE(CompareRec.Active);
  // A new comparison from the menu asks too; Cancel keeps everything.
  TestUi().answers = {UiAnswer::Cancel};
  Item(w, "hmComp_1")->trigger();
  EXPECT_TRUE(CompareRec.Active);
  EXPECT_TRUE(CompareRec.Cmp1.Modified);
  EXPECT_EQ(driver.Unexpected(), 0);

  // "Сохранить протокол": onto the protocol itself refused and the protocol kept; to a file
  // copied and started anew, so a second copy is empty.
  // Without a protocol there is nothing to show or save; the menu's opening looks again.
  fs::remove(ToFsPath(ProgramFile("_protoc.txt")));
  RefreshCompareCommands(w);
  EXPECT_FALSE(Item(w, "hmComp_3")->isEnabled());
  EXPECT_FALSE(Item(w, "hmComp_4")->isEnabled());
  WriteProgramFile("_protoc.txt", "protocol\r\n");
  emit w->findChild<QMenu*>(QStringLiteral("hmComp"))->aboutToShow();
  EXPECT_TRUE(Item(w, "hmComp_4")->isEnabled());
  TestUi().Clear();
  TestUi().files.push_back(ProgramFile("_protoc.txt"));
  Item(w, "hmComp_4")->trigger();
  EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  EXPECT_EQ(Bytes(ProgramFile("_protoc.txt")), "protocol\r\n");
  TestUi().files.push_back(ProgramFile("p1.txt"));
  Item(w, "hmComp_4")->trigger();
  EXPECT_EQ(Bytes(ProgramFile("p1.txt")), "protocol\r\n");
  EXPECT_EQ(Bytes(ProgramFile("_protoc.txt")), "");
  TestUi().files.push_back(ProgramFile("p2.txt"));
  Item(w, "hmComp_4")->trigger();
  EXPECT_TRUE(fs::exists(ToFsPath(ProgramFile("p2.txt"))));
  EXPECT_EQ(Bytes(ProgramFile("p2.txt")), "");

  // No: the view is left and the editor's state comes back.
  TestUi().answers = {UiAnswer::No};
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(CompareRec.Active);
  EXPECT_NE(StrucRec.ViewMode, 3);
}

// A file changed in the editor and then compared: each comparison command first offers to write
// it, so what is compared is what the user sees; "Нет" leaves the file as it is on disk.
TEST_F(FormCompareMenusTest, EveryComparisonOffersToWriteTheEditedFileFirst) {
  const std::string fb = WriteProgramFile("b.txt", "bc\r\n");
  const struct {
    const char* item;
    UiAnswer answer;
    const char* onDisk;
  } cases[] = {
      {"hmComp_1", UiAnswer::No, "abc\r\n"},  {"hmComp_11", UiAnswer::No, "abc\r\n"},
      {"hmComp_12", UiAnswer::No, "abc\r\n"}, {"hmComp_1", UiAnswer::Yes, "bc\r\n"},
      {"hmComp_11", UiAnswer::Yes, "bc\r\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.answer == UiAnswer::Yes ? " Да" : " Нет"));
    const std::string fa = CanonicalFilePath(WriteProgramFile("a" + std::to_string(n++) + ".txt", "abc\r\n"));
    ASSERT_TRUE(w->ShowFile(fa));
    QTest::keyClick(w->pbInfo, Qt::Key_Delete);
    ASSERT_TRUE(StrucRec.Modified);
    ModalDriver driver;
    bool shown = false;
    driver.Then([&](QWidget* dialog) {
      shown = true;
      static_cast<TFormMatchFiles*>(dialog)->bbCancel->click();
    });
    TestUi().Clear();
    TestUi().answers = {c.answer};
    Item(w, c.item)->trigger();
    EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Файл " + ShortenPath(fa, 30) +
                                                              " был изменен.\r\nЗаписать изменения в файл?"});
    EXPECT_TRUE(shown);
    EXPECT_EQ(Bytes(fa), c.onDisk);
    EXPECT_EQ(StrucRec.Modified, c.answer == UiAnswer::No);
    EXPECT_EQ(driver.Unexpected(), 0);
    if (StrucRec.Modified) {
      TestUi().answers = {UiAnswer::No};
      w->hmClseClick();
    }
  }
}

// The comparison of a file that was changed in the editor, written when the comparison asked
// ("Да"): the comparison shows the text the user sees, its own edit of it is saved under the
// file's own name as the leaving question's save dialog proposes it, and the editor then shows
// the file as written, unmodified, and saves its next edit in place.
TEST_F(FormCompareMenusTest, AnEditedFileIsComparedAsShownAndItsComparisonSaveReachesTheEditor) {
  const std::string fa = CanonicalFilePath(WriteProgramFile("a.txt", "abc\r\nдва\r\n"));
  const std::string fb = WriteProgramFile("b.txt", "bc\r\nтри\r\n");
  ModalDriver driver;
  CompareEditedFile(driver, fa, fb, UiAnswer::Yes);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Bytes(fa), "bc\r\nдва\r\n");
  EXPECT_EQ(CompareRec.Rows[0].Text, "bc");
  // F1's "b" becomes "B" in the comparison; Esc asks, "Да", and the save dialog's own proposal
  // (the file's name) is taken.
  Caret(0, 0);
  Edit(driver, 1, 1, "B");
  ASSERT_TRUE(CompareRec.Cmp1.Modified);
  LeaveSavingF1As(fa);
  EXPECT_EQ(TestUi().Texts("save"), std::vector<std::string>{fa});
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_FALSE(CompareRec.Active);
  EXPECT_EQ(Bytes(fa), "Bc\r\nдва\r\n");
  // The editor shows what the file holds, unmodified; its next edit is saved in place.
  EXPECT_EQ(StrucRec.FileName, fa);
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), "Bc\r\nдва\r\n");
  EXPECT_FALSE(StrucRec.Modified);
  QTest::keyClick(w->pbInfo, Qt::Key_Delete);
  TestUi().Clear();
  w->aSaveExecute();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{});
  EXPECT_EQ(Bytes(fa), "c\r\nдва\r\n");
  EXPECT_EQ(driver.Unexpected(), 0);
}

// The same with "Нет" to writing the editor's edit first: the file on disk is compared, the
// comparison's edit is saved there, and the editor keeps its own unsaved edit, says that the two
// now differ, and its save writes its text over the file without calling it another program's
// change.
TEST_F(FormCompareMenusTest, AnEditorEditNotWrittenFirstIsKeptAndToldWhenTheComparisonSaves) {
  const std::string fa = CanonicalFilePath(WriteProgramFile("a.txt", "abc\r\nдва\r\n"));
  const std::string fb = WriteProgramFile("b.txt", "bc\r\nтри\r\n");
  ModalDriver driver;
  CompareEditedFile(driver, fa, fb, UiAnswer::No);
  if (HasFatalFailure()) return;
  EXPECT_EQ(CompareRec.Rows[0].Text, "abc");
  Caret(0, 0);
  Edit(driver, 1, 1, "A");
  LeaveSavingF1As(fa);
  EXPECT_FALSE(CompareRec.Active);
  EXPECT_EQ(Bytes(fa), "Abc\r\nдва\r\n");
  EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), "bc\r\nдва\r\n");
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл " + ShortenPath(fa, 50) +
                                     "\r\nзаписан при сравнении файлов.\r\nВ редакторе он остался со своими "
                                     "несохраненными изменениями."});
  TestUi().Clear();
  w->aSaveExecute();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{});
  EXPECT_EQ(Bytes(fa), "bc\r\nдва\r\n");
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(driver.Unexpected(), 0);
}

// The editor's status panels of a file changed there (the character's code, the caret's place,
// "Модиф.", the typing mode, the message) as they read.
std::vector<std::string> EditorPanels(TFormShowFile2* w) {
  std::vector<std::string> panels;
  for (int i = 0; i < 5; ++i) panels.push_back(w->PanelText(i));
  return panels;
}

// A file changed in the editor and then compared by lines or by fragments ("Нет" to writing it
// first), the comparison left with Esc, or its dialog left with "Выйти" before comparing: the
// editor's status panels show the file again as they did before, "Модиф." among them.
TEST_F(FormCompareMenusTest, LeavingAComparisonShowsTheEditorsStatusAgain) {
  const std::string fb = WriteProgramFile("b.txt", "bc\r\nтри\r\n");
  const struct {
    const char* item;
    bool compared;  // else the dialog is left with "Выйти"
  } cases[] = {{"hmComp_1", false}, {"hmComp_1", true}, {"hmComp_11", false}, {"hmComp_11", true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.compared ? ": compared, then left with Esc" : ": the dialog left with Выйти"));
    const std::string fa = CanonicalFilePath(WriteProgramFile("a" + std::to_string(n++) + ".txt", "abc\r\nдва\r\n"));
    ShowEditedFile(fa);
    const std::vector<std::string> before = EditorPanels(w);
    ASSERT_EQ(before[2], "  Модиф.");
    ModalDriver driver;
    CompareDialog(driver, c.item, fa, fb, UiAnswer::No, c.compared);
    if (HasFatalFailure()) return;
    if (c.compared) QTest::keyClick(w->pbInfo, Qt::Key_Escape);
    ASSERT_FALSE(CompareRec.Active);
    EXPECT_EQ(StrucRec.ViewMode, 0);
    EXPECT_FALSE(w->ViewImage().isNull());
    EXPECT_EQ(EditorPanels(w), before);
    EXPECT_TRUE(StrucRec.Modified);
    EXPECT_EQ(driver.Unexpected(), 0);
    TestUi().answers = {UiAnswer::No};
    w->hmClseClick();
  }
}

// The editor's tool button of an action pressed with the mouse.
void PressToolButton(TFormShowFile2* w, const char* action) {
  QWidget* button = w->tlbShowFile->widgetForAction(w->Action(action));
  ASSERT_NE(button, nullptr) << action;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Two edits typed into a file, then a comparison by lines or by fragments (the edits written
// first or not, compared and left with Esc), its dialog left with "Выйти", or a fragment of file 1
// chosen with "Выбрать фрагмент" and left (by Esc, or by "Выйти" of the dialog Ctrl+Ins brings
// back): the editor shows its text with "Назад" on, and the button takes the two edits back one
// at a time, to the text the file was opened with.
TEST_F(FormCompareMenusTest, AComparisonLeavesTheEditsBeforeItToBeTakenBack) {
  const std::string original = "abc\r\nдва\r\n";
  const std::string fb = WriteProgramFile("b.txt", "bc\r\nтри\r\n");
  enum class Way { Compared, DialogLeft, FragmentLeftByEsc, FragmentDialogLeft };
  const struct {
    const char* item;
    UiAnswer answer;  // to writing the edits first
    Way way;
    const char* name;
  } cases[] = {
      {"hmComp_1", UiAnswer::No, Way::Compared, "by lines, not written first"},
      {"hmComp_1", UiAnswer::Yes, Way::Compared, "by lines, written first"},
      {"hmComp_11", UiAnswer::No, Way::Compared, "by fragments, not written first"},
      {"hmComp_11", UiAnswer::Yes, Way::Compared, "by fragments, written first"},
      {"hmComp_1", UiAnswer::No, Way::DialogLeft, "by lines, \"Выйти\""},
      {"hmComp_11", UiAnswer::No, Way::DialogLeft, "by fragments, \"Выйти\""},
      {"hmComp_12", UiAnswer::No, Way::FragmentLeftByEsc, "a fragment chosen, Esc"},
      {"hmComp_12", UiAnswer::Yes, Way::FragmentDialogLeft, "a fragment chosen, Ctrl+Ins, \"Выйти\""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fa = CanonicalFilePath(WriteProgramFile("a" + std::to_string(n++) + ".txt", original));
    ASSERT_TRUE(w->ShowFile(fa));
    std::vector<std::string> steps = {Bytes(fa)};
    QTest::keyClick(w->pbInfo, Qt::Key_Delete);
    steps.push_back(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()));
    QTest::keyClick(w->pbInfo, Qt::Key_Return);
    steps.push_back(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()));
    ASSERT_EQ(steps[2], "\r\nbc\r\nдва\r\n");
    ASSERT_TRUE(w->Action("aRet1")->isEnabled());
    ModalDriver driver;
    if (c.way == Way::Compared || c.way == Way::DialogLeft) {
      CompareDialog(driver, c.item, fa, fb, c.answer, c.way == Way::Compared);
      if (HasFatalFailure()) return;
      if (c.way == Way::Compared) QTest::keyClick(w->pbInfo, Qt::Key_Escape);
    } else {
      driver.Then([fa](QWidget* dialog) {
        auto* d = static_cast<TFormMatchFiles*>(dialog);
        d->edInpfil1->setText(ToQt(fa));
        QTest::mouseClick(d->bbGetfrg, Qt::LeftButton);
      });
      TestUi().Clear();
      TestUi().answers = {c.answer};
      Item(w, c.item)->trigger();
      ASSERT_EQ(StrucRec.OpenRequest, 5) << "file 1 is not shown to choose the fragment";
      if (c.way == Way::FragmentDialogLeft) {
        // Its first characters selected with the keys and copied: the dialog comes back.
        for (int k = 0; k < 3; ++k) QTest::keyClick(w->pbInfo, Qt::Key_Right, Qt::ShiftModifier);
        driver.Then([](QWidget* dialog) {
          QTest::mouseClick(static_cast<TFormMatchFiles*>(dialog)->bbCancel, Qt::LeftButton);
        });
        QTest::keyClick(w->pbInfo, Qt::Key_Insert, Qt::ControlModifier);
      } else {
        QTest::keyClick(w->pbInfo, Qt::Key_Escape);
      }
    }
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    ASSERT_FALSE(CompareRec.Active);
    ASSERT_EQ(StrucRec.FileName, fa);
    EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), steps[2]);
    EXPECT_EQ(Bytes(fa), c.answer == UiAnswer::Yes ? steps[2] : original);
    EXPECT_TRUE(w->Action("aRet1")->isEnabled());
    for (int k = 1; k >= 0; --k) {
      PressToolButton(w, "aRet1");
      EXPECT_EQ(StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()), steps[static_cast<size_t>(k)]) << "undo to step " << k;
    }
    EXPECT_FALSE(w->Action("aRet1")->isEnabled());
    EXPECT_TRUE(w->Action("aRet2")->isEnabled());
    // Back at the text on disk only when the edits were not written.
    EXPECT_EQ(StrucRec.Modified, c.answer == UiAnswer::Yes);
    TestUi().answers = {UiAnswer::No};
    w->hmClseClick();
  }
}

// A comparison that changes the editor's file: F1 (the file, its edit written first) edited
// through its popup and saved under its own name as the comparison is left. The editor shows
// what the file holds, unmodified; "Назад" takes the comparison's change back as one step (the
// text the file held before, now modified) and then the edit made before the comparison;
// "Вперед" makes both again, back to the file as written.
TEST_F(FormCompareMenusTest, AComparisonsChangeOfTheFileIsOneMoreStepToTakeBack) {
  const std::string fa = CanonicalFilePath(WriteProgramFile("a.txt", "abc\r\nдва\r\n"));
  const std::string fb = WriteProgramFile("b.txt", "bc\r\nтри\r\n");
  ModalDriver driver;
  CompareEditedFile(driver, fa, fb, UiAnswer::Yes);
  if (HasFatalFailure()) return;
  Caret(0, 0);
  Edit(driver, 1, 1, "B");
  LeaveSavingF1As(fa);
  ASSERT_FALSE(CompareRec.Active);
  ASSERT_EQ(Bytes(fa), "Bc\r\nдва\r\n");
  const auto text = [] { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); };
  EXPECT_EQ(text(), "Bc\r\nдва\r\n");
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_TRUE(w->Action("aRet1")->isEnabled());
  PressToolButton(w, "aRet1");
  EXPECT_EQ(text(), "bc\r\nдва\r\n");
  EXPECT_TRUE(StrucRec.Modified);
  PressToolButton(w, "aRet1");
  EXPECT_EQ(text(), "abc\r\nдва\r\n");
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_FALSE(w->Action("aRet1")->isEnabled());
  PressToolButton(w, "aRet2");
  PressToolButton(w, "aRet2");
  EXPECT_EQ(text(), "Bc\r\nдва\r\n");
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_FALSE(w->Action("aRet2")->isEnabled());
  // Nothing is asked on closing: the text is the file's.
  TestUi().Clear();
  w->hmClseClick();
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{});
  EXPECT_EQ(Bytes(fa), "Bc\r\nдва\r\n");
  EXPECT_EQ(driver.Unexpected(), 0);
}

// "Сохранить как ..." with the name its save dialog proposes, the file's own: the text is written
// there, the file is no longer modified and the status says it was saved; in a fresh editor and
// after a comparison had run over the changed file ("Нет" to writing it first, the comparison
// left). The variants that write another code page convert the text in place.
TEST_F(FormCompareMenusTest, SaveAsUnderTheFilesOwnNameWritesTheFile) {
  const std::string fb = WriteProgramFile("b.txt", "bc\r\nтри\r\n");
  const struct {
    const char* item;
    bool compared;
    const char* written;
    const char* codePage;  // the editor's afterwards: a file written in another is shown again from the disk
  } cases[] = {
      {"hmSaveAs", false, "bc\r\nдва\r\n", "WIN"},
      {"hmSaveAs", true, "bc\r\nдва\r\n", "WIN"},
      {"hmSaveAsKoi", true, "bc\r\n\xC4\xD7\xC1\r\n", "KOI"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.compared ? " after a comparison" : ""));
    const std::string fa = CanonicalFilePath(WriteProgramFile("own" + std::to_string(n++) + ".txt", "abc\r\nдва\r\n"));
    ShowEditedFile(fa);
    ModalDriver driver;
    if (c.compared) {
      CompareDialog(driver, "hmComp_1", fa, fb, UiAnswer::No);
      if (HasFatalFailure()) return;
      QTest::keyClick(w->pbInfo, Qt::Key_Escape);
      ASSERT_FALSE(CompareRec.Active);
      ASSERT_TRUE(StrucRec.Modified);
    }
    TestUi().Clear();
    TestUi().files.push_back(fa);
    Item(w, c.item)->trigger();
    EXPECT_EQ(TestUi().Texts("save"), std::vector<std::string>{fa});
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{});
    EXPECT_EQ(Bytes(fa), c.written);
    EXPECT_FALSE(StrucRec.Modified);
    EXPECT_EQ(StrucRec.FileName, fa);
    EXPECT_EQ(w->PanelText(2), "");
    EXPECT_EQ(StrucRec.CodePage, c.codePage);
    if (StrucRec.CodePage == "WIN") {
      EXPECT_EQ(w->PanelText(4), "Файл " + ShortenPath(fa, 30) + " сохранен");
    }
    EXPECT_EQ(driver.Unexpected(), 0);
    w->hmClseClick();
  }
}

// A comparison by lines with its protocol, stopped by Esc while the protocol is written: the box
// says so, and the protocol "Показать протокол" shows ends with the stop and how far the
// comparison got, never as if complete; what it lists lies before that line.
TEST_F(FormCompareMenusTest, AComparisonStoppedByEscEndsItsProtocolWithTheStop) {
  constexpr int kLines = 40000;
  std::string a, b;
  for (int n = 1; n <= kLines; ++n) {
    a += "строка " + std::to_string(n) + "\r\n";
    b += "строка " + std::to_string(n) + (n % 1000 == 0 ? " иначе" : "") + "\r\n";
  }
  const std::string fa = WriteProgramFile("long1.txt", a), fb = WriteProgramFile("long2.txt", b);
  ModalDriver driver;
  driver.Then([&](QWidget* dialog) {
    auto* d = static_cast<TFormMatchFiles*>(dialog);
    d->edInpfil1->setText(ToQt(fa));
    d->edInpfil2->setText(ToQt(fb));
    if (!d->cbProt0->isChecked()) QTest::mouseClick(d->cbProt0, Qt::LeftButton, {}, QPoint(4, d->cbProt0->height() / 2));
    // Esc comes at the protocol's second look for it, after its first lines are written.
    TestUi().escAfter = TestUi().escChecks + 2;
    QTest::mouseClick(d->bbOK, Qt::LeftButton);
  });
  TestUi().Clear();
  Item(w, "hmComp_1")->trigger();
  TestUi().escAfter = -1;
  TestUi().ResetEsc();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс сравнения файлов прерван"});
  ASSERT_FALSE(CompareRec.Active);

  std::string shown;
  driver.Then([&shown](QWidget* viewer) {
    auto* f = qobject_cast<TFormShowFile1*>(viewer);
    ASSERT_NE(f, nullptr);
    shown = FromQt(f->mmInfo->toPlainText());
    f->done(mrCancel);
  });
  // The menu "Сравнение" opened: its items are set as it drops down.
  emit w->findChild<QMenu*>(QStringLiteral("hmComp"))->aboutToShow();
  ASSERT_TRUE(Item(w, "hmComp_3")->isEnabled());
  Item(w, "hmComp_3")->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
  std::vector<std::string> lines;
  for (size_t at = 0; at <= shown.size();) {
    const size_t end = std::min(shown.find('\n', at), shown.size());
    lines.push_back(shown.substr(at, end - at));
    at = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "Процесс сравнения файлов прерван");
  const std::string reached = lines.back();
  const std::string head = "Сравнено строк: ", tail = " из " + std::to_string(kLines);
  ASSERT_EQ(reached.rfind(head, 0), 0u) << reached;
  ASSERT_GT(reached.size(), head.size() + tail.size());
  ASSERT_EQ(reached.substr(reached.size() - tail.size()), tail) << reached;
  const int compared = std::stoi(reached.substr(head.size(), reached.size() - head.size() - tail.size()));
  EXPECT_LT(compared, kLines);
  EXPECT_EQ(shown.find("Конец сравнения файлов"), std::string::npos);
  // Every line listed lies before the stop, and all of those are listed.
  int listed = 0;
  for (const std::string& line : lines)
    if (line.rfind("Строка: ", 0) == 0) {
      EXPECT_LE(std::stoi(line.substr(8)), compared) << line;
      ++listed;
    }
  EXPECT_GT(listed, 0);
  EXPECT_EQ(listed, compared / 1000);
}

// "Найти все вхождения фрагмента ..." shown "информационный" counts the fragment in file 2; stopped
// by Esc while it counts (between finds, or inside the search for the next), it says that the
// comparison was stopped and tells no count, which would hold only the text before the stop.
TEST_F(FormCompareMenusTest, ACountOfAFragmentStoppedByEscTellsNoCount) {
  std::string many;
  for (int n = 1; n <= 300; ++n) many += "строка " + std::to_string(n) + (n % 3 == 0 ? " кот" : "") + "\r\n";
  const std::string fb = WriteProgramFile("many.txt", many);
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("own.txt", "own\r\n")));
  // The search looks for Esc at every line (and as it was once the test is over).
  struct TEveryCheck {
    TEveryCheck() { Set(std::chrono::milliseconds(0)); }
    ~TEveryCheck() { Set(std::chrono::milliseconds(50)); }
    static void Set(std::chrono::milliseconds interval) {
      SetRunEventInterval(interval);
      SetLineEventInterval(interval);
    }
  };
  std::optional<TEveryCheck> everyCheck(std::in_place);
  // The count of "кот" in file 2, Esc coming at the given check from the start (0: none); what
  // the boxes said.
  const auto countWithEscAt = [&](int check) {
    ModalDriver driver;
    driver.Then([&](QWidget* dialog) {
      auto* d = static_cast<TFormMatchFiles*>(dialog);
      d->edInpfil1->clear();
      d->edInpfil2->setText(ToQt(fb));
      d->rgShowResItems->button(1)->click();
      d->mmFrSch->setPlainText(QStringLiteral("кот"));
      if (check > 0) TestUi().escAfter = TestUi().escChecks + check;
      QTest::mouseClick(d->bbOK, Qt::LeftButton);
    });
    TestUi().Clear();
    Item(w, "hmComp_12")->trigger();
    TestUi().escAfter = -1;
    TestUi().ResetEsc();
    EXPECT_EQ(driver.Unexpected(), 0);
    return TestUi().Texts("message");
  };
  for (int check : {1, 2, 3, 5, 8, 13, 21, 34}) {
    SCOPED_TRACE("Esc at check " + std::to_string(check));
    EXPECT_EQ(countWithEscAt(check), std::vector<std::string>{"Процесс сравнения файлов прерван"});
  }
  everyCheck.reset();
  // Not stopped, it counts every one.
  EXPECT_EQ(countWithEscAt(0), std::vector<std::string>{"Найдено фрагментов: 100"});
}

// "Найти" of F2's popup searches F2 through the edit dialog's page "Поиск": the find is marked
// in the view and shown with the caret behind it, the editor's search dialog holds the context
// as the search its "Дальше" goes on with, and F3 finds the next one, then says there is none.
TEST_F(FormCompareMenusTest, FindInAComparedFileAndGoOnWithF3) {
  RegisterEditorSearchCommands();
  std::string a, b;
  for (int n = 1; n <= 60; ++n) {
    a += "строка " + std::to_string(n) + "\r\n";
    b += "строка " + std::to_string(n) + (n == 5 || n == 50 ? " ключ" : "") + "\r\n";
  }
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", a), WriteProgramFile("b.txt", b), {}));
  TestUi().Clear();
  ModalDriver driver;
  driver.Then([](QWidget* dialog) {
    auto* d = static_cast<TFormMatchFileEdit*>(dialog);
    EXPECT_TRUE(d->pcEdit->isTabVisible(0));
    EXPECT_FALSE(d->pcEdit->isTabVisible(1));
    EXPECT_EQ(d->cmbDrc->currentIndex(), 2);
    d->edTextFind->setText(ToQt("КЛЮЧ"));
    d->bbBeginFind->click();
  });
  Item(w, "pmOptF2_11")->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  // Where the view shows the find: F2's row of the line, the caret behind the find, its cells
  // inverted on the screen picture.
  const auto findRow = [](std::int64_t line) {
    for (size_t k = 0; k < CompareRec.Rows.size(); ++k)
      if (CompareRec.Rows[k].File == 2 && CompareRec.Rows[k].Shown && CompareRec.Rows[k].Line == line)
        return static_cast<int>(k);
    return -1;
  };
  const int rh = StrucRec.RowHeight, cw = StrucRec.CharWidth;
  const int row = findRow(5);
  ASSERT_GE(row, 0);
  EXPECT_EQ(CompareRec.Found.File, 2);
  EXPECT_EQ(CompareRec.Cmp2.Pieces.Read(CompareRec.Found.From, 4), "ключ");
  EXPECT_EQ(StrucRec.CaretY / rh, row);
  EXPECT_EQ(StrucRec.CaretX / cw, 10 + 13);
  const QImage& image = w->Renderer().Image();
  const QColor background = ColourOfBgr(StrucRec.ClrBgr);
  EXPECT_NE(image.pixelColor((10 + 9) * cw + 1, row * rh + 1), background);
  EXPECT_EQ(image.pixelColor((10 + 7) * cw + 1, row * rh + 1), background);
  // The editor's search dialog holds the context, the case and the direction.
  ASSERT_TRUE(FormUpdateFile2);
  EXPECT_EQ(FormUpdateFile2->Table(0).Rows.at(0).Search, "КЛЮЧ");
  EXPECT_TRUE(FormUpdateFile2->cbCase[0]->isChecked());
  EXPECT_EQ(FormUpdateFile2->cmbDrc[0]->currentIndex(), 2);

  // F3: line 50, far below: both windows step down until it shows, on the last of the page's
  // ten pairs.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_TRUE(TestUi().Texts("message").empty());
  ASSERT_EQ((CompareRec.ViewRows + 1) / 3, 10);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 41);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 41);
  EXPECT_EQ(findRow(50), 9 * 3 + 1);
  EXPECT_EQ(StrucRec.CaretY / rh, findRow(50));
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Контекст \"КЛЮЧ\"\r\nбольше не найден!"});
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 41);
  // Back at the start, the menu's "Дальше" goes on from the caret: line 5 again.
  QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(CompareRec.Cmp2.Pos.Line, 1);
  TestUi().Clear();
  Item(w, "hmSrch_3")->trigger();
  EXPECT_TRUE(TestUi().Texts("message").empty());
  EXPECT_EQ(StrucRec.CaretY / rh, findRow(5));
  EditorSearchCommand = nullptr;
}

// While a search holds a compared window's text (it processes window messages between lines),
// the view's keys, Esc included, and its popup wait: nothing ends or moves the comparison under
// the search.
TEST_F(FormCompareMenusTest, TheViewWaitsWhileASearchHoldsAWindow) {
  std::string a;
  for (int n = 1; n <= 40; ++n) a += "строка " + std::to_string(n) + "\r\n";
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", a), WriteProgramFile("b.txt", a), {}));
  CompareRec.SearchRunning = true;
  QTest::keyClick(w, Qt::Key_PageDown);
  QTest::keyClick(w, Qt::Key_Escape);
  QTest::mouseClick(w->pbInfo, Qt::RightButton, {}, QPoint(12 * StrucRec.CharWidth, StrucRec.RowHeight / 2));
  EXPECT_TRUE(CompareRec.Active);
  EXPECT_EQ(StrucRec.ViewMode, 3);
  EXPECT_EQ(CompareRec.Cmp1.Pos.Line, 1);
  EXPECT_FALSE(ComparePopup(w, 1)->isVisible());
  CompareRec.SearchRunning = false;
  QTest::keyClick(w, Qt::Key_PageDown);
  EXPECT_GT(CompareRec.Cmp1.Pos.Line, 1);
}

}  // namespace

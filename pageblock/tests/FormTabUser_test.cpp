// The user code-table window driven with the mouse and keys as the page opens it: a template
// made, edited and compiled into "_tabdec.tab" with its settings; a refused table shown again
// with the old table file left alone; saving and loading through the file box; the wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/FormSelectFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/UserCodeTable.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TFormTabUser* Form(QWidget* w) { return qobject_cast<TFormTabUser*>(w); }

std::string Read(const std::string& file) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
  return bytes;
}

// The caret at the end of memo line n (0-based), the field focused.
void CaretAtEndOfLine(QPlainTextEdit* memo, int n) {
  QTextCursor c(memo->document()->findBlockByNumber(n));
  c.movePosition(QTextCursor::EndOfBlock);
  memo->setTextCursor(c);
  memo->setFocus();
}

void Wheel(QWidget* w) {
  QWheelEvent e(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -240), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

class TabUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"Korvix.ini", "_tabdec.tab"}) fs::remove(ToFsPath(ProgramFile(f)));
    table = ProgramFile("моя таблица.txt");
    fs::remove(ToFsPath(table));
    HistorySize = 7;  // as the general options give it at start
  }
  void TearDown() override {
    if (FormTabUser) FormTabUser->done(mrAbort);
    QApplication::processEvents();
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_TRUE(TestUi().answers.empty());
  }
  void Settings(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), text)); }
  ModalDriver driver;
  std::string table;
};

TEST_F(TabUserTest, AnEditedTemplateBecomesTheUserTableWithItsSettings) {
  Settings("[TabUser]\r\nUInpcodeInd=0\r\nUOutcodeInd=2\r\nTabtransInd=1\r\nTabtrans01=" + table + "\r\n");
  driver.Then([&](QWidget* w) {
    TFormTabUser* f = Form(w);
    EXPECT_EQ(f->windowTitle(), ToQt("Создание таблицы перекодировки"));
    EXPECT_EQ(f->cmbOutcode->currentText(), QStringLiteral("KOI8-R"));
    EXPECT_EQ(FromQt(f->cmbTabtrans->currentText()), table);
    EXPECT_FALSE(f->cmbTabtrans->lineEdit()->isReadOnly());
    QTest::mouseClick(f->bbMakeTab, Qt::LeftButton);
    EXPECT_EQ(FromQt(f->lbTabuserName->text()), "(Win1251 --> KOI8-R)");
    const Lines t = f->TableLines();
    ASSERT_EQ(t.size(), 257u);
    EXPECT_EQ(t[200], "200  {И}->{х}  200");
    EXPECT_EQ(t[256], "0>2");
    // Code 200 becomes S and h: the template's code typed over.
    CaretAtEndOfLine(f->mmTabuser, 200);
    for (int i = 0; i < 3; ++i) QTest::keyClick(f->mmTabuser, Qt::Key_Backspace);
    QTest::keyClicks(f->mmTabuser, QStringLiteral("Sh"));
    QTest::mouseClick(f->bbRunTabuse, Qt::LeftButton);
  });
  std::string file;
  EXPECT_EQ(OpenTabUser(file), mrOk);
  EXPECT_EQ(file, table);
  QApplication::processEvents();
  EXPECT_EQ(FormTabUser, nullptr);

  const Lines written = SplitLinesAt(Read(ProgramFile("_tabdec.tab")), "\r\n");
  ASSERT_EQ(written.size(), 256u);
  EXPECT_EQ(written[200], "200>083 104 ");
  EXPECT_EQ(written[201], "201>201 ");
  bool ok = false;
  EXPECT_EQ(RecodeByTableFile("ИЙ", kUserCodeTableFile, &ok), "ShЙ");
  EXPECT_TRUE(ok);
  const std::string ini = Read(ProgramFile("Korvix.ini"));
  for (const std::string key : {"UInpcodeInd=0\r\n", "UOutcodeInd=2\r\n", "TabtransInd=1\r\n"})
    EXPECT_NE(ini.find(key), std::string::npos) << key;
  EXPECT_NE(ini.find("Tabtrans01=" + table + "\r\n"), std::string::npos);
}

// A refused table names the line at fault and is shown again as it was typed; the old table file
// stays. A character line broken in two with Enter names the line its rest went to (the lines after
// it and the code-page line moved one down), not the code-page line.
TEST_F(TabUserTest, ARefusedTableIsShownAgainAndTheOldTableStays) {
  struct Case {
    const char* what;
    int line;  // 0-based, the caret at its end
    int back;  // the caret moved this many characters back
    Qt::Key key;
    const char* status;
    int shownLine;
    const char* shown;
  };
  const Case cases[] = {
      {"a code cut short", 99, 0, Qt::Key_Backspace, "Неверно задана таблица перекодировки (строка 100)", 99,
       "099  {c}->{c}  09"},
      {"a line broken in two", 200, 5, Qt::Key_Return, "Неверно задана таблица перекодировки (строка 202)", 201, "  200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tabdec.tab"), "old table\r\n"));
    driver
        .Then([&c](QWidget* w) {
          TFormTabUser* f = Form(w);
          QTest::mouseClick(f->bbMakeTab, Qt::LeftButton);
          CaretAtEndOfLine(f->mmTabuser, c.line);
          for (int k = 0; k < c.back; ++k) QTest::keyClick(f->mmTabuser, Qt::Key_Left);
          QTest::keyClick(f->mmTabuser, c.key);
          QTest::mouseClick(f->bbRunTabuse, Qt::LeftButton);
        })
        .Then([&c](QWidget* w) {
          TFormTabUser* f = Form(w);
          EXPECT_EQ(f->StatusText(), c.status);
          EXPECT_EQ(f->TableLines().at(static_cast<size_t>(c.shownLine)), c.shown);  // what was typed stays
          // Esc asks about the typed table; "Нет" lets it go.
          TestUi().answers.push_back(UiAnswer::No);
          QTest::keyClick(w, Qt::Key_Escape);
        });
    std::string file = "unchanged";
    TestUi().Clear();
    EXPECT_EQ(OpenTabUser(file), mrCancel);
    EXPECT_EQ(TestUi().Texts("ask"), Lines{"Таблица перекодировки была изменена.\r\nСохранить её в файле?"});
    EXPECT_EQ(file, "unchanged");
    EXPECT_EQ(Read(ProgramFile("_tabdec.tab")), "old table\r\n");
    EXPECT_FALSE(FileExists(ProgramFile("Korvix.ini")));
  }
}

TEST_F(TabUserTest, TablesAreSavedToAndLoadedFromTheNamedFile) {
  TFormTabUser* f = GetFormTabUser();
  f->show();
  // The fixed entry: chosen, not typed over; a double click opens the file picker.
  EXPECT_EQ(f->cmbTabtrans->currentIndex(), 0);
  EXPECT_TRUE(f->cmbTabtrans->lineEdit()->isReadOnly());
  driver.Then([](QWidget* w) {
    EXPECT_NE(qobject_cast<TFormSelectFile*>(w), nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  QTest::mouseDClick(f->cmbTabtrans->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(f->cmbTabtrans->currentIndex(), 0);
  // Saving under the fixed entry would make a file of that name: refused.
  QTest::mouseClick(f->bbSaveTab, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Задайте конкретное имя файла"});

  // A history entry can be typed over.
  f->cmbTabtrans->setFocus();
  QTest::keyClick(f->cmbTabtrans, Qt::Key_Down);
  EXPECT_EQ(f->cmbTabtrans->currentIndex(), 1);
  EXPECT_FALSE(f->cmbTabtrans->lineEdit()->isReadOnly());
  f->cmbTabtrans->lineEdit()->setText(ToQt(table));

  f->cmbOutcode->setCurrentIndex(TabUserLat1);
  QTest::mouseClick(f->bbMakeTab, Qt::LeftButton);
  const Lines made = f->TableLines();
  QTest::mouseClick(f->bbSaveTab, Qt::LeftButton);
  EXPECT_EQ(f->StatusText(), "Таблица перекодировки сохранена в файле " + table);
  std::string expected;
  for (const std::string& l : made) expected += l + "\r\n";
  EXPECT_EQ(Read(table), expected);

  f->mmTabuser->clear();
  QTest::mouseClick(f->bbLoadTab, Qt::LeftButton);
  EXPECT_EQ(f->TableLines(), made);
  EXPECT_EQ(FromQt(f->lbTabuserName->text()), "(загрузка из файла)");

  TestUi().Clear();
  f->cmbTabtrans->lineEdit()->setText(ToQt(ProgramDir() + "Нет/ТАКОЙ.TXT"));
  QTest::mouseClick(f->bbLoadTab, Qt::LeftButton);
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  const std::string shown = TestUi().Texts("message")[0];
  EXPECT_EQ(shown.rfind("Файл не существует\r\n", 0), 0u);
  EXPECT_NE(shown.find("ТАКОЙ.txt"), std::string::npos) << shown;  // Latin letters lower-cased only
  EXPECT_EQ(f->TableLines(), made);
}

// "Выйти" (as Esc and the close box) with a table typed and not saved asks whether to save it:
// "Отмена" keeps the window with the typing; "Да" writes it into the file the box names, or one
// chosen when it names none. A table made, loaded or saved, and not typed into, goes without a
// question.
TEST_F(TabUserTest, LeavingATypedTableAsksToSaveIt) {
  TFormTabUser* f = GetFormTabUser();
  f->show();
  QTest::mouseClick(f->bbMakeTab, Qt::LeftButton);
  TestUi().Clear();
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(TestUi().Texts("ask").empty());

  f->show();
  CaretAtEndOfLine(f->mmTabuser, 65);
  QTest::keyClick(f->mmTabuser, Qt::Key_Z);
  const Lines typed = f->TableLines();
  TestUi().answers = {UiAnswer::Cancel};
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->TableLines(), typed);
  const std::vector<UiRecord>& asked = TestUi().records;
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Таблица перекодировки была изменена.\r\nСохранить её в файле?");
  EXPECT_EQ(asked[0].kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));

  // The fixed entry names no file: the file is chosen.
  TestUi().answers = {UiAnswer::Yes};
  TestUi().files.push_back(table);
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_FALSE(f->isVisible());
  std::string expected;
  for (const std::string& l : typed) expected += l + "\r\n";
  EXPECT_EQ(Read(table), expected);
}

TEST_F(TabUserTest, TheWheelWaitsForAClickOnTheTable) {
  TFormTabUser* f = GetFormTabUser();
  f->show();
  QTest::mouseClick(f->bbMakeTab, Qt::LeftButton);
  const int before = f->cmbOutcode->currentIndex();
  Wheel(f->cmbOutcode);
  EXPECT_EQ(f->cmbOutcode->currentIndex(), before);
  EXPECT_EQ(f->StatusText(), "Для запуска колесика мышки сделайте Click на таблице перекодировки");
  Wheel(f->mmTabuser->viewport());
  EXPECT_EQ(f->mmTabuser->verticalScrollBar()->value(), 0);

  QTest::mouseClick(f->mmTabuser->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Wheel(f->mmTabuser->viewport());
  EXPECT_GT(f->mmTabuser->verticalScrollBar()->value(), 0);
}

}  // namespace

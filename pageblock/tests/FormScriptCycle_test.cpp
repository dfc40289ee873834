// The loop designer driven with the mouse and keys: loops put around operations of the script file
// and undone back to the file's bytes, missing operations in the status line, the questions of
// the close box and "Выйти", and the end label following the start label.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormScriptCycle.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kScript =
    "#[СОЗДАНИЕ СПИСКОВ] {1}\r\n>ПО ВХОДНОМУ КАТАЛОГУ\r\n#[ЗАМЕНА КОДОВ] {2}\r\n>НАЧАТЬ: 14\r\n\r\n"
    "! names next\r\n#[ЗАМЕНА РЕГИСТРА] {3}\r\n>НАЧАТЬ2\r\n\r\n";

std::string Read(const std::string& file) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes)) << file;
  return bytes;
}

void Type(QWidget* field, const QString& text) {
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, text);
}

class ScriptCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptFileName = ProgramFile("Цикл.scr");
    ASSERT_TRUE(WriteFileAtomic(ScriptFileName, kScript));
    f = GetFormScriptCycle();
    f->show();
  }
  void TearDown() override {
    delete FormScriptCycle;
    EXPECT_EQ(FormScriptCycle, nullptr);
    EXPECT_TRUE(TestUi().answers.empty());
  }
  TFormScriptCycle* f = nullptr;
};

TEST_F(ScriptCycleTest, TwoLoopsPutInAndUndoneGiveTheScriptBackByteForByte) {
  EXPECT_EQ(FromQt(f->lbScript->text()), "Сценарий: " + ShortenPath(ScriptFileName, 30));
  EXPECT_NE(FromQt(f->lbScript->text()).find("Цикл.scr"), std::string::npos);
  EXPECT_FALSE(f->bbRetEdit->isEnabled());

  Type(f->seBegLab, QStringLiteral("5"));
  EXPECT_EQ(f->seEndLab->value(), 5);  // the end label follows
  Type(f->edBegPar, QStringLiteral("values.txt"));
  Type(f->seBegOp, QStringLiteral("2"));
  QTest::mouseClick(f->bbAddBegCycle, Qt::LeftButton);
  EXPECT_TRUE(f->bbRetEdit->isEnabled());
  Type(f->seEndOp, QStringLiteral("2"));
  QTest::mouseClick(f->bbEndCycle, Qt::LeftButton);
  EXPECT_EQ(f->ScriptLines(), (Lines{"#[СОЗДАНИЕ СПИСКОВ] {1}", ">ПО ВХОДНОМУ КАТАЛОГУ", "#ЦИКЛ:5?values.txt",
                                     "#[ЗАМЕНА КОДОВ] {2}", ">НАЧАТЬ: 14", "#КОНЕЦ:5", "", "! names next",
                                     "#[ЗАМЕНА РЕГИСТРА] {3}", ">НАЧАТЬ2", ""}));
  EXPECT_EQ(f->LoopUndoStack().size(), 2u);
  EXPECT_EQ(Read(ScriptFileName), kScript);  // nothing saved yet

  QTest::mouseClick(f->bbRetEdit, Qt::LeftButton);
  EXPECT_TRUE(f->bbRetEdit->isEnabled());
  QTest::mouseClick(f->bbRetEdit, Qt::LeftButton);
  EXPECT_FALSE(f->bbRetEdit->isEnabled());
  EXPECT_FALSE(f->mmScript->document()->isModified());
  QTest::mouseClick(f->bbSaveScript, Qt::LeftButton);
  EXPECT_EQ(Read(ScriptFileName), kScript);

  // A loop end after the last operation goes to the end of the script, and is saved.
  f->seEndOp->setValue(3);
  QTest::mouseClick(f->bbEndCycle, Qt::LeftButton);
  QTest::mouseClick(f->bbSaveScript, Qt::LeftButton);
  EXPECT_EQ(Read(ScriptFileName), kScript + "#КОНЕЦ:5\r\n");
  EXPECT_FALSE(f->bbRetEdit->isEnabled());
  EXPECT_TRUE(f->isVisible());  // saving does not close the window
}

TEST_F(ScriptCycleTest, MissingOperationsAndValueFilesChangeNothing) {
  f->seBegOp->setValue(9);
  Type(f->edBegPar, QStringLiteral("v.txt"));
  QTest::mouseClick(f->bbAddBegCycle, Qt::LeftButton);
  EXPECT_EQ(f->StatusText(), "Начало цикла: нет макроса {9}");
  f->seEndOp->setValue(11);
  QTest::mouseClick(f->bbEndCycle, Qt::LeftButton);
  EXPECT_EQ(f->StatusText(), "Конец цикла: нет макроса {11}");
  Type(f->edBegPar, QStringLiteral("  "));
  f->seBegOp->setValue(1);
  QTest::mouseClick(f->bbAddBegCycle, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Нет файла со списком параметров"});
  EXPECT_TRUE(f->StatusText().empty());
  EXPECT_FALSE(f->bbRetEdit->isEnabled());
  EXPECT_TRUE(f->LoopUndoStack().empty());
  EXPECT_FALSE(f->mmScript->document()->isModified());

  f->mmScript->clear();
  QTest::mouseClick(f->bbSaveScript, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("message").back(), "Нет сценария редактирования");
  EXPECT_EQ(Read(ScriptFileName), kScript);
}

// Every way out of the window asks about a changed script: Esc (the close box) and "Выйти".
// "Отмена" keeps the window with the change, "Да" writes it, "Нет" drops it; no change, no question.
TEST_F(ScriptCycleTest, EveryWayOutAsksAboutAChangedScript) {
  Type(f->edBegPar, QStringLiteral("v.txt"));
  QTest::mouseClick(f->bbAddBegCycle, Qt::LeftButton);
  TestUi().answers.push_back(UiAnswer::Cancel);
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Перенести изменения в сценарий?"});
  EXPECT_TRUE(f->isVisible()) << "\"Отмена\" closed the window";
  EXPECT_EQ(f->ScriptLines().front(), "#ЦИКЛ:1?v.txt");
  EXPECT_EQ(Read(ScriptFileName), kScript);

  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::keyClick(f, Qt::Key_Escape);
  EXPECT_EQ(TestUi().Texts("ask").size(), 2u);
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(f->LoopUndoStack().empty());
  EXPECT_EQ(Read(ScriptFileName), "#ЦИКЛ:1?v.txt\r\n" + kScript);

  // Shown again it reads the file; "Выйти" with "Нет" drops an insertion.
  EXPECT_EQ(GetFormScriptCycle(), f);
  f->show();
  EXPECT_EQ(f->ScriptLines().front(), "#ЦИКЛ:1?v.txt");
  f->seBegOp->setValue(3);
  QTest::mouseClick(f->bbAddBegCycle, Qt::LeftButton);
  TestUi().answers.push_back(UiAnswer::No);
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(TestUi().Texts("ask").size(), 3u);
  EXPECT_EQ(Read(ScriptFileName), "#ЦИКЛ:1?v.txt\r\n" + kScript);

  // Without changes neither asks.
  f->show();
  QTest::keyClick(f, Qt::Key_Escape);
  f->show();
  QTest::mouseClick(f->bbCancel, Qt::LeftButton);
  EXPECT_EQ(TestUi().Texts("ask").size(), 3u);
}

}  // namespace

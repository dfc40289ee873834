// The translation window offscreen over a stand-in library that upper-cases its input: a file
// translated portion by portion in a cycle with marker lines, Esc in the cycle, typed text
// passing the transforms on both sides, the two library messages, the caret's byte number, and
// the translation saved to and appended to a file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/FormToolWindows.h"
#include "editor/FormTranslateText.h"
#include "editor/TranslateText.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RadioGroup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class TranslateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of its own: a library once loaded stays loaded under its path.
    home_ = std::make_unique<ScopedEnv>("KORVIX_HOME", dir_.path().toStdString());
    w = GetFormTranslateText();
    w->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete FormTranslateText;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    home_.reset();
  }
  static void PutLibrary(const char* built) {
    fs::copy_file(built, ToFsPath(ProgramFile(TranslateLibraryName)), fs::copy_options::overwrite_existing);
  }
  std::string WriteInput(const std::string& bytes) {
    const std::string path = ProgramFile("текст.txt");
    std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
    return path;
  }
  // Counts the portions of the file and loads portion n (a cycle from |n| when n < 0).
  void LoadFile(const std::string& bytes, int n) {
    w->rgInpText->Item(0)->click();
    w->edInpFile->setText(ToQt(WriteInput(bytes)));
    w->bbPartText->click();
    w->sePartText2->setValue(n);
    w->bbFromFile->click();
  }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }

  QTemporaryDir dir_;
  std::unique_ptr<ScopedEnv> home_;
  TFormTranslateText* w = nullptr;
};

// Five portions of 500 bytes (the last one shorter), each of its own letter and without a full
// stop or a line break, so every cut is at the exact size.
std::string FivePortions() {
  std::string text;
  for (int k = 0; k < 5; ++k) text += std::string(k < 4 ? 500 : 120, static_cast<char>('a' + k));
  return text;
}

std::string Translated(int portion) {
  return "\r\n===> [ " + std::to_string(portion) + " ] <===\r\n<ru|en>" +
         std::string(portion < 5 ? 500 : 120, static_cast<char>('A' + portion - 1)) + "\r\n";
}

}  // namespace

TEST_F(TranslateWindowTest, CycleTranslatesEveryPortionFromTheChosenOne) {
  PutLibrary(KORVIX_TRANSLATE_STUB);
  LoadFile(FivePortions(), -3);
  EXPECT_EQ(w->lbPartText4->text(), QStringLiteral("5"));
  EXPECT_FALSE(w->shCycl->isHidden());
  EXPECT_EQ(w->sePartText2->value(), 3);
  EXPECT_EQ(w->InputText(), std::string(500, 'c'));
  w->bbTextTrans->click();
  EXPECT_EQ(w->OutputText(), Translated(3) + Translated(4) + Translated(5));
  EXPECT_EQ(w->sePartText2->value(), -1);
  EXPECT_TRUE(w->shCycl->isHidden());
  EXPECT_EQ(w->lbStatus->text(), ToQt("Перевод текста завершен"));
  EXPECT_TRUE(Messages().empty());
  // The portions went through the window's own work file, never the page block's exchange file.
  EXPECT_TRUE(FileExists(ProgramFile(kTranslatePortionFile)));
  EXPECT_FALSE(FileExists(ProgramFile("_tmp.txt")));
}

// Esc is looked at after each whole portion and while the next one is cut; a portion once
// translated is never translated again, and the message names the last one translated.
TEST_F(TranslateWindowTest, EscStopsTheCycleAfterAWholePortion) {
  PutLibrary(KORVIX_TRANSLATE_STUB);
  struct Case {
    int escAtCheck;  // the Esc check that finds Esc, counted from the click
    int lastPortion;
  } cases[] = {{1, 3}, {3, 3}, {6, 4}, {11, 4}, {12, 5}};
  for (const Case& c : cases) {
    w->mmOutText->clear();
    TestUi().Clear();
    LoadFile(FivePortions(), -3);
    TestUi().escAfter = TestUi().escChecks + c.escAtCheck;
    w->bbTextTrans->click();
    std::string expected;
    for (int n = 3; n <= c.lastPortion; ++n) expected += Translated(n);
    EXPECT_EQ(w->OutputText(), expected) << c.escAtCheck;
    EXPECT_TRUE(w->shCycl->isHidden());
    const std::vector<std::string> shown = Messages();
    if (c.lastPortion < 5) {
      ASSERT_EQ(shown.size(), 1u) << c.escAtCheck;
      EXPECT_EQ(shown[0], "Процесс перевода прерван по ESC\r\n( последняя порция перевода: " + std::to_string(c.lastPortion) + " )");
      EXPECT_EQ(w->sePartText2->value(), c.lastPortion);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    TestUi().ResetEsc();
  }
}

TEST_F(TranslateWindowTest, TypedTextPassesBothTransforms) {
  PutLibrary(KORVIX_TRANSLATE_STUB);
  w->rgInpText->Item(2)->click();
  w->cmbInpLang->setCurrentIndex(0);
  w->cmbOutLang->setCurrentIndex(2);
  w->mmInpText->setPlainText(ToQt("Он сказал: \"a_b\" за $5, c/d\\e & <f>\nвторая строка"));
  w->mmOutText->setPlainText(QStringLiteral("old"));
  w->bbTextTrans->click();
  EXPECT_EQ(w->OutputText(), "<de|ru>ОН СКАЗАЛ: 'A-B' ЗА %5, C|D|E & <F>\r\nВТОРАЯ СТРОКА\r\n");
  // "Добавить в выходной текст" keeps what was there.
  w->cbTextTrans->setChecked(true);
  w->mmInpText->setPlainText(QStringLiteral("x"));
  w->bbTextTrans->click();
  EXPECT_EQ(w->OutputText(), "<de|ru>ОН СКАЗАЛ: 'A-B' ЗА %5, C|D|E & <F>\r\nВТОРАЯ СТРОКА\r\n<de|ru>X\r\n");
}

TEST_F(TranslateWindowTest, LibraryMessages) {
  w->rgInpText->Item(2)->click();
  w->bbTextTrans->click();
  w->mmInpText->setPlainText(QStringLiteral("text"));
  w->bbTextTrans->click();
  PutLibrary(KORVIX_TRANSLATE_NOEXPORT);
  w->bbTextTrans->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Нет текста для перевода", "Не удалось подключить онлайн-сервис переводчика!",
                                                   "Соединение с онлайн-сервисом переводчика не установлено!"}));
  EXPECT_TRUE(w->mmOutText->toPlainText().isEmpty());
}

TEST_F(TranslateWindowTest, CaretByteNumberCountsLineBreaksAsTwoBytes) {
  LoadFile(std::string(500, 'a') + std::string(500, 'b') + "cc\r\ndd", 3);
  EXPECT_EQ(w->lbPartText4->text(), QStringLiteral("3"));
  ASSERT_EQ(w->InputText(), "cc\r\ndd");
  QTextCursor cursor = w->mmInpText->textCursor();
  cursor.movePosition(QTextCursor::End);
  w->mmInpText->setTextCursor(cursor);
  w->pmNumByteClick();
  w->rgInpText->Item(2)->click();
  w->pmNumByteClick();
  w->mmInpText->clear();
  w->pmNumByteClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Номер байта в тексте файла по позиции курсора:\r\n"
                                                   "<в текущей порции> + <начало порции в файле>\r\n6 + 1000 = 1006",
                                                   "Номер байта по позиции курсора:\r\n6", "\r\n0"}));
}

TEST_F(TranslateWindowTest, TranslationToAFileNewOrAppended) {
  const std::string out = ProgramFile("перевод.txt");
  w->mmOutText->setPlainText(ToQt("первая\nвторая"));
  w->bbToFile->click();  // no file name yet
  w->edOutFile->setText(ToQt(out));
  w->bbToFile->click();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  EXPECT_EQ(bytes, "первая\r\nвторая");
  w->rgOutText->Item(1)->click();
  w->bbToFile->click();
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  EXPECT_EQ(bytes, "первая\r\nвторая" "первая\r\nвторая\r\n");
  // A new file over an existing one asks first; "No" keeps the file.
  w->rgOutText->Item(0)->click();
  TestUi().answers.push_back(UiAnswer::No);
  w->bbToFile->click();
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  EXPECT_EQ(bytes, "первая\r\nвторая" "первая\r\nвторая\r\n");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Не задан выходной файл"}));
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
}

// A memo shown enlarged in the text viewer: a changed text comes back after "Yes", and stays as
// it was after "No".
TEST_F(TranslateWindowTest, ZoomedTextComesBackWhenKept) {
  w->mmInpText->setPlainText(ToQt("строка\nвторая"));
  ModalDriver driver;
  std::string shown;
  const auto edit = [&shown](QWidget* viewer) {
    auto* v = static_cast<TFormShowFile1*>(viewer);
    shown = FromQt(v->windowTitle()) + "|" + MemoText(v->mmInfo);
    v->mmInfo->appendPlainText(ToQt("третья"));
    v->reject();
  };
  driver.Then(edit);
  w->ZoomText(w->mmInpText, "Входной текст");
  EXPECT_EQ(shown, "Входной текст|строка\r\nвторая");
  EXPECT_EQ(w->InputText(), "строка\r\nвторая\r\nтретья");
  driver.Then(edit);
  TestUi().answers.push_back(UiAnswer::No);
  w->ZoomText(w->mmInpText, "Входной текст");
  EXPECT_EQ(w->InputText(), "строка\r\nвторая\r\nтретья");
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>(2, "Текст был изменен.\r\nСохранить изменения?"));
  EXPECT_EQ(driver.Unexpected(), 0);
}

// The clipboard as input (at most the paste limit, 10000 characters without the editor) and as
// output.
TEST_F(TranslateWindowTest, ClipboardInAndOut) {
  PutLibrary(KORVIX_TRANSLATE_STUB);
  w->rgInpText->Item(1)->click();
  EXPECT_TRUE(w->bbFromBufer->isEnabled());
  EXPECT_FALSE(w->bbFromFile->isEnabled());
  TestUi().clipboard = std::string(9999, 'x') + "яz";
  w->bbFromBufer->click();
  EXPECT_EQ(w->InputText(), std::string(9999, 'x') + "я");
  w->mmInpText->setPlainText(ToQt("буфер"));
  w->bbTextTrans->click();
  w->rgOutText->Item(2)->click();
  EXPECT_FALSE(w->bbToFile->isEnabled());
  w->bbToBufer->click();
  EXPECT_EQ(TestUi().clipboard, "<ru|en>БУФЕР\r\n");
}

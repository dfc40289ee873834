// The window build of the UI port: what passes through it reaches the desktop.
#include "foundation/QtUiPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "TempTree.h"
#include "foundation/FileUtils.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"

namespace {

// The file utilities' clipboard exchange, with the window build of the port in force.
class QtPortFileOps : public FileOpsTest {
 protected:
  void SetUp() override {
    FileOpsTest::SetUp();
    previous_ = SetUiPort(std::make_unique<QtUiPort>());
  }
  void TearDown() override {
    SetUiPort(std::move(previous_));
    FileOpsTest::TearDown();
  }
  std::unique_ptr<UiPort> previous_;
};

TEST_F(QtPortFileOps, ClipboardRoundTrip) {
  tree.Write("in.txt", "Строка 1\r\nline 2\r\n");
  FileToClipboard(tree("in.txt"));
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "Строка 1\r\nline 2\r\n");
  QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
  ClipboardToFile(tree("out.txt"));
  EXPECT_EQ(tree.Read("out.txt"), "one\r\ntwo\r\n");
  EXPECT_THROW(FileToClipboard(tree("none.txt")), FileIoError);
  EXPECT_THROW(ClipboardToFile(tree("no/such/folder/out.txt")), FileIoError);
}

// A question box of the window build: the texts of its buttons, and the answer of the button
// that reads `press`.
TEST_F(QtPortFileOps, QuestionButtonsSpeakTheInterfaceLanguage) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  struct Case {
    const char* lang;
    unsigned buttons;
    const char* press;
    UiAnswer answer;
    QStringList texts;
  } cases[] = {
      {"RU", BtnYes | BtnNo | BtnAll | BtnCancel, "Нет", UiAnswer::No,
       {QStringLiteral("Да"), QStringLiteral("Все"), QStringLiteral("Нет"), QStringLiteral("Отмена")}},
      {"RU", BtnYes | BtnNo | BtnAll | BtnCancel, "Все", UiAnswer::All,
       {QStringLiteral("Да"), QStringLiteral("Все"), QStringLiteral("Нет"), QStringLiteral("Отмена")}},
      {"RU", BtnAbort | BtnRetry | BtnIgnore, "Пропустить", UiAnswer::Ignore,
       {QStringLiteral("Прервать"), QStringLiteral("Повторить"), QStringLiteral("Пропустить")}},
      {"EN", BtnYes | BtnNo | BtnAll | BtnCancel, "Cancel", UiAnswer::Cancel,
       {QStringLiteral("Yes"), QStringLiteral("All"), QStringLiteral("No"), QStringLiteral("Cancel")}},
      {"EN", BtnYes | BtnNo | BtnNoToAll, "No to all", UiAnswer::NoToAll,
       {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("No to all")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.press);
    InterfaceLang = c.lang;
    QStringList shown;
    QTimer::singleShot(20, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* b : box->buttons()) shown << b->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == ToQt(c.press)) b->click();
    });
    const UiAnswer a = Ui().Ask("Заменить файл?", "Korvix", c.buttons, UiAnswer::Yes);
    EXPECT_EQ(a, c.answer);
    // The order on the screen follows the desktop's habit; the texts are what matters.
    QStringList sortedShown = shown, sortedTexts = c.texts;
    sortedShown.sort();
    sortedTexts.sort();
    EXPECT_EQ(sortedShown, sortedTexts) << shown.join(QLatin1Char('|')).toStdString();
  }
  InterfaceLang = "RU";
}

}  // namespace

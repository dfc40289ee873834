// The page block's script button as a user works it, with the program's wiring: the script
// window opened by the button, a context run recorded into the system script file, then that
// script loaded in the window and replayed in the page block, which gives the run's output again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app/Registration.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TypeText.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/RunDriver.h"
#include "pageblock/tests/support/PageBlockRow.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string Read(const std::string& file) {
  std::string bytes;
  ReadWholeFile(file, bytes);
  return bytes;
}

void Write(const std::string& file, const std::string& bytes) {
  fs::create_directories(ToFsPath(file).parent_path());
  ASSERT_TRUE(WriteFileAtomic(file, bytes)) << file;
}

bool Has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

QImage Face(QToolButton* b) { return b->icon().pixmap(b->iconSize()).toImage(); }

// The first and last rows of a glyph that hold a pixel other than the top left one's.
std::pair<int, int> InkRows(const QImage& glyph) {
  const QRgb ground = glyph.pixel(0, 0);
  int first = -1, last = -1;
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x)
      if (glyph.pixel(x, y) != ground) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}


TFormScriptEdit* Edit(QWidget* w) {
  auto* f = qobject_cast<TFormScriptEdit*>(w);
  EXPECT_NE(f, nullptr);
  return f;
}

// A page of the script window chosen by a click on its tab.
void Tab(TFormScriptEdit* f, int index) {
  QTabBar* bar = f->pcScript->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  EXPECT_EQ(f->pcScript->currentIndex(), index);
}

// The second entry of a script box ("Системный файл"), chosen with the arrow key.
void SystemFile(QComboBox* box) {
  box->setFocus();
  box->setCurrentIndex(0);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(FromQt(box->currentText()), "Системный файл");
}

// The script of the system file loaded on the window's page "Выполнение"; the lines its field
// shows.
Lines LoadSystemFile(TFormScriptEdit* f) {
  Tab(f, 1);
  SystemFile(f->cmbInpscr);
  Click(f->bbLoadscr);
  return f->ScriptLines();
}

class ScriptButton : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    SetRunEventInterval(std::chrono::milliseconds(0));
    for (const char* f : {"Korvix.ini", "_tabscr.tab", "_protscr.txt"}) fs::remove(ToFsPath(ProgramFile(f)));
    fs::remove_all(ToFsPath(ProgramFile("тексты")));
    page = GetFormComplexEdit();
    page->show();
    QApplication::setActiveWindow(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  }
  void TearDown() override {
    if (FormScriptEdit) FormScriptEdit->done(mrAbort);
    delete FormEditControl2;
    if (FormEditOutdir) FormEditOutdir->done(mrAbort);
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetRunEventInterval(std::chrono::milliseconds(50));
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  static std::string Dir(const std::string& name) { return ProgramFile("тексты/" + name); }
  ModalDriver driver;
  TFormComplexEdit* page = nullptr;
};

TEST_F(ScriptButton, ARunRecordedThroughTheScriptWindowReplaysToTheSameOutput) {
  Write(Dir("вход/a.txt"), "мир и мир\r\nвторая строка\r\n");
  Write(Dir("вход/b.txt"), "мир\r\n");
  Write(Dir("вход/c.dat"), "мир\r\n");
  fs::create_directories(ToFsPath(Dir("выход")));
  ContextTable query;
  query.Titles = {"", "Поиск", "Замена", ""};
  query.Rows.push_back({"1", "мир", "земля", ""});
  ASSERT_TRUE(SaveContextTable(query, Dir("запрос.tab"), false).Ok());

  // The button reads "Сценарий"; the gauges beside it show only while something runs.
  const QImage face = Face(page->sbScript);
  EXPECT_FALSE(page->ggScript->isVisible());
  EXPECT_FALSE(page->ggPgEdit->isVisible());
  // Left with "Выйти", the window puts the button up and starts nothing.
  driver.Then([](QWidget* w) { Click(Edit(w)->bbCancelexc); });
  Click(page->sbScript);
  EXPECT_FALSE(page->sbScript->isChecked());
  EXPECT_FALSE(ScriptRecording || ScriptRunning);
  EXPECT_EQ(FormScriptEdit, nullptr);

  // The context page as the user fills it.
  page->pcComplexEdit->setCurrentIndex(0);
  page->edInpdir_0->clear();
  TypeText(page->edInpdir_0, Dir("вход/"));
  page->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
  page->cmbQuery_0->setEditText(ToQt(Dir("запрос.tab")));
  Click(page->bbLoadcntx_0);
  ASSERT_EQ(page->TaskTable().Rows.at(0).Search, "мир");
  // The output goes into a working directory, set in "Параметры".
  driver.Then([](QWidget* w) {
    auto* d = qobject_cast<TFormEditOutdir*>(w);
    ASSERT_NE(d, nullptr);
    d->cmbRegWork->setCurrentIndex(RegWorkToWorkDir);
    emit d->cmbRegWork->activated(RegWorkToWorkDir);
    d->edRabdir->clear();
    TypeText(d->edRabdir, Dir("выход/"));
    Click(d->bbRun);
  });
  Click(page->bbOutdir_0);
  ASSERT_EQ(FromQt(page->edOutdir_0->text()), Dir("выход/"));

  // Recording into the system file: the button stays down.
  driver.Then([](QWidget* w) {
    TFormScriptEdit* f = Edit(w);
    Tab(f, 0);
    SystemFile(f->cmbOutscr);
    Click(f->rgOutscr_0);
    Click(f->bbRuncrt);
  });
  Click(page->sbScript);
  EXPECT_TRUE(ScriptRecording);
  EXPECT_TRUE(page->sbScript->isChecked());
  // While recording, the button shows the action in two whole lines: nothing cut at its edges.
  const QImage recording = Face(page->sbScript);
  EXPECT_NE(recording, face);
  const auto [first, last] = InkRows(recording);
  EXPECT_GT(first, 0);
  EXPECT_LT(last, recording.height() - 1);
  EXPECT_EQ(FormScriptEdit, nullptr);
  EXPECT_EQ(ScriptFileName, ProgramFile("_tabscr.tab"));

  // The run, its record asked for and its step taken in the run-step dialog.
  driver.Then([](QWidget* w) {
    auto* d = qobject_cast<TFormEditControl2*>(w);
    ASSERT_NE(d, nullptr);
    // At its first show the dialog asks for a key.
    EXPECT_EQ(d->Panel(0), "Выберите клавишу редактирования");
    Click(d->sbRun4);
  });
  TestUi().Clear();
  Click(page->bbBegin_0);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  const std::string a = Read(Dir("выход/a.txt")), b = Read(Dir("выход/b.txt"));
  EXPECT_EQ(a, "земля и земля\r\nвторая строка\r\n");
  EXPECT_EQ(b, "земля\r\n");
  EXPECT_FALSE(page->ggPgEdit->isVisible());
  Click(page->sbScript);  // the recording ends
  EXPECT_FALSE(ScriptRecording);
  EXPECT_FALSE(page->sbScript->isChecked());
  EXPECT_EQ(Face(page->sbScript), face);
  const Lines script = SplitLines(Read(ProgramFile("_tabscr.tab")));
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(script.front(), "#[ЗАМЕНА КОНТЕКСТОВ] {1}");
  EXPECT_TRUE(Has(script, "/3/входной каталог: " + Dir("вход/"))) << Read(ProgramFile("_tabscr.tab"));
  EXPECT_EQ(script.back(), ">НАЧАТЬ: 14");

  // The output gone and the pages changed, the script loaded in the window and replayed.
  for (const auto& entry : fs::directory_iterator(ToFsPath(Dir("выход")))) fs::remove_all(entry.path());
  page->edInpdir_0->setText(QStringLiteral("/нет/"));
  page->cmbInpfile_0->setEditText(QStringLiteral("*.dat"));
  Lines field;
  driver.Then([&](QWidget* w) {
    TFormScriptEdit* f = Edit(w);
    field = LoadSystemFile(f);
    Click(f->bbRunexc);
  });
  TestUi().Clear();
  Click(page->sbScript);
  EXPECT_EQ(field, script);
  EXPECT_EQ(Read(Dir("выход/a.txt")), a);
  EXPECT_EQ(Read(Dir("выход/b.txt")), b);
  EXPECT_FALSE(fs::exists(ToFsPath(Dir("выход/c.dat"))));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария закончено!"});
  EXPECT_FALSE(ScriptRunning);
  EXPECT_FALSE(page->sbScript->isChecked());
  EXPECT_EQ(FormScriptEdit, nullptr);
  EXPECT_EQ(Face(page->sbScript), face);
  EXPECT_FALSE(page->ggScript->isVisible());
  EXPECT_FALSE(page->ggPgEdit->isVisible());
  // The script protocol names the script's box and holds its section, its command and the end.
  const Lines protocol = SplitLines(Read(ProgramFile("_protscr.txt")));
  ASSERT_GE(protocol.size(), 4u);
  EXPECT_EQ(protocol[1], "~~Сценарий редактирования из: Системный файл");
  EXPECT_TRUE(Has(protocol, "#[ЗАМЕНА КОНТЕКСТОВ] {1}"));
  EXPECT_TRUE(Has(protocol, ">НАЧАТЬ: 14"));
  EXPECT_EQ(protocol.back(), "КОНЕЦ СЦЕНАРИЯ");
  // The pages show again what they showed before the replay.
  EXPECT_EQ(FromQt(page->edInpdir_0->text()), "/нет/");
}

// A script replayed from the script window, whose section of file operations ends before the
// script does: from the first line to the script's closing box its gauge stands in the place of
// "Завершить работу", never beside the button (the operation, over, gives back only the
// button's place), and the other buttons stay where they stood. Then the button is back.
TEST_F(ScriptButton, TheScriptsGaugeStandsInThePlaceOfTheClosingButtonToTheEnd) {
  fs::create_directories(ToFsPath(Dir("каталоги")));
  Write(ProgramFile("_tabscr.tab"), "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}\r\n/5/Выходной каталог: " + Dir("каталоги/") +
                                        "\r\n>СОЗДАТЬ КАТАЛОГ: новый\r\n");
  const TRowPlaces before = RowPlaces(page);
  ASSERT_EQ(before.count("bbCancel"), 1u);
  // The window build's port: the file operation shows its progress on the page block's gauge.
  std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
  TRowPlaces atEnd;
  driver.Then([](QWidget* w) {
    TFormScriptEdit* f = Edit(w);
    LoadSystemFile(f);
    Click(f->bbRunexc);
  });
  driver.Then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FromQt(box->text()), "Выполнение сценария закончено!");
    atEnd = RowPlaces(page);
    box->defaultButton()->click();
  });
  Click(page->sbScript);
  SetUiPort(std::move(queued));
  EXPECT_TRUE(fs::is_directory(ToFsPath(Dir("каталоги/новый"))));
  EXPECT_EQ(atEnd.count("bbCancel"), 0u) << "\"Завершить работу\" beside the script's gauge";
  ASSERT_EQ(atEnd.count("ggScript"), 1u);
  EXPECT_TRUE(WithinColumns(atEnd.at("ggScript"), before.at("bbCancel")))
      << PlaceText(atEnd.at("ggScript")) << " outside " << PlaceText(before.at("bbCancel"));
  if (atEnd.count("ggPgEdit")) {
    EXPECT_TRUE(WithinColumns(atEnd.at("ggPgEdit"), before.at("bbCancel")));
  }
  EXPECT_EQ(PlacesText(StayingButtons(atEnd)), PlacesText(StayingButtons(before)));
  EXPECT_EQ(PlacesText(RowPlaces(page)), PlacesText(before));
}

}  // namespace

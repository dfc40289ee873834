// Recording through the program's wiring: a start of the external process made while a script is
// recorded writes the file-operation section with the lines of the page-block window's page; a
// context run recorded through the page-block window replays from the command line, and a run
// its replay would refuse is not recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "CommandLineReplay.h"
#include "app/Registration.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/ProcessLauncher.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptWriter.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(ScriptRecordingInTheProgram, ALaunchRecordsTheFileOperationPageOfThePageBlock) {
  RegisterKorvixParts();
  TFormComplexEdit* page = GetFormComplexEdit();
  page->cmbWorkType_4->setCurrentIndex(2);
  page->edInpdir_4->setText(ToQt("/дом/"));
  page->cbReclBin_4->setChecked(true);
  ASSERT_TRUE(BeginScriptRecording(ProgramFile("запись.scr"), false));
  TestUi().answers.push_back(UiAnswer::Yes);

  TLaunchRequest r;
  r.Name = "/bin/true";
  r.Item = -1;
  r.ItemText = r.Name;
  r.Time = "5000";
  ASSERT_TRUE(RunExternalProcess(r).Started);

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(ScriptFileName, bytes));
  const Lines lines = SplitLinesAt(bytes, "\r\n");
  ASSERT_EQ(lines.size(), 1u + 12u + 9u) << bytes;
  EXPECT_EQ(lines[0], "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}");
  EXPECT_EQ(lines[1], "/1/тип операции (индекс): 2");
  EXPECT_EQ(lines[2], "/2/входной (базовый) каталог: /дом/");
  EXPECT_EQ(lines[12], "/12/использовать корзину (признак): 1");
  EXPECT_EQ(lines[13], "[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА]");
  EXPECT_EQ(lines[14], "/1/имя внешнего процесса: /bin/true");
  EXPECT_EQ(lines.back(), ">ВНЕШНИЙ ПРОЦЕСС");
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);

  ScriptRecording = false;
  delete FormComplexEdit;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- A run recorded through the page block's window ----

std::string Read(const std::string& file) {
  std::string bytes;
  ReadWholeFile(file, bytes);
  return bytes;
}

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

class RecordingThroughTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    SetRunEventInterval(std::chrono::milliseconds(0));
    for (const char* f : {"Korvix.ini", "_tabscr.tab", "_protscr.txt"}) fs::remove(ToFsPath(ProgramFile(f)));
    page = GetFormComplexEdit();
    page->show();
    QApplication::setActiveWindow(page);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  }
  void TearDown() override {
    ScriptRecording = false;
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

// Recording a script, a run whose query file the script could not name (the dialog's entry, the
// system file never saved, the database, a name of no file, nothing) is refused with the warning: nothing runs, nothing is
// written, into the output or into the script. The run with a query file that exists is
// recorded, and the program replays the recorded script from the command line to the same output.
TEST_F(RecordingThroughTheWindow, ARunItsReplayWouldRefuseIsNotRecordedAndTheScriptReplays) {
  fs::create_directories(ToFsPath(Dir("вход")));
  fs::create_directories(ToFsPath(Dir("выход")));
  ASSERT_TRUE(WriteFileAtomic(Dir("вход/a.txt"), "кот и кот\r\n"));
  page->pcComplexEdit->setCurrentIndex(0);
  page->edInpdir_0->clear();
  TypeText(page->edInpdir_0, Dir("вход/"));
  page->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
  ContextTable table = page->TaskTable();
  table.Rows.assign(1, {"1", "кот", "пёс", ""});
  page->SetTaskTable(table);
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
  // Recording into the system script file, begun with the script button.
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormScriptEdit*>(w);
    ASSERT_NE(f, nullptr);
    f->pcScript->setCurrentIndex(0);
    // "Системный файл", chosen with the arrow key.
    f->cmbOutscr->setFocus();
    f->cmbOutscr->setCurrentIndex(0);
    QTest::keyClick(f->cmbOutscr, Qt::Key_Down);
    ASSERT_EQ(FromQt(f->cmbOutscr->currentText()), "Системный файл");
    Click(f->rgOutscr_0);
    Click(f->bbRuncrt);
  });
  Click(page->sbScript);
  ASSERT_TRUE(ScriptRecording);
  const std::string script = ProgramFile("_tabscr.tab");

  struct Refused {
    const char* shown;
    int item;  // the entry chosen from the list, or -1: typed
  };
  for (const Refused& r : {Refused{"Выбор в диалоге (DblClick)", 0}, Refused{"Системный файл", 1},
                           Refused{"База данных", 2},
                           Refused{"/нет/запрос.tab", -1}, Refused{"", -1}}) {
    SCOPED_TRACE(r.shown);
    if (r.item >= 0) {
      page->cmbQuery_0->setCurrentIndex(r.item);
    } else {
      page->cmbQuery_0->clearEditText();
      TypeText(page->cmbQuery_0->lineEdit(), r.shown);
    }
    ASSERT_EQ(FromQt(page->cmbQuery_0->currentText()), r.shown);
    TestUi().Clear();
    {
      // A run that started anyway would wait in the run-step dialog: it is ended there.
      ModalDriver started;
      started.Then([](QWidget* w) {
        if (auto* d = qobject_cast<TFormEditControl2*>(w)) Click(d->bbCancel);
      });
      Click(page->bbBegin_0);
      EXPECT_EQ(started.Left(), 1u) << "the run started";
    }
    EXPECT_EQ(TestUi().Texts("message"),
              Lines{"Заданное имя файла запроса\r\n\"" + std::string(r.shown) + "\"\r\nне допустимо в сценарии"});
    EXPECT_TRUE(TestUi().Texts("ask").empty());
    EXPECT_FALSE(fs::exists(ToFsPath(Dir("выход/a.txt"))));
    EXPECT_EQ(Read(script), "");
    EXPECT_FALSE(page->ggPgEdit->isVisible());
  }

  // The query file saved from the table: the run is asked about, recorded and run.
  page->cmbQuery_0->clearEditText();
  TypeText(page->cmbQuery_0->lineEdit(), Dir("запрос.tab"));
  TestUi().answers.push_back(UiAnswer::Yes);
  Click(page->bbSavecntx_0);
  ASSERT_TRUE(fs::exists(ToFsPath(Dir("запрос.tab"))));
  driver.Then([](QWidget* w) {
    auto* d = qobject_cast<TFormEditControl2*>(w);
    ASSERT_NE(d, nullptr);
    Click(d->sbRun4);
  });
  TestUi().Clear();
  Click(page->bbBegin_0);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Редакторский диалог закончен\r\n( найдено контекстов: 2 )"});
  const std::string output = Read(Dir("выход/a.txt"));
  EXPECT_EQ(output, "пёс и пёс\r\n");
  Click(page->sbScript);  // the recording ends
  ASSERT_FALSE(ScriptRecording);
  const Lines recorded = SplitLines(Read(script));
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), std::string("#[ЗАМЕНА КОНТЕКСТОВ] {1}")), 1);
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "/15/файл запроса: " + Dir("запрос.tab")), recorded.end())
      << Read(script);

  // The program replays the script in a program folder of its own.
  fs::remove(ToFsPath(Dir("выход/a.txt")));
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ASSERT_TRUE(WriteFileAtomic(home.path().toStdString() + "/run.txt", Read(script)));
  const TCommandLineReplay replay = RunCommandLineScript(home.path(), "run.txt");
  ASSERT_TRUE(replay.finished) << replay.err;
  EXPECT_EQ(replay.rc, 0) << replay.err << Read(home.path().toStdString() + "/_protscr.txt");
  EXPECT_EQ(Read(Dir("выход/a.txt")), output);
}

}  // namespace

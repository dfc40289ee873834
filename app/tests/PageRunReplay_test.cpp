// Runs of the pages 0 to 2 made in the page-block window as the user makes them — the input
// typed, "Параметры" set in the output-directory window, "Начать" pressed and the run-step dialog
// answered with the mouse and the keyboard — and the same runs replayed from the script they
// recorded, by the built program in a fresh program folder: the replay leaves the same files and
// the same run protocol.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <map>

#include "CommandLineReplay.h"
#include "PageRunsByHand.h"
#include "app/Registration.h"
#include "context/ContextTableFile.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/RunOptions.h"
#include "pageblock/ScriptWriter.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Tree = TTree;

class PageRunReplay : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string root;  // with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString() + "/";
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), ""));
    for (const char* f : {"_protoc.txt", "_oldprot.txt", "_protscr.txt"}) std::remove(ProgramFile(f).c_str());
    RegisterKorvixParts();
    ConfigMode = "ALL";
  }
  void TearDown() override {
    ScriptRecording = ScriptRunning = false;
    delete FormComplexEdit;
    delete FormEditControl2;
    delete FormEditOutdir;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeEditRec();
  }

  TFormComplexEdit* Shown(int page) {
    TFormComplexEdit* w = GetFormComplexEdit();
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    w->pcComplexEdit->setCurrentIndex(page);
    return w;
  }

  // The built program replays the script from the command line in a fresh program folder.
  TCommandLineReplay RunScript(const std::string& script, QTemporaryDir& home) {
    Put(Home(home) + "сценарий.txt", Get(script));
    return RunCommandLineScript(home.path(), "сценарий.txt");
  }
  static std::string Home(const QTemporaryDir& home) { return home.path().toStdString() + "/"; }
};

TEST_F(PageRunReplay, AStepModeRunFromThePageWaitsInTheRunStepDialog) {
  const std::string in = root + "тексты/", out = root + "итог/";
  Put(in + "a.txt", "кот и кот\r\nпёс\r\n");
  Put(in + "под/b.txt", "кот\r\n");
  ModalDriver modal;
  TFormComplexEdit* w = Shown(0);
  SetUpPageByHand(w, 0, in, out, modal);
  ContextTable t = w->TaskTable();
  t.Rows.assign(1, {"1", "кот", "пёс", ""});
  w->SetTaskTable(t);

  std::string title, proposed;
  modal.Then([&](QWidget* window) {
    auto* d = qobject_cast<TFormEditControl2*>(window);
    ASSERT_NE(d, nullptr);
    title = FromQt(d->lbTitle0_2->text());
    proposed = FromQt(d->lbTitle2_2->text()) + ": " + FromQt(d->reInpstr->toPlainText());
    QTest::mouseClick(d->sbIgn1, Qt::LeftButton);  // the first "кот" of a.txt stays
    ASSERT_TRUE(d->isVisible());
    d->sbRun1->setFocus();
    QTest::keyClick(d->sbRun1, Qt::Key_Space);  // the second is replaced, by the keyboard
    ASSERT_TRUE(d->isVisible());
    QTest::mouseClick(d->sbRun4, Qt::LeftButton);  // everything else to the end
  });
  QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);

  EXPECT_EQ(modal.Left(), 0u);
  EXPECT_EQ(modal.Unexpected(), 0);
  EXPECT_EQ(title, "Контекстная замена символов");
  // The first find already shows in it.
  EXPECT_EQ(proposed, "a.txt: кот и кот");
  EXPECT_EQ(Get(out + "a.txt"), "кот и пёс\r\nпёс\r\n");
  EXPECT_EQ(Get(out + "под/b.txt"), "пёс\r\n");
  EXPECT_EQ(Get(in + "a.txt"), "кот и кот\r\nпёс\r\n");
  EXPECT_TRUE(!FormEditControl2 || !FormEditControl2->isVisible());
  EXPECT_FALSE(EDR);
}

TEST_F(PageRunReplay, ARunRecordedOnEachPageReplaysToTheSameFilesAndProtocol) {
  for (int page = 0; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const std::string base = root + "страница" + std::to_string(page) + "/";
    const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
    Put(in + "a.txt", "кот и кот\r\nпёс\r\n");
    Put(in + "под/b.txt", "кот\r\nКОТ\r\n");
    Put(in + "c.dat", "кот\r\n");
    ModalDriver modal;
    TFormComplexEdit* w = Shown(page);
    SetUpPageByHand(w, page, in, out, modal);
    if (page == 0) {
      // The table saved as a query file, which the recorded script names.
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", "пёс", ""});
      w->SetTaskTable(t);
      TypeOver(w->cmbQuery_0, base + "запрос.txt");
      TestUi().answers.push_back(UiAnswer::Yes);
      QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
      ASSERT_TRUE(fs::exists(ToFsPath(base + "запрос.txt")));
    } else if (page == 1) {
      ChooseItem(w->cmbInpcode_1, 0);   // WIN
      ChooseItem(w->cmbOutcode_1, 3);   // DOS
    } else {
      ChooseItem(w->cmbWork_2, CaseToUpper);
    }
    ASSERT_TRUE(BeginScriptRecording(script, false));
    TestUi().answers.push_back(UiAnswer::Yes);  // "Записать редакцию ... в сценарий?"
    // The run-step dialog: one find kept, one replaced, then all the rest replaced.
    int shown = 0;
    modal.Then([&](QWidget* window) {
      auto* d = qobject_cast<TFormEditControl2*>(window);
      ASSERT_NE(d, nullptr);
      ++shown;
      QTest::mouseClick(d->sbIgn1, Qt::LeftButton);
      if (d->isVisible()) QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      if (d->isVisible()) QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    QTest::mouseClick(Named<QPushButton>(w, "bbBegin_" + std::to_string(page)), Qt::LeftButton);
    ScriptRecording = false;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(modal.Unexpected(), 0);

    const Tree byHand = ReadTree(out);
    const std::string protocol = Get(ProgramFile("_protoc.txt"));
    ASSERT_FALSE(byHand.empty());
    ASSERT_NE(byHand.count("a.txt"), 0u);
    EXPECT_EQ(byHand.count("c.dat"), 0u);
    EXPECT_NE(byHand.at("a.txt"), Get(in + "a.txt"));
    const Lines recorded = SplitLines(Get(script));
    ASSERT_FALSE(recorded.empty());
    // The steps taken in the run-step dialog end the run's command line.
    EXPECT_EQ(recorded.back().rfind(">НАЧАТЬ: 21: 11", 0), 0u) << Get(script);

    // The same run replayed into the same, emptied, output folder.
    fs::rename(ToFsPath(out), ToFsPath(base + "вручную/"));
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTemporaryDir home;
    const TCommandLineReplay r = RunScript(script, home);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 0) << r.err << Get(Home(home) + "_protscr.txt");
    EXPECT_EQ(ReadTree(out), byHand);
    EXPECT_EQ(Undated(Get(Home(home) + "_protoc.txt")), Undated(protocol));
    const Lines scriptProtocol = SplitLines(Get(Home(home) + "_protscr.txt"));
    ASSERT_FALSE(scriptProtocol.empty());
    EXPECT_NE(std::find(scriptProtocol.begin(), scriptProtocol.end(), recorded.back()), scriptProtocol.end());
    EXPECT_EQ(scriptProtocol.back(), "КОНЕЦ СЦЕНАРИЯ");
  }
}

}  // namespace

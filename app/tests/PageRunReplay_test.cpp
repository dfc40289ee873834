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
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QAction>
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
#include "foundation/RadioGroup.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormListChangeFiles.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/PageContinue.h"
#include "compare/EditorSearch.h"
#include "compare/FormUpdateFile2.h"
#include "editor/FormShowFile2.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "pageblock/ScriptWriter.h"
#include "pageblock/UserCodeTable.h"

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

  // The context page set up by hand over in into out with the table "кот" -> "пёс", saved as the
  // query file the recorded script names.
  TFormComplexEdit* ContextPage(const std::string& base, const std::string& in, const std::string& out) {
    TFormComplexEdit* w = Shown(0);
    ModalDriver modal;
    SetUpPageByHand(w, 0, in, out, modal);
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", "кот", "пёс", ""});
    w->SetTaskTable(t);
    TypeOver(w->cmbQuery_0, base + "запрос.txt");
    TestUi().answers.push_back(UiAnswer::Yes);
    QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
    EXPECT_TRUE(fs::exists(ToFsPath(base + "запрос.txt")));
    return w;
  }

  // "Начать" of the context page while its run is recorded into script (the question to record
  // it answered yes); the run-step dialog gets the presses.
  void BeginRecorded(TFormComplexEdit* w, const std::string& script,
                     const std::function<void(TFormEditControl2*)>& presses) {
    ASSERT_TRUE(BeginScriptRecording(script, false));
    TestUi().answers = {UiAnswer::Yes};  // "Записать редакцию ... в сценарий?"
    EXPECT_TRUE(BeginWithPresses(w, 0, presses)) << "the run-step dialog did not come";
  }

  // The script replayed by the built program into the emptied output folder: it ends as a
  // finished script and leaves the files the windowed run left. The replay's run protocol.
  std::string ExpectSameFiles(const std::string& script, const std::string& out, const Tree& byHand) {
    fs::remove_all(ToFsPath(out));
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTemporaryDir home;
    const TCommandLineReplay r = RunScript(script, home);
    if (!r.finished) {
      ADD_FAILURE() << "the replay did not end: " << r.err;
      return {};
    }
    EXPECT_EQ(r.rc, 0) << r.err << Get(Home(home) + "_protscr.txt");
    EXPECT_NE(r.err.find(Cp1251ToUtf8("Выполнение сценария закончено!")), std::string::npos) << r.err;
    EXPECT_EQ(ReadTree(out), byHand) << Get(script);
    return Get(Home(home) + "_protoc.txt");
  }
  // The same, and the run protocol the windowed run left.
  void ExpectSameReplay(const std::string& script, const std::string& out, const Tree& byHand,
                        const std::string& protocol) {
    EXPECT_EQ(Undated(ExpectSameFiles(script, out, byHand)), Undated(protocol));
  }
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

// A code-page run with the user's code table, the table set while the script is recorded as the
// user sets it in "Задать таблицу перекодировки" (a template for Windows-1251 to KOI8-R made,
// the replacement of "И" typed over, the template saved to a file and the table taken), replays
// from its script in a fresh program folder, which holds no table, to the bytes the windowed run
// wrote: the replay makes the table again from the file the script names.
TEST_F(PageRunReplay, ACodePageRunWithTheUsersCodeTableReplaysToTheSameBytes) {
  const std::string base = root + "таблица/";
  const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
  const std::string table = base + "моя таблица.txt";
  Put(in + "a.txt", "ИИ\r\nи\r\n");
  Put(in + "под/b.txt", "Ира\r\n");
  ModalDriver modal;
  TFormComplexEdit* w = Shown(1);
  SetUpPageByHand(w, 1, in, out, modal);
  QTest::mouseClick(w->cbTabuse_1, Qt::LeftButton, {}, QPoint(4, w->cbTabuse_1->height() / 2));
  ASSERT_TRUE(w->cbTabuse_1->isChecked());
  ASSERT_TRUE(BeginScriptRecording(script, false));
  modal.Then([&table](QWidget* window) {
    auto* f = qobject_cast<TFormTabUser*>(window);
    ASSERT_NE(f, nullptr);
    f->cmbOutcode->setCurrentIndex(TabUserKoi8);
    QTest::mouseClick(f->bbMakeTab, Qt::LeftButton);
    QTextCursor c(f->mmTabuser->document()->findBlockByNumber(200));
    c.movePosition(QTextCursor::EndOfBlock);
    f->mmTabuser->setTextCursor(c);
    f->mmTabuser->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(f->mmTabuser, Qt::Key_Backspace);
    QTest::keyClicks(f->mmTabuser, QStringLiteral("Sh"));
    f->cmbTabtrans->setFocus();
    QTest::keyClick(f->cmbTabtrans, Qt::Key_Down);
    f->cmbTabtrans->lineEdit()->setText(ToQt(table));
    QTest::mouseClick(f->bbSaveTab, Qt::LeftButton);
    QTest::mouseClick(f->bbRunTabuse, Qt::LeftButton);
  });
  QTest::mouseClick(w->bbTabuse_1, Qt::LeftButton);
  ASSERT_TRUE(fs::exists(ToFsPath(table)));
  TestUi().answers.push_back(UiAnswer::Yes);  // "Записать редакцию ... в сценарий?"
  modal.Then([](QWidget* window) {
    auto* d = qobject_cast<TFormEditControl2*>(window);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->sbRun4, Qt::LeftButton);
  });
  QTest::mouseClick(w->bbBegin_1, Qt::LeftButton);
  ScriptRecording = false;
  EXPECT_EQ(modal.Left(), 0u);
  EXPECT_EQ(modal.Unexpected(), 0);
  const Tree byHand = ReadTree(out);
  ASSERT_EQ(byHand.count("a.txt"), 1u);
  EXPECT_EQ(byHand.at("a.txt"), "ShSh\r\nи\r\n");  // the template's other codes stay
  const Lines recorded = SplitLines(Get(script));
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "/15/таблица перекодировки пользователя: " + table),
            recorded.end())
      << Get(script);
  ExpectSameReplay(script, out, byHand, Get(ProgramFile("_protoc.txt")));
}

// A run answered once and ended with "Закончить", its question answered either way, then the
// editor's "Заменить ..." answered twice in the same run-step dialog while the recording goes
// on: the run's line holds its step, "Закончить" and the answer, and nothing of the editor's.
// The replay keeps (or drops) the edited part of the file as the windowed run did.
TEST_F(PageRunReplay, ARunEndedWithFinishAndItsAnswerReplaysAndTheEditorsStepsStayOut) {
  for (const UiAnswer keep : {UiAnswer::Yes, UiAnswer::No}) {
    SCOPED_TRACE(keep == UiAnswer::Yes ? "kept" : "dropped");
    const std::string base = root + (keep == UiAnswer::Yes ? "да/" : "нет/");
    const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
    Put(in + "a.txt", "кот и кот\r\nпёс\r\n");
    Put(in + "под/b.txt", "кот\r\n");
    Put(base + "правка.txt", "кот, кот и кот\r\n");
    TFormComplexEdit* w = ContextPage(base, in, out);
    BeginRecorded(w, script, [keep](TFormEditControl2* d) {
      QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      TestUi().answers = {keep};  // "Сохранить отредактированную часть текущего файла?"
      QTest::mouseClick(d->bbCancel, Qt::LeftButton);
    });
    const Tree byHand = ReadTree(out);
    const std::string protocol = Get(ProgramFile("_protoc.txt"));
    EXPECT_EQ(byHand.count("a.txt"), keep == UiAnswer::Yes ? 1u : 0u);

    // The editor's replacement, two finds taken in the run-step dialog.
    TFormShowFile2* editor = EnsureFormShowFile2();
    editor->show();
    ASSERT_TRUE(editor->ShowFile(base + "правка.txt"));
    {
      ModalDriver modal;
      modal.Then([](QWidget* window) {
        auto* d = qobject_cast<TFormUpdateFile2*>(window);
        ASSERT_NE(d, nullptr);
        d->SetTable(1, ContextTable::OneRow("кот", "пёс"));
        d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
        QTest::mouseClick(d->bbBegin, Qt::LeftButton);
      });
      modal.Then([](QWidget* window) {
        auto* d = qobject_cast<TFormEditControl2*>(window);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->sbRun1, Qt::LeftButton);
        QTest::mouseClick(d->sbRun1, Qt::LeftButton);
        TestUi().answers.clear();
        if (d->isVisible()) QTest::mouseClick(d->bbCancel, Qt::LeftButton);
      });
      editor->Action("hmSrch_2")->trigger();
      EXPECT_EQ(modal.Left(), 0u);
    }
    ScriptRecording = false;
    delete FormUpdateFile2;
    delete FormShowFile2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const Lines recorded = SplitLines(Get(script));
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), keep == UiAnswer::Yes ? ">НАЧАТЬ: 11: 2: 6" : ">НАЧАТЬ: 11: 2: 7") << Get(script);
    ExpectSameReplay(script, out, byHand, protocol);
  }
}

// A replay that cannot do what its script holds says so and ends as a stopped script with a
// non-zero status, never as a finished one: the codes run out while a find waits, a code is
// left when the run is over, an answer comes where no question is asked.
TEST_F(PageRunReplay, AReplayThatCannotDoWhatWasRecordedSaysSoAndFails) {
  const std::string base = root + "сбой/";
  const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
  Put(in + "a.txt", "кот и кот\r\nпёс\r\n");
  Put(in + "под/b.txt", "кот\r\n");
  TFormComplexEdit* w = ContextPage(base, in, out);
  BeginRecorded(w, script, [](TFormEditControl2* d) {
    for (int n = 0; n < 3; ++n) QTest::mouseClick(d->sbRun1, Qt::LeftButton);
  });
  ScriptRecording = false;
  Lines recorded = SplitLines(Get(script));
  ASSERT_EQ(recorded.back(), ">НАЧАТЬ: 11: 11: 11");
  delete FormComplexEdit;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  const struct {
    const char* line;
    const char* told;  // on the console
  } cases[] = {
      {">НАЧАТЬ: 11", "В сценарии нет ответа на шаг редактирования:"},
      {">НАЧАТЬ: 14: 11", "Шаги редактирования сценария не выполнены"},
      {">НАЧАТЬ: 11: 6: 11", "Шаг редактирования сценария не выполним:"},
      {">НАЧАТЬ: 11: 11: 11: 24", "Шаги редактирования сценария не выполнены"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    recorded.back() = c.line;
    std::string text;
    for (const std::string& line : recorded) text += line + "\r\n";
    Put(script, text);
    QTemporaryDir home;
    const TCommandLineReplay r = RunScript(script, home);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find(Cp1251ToUtf8(c.told)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Cp1251ToUtf8("Выполнение сценария прервано")), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(Cp1251ToUtf8("закончено")), std::string::npos) << r.err;
    const Lines protocol = SplitLines(Get(Home(home) + "_protscr.txt"));
    ASSERT_FALSE(protocol.empty());
    EXPECT_EQ(protocol.back(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО");
  }
}

// A run stepped, paused with "Приостановить" and continued with "Продолжить" (at the paused
// position, from the start of the paused file, from the start of a file chosen from the list of
// changed files), then stepped to its end: the pause and the continue chosen are recorded, and
// the replay writes the files and the protocol the windowed run wrote.
TEST_F(PageRunReplay, APauseAndTheContinueChosenAreRecordedAndReplayed) {
  for (const int start : {ContinueAtPausedPosition, ContinueAtFileStart, ContinueAtChosenFile}) {
    SCOPED_TRACE(start);
    const std::string base = root + "пауза" + std::to_string(start) + "/";
    const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
    Put(in + "a.txt", "кот ест\r\nкот\r\n");
    Put(in + "b.txt", "кот ест кот\r\nи кот\r\n");
    Put(in + "под/c.txt", "кот ест\r\n");
    TFormComplexEdit* w = ContextPage(base, in, out);
    // a.txt taken to its end, the first find of b.txt taken, then the pause.
    BeginRecorded(w, script, [](TFormEditControl2* d) {
      QTest::mouseClick(d->sbRun2, Qt::LeftButton);
      QTest::mouseClick(d->sbRun1, Qt::LeftButton);
      QTest::mouseClick(d->bbAbort, Qt::LeftButton);
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};  // "Будут восстановлены ...", the recording
    {
      ModalDriver modal;
      modal.Then([start](QWidget* window) {
        auto* c = qobject_cast<TFormEditContinue*>(window);
        ASSERT_NE(c, nullptr);
        // Item 2 opens the list of changed files (the next action), where a.txt is chosen.
        // A click on the item's circle (its short caption does not reach the middle of its row).
        QRadioButton* item = c->rgEdCont->Item(start);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
        EXPECT_EQ(c->rgEdCont->ItemIndex(), start);
        if (start == ContinueAtChosenFile) {
          EXPECT_EQ(FromQt(c->edFname->text()), "a.txt");
        }
        QTest::mouseClick(c->bbOk, Qt::LeftButton);
      });
      if (start == ContinueAtChosenFile)
        modal.Then([](QWidget* window) {
          auto* f = qobject_cast<TFormListChangeFiles*>(window);
          ASSERT_NE(f, nullptr);
          QTableWidget* grid = f->sgListFiles;
          grid->setFocus();
          for (int n = 0; n < 5 && FromQt(grid->item(grid->currentRow(), 1)->text()) != "a.txt"; ++n)
            QTest::keyClick(grid, Qt::Key_Up);
          QTest::mouseClick(f->bbOk, Qt::LeftButton);
        });
      // One find taken, one left, then all the rest.
      modal.Then([](QWidget* window) {
        auto* d = qobject_cast<TFormEditControl2*>(window);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->sbRun1, Qt::LeftButton);
        if (d->isVisible()) QTest::mouseClick(d->sbIgn1, Qt::LeftButton);
        if (d->isVisible()) QTest::mouseClick(d->sbRun4, Qt::LeftButton);
      });
      QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScriptRecording = false;
    const Tree byHand = ReadTree(out);
    const std::string protocol = Get(ProgramFile("_protoc.txt"));
    ASSERT_EQ(byHand.size(), 4u) << "three files and the subfolder";
    const Lines recorded = SplitLines(Get(script));
    const auto has = [&](const std::string& line) {
      return std::find(recorded.begin(), recorded.end(), line) != recorded.end();
    };
    EXPECT_TRUE(has(">НАЧАТЬ: 12: 11: 3")) << Get(script);
    EXPECT_TRUE(has("[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]")) << Get(script);
    EXPECT_TRUE(has("/1/начало редактирования (индекс): " + std::to_string(start))) << Get(script);
    EXPECT_EQ(recorded.back().rfind(">ПРОДОЛЖИТЬ: 11", 0), 0u) << Get(script);
    ExpectSameReplay(script, out, byHand, protocol);
  }
}

// "Закончить" pressed while a step runs ends the run as ended by the user, and the recording keeps
// the finish after that step: the replay ends its run by "Закончить" too, at the first place it
// can (the next find, where its question takes the answer of a script run, "Нет"), and here, where
// the step was a skip, writes what the windowed run wrote and ends as a finished script.
TEST_F(PageRunReplay, AFinishDuringAStepIsRecordedAndTheReplayEndsByItToo) {
  EscKeys();
  SetRunEventInterval(std::chrono::milliseconds(0));
  const std::string base = root + "окончание/";
  const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
  Put(in + "a.txt", "кот\r\nпёс\r\nпёс\r\nпёс\r\nпёс\r\nкот\r\n");
  Put(in + "b.txt", "кот и кот\r\n");
  TFormComplexEdit* w = ContextPage(base, in, out);
  TestUi().Clear();
  // The first find of a.txt left ("Пропустить ... Единичная замена"), and "Закончить" while the
  // search goes on to the next.
  BeginRecorded(w, script, [](TFormEditControl2* d) {
    EscKeys().DoAt(2, [d] { QTest::mouseClick(d->bbCancel, Qt::LeftButton); });
    QTest::mouseClick(d->sbIgn1, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
  });
  EscKeys().CancelEscToCome();
  SetRunEventInterval(std::chrono::milliseconds(50));
  ScriptRecording = false;
  const Lines told = TestUi().Texts("message");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Редакторский диалог закончен\r\n", 0), 0u) << told[0];
  const Tree byHand = ReadTree(out);
  const std::string protocol = Get(ProgramFile("_protoc.txt"));
  EXPECT_NE(protocol.find("~~~ Сеанс закончен пользователем ~~~"), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("Esc"), std::string::npos) << protocol;
  const Lines recorded = SplitLines(Get(script));
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back(), ">НАЧАТЬ: 21: 2") << Get(script);
  const std::string replayed = ExpectSameFiles(script, out, byHand);
  EXPECT_NE(replayed.find("~~~ Сеанс закончен пользователем ~~~"), std::string::npos) << replayed;
  EXPECT_EQ(replayed.find("Esc"), std::string::npos) << replayed;
}

// While a run is recorded, what its replay cannot repeat is told as it happens: a line typed
// over the proposal before its step, a pause pressed while a step runs, an Esc that stops a step,
// "Закончить" pressed while a step runs (kept after the step).
TEST_F(PageRunReplay, WhatARecordingCannotKeepIsToldWhenItHappens) {
  EscKeys();
  // The run looks for Esc at every line, so the user's press falls inside the step.
  SetRunEventInterval(std::chrono::milliseconds(0));
  const struct {
    const char* name;
    std::function<void(TFormEditControl2*)> press;
    const char* told;
  } cases[] = {
      {"a typed line",
       [](TFormEditControl2* d) {
         d->reOutstr->setFocus();
         QTest::keyClick(d->reOutstr, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClicks(d->reOutstr, QStringLiteral("!"));
         QTest::mouseClick(d->sbRun1, Qt::LeftButton);
       },
       "Ручная правка строки в сценарий не записывается:"},
      {"a pause during a step",
       [](TFormEditControl2* d) {
         EscKeys().DoAt(2, [d] { QTest::mouseClick(d->bbAbort, Qt::LeftButton); });
         QTest::mouseClick(d->sbRun4, Qt::LeftButton);
       },
       "Приостановка во время шага редактирования в сценарий не записывается:"},
      {"an Esc during a step",
       [](TFormEditControl2* d) {
         EscKeys().PressEscAt(2);
         QTest::mouseClick(d->sbRun4, Qt::LeftButton);
       },
       "Прерывание по Esc в сценарий не записывается:"},
      {"a finish during a step",
       [](TFormEditControl2* d) {
         EscKeys().DoAt(2, [d] { QTest::mouseClick(d->bbCancel, Qt::LeftButton); });
         QTest::mouseClick(d->sbRun4, Qt::LeftButton);
       },
       "Окончание во время шага редактирования записывается после шага:"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = root + "сказано" + std::to_string(++k) + "/";
    const std::string in = base + "тексты/", out = base + "итог/", script = base + "запись.txt";
    for (int f = 0; f < 4; ++f) Put(in + "ф" + std::to_string(f) + ".txt", "кот и кот\r\nпёс\r\nкот\r\n");
    TFormComplexEdit* w = ContextPage(base, in, out);
    TestUi().Clear();
    BeginRecorded(w, script, [&c](TFormEditControl2* d) {
      c.press(d);
      if (d->isVisible()) QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    EscKeys().CancelEscToCome();
    ScriptRecording = false;
    const Lines told = TestUi().Texts("message");
    EXPECT_TRUE(std::any_of(told.begin(), told.end(),
                            [&](const std::string& t) { return t.find(c.told) != std::string::npos; }))
        << (told.empty() ? std::string("nothing told") : Cp1251ToUtf8(told.back()));
    delete FormComplexEdit;
    delete FormEditControl2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  SetRunEventInterval(std::chrono::milliseconds(50));
}

}  // namespace

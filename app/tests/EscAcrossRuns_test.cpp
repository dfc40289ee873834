// Esc acts on the run it is pressed in and on no later run, whichever window it was pressed in:
// the run-step dialog of a page's run (while it waits for a choice, or while a step runs), the
// run-step dialog of a single self-test, and the page block while the script window's replay
// runs. The later run of the same program writes every file, asks nothing about a tree it could
// not copy and ends as a run without the Esc ends. A run that Esc stopped says so where the user
// looks once the run-step dialog is gone: the page's status line and a box; a list build stopped
// by Esc says so in a box and its protocol with what it listed. A replay stopped by the page
// block's close is told as that close, nowhere as an Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "PageRunsByHand.h"
#include "app/Registration.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FileLists.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormTest.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptWriter.h"
#include "pageblock/tests/support/SelfTestData.h"
#include "context/LineInterpreter.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Holds(const Lines& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// The last line of the script protocol (empty when it has none).
std::string LastScriptProtocolLine() {
  const Lines lines = SplitLines(Get(ProgramFile("_protscr.txt")));
  return lines.empty() ? std::string() : lines.back();
}

class EscAcrossRuns : public TPageBlockRunsTest {
 protected:
  // A tree of Windows-1251 texts with the context "кот" in every line.
  void WriteInput(const std::string& in, int files) {
    for (int k = 0; k < files; ++k) {
      const std::string name = (k % 3 == 1 ? "под/" : "") + std::string("ф") + std::to_string(k) + ".txt";
      Put(in + name, "кот и кот " + std::to_string(k) + "\r\nпёс\r\nкот\r\n");
    }
  }

  // Page 0 (the table "кот" -> "пёс") or page 1 (Windows-1251 -> DOS) set by hand over in into
  // out, the source's tree made there.
  void SetUpPage(int page, const std::string& in, const std::string& out) {
    w->pcComplexEdit->setCurrentIndex(page);
    ModalDriver modal;
    SetUpPageByHand(w, page, in, out, modal);
    EXPECT_EQ(modal.Left(), 0u);
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", "пёс", ""});
      w->SetTaskTable(t);
    } else {
      ChooseItem(w->cmbInpcode_1, 0);
      ChooseItem(w->cmbOutcode_1, 3);
    }
  }

  // "Начать" of the page; the run-step dialog must come.
  void Begin(int page, const std::function<void(TFormEditControl2*)>& press) {
    EXPECT_TRUE(BeginWithPresses(w, page, press)) << "the run-step dialog did not come";
  }

  // A whole run with "Для всех файлов" at its first find; what it wrote, what it asked and
  // told, its protocol.
  struct TRun {
    TTree out;
    Lines asked, told, protocol;
  };
  TRun WholeRun(int page, const std::string& out) {
    fs::remove_all(ToFsPath(out));
    TestUi().Clear();
    Begin(page, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); });
    return {ReadTree(out), TestUi().Texts("ask"), TestUi().Texts("message"), Undated(Get(ProgramFile("_protoc.txt")))};
  }
};

// The run-step dialog at the first find, Esc pressed while it waits (nothing happens), then
// "Для всех файлов": the run writes every file. The next "Начать" copies the tree, asks nothing
// and writes every file again, as the first run did; on the code page and on the context page.
TEST_F(EscAcrossRuns, AnEscInTheWaitingRunStepDialogStopsNeitherItsRunNorTheNext) {
  const std::string in = root + "вход/", out = root + "выход/";
  WriteInput(in, 4);
  for (int page : {1, 0}) {
    SCOPED_TRACE(page);
    SetUpPage(page, in, out);
    TestUi().Clear();
    // The output folder that holds the page before's results is emptied on "Да".
    if (fs::exists(ToFsPath(out)) && !fs::is_empty(ToFsPath(out))) TestUi().answers = {UiAnswer::Yes};
    Begin(page, [](TFormEditControl2* d) {
      EscKeys().PressEsc();
      EXPECT_TRUE(d->isVisible());
      QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    const TTree first = ReadTree(out);
    EXPECT_EQ(first.size(), 5u) << "four files and the subfolder";
    EXPECT_FALSE(Holds(TestUi().Texts("status"), "прерван по Esc"));
    const TRun next = WholeRun(page, out);
    EXPECT_EQ(next.out, first);
    EXPECT_TRUE(next.asked.empty()) << next.asked.front();
    EXPECT_TRUE(Holds(next.told, "Редакторский диалог закончен")) << (next.told.empty() ? "" : next.told.front());
    EXPECT_FALSE(Holds(next.protocol, "Процесс прерван по Esc"));
  }
}

// Esc during "Для всех файлов" stops that run: the page's status line and a box say so once the
// run-step dialog is gone. The next run is whole.
TEST_F(EscAcrossRuns, AnEscDuringAStepStopsThatRunAloneAndTheRunSaysSo) {
  const std::string in = root + "вход/", out = root + "выход/";
  WriteInput(in, 6);
  for (int page : {1, 0}) {
    SCOPED_TRACE(page);
    SetUpPage(page, in, out);
    const TRun whole = WholeRun(page, out);
    ASSERT_EQ(whole.out.size(), 7u) << "six files and the subfolder";
    fs::remove_all(ToFsPath(out));
    TestUi().Clear();
    Begin(page, [](TFormEditControl2* d) {
      EscKeys().PressEscAt(3);
      QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    EXPECT_LT(ReadTree(out).size(), whole.out.size()) << "the run was not stopped";
    EXPECT_EQ(w->PageStatusText(page), "Процесс редактирования прерван по Esc");
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Процесс редактирования прерван по Esc"});
    const TRun next = WholeRun(page, out);
    EXPECT_EQ(next.out, whole.out);
    EXPECT_TRUE(next.asked.empty()) << next.asked.front();
    EXPECT_EQ(next.protocol, whole.protocol);
  }
}

// The walk over a line's rows looks for Esc too (here at every row, as the run's own checks):
// wherever the press falls, the run says once that Esc stopped it, and "Закончить" pressed there
// ends the run as the user's finish, with no word of Esc.
TEST_F(EscAcrossRuns, AStopCaughtByTheRowWalkIsToldOnceAndAsWhatStoppedIt) {
  struct EveryRow {
    EveryRow() { SetLineEventInterval(std::chrono::milliseconds(0)); }
    ~EveryRow() { SetLineEventInterval(std::chrono::milliseconds(50)); }
  } everyRow;
  const std::string in = root + "вход/", out = root + "выход/";
  WriteInput(in, 3);
  SetUpPage(0, in, out);
  for (int at = 1; at <= 8; ++at) {
    for (bool finish : {false, true}) {
      SCOPED_TRACE(std::to_string(at) + (finish ? " Закончить" : " Esc"));
      fs::remove_all(ToFsPath(out));
      TestUi().Clear();
      Begin(0, [at, finish](TFormEditControl2* d) {
        if (finish)
          EscKeys().DoAt(at, [d] { QTest::mouseClick(d->bbCancel, Qt::LeftButton); });
        else
          EscKeys().PressEscAt(at);
        QTest::mouseClick(d->sbRun4, Qt::LeftButton);
      });
      EscKeys().CancelEscToCome();
      EXPECT_EQ(TestUi().Texts("message"), Lines{finish ? "Редакторский диалог закончен" : "Процесс редактирования прерван по Esc"});
    }
  }
}

// "Тст", a single context test stepped in its run-step dialog, Esc pressed there; "Выйти". The
// code page's run then copies the tree and writes every file.
TEST_F(EscAcrossRuns, AnEscInASelfTestsRunStepDialogStopsNoLaterRun) {
  CopySelfTestData();
  const std::string in = root + "вход/", out = root + "выход/";
  WriteInput(in, 4);
  SetUpPage(1, in, out);
  const TRun whole = WholeRun(1, out);
  ASSERT_EQ(whole.out.size(), 5u);
  {
    ModalDriver modal;
    modal
        .Then([](QWidget* d) {
          auto* t = qobject_cast<TFormTest*>(d);
          ASSERT_NE(t, nullptr);
          QTest::mouseClick(t->bbContextEdit[1], Qt::LeftButton);
          QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
        })
        .Then([](QWidget* s) {
          auto* dialog = qobject_cast<TFormEditControl2*>(s);
          ASSERT_NE(dialog, nullptr);
          EscKeys().PressEsc();
          for (int n = 0; dialog->isVisible() && n < 50; ++n) QTest::mouseClick(dialog->sbRun1, Qt::LeftButton);
        });
    QTest::mouseClick(w->bbTest, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  w->pcComplexEdit->setCurrentIndex(1);
  const TRun next = WholeRun(1, out);
  EXPECT_EQ(next.out, whole.out);
  EXPECT_TRUE(next.asked.empty()) << next.asked.front();
  EXPECT_EQ(next.protocol, whole.protocol);
}

// A script replayed from the script window and stopped by Esc says so, in its box and at the end
// of the script protocol; the next script replayed
// from it (a context run over a tree made anew) then runs whole: it asks nothing, writes every
// file as the recorded run did and ends as a finished script.
TEST_F(EscAcrossRuns, AnEscThatStoppedAReplayStopsNoLaterReplay) {
  const std::string in1 = root + "много/", out1 = root + "итог1/", in2 = root + "вход/", out2 = root + "итог2/";
  WriteInput(in1, 30);
  WriteInput(in2, 3);
  // Two runs recorded by hand: the code page over the large tree, the context page over the
  // small one (its table saved as the query file the script names).
  const std::string script1 = root + "сценарий1.txt", script2 = root + "сценарий2.txt";
  SetUpPage(1, in1, out1);
  ASSERT_TRUE(BeginScriptRecording(script1, false));
  TestUi().answers.push_back(UiAnswer::Yes);
  const TRun recorded1 = WholeRun(1, out1);
  ScriptRecording = false;
  SetUpPage(0, in2, out2);
  TypeOver(w->cmbQuery_0, root + "запрос.tab");
  TestUi().answers.push_back(UiAnswer::Yes);
  QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
  ASSERT_TRUE(BeginScriptRecording(script2, false));
  TestUi().answers.push_back(UiAnswer::Yes);
  const TRun recorded2 = WholeRun(0, out2);
  ScriptRecording = false;
  ASSERT_EQ(recorded2.out.size(), 4u);

  // Each replayed from the script window.
  auto replay = [&](const std::string& script, const std::function<void()>& during) {
    TestUi().Clear();
    ReplayInScriptWindow(w, script, during);
  };
  fs::remove_all(ToFsPath(out1));
  replay(script1, [] { EscKeys().PressEscAt(40); });
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария прервано по Esc"});
  EXPECT_LT(ReadTree(out1).size(), recorded1.out.size()) << "the replay was not stopped";
  // The script protocol gives the reason as the box does.
  EXPECT_EQ(LastScriptProtocolLine(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ПО ESC");

  fs::remove_all(ToFsPath(out2));
  replay(script2, nullptr);
  EXPECT_TRUE(TestUi().Texts("ask").empty()) << TestUi().Texts("ask").front();
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария закончено!"});
  EXPECT_EQ(LastScriptProtocolLine(), "КОНЕЦ СЦЕНАРИЯ");
  EXPECT_EQ(ReadTree(out2), recorded2.out);
  EXPECT_FALSE(Holds(Undated(Get(ProgramFile("_protoc.txt"))), "Процесс прерван по Esc"));
}

// A list built by the input directory over a tree larger than Esc lets it walk: the left list
// holds the files listed before the Esc, and the box and the protocol say that the build was
// stopped and the list is incomplete, with the number of files it holds. Built again without the
// Esc, the list holds the whole tree and nothing says it stopped.
TEST_F(EscAcrossRuns, AListBuildStoppedByEscSaysTheListIsIncompleteAndHowManyFilesItHolds) {
  const std::string tree = root + "дерево/";
  const int files = 120;
  for (int k = 0; k < files; ++k) Put(tree + "п" + std::to_string(k % 4) + "/ф" + std::to_string(k) + ".txt", "x\r\n");
  SetUpListBuildByHand(w, tree);
  if (HasFatalFailure()) return;
  const auto leftItems = [] { return FileLists ? FileLists->Items(0) : Lines{}; };

  TestUi().Clear();
  EscKeys().PressEscAt(40);
  QTest::mouseClick(w->bb1ListCrte_3, Qt::LeftButton);
  EscKeys().CancelEscToCome();
  const size_t listed = leftItems().size();
  ASSERT_GT(listed, 0u);
  ASSERT_LT(listed, static_cast<size_t>(files)) << "Esc did not stop the build";
  const std::string incomplete = "Список неполный, внесено файлов: " + std::to_string(listed);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Создание левого списка прервано по Esc\r\n" + incomplete});
  const Lines protocol = Undated(Get(ProgramFile("_protoc.txt")));
  ASSERT_GE(protocol.size(), 2u);
  EXPECT_EQ(Lines(protocol.end() - 2, protocol.end()), (Lines{"Процесс прерван по Esc", incomplete}));

  TestUi().Clear();
  QTest::mouseClick(w->bb1ListCrte_3, Qt::LeftButton);
  EXPECT_EQ(leftItems().size(), static_cast<size_t>(files));
  EXPECT_TRUE(TestUi().Texts("message").empty()) << TestUi().Texts("message").front();
  EXPECT_FALSE(Holds(Undated(Get(ProgramFile("_protoc.txt"))), "прерван"));
}

// The page block's window closed (the window manager's close) while a script replayed from the
// script window runs a code-page run over a large tree: the run and the script stop, and the box,
// the script protocol and the run's protocol tell the window's close; none of them an Esc, which
// nobody pressed. The window stays, and the next replay runs whole.
TEST_F(EscAcrossRuns, AReplayStoppedByClosingThePageBlockIsToldAsTheClose) {
  const std::string in = root + "много/", out = root + "итог/";
  WriteInput(in, 30);
  const std::string script = root + "сценарий.txt";
  SetUpPage(1, in, out);
  ASSERT_TRUE(BeginScriptRecording(script, false));
  TestUi().answers.push_back(UiAnswer::Yes);
  const TRun recorded = WholeRun(1, out);
  ScriptRecording = false;

  fs::remove_all(ToFsPath(out));
  TestUi().Clear();
  ReplayInScriptWindow(w, script, [this] { EscKeys().DoAt(40, [this] { w->close(); }); });
  EscKeys().CancelEscToCome();
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария прервано закрытием окна"});
  EXPECT_LT(ReadTree(out).size(), recorded.out.size()) << "the replay was not stopped";
  EXPECT_EQ(LastScriptProtocolLine(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ЗАКРЫТИЕМ ОКНА");
  const Lines protocol = Undated(Get(ProgramFile("_protoc.txt")));
  EXPECT_TRUE(Holds(protocol, "Процесс прерван закрытием окна"));
  EXPECT_FALSE(Holds(protocol, "Esc"));
  EXPECT_FALSE(Holds(SplitLines(Get(ProgramFile("_protscr.txt"))), "ESC"));
  ASSERT_EQ(FormComplexEdit, w);
  EXPECT_TRUE(w->isVisible());

  fs::remove_all(ToFsPath(out));
  TestUi().Clear();
  ReplayInScriptWindow(w, script, nullptr);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария закончено!"});
  EXPECT_EQ(ReadTree(out), recorded.out);

  // A later replay that Esc stops is told as an Esc: the close stopped only its own.
  fs::remove_all(ToFsPath(out));
  TestUi().Clear();
  ReplayInScriptWindow(w, script, [] { EscKeys().PressEscAt(40); });
  EscKeys().CancelEscToCome();
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария прервано по Esc"});
  EXPECT_EQ(LastScriptProtocolLine(), "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ПО ESC");
  const Lines later = Undated(Get(ProgramFile("_protoc.txt")));
  EXPECT_TRUE(Holds(later, "Процесс прерван по Esc"));
  EXPECT_FALSE(Holds(later, "закрытием окна"));
}

}  // namespace

// The run-step dialog over real runs on small trees, pressed with the mouse and the keyboard as
// the user presses it: the step buttons, editing the output line, "Закончить", "Приостановить",
// the blinking hint, Esc, minimising, and the script line that records the steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>

#include "RunHarness.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptWriter.h"

namespace {

class StepDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    SelfTestRunning = false;
    for (const char* f : {"_protoc.txt", "_oldprot.txt", "_Ecntx.txt", "_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt"})
      std::remove(ProgramFile(f).c_str());
  }
  void TearDown() override {
    run.Finish();
    delete FormEditControl2;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TRunSetup Prepared(const std::string& in, const std::string& out) {
    TRunSetup s;
    s.input = tree(in);
    s.masks = "*.txt";
    s.subdirs = true;
    s.table = {{"кот", "пёс"}};
    s.outdir.Outdir = tree(out + "/");
    s.outdir.StructDir = true;
    return s;
  }
  // The dialog exists before the run starts, as the page block makes it, and is shown at the
  // first decision.
  TFormEditControl2* ShownDialog() {
    TFormEditControl2* d = FormEditControl2;
    d->show();
    QApplication::setActiveWindow(d);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    return d;
  }
  void WriteTree(const std::string& root) {
    tree.Write(root + "/a.txt", "кот и кот\r\nпёс\r\nкот\r\n");
    tree.Write(root + "/d.txt", "кот кот\r\n");
    tree.Write(root + "/sub/c.txt", "кот\r\nни одного\r\n");
  }
  static std::string Text(const QLabel* l) { return FromQt(l->text()); }
  TempTree tree;
  RunHarness run;
};

TEST_F(StepDialogTest, StepButtonsDriveARealRunToTheSameFilesAsTheUnattendedRun) {
  WriteTree("ref");
  WriteTree("in");
  ASSERT_TRUE(run.Start(Prepared("ref", "refout")));
  run.Step(StepReplaceAll);
  run.Finish();

  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  ASSERT_TRUE(run.Waiting());
  TFormEditControl2* d = ShownDialog();
  // The first find: where the run stands and what it proposes.
  EXPECT_EQ(Text(d->lbTitle2_2), "a.txt");
  EXPECT_EQ(Text(d->lbTitle3_2), "кот");
  EXPECT_EQ(Text(d->lbTitle4_2), "пёс");
  EXPECT_EQ(Text(d->lbTitle2_6), "*.txt");
  EXPECT_EQ(FromQt(d->reInpstr->toPlainText()), "кот и кот");
  EXPECT_EQ(FromQt(d->reInpstr->textCursor().selectedText()), "кот");
  EXPECT_EQ(FromQt(d->reOutstr->toPlainText()), "пёс и кот");
  EXPECT_TRUE(d->Timer1->isActive());

  QTest::mouseClick(d->sbRun1, Qt::LeftButton);  // the first "кот" of line 1
  ASSERT_TRUE(run.Waiting());
  EXPECT_FALSE(d->sbRun1->isChecked());
  EXPECT_EQ(d->Panel(0), "Выберите клавишу для продолжения редакции");
  EXPECT_EQ(FromQt(d->reOutstr->toPlainText()), "пёс и пёс");
  d->sbRun1->setFocus();
  QTest::keyClick(d->sbRun1, Qt::Key_Space);  // the second, by the keyboard
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(Text(d->lbTitle2_4), "3");
  QTest::mouseClick(d->sbRun2, Qt::LeftButton);  // the rest of a.txt; d.txt is proposed
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(Text(d->lbTitle2_2), "d.txt");
  QTest::mouseClick(d->sbRun4, Qt::LeftButton);  // every file to the end
  EXPECT_FALSE(run.Waiting());
  EXPECT_FALSE(d->isVisible());  // the run closed the dialog

  for (const char* f : {"a.txt", "d.txt", "sub/c.txt"})
    EXPECT_EQ(tree.Read(std::string("out/") + f), tree.Read(std::string("refout/") + f)) << f;
}

TEST_F(StepDialogTest, SkipButtonsLeaveTheirContextsAndTheRestOfTheirScope) {
  WriteTree("in");
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  TFormEditControl2* d = ShownDialog();
  QTest::mouseClick(d->sbIgn1, Qt::LeftButton);  // the first "кот" of a.txt stays
  ASSERT_TRUE(run.Waiting());
  QTest::mouseClick(d->sbRun1, Qt::LeftButton);  // the second is replaced
  ASSERT_TRUE(run.Waiting());
  QTest::mouseClick(d->sbIgn2, Qt::LeftButton);  // the rest of a.txt stays
  ASSERT_TRUE(run.Waiting());
  EXPECT_EQ(Text(d->lbTitle2_2), "d.txt");
  QTest::mouseClick(d->sbIgn4, Qt::LeftButton);  // no other file is touched
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/a.txt"), "кот и пёс\r\nпёс\r\nкот\r\n");
  EXPECT_FALSE(tree.Exists("out/d.txt"));
  EXPECT_FALSE(tree.Exists("out/sub/c.txt"));
}

TEST_F(StepDialogTest, AnOutputLineEditedByHandIsWhatReplaceOnceWrites) {
  tree.Write("in/a.txt", "кот\r\nкот\r\n");
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  TFormEditControl2* d = ShownDialog();
  d->reOutstr->setFocus();
  d->reOutstr->selectAll();
  QTest::keyClicks(d->reOutstr, QStringLiteral("42"));
  EXPECT_EQ(FromQt(d->reOutstr->toPlainText()), "42");
  EXPECT_TRUE(EDR->OutputEditedByHand);
  QTest::mouseClick(d->sbRun1, Qt::LeftButton);
  ASSERT_TRUE(run.Waiting());
  QTest::mouseClick(d->sbRun2, Qt::LeftButton);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/a.txt"), "42\r\nпёс\r\n");
}

TEST_F(StepDialogTest, PauseWritesThePauseFilesEndsTheRunAndFreesTheWindow) {
  WriteTree("in");
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  TFormEditControl2* d = ShownDialog();
  QTest::mouseClick(d->sbRun1, Qt::LeftButton);
  ASSERT_TRUE(run.Waiting());
  QTest::mouseClick(d->bbAbort, Qt::LeftButton);
  EXPECT_FALSE(run.Waiting());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormEditControl2, nullptr);

  TPauseFiles files;
  std::string error;
  ASSERT_TRUE(ReadPauseFiles(0, files, error)) << error;
  EXPECT_EQ(files.State.CurrentFile, "a.txt");
  EXPECT_EQ(files.State.InputLine, "пёс и кот");
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(files.ChangedFiles, (Rows{{"", "a.txt"}}));  // the file in hand, its directory the base
  std::string efout;
  EXPECT_TRUE(ReadWholeFile(ProgramFile("_Efout0.txt"), efout));
  EXPECT_EQ(efout, "");  // nothing of a.txt was written yet: its first line is still in hand
  const auto body = run.ProtocolBody();
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(body.end() - 3, body.end()),
            (std::vector<std::string>{"~~~ Сеанс прерван пользователем ~~~", "",
                                      "~~~ Сеанс прерван из-за ошибок редактирования ~~~"}));
  std::string old;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_oldprot.txt"), old));
  EXPECT_NE(old.find("~~~ Сеанс прерван пользователем ~~~"), std::string::npos);
  EXPECT_EQ(tree.Read("in/a.txt"), "кот и кот\r\nпёс\r\nкот\r\n");
}

TEST_F(StepDialogTest, FinishEndsTheRunAndOnlyHidesTheWindow) {
  WriteTree("in");
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  TFormEditControl2* d = ShownDialog();
  QTest::mouseClick(d->sbRun2, Qt::LeftButton);  // a.txt done, d.txt proposed
  TestUi().answers = {UiAnswer::No};              // "Сохранить отредактированную часть ...?"
  QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(d->result(), mrCancel);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormEditControl2, d);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(tree.Read("out/a.txt"), "пёс и пёс\r\nпёс\r\nпёс\r\n");
  EXPECT_FALSE(tree.Exists("out/d.txt"));
  EXPECT_EQ(run.ProtocolBody().back(), "~~~ Сеанс закончен пользователем ~~~");
}

TEST_F(StepDialogTest, ExecShowsTheDialogUntilTheRunIsOver) {
  WriteTree("in");
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  QTimer::singleShot(0, [] { QTest::mouseClick(FormEditControl2->sbRun4, Qt::LeftButton); });
  EXPECT_EQ(ExecEditStepDialog(), mrOk);
  EXPECT_FALSE(run.Waiting());
  EXPECT_EQ(tree.Read("out/d.txt"), "пёс пёс\r\n");
  // Nothing waits: the dialog is not shown.
  EXPECT_EQ(ExecEditStepDialog(), mrNone);
}

TEST_F(StepDialogTest, TheFinishHintBlinksTwoSecondsOutOfSeven) {
  TFormEditControl2* d = GetFormEditControl2();
  EXPECT_EQ(d->Timer1->interval(), 1000);
  std::string shown;
  for (int tick = 0; tick < 14; ++tick) {
    d->Timer1Timer();
    shown += d->Panel(1).empty() ? '.' : '#';
  }
  EXPECT_EQ(shown, "##.....##.....");
  EXPECT_EQ(d->Panel(1).empty() ? std::string() : d->Panel(1), std::string());
  // The hint is shown whole in its panel.
  d->Timer1Timer();
  ASSERT_EQ(d->Panel(1), "Закончить|Esc");
  EXPECT_GE(d->sbMesgPanel1->contentsRect().width(),
            d->sbMesgPanel1->fontMetrics().horizontalAdvance(d->sbMesgPanel1->text()));
}

TEST_F(StepDialogTest, EscStopsOnlyAStepThatIsRunning) {
  WriteTree("in");
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  TFormEditControl2* d = ShownDialog();
  const struct {
    const char* panel;
    bool stops;
  } cases[] = {{"Выберите клавишу для продолжения редакции", false},
               {"Файл: a.txt  Строка: 2 / 3", true},
               {"Обработка начального граничного контекста ...", true}};
  for (const auto& c : cases) {
    EDR->StopRequested = false;
    d->SetPanel(0, c.panel);
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_EQ(EDR->StopRequested, c.stops) << c.panel;
    EXPECT_TRUE(d->isVisible());
  }
  EDR->StopRequested = false;
}

TEST_F(StepDialogTest, MinimisingTakesTheEditorAlongAndRestoringBringsItBack) {
  QWidget editor;
  editor.setObjectName(QStringLiteral("TFormShowFile2"));
  editor.show();
  TFormEditControl2* d = GetFormEditControl2();
  d->show();
  d->setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(editor.isMinimized());
  d->setWindowState(Qt::WindowNoState);
  EXPECT_FALSE(editor.isMinimized());
  // No close box: the run ends only through the dialog's buttons.
  EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
  d->reject();
  EXPECT_TRUE(d->isVisible());
}

TEST_F(StepDialogTest, EachStepIsAddedToTheRecordedStartLine) {
  WriteTree("in");
  const std::string script = tree("script.txt");
  ASSERT_TRUE(BeginScriptRecording(script, false));
  ASSERT_TRUE(WriteScriptLine(">НАЧАТЬ").Ok());
  GetFormEditControl2();
  ASSERT_TRUE(run.Start(Prepared("in", "out")));
  TFormEditControl2* d = ShownDialog();
  QTest::mouseClick(d->sbRun1, Qt::LeftButton);
  QTest::mouseClick(d->sbIgn2, Qt::LeftButton);
  QTest::mouseClick(d->sbRun4, Qt::LeftButton);
  ScriptRecording = false;
  EXPECT_EQ(tree.Read("script.txt"), ">НАЧАТЬ: 11: 22: 14\r\n");
}

}  // namespace

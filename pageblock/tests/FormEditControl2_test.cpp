// The run-step dialog over real runs on small trees, pressed with the mouse and the keyboard as
// the user presses it: the step buttons, editing the output line, "Закончить", "Приостановить",
// the blinking hint, Esc, minimising, and the script line that records the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <QPushButton>

#include "RunHarness.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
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
  // The layouts settled as the event loop settles them: a status panel's change reaches the
  // window through the status bar's layout.
  static void SettleLayouts() {
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  // The dialog made anew in an interface language, plain or enlarged, shown at its first size
  // with "Закончить|Esc" blinked on.
  TFormEditControl2* FreshDialogShowingTheFinishHint(const char* lang, bool enlarged) {
    InterfaceLang = lang;
    ScaleWindows = enlarged;
    delete FormEditControl2;
    TFormEditControl2* d = GetFormEditControl2();
    ShownDialog();
    d->Timer1Tag = 0;
    d->Timer1Timer();
    return d;
  }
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
  // The pause is the user's stop, and the protocol ends with it.
  const auto body = run.ProtocolBody();
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.back(), "~~~ Сеанс прерван пользователем ~~~");
  std::string old;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_oldprot.txt"), old));
  EXPECT_NE(old.find("~~~ Сеанс прерван пользователем ~~~"), std::string::npos);
  EXPECT_EQ(tree.Read("in/a.txt"), "кот и кот\r\nпёс\r\nкот\r\n");
}

// A port whose next Esc check first runs a hook: a press that comes while a step runs.
class HookedEscPort : public QueuedUiPort {
 public:
  std::function<void()> hook;
  bool EscPressed() override {
    if (hook) std::exchange(hook, nullptr)();
    return QueuedUiPort::EscPressed();
  }
};

// "Приостановить" pressed while the dialog waits and while a step runs: the protocol holds the
// user's stop once, no stop by errors and no Esc; the pause files are written either way.
TEST_F(StepDialogTest, APauseIsWrittenInTheProtocolAsTheUsersStop) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "кот номер " + std::to_string(i) + "\r\n";
  for (const bool duringAStep : {false, true}) {
    SCOPED_TRACE(duringAStep ? "during a step" : "while the dialog waits");
    for (const char* f : {"_protoc.txt", "_oldprot.txt", "_Ecntx0.bnr", "_Efile0.txt", "_Efout0.txt"})
      std::remove(ProgramFile(f).c_str());
    const std::string in = duringAStep ? "in2" : "in1";
    tree.Write(in + "/a.txt", lines);
    tree.Write(in + "/b.txt", lines);
    auto queued = SetUiPort(std::make_unique<HookedEscPort>());
    auto& port = dynamic_cast<HookedEscPort&>(Ui());
    GetFormEditControl2();
    ASSERT_TRUE(run.Start(Prepared(in, in + "out")));
    TFormEditControl2* d = ShownDialog();
    QTest::mouseClick(d->sbRun1, Qt::LeftButton);
    ASSERT_TRUE(run.Waiting());
    if (duringAStep) {
      // Pressed at the first check for Esc of "До конца текущего файла".
      port.hook = [d] { QTest::mouseClick(d->bbAbort, Qt::LeftButton); };
      QTest::mouseClick(d->sbRun2, Qt::LeftButton);
      EXPECT_EQ(port.hook, nullptr);
    } else {
      QTest::mouseClick(d->bbAbort, Qt::LeftButton);
    }
    EXPECT_FALSE(run.Waiting());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormEditControl2, nullptr);
    const auto body = run.ProtocolBody();
    EXPECT_EQ(std::count(body.begin(), body.end(), "~~~ Сеанс прерван пользователем ~~~"), 1);
    EXPECT_EQ(std::count(body.begin(), body.end(), "~~~ Сеанс прерван из-за ошибок редактирования ~~~"), 0);
    EXPECT_EQ(std::count(body.begin(), body.end(), "Процесс прерван по Esc"), 0);
    TPauseFiles files;
    std::string error;
    EXPECT_TRUE(ReadPauseFiles(0, files, error)) << error;
    EXPECT_EQ(files.State.CurrentFile, "a.txt");
    EXPECT_TRUE(FileExists(ProgramFile("_Efout0.txt")));
    run.Finish();
    SetUiPort(std::move(queued));
  }
}

// "Закончить", and closing the window (the window manager's close box, Alt+F4) while the window
// waits, end the run alike: the window is hidden, the run's end told.
TEST_F(StepDialogTest, FinishEndsTheRunAndOnlyHidesTheWindow) {
  const struct {
    const char* name;
    std::function<void(TFormEditControl2*)> press;
  } presses[] = {
      {"Закончить", [](TFormEditControl2* d) { QTest::mouseClick(d->bbCancel, Qt::LeftButton); }},
      {"the window closed", [](TFormEditControl2* d) { d->windowHandle()->close(); }},
  };
  int k = 0;
  for (const auto& p : presses) {
    SCOPED_TRACE(p.name);
    const std::string in = "in" + std::to_string(++k);
    WriteTree(in);
    TestUi().Clear();
    GetFormEditControl2();
    ASSERT_TRUE(run.Start(Prepared(in, in + "out")));
    TFormEditControl2* d = ShownDialog();
    QTest::mouseClick(d->sbRun2, Qt::LeftButton);  // a.txt done, d.txt proposed
    TestUi().answers = {UiAnswer::No};              // "Сохранить отредактированную часть ...?"
    p.press(d);
    EXPECT_FALSE(run.Waiting());
    EXPECT_EQ(d->result(), mrCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormEditControl2, d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(tree.Read(in + "out/a.txt"), "пёс и пёс\r\nпёс\r\nпёс\r\n");
    EXPECT_FALSE(tree.Exists(in + "out/d.txt"));
    EXPECT_EQ(run.ProtocolBody().back(), "~~~ Сеанс закончен пользователем ~~~");
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Редакторский диалог закончен"});
    run.Finish();
  }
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

// The status texts of a run (its progress with a deep path, the input line a step shows, a text
// without a blank) keep to panel 0: the window keeps its first size, the blinking "Закончить|Esc"
// keeps its room and is shown whole, panel 0 shows the text's start and end with "…" between,
// and the hint over the status bar gives the whole text. In either language, plain and enlarged.
TEST_F(StepDialogTest, ALongStatusTextKeepsToItsPanelAndLeavesTheFinishHintWhole) {
  InterfaceGlossary.SetText("Закончить|Esc=Finish|Esc\r\n");
  const std::string deepPath = "/home/user/документы/отчеты_за_год/декабрь/проверка_строки_состояния/a.txt";
  const std::string texts[] = {
      "Файл: " + ShortenPath(deepPath, 70) + "  Строка: 12 / 345",
      "Файл: a.txt  Строка: 2 / 3  {" + std::string(40, 'x') + " кот " + std::string(300, 'y') + "}",
      std::string(250, 'ж') + "!",
  };
  for (const char* lang : {"RU", "EN"})
    for (bool enlarged : {false, true}) {
      SCOPED_TRACE(std::string(lang) + (enlarged ? " enlarged" : " plain"));
      TFormEditControl2* d = FreshDialogShowingTheFinishHint(lang, enlarged);
      const QSize first = d->size();
      const QString hint = d->sbMesgPanel1->text();
      ASSERT_EQ(FromQt(hint), TranslateStr("Закончить|Esc"));
      for (const std::string& text : texts) {
        d->SetPanel(0, text);
        SettleLayouts();
        EXPECT_EQ(d->width(), first.width()) << text.size();
        EXPECT_EQ(d->height(), first.height()) << text.size();
        const QRect p0 = d->sbMesgPanel0->geometry(), p1 = d->sbMesgPanel1->geometry();
        EXPECT_LT(p0.right(), p1.left()) << text.size();
        EXPECT_TRUE(d->sbMesg->rect().contains(p1)) << text.size();
        EXPECT_GE(d->sbMesgPanel1->contentsRect().width(), d->sbMesgPanel1->fontMetrics().horizontalAdvance(hint));
        // What panel 0 shows fits it and keeps both ends of the text; the whole text stays its own.
        const QString shown = d->sbMesgPanel0->ShownText();
        EXPECT_LE(d->sbMesgPanel0->fontMetrics().horizontalAdvance(shown), d->sbMesgPanel0->contentsRect().width());
        EXPECT_TRUE(shown.startsWith(ToQt(text.substr(0, 1))) && shown.endsWith(ToQt(text.substr(text.size() - 1))))
            << FromQt(shown);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << FromQt(shown);
        EXPECT_EQ(d->Panel(0), text);
        const QPoint at = d->sbMesgPanel0->geometry().center();
        QHelpEvent help(QEvent::ToolTip, d->sbMesg->mapTo(d, at), d->sbMesg->mapToGlobal(at));
        QApplication::sendEvent(d, &help);
        EXPECT_EQ(FromQt(QToolTip::text()), text);
        QToolTip::hideText();
      }
      // A text that fits is shown as it is.
      d->SetPanel(0, TranslateStr("Выберите клавишу для продолжения редакции"));
      SettleLayouts();
      EXPECT_EQ(d->sbMesgPanel0->ShownText(), d->sbMesgPanel0->text());
    }
}

// A control's long hint, which the page block shows over panel 0 as a status message while the
// mouse is on the control (the output line's hint is longer than the window is wide), stops a
// gap short of the blinking "Закончить|Esc" and ends in "…"; the hint over the status bar gives
// the whole of it. Seen in the bar's own pixels: the gap before the key hint stays bare.
TEST_F(StepDialogTest, AControlsLongHintStopsShortOfTheFinishHint) {
  InterfaceGlossary.SetText("Закончить|Esc=Finish|Esc\r\n");
  for (const char* lang : {"RU", "EN"})
    for (bool enlarged : {false, true}) {
      SCOPED_TRACE(std::string(lang) + (enlarged ? " enlarged" : " plain"));
      TFormEditControl2* d = FreshDialogShowingTheFinishHint(lang, enlarged);
      const QString dense(200, QChar(0x0428));  // "Ш", a letter that leaves no column bare
      for (const QString& tip : {d->reOutstr->statusTip() + QLatin1Char(' ') + d->reOutstr->statusTip(), dense}) {
        d->sbMesg->showMessage(tip);
        SettleLayouts();
        const QRect key = d->sbMesgPanel1->geometry();
        const int gap = d->sbMesg->fontMetrics().horizontalAdvance(QStringLiteral("  "));
        const QImage bar = d->sbMesg->grab().toImage();
        const qreal ratio = bar.devicePixelRatio();
        // The columns before the key hint's frame: all of the bar's background.
        const QRgb background = bar.pixel(int((key.left() - gap) * ratio), 0);
        int marked = 0;
        for (int x = int((key.left() - gap) * ratio); x < int((key.left() - 3) * ratio); ++x)
          for (int y = 0; y < bar.height(); ++y) marked += bar.pixel(x, y) != background;
        EXPECT_EQ(marked, 0) << FromQt(tip).size();
        EXPECT_TRUE(d->sbMesg->ShownMessage().endsWith(QChar(0x2026))) << FromQt(d->sbMesg->ShownMessage());
        EXPECT_LE(d->sbMesg->MessageRect().right(), key.left() - gap);
        const QPoint at = d->sbMesg->rect().center() - QPoint(d->sbMesg->width() / 4, 0);
        QHelpEvent help(QEvent::ToolTip, d->sbMesg->mapTo(d, at), d->sbMesg->mapToGlobal(at));
        QApplication::sendEvent(d, &help);
        EXPECT_EQ(FromQt(QToolTip::text()), FromQt(tip));
        QToolTip::hideText();
      }
      // The mouse off the control gives panel 0 back.
      d->sbMesg->clearMessage();
      EXPECT_TRUE(d->sbMesg->ShownMessage().isEmpty());
      EXPECT_TRUE(d->sbMesgPanel0->isVisible());
    }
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
  // The page's recorder wrote the run's command line: its steps go onto it.
  EDR->StepsRecorded = true;
  TFormEditControl2* d = ShownDialog();
  QTest::mouseClick(d->sbRun1, Qt::LeftButton);
  QTest::mouseClick(d->sbIgn2, Qt::LeftButton);
  QTest::mouseClick(d->sbRun4, Qt::LeftButton);
  ScriptRecording = false;
  EXPECT_EQ(tree.Read("script.txt"), ">НАЧАТЬ: 11: 22: 14\r\n");
}

}  // namespace

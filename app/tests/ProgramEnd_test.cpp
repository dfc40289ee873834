// The program started as a user starts it (the start the program's main makes after its
// application object, configuration ED) ends when its main window closes, whatever another window
// of it is doing: a merge of PDF files running in its own window is stopped and said so, and no
// process stays behind without a window, holding the program folder. A second start over the
// same folder is never turned away by a program that shows no window: such a program brings its
// window back, and one that does not answer is waited for until it has gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "app/Registration.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormFileMerge.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The environment of a start of the built program over this test's program folder: no display,
// the queued port writing what it showed nowhere, no splash, and its visible windows printed
// after quitMs.
QProcessEnvironment StartEnvironment(int quitMs) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KORVIX_HOME"), ToQt(ProgramDir()));
  env.insert(QStringLiteral("KORVIX_UI"), QStringLiteral("queued"));
  env.insert(QStringLiteral("KORVIX_SPLASH_MS"), QStringLiteral("0"));
  env.insert(QStringLiteral("KORVIX_TEST_QUIT_MS"), QString::number(quitMs));
  env.remove(QStringLiteral("KORVIX_UI_LOG"));
  return env;
}

void StartKorvixEd(QProcess& p, int quitMs) {
  p.setProcessEnvironment(StartEnvironment(quitMs));
  p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ED")});
}

class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      timedOut = true;
      QCoreApplication::exit(99);
    });
  }
  void TearDown() override { QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed); }

  // The program's start with the configuration word ED, run until it ends; what the user does is
  // done once its editor is up (a step of it that fails ends the program). A program that has not
  // ended after a minute is ended here, and timedOut says so.
  int RunProgram(const std::function<void()>& user) {
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&user] {
      user();
      if (HasFatalFailure()) QCoreApplication::exit(98);
    });
    start.start(0);
    watchdog.start(60000);
    // What the start hangs on the application object for the program's life (the watcher that
    // keeps windows on the screen) goes with it, as it goes when the program ends.
    const QObjectList before = qApp->children();
    char name[] = "korvix";
    char config[] = "ED";
    char* argv[] = {name, config, nullptr};
    const int rc = RunKorvix(*qApp, 2, argv);
    watchdog.stop();
    QList<QPointer<QObject>> added;
    for (QObject* child : qApp->children())
      if (!before.contains(child) && std::string(child->metaObject()->className()) == "QObject") added.append(child);
    for (const QPointer<QObject>& child : added) delete child.data();
    return rc;
  }

  const ScopedEnv noSplash{"KORVIX_SPLASH_MS", "0"};
  QTimer watchdog;
  bool timedOut = false;
  bool quitOnLastWindowClosed = true;
};

// The user opens "Объединить PDF файлы" from the editor's menu "Спецнабор", lists two files of a
// folder and its older output, and starts the merge (a long one: the program folder's own
// Ghostscript works on without end). The editor's window is closed while it runs: the merge is
// stopped and says so, Ghostscript is ended, its work file gone and the older output as it was,
// and the program ends, leaving its lock. The next start over the folder shows its window.
TEST_F(ProgramEnd, ClosingTheEditorWhileAMergeRunsEndsTheProgram) {
  const std::string dir = ProgramDir() + "merge/";
  Put(dir + "a.pdf", "%PDF-1.4\n% first\n");
  Put(dir + "b.pdf", "%PDF-1.4\n% second\n");
  Put(dir + "all.pdf", "%PDF-1.4\n% the older output\n");
  const std::string pidFile = ProgramDir() + "gs.pid";
  const std::string gs = ProgramFile("GSFILES/gs");
  Put(gs, "#!/bin/sh\n"
          "for a; do case \"$a\" in -sOutputFile=*) out=\"${a#-sOutputFile=}\";; esac; done\n"
          "printf '%%PDF-1.4\\n%% the first pages\\n' > \"$out\"\n"
          "echo $$ > '" + ToFsPath(pidFile).string() + "'\n"
          "exec sleep 120\n");
  fs::permissions(ToFsPath(gs), fs::perms::owner_all);

  std::string pid;
  bool mergeWasThere = false;
  const int rc = RunProgram([&] {
    TFormShowFile2* editor = FormShowFile2;
    ASSERT_NE(editor, nullptr);
    QMenuBar* bar = editor->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editor->hmSpecSetMenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hmSpecSetMenu->isVisible(); })) << "the menu did not open";
    const auto* item = editor->hmSpecSetMenu->findChild<QAction*>(QStringLiteral("hmFileMerge"));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(editor->hmSpecSetMenu, Qt::LeftButton, {},
                      editor->hmSpecSetMenu->actionGeometry(const_cast<QAction*>(item)).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return FormFileMerge && FormFileMerge->isVisible(); })) << "no merge window";
    TFormFileMerge* merge = FormFileMerge;
    QTest::keyClicks(merge->edInpdir, ToQt(dir));
    for (const char* file : {"a.pdf", "b.pdf"}) {
      TestUi().files.push_back(dir + file);
      QTest::mouseClick(merge->bbSelInpfile, Qt::LeftButton);
    }
    QTest::keyClicks(merge->edOutfile, QStringLiteral("all.pdf"));
    TestUi().answers.push_back(UiAnswer::Yes);  // the older output is replaced
    QTest::mouseClick(merge->bbRun, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadWholeFile(pidFile, pid) && pid.ends_with('\n'); }, 60000))
        << "Ghostscript's stand-in never started";
    pid = Trim(pid);
    mergeWasThere = true;
    // The window manager's close of the editor's window; once it has gone, a merge window still
    // shown is left with "Выйти", as a user leaves it.
    editor->close();
    QTest::qWaitFor([] { return FormShowFile2 == nullptr; }, 10000);
    if (FormFileMerge && FormFileMerge->isVisible()) QTest::mouseClick(FormFileMerge->bbCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(mergeWasThere);
  EXPECT_FALSE(timedOut) << "the program did not end with its main window";
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(fs::exists("/proc/" + pid)) << "Ghostscript still runs: " << pid;
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Объединение PDF файлов прервано\r\nФайл выхода не записан: all.pdf\r\n"
                                              "(прежний файл оставлен без изменений)"}));
  EXPECT_EQ(Get(dir + "all.pdf"), "%PDF-1.4\n% the older output\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ToFsPath(dir))) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"a.pdf", "all.pdf", "b.pdf"}));
  EXPECT_FALSE(fs::exists(ToFsPath(ProgramFile("Korvix.lock"))));

  QProcess next;
  StartKorvixEd(next, 300);
  ASSERT_TRUE(next.waitForFinished(60000));
  EXPECT_EQ(next.exitCode(), 0);
  EXPECT_EQ(next.readAllStandardOutput().toStdString(), "window TFormShowFile2\n")
      << next.readAllStandardError().toStdString();
}

// A Korvix whose windows are all hidden, however it came to that, is asked by a second start over
// its folder to come forward: its main window shows again, and the second start says so and ends.
TEST_F(ProgramEnd, ASecondStartBringsBackTheMainWindowOfAProgramThatShowsNone) {
  bool shownAgain = false;
  std::string said;
  int secondRc = -1;
  const int rc = RunProgram([&] {
    ASSERT_NE(FormShowFile2, nullptr);
    FormShowFile2->hide();
    QProcess second;
    StartKorvixEd(second, 300);
    // The program goes on answering while the second start runs.
    QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000);
    secondRc = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    said = second.readAllStandardError().toStdString();
    shownAgain = FormShowFile2 && FormShowFile2->isVisible();
    if (FormShowFile2) FormShowFile2->close();
  });
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(shownAgain) << "the editor stayed hidden";
  EXPECT_EQ(secondRc, 0);
  EXPECT_NE(said.find(Cp1251ToUtf8("korvix: Korvix уже работает с этой папкой программы (" + ProgramDir() +
                                    "); его окно выведено на передний план")),
            std::string::npos)
      << said;
}

// A Korvix that holds the folder and does not answer (stopped where it stands, as one busy ending
// is): a second start says it waits, and starts as soon as that program has gone.
TEST_F(ProgramEnd, AStartWaitsForAProgramThatDoesNotAnswerAndRunsWhenItHasGone) {
  QProcess first;
  StartKorvixEd(first, 120000);
  ASSERT_TRUE(first.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([] { return fs::exists(ToFsPath(ProgramFile("Korvix.lock"))); }, 30000));
  // The lock is there before the program listens: it answers once its window is up.
  QProcess probe;
  StartKorvixEd(probe, 300);
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_NE(probe.readAllStandardError().indexOf("korvix: "), -1);
  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);

  QProcess second;
  StartKorvixEd(second, 300);
  ASSERT_TRUE(second.waitForStarted(10000));
  // The console speaks UTF-8.
  const std::string waiting = Cp1251ToUtf8("он не отвечает, новый запуск ждет его завершения");
  std::string said;
  const bool waits = QTest::qWaitFor(
      [&] {
        said += second.readAllStandardError().toStdString();
        return said.find(waiting) != std::string::npos || second.state() == QProcess::NotRunning;
      },
      60000);
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  first.waitForFinished(10000);
  ASSERT_TRUE(waits);
  EXPECT_NE(said.find(waiting), std::string::npos) << said;
  ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardOutput().toStdString(), "window TFormShowFile2\n")
      << said << second.readAllStandardError().toStdString();
}

}  // namespace

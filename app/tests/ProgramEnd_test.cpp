// The program started as a user starts it (the start the program's main makes after its
// application object, configuration ED, or ALL for the page block) ends when its main window
// closes, whatever another window of it is doing: a merge of PDF files running in its own window
// is stopped and said so, and no process stays behind without a window, holding the program
// folder. A close that comes while a long job of the main window runs (a list build, a print, the
// spelling protocol) stops the job as Esc stops it, what it finished told, and then ends the
// program; a SIGTERM, SIGINT or SIGHUP stops it the same way, its work files gone, and ends the
// program with nobody asked. A second start over the same folder is never turned away by a
// program that shows no window: such a program brings its window back, and one that does not
// answer is waited for until it has gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPrinter>
#include <QMenuBar>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "ProgramEndRun.h"
#include "PageRunsByHand.h"
#include "SpecSetFromMenu.h"
#include "app/Registration.h"
#include "context/ContextTableFile.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/ArchiveFile.h"
#include "foundation/FileIO.h"
#include "foundation/FormMenu.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtUiPort.h"
#include "foundation/RunStop.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/ItemStop.h"
#include "foundation/testing/BoundByModes.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/FileLists.h"
#include "markup/FormUTable.h"
#include "markup/TableFile.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/FormUpdateArch.h"
#include "pageblock/RunDriver.h"
#include "pageblock/PauseFiles.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPrinter.h"

namespace {

// A merge of PDF files that does not end by itself: two files of a folder and its older output,
// and the program folder's own Ghostscript, which writes the first pages and works on without
// end, its process number written into a file once it runs.
struct TLongMerge {
  TLongMerge() {
    Put(dir + "a.pdf", "%PDF-1.4\n% first\n");
    Put(dir + "b.pdf", "%PDF-1.4\n% second\n");
    Put(dir + "all.pdf", older);
    const std::string gs = ProgramFile("GSFILES/gs");
    Put(gs, "#!/bin/sh\n"
            "for a; do case \"$a\" in -sOutputFile=*) out=\"${a#-sOutputFile=}\";; esac; done\n"
            "printf '%%PDF-1.4\\n%% the first pages\\n' > \"$out\"\n"
            "echo $$ > '" + ToFsPath(pidFile).string() + "'\n"
            "exec sleep 120\n");
    fs::permissions(ToFsPath(gs), fs::perms::owner_all);
  }
  // The user opens "Объединить PDF файлы" from the editor's menu "Спецнабор", lists the two
  // files and the older output, and starts the merge; it runs once Ghostscript does.
  void Start(TFormShowFile2* editor) {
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadWholeFile(pidFile, gsPid) && gsPid.ends_with('\n'); }, 60000))
        << "Ghostscript's stand-in never started";
    gsPid = Trim(gsPid);
    running = true;
  }
  // What the stopped merge left: Ghostscript ended, the older output as it was, no work file.
  void ExpectStopped() const {
    ASSERT_TRUE(running);
    EXPECT_FALSE(fs::exists("/proc/" + gsPid)) << "Ghostscript still runs: " << gsPid;
    EXPECT_EQ(Get(dir + "all.pdf"), older);
    EXPECT_EQ(NamesIn(dir), (Lines{"a.pdf", "all.pdf", "b.pdf"}));
  }

  const std::string dir = ProgramDir() + "merge/";
  const std::string pidFile = ProgramDir() + "gs.pid";
  const std::string older = "%PDF-1.4\n% the older output\n";
  std::string gsPid;
  bool running = false;
};

// The editor's print of a long report into an earlier PDF file beside it, which the print
// dialog names.
struct TLongPrint {
  TLongPrint() {
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += "Строка " + std::to_string(i) + " отчёта о поставках и остатках\r\n";
    Put(source, text);
    Put(pdf, earlier);
    PrintDialogSlot = [pdf = pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ToQt(pdf));
      return true;
    };
  }
  // "Файл → Печать" of the report opened in the editor.
  void Start() const {
    ASSERT_TRUE(OpenFileInEditor(source, false));
    FormShowFile2->Action("aPrnt")->trigger();
  }
  // What the stopped print told and left: the earlier file as it was with nothing beside it.
  void ExpectStopped() const {
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Печать прервана\r\nPDF-файл не записан: " + pdf +
                                               "\r\n(прежний файл оставлен без изменений)"});
    EXPECT_EQ(Get(pdf), earlier);
    EXPECT_EQ(NamesIn(folder), (Lines{"report.pdf", "report.txt"}));
  }

  const std::string folder = ProgramDir() + "print/";
  const std::string source = folder + "report.txt", pdf = folder + "report.pdf";
  const std::string earlier = "%PDF-1.4 the earlier print\n";
};

// A document of twelve pages beside an earlier PDF file of its name, written by the viewer's
// "PDF-файл" ("Просмотр и печать" from the editor, all pages), the user (or the system) acting
// as the program makes its fifth Esc check of the writing; the folder's names then.
struct TViewerPdf {
  TViewerPdf() {
    std::string text;
    for (int page = 1; page <= 12; ++page)
      text += (page > 1 ? "[pg]\r\n" : "") + std::string("[h2]Раздел ") + std::to_string(page) +
              "\r\n[p]Поставки шли равномерно, задержки были короткими и не повлияли на выпуск.[/p]\r\n";
    Put(folder + "report.txt", text);
    Put(pdf, earlier);
    SpecOpenPdfFile = [](const std::string&) {};
    SpecEventIntervalMs = 0;  // Esc is looked for before every page
  }
  void Write(const std::function<void()>& act) {
    TFormShowFile2* editor = ShowInEditor(folder + "report.txt");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowAllSpecSetPages(editor));
    Port().answers = {UiAnswer::Yes, UiAnswer::Yes};  // all pages, the earlier file replaced
    Port().files.push_back(pdf);
    Port().DoAt(5, [this, act] {
      beside = NamesIn(folder);
      act();
    });
    FormShowFileC->tbSave->trigger();
  }
  // What the stopped writing left: the earlier file as it was with nothing beside it; its work
  // file was there when the act came.
  void ExpectStopped() const {
    EXPECT_EQ(beside.size(), 3u) << ::testing::PrintToString(beside);
    EXPECT_EQ(Get(pdf), earlier);
    EXPECT_EQ(NamesIn(folder), (Lines{"report.pdf", "report.txt"}));
  }

  const std::string folder = ProgramDir() + "typeset/";
  const std::string pdf = folder + "report.pdf", earlier = "%PDF-1.4 the earlier document\n";
  Lines beside;
};

// The user starts a long merge; the editor's window is closed while it runs: the merge is
// stopped and says so, Ghostscript is ended, its work file gone and the older output as it was,
// and the program ends, leaving its lock. The next start over the folder shows its window.
TEST_F(ProgramEnd, ClosingTheEditorWhileAMergeRunsEndsTheProgram) {
  TLongMerge merge;
  const int rc = RunProgram([&] {
    TFormShowFile2* editor = FormShowFile2;
    merge.Start(editor);
    if (!merge.running) return;
    // The window manager's close of the editor's window; once it has gone, a merge window still
    // shown is left with "Выйти", as a user leaves it.
    editor->close();
    (void)QTest::qWaitFor([] { return FormShowFile2 == nullptr; }, 10000);
    if (FormFileMerge && FormFileMerge->isVisible()) QTest::mouseClick(FormFileMerge->bbCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(merge.running);
  EXPECT_FALSE(timedOut) << "the program did not end with its main window";
  EXPECT_EQ(rc, 0);
  merge.ExpectStopped();
  EXPECT_EQ(TestUi().Texts("message"), (Lines{"Объединение PDF файлов прервано\r\nФайл выхода не записан: all.pdf\r\n"
                                              "(прежний файл оставлен без изменений)"}));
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
    (void)QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000);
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

// The page block (configuration ALL) builds the left list over a tree larger than its Esc checks
// let it walk; the user closes the window while it builds, with the window manager's close or
// "Завершить работу". The build stops as Esc stops it: the list holds the files listed before,
// and a box says it was stopped and holds that many. Then the program ends, nothing left on the
// stack under a window that is gone.
TEST_F(ProgramEnd, ClosingThePageBlockWhileAListIsBuiltStopsTheBuildAndEndsTheProgram) {
  const std::string tree = ProgramDir() + "дерево/";
  const size_t files = 400;
  for (size_t k = 0; k < files; ++k) Put(tree + "п" + std::to_string(k % 8) + "/ф" + std::to_string(k) + ".txt", "x\r\n");
  struct Case {
    const char* how;
    std::function<void(TFormComplexEdit*)> close;
  } cases[] = {
      {"the window manager's close", [](TFormComplexEdit* w) { CloseAsTheWindowManagerDoes(w); }},
      {"Завершить работу", [](TFormComplexEdit* w) { QTest::mouseClick(w->bbCancel, Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Port().Clear();
    size_t listed = 0;
    bool built = false;
    const int rc = RunProgram(
        [&] {
          TFormComplexEdit* w = FormComplexEdit;
          ASSERT_NE(w, nullptr);
          SetUpListBuildByHand(w, tree);
          if (HasFatalFailure()) return;
          Port().DoAt(40, [&c, w] { c.close(w); });
          QTest::mouseClick(w->bb1ListCrte_3, Qt::LeftButton);
          built = true;
          listed = FileLists ? FileLists->Items(0).size() : 0;
        },
        "ALL");
    ASSERT_TRUE(built);
    EXPECT_FALSE(timedOut) << "the program did not end with its main window";
    EXPECT_EQ(rc, 0);
    EXPECT_GT(listed, 0u);
    EXPECT_LT(listed, files) << "the close did not stop the build";
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Создание левого списка прервано по Esc\r\nСписок неполный, внесено файлов: " +
                                               std::to_string(listed)});
  }
}

// The same build in the page block opened from the editor's menu (the editor, the main window,
// hidden behind it): the page block's close while it builds stops the build as Esc does, its work
// told; once the build has returned the page block goes and the editor is back in front. The
// editor's close then ends the program.
TEST_F(ProgramEnd, ClosingThePageBlockOverTheEditorWhileAListIsBuiltStopsTheBuild) {
  const std::string tree = ProgramDir() + "дерево/";
  const size_t files = 400;
  for (size_t k = 0; k < files; ++k) Put(tree + "п" + std::to_string(k % 8) + "/ф" + std::to_string(k) + ".txt", "x\r\n");
  Port().Clear();
  size_t listed = 0;
  bool stayed = false, editorBack = false;
  const int rc = RunProgram([&] {
    TFormShowFile2* editor = FormShowFile2;
    ASSERT_NE(editor, nullptr);
    editor->findChild<QAction*>(QStringLiteral("hmPgBlock"))->trigger();
    const QPointer<TFormComplexEdit> w = FormComplexEdit;
    ASSERT_TRUE(w && w->isVisible()) << "no page block";
    SetUpListBuildByHand(w, tree);
    if (HasFatalFailure()) return;
    Port().DoAt(40, [w] { CloseAsTheWindowManagerDoes(w); });
    QTest::mouseClick(w->bb1ListCrte_3, Qt::LeftButton);
    listed = FileLists ? FileLists->Items(0).size() : 0;
    stayed = FormComplexEdit == w && w->isVisible();
    auto* look = new QTimer(qApp);
    look->setInterval(20);
    QObject::connect(look, &QTimer::timeout, [look, w, editor, &editorBack] {
      if (w && w->isVisible()) return;
      look->deleteLater();
      editorBack = editor->isVisible();
      editor->close();
    });
    look->start();
  });
  EXPECT_FALSE(timedOut) << "the program did not end with its main window";
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(stayed) << "the page block went while its build stopped";
  EXPECT_TRUE(editorBack) << "the editor stayed hidden after the page block went";
  EXPECT_GT(listed, 0u);
  EXPECT_LT(listed, files) << "the close did not stop the build";
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Создание левого списка прервано по Esc\r\nСписок неполный, внесено файлов: " +
                                             std::to_string(listed)});
}

// The editor's "Печать" of a long text into an existing PDF file; the user closes the editor's
// window while it prints. The print stops as Esc stops it: the earlier file stays as it was with
// nothing beside it, and a box says the print was stopped and the file not written. Then the
// program ends (no process prints on unseen and replaces the file).
TEST_F(ProgramEnd, ClosingTheEditorWhileItPrintsStopsThePrintKeepingTheEarlierFileAndEndsTheProgram) {
  const TLongPrint print;
  Port().Clear();
  bool printed = false;
  const int rc = RunProgram([&] {
    Port().DoAt(5, [] { CloseAsTheWindowManagerDoes(FormShowFile2); });
    print.Start();
    printed = true;
  });
  ASSERT_TRUE(printed);
  EXPECT_FALSE(timedOut) << "the program did not end with its main window";
  EXPECT_EQ(rc, 0);
  print.ExpectStopped();
}

// A long text with a spelling error or two on each of its 3,000 lines.
std::string LetterWithErrors() {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "Мы купили кифир и свежее малоко, строка " + std::to_string(i) + ".\r\n";
  return text;
}

// The editor's spelling protocol (F7) of a long text with errors; the user closes the editor's
// window while it checks. The check stops as Esc stops it: the protocol it offers to save says at
// which line it stopped. Then the program ends.
TEST_F(ProgramEnd, ClosingTheEditorWhileItChecksTheSpellingStopsTheCheckAndEndsTheProgram) {
  const std::string folder = ProgramDir() + "spell/";
  const std::string source = folder + "letter.txt", protocol = folder + "protocol.txt";
  Put(source, LetterWithErrors());
  if (!IsWordInstalled(WordCapability::Spelling)) GTEST_SKIP() << "the system's dictionaries are not installed";
  Port().Clear();
  bool checked = false;
  const int rc = RunProgram([&] {
    ASSERT_TRUE(OpenFileInEditor(source, false));
    TFormShowFile2* editor = FormShowFile2;
    Port().answers.push_back(UiAnswer::Ok);  // the protocol is saved, as new
    Port().files.push_back(protocol);
    Port().DoAt(30, [editor] { CloseAsTheWindowManagerDoes(editor); });
    editor->Action("aOrfPr")->trigger();
    checked = true;
  });
  ASSERT_TRUE(checked);
  EXPECT_FALSE(timedOut) << "the program did not end with its main window";
  EXPECT_EQ(rc, 0);
  const std::string saved = Get(protocol);
  const size_t at = saved.find("Процесс проверки орфографии прерван по Esc на строке: ");
  ASSERT_NE(at, std::string::npos) << "the close did not stop the check";
  EXPECT_LT(std::stoi(saved.substr(saved.find(':', at) + 2)), 3000);
}

// The same spelling protocol in the editor the start menu opened (the menu the main window): the
// editor's close stops the check as Esc stops it, and once it has stopped the editor goes and the
// menu is back in front; the program goes on until the menu closes.
TEST_F(ProgramEnd, ClosingTheEditorOfTheStartMenuWhileItChecksTheSpellingStopsTheCheckAndGivesTheMenuBack) {
  const std::string folder = ProgramDir() + "spell/";
  const std::string source = folder + "letter.txt", protocol = folder + "protocol.txt";
  Put(source, LetterWithErrors());
  if (!IsWordInstalled(WordCapability::Spelling)) GTEST_SKIP() << "the system's dictionaries are not installed";
  Port().Clear();
  bool checked = false, menuBack = false;
  const int rc = RunProgram(
      [&] {
        ASSERT_TRUE(FormMenu && FormMenu->isVisible()) << "no start menu";
        QTest::mouseClick(FormMenu->bbRun2, Qt::LeftButton);
        const QPointer<TFormShowFile2> editor = FormShowFile2;
        ASSERT_TRUE(editor && editor->isVisible()) << "the menu opened no editor";
        ASSERT_TRUE(OpenFileInEditor(source, false));
        Port().answers.push_back(UiAnswer::Ok);  // the protocol is saved, as new
        Port().files.push_back(protocol);
        Port().DoAt(30, [editor] { CloseAsTheWindowManagerDoes(editor); });
        editor->Action("aOrfPr")->trigger();
        checked = true;
        // Once the editor has gone the menu's close ends the program.
        auto* look = new QTimer(qApp);
        look->setInterval(20);
        QObject::connect(look, &QTimer::timeout, [look, editor, &menuBack] {
          if (editor && editor->isVisible()) return;
          look->deleteLater();
          menuBack = FormMenu && FormMenu->isVisible();
          if (FormMenu) FormMenu->close();
        });
        look->start();
      },
      "");
  ASSERT_TRUE(checked);
  EXPECT_FALSE(timedOut) << "the editor stayed after its close";
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(menuBack) << "no window of the program was left in front";
  const std::string saved = Get(protocol);
  const size_t at = saved.find("Процесс проверки орфографии прерван по Esc на строке: ");
  ASSERT_NE(at, std::string::npos) << "the close did not stop the check";
  EXPECT_LT(std::stoi(saved.substr(saved.find(':', at) + 2)), 3000);
}

// The system's SIGTERM, SIGINT or SIGHUP while the editor prints a long text into an existing PDF
// file: the print stops as Esc stops it, its work file goes and the earlier file stays as it
// was; what the program has to say goes where nobody has to answer it, and the program ends,
// telling whoever started it which signal ended it.
TEST_F(ProgramEnd, ASignalStopsThePrintRemovesItsWorkFileAndEndsTheProgram) {
  const TLongPrint print;
  for (int sig : kEndSignals) {
    SCOPED_TRACE(sig);
    Port().Clear();
    Lines beside;
    const int rc = RunProgram([&] {
      Port().DoAt(5, [&, sig] {
        beside = NamesIn(print.folder);
        SendSignal(sig);
      });
      print.Start();
    });
    EXPECT_FALSE(timedOut) << "the program did not end";
    EXPECT_EQ(rc, 128 + sig);
    EXPECT_EQ(ProgramEndSignal(), sig);
    // The print's work file was there when the signal came.
    EXPECT_EQ(beside.size(), 3u) << ::testing::PrintToString(beside);
    print.ExpectStopped();
    EXPECT_TRUE(TestUi().Texts("ask").empty());
  }
}

// The port of the window build as far as Esc goes: its Esc check lets the window events in, and
// with them a signal the main loop reads.
class TEventsAtCheckPort : public TActAtCheckPort {
 public:
  bool EscPressed() override {
    LetEventsThroughAtWork();
    return TActAtCheckPort::EscPressed();
  }
};

// The system's SIGTERM while the editor's print copies the whole new file over the earlier PDF file
// in a folder that takes no new file (the print written in the program folder first), the copy
// looking for Esc only once a minute: the signal stops the copy at the block it came at, as Esc
// does, the earlier bytes are put back, the console says the file was not written, and the
// program ends by the signal, no work file or journal of the copy left.
TEST_F(ProgramEnd, ASignalDuringThePrintsCopyOverTheEarlierFileStopsItAndPutsTheEarlierBytesBack) {
  const TLongPrint print;
  SetUiPort(std::make_unique<TEventsAtCheckPort>());
  SpecEventIntervalMs = 60000;
  int blocks = 0;
  // The signal comes as the copy has written its second block, between two looks for Esc.
  StopPointReached = [&blocks](TStopPoint point) {
    if (point == TStopPoint::CopyBlockDone && ++blocks == 2) ::raise(SIGTERM);
  };
  fs::permissions(ToFsPath(print.folder), fs::perms::owner_read | fs::perms::owner_exec);
  int rc = 0;
  {
    const BoundByModes bound;
    ASSERT_TRUE(TakesNoNewFile(ToFsPath(print.folder)));
    rc = RunProgram([&] { print.Start(); });
  }
  StopPointReached = nullptr;
  fs::permissions(ToFsPath(print.folder), fs::perms::owner_all);
  EXPECT_FALSE(timedOut) << "the program did not end";
  EXPECT_GE(blocks, 2) << "the copy did not reach its second block";
  EXPECT_EQ(rc, 128 + SIGTERM);
  print.ExpectStopped();
  for (const std::string& name : NamesIn(ProgramDir()))
    EXPECT_NE(name.rfind(".korvix-", 0), 0u) << "left in the program folder: " << name;
}

// A SIGTERM while the page viewer writes a long document's PDF file over an earlier one, and while
// a merge of PDF files runs: the writing stops and its work file beside the document goes, the
// merge's Ghostscript is ended and its work file goes, the earlier files stay as they were, and
// the program ends.
TEST_F(ProgramEnd, ASignalStopsTheTypesettersPdfAndAMergeRemovingTheirWorkFiles) {
  {
    SCOPED_TRACE("the viewer's PDF");
    TViewerPdf writing;
    Port().Clear();
    const int rc = RunProgram([&] { writing.Write([] { SendSignal(SIGTERM); }); });
    EXPECT_FALSE(timedOut) << "the program did not end";
    EXPECT_EQ(rc, 128 + SIGTERM);
    writing.ExpectStopped();
  }
  {
    SCOPED_TRACE("a merge");
    TLongMerge merge;
    Port().Clear();
    const int rc = RunProgram([&] {
      merge.Start(FormShowFile2);
      if (merge.running) SendSignal(SIGTERM);
    });
    EXPECT_FALSE(timedOut) << "the program did not end";
    EXPECT_EQ(rc, 128 + SIGTERM);
    merge.ExpectStopped();
  }
}

// A program killed outright (SIGKILL: nothing of it runs to put its work away) while it wrote a
// document's PDF file and while it printed into a PDF file left their work files beside the
// document. The next program's PDF file written there takes them away, and nothing of a running
// program's.
TEST_F(ProgramEnd, WorkFilesAKilledProgramLeftGoWithTheNextPdfWrittenThere) {
  // The folder's files are laid there as another program leaves them: nothing of this one has
  // written there yet.
  const std::string folder = ProgramDir() + "typeset/";
  fs::create_directories(ToFsPath(folder));
  const auto lay = [&folder](const std::string& name, const std::string& bytes) {
    std::ofstream(ToFsPath(folder + name), std::ios::binary) << bytes;
  };
  std::string text;
  for (int page = 1; page <= 3; ++page)
    text += (page > 1 ? "[pg]\r\n" : "") + std::string("[h2]Раздел ") + std::to_string(page) + "\r\n[p]Поставки.[/p]\r\n";
  lay("report.txt", text);
  const pid_t killed = fork();
  if (killed == 0) {
    ::pause();
    _exit(0);
  }
  ASSERT_GT(killed, 0);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  const std::string dead = std::to_string(killed), running = std::to_string(::getppid());
  for (const std::string& name : {".pdf-" + dead + "-Ab12Cd", ".korvix-tmp-" + dead + "-Xy12Zq", ".pdf-" + running + "-Ab12Cd"})
    lay(name, "%PDF-1.4 pages of a writing cut short\n");
  SpecOpenPdfFile = [](const std::string&) {};
  const int rc = RunProgram([&] {
    TFormShowFile2* editor = ShowInEditor(folder + "report.txt");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowAllSpecSetPages(editor));
    SaveAllSpecSetPagesAsPdf(folder + "report.pdf");
    FormShowFileC->close();
    editor->close();
  });
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(NamesIn(folder), (Lines{".pdf-" + running + "-Ab12Cd", "report.pdf", "report.txt"}));
}

// What is typed and not saved when the page block ends the program: a file typed into in the editor
// the page block opened, or a cell of the table editor that editor opened, then "Блок-редактор" ->
// "Переход в Страничный блок" back; or a context table of more rows than "Korvix.ini" keeps, typed
// into the page block and not saved in a query file. The page block's "Завершить работу" and its
// close by the window manager ask the question about it first, the window brought back:
// "Отмена", and Esc on the desktop's own box, keep the program with the typing on the screen and
// nothing written; "Да" writes it (the tables where the user says in the file dialog), and the
// program ends; "Нет" lets the context table go ("Korvix.ini" keeps none of its rows).
TEST_F(ProgramEnd, EndingTheProgramFromThePageBlockAsksAboutTheTypedWorkFirst) {
  const std::string letter = ProgramDir() + "письмо.txt", before = "Первая строка\r\nвторая\r\n";
  const std::string table = ProgramDir() + "склад.tbl", query = ProgramDir() + "запросы/звери.tab";
  fs::create_directories(ToFsPath(ProgramDir() + "запросы"));
  const auto finish = [](TFormComplexEdit* w) { QTest::mouseClick(w->bbCancel, Qt::LeftButton); };
  const auto wmClose = [](TFormComplexEdit* w) { CloseAsTheWindowManagerDoes(w); };
  const auto typeLetter = [&](TFormShowFile2* e) { OpenInTheEditorAndType(e, letter, "!"); };
  const auto letterShown = [] { return FormShowFile2 && FormShowFile2->isVisible() && StrucRec.Modified; };
  const auto aboutLetter = [](const std::string& a) {
    return a.starts_with("Файл ") && a.ends_with("был изменен.\r\nЗаписать изменения в файл?");
  };
  const auto letterWritten = [&] { return Get(letter) == "Первая строка!\r\nвторая\r\n"; };
  // Typed into the page block, with the editor it opened hidden behind it.
  const auto typeQuery = [](TFormShowFile2* e) {
    BackToThePageBlock(e);
    TypeFiveRows(FormComplexEdit);
  };
  const auto queryShown = [] { return FormComplexEdit && HoldsFiveRows(FormComplexEdit->TaskTable()); };
  const auto aboutQuery = [](const std::string& a) {
    return a == "Таблица контекстов не сохранена в файле запроса.\r\nСохранить запрос в файле?";
  };
  const auto noRowInTheSettings = [] {
    return TIniFile(ProgramFile("Korvix.ini")).ReadString("ConvCntx", "Row1", "?").empty();
  };
  struct Case {
    const char* how;
    std::function<void(TFormShowFile2*)> type;
    std::function<void(TFormComplexEdit*)> close;
    std::function<bool()> shown;                     // the typing on the screen
    std::function<bool(const std::string&)> question;  // the question, with "Отмена"
    std::function<bool()> written;                   // what the last answer left
    std::string chosen{};                            // the file "Да" chooses in the file dialog
    bool escInTheBox = false;                        // the first answer: Esc on the desktop's box, else "Отмена"
    UiAnswer last = UiAnswer::Yes;                   // the answer that ends the program
  } cases[] = {
      {"the letter, Завершить работу", typeLetter, finish, letterShown, aboutLetter, letterWritten},
      {"the letter, the window manager's close", typeLetter, wmClose, letterShown, aboutLetter, letterWritten},
      {"the table, Завершить работу",
       [](TFormShowFile2* e) { ASSERT_NE(TableTypedFromTheEditor(e, "гвозди"), nullptr); }, finish,
       [] { return FormUTable && FormUTable->isVisible() && FormUTable->TableModified; },
       [](const std::string& a) { return a == "Интерактивная Таблица была создана.\r\nСохранить её в табличном файле?"; },
       [&] {
         TTableModel back;
         return FileExists(table) && ReadFileTable(back, table) && back.Cell(1, 1) == "гвозди";
       },
       table},
      {"the context table, Завершить работу", typeQuery, finish, queryShown, aboutQuery,
       [&] { return QueryFileHoldsFiveRows(query) && noRowInTheSettings(); }, query},
      {"the context table, the window manager's close, Esc and then Нет", typeQuery, wmClose, queryShown, aboutQuery,
       [&] { return !FileExists(query) && noRowInTheSettings(); }, query, true, UiAnswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Put(letter, before);
    std::error_code ec;
    fs::remove(ToFsPath(query), ec);
    Port().Clear();
    bool stayed = false, shown = false;
    std::string afterCancel;
    std::vector<std::string> asked;
    const int rc = RunProgram(
        [&] {
          const QPointer<TFormComplexEdit> block = FormComplexEdit;
          ASSERT_TRUE(block);
          TFormShowFile2* editor = EditorFromThePageBlock(block);
          ASSERT_NE(editor, nullptr);
          c.type(editor);
          BackToThePageBlock(editor);
          if (HasFatalFailure()) return;
          if (c.escInTheBox) {
            ModalDriver modal;
            modal.Then([&asked](QWidget* box) {
              if (auto* m = qobject_cast<QMessageBox*>(box)) asked.push_back(FromQt(m->text()));
              QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            });
            std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
            c.close(block);
            SetUiPort(std::move(queued));
          } else {
            Port().answers = {UiAnswer::Cancel};
            c.close(block);
          }
          stayed = block && block->isVisible();
          shown = c.shown();
          afterCancel = Get(letter);
          EXPECT_FALSE(FileExists(query));
          if (!stayed) return;
          Port().answers = {c.last};
          Port().files.push_back(c.chosen);
          c.close(block);
        },
        "ALL");
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(stayed) << "the program ended without the window's question";
    EXPECT_TRUE(shown) << "the typing is not on the screen after \"Отмена\"";
    EXPECT_EQ(afterCancel, before);
    EXPECT_TRUE(c.written()) << "the last answer did not leave what it should";
    for (const UiRecord& a : Asked()) {
      EXPECT_EQ(a.kind, static_cast<int>(BtnYes | BtnNo | BtnCancel)) << a.text;
      asked.push_back(a.text);
    }
    EXPECT_EQ(asked.size(), 2u);
    for (const std::string& a : asked) EXPECT_TRUE(c.question(a)) << a;
  }
}

// What is typed and not saved when a SIGTERM, SIGHUP or SIGINT ends the program (configuration
// ALL): a row of the page block's context table (its last cell still in the cell's editor), two
// files of the editor the page block opened (one long, which the editor holds in pieces of the
// file it reads), the table editor's table. Each is kept as the window's close keeps it (the
// context table in "Korvix.ini") or in a recovery file beside its own file, with the whole text as
// a save writes it and the file itself as it was; the console names each. The next start offers
// each kept text: "Да" opens it in the editor, "Отмена" keeps it for the start after.
TEST_F(ProgramEnd, ASignalKeepsTheTypedWorkOfEveryWindowAndTheNextStartOffersIt) {
  const std::string shortText = "Первая строка\r\nвторая\r\n";
  std::string longText;
  for (int i = 1; i <= 40000; ++i) longText += "Строка " + std::to_string(i) + " длинного отчёта о поставках\r\n";
  std::string longTyped = longText;
  longTyped.insert(longText.find("\r\n"), " (итог)");
  for (int sig : kEndSignals) {
    SCOPED_TRACE(sig);
    const std::string folder = ProgramDir() + "тексты" + std::to_string(sig) + "/";
    const std::string a = folder + "письмо.txt", b = folder + "отчёт.txt";
    const std::string keptA = folder + "письмо.recovered.txt", keptB = folder + "отчёт.recovered.txt";
    const std::string keptTable = ProgramDir() + "Интерактивная Таблица.recovered.tbl";
    // Each signal's case starts with nothing kept before.
    {
      TIniFile clean(ProgramFile("Korvix.ini"));
      clean.EraseSection("Recovery");
      clean.EraseSection("ConvCntx");
    }
    std::error_code ec;
    fs::remove(ToFsPath(keptTable), ec);
    Put(a, shortText);
    Put(b, longText);
    std::string console;
    const int rc = RunThePageBlock(
        [&](TFormComplexEdit* block) {
          TFormShowFile2* editor = EditorFromThePageBlock(block);
          ASSERT_NE(editor, nullptr);
          OpenInTheEditorAndType(editor, a, "!");
          OpenInTheEditorAndType(editor, b, " (итог)");
          ASSERT_NE(TableTypedFromTheEditor(editor, "гвозди"), nullptr);
          BackToThePageBlock(editor);
          if (HasFatalFailure()) return;
          QApplication::setActiveWindow(block);
          QTableWidget* grid = block->sgTask_0;
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
          TypeAtFocus("кот");
          ASSERT_NE(QApplication::focusWidget(), nullptr);
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          TypeAtFocus("КОТ");
          SendSignal(sig);
        },
        console);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + sig);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(Get(a), shortText);
    EXPECT_TRUE(Get(b) == longText) << "the long file was changed";
    EXPECT_EQ(Get(keptA), "Первая строка!\r\nвторая\r\n");
    const std::string gotB = Get(keptB);
    EXPECT_TRUE(gotB == longTyped) << "the long text kept holds " << gotB.size() << " bytes of " << longTyped.size();
    TTableModel table;
    EXPECT_TRUE(FileExists(keptTable) && ReadFileTable(table, keptTable) && table.Cell(1, 1) == "гвозди")
        << Cp1251ToUtf8(Get(keptTable)) << ::testing::PrintToString(Port().Texts("message"));
    for (const std::string& kept : {keptA, keptB, keptTable, ProgramFile("Korvix.ini")})
      EXPECT_NE(console.find(Cp1251ToUtf8(kept)), std::string::npos) << kept << " not named on the console:\n" << console;
    const std::string row = TIniFile(ProgramFile("Korvix.ini")).ReadString("ConvCntx", "Row1", "");
    EXPECT_NE(row.find("кот"), std::string::npos) << row;
    EXPECT_NE(row.find("КОТ"), std::string::npos) << row;

    // The next start offers the table and the two texts: the table goes back into the table
    // editor, not saved (its close asks about it: "Нет"); the first text is opened, the second kept.
    Port().Clear();
    Port().answers = {UiAnswer::Yes, UiAnswer::Yes, UiAnswer::Cancel, UiAnswer::No};
    std::string opened;
    bool tableBack = false;
    const int next = RunProgram(
        [&] {
          ASSERT_TRUE(QTest::qWaitFor([] { return Asked().size() >= 3; }, 10000)) << "the kept work was not offered";
          opened = FormShowFile2 ? StrucRec.FileName : std::string();
          tableBack = FormUTable && FormUTable->isVisible() && FormUTable->TableModified &&
                      FormUTable->Table.Cell(1, 1) == "гвозди";
          if (FormShowFile2) FormShowFile2->close();
          if (FormComplexEdit) FormComplexEdit->close();
        },
        "ALL");
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(next, 0);
    std::vector<UiRecord> offered = Asked();
    if (offered.size() < 3u) {
      ADD_FAILURE() << offered.size() << " offers";
      continue;
    }
    EXPECT_EQ(offered[0].text, "Несохраненная Интерактивная Таблица\r\nсохранена при завершении работы программы в файле\r\n" +
                                   keptTable + "\r\nЗагрузить её в Интерактивную Таблицу?");
    EXPECT_TRUE(tableBack) << "the kept table is not in the table editor as not saved";
    offered.erase(offered.begin());
    const bool aFirst = offered[0].text.find(keptA) != std::string::npos;
    const std::string first = aFirst ? keptA : keptB, second = aFirst ? keptB : keptA;
    EXPECT_EQ(offered[0].text, "Несохраненный текст файла\r\n" + (aFirst ? a : b) +
                                   "\r\nсохранен при завершении работы программы в файле\r\n" + first +
                                   "\r\nОткрыть его в Редакторе?");
    EXPECT_NE(offered[1].text.find(second), std::string::npos) << offered[1].text;
    EXPECT_EQ(opened, CanonicalFilePath(first));
    // Kept, the second is offered again at the start after; the first is not.
    const TIniFile ini(ProgramFile("Korvix.ini"));
    std::string remembered;
    for (const std::string& key : ini.ReadSection("Recovery")) remembered += ini.ReadString("Recovery", key, "") + "\n";
    EXPECT_NE(remembered.find(second), std::string::npos) << remembered;
    EXPECT_EQ(remembered.find(first + "\n"), std::string::npos) << remembered;
  }
}

// That table when a SIGTERM, SIGHUP or SIGINT ends the program: kept with nobody asked in a
// recovery query file beside the query file the page names (never over it), or in the program
// folder, named on the console. The next start offers it; "Да" loads it into the page block's
// context table, which shows it as not saved in a query file (its close asks about it again).
TEST_F(ProgramEnd, ASignalKeepsALargeContextTableInARecoveryQueryFileThatTheNextStartLoads) {
  const std::string named = ProgramDir() + "запросы/звери.tab", earlier = "Контексты поиска и замены\r\n";
  struct Case {
    int sig;
    std::string box;   // the page's "Файл запроса:"
    std::string kept;  // the recovery query file
  } cases[] = {
      {SIGTERM, "Выбор в диалоге (DblClick)", ProgramDir() + "Таблица контекстов.recovered.tab"},
      {SIGHUP, named, ProgramDir() + "запросы/звери.recovered.tab"},
      {SIGINT, "Системный файл", ProgramDir() + "_tabcnt.recovered.tab"},
  };
  fs::create_directories(ToFsPath(ProgramDir() + "запросы"));
  Put(named, earlier);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    {
      TIniFile clean(ProgramFile("Korvix.ini"));
      clean.EraseSection("Recovery");
    }
    std::string console;
    const int rc = RunThePageBlock(
        [&c](TFormComplexEdit* block) {
          block->cmbQuery_0->setEditText(ToQt(c.box));
          TypeFiveRows(block);
          SendSignal(c.sig);
        },
        console);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + c.sig);
    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(QueryFileHoldsFiveRows(c.kept)) << Cp1251ToUtf8(Get(c.kept));
    EXPECT_EQ(Get(named), earlier);
    EXPECT_NE(console.find(Cp1251ToUtf8("Таблица контекстов: сохранено в файле " + c.kept)), std::string::npos)
        << console;
    EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("ConvCntx", "Row1", "?"), "");

    // The next start offers it: "Да" loads it; the page block's close then asks about it ("Нет").
    Port().Clear();
    Port().answers = {UiAnswer::Yes, UiAnswer::No};
    bool loaded = false, marked = false;
    const int next = RunProgram(
        [&] {
          ASSERT_TRUE(QTest::qWaitFor([] { return !Asked().empty(); }, 10000)) << "the kept table was not offered";
          TFormComplexEdit* block = FormComplexEdit;
          ASSERT_NE(block, nullptr);
          loaded = HoldsFiveRows(block->TaskTable());
          marked = !block->shCol_0->isHidden();
          block->close();
        },
        "ALL");
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(next, 0);
    EXPECT_TRUE(loaded) << "the kept table is not in the page block's context table";
    EXPECT_TRUE(marked) << "the table loaded is not shown as not saved in a query file";
    std::vector<std::string> asked;
    for (const UiRecord& a : Asked()) asked.push_back(a.text);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Несохраненная таблица контекстов\r\nсохранена при завершении работы программы в файле\r\n" +
                             c.kept + "\r\nЗагрузить её в таблицу контекстов?",
                         "Таблица контекстов не сохранена в файле запроса.\r\nСохранить запрос в файле?"}));
    EXPECT_TRUE(FileExists(c.kept));
    std::error_code ec;
    fs::remove(ToFsPath(c.kept), ec);
  }
}

// The modal windows of the page block when a signal ends the program: the archive window with a
// cell deleted in its grid, the database window with a query stored into a new record not written
// ("Записать" not pressed), the code-table editor with a template typed into. Each is kept in a
// recovery file of the program folder named on the console; the archive and the database as
// they were.
TEST_F(ProgramEnd, ASignalKeepsWhatTheModalWindowsOfThePageBlockHold) {
  struct Case {
    const char* window;
    int sig;
    std::function<void(TFormComplexEdit*)> open;  // the button that shows it modally
    std::function<void(QWidget*)> type;           // what the user does in it
    const char* kept;                             // the recovery file in the program folder
    std::vector<std::string> holds;               // what that file holds
  } cases[] = {
      {"the archive", SIGHUP,
       [](TFormComplexEdit* w) {
         SetArchiveCellTexts({"кошка", "собака"});
         w->bbUpdateArch_3->click();
       },
       [](QWidget* shown) {
         auto* arch = qobject_cast<TFormUpdateArch*>(shown);
         ASSERT_NE(arch, nullptr);
         arch->edNumRow->setText(QStringLiteral("1"));
         QTest::keyClick(arch->sgUpdateArch, Qt::Key_Delete, Qt::AltModifier);
       },
       "Архив.recovered.txt", {"собака"}},
      {"the database", SIGTERM,
       [](TFormComplexEdit* w) {
         QApplication::setActiveWindow(w);
         QTableWidget* grid = w->sgTask_0;
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
         TypeAtFocus("кот");
         ASSERT_NE(QApplication::focusWidget(), nullptr);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         w->cmbQuery_0->setEditText(ToQt("База данных"));
         w->bbSavecntx_0->click();
       },
       [](QWidget* shown) {
         auto* db = qobject_cast<TFormDataBase*>(shown);
         ASSERT_NE(db, nullptr);
         TypeText(db->DBMemo1, "запрос о кошках");
         QTest::mouseClick(db->bbSetBD, Qt::LeftButton);
         ASSERT_TRUE(db->TransferPending());
       },
       "KorvixC.recovered.txt", {"Новая запись", "запрос о кошках", "кот"}},
      {"the code-table editor", SIGINT,
       [](TFormComplexEdit* w) {
         if (!w->cbTabuse_1->isChecked()) w->cbTabuse_1->click();
         ASSERT_TRUE(w->bbTabuse_1->isEnabled());
         w->bbTabuse_1->click();
       },
       [](QWidget* shown) {
         auto* codes = qobject_cast<TFormTabUser*>(shown);
         ASSERT_NE(codes, nullptr);
         QTest::mouseClick(codes->bbMakeTab, Qt::LeftButton);
         codes->mmTabuser->moveCursor(QTextCursor::Start);
         TypeText(codes->mmTabuser, "правка ");
       },
       "Таблица перекодировки.recovered.txt", {"правка 000", "255  {"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Port().Clear();
    testing::internal::CaptureStderr();
    bool typed = false;
    const int rc = RunProgram(
        [&] {
          TFormComplexEdit* block = FormComplexEdit;
          ASSERT_NE(block, nullptr);
          ModalDriver modal;
          modal.Then([&](QWidget* shown) {
            c.type(shown);
            if (HasFatalFailure()) return;
            typed = true;
            SendSignal(c.sig);
          });
          c.open(block);
        },
        "ALL");
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(typed);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + c.sig);
    const std::string kept = ProgramFile(c.kept);
    const std::string holds = Get(kept);
    for (const std::string& text : c.holds) EXPECT_NE(holds.find(text), std::string::npos) << text << " not in:\n" << holds;
    EXPECT_NE(console.find(Cp1251ToUtf8(kept)), std::string::npos) << console;
    std::error_code ec;
    fs::remove(ToFsPath(kept), ec);
  }
}

// The page block's close by the window manager while a continue edits its big third file in
// place (the context page set by hand, paused at the find of the second file, "Продолжить" and
// "Для всех файлов"): the continue stops there and the program ends; the big file is as it was,
// and the pause stays to be continued. The program started again continues it to the end: every
// file as the run without the pause leaves it, none edited twice ("кот22").
TEST_F(ProgramEnd, ClosingThePageBlockWhileAContinueEditsABigFileLeavesAPauseOfTheRest) {
  const std::string in = ProgramDir() + "тексты/";
  std::string big;
  for (int k = 0; k < 5000; ++k) big += "кот номер " + std::to_string(k) + "\r\n";
  const auto fresh = [&] {
    fs::remove_all(ToFsPath(in));
    for (const char* f : {"a.txt", "b.txt", "d.txt", "e.txt"}) Put(in + f, "кот\r\n");
    Put(in + "c.txt", big);
  };
  const auto setUp = [&in](TFormComplexEdit* w) { SetUpContextInPlaceByHand(w, in); };
  const auto allFiles = [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); };
  // The runs (each line of them lets the window's events in) and the program's end by its close.
  SetRunEventInterval(std::chrono::milliseconds(0));
  const auto runThenClose = [&](const std::function<void(TFormComplexEdit*)>& steps) {
    Port().Clear();
    const int rc = RunProgram(
        [&] {
          TFormComplexEdit* w = FormComplexEdit;
          ASSERT_NE(w, nullptr);
          steps(w);
          if (FormComplexEdit == w && w->isVisible()) CloseAsTheWindowManagerDoes(w);
        },
        "ALL");
    EXPECT_FALSE(timedOut) << "the program did not end with its main window";
    EXPECT_EQ(rc, 0);
  };
  fresh();
  runThenClose([&](TFormComplexEdit* w) {
    setUp(w);
    ASSERT_TRUE(BeginWithPresses(w, 0, allFiles));
  });
  const TTree whole = ReadTree(in);
  ASSERT_EQ(whole.at("e.txt"), "кот2\r\n");

  fresh();
  std::string stoppedIn;
  runThenClose([&](TFormComplexEdit* w) {
    setUp(w);
    ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) {
      QTest::mouseClick(d->sbRun2, Qt::LeftButton);
      ASSERT_TRUE(d->isVisible()) << "no find in the second file";
      QTest::mouseClick(d->bbAbort, Qt::LeftButton);
    }));
    ASSERT_TRUE(FileExists(ProgramFile("_Ecntx0.bnr"))) << "the run was not paused";
    // The table's walk looks for Esc at each row, the line cycle (nearly) never: the walk hears
    // the close, as it mostly does in a run of the program. Its thousandth look falls inside the
    // big file.
    StopsHeardByTheWalk(true);
    Port().DoAt(1000, [&stoppedIn, w] {
      if (EDR) stoppedIn = EDR->CurrentFileName;
      CloseAsTheWindowManagerDoes(w);
    });
    ContinueWithPresses(w, 0, allFiles);
    StopsHeardByTheWalk(false);
  });
  ASSERT_NO_FATAL_FAILURE(ExpectAPauseOfTheRest(in, big, stoppedIn));

  runThenClose([&](TFormComplexEdit* w) {
    setUp(w);
    ASSERT_TRUE(ContinueWithPresses(w, 0, allFiles));
  });
  SetRunEventInterval(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadTree(in), whole);
}

// The page viewer closed by the window manager while its "PDF-файл" writes a document over an
// earlier file ("Просмотр и печать" from the editor, the viewer in front): the writing stops as Esc
// stops it and says so, the earlier file stays as it was with nothing beside it, the viewer goes
// once the writing has returned, and the program goes on with the editor, whose close ends it.
TEST_F(ProgramEnd, ClosingTheViewerWhileItWritesAPdfStopsTheWritingAndKeepsTheEarlierFile) {
  TViewerPdf writing;
  Port().Clear();
  bool viewerWent = false, editorStayed = false;
  const int rc = RunProgram([&] {
    writing.Write([] { CloseAsTheWindowManagerDoes(FormShowFileC); });
    if (HasFatalFailure()) return;
    viewerWent = QTest::qWaitFor([] { return !FormShowFileC || !FormShowFileC->isVisible(); }, 10000);
    editorStayed = FormShowFile2 && FormShowFile2->isVisible();
    if (FormShowFile2) FormShowFile2->close();
  });
  EXPECT_FALSE(timedOut) << "the program did not end";
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(viewerWent) << "the viewer stayed after its close";
  EXPECT_TRUE(editorStayed) << "the editor went with the viewer";
  const Lines told = TestUi().Texts("message");
  EXPECT_NE(std::find(told.begin(), told.end(), "Процесс генерации прерван по Esc"), told.end()) << ::testing::PrintToString(told);
  writing.ExpectStopped();
}

// Run by the test below in a process of its own over the program folder that test names: a long
// merge started from the editor's menu, its Ghostscript running, and the program waiting until
// the test kills it.
TEST_F(ProgramEnd, AMergeRunsUntilTheProgramIsKilled) {
  if (!std::getenv("KORVIX_TEST_KILLED_MERGE")) GTEST_SKIP() << "run by the test of a merge killed outright";
  TLongMerge merge;
  RunProgram([&] {
    merge.Start(FormShowFile2);
    if (!merge.running) return;
    QTest::qWait(60000);
  });
}

// A program killed outright (SIGKILL: nothing of it runs to end what it started) while a merge of
// PDF files runs: its Ghostscript ends with it, and writes no more into its work file.
TEST_F(ProgramEnd, GhostscriptEndsWithAProgramKilledDuringAMerge) {
  const std::string home = ProgramDir() + "killed/";
  fs::create_directories(ToFsPath(home));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KORVIX_HOME"), QString::fromStdString(ToFsPath(DelBackslash(home)).string()));
  env.insert(QStringLiteral("KORVIX_HOME_KEEP"), QStringLiteral("1"));
  env.insert(QStringLiteral("KORVIX_TEST_KILLED_MERGE"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.setStandardOutputFile(QProcess::nullDevice());
  program.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProgramEnd.AMergeRunsUntilTheProgramIsKilled")});
  ASSERT_TRUE(program.waitForStarted());
  std::string gsPid;
  const bool running = QTest::qWaitFor(
      [&] { return ReadWholeFile(home + "gs.pid", gsPid) && gsPid.ends_with('\n'); }, 90000);
  ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
  program.waitForFinished(30000);
  ASSERT_TRUE(running) << "Ghostscript's stand-in never started";
  gsPid = Trim(gsPid);
  // Ended: gone, or a process nobody has yet taken the end of.
  const auto ended = [&gsPid] {
    std::string stat;
    if (!std::getline(std::ifstream("/proc/" + gsPid + "/stat"), stat)) return true;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'Z' || stat[close + 2] == 'X');
  };
  const bool gone = QTest::qWaitFor(ended, 10000);
  if (!gone) ::kill(std::stoi(gsPid), SIGKILL);
  EXPECT_TRUE(gone) << "Ghostscript runs on after the program was killed: " << gsPid;
}

}  // namespace

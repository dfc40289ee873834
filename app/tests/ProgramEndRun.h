#pragma once
// The program's own start run in the test process until it ends (RunKorvix, configuration ED, or
// ALL for the page block), the user's steps taken once its main window is up, with a watchdog that
// ends a program that does not end; the test's port acting at the program's n-th Esc check; the
// system's signals to the program; and the typing into its windows that the tests of the
// program's end share. Included by one test file each, in an unnamed namespace of its own.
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
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "GuardedProgram.h"
#include "CommandLineReplay.h"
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
#include "typeset/FormFileMerge.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPrinter.h"
#include "typeset/SpecRunState.h"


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
  UnderTheFileGuard(env);
  return env;
}

[[maybe_unused]] void StartKorvixEd(QProcess& p, int quitMs) {
  p.setProcessEnvironment(StartEnvironment(quitMs));
  p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ED")});
}

// The names in a folder (Windows-1251 path), sorted.
[[maybe_unused]] Lines NamesIn(const std::string& dir) {
  Lines names;
  std::error_code err;
  for (const auto& entry : fs::directory_iterator(ToFsPath(dir), err)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The test's port: as the program makes its n-th Esc check from now, the user (or the system)
// acts, and that act's events come in as the window build's check lets the window events in,
// while the job waits for them. Its answers and records are the queued port's.
class TActAtCheckPort : public QueuedUiPort {
 public:
  void DoAt(int checksFromNow, std::function<void()> act) {
    actAt_ = escChecks + checksFromNow;
    act_ = std::move(act);
  }
  bool EscPressed() override {
    if (actAt_ >= 0 && escChecks + 1 >= actAt_) {
      actAt_ = -1;
      const TEventsAtWork atWork;
      std::exchange(act_, nullptr)();
    }
    return QueuedUiPort::EscPressed();
  }

 private:
  int actAt_ = -1;
  std::function<void()> act_;
};

TActAtCheckPort& Port() {
  if (auto* p = dynamic_cast<TActAtCheckPort*>(&Ui())) return *p;
  SetUiPort(std::make_unique<TActAtCheckPort>());
  return dynamic_cast<TActAtCheckPort&>(Ui());
}

// The window manager's close of a window, as the window system hands it to the window.
[[maybe_unused]] void CloseAsTheWindowManagerDoes(QWidget* window) {
  QCloseEvent close;
  QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// A signal that nothing of the program takes: the test's own hears it instead of the system's
// action, which would end the tests.
volatile std::sig_atomic_t SignalUnheard = 0;
void HearUnheardSignal(int sig) { SignalUnheard = sig; }

// The system's signal to the program; the program reads it as its events come in.
void SendSignal(int sig) {
  SignalUnheard = 0;
  ::raise(sig);
  const bool heard = QTest::qWaitFor([] { return ProgramEndRequested() == TProgramEnd::Signal || SignalUnheard != 0; }, 5000);
  if (heard && SignalUnheard == 0) return;
  ADD_FAILURE() << "the program did not hear signal " << sig;
  QCoreApplication::exit(97);
}

class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    struct sigaction hear {};
    hear.sa_handler = HearUnheardSignal;
    sigemptyset(&hear.sa_mask);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) ::sigaction(kEndSignals[i], &hear, &before[i]);
    quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      timedOut = true;
      QCoreApplication::exit(99);
    });
  }
  void TearDown() override {
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) ::sigaction(kEndSignals[i], &before[i], nullptr);
  }

  // The program's start with the configuration word (ED: the editor; ALL: the page block), run
  // until it ends; what the user does is done once its main window is up (a step of it that
  // fails ends the program). A program that has not ended after a minute is ended here, and
  // timedOut says so.
  int RunProgram(const std::function<void()>& user, const char* configWord = "ED") {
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
    std::string config = configWord;
    char* argv[] = {name, config.data(), nullptr};
    const int rc = RunKorvix(*qApp, 2, argv);
    watchdog.stop();
    QList<QPointer<QObject>> added;
    for (QObject* child : qApp->children())
      if (!before.contains(child) && std::string(child->metaObject()->className()) == "QObject") added.append(child);
    for (const QPointer<QObject>& child : added) delete child.data();
    return rc;
  }

  // The page block's program (configuration ALL) run until it ends, the user's steps taken in the
  // page block; what it said on the console comes back in console.
  int RunThePageBlock(const std::function<void(TFormComplexEdit*)>& user, std::string& console) {
    Port().Clear();
    testing::internal::CaptureStderr();
    const int rc = RunProgram(
        [&user] {
          ASSERT_NE(FormComplexEdit, nullptr);
          user(FormComplexEdit);
        },
        "ALL");
    console = testing::internal::GetCapturedStderr();
    return rc;
  }

  const ScopedEnv noSplash{"KORVIX_SPLASH_MS", "0"};
  static constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
  QTimer watchdog;
  bool timedOut = false;
  bool quitOnLastWindowClosed = true;
  struct sigaction before[std::size(kEndSignals)] {};
};

// ---- What is typed and not saved, at the program's end ----

// The editor the page block's "Редактор файлов" opens in its place.
TFormShowFile2* EditorFromThePageBlock(TFormComplexEdit* block) {
  QTest::mouseClick(block->bbEditFile, Qt::LeftButton);
  return FormShowFile2 && FormShowFile2->isVisible() ? FormShowFile2 : nullptr;
}

// A file opened with "Открыть" and its dialog, the keys End and then the text typed on its first
// line ("Модиф." shown).
void OpenInTheEditorAndType(TFormShowFile2* editor, const std::string& file, const std::string& typed) {
  Port().files.push_back(file);
  editor->Action("aOpen")->trigger();
  ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(file));
  QTest::keyClick(editor->pbInfo, Qt::Key_End);
  TypeText(editor->pbInfo, typed);
  ASSERT_TRUE(StrucRec.Modified);
}

// "Блок-редактор" -> "Переход в Страничный блок": the editor hides behind the page block.
void BackToThePageBlock(TFormShowFile2* editor) {
  editor->findChild<QAction*>(QStringLiteral("hmPgBlock"))->trigger();
  ASSERT_FALSE(editor->isVisible());
}

// The table editor opened with the editor's "Таблица", a cell typed and entered.
TFormUTable* TableTypedFromTheEditor(TFormShowFile2* editor, const std::string& typed) {
  editor->findChild<QAction*>(QStringLiteral("hmTabMenu"))->trigger();
  QApplication::processEvents();
  TFormUTable* table = FormUTable;
  if (!table || !table->isVisible()) {
    ADD_FAILURE() << "no table editor";
    return nullptr;
  }
  table->sgTab->setCurrentCell(1, 1);
  table->sgTab->editItem(table->sgTab->item(1, 1));
  auto* cell = table->sgTab->viewport()->findChild<QLineEdit*>();
  if (!cell) {
    ADD_FAILURE() << "no cell editor";
    return nullptr;
  }
  TypeText(cell, typed);
  QTest::keyClick(cell, Qt::Key_Return);
  // The cell takes its editor's text once the key's events are through.
  QApplication::processEvents();
  if (!table->TableModified) ADD_FAILURE() << "the table holds " << table->Table.Cell(1, 1);
  return table->TableModified ? table : nullptr;
}

std::vector<UiRecord> Asked() {
  std::vector<UiRecord> asked;
  for (const UiRecord& r : Port().records)
    if (r.what == "ask") asked.push_back(r);
  return asked;
}

// A context table of more rows than "Korvix.ini" keeps: five rows typed into the page block with
// the keys people use (a click into the first search cell, each row's search and replacement, Tab
// past its comment into the next row).
const std::vector<std::pair<std::string, std::string>> kFiveRows = {
    {"кот", "КОТ"}, {"пёс", "ПЁС"}, {"ёж", "ЁЖ"}, {"лис", "ЛИС"}, {"сыч", "СЫЧ"}};

void TypeFiveRows(TFormComplexEdit* block) {
  QApplication::setActiveWindow(block);
  QTableWidget* grid = block->sgTask_0;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
  std::string keys;
  for (const auto& [search, replace] : kFiveRows) keys += (keys.empty() ? "" : "\t\t") + search + "\t" + replace;
  TypeTableAtFocus(keys);
}

// The five rows hold what was typed (the table's rows, or a query file read as "Загрузить
// запрос" reads it).
bool HoldsFiveRows(const ContextTable& table) {
  if (table.Rows.size() < kFiveRows.size()) return false;
  for (size_t r = 0; r < kFiveRows.size(); ++r)
    if (table.Rows[r].Search != kFiveRows[r].first || table.Rows[r].Replace != kFiveRows[r].second) return false;
  return true;
}
bool QueryFileHoldsFiveRows(const std::string& file) {
  ContextTable table;
  return LoadContextTable(table, file, false).Ok() && HoldsFiveRows(table);
}

}  // namespace

// Checks of what a user typed and did not save when the program ends: the page block (the
// configuration ALL) with a row typed into its context table, the editor it opens with a file
// typed into, the table editor that editor opens with a cell typed, and one of the page block's
// modal windows (the database window, the archive window, the code-table editor) with what the
// user did there. The program is ended each way a user or the system ends it: "Завершить работу",
// the window manager's close of the page block, each modal window's close (Esc), SIGTERM (with a
// SIGHUP while it is taken), SIGHUP, SIGINT and the X server's end. After each, every typed thing
// is written after the user's "Да", still on the screen after "Отмена", or in a recovery file the
// console names; none is gone without a question.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "compare/CompareState.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ArchiveFile.h"
#include "foundation/IniFile.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowPlacement.h"
#include "markup/FormUTable.h"
#include "markup/TableFile.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/FormUpdateArch.h"
#include "typeset/FormSpecSetScaleEdit.h"

namespace {

// The file the editor is typed into, in the program folder of a start.
fs::path Letter(const fs::path& home) { return home / "letter.txt"; }
// The file opened from a comparison's view at the X server's end.
fs::path Opened(const fs::path& home) { return home / "opened.txt"; }
const char kLetter[] = "First line\r\nsecond line\r\n";
const char kLetterTyped[] = "First line!\r\nsecond line\r\n";

// The place of a cell of a table on the screen.
QRect CellOnScreen(QTableWidget* grid, int row, int col) {
  const QRect r = grid->visualItemRect(grid->item(row, col));
  return QRect(grid->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// The question box in front once it shows: its text (UTF-8); empty when none came.
std::string QuestionShown(int ms = 15000) {
  if (!WaitFor([] { return Modal<QMessageBox>() != nullptr && Modal<QMessageBox>()->isVisible(); }, ms)) return {};
  Pause(300);
  return OnGui([] { return Modal<QMessageBox>() ? Modal<QMessageBox>()->text().toStdString() : std::string(); });
}

// The question box in front; the next question may follow it at once.
unsigned long QuestionWindow() {
  return OnGui([] { return Modal<QMessageBox>() ? static_cast<unsigned long>(Modal<QMessageBox>()->winId()) : 0ul; });
}
bool QuestionGone(unsigned long box) {
  return WaitFor([box] { return !Modal<QMessageBox>() || Modal<QMessageBox>()->winId() != box; }, 5000);
}

// A key pressed on the keyboard at the question box (the window manager gives it the keyboard
// first); true once the box has gone.
bool KeyAtTheQuestion(const char* key) {
  const unsigned long box = QuestionWindow();
  if (box == 0) return false;
  Xdo("windowactivate --sync " + std::to_string(box));
  Xdo(std::string("key ") + key);
  return QuestionGone(box);
}

// The question's button of that text clicked with the mouse.
bool ClickOnTheQuestion(const char* button) {
  const unsigned long box = QuestionWindow();
  const QRect r = OnGui([button] {
    QMessageBox* shown = Modal<QMessageBox>();
    if (!shown) return QRect();
    for (QAbstractButton* b : shown->buttons())
      if (b->text() == ToQt(button)) return GlobalRect(b);
    return QRect();
  });
  return box != 0 && !r.isEmpty() && ClickAt(r) && QuestionGone(box);
}

// A widget of the program clicked in its middle.
void Click(const std::function<QWidget*()>& widget) { ASSERT_TRUE(ClickAt(OnGui([&] { return GlobalRect(widget()); }))); }

// The user's typing in every window that holds work, from the page block in front: a row of its
// context table ("cat" -> "CAT"), the editor its "Редактор файлов" opens with the letter opened
// and "!" typed at the end of its first line, the table editor the editor's "Таблица" opens with
// "nails" typed into a cell, and back to the page block with "Блок-редактор" -> "Переход в
// Страничный блок", the editor hidden behind it.
void TypeIntoEveryWindow(const fs::path& letter) {
  OnGui([] { ContextPageInFront(); });
  Pause(500);
  ASSERT_TRUE(ClickAt(OnGui([] { return CellOnScreen(FormComplexEdit->sgTask_0, 1, 1); })));
  ASSERT_TRUE(Xdo("type --delay 40 cat"));
  ASSERT_TRUE(Xdo("key Tab"));
  ASSERT_TRUE(Xdo("type --delay 40 CAT"));
  ASSERT_TRUE(Xdo("key Return"));
  ASSERT_TRUE(WaitFor([] {
    const ContextTable t = FormComplexEdit->TaskTable();
    return !t.Rows.empty() && t.Rows[0].Search == "cat" && t.Rows[0].Replace == "CAT";
  })) << "the context row was not typed";

  Click([] { return FormComplexEdit->bbEditFile; });
  ASSERT_TRUE(WaitFor([] { return Editor() != nullptr; })) << "the page block opened no editor";
  Pause(500);
  ASSERT_NO_FATAL_FAILURE(OpenInEditor(letter));
  Pause(300);
  ASSERT_TRUE(Xdo("key End"));
  ASSERT_TRUE(Xdo("type '!'"));
  ASSERT_TRUE(WaitFor([] { return StrucRec.Modified; }, 5000)) << "the letter was not typed into";

  ASSERT_TRUE(ClickAt(OnGui([] {
    QMenuBar* bar = FormShowFile2->menuBar();
    const QRect r = bar->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu")));
    return QRect(bar->mapToGlobal(r.topLeft()), r.size());
  })));
  ASSERT_TRUE(WaitFor([] { return FormUTable && FormUTable->isVisible(); })) << "no table editor";
  Pause(500);
  ASSERT_TRUE(ClickAt(OnGui([] { return CellOnScreen(FormUTable->sgTab, 1, 1); })));
  ASSERT_TRUE(Xdo("type --delay 40 nails"));
  ASSERT_TRUE(Xdo("key Return"));
  ASSERT_TRUE(WaitFor([] { return FormUTable->TableModified && FormUTable->Table.Cell(1, 1) == "nails"; }, 5000))
      << "the table was not typed into";

  OnGui([] { ShowInFront(FormShowFile2); });
  Pause(300);
  ASSERT_NO_FATAL_FAILURE(OpenEditorMenu(&TFormShowFile2::hmBlockEditor));
  ASSERT_NO_FATAL_FAILURE(ClickMenuItem(FormShowFile2->hmBlockEditor,
                                        OnGui([] { return FormShowFile2->findChild<QAction*>(QStringLiteral("hmPgBlock")); })));
  ASSERT_TRUE(WaitFor([] { return FormComplexEdit->isVisible() && !FormShowFile2->isVisible(); }))
      << "the editor did not give the page block back";
  Pause(300);
}

}  // namespace

// Run by the check below in a start of its own (configuration ALL): everything typed, then
// "Завершить работу": the table editor's question comes, and Esc on it is "Отмена": the program
// goes on with the table on the screen. The window manager's close of the page block: the table's
// question answered "Нет", the editor's question about the letter (the editor brought back) Esc:
// the program goes on with the typed letter on the screen. "Завершить работу" again: the table,
// still there, is asked about again ("Нет"), "Да" writes the letter, and the program ends with
// nothing asked twice.
TEST_F(EndsItselfInThePageBlock, EndingWithTypedWorkAsksAboutIt) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEveryWindow(Letter(g_home)));

  Click([] { return FormComplexEdit->bbCancel; });
  const std::string table = QuestionShown();
  ASSERT_NE(table.find(Cp1251ToUtf8("Интерактивная Таблица была создана.")), std::string::npos)
      << "no question about the table: " << table;
  ASSERT_TRUE(KeyAtTheQuestion("Escape"));
  Pause(500);
  EXPECT_FALSE(g_programEnded) << "Esc on the table's question ended the program";
  if (g_programEnded) return;
  EXPECT_TRUE(OnGui([] { return FormComplexEdit && FormComplexEdit->isVisible(); }));
  EXPECT_TRUE(OnGui([] { return FormUTable && FormUTable->isVisible() && FormUTable->Table.Cell(1, 1) == "nails"; }))
      << "the table is not on the screen after Esc";

  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); }));
  ASSERT_NE(QuestionShown().find(Cp1251ToUtf8("Интерактивная Таблица была создана.")), std::string::npos);
  ASSERT_TRUE(ClickOnTheQuestion("Нет"));
  const std::string letter = QuestionShown();
  ASSERT_NE(letter.find(Cp1251ToUtf8("Записать изменения в файл?")), std::string::npos) << "no question about the letter: " << letter;
  EXPECT_TRUE(OnGui([] { return Editor() != nullptr; })) << "the editor is not in front with its question";
  ASSERT_TRUE(KeyAtTheQuestion("Escape"));
  Pause(500);
  EXPECT_FALSE(g_programEnded) << "Esc on the editor's question ended the program";
  if (g_programEnded) return;
  EXPECT_TRUE(OnGui([] { return Editor() != nullptr && StrucRec.Modified; })) << "the typed letter is not on the screen";

  // The page block brought back in front of the editor, and "Завершить работу" again.
  Xdo("windowactivate --sync " + std::to_string(OnGui([] { return static_cast<unsigned long>(FormComplexEdit->winId()); })));
  Pause(300);
  Click([] { return FormComplexEdit->bbCancel; });
  // The table, still on the screen and not saved, is asked about again.
  const std::string again = QuestionShown();
  ASSERT_NE(again.find(Cp1251ToUtf8("Интерактивная Таблица была создана.")), std::string::npos) << again;
  ASSERT_TRUE(ClickOnTheQuestion("Нет"));
  const std::string last = QuestionShown();
  ASSERT_NE(last.find(Cp1251ToUtf8("Записать изменения в файл?")), std::string::npos) << last;
  // The editor's close that "Да" lets go on asks nothing more (the table was answered in this
  // end), and the program ends at once.
  ASSERT_TRUE(ClickOnTheQuestion("Да") || g_programEnded);
  const std::vector<std::string> more = AnswerBoxesUntilTheProgramEnds(30000);
  EXPECT_TRUE(g_programEnded) << "the program went on after its questions were answered";
  EXPECT_TRUE(more.empty()) << "asked again: " << more.front();
}

// The check above in a start of its own: the letter holds what was typed, the context row is in
// "Korvix.ini" as the page block's close keeps it, nothing was kept in a recovery file.
TEST_F(RealDisplay, EndingThePageBlockWithTypedWorkAsksAboutEachThing) {
  const fs::path home = g_home / "typedwork";
  fs::create_directories(home);
  ASSERT_TRUE(WriteBytes(Letter(home), kLetter));
  const std::string check = "EndsItselfInThePageBlock.EndingWithTypedWorkAsksAboutIt";
  const std::optional<int> end = RunEndingCheck(home, check, 180000);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << EndingCheckConsole(home);
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << EndingCheckConsole(home);
  EXPECT_TRUE(EndingCheckPassed(home, check)) << EndingCheckConsole(home);
  EXPECT_EQ(Read(Letter(home)), kLetterTyped);
  const std::string row = TIniFile(home.string() + "/Korvix.ini").ReadString("ConvCntx", "Row1", "");
  EXPECT_NE(row.find("cat"), std::string::npos) << row;
  EXPECT_EQ(EndingCheckConsole(home).find("recovered"), std::string::npos) << EndingCheckConsole(home);
}

namespace {

// The page block's modal windows the checks below leave open when the signal comes.
enum class TModalWork { DataBase, Archive, CodeTable };

// The modal window opened from the page block, something done in it, and its close with Esc:
// its question comes, Esc on it is "Отмена", and the window stays with what was done.
void WorkInAModalWindow(TModalWork which) {
  switch (which) {
    case TModalWork::DataBase:
      // "Сохранить запрос" into the database: a new record of the context table, described.
      OnGui([] { FormComplexEdit->cmbQuery_0->setEditText(ToQt("База данных")); });
      Later([] { FormComplexEdit->bbSavecntx_0->click(); });
      ASSERT_TRUE(WaitFor([] { return Modal<TFormDataBase>() && Modal<TFormDataBase>()->isVisible(); })) << "no database window";
      Pause(500);
      Click([] { return Modal<TFormDataBase>()->DBMemo1; });
      ASSERT_TRUE(Xdo("type --delay 40 'cats query'"));
      Click([] { return Modal<TFormDataBase>()->bbSetBD; });
      ASSERT_TRUE(WaitFor([] { return Modal<TFormDataBase>()->TransferPending(); }, 5000)) << "no record stored";
      break;
    case TModalWork::Archive:
      // The archive the page block's runs filled, a cell deleted in its window's grid.
      OnGui([] {
        SetArchiveCellTexts({"first cell", "second cell"});
        FormComplexEdit->pcComplexEdit->setCurrentWidget(FormComplexEdit->tsListFile);
      });
      Pause(300);
      Click([] { return FormComplexEdit->bbUpdateArch_3; });
      ASSERT_TRUE(WaitFor([] { return Modal<TFormUpdateArch>() && Modal<TFormUpdateArch>()->isVisible(); })) << "no archive window";
      Pause(500);
      // A click on the first row chooses its number; Alt+Del deletes it.
      ASSERT_TRUE(ClickAt(OnGui([] { return CellOnScreen(Modal<TFormUpdateArch>()->sgUpdateArch, 1, 1); })));
      ASSERT_TRUE(WaitFor([] { return Modal<TFormUpdateArch>()->CellNumber() == 1; }, 5000)) << "the row was not chosen";
      ASSERT_TRUE(Xdo("key alt+Delete"));
      ASSERT_TRUE(WaitFor([] { return ArchiveEdited; }, 5000)) << "no cell deleted";
      break;
    case TModalWork::CodeTable:
      // The code page's own table: a template made and typed into.
      OnGui([] { FormComplexEdit->pcComplexEdit->setCurrentWidget(FormComplexEdit->tsConvSymb); });
      Pause(300);
      if (!OnGui([] { return FormComplexEdit->cbTabuse_1->isChecked(); })) {
        ASSERT_TRUE(ClickAt(OnGui([] {
          QCheckBox* own = FormComplexEdit->cbTabuse_1;
          return QRect(own->mapToGlobal(QPoint(2, 2)), QSize(10, own->height() - 4));
        })));
      }
      ASSERT_TRUE(WaitFor([] { return FormComplexEdit->bbTabuse_1->isEnabled(); }, 5000)) << "the own table was not chosen";
      Click([] { return FormComplexEdit->bbTabuse_1; });
      ASSERT_TRUE(WaitFor([] { return Modal<TFormTabUser>() && Modal<TFormTabUser>()->isVisible(); })) << "no code-table editor";
      Pause(500);
      Click([] { return Modal<TFormTabUser>()->bbMakeTab; });
      ASSERT_TRUE(ClickAt(OnGui([] {
        QPlainTextEdit* memo = Modal<TFormTabUser>()->mmTabuser;
        return QRect(memo->viewport()->mapToGlobal(QPoint(4, 4)), QSize(8, 8));
      })));
      ASSERT_TRUE(Xdo("key ctrl+Home"));
      ASSERT_TRUE(Xdo("type --delay 40 'edited '"));
      ASSERT_TRUE(WaitFor([] { return Modal<TFormTabUser>()->mmTabuser->document()->isModified(); }, 5000)) << "nothing typed";
      break;
  }
  // Esc on the window, then Esc on its question.
  const unsigned long window = OnGui([] { return static_cast<unsigned long>(QApplication::activeModalWidget()->winId()); });
  Xdo("windowactivate --sync " + std::to_string(window));
  ASSERT_TRUE(Xdo("key Escape"));
  const std::string asked = QuestionShown();
  ASSERT_FALSE(asked.empty()) << "the window's close asked nothing";
  ASSERT_TRUE(KeyAtTheQuestion("Escape"));
  Pause(300);
  EXPECT_TRUE(OnGui([window] {
    QWidget* w = QApplication::activeModalWidget();
    return w && w->winId() == window && w->isVisible();
  })) << "Esc on \"" << asked << "\" closed the window";
}

// The checks below: everything typed, the modal window's work done and kept through its close's
// question, then a file that says the program waits for the signal, which the check that started
// it sends; the signal ends the program.
void TypeAndWaitForTheSignal(TModalWork which) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEveryWindow(Letter(g_home)));
  ASSERT_NO_FATAL_FAILURE(WorkInAModalWindow(which));
  ASSERT_TRUE(WriteBytes(g_home / "ready", "ready\n"));
  for (int waited = 0; waited < 60000 && !g_programEnded; waited += 100) Pause(100);
  EXPECT_TRUE(g_programEnded) << "the signal did not end the program";
}

// The process stopped where it stopped itself (SIGSTOP).
bool StoppedItself(pid_t pid) {
  const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// What is typed when the program ends: the letter and the context row as the user left them, the
// letter's text and the table in recovery files the console names.
void EverythingKept(const fs::path& home, const std::string& console) {
  EXPECT_EQ(Read(Letter(home)), kLetter) << "the letter was written over";
  const fs::path keptLetter = home / "letter.recovered.txt";
  const fs::path keptTable = home / Cp1251ToUtf8("Интерактивная Таблица.recovered.tbl");
  EXPECT_EQ(Read(keptLetter), kLetterTyped);
  EXPECT_NE(console.find(keptLetter.string()), std::string::npos) << console;
  TTableModel table;
  std::string tablePath;
  EXPECT_TRUE(fs::exists(keptTable) && FromFsPath(keptTable, tablePath) && ReadFileTable(table, tablePath) &&
              table.Cell(1, 1) == "nails")
      << console;
  EXPECT_NE(console.find(keptTable.string()), std::string::npos) << console;
  const std::string row = TIniFile(home.string() + "/Korvix.ini").ReadString("ConvCntx", "Row1", "");
  EXPECT_NE(row.find("cat"), std::string::npos) << row;
}

// The start of one of those checks with the signal sent once it waits for it: the start ended by
// that signal, the letter and the context row as the user left them, and what the console names.
// With a second signal, that one comes while the program takes the first (it stops itself there,
// KORVIX_TEST_STOP_AT_END, and goes on once the second one is sent), as a logout sends SIGTERM and
// SIGHUP a moment apart: the program ends by the first, everything kept all the same.
std::string EndedBySignal(const fs::path& home, const std::string& check, int sig, int second = 0) {
  fs::create_directories(home);
  EXPECT_TRUE(WriteBytes(Letter(home), kLetter));
  bool sent = false;
  std::vector<std::pair<std::string, std::string>> env;
  if (second != 0) env.emplace_back("KORVIX_TEST_STOP_AT_END", "1");
  const std::optional<int> end = RunEndingCheck(
      home, check, 180000,
      [&](pid_t pid) {
        if (!sent) {
          if (!fs::exists(home / "ready")) return false;
          kill(pid, sig);
          sent = true;
          return second == 0;
        }
        if (!StoppedItself(pid)) return false;
        kill(pid, second);
        kill(pid, SIGCONT);
        return true;
      },
      env);
  const std::string console = EndingCheckConsole(home);
  EXPECT_TRUE(end.has_value()) << "the program did not end: " << console;
  if (!end) return console;
  EXPECT_TRUE(WIFSIGNALED(*end) && WTERMSIG(*end) == sig) << console;
  EXPECT_TRUE(EndingCheckPassed(home, check)) << console;
  EverythingKept(home, console);
  return console;
}

}  // namespace

TEST_F(EndsItselfInThePageBlock, SigtermWithTheDatabaseWindowOpen) { TypeAndWaitForTheSignal(TModalWork::DataBase); }
TEST_F(EndsItselfInThePageBlock, SighupWithTheArchiveWindowOpen) { TypeAndWaitForTheSignal(TModalWork::Archive); }
TEST_F(EndsItselfInThePageBlock, SigintWithTheCodeTableEditorOpen) { TypeAndWaitForTheSignal(TModalWork::CodeTable); }

// Each signal ends a start of its own with one of the page block's modal windows open: every
// typed thing is kept in a recovery file the console names (the context table in "Korvix.ini"),
// the files themselves as they were, and the modal window's work too: the database's record not
// written, the archive's grid, the code-table editor's table. The SIGTERM comes with a SIGHUP
// while the program takes it, as a logout sends them.
TEST_F(RealDisplay, ASignalKeepsWhatEveryWindowHolds) {
  struct Case {
    const char* check;
    int sig;
    int second;          // a second signal while the first is taken
    const char* kept;    // the modal window's recovery file in the program folder
    const char* holds;   // a text of it
  } cases[] = {
      {"SigtermWithTheDatabaseWindowOpen", SIGTERM, SIGHUP, "KorvixC.recovered.txt", "cats query"},
      {"SighupWithTheArchiveWindowOpen", SIGHUP, 0, "Архив.recovered.txt", "second cell"},
      {"SigintWithTheCodeTableEditorOpen", SIGINT, 0, "Таблица перекодировки.recovered.txt", "edited 000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    const fs::path home = g_home / (std::string("signal") + std::to_string(c.sig));
    const std::string console =
        EndedBySignal(home, std::string("EndsItselfInThePageBlock.") + c.check, c.sig, c.second);
    const fs::path kept = home / Cp1251ToUtf8(c.kept);
    EXPECT_NE(Read(kept).find(c.holds), std::string::npos) << console;
    EXPECT_NE(console.find(kept.string()), std::string::npos) << console;
  }
}

// ---- The enlarged field ----

namespace {

// The enlarged field of the editor's first line, up with two lines typed after its text (on the
// program's thread).
bool ZoomEditorTyped() {
  return FormSpecSetScaleEdit && FormSpecSetScaleEdit->isVisible() &&
         FormSpecSetScaleEdit->mmInfo->toPlainText() == QStringLiteral("First line\ncats\ndogs");
}

}  // namespace

// Run by the check below in a start of its own (the editor alone): the letter opened, its first
// line double-clicked (the enlarged field opens), two lines typed there; then the editor's close
// box. The question about the typed text comes first, and Esc on it is "Отмена": the program goes
// on with the text on the screen. Then the check waits for the signal, which keeps the text.
TEST_F(EndsItself, TheEnlargedFieldsTypedTextIsAskedAboutAndKeptAtASignal) {
  ASSERT_NO_FATAL_FAILURE(OpenInEditor(Letter(g_home)));
  Pause(300);
  const QPoint line = OnGui([] {
    return FormShowFile2->pbInfo->mapToGlobal(QPoint(StrucRec.CharWidth * 3, StrucRec.RowHeight / 2));
  });
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(line.x()) + " " + std::to_string(line.y())));
  Pause(200);
  ASSERT_TRUE(Xdo("click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(WaitFor([] { return FormSpecSetScaleEdit && FormSpecSetScaleEdit->isVisible(); })) << "no enlarged field";
  Pause(500);
  ASSERT_TRUE(Xdo("key ctrl+End"));
  ASSERT_TRUE(Xdo("key Return"));
  ASSERT_TRUE(Xdo("type --delay 40 cats"));
  ASSERT_TRUE(Xdo("key Return"));
  ASSERT_TRUE(Xdo("type --delay 40 dogs"));
  ASSERT_TRUE(WaitFor(ZoomEditorTyped, 5000)) << "the two lines were not typed";

  CloseAsTheWindowManagerDoes(OnGui([] { return static_cast<unsigned long>(FormShowFile2->winId()); }));
  const std::string asked = QuestionShown();
  ASSERT_NE(asked.find(Cp1251ToUtf8("Текст окна увеличения не записан в поле.")), std::string::npos)
      << "no question about the typed text: " << asked;
  ASSERT_TRUE(KeyAtTheQuestion("Escape"));
  Pause(500);
  EXPECT_FALSE(g_programEnded) << "Esc on the question ended the program";
  if (g_programEnded) return;
  EXPECT_TRUE(OnGui(ZoomEditorTyped)) << "the typed text is not on the screen after Esc";
  ASSERT_TRUE(WriteBytes(g_home / "ready", "ready\n"));
  for (int waited = 0; waited < 60000 && !g_programEnded; waited += 100) Pause(100);
  EXPECT_TRUE(g_programEnded) << "the signal did not end the program";
}

// The check above in a start of its own, ended by a SIGTERM once it waits for it: the typed text
// in a recovery file the console names, the letter as it was.
TEST_F(RealDisplay, TheEnlargedFieldsTypedTextIsAskedAboutAtTheCloseAndKeptAtASignal) {
  const fs::path home = g_home / "zoomtyped";
  fs::create_directories(home);
  ASSERT_TRUE(WriteBytes(Letter(home), kLetter));
  const std::string check = "EndsItself.TheEnlargedFieldsTypedTextIsAskedAboutAndKeptAtASignal";
  const std::optional<int> end = RunEndingCheck(home, check, 180000, [&](pid_t pid) {
    if (!fs::exists(home / "ready")) return false;
    kill(pid, SIGTERM);
    return true;
  });
  const std::string console = EndingCheckConsole(home);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << console;
  EXPECT_TRUE(WIFSIGNALED(*end) && WTERMSIG(*end) == SIGTERM) << console;
  EXPECT_TRUE(EndingCheckPassed(home, check)) << console;
  EXPECT_EQ(Read(Letter(home)), kLetter);
  const fs::path kept = home / Cp1251ToUtf8("Текст окна увеличения.recovered.txt");
  EXPECT_EQ(Read(kept), "First line\r\ncats\r\ndogs\r\n") << console;
  EXPECT_NE(console.find(kept.string()), std::string::npos) << console;
}

// ---- The X server's end ----

namespace {

}  // namespace

// Run by the check below in a start of its own on an X server of its own: everything typed, then a
// file that says the program waits for the X server's end, which the check that started it makes.
TEST_F(EndsItselfInThePageBlock, TypedWorkWhenTheXServerEnds) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEveryWindow(Letter(g_home)));
  // In the editor, a comparison of two files, from its view "Открыть" of a third one ("Нет" to
  // saving the letter first), typed into; and a merge of PDF files started from the editor's menu
  // runs on as the server ends.
  OnGui([] { ShowInFront(FormShowFile2); });
  Pause(300);
  for (const char* name : {"c1.txt", "c2.txt"}) ASSERT_TRUE(WriteBytes(g_home / name, std::string("cat ") + name + "\r\n"));
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmComp_1"))->trigger(); });
  ASSERT_TRUE(Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); }));
  ASSERT_NO_FATAL_FAILURE(Compare(nullptr, g_home / "c1.txt", g_home / "c2.txt"));
  ASSERT_NO_FATAL_FAILURE(OpenInEditor(Opened(g_home)));
  Pause(300);
  ASSERT_TRUE(Xdo("key End"));
  ASSERT_TRUE(Xdo("type '?'"));
  ASSERT_TRUE(WaitFor([] { return StrucRec.Modified && !CompareRec.Active; }, 5000)) << "the opened file was not typed into";
  ASSERT_TRUE(StartMergeFromTheEditor(g_home / "merge", g_home / "gs.pid")) << "the merge did not start";
  ASSERT_TRUE(WriteBytes(g_home / "ready", "ready\n"));
  for (int waited = 0; waited < 60000 && !g_programEnded; waited += 100) Pause(100);
  ADD_FAILURE() << "the X server's end did not end the program";
}

// The X server ends under the program (a logout, a remote display dropped) with typed work in
// every window and a merge of PDF files running: the program ends, and every typed thing is kept
// as a signal keeps it, in recovery files the console names, the files themselves as they were;
// the next start offers them. The merge stops as a signal stops it: Ghostscript ended, no work
// file left beside its output, the older output as it was, and the console says so.
TEST_F(RealDisplay, TheXServersEndKeepsWhatEveryWindowHolds) {
  TOwnXServer x;
  ASSERT_FALSE(x.display.empty()) << "no X server of its own";
  const fs::path home = g_home / "xend", merge = home / "merge";
  fs::create_directories(merge);
  ASSERT_TRUE(WriteBytes(Letter(home), kLetter));
  ASSERT_TRUE(WriteBytes(Opened(home), "opened\r\n"));
  const std::string older = "%PDF-1.4\n% the older output\n";
  ASSERT_TRUE(WriteBytes(merge / "a.pdf", "%PDF-1.4\n% first\n"));
  ASSERT_TRUE(WriteBytes(merge / "b.pdf", "%PDF-1.4\n% second\n"));
  ASSERT_TRUE(WriteBytes(merge / "all.pdf", older));
  ASSERT_TRUE(PutGhostscriptStandIn(home, home / "gs.pid"));
  const std::optional<int> end = RunEndingCheck(
      home, "EndsItselfInThePageBlock.TypedWorkWhenTheXServerEnds", 180000,
      [&](pid_t) {
        if (!fs::exists(home / "ready")) return false;
        x.End();
        return true;
      },
      {{"DISPLAY", x.display}});
  const std::string console = EndingCheckConsole(home);
  ASSERT_TRUE(end.has_value()) << "the program did not end: " << console;
  EXPECT_NE(console.find("The X11 connection broke"), std::string::npos) << console;
  EverythingKept(home, console);
  // All three remembered for the next start's offer.
  const TIniFile ini(home.string() + "/Korvix.ini");
  int remembered = 0;
  for (const std::string& key : ini.ReadSection("Recovery")) remembered += key.rfind("Kept", 0) == 0 ? 1 : 0;
  EXPECT_EQ(remembered, 3) << console;
  // The file opened from the comparison's view too.
  EXPECT_EQ(Read(Opened(home)), "opened\r\n");
  EXPECT_EQ(Read(home / "opened.recovered.txt"), "opened?\r\n");
  EXPECT_NE(console.find((home / "opened.recovered.txt").string()), std::string::npos) << console;
  EXPECT_FALSE(GhostscriptRuns(home / "gs.pid")) << "Ghostscript still runs";
  EXPECT_EQ(Read(merge / "all.pdf"), older);
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(merge, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.pdf", "all.pdf", "b.pdf"})) << "the merge's work file was left";
  EXPECT_NE(console.find(Cp1251ToUtf8("Объединение PDF файлов прервано")), std::string::npos) << console;
}

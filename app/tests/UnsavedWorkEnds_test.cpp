// Every work of the table of unsaved work (app/UnsavedWorkTable.h) typed into as a user types it,
// in the program the page block starts (configuration ALL), and the program ended: first by the
// way that asks ("Завершить работу" for a window that stays behind the page block, the window's
// own close for a modal one), whose question about that work is answered "Отмена" and leaves the
// work on the screen; then by a signal (SIGTERM, SIGHUP, SIGINT in turn) with a second one coming
// while the first is handled, as a logout sends them: the program ends by the first, nothing
// written over the user's files, the work in a recovery file named on the console, and the next
// start offers each of them. A signal that comes while the next start offers them leaves them all
// for the start after.
#include "ProgramEndRun.h"

#include <QComboBox>
#include <array>
#include <fstream>
#include <QSpinBox>
#include <QTabWidget>

#include "app/UnsavedWorkTable.h"
#include "compare/CompareState.h"
#include "compare/FormCompareMenus.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "editor/FormSentEMail.h"
#include "editor/FormTranslateText.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ItemStop.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormShowTask.h"
#include "typeset/FormMathFormulEdit.h"

namespace {

class UnsavedWorkEnds : public ProgramEnd {};

// A typed work: the window and work of the table, how the user types it, and how each end meets it.
struct TWorkCase {
  const char* window;  // the table's window class
  const char* work;    // the table's work
  // The typing, from the page block in front. A modal window's typing ends with the window still
  // open and calls `then` there (the ends come while it stands).
  std::function<void(TFormComplexEdit*, const std::function<void(QWidget*)>& then)> type;
  bool modal = false;
  std::function<bool()> shown;            // the work is on the screen
  std::string question;                   // the start of the question about it
  std::string kept;                       // the start of the console's line of its recovery file
  std::function<bool(const std::string& file)> holds;  // the recovery file holds the work
  std::vector<std::string> unchanged{};   // the user's files, as they were before
  // A modal window that asks as its loop has ended and shows itself again after "Отмена": its
  // typing closes it once itself and `then` comes as it is back.
  bool closesItself = false;
};

bool Holding(const std::string& file, const std::string& text) {
  std::string bytes;
  return ReadWholeFile(file, bytes) && bytes.find(text) != std::string::npos;
}

// The recovery file the console names on the line that starts so (UTF-8 console); empty if none.
std::string KeptFileOnConsole(const std::string& console, const std::string& what) {
  const std::string start = Cp1251ToUtf8(what + ": " + "сохранено в файле ");
  const size_t at = console.find(start);
  if (at == std::string::npos) return {};
  const size_t from = at + start.size();
  std::string file;
  Utf8ToCp1251(console.substr(from, console.find('\n', from) - from), file);
  return file;
}

// The editor the page block opens with a file opened in it ("Открыть" and its dialog), as its
// commands need one, the step that makes the work, and back to the page block.
void InTheEditor(TFormComplexEdit* block, const std::function<void(TFormShowFile2*)>& step) {
  TFormShowFile2* editor = EditorFromThePageBlock(block);
  ASSERT_NE(editor, nullptr);
  const std::string notes = ProgramDir() + "заметки.txt";
  Put(notes, "заметки\r\n");
  Port().files.push_back(notes);
  editor->Action("aOpen")->trigger();
  ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(notes));
  step(editor);
  if (::testing::Test::HasFatalFailure()) return;
  BackToThePageBlock(editor);
}

QAction* Item(QWidget* window, const char* name) {
  auto* a = window->findChild<QAction*>(QLatin1String(name));
  if (!a) ADD_FAILURE() << "no item " << name;
  return a;
}

std::string Keys(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string keys;
  for (const auto& [search, replace] : rows) keys += (keys.empty() ? "" : "\t\t") + search + "\t" + replace;
  return keys;
}

// The grid's first search cell clicked and five rows typed.
void TypeFiveRowsInto(QTableWidget* grid) {
  QApplication::setActiveWindow(grid->window());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
  TypeTableAtFocus(Keys(kFiveRows));
}

// The kept work "Korvix.ini" remembers for the next start ([Recovery]: what, of what, where),
// taken out of it: a start offers it only when it is put back.
using TRemembered = std::vector<std::array<std::string, 3>>;
TRemembered TakeRemembered() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TRemembered kept;
  for (const std::string& key : ini.ReadSection("Recovery")) {
    if (key.rfind("Kept", 0) != 0) continue;
    const std::string n = key.substr(4);
    kept.push_back({ini.ReadString("Recovery", "What" + n, ""), ini.ReadString("Recovery", "Of" + n, ""),
                    ini.ReadString("Recovery", key, "")});
  }
  ini.EraseSection("Recovery");
  return kept;
}
void PutRemembered(const TRemembered& kept) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (size_t i = 0; i < kept.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (!kept[i][0].empty()) ini.WriteString("Recovery", "What" + n, kept[i][0]);
    ini.WriteString("Recovery", "Of" + n, kept[i][1]);
    ini.WriteString("Recovery", "Kept" + n, kept[i][2]);
  }
}

std::vector<TWorkCase> WorkCases() {
  const std::string letter = ProgramDir() + "письмо.txt", c1 = ProgramDir() + "c1.txt", c2 = ProgramDir() + "c2.txt";
  const std::string protocol = ProgramFile("_protoc.txt");
  return {
      {"TFormShowFile2", "the texts of the files typed into",
       [letter](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [&](TFormShowFile2* e) { OpenInTheEditorAndType(e, letter, "!"); });
       },
       false, [] { return FormShowFile2 && StrucRec.Modified; }, "Файл ", "Несохраненный текст файла " + letter,
       [](const std::string& f) { return Holding(f, "Первая строка!\r\nвторая"); }, {letter}},
      {"TFormShowFile2", "a comparison's edits of the compared files",
       [c1, c2](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [&](TFormShowFile2* e) {
           ModalDriver modal;
           modal.Then([&](QWidget* w) {
             auto* d = qobject_cast<TFormMatchFiles*>(w);
             ASSERT_NE(d, nullptr);
             d->edInpfil1->setText(ToQt(c1));
             d->edInpfil2->setText(ToQt(c2));
             QTest::mouseClick(d->bbOK, Qt::LeftButton);
           });
           modal.Then([](QWidget* w) {
             // "спит" of file 1 becomes "дремлет": four characters from the caret.
             auto* d = qobject_cast<TFormMatchFileEdit*>(w);
             ASSERT_NE(d, nullptr);
             ASSERT_EQ(d->edLineSymb->text(), QStringLiteral("5"));
             d->edNumSymb->setValue(4);
             TypeText(d->edOutSymb, "дремлет");
             QTest::mouseClick(d->bbOKEdit, Qt::LeftButton);
           });
           Item(e, "hmComp_1")->trigger();
           ASSERT_TRUE(CompareRec.Active) << "no comparison";
           // The caret on file 1's "спит", moved there with the arrows.
           for (int i = 0; i < 4; ++i) QTest::keyClick(e->pbInfo, Qt::Key_Right);
           Item(ComparePopup(e, 1), "pmOptF1_4")->trigger();
           ASSERT_TRUE(CompareRec.Cmp1.Modified) << CompareRec.Cmp1.Pieces.Read(0, 100);
         });
       },
       false, [] { return CompareRec.Active && CompareRec.Cmp1.Modified; }, "Файл 1 ",
       "Несохраненный текст файла " + c1, [](const std::string& f) { return Holding(f, "Кот дремлет на печи"); },
       {c1, c2}},
      {"TFormUTable", "the table typed into",
       [](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [](TFormShowFile2* e) { ASSERT_NE(TableTypedFromTheEditor(e, "гвозди"), nullptr); });
       },
       false, [] { return FormUTable && FormUTable->TableModified; }, "Интерактивная Таблица была создана.",
       "Интерактивная Таблица",
       [](const std::string& f) {
         TTableModel t;
         return ReadFileTable(t, f) && t.Cell(1, 1) == "гвозди";
       }},
      {"TFormComplexEdit", "a context table of more rows than the settings keep, not in a query file",
       [](TFormComplexEdit* block, const auto&) { TypeFiveRows(block); }, false,
       [] { return FormComplexEdit && HoldsFiveRows(FormComplexEdit->TaskTable()); },
       "Таблица контекстов не сохранена в файле запроса.", "Таблица контекстов", QueryFileHoldsFiveRows},
      {"TFormUpdateFile2", "a search or replacement table of more than three rows, not in a query file",
       [](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [](TFormShowFile2* e) {
           ModalDriver modal;
           modal.Then([](QWidget* w) {
             auto* d = qobject_cast<TFormUpdateFile2*>(w);
             ASSERT_NE(d, nullptr);
             TypeFiveRowsInto(d->sgTcnt[1]);
             d->close();
           });
           Item(e, "hmSrch_2")->trigger();
         });
       },
       false, [] { return FormUpdateFile2 && HoldsFiveRows(FormUpdateFile2->Table(1)); },
       "Таблица контекстов Редактора файлов (\"Замена\") не сохранена в файле запроса.",
       "Таблица контекстов Редактора файлов (\"Замена\")", QueryFileHoldsFiveRows},
      {"TFormSentEMail", "a letter typed and not sent",
       [](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [](TFormShowFile2* e) {
           Item(e, "hmEmail")->trigger();
           ASSERT_TRUE(FormSentEMail && FormSentEMail->isVisible());
           TypeText(FormSentEMail->edTo, "kot@example.org");
           TypeText(FormSentEMail->edSubject, "Кошки");
           TypeText(FormSentEMail->mmText, "Письмо о кошках");
           FormSentEMail->close();
         });
       },
       false, [] { return FormSentEMail && FormSentEMail->HoldsUnsentLetter(); }, "Письмо не отправлено.", "Письмо",
       [](const std::string& f) { return Holding(f, "kot@example.org") && Holding(f, "Письмо о кошках"); }},
      {"TFormTranslateText", "a text typed or translated and not written anywhere",
       [](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [](TFormShowFile2* e) {
           Item(e, "hmTranslate")->trigger();
           ASSERT_TRUE(FormTranslateText && FormTranslateText->isVisible());
           TypeText(FormTranslateText->mmInpText, "Кошка спит");
           FormTranslateText->close();
         });
       },
       false, [] { return FormTranslateText && FormTranslateText->HoldsUnsavedTexts(); },
       "Тексты окна \"Перевод текста на другие языки\" не сохранены.", "Исходный текст перевода",
       [](const std::string& f) { return Holding(f, "Кошка спит"); }},
      {"TFormMathFormulEdit", "the formula archive's list changed",
       [](TFormComplexEdit* block, const auto&) {
         InTheEditor(block, [](TFormShowFile2* e) {
           Item(e, "hmGetFormlClick")->trigger();
           TFormMathFormulEdit* f = FormMathFormulEdit;
           ASSERT_TRUE(f && f->isVisible());
           f->edTxtFormul->setFocus();
           QTest::keyClicks(f->edTxtFormul, QStringLiteral("x^2+y^2"));
           QTest::mouseClick(f->bbInArhive, Qt::LeftButton);
           ASSERT_TRUE(f->FormulaArchiveChanged);
           f->close();
         });
       },
       false, [] { return FormMathFormulEdit && FormMathFormulEdit->FormulaArchiveChanged; },
       "Текущий архив был изменен.", "Архив формул", [](const std::string& f) { return Holding(f, "x^2+y^2"); }},
      {"TFormScriptEdit", "a script typed and not saved (its mismatch mark shown)",
       [](TFormComplexEdit* block, const std::function<void(QWidget*)>& then) {
         ModalDriver modal;
         modal.Then([then](QWidget* w) {
           auto* s = qobject_cast<TFormScriptEdit*>(w);
           ASSERT_NE(s, nullptr);
           s->pcScript->setCurrentWidget(s->tsScriptRun);
           TypeText(s->mmScript, "#[СЦЕНАРИЙ] кошки");
           then(s);
         });
         QTest::mouseClick(block->sbScript, Qt::LeftButton);
       },
       true, [] { return FormScriptEdit && FormScriptEdit->isVisible() && FormScriptEdit->HoldsUnsavedScript(); },
       "Сценарий редактирования не сохранен.", "Сценарий редактирования",
       [](const std::string& f) { return Holding(f, "#[СЦЕНАРИЙ] кошки"); }},
      {"TFormShowFile1", "a file's text edited in the viewer",
       [](TFormComplexEdit* block, const std::function<void(QWidget*)>& then) {
         ModalDriver modal;
         modal.Then([](QWidget* w) {
           auto* v = qobject_cast<TFormShowFile1*>(w);
           ASSERT_NE(v, nullptr);
           v->mmInfo->moveCursor(QTextCursor::Start);
           TypeText(v->mmInfo, "правка ");
           Port().answers = {UiAnswer::Cancel};
           QTest::keyClick(v, Qt::Key_Escape);
         });
         modal.Then([then](QWidget* w) { then(w); });
         // "Показать" of the context page: its work protocol.
         block->pcComplexEdit->setCurrentIndex(0);
         auto* show = block->findChild<QPushButton*>(QStringLiteral("bbProtoc_0"));
         ASSERT_NE(show, nullptr);
         QTest::mouseClick(show, Qt::LeftButton);
       },
       true, [] { return FormShowFile1 && FormShowFile1->isVisible() && FormShowFile1->mmInfo->document()->isModified(); },
       "Записать изменения в файл?", "Несохраненный текст файла " + protocol,
       [](const std::string& f) { return Holding(f, "правка Протокол работы"); }, {protocol}, true},
      {"TFormShowTask", "the context table's rows, given back to the window it was opened from",
       [](TFormComplexEdit* block, const std::function<void(QWidget*)>& then) {
         ModalDriver modal;
         modal.Then([then](QWidget* w) {
           auto* t = qobject_cast<TFormShowTask*>(w);
           ASSERT_NE(t, nullptr);
           TypeFiveRowsInto(t->sgTask);
           ASSERT_TRUE(HoldsFiveRows(t->Table()));
           then(t);
         });
         block->pmTask_0->trigger();
       },
       true, [] { return FormShowTask && FormShowTask->isVisible(); }, "", "Таблица контекстов", QueryFileHoldsFiveRows},
  };
}

TEST_F(UnsavedWorkEnds, EveryWorkOfTheTableIsAskedAboutKeptAtASignalAndOfferedAtTheNextStart) {
  const std::vector<TWorkCase> cases = WorkCases();
  // Every work of the table that the table says is asked about has its case here.
  for (const TWindowWork& w : WindowsWork()) {
    if (w.Kept != TWorkKept::Asked) continue;
    const bool covered = std::any_of(cases.begin(), cases.end(), [&w](const TWorkCase& c) {
      return std::string(c.window) == w.WindowClass && std::string(c.work) == w.Work;
    });
    // The database, the archive and the code table are ProgramEnd_test's (their modal windows'
    // work at each signal).
    const std::string window = w.WindowClass;
    if (window == "TFormDataBase" || window == "TFormUpdateArch" || window == "TFormTabUser") continue;
    EXPECT_TRUE(covered) << w.WindowClass << ": " << w.Work << " is typed into by no case";
  }
  const int endings[][2] = {{SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}, {SIGINT, SIGHUP}};
  std::vector<std::string> keptFiles;
  TRemembered remembered;
  int n = 0;
  for (const TWorkCase& c : cases) {
    SCOPED_TRACE(std::string(c.window) + ": " + c.work);
    // The user's files.
    Put(ProgramDir() + "письмо.txt", "Первая строка\r\nвторая\r\n");
    Put(ProgramDir() + "c1.txt", "Кот спит на печи\r\n");
    Put(ProgramDir() + "c2.txt", "Кот сидит на печи\r\n");
    Put(ProgramFile("_protoc.txt"), "Протокол работы\r\n");
    std::vector<std::string> before;
    for (const std::string& f : c.unchanged) before.push_back(Get(f));
    {
      TIniFile clean(ProgramFile("Korvix.ini"));
      clean.EraseSection("ConvCntx");
    }
    // What the cases before kept waits for the start at the end.
    for (const auto& r : TakeRemembered()) remembered.push_back(r);
    const int first = endings[n % 3][0], second = endings[n % 3][1];
    ++n;
    bool typed = false, stayed = false, shownAfterCancel = false;
    std::string asked;
    // The second signal comes as the first one's end is taken.
    StopPointReached = [second](TStopPoint p) {
      if (p == TStopPoint::EndTaken) ::raise(second);
    };
    std::string console;
    const int rc = RunThePageBlock(
        [&](TFormComplexEdit* block) {
          const auto askedNow = [] { return Asked().empty() ? std::string() : Asked().back().text; };
          const auto endWhileItStands = [&](QWidget* w) {
            typed = true;
            // Its own close asks (Esc on a question box is "Отмена"): the window stays with the work.
            if (!c.question.empty() && !c.closesItself) {
              Port().answers = {UiAnswer::Cancel};
              w->close();
            }
            asked = askedNow();
            stayed = w->isVisible();
            shownAfterCancel = c.shown();
            SendSignal(first);
          };
          c.type(block, endWhileItStands);
          if (HasFatalFailure() || c.modal) return;
          typed = true;
          // "Завершить работу": the question about the work, "Отмена": the program stays.
          Port().answers = {UiAnswer::Cancel};
          QTest::mouseClick(block->bbCancel, Qt::LeftButton);
          asked = askedNow();
          stayed = block->isVisible();
          shownAfterCancel = c.shown();
          if (!stayed) return;
          SendSignal(first);
        },
        console);
    StopPointReached = nullptr;
    if (!typed) {
      ADD_FAILURE() << "the work was not typed";
      continue;
    }
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(stayed) << "the end went on without the question about the work";
    EXPECT_TRUE(shownAfterCancel) << "the work is not on the screen after \"Отмена\"";
    EXPECT_TRUE(asked.starts_with(c.question)) << "asked: " << asked;
    EXPECT_EQ(rc, 128 + first);
    EXPECT_EQ(SignalUnheard, 0) << "the second signal was not the program's";
    const std::string kept = KeptFileOnConsole(console, c.kept);
    EXPECT_TRUE(!kept.empty() && c.holds(kept)) << "kept in \"" << kept << "\":\n" << console;
    if (!kept.empty()) keptFiles.push_back(kept);
    for (size_t i = 0; i < c.unchanged.size(); ++i) EXPECT_EQ(Get(c.unchanged[i]), before[i]) << c.unchanged[i];
  }

  // The next start offers every file kept ("Отмена": each stays for the start after).
  for (const auto& r : TakeRemembered()) remembered.push_back(r);
  PutRemembered(remembered);
  Port().Clear();
  Port().answers.assign(keptFiles.size() + 5, UiAnswer::Cancel);
  const int next = RunProgram(
      [&] {
        (void)QTest::qWaitFor([&] { return Asked().size() >= keptFiles.size(); }, 10000);
        if (FormComplexEdit) FormComplexEdit->close();
      },
      "ALL");
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(next, 0);
  std::string offers;
  for (const UiRecord& a : Asked()) offers += a.text + "\n";
  for (const std::string& f : keptFiles) EXPECT_NE(offers.find("\r\n" + f + "\r\n"), std::string::npos) << f << " not offered:\n" << offers;
}

// A comparison's edited file and the editor's own ways out of it: its close and Esc ask about
// the edited file, and "Отмена" keeps the comparison with the edit on the screen (the close does
// not free it); "Нет" lets it go, the file as it was, and the close leaves the comparison for the
// editor's own file.
TEST_F(UnsavedWorkEnds, TheEditorsCloseAndEscKeepAComparisonsEditOnCancel) {
  const TWorkCase comparison = WorkCases()[1];
  ASSERT_EQ(std::string(comparison.work), "a comparison's edits of the compared files");
  const std::string c1 = ProgramDir() + "c1.txt";
  Put(c1, "Кот спит на печи\r\n");
  Put(ProgramDir() + "c2.txt", "Кот сидит на печи\r\n");
  bool keptByClose = false, keptByEsc = false, closed = false;
  std::vector<std::string> asked;
  std::string console;
  const int rc = RunThePageBlock(
      [&](TFormComplexEdit* block) {
        comparison.type(block, {});
        if (HasFatalFailure()) return;
        TFormShowFile2* editor = FormShowFile2;
        ShowInFront(editor);
        Port().answers = {UiAnswer::Cancel};
        editor->close();
        const auto comparing = [editor] {
          return editor->isVisible() && StrucRec.ViewMode == 3 && CompareRec.Active && CompareRec.Cmp1.Modified;
        };
        keptByClose = comparing();
        Port().answers = {UiAnswer::Cancel};
        QTest::keyClick(editor->pbInfo, Qt::Key_Escape);
        keptByEsc = comparing();
        Port().answers = {UiAnswer::No};
        editor->close();
        closed = !CompareRec.Active && FormShowFile2 && StrucRec.FileName == CanonicalFilePath(ProgramDir() + "заметки.txt");
        for (const UiRecord& a : Asked()) asked.push_back(a.text);
        block->close();
      },
      console);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(keptByClose) << "the editor's close dropped the comparison";
  EXPECT_TRUE(keptByEsc) << "Esc dropped the comparison";
  EXPECT_TRUE(closed);
  ASSERT_EQ(asked.size(), 3u) << ::testing::PrintToString(asked);
  for (const std::string& a : asked) EXPECT_TRUE(a.starts_with("Файл 1 ")) << a;
  EXPECT_EQ(Get(c1), "Кот спит на печи\r\n");
}

// The table editor's table and a letter typed, from the page block: "Завершить работу" asks
// about each once, "Нет" to both lets the program end, with nothing written.
TEST_F(UnsavedWorkEnds, OneEndAsksAboutTheTableEditorsTableOnce) {
  const std::string letter = ProgramDir() + "письмо.txt";
  Put(letter, "Первая строка\r\nвторая\r\n");
  std::string console;
  const int rc = RunThePageBlock(
      [&](TFormComplexEdit* block) {
        InTheEditor(block, [&](TFormShowFile2* e) {
          OpenInTheEditorAndType(e, letter, "!");
          ASSERT_NE(TableTypedFromTheEditor(e, "гвозди"), nullptr);
        });
        if (HasFatalFailure()) return;
        Port().answers = {UiAnswer::No, UiAnswer::No};
        QTest::mouseClick(block->bbCancel, Qt::LeftButton);
      },
      console);
  EXPECT_FALSE(timedOut) << "the program did not end";
  EXPECT_EQ(rc, 0);
  std::vector<std::string> asked;
  for (const UiRecord& a : Asked()) asked.push_back(a.text);
  ASSERT_EQ(asked.size(), 2u) << ::testing::PrintToString(asked);
  EXPECT_EQ(asked[0], "Интерактивная Таблица была создана.\r\nСохранить её в табличном файле?");
  EXPECT_TRUE(asked[1].ends_with("Записать изменения в файл?")) << asked[1];
  EXPECT_EQ(Get(letter), "Первая строка\r\nвторая\r\n");
}

// A text typed in the editor whose file another program changed meanwhile (appended to it, or
// wrote it anew in place): a signal keeps the typed text beside the file all the same, named on
// the console, and leaves the file as the other program left it.
TEST_F(UnsavedWorkEnds, ASignalKeepsTheTypedTextOfAFileAnotherProgramChanged) {
  const std::string file = ProgramDir() + "журнал.txt", before = "Первая строка\r\nвторая\r\n";
  struct Case {
    const char* how;
    std::string now;   // what the other program leaves in the file
    std::string kept;  // what the recovery file then holds
  } cases[] = {
      {"appended to", before + "третья\r\n", "Первая строка!\r\nвторая\r\n"},
      {"written anew in place", "ПЕРВАЯ СТРОКА\r\nВТОРАЯ\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Put(file, before);
    std::error_code ec;
    fs::remove(ToFsPath(ProgramDir() + "журнал.recovered.txt"), ec);
    std::string console;
    const int rc = RunThePageBlock(
        [&](TFormComplexEdit* block) {
          InTheEditor(block, [&](TFormShowFile2* e) { OpenInTheEditorAndType(e, file, "!"); });
          if (HasFatalFailure()) return;
          // The other program writes into the same file, as an editor of its own or a logger does.
          std::fstream other(ToFsPath(file), std::ios::in | std::ios::out | std::ios::binary);
          if (c.now.size() > before.size()) other.seekp(0, std::ios::end) << c.now.substr(before.size());
          else other << c.now;
          other.close();
          SendSignal(SIGTERM);
        },
        console);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + SIGTERM);
    EXPECT_EQ(Get(file), c.now) << "the file was written over";
    const std::string kept = KeptFileOnConsole(console, "Несохраненный текст файла " + file +
                                                          " (файл изменен другой программой)");
    ASSERT_EQ(kept, ProgramDir() + "журнал.recovered.txt") << console;
    const std::string holds = Get(kept);
    if (!c.kept.empty()) {
      EXPECT_EQ(holds, c.kept);
    }
    EXPECT_NE(holds.find('!'), std::string::npos) << holds;
    EXPECT_EQ(holds.size(), before.size() + 1);
  }
}

// The test's port whose first offer of kept work is up on the screen as the system's signal
// comes; nobody answers it, so it gives its default.
class TSignalAtTheOfferPort : public TActAtCheckPort {
 public:
  UiAnswer Ask(const std::string& text, const std::string& caption, unsigned buttons, UiAnswer def) override {
    if (!signalled && text.starts_with("Несохраненный")) {
      signalled = true;
      SendSignal(SIGTERM);
      records.push_back({"ask", static_cast<int>(buttons), text, caption, {}});
      return def;
    }
    return TActAtCheckPort::Ask(text, caption, buttons, def);
  }
  bool signalled = false;
};

// A signal while the next start offers what an earlier one kept: the offer answers nothing, every
// kept file stays remembered, and the start after offers them all again.
TEST_F(UnsavedWorkEnds, ASignalWhileTheKeptWorkIsOfferedLeavesItAllForTheNextStart) {
  const std::string a = ProgramDir() + "a.recovered.txt", b = ProgramDir() + "b.recovered.txt";
  Put(a, "первый\r\n");
  Put(b, "второй\r\n");
  RememberRecovered(TRecovered::Text, ProgramDir() + "a.txt", a);
  RememberRecovered(TRecovered::Text, ProgramDir() + "b.txt", b);
  auto* port = new TSignalAtTheOfferPort;
  SetUiPort(std::unique_ptr<UiPort>(port));
  const int rc = RunProgram([] {}, "ALL");
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(port->signalled) << "nothing was offered";
  EXPECT_EQ(rc, 128 + SIGTERM);
  EXPECT_EQ(SignalUnheard, 0);

  // The start after offers both again.
  SetUiPort(std::make_unique<TActAtCheckPort>());
  Port().answers = {UiAnswer::Cancel, UiAnswer::Cancel};
  const int next = RunProgram(
      [] {
        (void)QTest::qWaitFor([] { return Asked().size() >= 2; }, 10000);
        if (FormComplexEdit) FormComplexEdit->close();
      },
      "ALL");
  EXPECT_EQ(next, 0);
  std::string offers;
  for (const UiRecord& r : Asked()) offers += r.text + "\n";
  EXPECT_NE(offers.find(a), std::string::npos) << offers;
  EXPECT_NE(offers.find(b), std::string::npos) << offers;
  EXPECT_TRUE(FileExists(a) && FileExists(b));
}

}  // namespace

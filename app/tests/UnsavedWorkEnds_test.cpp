// Every work of the table of unsaved work (foundation/UnsavedWorkTable.h) typed into as a user types it,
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
#include <QRadioButton>
#include <array>
#include <fstream>
#include <QSpinBox>
#include <QTabWidget>

#include "foundation/UnsavedWorkTable.h"
#include "compare/CompareState.h"
#include "compare/FormCompareMenus.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "editor/FormSentEMail.h"
#include "editor/FormTranslateText.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ItemStop.h"
#include "foundation/TextBoundary.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/testing/TestsHand.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/testing/NearlyFullDisk.h"
#include "pageblock/FormScriptCycle.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormShowTask.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormSpecSetScaleEdit.h"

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
// A modal window's step stays in the editor: the ends come while the window stands.
void InTheEditor(TFormComplexEdit* block, const std::function<void(TFormShowFile2*)>& step, bool back = true) {
  TFormShowFile2* editor = EditorFromThePageBlock(block);
  ASSERT_NE(editor, nullptr);
  const std::string notes = ProgramDir() + "заметки.txt";
  Put(notes, "заметки\r\n");
  Port().files.push_back(notes);
  editor->Action("aOpen")->trigger();
  ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(notes));
  step(editor);
  if (::testing::Test::HasFatalFailure() || !back) return;
  BackToThePageBlock(editor);
}

QAction* Item(QWidget* window, const char* name) {
  auto* a = window->findChild<QAction*>(QLatin1String(name));
  if (!a) ADD_FAILURE() << "no item " << name;
  return a;
}

// The comparison dialog of "Сравнение" -> "Сравнить построчно", when it comes: the two files and
// "Выполнить".
void QueueComparison(ModalDriver& modal, const std::string& f1, const std::string& f2) {
  modal.Then([f1, f2](QWidget* w) {
    auto* d = qobject_cast<TFormMatchFiles*>(w);
    ASSERT_NE(d, nullptr);
    d->edInpfil1->setText(ToQt(f1));
    d->edInpfil2->setText(ToQt(f2));
    QTest::mouseClick(d->bbOK, Qt::LeftButton);
  });
}

std::string Keys(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string keys;
  for (const auto& [search, replace] : rows) keys += (keys.empty() ? "" : "\t\t") + search + "\t" + replace;
  return keys;
}

// The grid's first search cell clicked and the rows typed (five unless said).
void TypeFiveRowsInto(QTableWidget* grid, const std::vector<std::pair<std::string, std::string>>& rows = kFiveRows) {
  QApplication::setActiveWindow(grid->window());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
  TypeTableAtFocus(Keys(rows));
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
  const std::string protocol = ProgramFile("_protoc.txt"), script = ProgramFile(kSystemScriptFile);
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
           QueueComparison(modal, c1, c2);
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
      {"TFormUpdateFile2", "a search or replacement table not in a query file (asked about from its fourth row)",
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
      {"TFormScriptCycle", "the script file with the loops put into it, not yet written",
       [script](TFormComplexEdit* block, const std::function<void(QWidget*)>& then) {
         ModalDriver modal;
         modal.Then([](QWidget* w) {
           // "Дописать в файл" of the system's script file, then "Организовать цикл ...".
           auto* s = qobject_cast<TFormScriptEdit*>(w);
           ASSERT_NE(s, nullptr);
           s->pcScript->setCurrentWidget(s->tsScriptCrt);
           QTest::mouseClick(s->rgOutscr_1, Qt::LeftButton, {}, QPoint(4, s->rgOutscr_1->height() / 2));
           const int system = s->cmbOutscr->findText(ToQt("Системный файл"));
           ASSERT_GE(system, 0);
           s->cmbOutscr->setCurrentIndex(system);
           QTest::mouseClick(s->bbCycleScr, Qt::LeftButton);
         });
         modal.Then([then](QWidget* w) {
           // The end of loop 1 after the first operation: "Записать в сценарий".
           auto* d = qobject_cast<TFormScriptCycle*>(w);
           ASSERT_NE(d, nullptr);
           QTest::mouseClick(d->bbEndCycle, Qt::LeftButton);
           ASSERT_TRUE(d->mmScript->document()->isModified());
           then(d);
         });
         QTest::mouseClick(block->sbScript, Qt::LeftButton);
       },
       true, [] { return FormScriptCycle && FormScriptCycle->isVisible() && FormScriptCycle->mmScript->document()->isModified(); },
       "Перенести изменения в сценарий?", "Сценарий редактирования " + script,
       [](const std::string& f) { return Holding(f, "#КОНЕЦ:1"); }, {script}},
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
      {"TFormMatchFileEdit", "the characters typed for an edit of a compared file, the edit not made",
       [c1, c2](TFormComplexEdit* block, const std::function<void(QWidget*)>& then) {
         InTheEditor(block, [&](TFormShowFile2* e) {
           ModalDriver modal;
           QueueComparison(modal, c1, c2);
           modal.Then([then](QWidget* w) {
             // Three characters typed for the edit at the caret of file 1, not made.
             auto* d = qobject_cast<TFormMatchFileEdit*>(w);
             ASSERT_NE(d, nullptr);
             TypeText(d->edOutSymb, "дре");
             then(d);
           });
           Item(e, "hmComp_1")->trigger();
           ASSERT_TRUE(CompareRec.Active) << "no comparison";
           for (int i = 0; i < 4; ++i) QTest::keyClick(e->pbInfo, Qt::Key_Right);
           Item(ComparePopup(e, 1), "pmOptF1_4")->trigger();
         }, false);
       },
       true, [] { return FormMatchFileEdit && FormMatchFileEdit->HoldsTypedEdit(); }, "", "Правка сравниваемого файла",
       [c1](const std::string& f) { return Holding(f, c1 + "\r\n") && Holding(f, "\r\nдре\r\n"); }, {c1, c2}},
      {"TFormSpecSetScaleEdit", "a field's text typed in the enlarged window, not yet written back",
       [letter](TFormComplexEdit* block, const std::function<void(QWidget*)>& then) {
         TFormShowFile2* e = EditorFromThePageBlock(block);
         ASSERT_NE(e, nullptr);
         Port().files.push_back(letter);
         e->Action("aOpen")->trigger();
         ModalDriver modal;
         modal.Then([then](QWidget* w) {
           // Two lines typed after the line the window shows.
           auto* zoom = qobject_cast<TFormSpecSetScaleEdit*>(w);
           ASSERT_NE(zoom, nullptr);
           zoom->mmInfo->moveCursor(QTextCursor::End);
           QTest::keyClick(zoom->mmInfo, Qt::Key_Return);
           TypeText(zoom->mmInfo, "кошки");
           QTest::keyClick(zoom->mmInfo, Qt::Key_Return);
           TypeText(zoom->mmInfo, "собаки");
           then(zoom);
         });
         // The double click on the first line opens it in the enlarged window.
         QTest::mouseDClick(e->pbInfo, Qt::LeftButton, {}, QPoint(StrucRec.CharWidth * 2, StrucRec.RowHeight / 2));
       },
       true, [] { return FormSpecSetScaleEdit && FormSpecSetScaleEdit->HoldsTypedText(); },
       "Текст окна увеличения не записан в поле.", "Текст окна увеличения",
       [](const std::string& f) { return Holding(f, "Первая строка\r\nкошки\r\nсобаки"); }, {letter}},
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
    Put(ProgramFile(kSystemScriptFile), "#[ЗАМЕНА КОДОВ] {1}\r\n>НАЧАТЬ\r\n");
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
// wrote over its start in place, as an editor of its own or a logger does): a signal keeps the
// typed text beside the file all the same, named on the console, and leaves the file as the
// other program left it. What is kept is the text on the screen, never the other program's bytes:
// a small file's text is the editor's own; of a larger one whose changed stretch the editor no
// longer held (a cache of four blocks of 1 KiB here), that stretch is marked in the recovery file
// as lost and the console says so.
TEST_F(UnsavedWorkEnds, ASignalKeepsTheTypedTextOfAFileAnotherProgramChanged) {
  const std::string file = ProgramDir() + "журнал.txt", before = "Первая строка\r\nвторая\r\n";
  std::string big;
  for (int i = 0; big.size() < 40000; ++i) big += "строка " + std::to_string(i) + " журнала\r\n";
  struct Case {
    const char* how;
    std::string file;      // the file as opened
    TPos at;               // where the other program writes
    std::string written;   // what it writes there
    std::string kept;      // what the recovery file then holds (empty: see below)
  } cases[] = {
      {"appended to", before, static_cast<TPos>(before.size()), "третья\r\n", "Первая строка!\r\nвторая\r\n"},
      {"written over at its start", before, 0, "OTHER PROGRAM WROTE", "Первая строка!\r\nвторая\r\n"},
      {"a large file written over in its middle", big, 20000, "OTHER PROGRAM WROTE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Put(file, c.file);
    std::error_code ec;
    fs::remove(ToFsPath(ProgramDir() + "журнал.recovered.txt"), ec);
    const bool large = c.kept.empty();
    if (large) SetBlockCacheSize(1024, 4);
    std::string console, now;
    const int rc = RunThePageBlock(
        [&](TFormComplexEdit* block) {
          InTheEditor(block, [&](TFormShowFile2* e) {
            OpenInTheEditorAndType(e, file, "!");
            ASSERT_TRUE(QTest::qWaitFor([] { return StrucRec.Pieces.Indexed(); }, 10000));
            // The view goes to the end of the text and back.
            QTest::keyClick(e->pbInfo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(e->pbInfo, Qt::Key_Home, Qt::ControlModifier);
          });
          if (HasFatalFailure()) return;
          {
            const TByTheTestsHand hand;  // another program's write, played by the test
            std::fstream other(ToFsPath(file), std::ios::in | std::ios::out | std::ios::binary);
            other.seekp(c.at) << c.written;
            other.close();
          }
          now = Get(file);
          SendSignal(SIGTERM);
        },
        console);
    if (large) SetBlockCacheSize(1 << 16, 128);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + SIGTERM);
    EXPECT_EQ(Get(file), now) << "the file was written over";
    const std::string kept = ProgramDir() + "журнал.recovered.txt";
    const std::string line = Cp1251ToUtf8("Несохраненный текст файла " + file + " (файл изменен другой программой");
    EXPECT_NE(console.find(line), std::string::npos) << console;
    EXPECT_NE(console.find(Cp1251ToUtf8("сохранено в файле " + kept)), std::string::npos) << console;
    const std::string holds = Get(kept);
    EXPECT_EQ(holds.find("OTHER"), std::string::npos) << "the other program's bytes were kept as the user's text";
    if (!large) {
      EXPECT_EQ(holds, c.kept);
      continue;
    }
    // The stretch the editor lost, marked; everything else the text as typed.
    const std::string mark = "\r\n[Korvix: здесь утрачено байт текста: ";
    const size_t at = holds.find(mark);
    ASSERT_NE(at, std::string::npos) << holds.substr(0, 200);
    EXPECT_NE(console.find(Cp1251ToUtf8("утрачено байт текста:")), std::string::npos) << console;
    const size_t markEnd = holds.find("]\r\n", at) + 3;
    const std::string start = holds.substr(0, at);
    EXPECT_EQ(start.rfind("строка 0 журнала!\r\n", 0), 0u) << start.substr(0, 40);
    std::string expected = big;
    expected.insert(expected.find("\r\n"), "!");
    // Before and after the mark, the text as typed, the lost stretch in between.
    const std::string after = holds.substr(markEnd);
    EXPECT_EQ(expected.compare(0, start.size(), start), 0);
    EXPECT_EQ(expected.compare(expected.size() - after.size(), after.size(), after), 0);
    EXPECT_LE(start.size(), 20001u);
    EXPECT_GE(start.size() + (expected.size() - start.size() - after.size()), 20001u + c.written.size());
  }
}

// A recovery file is named only once its bytes read back hold the work. At a SIGTERM the letter of
// the e-mail window and a file typed in the editor are kept; the first recovery file written (the
// letter's, the window opened last) is damaged as it stands written, before it is read back (a
// disk that lost the write, another program at it): emptied, or one byte changed. The console
// says the letter was not kept, names no file for it, and the next start is not told of it; the
// file typed in the editor is kept and named as ever.
TEST_F(UnsavedWorkEnds, ARecoveryFileIsNamedOnlyOnceItReadsBackAsTheWork) {
  const std::string letter = ProgramDir() + "письмо.txt";
  for (const bool emptied : {true, false}) {
    SCOPED_TRACE(emptied ? "emptied" : "a byte changed");
    Put(letter, "Первая строка\r\nвторая\r\n");
    (void)TakeRemembered();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir()), ec))
      if (entry.path().filename().string().find(".recovered") != std::string::npos) fs::remove(entry.path(), ec);
    std::string damaged;
    StopPointReached = [&](TStopPoint p) {
      if (p != TStopPoint::RecoveryWritten || !damaged.empty()) return;
      for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir()), ec))
        if (entry.path().filename().string().find(".recovered") != std::string::npos) (void)FromFsPath(entry.path(), damaged);
      std::string bytes = Get(damaged);
      if (emptied) bytes.clear();
      else if (!bytes.empty()) bytes[bytes.size() / 2] ^= 0x20;
      const TByTheTestsHand hand;  // the disk's damage, played by the test
      std::ofstream(ToFsPath(damaged), std::ios::binary | std::ios::trunc) << bytes;
    };
    std::string console;
    const int rc = RunThePageBlock(
        [&](TFormComplexEdit* block) {
          InTheEditor(block, [&](TFormShowFile2* e) {
            OpenInTheEditorAndType(e, letter, "!");
            Item(e, "hmEmail")->trigger();
            ASSERT_TRUE(FormSentEMail && FormSentEMail->isVisible());
            TypeText(FormSentEMail->mmText, "Письмо о кошках");
            FormSentEMail->close();
          });
          if (HasFatalFailure()) return;
          SendSignal(SIGTERM);
        },
        console);
    StopPointReached = nullptr;
    EXPECT_EQ(rc, 128 + SIGTERM);
    ASSERT_FALSE(damaged.empty()) << "no recovery file was written";
    EXPECT_NE(console.find(Cp1251ToUtf8("Письмо: не сохранено (")), std::string::npos) << console;
    EXPECT_EQ(console.find(Cp1251ToUtf8("Письмо: сохранено")), std::string::npos) << console;
    EXPECT_EQ(console.find(Cp1251ToUtf8(damaged)), std::string::npos) << "the damaged file is named:\n" << console;
    EXPECT_FALSE(FileExists(damaged)) << "the damaged file stays without a word";
    const std::string kept = KeptFileOnConsole(console, "Несохраненный текст файла " + letter);
    EXPECT_EQ(Get(kept), "Первая строка!\r\nвторая\r\n") << console;
    const TRemembered remembered = TakeRemembered();
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0][2], kept);
  }
}

// An answer holds for the end it was given in. "Завершить работу" with a file typed in the editor
// and another window's work: "Нет" to that work, "Отмена" to the editor's question, and the
// program goes on with both on the screen; a SIGTERM then keeps the work answered "Нет" too (a
// "Нет" of the end that did not come counts no more).
TEST_F(UnsavedWorkEnds, ANoOfAnEndGivenUpDoesNotCountAtALaterSignal) {
  const std::string letter = ProgramDir() + "письмо.txt";
  for (const TWorkCase& c : WorkCases()) {
    const std::string window = c.window;
    if (c.modal || window == "TFormShowFile2" || window == "TFormComplexEdit") continue;
    SCOPED_TRACE(window + ": " + c.work);
    Put(letter, "Первая строка\r\nвторая\r\n");
    Put(ProgramDir() + "c1.txt", "Кот спит на печи\r\n");
    Put(ProgramDir() + "c2.txt", "Кот сидит на печи\r\n");
    (void)TakeRemembered();
    std::vector<std::string> asked;
    bool stayed = false;
    std::string console;
    const int rc = RunThePageBlock(
        [&](TFormComplexEdit* block) {
          InTheEditor(block, [&](TFormShowFile2* e) { OpenInTheEditorAndType(e, letter, "!"); });
          if (HasFatalFailure()) return;
          c.type(block, {});
          if (HasFatalFailure()) return;
          Port().answers = {UiAnswer::No, UiAnswer::Cancel};
          QTest::mouseClick(block->bbCancel, Qt::LeftButton);
          for (const UiRecord& a : Asked()) asked.push_back(a.text);
          stayed = block->isVisible() && c.shown();
          SendSignal(SIGTERM);
        },
        console);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + SIGTERM);
    ASSERT_EQ(asked.size(), 2u) << ::testing::PrintToString(asked);
    EXPECT_TRUE(asked[0].starts_with(c.question)) << asked[0];
    EXPECT_TRUE(asked[1].ends_with("Записать изменения в файл?")) << asked[1];
    EXPECT_TRUE(stayed) << "the work is not on the screen after the end was given up";
    const std::string kept = KeptFileOnConsole(console, c.kept);
    EXPECT_TRUE(!kept.empty() && c.holds(kept)) << "the work answered \"Нет\" was not kept:\n" << console;
    EXPECT_FALSE(KeptFileOnConsole(console, "Несохраненный текст файла " + letter).empty()) << console;
  }
}

// The files of the editor as each window that opens the editor leaves them: a file typed into,
// then a comparison of two other files, and from the comparison's view "Открыть" of another file,
// typed into too; in the editor the start menu opened (the menu the main window, the page block
// opened from that editor and closed with "Завершить работу", the menu back), in the editor the
// page block opened (configuration ALL, back to the page block), and in the editor alone
// (configuration ED). Every end of the program meets both texts: SIGTERM, SIGHUP and SIGINT keep
// each in a recovery file the console names; the main window's own close and the window
// manager's close (of the editor, then of the menu, when the menu opened it) ask about each ("Нет"
// to all lets the program end), and neither file is written over.
TEST_F(UnsavedWorkEnds, FilesOpenedFromEveryEditorAreAskedAboutOrKeptAtEveryEnd) {
  const std::string first = ProgramDir() + "первый.txt", opened = ProgramDir() + "открытый.txt";
  const std::string c1 = ProgramDir() + "c1.txt", c2 = ProgramDir() + "c2.txt";
  // The typing in the editor: the first file, the comparison, the second file opened from it.
  const auto typeBoth = [&](TFormShowFile2* e) {
    OpenInTheEditorAndType(e, first, "!");
    if (::testing::Test::HasFatalFailure()) return;
    ModalDriver modal;
    QueueComparison(modal, c1, c2);
    // "Нет" to saving the first file before the comparison.
    Port().answers = {UiAnswer::No};
    Item(e, "hmComp_1")->trigger();
    ASSERT_TRUE(CompareRec.Active) << "no comparison";
    OpenInTheEditorAndType(e, opened, "?");
  };
  struct Opener {
    const char* name;
    const char* config;
    // Types both files and gives the window the user then closes (the main window but for the
    // start menu's editor, in front of the menu).
    std::function<QWidget*()> type;
  } openers[] = {
      {"the editor alone", "ED",
       [&]() -> QWidget* {
         typeBoth(FormShowFile2);
         return FormShowFile2;
       }},
      {"the start menu's editor", "",
       [&]() -> QWidget* {
         if (!FormMenu) ADD_FAILURE() << "no start menu";
         if (!FormMenu) return nullptr;
         QTest::mouseClick(FormMenu->bbRun2, Qt::LeftButton);
         TFormShowFile2* e = FormShowFile2;
         if (!e || !e->isVisible()) ADD_FAILURE() << "the menu opened no editor";
         if (!e || !e->isVisible()) return nullptr;
         typeBoth(e);
         if (::testing::Test::HasFatalFailure()) return nullptr;
         BackToThePageBlock(e);
         if (!FormComplexEdit) ADD_FAILURE() << "no page block";
         if (!FormComplexEdit) return nullptr;
         QTest::mouseClick(FormComplexEdit->bbCancel, Qt::LeftButton);
         // The editor is back in front, the menu waiting hidden behind it.
         return e->isVisible() ? e : nullptr;
       }},
      {"the page block's editor", "ALL",
       [&]() -> QWidget* {
         TFormComplexEdit* block = FormComplexEdit;
         TFormShowFile2* e = EditorFromThePageBlock(block);
         if (!e) return nullptr;
         typeBoth(e);
         if (::testing::Test::HasFatalFailure()) return nullptr;
         BackToThePageBlock(e);
         return block;
       }},
  };
  enum class End { Close, WindowManager, Term, Hup, Int };
  const std::pair<End, const char*> ends[] = {{End::Close, "the main window's own close"},
                                              {End::WindowManager, "the window manager's close"},
                                              {End::Term, "SIGTERM"},
                                              {End::Hup, "SIGHUP"},
                                              {End::Int, "SIGINT"}};
  for (const Opener& o : openers) {
    for (const auto& [end, endName] : ends) {
      SCOPED_TRACE(std::string(o.name) + ", " + endName);
      Put(first, "Первая строка\r\nвторая\r\n");
      Put(opened, "Открытый файл\r\n");
      Put(c1, "Кот спит на печи\r\n");
      Put(c2, "Кот сидит на печи\r\n");
      (void)TakeRemembered();
      const int sig = end == End::Term ? SIGTERM : end == End::Hup ? SIGHUP : end == End::Int ? SIGINT : 0;
      bool typed = false;
      Port().Clear();
      testing::internal::CaptureStderr();
      const int rc = RunProgram(
          [&] {
            QWidget* main = o.type();
            ASSERT_NE(main, nullptr) << "no main window after the typing";
            typed = true;
            if (sig != 0) {
              SendSignal(sig);
              return;
            }
            Port().answers.assign(6, UiAnswer::No);
            if (end == End::Close)
              main->close();
            else
              CloseAsTheWindowManagerDoes(main);
            // The menu of the editor it opened is back once the editor has gone: its close ends
            // the program.
            if (std::string(o.config).empty() && QTest::qWaitFor([] { return FormMenu && FormMenu->isVisible(); }, 5000)) {
              if (end == End::Close)
                FormMenu->close();
              else
                CloseAsTheWindowManagerDoes(FormMenu);
            }
          },
          o.config);
      const std::string console = testing::internal::GetCapturedStderr();
      ASSERT_TRUE(typed);
      EXPECT_FALSE(timedOut) << "the program did not end";
      EXPECT_EQ(Get(first), "Первая строка\r\nвторая\r\n");
      EXPECT_EQ(Get(opened), "Открытый файл\r\n");
      if (sig != 0) {
        EXPECT_EQ(rc, 128 + sig);
        for (const auto& [file, text] : {std::pair{first, std::string("Первая строка!\r\nвторая\r\n")},
                                         std::pair{opened, std::string("Открытый файл?\r\n")}}) {
          const std::string kept = KeptFileOnConsole(console, "Несохраненный текст файла " + file);
          EXPECT_FALSE(kept.empty()) << file << " not kept:\n" << console;
          if (!kept.empty()) {
            EXPECT_EQ(Get(kept), text);
          }
        }
        continue;
      }
      EXPECT_EQ(rc, 0);
      std::string asked;
      for (const UiRecord& a : Asked()) asked += a.text + "\n";
      for (const std::string& file : {first, opened})
        EXPECT_NE(asked.find(ShortenPath(CanonicalFilePath(file), 30)), std::string::npos) << file << " not asked about:\n" << asked;
    }
  }
}

// Two rows typed into the editor's search-and-replace table, too few to be asked about at the end
// (nobody is asked about one search word): a SIGTERM keeps them all the same, in a recovery query
// file the console names.
TEST_F(UnsavedWorkEnds, ASignalKeepsTheFewRowsTypedIntoTheEditorsSearchTable) {
  const std::vector<std::pair<std::string, std::string>> rows = {{"кот", "КОТ"}, {"пёс", "ПЁС"}};
  std::string console;
  const int rc = RunThePageBlock(
      [&](TFormComplexEdit* block) {
        InTheEditor(block, [&](TFormShowFile2* e) {
          ModalDriver modal;
          modal.Then([&](QWidget* w) {
            auto* d = qobject_cast<TFormUpdateFile2*>(w);
            ASSERT_NE(d, nullptr);
            TypeFiveRowsInto(d->sgTcnt[1], rows);
            d->close();
          });
          Item(e, "hmSrch_2")->trigger();
        });
        if (HasFatalFailure()) return;
        SendSignal(SIGTERM);
      },
      console);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(rc, 128 + SIGTERM);
  const std::string kept = KeptFileOnConsole(console, "Таблица контекстов Редактора файлов (\"Замена\")");
  ContextTable table;
  ASSERT_FALSE(kept.empty()) << console;
  ASSERT_TRUE(LoadContextTable(table, kept, false).Ok()) << kept;
  ASSERT_GE(table.Rows.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(table.Rows[r].Search, rows[r].first);
    EXPECT_EQ(table.Rows[r].Replace, rows[r].second);
  }
}

// Characters typed for a comparison's edit when the window manager closes the page block: the
// end asks about the edit first. "Отмена" keeps the program with the characters on the screen;
// "Да" makes the edit, which the comparison's own question then asks about as an edited file
// ("Нет": the program ends, the file as it was).
TEST_F(UnsavedWorkEnds, AnEditTypedForAComparisonIsAskedAboutAtTheEnd) {
  const std::string c1 = ProgramDir() + "c1.txt", c2 = ProgramDir() + "c2.txt";
  Put(c1, "Кот спит на печи\r\n");
  Put(c2, "Кот сидит на печи\r\n");
  std::string console, cancelled;
  bool stayed = false, edited = false;
  std::vector<std::string> asked;
  const int rc = RunThePageBlock(
      [&](TFormComplexEdit* block) {
        InTheEditor(
            block,
            [&](TFormShowFile2* e) {
              ModalDriver modal;
              QueueComparison(modal, c1, c2);
              modal.Then([&, e](QWidget* w) {
                auto* d = qobject_cast<TFormMatchFileEdit*>(w);
                ASSERT_NE(d, nullptr);
                d->edNumSymb->setValue(4);
                TypeText(d->edOutSymb, "дре");
                Port().answers = {UiAnswer::Cancel};
                CloseAsTheWindowManagerDoes(block);
                cancelled = Asked().empty() ? std::string() : Asked().back().text;
                stayed = e->isVisible() && d->isVisible() && d->HoldsTypedEdit();
                Port().answers = {UiAnswer::Yes, UiAnswer::No, UiAnswer::No, UiAnswer::No, UiAnswer::No};
                CloseAsTheWindowManagerDoes(block);
                edited = CompareRec.Cmp1.Modified;
                for (const UiRecord& a : Asked()) asked.push_back(a.text);
              });
              Item(e, "hmComp_1")->trigger();
              ASSERT_TRUE(CompareRec.Active) << "no comparison";
              for (int i = 0; i < 4; ++i) QTest::keyClick(e->pbInfo, Qt::Key_Right);
              Item(ComparePopup(e, 1), "pmOptF1_4")->trigger();
            },
            false);
      },
      console);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(cancelled.starts_with("Правка сравниваемого файла не выполнена:")) << cancelled;
  EXPECT_TRUE(stayed) << "\"Отмена\" did not keep the typed edit on the screen";
  EXPECT_TRUE(edited) << "\"Да\" did not make the edit";
  std::string all;
  for (const std::string& a : asked) all += a + "\n";
  EXPECT_NE(all.find("Файл 1 "), std::string::npos) << all;
  EXPECT_EQ(Get(c1), "Кот спит на печи\r\n");
}

// The recovery file the console names on the line about that work, whatever the console adds
// to the work's name (why it is not where it was looked for first); empty if none.
std::string KeptFileOnConsoleLine(const std::string& console, const std::string& what, std::string* line = nullptr) {
  const std::string start = Cp1251ToUtf8(what), kept = Cp1251ToUtf8(std::string(": ") + "сохранено в файле ");
  for (size_t at = console.find(start); at != std::string::npos; at = console.find(start, at + 1)) {
    const size_t end = std::min(console.find('\n', at), console.size());
    const size_t in = console.find(kept, at);
    if (in == std::string::npos || in > end) continue;
    if (line) Utf8ToCp1251(console.substr(at, end - at), *line);
    std::string file;
    Utf8ToCp1251(console.substr(in + kept.size(), end - in - kept.size()), file);
    return file;
  }
  return {};
}

// A line typed into a large file on a disk nearly full (a memory stick): its recovery file does
// not fit beside it. A SIGTERM keeps the text in the program folder, and the console says why it
// is not beside the file. With the program folder's disk full too, the user's state folder takes
// it; "Korvix.ini", which cannot take its entry then, is no matter: the next start offers it all
// the same.
TEST_F(UnsavedWorkEnds, ARecoveryThatDoesNotFitBesideItsFileGoesWhereThereIsRoom) {
  const std::string root = ProgramDir();
  const std::string stick = root + "флешка/", state = root + "состояние/", folder = root + "программа/";
  const ScopedEnv stateHome("XDG_STATE_HOME", Cp1251ToUtf8(state.substr(0, state.size() - 1)));
  NearlyFullDisk disk(stick, "1m");
  if (!disk.Mounted()) GTEST_SKIP() << "no disk of its own can be mounted here";
  const std::string file = stick + "большой.txt";
  std::string text;
  for (int n = 1; text.size() < 400 * 1000; ++n) text += "строка " + std::to_string(n) + " текста\r\n";
  Put(file, text);
  disk.Fill(100 * 1000);
  const std::string typed = "строка 1 текста!\r\n" + text.substr(text.find("\r\n") + 2);
  const std::string what = "Несохраненный текст файла " + file;
  // The editor opened on the file, "!" typed, and the signal; full (when given) fills its disk
  // first. What the console said comes back.
  const auto typeAndEnd = [&](const char* config, NearlyFullDisk* full) {
    std::string console;
    Port().Clear();
    testing::internal::CaptureStderr();
    const int rc = RunProgram(
        [&] {
          ASSERT_NE(FormShowFile2, nullptr);
          OpenInTheEditorAndType(FormShowFile2, file, "!");
          if (full) full->Fill(1024);
          SendSignal(SIGTERM);
        },
        config);
    console = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 128 + SIGTERM) << console;
    EXPECT_EQ(Get(file), text) << "the file was written over";
    return console;
  };

  // The program folder has room.
  {
    const std::string console = typeAndEnd("ED", nullptr);
    std::string line;
    const std::string kept = KeptFileOnConsoleLine(console, what, &line);
    EXPECT_EQ(kept, root + "большой.recovered.txt") << console;
    EXPECT_TRUE(!kept.empty() && Get(kept) == typed);
    EXPECT_NE(line.find(stick), std::string::npos) << line;
    EXPECT_NE(line.find(disk.Reason()), std::string::npos) << line;
    (void)TakeRemembered();
  }
  // The program folder's disk full as well.
  {
    NearlyFullDisk programDisk(folder, "2m");
    ASSERT_TRUE(programDisk.Mounted());
    const ScopedEnv home("KORVIX_HOME", Cp1251ToUtf8(folder));
    const std::string console = typeAndEnd("ED", &programDisk);
    const std::string kept = KeptFileOnConsoleLine(console, what);
    EXPECT_EQ(kept, state + "korvix/большой.recovered.txt") << console;
    EXPECT_TRUE(!kept.empty() && Get(kept) == typed);
    EXPECT_TRUE(TIniFile(ProgramFile("Korvix.ini")).ReadSection("Recovery").empty());

    // The next start, its program folder still full, offers it ("Отмена": it stays).
    Port().Clear();
    Port().answers = {UiAnswer::Cancel};
    const int next = RunProgram(
        [] {
          (void)QTest::qWaitFor([] { return !Asked().empty(); }, 10000);
          if (FormShowFile2) FormShowFile2->close();
        },
        "ED");
    EXPECT_EQ(next, 0);
    std::string offers;
    for (const UiRecord& a : Asked()) offers += a.text + "\n";
    EXPECT_NE(offers.find("\r\n" + kept + "\r\n"), std::string::npos) << offers;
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


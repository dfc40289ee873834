// A continue writes, reads and converts as the run it continues did, whatever the page shows by
// then, through the page-block window as the user drives it ("Параметры", the page's boxes, "Начать",
// "Приостановить", "Продолжить" and "Для всех файлов"):
//
// - A run into an output folder paused after its first find; the page then set to write back
//   into the source folder, or a new run made over another folder into another output folder: the
//   continue writes the rest into the paused run's output folder, the inputs and the other run's
//   results stay as they are, and the page keeps what the user set.
// - The code page (Windows-1251 or "Auto" to KOI8-R continued with the page's output, or input,
//   set to DOS), the case page (upper case continued with the page set to lower) and the context
//   page (a Windows-1251 run continued with the page's input set to KOI8-R) paused at their first
//   find: the continue writes what the run without the pause writes, and the page's boxes stay as
//   the user set them.
// - The paused run's output folder removed during the pause: "Продолжить" says so before it asks
//   or writes anything.
// - A run in place with copies in a working folder, or renaming its results to ".new", paused and
//   its "Параметры" set otherwise: the continue, stopped by Esc, and the continue of the pause that
//   Esc left write the copies and the names the run without the pause writes.
// - After a restart: the built program replays a run into an output folder paused at its first
//   find ("korvix ALL script"), and then a script that sets the page to write back into the source
//   folder, or the code page's output to DOS, and continues it: the rest goes where and as the
//   paused run wrote; with the output folder removed before, the replay says so, ends with a
//   failure and writes nothing.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "PageRunsByHand.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PauseFiles.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

std::string PauseState(int page) { return ProgramFile("_Ecntx" + std::to_string(page) + ".bnr"); }

class ContinueAsItsRun : public TPageBlockRunsTest {
 protected:
  std::string in, out;
  const TTree inputs = {
      {"a.txt", "кот и кот\r\n"}, {"b.txt", "Кот и кот\r\n"}, {"под", "<dir>"}, {"под/c.txt", "КОТ кот\r\n"}};

  void SetUp() override {
    TPageBlockRunsTest::SetUp();
    in = root + "тексты/";
    out = root + "вывод/";
  }
  void Fresh(int page) {
    fs::remove_all(ToFsPath(root));
    for (const auto& [name, bytes] : inputs)
      if (bytes != "<dir>") Put(in + name, bytes);
    std::remove(PauseState(page).c_str());
    TestUi().Clear();
    AnswerAutoQuestions();
  }
  // Under "Auto" the short texts are files whose code page their text cannot tell: the user goes on
  // with each, in Windows-1251 ("Да" to both questions; their defaults leave a file as it is).
  bool automatic = false;
  void AnswerAutoQuestions() {
    for (int k = 0; automatic && k < 8; ++k) TestUi().answers.push_back(UiAnswer::Yes);
  }
  // Page 0 ("кот" -> "кот2"), 1 (Windows-1251, or inputCode, -> KOI8-R) or 2 (to upper case) set by
  // hand to write the folder in into a copy of its tree in out.
  void SetUpPage(int page, int inputCode = InCodeWin) {
    w->pcComplexEdit->setCurrentIndex(page);
    {
      ModalDriver modal;
      SetUpPageByHand(w, page, in, out, modal);
    }
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", "кот2", ""});
      w->SetTaskTable(t);
      ChooseItem(w->cmbInpcode_0, InCodeWin);
    } else if (page == 1) {
      ChooseItem(w->cmbInpcode_1, inputCode);
      ChooseItem(w->cmbOutcode_1, OutCodeKoi);
    } else {
      ChooseItem(w->cmbInpcode_2, InCodeWin);
      ChooseItem(w->cmbWork_2, CaseToUpper);
    }
  }
  // "Начать" and "Для всех файлов": the output folder as the run without a pause leaves it.
  TTree Whole(int page) {
    Fresh(page);
    EXPECT_TRUE(BeginWithPresses(w, page, [](TFormEditControl2* d) { Press(d->sbRun4); }));
    const TTree whole = ReadTree(out);
    EXPECT_EQ(whole.size(), 4u) << "the three files and their folder";
    return whole;
  }
  // "Начать", the first find taken ("Единичная замена") on the context page, then "Приостановить".
  void BeginAndPause(int page) {
    Fresh(page);
    EXPECT_TRUE(BeginWithPresses(w, page, [page](TFormEditControl2* d) {
      if (page == 0) Press(d->sbRun1);
      Press(d->bbAbort);
    }));
    ASSERT_TRUE(FileExists(PauseState(page))) << "the run was not paused";
  }
};

TEST_F(ContinueAsItsRun, AContinueWritesWhereItsRunWroteWhateverThePageSaysSince) {
  const std::string other = root + "другие/", out2 = root + "вывод2/";
  struct TCase {
    const char* name;
    std::function<void()> meanwhile;  // what the user does between the pause and the continue
  } cases[] = {
      {"the page set to write back into the source folder", [&] { SetInPlaceByHand(w, 0, ""); }},
      {"a new run over another folder into another output folder",
       [&] {
         Put(other + "a.txt", "другой кот\r\n");
         Put(other + "b.txt", "кот\r\n");
         {
           ModalDriver modal;
           SetUpPageByHand(w, 0, other, out2, modal);
         }
         ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { Press(d->sbRun4); }));
         ASSERT_EQ(Get(out2 + "b.txt"), "кот2\r\n");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpPage(0);
    const TTree whole = Whole(0);
    BeginAndPause(0);
    ASSERT_NO_FATAL_FAILURE(c.meanwhile());
    const TTree otherOut = ReadTree(out2);
    const std::string outField = FromQt(w->edOutdir_0->text());
    const TOutdirOptions section = ReadOutdirSection(0);
    TestUi().Clear();
    ASSERT_TRUE(ContinueWithPresses(w, 0, [](TFormEditControl2* d) { Press(d->sbRun4); }));
    EXPECT_EQ(ReadTree(in), inputs) << "the continue wrote over the inputs";
    EXPECT_EQ(ReadTree(out), whole);
    EXPECT_EQ(ReadTree(out2), otherOut) << "the continue wrote into the other run's folder";
    // Asked to go on (and, after the run over the other folder, whether to go on with the paused
    // run's input folder), never told that another run edited its files.
    const Lines asked = TestUi().Texts("ask");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().rfind("Будут восстановлены параметры редактирования", 0), 0u) << asked.front();
    for (const std::string& q : asked) EXPECT_EQ(q.find("другой сеанс"), std::string::npos) << q;
    // The page shows what the user set, and keeps it for the next run.
    EXPECT_EQ(FromQt(w->edOutdir_0->text()), outField);
    EXPECT_EQ(ReadOutdirSection(0).Outdir, section.Outdir);
    EXPECT_EQ(ReadOutdirSection(0).RegWorkInd, section.RegWorkInd);
    fs::remove_all(ToFsPath(out2));
  }
}

// A run in place paused after its first find, its "Параметры" then set otherwise by the user: a
// run keeping a copy of each changed file in a working folder set to keep none, a run renaming its
// results to ".new" set to write them over the inputs. The continue ("Для всех файлов") is
// stopped by Esc as it goes and leaves a pause of its own, whose continue finishes the run: the
// folders hold what the run without a pause leaves there (the copies in the working folder;
// every result under ".new", every input as it was).
TEST_F(ContinueAsItsRun, AContinueAndThePauseItLeaveKeepTheRunsCopiesAndNames) {
  const std::string base = root + "место/", work = root + "копии/";
  const auto check = [](QCheckBox* box, bool on) {
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    ASSERT_EQ(box->isChecked(), on);
  };
  // "Параметры" of the context page set by hand.
  const auto outdir = [&](const std::function<void(TFormEditOutdir*)>& set) {
    ModalDriver modal;
    modal.Then([set](QWidget* window) {
      auto* d = qobject_cast<TFormEditOutdir*>(window);
      ASSERT_NE(d, nullptr);
      set(d);
      QTest::mouseClick(d->bbRun, Qt::LeftButton);
    });
    Press(w->bbOutdir_0);
    EXPECT_EQ(modal.Left(), 0u);
  };
  const struct {
    const char* name;
    std::function<void(TFormEditOutdir*)> run, meanwhile;
  } cases[] = {
      {"copies of the changed files in a working folder, the page set to keep none",
       [&](TFormEditOutdir* d) {
         ChooseItem(d->cmbRegWork, RegWorkToSourceDir);
         check(d->cbRenameFile, false);
         check(d->cbSaveCopy, true);
         TypeOver(d->edRabdir, work);
         QTest::mouseClick(d->rgContDirButtons->button(ContDirChangedFiles), Qt::LeftButton, {}, QPoint(6, 6));
       },
       [&](TFormEditOutdir* d) { check(d->cbSaveCopy, false); }},
      {"results renamed to .new, the page set to write over the inputs",
       [&](TFormEditOutdir* d) {
         ChooseItem(d->cmbRegWork, RegWorkToSourceDir);
         check(d->cbSaveCopy, false);
         check(d->cbRenameFile, true);
         check(d->cbFileRen, true);
         TypeOver(d->edExtrRen, "new");
         TypeOver(d->edPostNameRen, "");
       },
       [&](TFormEditOutdir* d) { check(d->cbRenameFile, false); }},
  };
  const auto fresh = [&] {
    fs::remove_all(ToFsPath(base));
    fs::remove_all(ToFsPath(work));
    for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt", "под/e.txt", "под/f.txt"}) Put(base + f, "кот\r\nкот\r\nкот\r\n");
    std::remove(PauseState(0).c_str());
    TestUi().Clear();
  };
  const auto trees = [&] { return std::make_pair(ReadTree(base), ReadTree(work)); };
  const auto allFiles = [](TFormEditControl2* d) { Press(d->sbRun4); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w->pcComplexEdit->setCurrentIndex(0);
    TypeInputFolderByHand(w, 0, base);
    outdir(c.run);
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", "кот", "кот2", ""});
    w->SetTaskTable(t);
    ChooseItem(w->cmbInpcode_0, InCodeWin);
    fresh();
    ASSERT_TRUE(BeginWithPresses(w, 0, allFiles));
    const auto whole = trees();
    fresh();
    ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) {
      Press(d->sbRun1);
      Press(d->bbAbort);
    }));
    ASSERT_TRUE(FileExists(PauseState(0))) << "the run was not paused";
    outdir(c.meanwhile);
    TestUi().Clear();
    ASSERT_TRUE(ContinueWithPresses(w, 0, [](TFormEditControl2* d) {
      EscKeys().DoAtEvents(4, [] { EscKeys().PressEsc(); });
      Press(d->sbRun4);
    }));
    EscKeys().CancelEscToCome();
    EXPECT_NE(trees(), whole) << "the Esc came after the last file";
    ASSERT_EQ(PauseStandingOf(0), TPauseStanding::Open) << "the stopped continue left no pause";
    TestUi().Clear();
    ASSERT_TRUE(ContinueWithPresses(w, 0, allFiles));
    EXPECT_EQ(trees(), whole);
  }
}

TEST_F(ContinueAsItsRun, AContinueConvertsAndReadsWithItsRunsCodesAndCase) {
  struct TCase {
    const char* name;
    int page;
    QComboBox* box;  // the box the user changes during the pause
    int item;        // to this item
    int inputCode = InCodeWin;  // the code page's input as the run began
  } cases[] = {
      {"Windows-1251 to KOI8-R continued with the page set to DOS", 1, w->cmbOutcode_1, OutCodeDos},
      {"\"Auto\" to KOI8-R continued with the page's input set to DOS", 1, w->cmbInpcode_1, InCodeDos, InCodeAuto},
      {"upper case continued with the page set to lower", 2, w->cmbWork_2, CaseToLower},
      {"a Windows-1251 context run continued with the page's input set to KOI8-R", 0, w->cmbInpcode_0, InCodeKoi},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    automatic = c.inputCode == InCodeAuto;
    SetUpPage(c.page, c.inputCode);
    const TTree whole = Whole(c.page);
    ASSERT_NE(whole.at("b.txt"), inputs.at("b.txt"));
    BeginAndPause(c.page);
    ChooseItem(c.box, c.item);
    TestUi().Clear();
    AnswerAutoQuestions();
    ASSERT_TRUE(ContinueWithPresses(w, c.page, [](TFormEditControl2* d) { Press(d->sbRun4); }));
    EXPECT_EQ(ReadTree(out), whole);
    EXPECT_EQ(c.box->currentIndex(), c.item) << "the page's box was not left as the user set it";
  }
}

// What a user can change of a control, and changes back: a box ticked or not, an item chosen
// (typed, in a box of one item), a text typed, the context table's replacement.
struct TControlState {
  QWidget* control = nullptr;
  bool checked = false;
  int item = -1;
  std::string text{};
  ContextTable table{};
};

TControlState StateOf(TFormComplexEdit* w, QWidget* c) {
  TControlState s{c};
  if (auto* box = qobject_cast<QAbstractButton*>(c)) s.checked = box->isChecked();
  if (auto* box = qobject_cast<QComboBox*>(c)) {
    s.item = box->currentIndex();
    s.text = FromQt(box->currentText());
  }
  if (auto* edit = qobject_cast<QLineEdit*>(c)) s.text = FromQt(edit->text());
  if (qobject_cast<QTableWidget*>(c)) s.table = w->TaskTable();
  return s;
}

void Click(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2)); }

// The control set as the user sets it to state, or (other) to something else than it holds.
void SetControl(TFormComplexEdit* w, const TControlState& state, bool other, const std::string& otherFolder) {
  QWidget* c = state.control;
  if (auto* box = qobject_cast<QAbstractButton*>(c)) {
    if (box->isChecked() != (other ? !state.checked : state.checked)) Click(box);
  } else if (auto* box = qobject_cast<QComboBox*>(c)) {
    if (box->count() > 1) {
      const int item = other ? (state.item + 1) % box->count() : state.item;
      if (box->currentIndex() != item) ChooseItem(box, item);
    }
    if (box->isEditable() && (other ? box->count() <= 1 : FromQt(box->currentText()) != state.text))
      TypeOver(box, other ? "*.dat" : state.text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
    std::string text = state.text;
    if (other) {
      const bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
      text = text.find('/') != std::string::npos ? otherFolder : number ? std::to_string(std::stoi(text) + 1) : text + "x";
    }
    if (FromQt(edit->text()) != text) TypeOver(edit, text);
  } else if (qobject_cast<QTableWidget*>(c)) {
    ContextTable t = state.table;
    if (other)
      for (ContextRow& row : t.Rows) row.Replace += "3";
    w->SetTaskTable(t);
  }
}

// The controls of a window a user changes: the boxes, choices, fields and tables it shows enabled.
std::vector<QWidget*> ChangeableControls(QWidget* window) {
  std::vector<QWidget*> controls;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    const bool kind = qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QComboBox*>(c) ||
                      qobject_cast<QTableWidget*>(c) ||
                      (qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c->parentWidget()) &&
                       !qobject_cast<QAbstractSpinBox*>(c->parentWidget()));
    if (kind && c->isEnabled() && c->isVisibleTo(window)) controls.push_back(c);
  }
  return controls;
}

// Every control of each page's tab (the children of the tab, whatever they are), and every field
// of its "Параметры" window, changed between the pause and the continue: the continue writes what
// the run without a pause writes, byte for byte, and the inputs stay. The controls go in groups,
// one continue each: the boxes, the choices, the fields and the table, each group changed again
// and again until no control of it that a change enabled is left as it was; then every control,
// those no group changed first (one a change before it disabled); and the "Параметры" window's.
// A control changed during the pause, the input folder and the masks too, is one the paused run
// read at its start.
TEST_F(ContinueAsItsRun, AContinueRunsAsItsRunWhicheverControlOfThePageChangedMeanwhile) {
  const std::string other = root + "другие/";
  const auto allFiles = [](TFormEditControl2* d) { Press(d->sbRun4); };
  const auto name = [](QWidget* c) { return FromQt(c->objectName()); };
  for (const int page : {0, 1, 2}) {
    SCOPED_TRACE("page " + std::to_string(page));
    SetUpPage(page);
    const TTree whole = Whole(page);
    QWidget* tab = w->pcComplexEdit->widget(page);
    std::set<std::string> seen, covered;
    // The continue after the controls a group takes were changed during the pause; the page is
    // set back after it.
    const auto continueChanged = [&](const char* what, const std::function<int(QWidget*)>& rank) {
      SCOPED_TRACE(what);
      fs::remove_all(ToFsPath(other));
      Put(other + "x.txt", "кот\r\n");
      BeginAndPause(page);
      std::vector<TControlState> done;
      std::set<std::string> changed;
      for (bool more = true; more;) {
        more = false;
        std::vector<QWidget*> controls = ChangeableControls(tab);
        for (QWidget* c : controls) seen.insert(name(c));
        std::stable_sort(controls.begin(), controls.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
        for (QWidget* c : controls) {
          if (rank(c) < 0 || changed.count(name(c)) || !c->isEnabled() || !c->isVisibleTo(tab)) continue;
          done.push_back(StateOf(w, c));
          SetControl(w, done.back(), true, other);
          changed.insert(name(c));
          more = true;
        }
      }
      TestUi().Clear();
      ASSERT_TRUE(ContinueWithPresses(w, page, allFiles));
      for (auto s = done.rbegin(); s != done.rend(); ++s) SetControl(w, *s, false, other);
      std::string list;
      for (const std::string& n : changed) list += n + " ";
      EXPECT_EQ(ReadTree(out), whole) << "changed during the pause: " << list;
      EXPECT_EQ(ReadTree(in), inputs) << "changed during the pause: " << list;
      covered.insert(changed.begin(), changed.end());
      SetUpPage(page);
    };
    const auto kind = [](QWidget* c) { return qobject_cast<QAbstractButton*>(c) ? 0 : qobject_cast<QComboBox*>(c) ? 1 : 2; };
    const char* const groups[] = {"the boxes", "the choices", "the fields and the table"};
    for (int k = 0; k < 3; ++k) continueChanged(groups[k], [&](QWidget* c) { return kind(c) == k ? 0 : -1; });
    // Every control, those not changed yet first, until none is left that a change made available.
    for (size_t left = 0; !std::includes(covered.begin(), covered.end(), seen.begin(), seen.end());) {
      std::vector<std::string> rest;
      std::set_difference(seen.begin(), seen.end(), covered.begin(), covered.end(), std::back_inserter(rest));
      ASSERT_NE(rest.size(), left) << "no change makes " << rest.front() << " available";
      left = rest.size();
      continueChanged("every control", [&](QWidget* c) { return covered.count(name(c)) ? 1 : 0; });
    }
    // The "Параметры" window's every control set otherwise, and set back after the continue.
    fs::remove_all(ToFsPath(other));
    Put(other + "x.txt", "кот\r\n");
    BeginAndPause(page);
    std::vector<TControlState> states;
    const auto outdir = [&](bool otherwise) {
      ModalDriver modal;
      modal.Then([&](QWidget* window) {
        auto* d = qobject_cast<TFormEditOutdir*>(window);
        ASSERT_NE(d, nullptr);
        if (otherwise) {
          for (QWidget* c : ChangeableControls(d)) {
            states.push_back(StateOf(w, c));
            SetControl(w, states.back(), true, other);
          }
        } else {
          for (auto s = states.rbegin(); s != states.rend(); ++s) {
            s->control = d->findChild<QWidget*>(s->control->objectName());
            if (s->control) SetControl(w, *s, false, other);
          }
        }
        QTest::mouseClick(d->bbRun, Qt::LeftButton);
      });
      Press(Named<QPushButton>(w, "bbOutdir_" + std::to_string(page)));
      EXPECT_EQ(modal.Left(), 0u);
    };
    outdir(true);
    ASSERT_FALSE(states.empty());
    TestUi().Clear();
    ASSERT_TRUE(ContinueWithPresses(w, page, allFiles));
    outdir(false);
    EXPECT_EQ(ReadTree(out), whole) << "the Параметры window changed during the pause";
    EXPECT_EQ(ReadTree(in), inputs) << "the Параметры window changed during the pause";
    SetUpPage(page);
  }
}

TEST_F(ContinueAsItsRun, AContinueWhoseOutputFolderHasGoneSaysSoBeforeWritingAnything) {
  SetUpPage(0);
  Fresh(0);
  // a.txt to its end, then the pause at the find of b.txt: the output folder holds a.txt.
  ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) {
    Press(d->sbRun2);
    Press(d->bbAbort);
  }));
  ASSERT_TRUE(FileExists(out + "a.txt"));
  fs::remove_all(ToFsPath(out));
  TestUi().Clear();
  ModalDriver modal;
  QTest::mouseClick(w->bbContinue_0, Qt::LeftButton);
  EXPECT_EQ(modal.Unexpected(), 0) << "a window came";
  EXPECT_TRUE(TestUi().Texts("ask").empty()) << TestUi().Texts("ask").front();
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Продолжение редактирования невозможно:\r\nкаталог записи приостановленного сеанса не найден\r\n" +
                  out.substr(0, out.size() - 1)});
  EXPECT_FALSE(fs::exists(ToFsPath(out)));
  EXPECT_EQ(ReadTree(in), inputs);
}

// The page of a script: the context page ("кот" -> "кот2" by the query file) or the code page
// (Windows-1251 to outCode) over the folder in, writing a copy of its tree into out or (inPlace)
// back into in with ".bak" files.
Lines ScriptPage(int page, const std::string& in, const std::string& out, bool inPlace, int outCode,
                 const std::string& query) {
  const std::string target = inPlace ? in : out;
  Lines s;
  if (page == 0)
    s = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
         "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt", "/5/искать в подкаталогах (признак): 1",
         "/7/режим замены (индекс): 1", "/8/входная кодировка (индекс): 0", "/9/выходной каталог: " + target,
         "/15/файл запроса: " + query};
  else
    s = {"#[ЗАМЕНА КОДОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
         "/3/входной каталог: " + in, "/4/шаблоны входных файлов: *.txt", "/5/искать в подкаталогах (признак): 1",
         "/6/использовать таблицу перекодировки (признак): 0", "/7/режим замены (индекс): 1",
         "/8/выходной каталог: " + target, "/9/рабочий каталог: ", "/10/только протокол (признак): 0",
         "/13/входная кодировка (индекс): 0", "/14/выходная кодировка (индекс): " + std::to_string(outCode)};
  s.insert(s.end(), {"[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]",
                     std::string("/1/запись измененных файлов (индекс): ") + (inPlace ? "1" : "0"),
                     "/2/выходной каталог: " + target, "/3/сохранять копии (признак): 0", "/4/рабочий каталог: " + out,
                     "/5/создать дерево исходного каталога (признак): 1"});
  return s;
}

TEST(ContinueAsItsRunAfterARestart, AReplayedContinueWritesWhereAndAsItsRunWrote) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string home = tmp.path().toStdString() + "/";
  const std::string in = home + "тексты/", out = home + "вывод/", query = home + "query.txt";
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  t.Rows.push_back({"1", "кот", "кот2", ""});
  ASSERT_TRUE(SaveContextTable(t, query, false).Ok());
  const TTree inputs = {{"a.txt", "кот и кот\r\n"}, {"b.txt", "кот\r\n"}, {"под", "<dir>"}, {"под/c.txt", "кот кот\r\n"}};
  const auto replay = [&](const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    Put(home + "script.txt", bytes);
    const TCommandLineReplay r = RunCommandLineScript(tmp.path(), "script.txt");
    EXPECT_TRUE(r.finished && r.rc == 0) << r.err << Get(home + "_protscr.txt");
  };
  const struct {
    const char* name;
    int page;
    const char* begin;  // the run's steps to its pause
    bool inPlace;       // the page of the continue writes back into the source folder
    int outCode;        // the code page of the continue's page (the run's is KOI8-R)
  } cases[] = {
      {"the context page set to write in place", 0, ">НАЧАТЬ: 11: 3", true, OutCodeKoi},
      {"the code page's output set to DOS", 1, ">НАЧАТЬ: 3", false, OutCodeDos},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fresh = [&] {
      fs::remove_all(ToFsPath(in));
      fs::remove_all(ToFsPath(out));
      for (const auto& [name, bytes] : inputs)
        if (bytes != "<dir>") Put(in + name, bytes);
    };
    fresh();
    Lines whole = ScriptPage(c.page, in, out, false, OutCodeKoi, query);
    whole.push_back(">НАЧАТЬ: 14");
    replay(whole);
    const TTree want = ReadTree(out);
    ASSERT_EQ(want.size(), 4u);
    fresh();
    Lines paused = ScriptPage(c.page, in, out, false, OutCodeKoi, query);
    paused.push_back(c.begin);
    replay(paused);
    ASSERT_TRUE(fs::exists(ToFsPath(home + "_Ecntx" + std::to_string(c.page) + ".bnr"))) << "the run was not paused";
    Lines resumed = ScriptPage(c.page, in, out, c.inPlace, c.outCode, query);
    resumed.insert(resumed.end(),
                   {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0", ">ПРОДОЛЖИТЬ: 14"});
    replay(resumed);
    EXPECT_EQ(ReadTree(in), inputs);
    EXPECT_EQ(ReadTree(out), want);
  }
  // The paused run's output folder removed before the replayed continue: it says so and writes
  // nothing, also not back into the source folder its page names now.
  {
    fs::remove_all(ToFsPath(in));
    fs::remove_all(ToFsPath(out));
    for (const auto& [name, bytes] : inputs)
      if (bytes != "<dir>") Put(in + name, bytes);
    Lines paused = ScriptPage(0, in, out, false, OutCodeKoi, query);
    paused.push_back(">НАЧАТЬ: 12: 3");
    replay(paused);
    ASSERT_TRUE(fs::exists(ToFsPath(out + "a.txt")));
    fs::remove_all(ToFsPath(out));
    Lines resumed = ScriptPage(0, in, out, true, OutCodeKoi, query);
    resumed.insert(resumed.end(),
                   {"[ПРОДОЛЖЕНИЕ РЕДАКТИРОВАНИЯ]", "/1/начало редактирования (индекс): 0", ">ПРОДОЛЖИТЬ: 14"});
    std::string bytes;
    for (const std::string& line : resumed) bytes += line + "\r\n";
    Put(home + "script.txt", bytes);
    const TCommandLineReplay r = RunCommandLineScript(tmp.path(), "script.txt");
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_NE(r.rc, 0) << "a replay that wrote nothing ended as done";
    EXPECT_NE(r.err.find(Cp1251ToUtf8("каталог записи приостановленного сеанса не найден")), std::string::npos) << r.err;
    EXPECT_EQ(ReadTree(in), inputs);
    EXPECT_FALSE(fs::exists(ToFsPath(out)));
  }
}

}  // namespace

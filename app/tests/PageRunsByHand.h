#pragma once
// Runs of the pages 0 to 2 made in the page-block window as the user makes them, for the tests
// of the whole program: the page set up by hand (the input typed, "Параметры" set in the
// output-directory window), what a run leaves (the output tree, the protocol without its dates),
// and the user's Esc as the window build's UI port hears it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "app/Registration.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
#include "foundation/testing/ModalDriver.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormTest.h"
#include "pageblock/RunDriver.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunOptions.h"

// A folder's files by their paths below it (Windows-1251), with their bytes.
using TTree = std::map<std::string, std::string>;

inline TTree ReadTree(const std::string& root) {
  namespace fs = std::filesystem;
  TTree tree;
  std::error_code ec;
  const fs::path base = ToFsPath(root);
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    std::string rel;
    if (!FromFsPath(it->path().lexically_relative(base), rel)) rel = "?";
    tree[rel] = it->is_directory() ? std::string("<dir>") : Get(root + rel);
  }
  return tree;
}

// A protocol without what differs from run to run: its date lines and the statistics' time
// column (the last number of a line, with a decimal comma).
inline std::vector<std::string> Undated(const std::string& protocol) {
  std::vector<std::string> out;
  for (std::string line : SplitLines(protocol)) {
    if (line.rfind("*** ", 0) == 0) continue;
    const size_t blank = line.rfind(' ');
    if (blank != std::string::npos && line.find(',', blank) != std::string::npos) line.erase(blank);
    out.push_back(line);
  }
  return out;
}

template <class T>
T* Named(QWidget* w, const std::string& name) {
  T* child = w->findChild<T*>(QString::fromLatin1(name.c_str()));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// A drop-down item picked by the user.
inline void ChooseItem(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// Typed key by key over what the field held; letters beyond ASCII come as the keyboard layout
// sends them, as text.
inline void TypeOver(QWidget* field, const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->clear();
  if (auto* box = qobject_cast<QComboBox*>(field)) {
    box->clearEditText();
    field = box->lineEdit();
  }
  for (const QChar ch : ToQt(text)) {
    if (ch.unicode() < 128)
      QTest::keyClick(field, ch.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// The tab "Создание списков" clicked, its input folder typed, every name of every subfolder: its
// "Создать" builds the left list of the tree.
inline void SetUpListBuildByHand(TFormComplexEdit* w, const std::string& tree) {
  QTabBar* bar = w->pcComplexEdit->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w->pcComplexEdit->indexOf(w->tsListFile)).center());
  ASSERT_EQ(w->pcComplexEdit->currentWidget(), w->tsListFile);
  ChooseItem(w->cmbListSourse_3, 0);
  TypeOver(w->edInpdir_3, tree);
  TypeOver(w->cmbInpfile_3, "*.*");
  if (!w->cbSubDir_3->isChecked()) QTest::mouseClick(w->cbSubDir_3, Qt::LeftButton, {}, QPoint(4, w->cbSubDir_3->height() / 2));
  ASSERT_TRUE(w->cbSubDir_3->isChecked());
}

// Page 0..2 set by hand to walk the folder in (subfolders too, the files "*.txt") into an output
// folder, which "Параметры" sets.
inline void TypeInputFolderByHand(TFormComplexEdit* w, int page, const std::string& in) {
  const std::string n = "_" + std::to_string(page);
  ChooseItem(Named<QComboBox>(w, "cmbInpText" + n), InputFromDirectory);
  ChooseItem(Named<QComboBox>(w, "cmbOutText" + n), OutputToDirectory);
  TypeOver(Named<QLineEdit>(w, "edInpdir" + n), in);
  TypeOver(Named<QComboBox>(w, "cmbInpfile" + n), "*.txt");
  auto* subdirs = Named<QCheckBox>(w, "cbSubdir" + n);
  if (!subdirs->isChecked()) QTest::mouseClick(subdirs, Qt::LeftButton, {}, QPoint(4, subdirs->height() / 2));
  ASSERT_TRUE(subdirs->isChecked());
}

// Page 0..2 set by hand to walk the folder in (subfolders too, the files "*.txt") and write into
// out, through "Параметры" in working mode with the source folder's tree.
inline void SetUpPageByHand(TFormComplexEdit* w, int page, const std::string& in, const std::string& out,
                            ModalDriver& modal) {
  const std::string n = "_" + std::to_string(page);
  TypeInputFolderByHand(w, page, in);
  modal.Then([out](QWidget* window) {
    auto* d = qobject_cast<TFormEditOutdir*>(window);
    ASSERT_NE(d, nullptr);
    ChooseItem(d->cmbRegWork, RegWorkToWorkDir);
    TypeOver(d->edRabdir, out);
    if (!d->cbStructDir->isChecked()) QTest::mouseClick(d->cbStructDir, Qt::LeftButton, {}, QPoint(4, 6));
    QTest::mouseClick(d->bbRun, Qt::LeftButton);
  });
  QTest::mouseClick(Named<QPushButton>(w, "bbOutdir" + n), Qt::LeftButton);
  EXPECT_EQ(FromQt(Named<QLineEdit>(w, "edOutdir" + n)->text()), out);
}

// Page 0..2's "Параметры" set by hand to write back into the source folder: with a copy of each
// changed file in copies, or (copies empty) with a ".bak" beside it.
inline void SetInPlaceByHand(TFormComplexEdit* w, int page, const std::string& copies) {
  ModalDriver modal;
  modal.Then([copies](QWidget* window) {
    auto* d = qobject_cast<TFormEditOutdir*>(window);
    ASSERT_NE(d, nullptr);
    ChooseItem(d->cmbRegWork, RegWorkToSourceDir);
    if (d->cbSaveCopy->isChecked() != !copies.empty()) QTest::mouseClick(d->cbSaveCopy, Qt::LeftButton);
    if (!copies.empty()) {
      TypeOver(d->edRabdir, copies);
      QTest::mouseClick(d->rgContDirButtons->button(ContDirChangedFiles), Qt::LeftButton, {}, QPoint(6, 6));
    }
    QTest::mouseClick(d->bbRun, Qt::LeftButton);
  });
  QTest::mouseClick(Named<QPushButton>(w, "bbOutdir_" + std::to_string(page)), Qt::LeftButton);
  EXPECT_EQ(modal.Left(), 0u);
}

// The context page set by hand to replace "кот" by "кот2" (Windows-1251) in the files of the folder
// in and its subfolders, in place with ".bak" backups.
inline void SetUpContextInPlaceByHand(TFormComplexEdit* w, const std::string& in) {
  w->pcComplexEdit->setCurrentIndex(0);
  TypeInputFolderByHand(w, 0, in);
  SetInPlaceByHand(w, 0, "");
  ContextTable t = w->TaskTable();
  t.Rows.assign(1, {"1", "кот", "кот2", ""});
  w->SetTaskTable(t);
  ChooseItem(w->cmbInpcode_0, 0);  // Windows-1251
}

// The events of a run as a run of the program mostly hears a stop (on): the table's walk looks at
// them at each row, the line cycle (nearly) never; or (off) as the tests' runs do, at every line.
inline void StopsHeardByTheWalk(bool on) {
  SetRunEventInterval(on ? std::chrono::milliseconds(std::chrono::hours(1)) : std::chrono::milliseconds(0));
  SetLineEventInterval(std::chrono::milliseconds(on ? 0 : 50));
}

// What a continue of the context page (SetUpContextInPlaceByHand) stopped inside the big file
// "c.txt" of the folder in leaves: that file and the next ("d.txt") as they were, and the pause
// standing to be continued.
inline void ExpectAPauseOfTheRest(const std::string& in, const std::string& big, const std::string& stoppedIn) {
  ASSERT_EQ(stoppedIn, "c.txt");
  EXPECT_TRUE(Get(in + "c.txt") == big) << "the stopped file was written";
  EXPECT_EQ(Get(in + "d.txt"), "кот\r\n");
  ASSERT_EQ(PauseStandingOf(0), TPauseStanding::Open) << "the stopped continue left no pause";
}

// The name of page 0..2's "Продолжить".
inline std::string ContinueButtonName(int page) { return page == 2 ? "bbContinue1_2" : "bbContinue_" + std::to_string(page); }

// "Продолжить" of page 0..2 pressed as the user does: every question taken as the queued answers
// say (their defaults when none), the continuation dialog taken as it comes, and the run-step
// dialog pressed so (a run the presses leave waiting is ended with "Закончить"). False when the
// continuation dialog did not come.
inline bool ContinueWithPresses(TFormComplexEdit* w, int page, const std::function<void(TFormEditControl2*)>& presses) {
  ModalDriver modal;
  modal.Then([](QWidget* d) {
    auto* c = qobject_cast<TFormEditContinue*>(d);
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c->bbOk, Qt::LeftButton);
  });
  modal.Then([presses](QWidget* d) {
    auto* step = qobject_cast<TFormEditControl2*>(d);
    ASSERT_NE(step, nullptr);
    presses(step);
    if (step->isVisible()) QTest::mouseClick(step->bbCancel, Qt::LeftButton);
  });
  QTest::mouseClick(Named<QPushButton>(w, ContinueButtonName(page)), Qt::LeftButton);
  EXPECT_EQ(modal.Unexpected(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return modal.Left() < 2;
}

// The user's Esc as the window build's UI port hears it: the key goes to the window that has the
// keyboard (the run-step dialog's and the page block's key handlers see it, and the page block's
// handler of the application's keys while a script runs), and while the program shows the
// hourglass the port keeps it until a run forgets it. The queued answers work as in TestUi().
class TEscKeyPort : public QueuedUiPort {
 public:
  // Esc pressed now.
  void PressEsc() {
    if (IsBusy()) latched_ = true;
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* target = modal ? (modal->focusWidget() ? modal->focusWidget() : modal) : QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (target) QTest::keyClick(target, Qt::Key_Escape);
  }
  // What the user does as the program makes its n-th Esc check from now (during a step, a walk
  // or a replay, wherever that check falls): Esc pressed, or another action.
  void PressEscAt(int checksFromNow) {
    DoAt(checksFromNow, [this] { PressEsc(); });
  }
  void DoAt(int checksFromNow, std::function<void()> action) {
    actAt_ = escChecks + checksFromNow;
    action_ = std::move(action);
  }
  bool EscPressed() override {
    ++escChecks;
    if (actAt_ >= 0 && escChecks >= actAt_) {
      actAt_ = -1;
      const std::function<void()> action = std::move(action_);
      if (action) action();
    }
    // The window build's Esc check lets the window's events through as well.
    EventsLetThrough();
    return latched_;
  }
  void ResetEsc() override { latched_ = false; }
  // What the user does as the program lets its window events through for the n-th time from now
  // (where a click of the window build lands: at an Esc check, between the lines and passes of a
  // step, or as a file's result is put in place).
  void DoAtEvents(int eventsFromNow, std::function<void()> action) {
    eventsAt_ = events + eventsFromNow;
    eventsAction_ = std::move(action);
  }
  void ProcessEvents() override { EventsLetThrough(); }
  // What was still to come is not done after all (its run ended before the check).
  void CancelEscToCome() { actAt_ = eventsAt_ = -1; }

  int events = 0;

 private:
  void EventsLetThrough() {
    ++events;
    if (eventsAt_ >= 0 && events >= eventsAt_) {
      eventsAt_ = -1;
      const std::function<void()> action = std::move(eventsAction_);
      if (action) action();
    }
  }
  bool latched_ = false;
  int actAt_ = -1;
  std::function<void()> action_;
  int eventsAt_ = -1;
  std::function<void()> eventsAction_;
};

// The port of the test, made the program's.
inline TEscKeyPort& EscKeys() {
  if (auto* p = dynamic_cast<TEscKeyPort*>(&Ui())) return *p;
  SetUiPort(std::make_unique<TEscKeyPort>());
  return dynamic_cast<TEscKeyPort&>(Ui());
}

// A page of the script window chosen by a click on its tab (0 recording, 1 replay), and on it the
// system script file "_tabscr.tab" chosen in its box with the arrow key.
inline void ChooseSystemScriptFile(TFormScriptEdit* f, int page) {
  QTabBar* bar = f->pcScript->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  QComboBox* box = page == 0 ? f->cmbOutscr : f->cmbInpscr;
  box->setFocus();
  box->setCurrentIndex(0);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(FromQt(box->currentText()), "Системный файл");
}

// The script in the file replayed from the script window as the user does it: the file put into
// the system script file, the window opened by the script button, "Системный файл" chosen on its
// replay page, the script loaded, during() done, and "Выполнить сценарий" pressed. Under the
// window build's own port, boxes answers the modal windows the replay opens, one each in order;
// the result is the number of those that opened with no answer left (each cancelled).
inline int ReplayInScriptWindow(TFormComplexEdit* w, const std::string& script, const std::function<void()>& during,
                                 const std::vector<ModalDriver::Action>& boxes = {}) {
  Put(ProgramFile("_tabscr.tab"), Get(script));
  ModalDriver modal;
  modal.Then([during](QWidget* d) {
    auto* f = qobject_cast<TFormScriptEdit*>(d);
    ASSERT_NE(f, nullptr);
    ChooseSystemScriptFile(f, 1);
    QTest::mouseClick(f->bbLoadscr, Qt::LeftButton);
    if (during) during();
    QTest::mouseClick(f->bbRunexc, Qt::LeftButton);
  });
  for (const ModalDriver::Action& box : boxes) modal.Then(box);
  QTest::mouseClick(w->sbScript, Qt::LeftButton);
  EXPECT_EQ(modal.Left(), 0u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return modal.Unexpected();
}

// "Начать" of page 0..2; the run-step dialog, at its first show, gets the presses, and a run the
// presses leave waiting is ended with "Закончить". False when the dialog did not come (nothing
// was found).
inline bool BeginWithPresses(TFormComplexEdit* w, int page, const std::function<void(TFormEditControl2*)>& presses) {
  ModalDriver modal;
  modal.Then([presses](QWidget* d) {
    auto* step = qobject_cast<TFormEditControl2*>(d);
    ASSERT_NE(step, nullptr);
    presses(step);
    if (step->isVisible()) QTest::mouseClick(step->bbCancel, Qt::LeftButton);
  });
  QTest::mouseClick(Named<QPushButton>(w, "bbBegin_" + std::to_string(page)), Qt::LeftButton);
  EXPECT_EQ(modal.Unexpected(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return modal.Left() == 0;
}

// The page-block window shown over an empty settings file with the program's whole wiring, for
// the tests of whole runs: each test a folder of its own (root), the user's Esc through
// TEscKeyPort, and the run looking for Esc at every line, so that a press falls inside a step.
// Every window goes at the end.
class TPageBlockRunsTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string root;  // with a trailing "/"
  TFormComplexEdit* w = nullptr;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path().toStdString() + "/";
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), ""));
    for (const char* f : {"_protoc.txt", "_oldprot.txt", "_protscr.txt", "_tabscr.tab"}) std::remove(ProgramFile(f).c_str());
    RegisterKorvixParts();
    ConfigMode = "ALL";
    SetRunEventInterval(std::chrono::milliseconds(0));
    EscKeys();
    w = GetFormComplexEdit();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  void TearDown() override {
    ScriptRecording = ScriptRunning = false;
    if (FormScriptEdit) FormScriptEdit->done(mrAbort);
    delete FormTest;
    delete FormComplexEdit;
    delete FormEditControl2;
    delete FormEditOutdir;
    FreeContinuationDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeEditRec();
    SetRunEventInterval(std::chrono::milliseconds(50));
  }
};

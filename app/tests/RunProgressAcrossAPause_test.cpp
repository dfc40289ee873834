// What a paused run has finished stays finished, whatever comes between the pause and the
// continue, through the page-block window as the user drives it:
//
// - "Приостановить" pressed while "Для всех файлов" runs, at each moment the program lets the
//   window's events through during the step (between the lines, between the passes over a line,
//   and as a file's result is put in place), then "Продолжить" at the paused position and "Для
//   всех файлов" again: the files edited in place, their backups and the end box are those of the
//   run without the pause, no file is edited twice, and nothing says a file changed after the
//   pause. Contexts with a copy of each changed file in a working folder, contexts without any
//   copy, and a conversion from Windows-1251 to KOI8-R with copies.
// - A self-test stepped in its run-step dialog during the pause of a user's run: its
//   "Приостановить" is refused with a word, the page's pause stays the user's, and "Продолжить"
//   goes on with the user's run as the run without the pause.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <algorithm>
#include <filesystem>

#include "PageRunsByHand.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormTest.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageContinue.h"
#include "pageblock/tests/support/SelfTestData.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Holds(const Lines& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

std::string PauseState(int page) { return ProgramFile("_Ecntx" + std::to_string(page) + ".bnr"); }

class RunProgressAcrossAPause : public TPageBlockRunsTest {
 protected:
  // Page 0 ("кот" -> "кот2", a replacement that holds what it replaces) or page 1 (Windows-1251
  // -> KOI8-R) set by hand to edit the folder in in place, with a copy of each changed file in
  // bak (no copy when bak is empty).
  void SetUpInPlace(int page, const std::string& in, const std::string& bak) {
    w->pcComplexEdit->setCurrentIndex(page);
    TypeInputFolderByHand(w, page, in);
    ModalDriver modal;
    modal.Then([bak](QWidget* window) {
      auto* d = qobject_cast<TFormEditOutdir*>(window);
      ASSERT_NE(d, nullptr);
      ChooseItem(d->cmbRegWork, RegWorkToSourceDir);
      if (d->cbSaveCopy->isChecked() != !bak.empty()) QTest::mouseClick(d->cbSaveCopy, Qt::LeftButton);
      if (!bak.empty()) {
        TypeOver(d->edRabdir, bak);
        QTest::mouseClick(d->rgContDirButtons->button(ContDirChangedFiles), Qt::LeftButton, {}, QPoint(6, 6));
      }
      QTest::mouseClick(d->bbRun, Qt::LeftButton);
    });
    QTest::mouseClick(Named<QPushButton>(w, "bbOutdir_" + std::to_string(page)), Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", "кот2", ""});
      w->SetTaskTable(t);
    } else {
      ChooseItem(w->cmbInpcode_1, InCodeWin);
      ChooseItem(w->cmbOutcode_1, OutCodeKoi);
    }
  }

  // What a run left: the input folder, the working folder, and what it told.
  struct TRun {
    TTree in, bak;
    Lines told;
    bool pressed = false;  // the pause came during the step
    bool paused = false;   // and the run was paused
  };

  // "Начать", "Для всех файлов" at the first find; with pauseAt > 0 "Приостановить" pressed as
  // the program lets events through for the pauseAt-th time during that step, then "Продолжить"
  // at the paused position and "Для всех файлов" again, where a find is left.
  TRun Run(int page, const std::string& in, const std::string& bak, int pauseAt) {
    fs::remove_all(ToFsPath(in));
    if (!bak.empty()) fs::remove_all(ToFsPath(bak));
    Put(in + "a.txt", "кот и кот\r\n");
    Put(in + "b.txt", "кот\r\n");
    Put(in + "под/c.txt", "кот кот\r\n");
    std::remove(PauseState(page).c_str());
    TestUi().Clear();
    TRun r;
    Begin(page, [&](TFormEditControl2* d) {
      if (pauseAt > 0)
        EscKeys().DoAtEvents(pauseAt, [d, &r] {
          r.pressed = true;
          QTest::mouseClick(d->bbAbort, Qt::LeftButton);
        });
      QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    EscKeys().CancelEscToCome();
    r.paused = FileExists(PauseState(page));
    if (r.paused) {
      TestUi().Clear();
      ContinueAtThePausedPosition(page, "");
    }
    r.in = ReadTree(in);
    if (!bak.empty()) r.bak = ReadTree(bak);
    r.told = TestUi().Texts("message");
    return r;
  }

  // "Продолжить" of page 0 or 1 at the paused position (the dialog offering the file named, when
  // one is), "Для всех файлов" in the run-step dialog when a find is left.
  void ContinueAtThePausedPosition(int page, const std::string& file) {
    TestUi().answers = {UiAnswer::Yes};  // "Будут восстановлены параметры редактирования ..."
    ModalDriver modal;
    modal.Then([file](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
      if (!file.empty()) {
        EXPECT_EQ(FromQt(c->edFname->text()), file);
      }
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then([](QWidget* d) { QTest::mouseClick(qobject_cast<TFormEditControl2*>(d)->sbRun4, Qt::LeftButton); });
    QTest::mouseClick(Named<QPushButton>(w, page == 0 ? "bbContinue_0" : "bbContinue_1"), Qt::LeftButton);
    EXPECT_EQ(modal.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void Begin(int page, const std::function<void(TFormEditControl2*)>& press) {
    EXPECT_TRUE(BeginWithPresses(w, page, press)) << "the run-step dialog did not come";
  }
};

TEST_F(RunProgressAcrossAPause, APausePressedDuringAStepNeverEditsAFinishedFileAgain) {
  const struct {
    const char* name;
    int page;
    bool copies;
  } cases[] = {
      {"contexts in place, changed files copied", 0, true},
      {"contexts in place without copies", 0, false},
      {"Windows-1251 to KOI8-R in place, changed files copied", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = root + std::to_string(c.page) + (c.copies ? "с" : "без") + "/";
    const std::string in = base + "тексты/", bak = c.copies ? base + "копии/" : std::string();
    SetUpInPlace(c.page, in, bak);
    const TRun whole = Run(c.page, in, bak, 0);
    ASSERT_FALSE(whole.told.empty());
    ASSERT_EQ(whole.told.back().rfind("Редакторский диалог закончен", 0), 0u) << whole.told.back();
    if (c.copies) {
      ASSERT_GE(whole.bak.size(), 3u) << "the three originals";
    }
    // Every moment of the step until the pause comes too late to stop it.
    int moments = 0;
    for (int at = 1; at < 100; ++at) {
      SCOPED_TRACE("paused at the step's events " + std::to_string(at));
      const TRun paused = Run(c.page, in, bak, at);
      if (!paused.paused) {
        // The press came after the last file was finished (or never): the run was whole.
        EXPECT_EQ(paused.in, whole.in);
        break;
      }
      ++moments;
      EXPECT_EQ(paused.in, whole.in);
      EXPECT_EQ(paused.bak, whole.bak);
      EXPECT_EQ(paused.told, whole.told);
      EXPECT_FALSE(Holds(paused.told, "изменен после приостановки"));
    }
    EXPECT_GE(moments, 6) << "the step let events through too seldom for the pause to fall everywhere";
  }
}

// A user's run (three files into an output folder) paused at its first find; "Тст", "Тест1"
// stepped in its run-step dialog, whose "Приостановить" says the self-test cannot be paused and
// leaves the test to go on; "Выйти". "Продолжить" then offers the user's paused file, asks
// nothing of another folder or masks, and writes what the run without the pause writes; the
// program's test file stays out of the user's folder.
TEST_F(RunProgressAcrossAPause, ASelfTestDuringAPauseLeavesThePauseToTheUsersRun) {
  CopySelfTestData();
  const std::string in = root + "вход/", out = root + "outctx/";
  Put(in + "a.txt", "кот и кот\r\n");
  Put(in + "b.txt", "кот\r\n");
  Put(in + "под/c.txt", "кот\r\n");
  w->pcComplexEdit->setCurrentIndex(0);
  {
    ModalDriver modal;
    SetUpPageByHand(w, 0, in, out, modal);
  }
  ContextTable t = w->TaskTable();
  t.Rows.assign(1, {"1", "кот", "пёс", ""});
  w->SetTaskTable(t);
  ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }));
  const TTree whole = ReadTree(out);
  ASSERT_EQ(whole.size(), 4u);
  fs::remove_all(ToFsPath(out));
  ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->bbAbort, Qt::LeftButton); }));
  const std::string pause = Get(PauseState(0));
  ASSERT_FALSE(pause.empty());

  TestUi().Clear();
  {
    ModalDriver modal;
    modal
        .Then([](QWidget* d) {
          auto* test = qobject_cast<TFormTest*>(d);
          ASSERT_NE(test, nullptr);
          QTest::mouseClick(test->bbContextEdit[1], Qt::LeftButton);
          QTest::mouseClick(test->bbCancelTest, Qt::LeftButton);
        })
        .Then([](QWidget* s) {
          auto* dialog = qobject_cast<TFormEditControl2*>(s);
          ASSERT_NE(dialog, nullptr);
          QTest::mouseClick(dialog->bbAbort, Qt::LeftButton);
          EXPECT_TRUE(dialog->isVisible());
          QTest::mouseClick(dialog->sbRun4, Qt::LeftButton);
        });
    QTest::mouseClick(w->bbTest, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_TRUE(Holds(TestUi().Texts("message"), "Сеанс тестирования нельзя приостановить")) << "the refusal was not told";
  EXPECT_EQ(Get(PauseState(0)), pause);

  w->pcComplexEdit->setCurrentIndex(0);
  const std::string masks = FromQt(w->cmbInpfile_0->currentText());
  TestUi().Clear();
  ContinueAtThePausedPosition(0, "a.txt");
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u) << TestUi().Texts("ask").back();
  EXPECT_EQ(ReadTree(out), whole);
  EXPECT_EQ(FromQt(w->cmbInpfile_0->currentText()), masks);
}

}  // namespace

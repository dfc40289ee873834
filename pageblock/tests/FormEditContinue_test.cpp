// The continuation dialogs: where a paused run resumes (the paused file, or one chosen from the
// changed files), which patterns and which protocol, chosen with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/EditRec.h"
#include "foundation/ModalResult.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormListChangeFiles.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class ContinueDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedState(); }
  void TearDown() override {
    FreeContinuationDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeEditRec();
  }
  // Runs f as soon as the next modal window is up.
  static void WhenShown(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }
  static std::string Field() { return FromQt(FormEditContinue->edFname->text()); }
  // The request of a paused run in base with the three changed files.
  TContinueRequest Request(const std::string& base, const std::string& paused) const {
    TContinueRequest r;
    r.InputField = r.BaseDir = base;
    r.Masks = "*.txt";
    r.PausedFile = paused;
    r.ChangedFiles = files;
    return r;
  }
  const Rows files{{"", "a.txt"}, {"Sub Dir/", "B.txt"}, {"x/", "c.txt"}};
};

TEST_F(ContinueDialogTest, TheChosenFileComesFromTheListAndGoesBackToThePausedOne) {
  TFormEditContinue* d = GetFormEditContinue();
  d->SetPausedRun("/Home/Тексты/", "Mixed*.TXT", "x/Paused.txt");
  GetFormListChangeFiles()->SetFiles("/Home/Тексты/", files);
  EXPECT_EQ(FromQt(d->lbBaseDir_2->text()), "/Home/Тексты/");  // names as they are on disk
  EXPECT_EQ(FromQt(d->lbPatt_2->text()), "Mixed*.TXT");  // masks as typed, though they match any case
  EXPECT_EQ(Field(), "x/Paused.txt");
  EXPECT_TRUE(d->edFname->isReadOnly());

  // Item 2, then "Выйти" in the list: the paused file stays.
  WhenShown([] { QTest::mouseClick(FormListChangeFiles->bbCancel, Qt::LeftButton); });
  QTest::mouseClick(d->rgEdCont->Item(ContinueAtChosenFile), Qt::LeftButton);
  EXPECT_EQ(Field(), "x/Paused.txt");

  // Item 2, the second row picked with the keyboard and chosen: its directory and name, joined.
  WhenShown([] {
    QTableWidget* grid = FormListChangeFiles->sgListFiles;
    EXPECT_EQ(FromQt(grid->item(0, 0)->text()), "ИМЯ КАТАЛОГА");
    EXPECT_EQ(FromQt(grid->item(0, 1)->text()), "ИМЯ ФАЙЛА");
    EXPECT_EQ(grid->currentRow(), 3);  // the last changed file is offered
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 2);
    QTest::mouseClick(FormListChangeFiles->bbOk, Qt::LeftButton);
  });
  QTest::mouseClick(d->rgEdCont->Item(ContinueAtChosenFile), Qt::LeftButton);
  EXPECT_EQ(Field(), "Sub Dir/B.txt");

  // Back to item 0: the paused file again.
  QTest::mouseClick(d->rgEdCont->Item(ContinueAtPausedPosition), Qt::LeftButton);
  EXPECT_EQ(Field(), "x/Paused.txt");
}

TEST_F(ContinueDialogTest, TheChoicesComeBackOnContinueAndNothingOnExit) {
  WhenShown([] {
    TFormEditContinue* d = FormEditContinue;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    // By the keyboard this time: the item focused, then Space.
    d->rgEdCont->Item(ContinueAtFileStart)->setFocus();
    QTest::keyClick(d->rgEdCont->Item(ContinueAtFileStart), Qt::Key_Space);
    QTest::mouseClick(d->rgEdPat->Item(1), Qt::LeftButton);
    QTest::mouseClick(d->bbOk, Qt::LeftButton);
  });
  const TContinueRequest request = Request("/base/", "a.txt");
  TContinueChoice choice;
  ASSERT_TRUE(AskContinuation(request, choice));
  EXPECT_EQ(choice.Start, ContinueAtFileStart);
  EXPECT_EQ(choice.Patterns, 1);
  EXPECT_EQ(choice.Protocol, 0);
  EXPECT_EQ(choice.File, "a.txt");

  // A second command finds the first choices reset; "Выйти" gives nothing.
  WhenShown([] {
    EXPECT_EQ(FormEditContinue->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
    EXPECT_EQ(FormEditContinue->rgEdPat->ItemIndex(), 0);
    QTest::mouseClick(FormEditContinue->bbCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(AskContinuation(request, choice));

  // The command ends by freeing both windows.
  FreeContinuationDialogs();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormEditContinue, nullptr);
  EXPECT_EQ(FormListChangeFiles, nullptr);
}

TEST_F(ContinueDialogTest, AFileChosenFromTheListComesBackAsTheListHoldsIt) {
  WhenShown([] {
    WhenShown([] {
      QTableWidget* grid = FormListChangeFiles->sgListFiles;
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_Up);
      QTest::mouseClick(FormListChangeFiles->bbOk, Qt::LeftButton);
    });
    QTest::mouseClick(FormEditContinue->rgEdCont->Item(ContinueAtChosenFile), Qt::LeftButton);
    QTest::mouseClick(FormEditContinue->bbOk, Qt::LeftButton);
  });
  TContinueChoice choice;
  ASSERT_TRUE(AskContinuation(Request("/Base/", "x/c.txt"), choice));
  EXPECT_EQ(choice.Start, ContinueAtChosenFile);
  EXPECT_EQ(choice.File, "Sub Dir/B.txt");  // what the dialog shows: the names as they are
  EXPECT_EQ(choice.ChosenDir, "Sub Dir/");  // what the run looks for
  EXPECT_EQ(choice.ChosenName, "B.txt");
  EXPECT_EQ(FromQt(FormListChangeFiles->lbBaseDir_2->text()), "/Base/");
}

// The title row of the changed files names no file: no key and no click makes it the row chosen,
// so "Выбрать" always takes a file (the keys stop at the first file, the mouse leaves the file
// offered).
TEST_F(ContinueDialogTest, TheTitleRowOfTheChangedFilesIsNeverChosen) {
  TFormEditContinue* d = GetFormEditContinue();
  d->SetPausedRun("/base/", "*.txt", "x/c.txt");
  GetFormListChangeFiles()->SetFiles("/base/", files);
  auto onTitle = [](QTableWidget* grid) { return grid->visualItemRect(grid->item(0, 1)).center(); };
  const struct {
    const char* name;
    std::function<void(QTableWidget*)> reach;
    const char* chosen;
  } ways[] = {
      {"Up from the first file",
       [](QTableWidget* g) {
         QTest::keyClick(g, Qt::Key_Up);
         QTest::keyClick(g, Qt::Key_Up);
         QTest::keyClick(g, Qt::Key_Up);
       },
       "a.txt"},
      {"Page Up", [](QTableWidget* g) { QTest::keyClick(g, Qt::Key_PageUp); }, "a.txt"},
      {"Ctrl+Home", [](QTableWidget* g) { QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier); }, "a.txt"},
      {"a click", [&](QTableWidget* g) { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, onTitle(g)); }, "x/c.txt"},
      {"a double click", [&](QTableWidget* g) { QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, onTitle(g)); },
       "x/c.txt"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    WhenShown([&way] {
      QTableWidget* grid = FormListChangeFiles->sgListFiles;
      ASSERT_EQ(grid->currentRow(), 3);  // the last changed file is offered
      grid->setFocus();
      way.reach(grid);
      EXPECT_GE(grid->currentRow(), 1);
      ASSERT_TRUE(FormListChangeFiles->isVisible());
      QTest::mouseClick(FormListChangeFiles->bbOk, Qt::LeftButton);
    });
    QTest::mouseClick(d->rgEdCont->Item(ContinueAtChosenFile), Qt::LeftButton);
    EXPECT_EQ(Field(), way.chosen);
    // The next way starts from the file offered.
    GetFormListChangeFiles()->SetFiles("/base/", files);
  }
  EXPECT_EQ(FromQt(FormListChangeFiles->sgListFiles->item(0, 1)->text()), "ИМЯ ФАЙЛА");
}

}  // namespace

// The output-directory window driven with keys and mouse: its two modes and their layouts, the
// checks of "Установить" with what they store in the page's section, "Выйти" restoring the stored
// values, and the option that a list input refuses.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunOptions.h"

namespace {

// The window is one shared object reached through the global FormEditOutdir, so the fixture
// isolates tests at both ends: the ini is emptied before a test, and the window is closed after
// it.
class EditOutdirWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "")); }
  void TearDown() override {
    // The pointer is null when no window is left. Objects handed to deleteLater wait for an event
    // loop, which a test body doesn't run, so the deferred deletions are flushed explicitly before
    // the next test starts.
    if (FormEditOutdir) FormEditOutdir->done(mrAbort);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window for a page, shown (not modally) as the page block shows it.
  TFormEditOutdir* Shown(const TOutdirPage& page) {
    TFormEditOutdir* d = GetFormEditOutdir();
    d->SetPage(page);
    d->show();
    // EXPECT, not ASSERT: the fatal form works only in functions returning void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
    return d;
  }
  // setCurrentIndex emits no activated signal, because Qt keeps that one for a user's choice. It
  // is raised by hand so that the window's reaction to a choice runs.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  static void Type(QLineEdit* e, const std::string& text) {
    // keyClicks adds to what the field holds, so it is cleared first. An empty text just leaves it
    // cleared, which the "no work dir" row relies on.
    e->clear();
    QTest::keyClicks(e, ToQt(text));
  }
};

TEST_F(EditOutdirWindow, WorkingAndSourceModesLayTheWindowOut) {
  TFormEditOutdir* d = Shown({0, "/data/in/", InputFromDirectory, RegimeByContent, false});
  Choose(d->cmbRegWork, RegWorkToWorkDir);
  // isHidden tells a widget's own state, whereas isVisible also depends on its parents.
  EXPECT_TRUE(d->cbSaveCopy->isHidden());
  EXPECT_TRUE(d->rgContDir->isHidden());
  EXPECT_FALSE(d->gbRabdir->isHidden());
  EXPECT_EQ(FromQt(d->gbRabdir->title()), " Рабочий каталог (для результатов) ");
  Choose(d->cmbRegWork, RegWorkToSourceDir);
  EXPECT_EQ(FromQt(d->edOutdir->text()), "/data/in/");
  EXPECT_EQ(FromQt(d->gbOutdir->title()), " Выходной каталог (устанавливается по исходному) ");
  EXPECT_TRUE(d->gbRabdir->isHidden());
  QTest::mouseClick(d->cbSaveCopy, Qt::LeftButton);
  EXPECT_FALSE(d->gbRabdir->isHidden());
  EXPECT_TRUE(d->edRabdir->isEnabled());
  EXPECT_FALSE(d->rgContDir->isHidden());
  // Renaming excludes copying: this click also unticks cbSaveCopy. gbContRen then replaces
  // rgContDir, and the directory field is disabled.
  QTest::mouseClick(d->cbRenameFile, Qt::LeftButton);
  EXPECT_FALSE(d->cbSaveCopy->isChecked());
  EXPECT_FALSE(d->edRabdir->isEnabled());
  EXPECT_FALSE(d->gbContRen->isHidden());
  EXPECT_TRUE(d->rgContDir->isHidden());
}

// Whatever the mode shows, the window holds no large empty area: the buttons follow the last
// visible group closely.
TEST_F(EditOutdirWindow, TheWindowFitsWhatItShows) {
  TFormEditOutdir* d = Shown({0, "/data/in/", InputFromDirectory, RegimeByContent, false});
  const auto check = [d](const char* when) {
    SCOPED_TRACE(when);
    // Layout changes reach the widgets through posted events, so the geometry is stale until these
    // are processed.
    QCoreApplication::processEvents();
    const QWidget* last = d->gbRabdir->isVisible() ? static_cast<QWidget*>(d->gbRabdir) : d->gbOutdir;
    // Both rectangles are relative to the parent, so the gap means something only while button and
    // group share one. bottom() is top + height - 1: a group ending at 200 and a button starting
    // at 212 give 12, which passes.
    const int gap = d->bbRun->geometry().top() - last->geometry().bottom();
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, 30);
  };
  Choose(d->cmbRegWork, RegWorkToWorkDir);
  check("working directory");
  Choose(d->cmbRegWork, RegWorkToSourceDir);
  check("source directory");
  QTest::mouseClick(d->cbSaveCopy, Qt::LeftButton);
  check("with a copy");
  QTest::mouseClick(d->cbRenameFile, Qt::LeftButton);
  check("renamed");
  Choose(d->cmbRegWork, RegWorkToWorkDir);
  // Returning to the first layout shows that no height is left over from the taller ones.
  check("working directory again");
}

// The frame writes the title in bold beside the icon and its three buttons: the window is wide
// enough for "Параметры выходного и рабочего каталогов" to be read whole, in every layout.
TEST_F(EditOutdirWindow, TheTitleIsNeverCut) {
  TFormEditOutdir* d = Shown({0, "/data/in/", InputFromDirectory, RegimeByContent, false});
  QFont bold = d->font();
  bold.setBold(true);
  const int title = QFontMetrics(bold).horizontalAdvance(d->windowTitle());
  for (const int regime : {RegWorkToWorkDir, RegWorkToSourceDir}) {
    Choose(d->cmbRegWork, regime);
    QCoreApplication::processEvents();
    // The 120 pixels are the room for the icon and the buttons: a title 330 wide needs a window of
    // at least 450.
    EXPECT_GE(d->width(), title + 120) << regime;
  }
}

TEST_F(EditOutdirWindow, ClipboardInputKeepsTheWorkingLayoutInSourceMode) {
  TFormEditOutdir* d = Shown({1, "Clipboard", InputFromClipboard, RegimeByContent, false});
  Choose(d->cmbRegWork, RegWorkToSourceDir);
  // Source mode depends on the kind of input as well as on the chosen entry, so here the choice
  // alone doesn't switch it on.
  EXPECT_FALSE(d->SourceMode());
  EXPECT_TRUE(d->cbSaveCopy->isHidden());
  EXPECT_FALSE(d->cbStructDir->isChecked()) << "no tree for a clipboard input";
}

// The rows fix how paths are compared. "/in" equals "/in/", so a trailing slash doesn't matter;
// "/in/sub/" lies inside "/in/", but "/in2/" doesn't, although it begins with the same letters.
// Working in the input directory is accepted on page 0 with the page's last flag set, and refused
// for the same flag on page 1.
TEST_F(EditOutdirWindow, ChecksOfSetAndWhatTheyStore) {
  struct Case {
    const char* what;
    TOutdirPage page;
    int regWork;
    bool copy;
    std::string rabdir;
    const char* message;  // nullptr: accepted
    int result;           // the window's result after the click (0: it stays)
  } cases[] = {
      {"no input", {0, "", 0, 1, false}, RegWorkToWorkDir, false, "/w/", "Не задан входной каталог или файл", 0},
      {"no work dir", {0, "/in/", 0, 1, false}, RegWorkToWorkDir, false, "", "Не задано имя рабочего каталога", mrRetry},
      {"work = input", {0, "/in/", 0, 1, false}, RegWorkToWorkDir, false, "/in", "Входной каталог установлен как рабочий", 0},
      {"work = input, summary", {0, "/in/", 0, 1, true}, RegWorkToWorkDir, false, "/in/", nullptr, mrOk},
      {"work = input, page 1", {1, "/in/", 0, 1, true}, RegWorkToWorkDir, false, "/in/", "Входной каталог установлен как рабочий", 0},
      {"copy = output", {0, "/in/", 0, 1, false}, RegWorkToSourceDir, true, "/in/", "Выходной и рабочий каталоги совпадают", mrRetry},
      {"copy inside input", {0, "/in/", 0, 1, false}, RegWorkToSourceDir, true, "/in/sub/",
       "Рабочий каталог является подкаталогом\r\nвходного и не может быть структурирован", 0},
      {"copy beside input", {0, "/in/", 0, 1, false}, RegWorkToSourceDir, true, "/in2/", nullptr, mrOk},
      {"working mode", {2, "/in/", 0, 1, false}, RegWorkToWorkDir, false, "/w/", nullptr, mrOk},
  };
  for (const Case& c : cases) {
    // Messages accumulate, so they are dropped here for the count below to cover this row alone.
    TestUi().Clear();
    TFormEditOutdir* d = Shown(c.page);
    Choose(d->cmbRegWork, c.regWork);
    // A click toggles, so the box must be unticked at this point, also when the previous row had
    // ticked it.
    if (c.copy) QTest::mouseClick(d->cbSaveCopy, Qt::LeftButton);
    Type(d->edRabdir, c.rabdir);
    QTest::mouseClick(d->bbRun, Qt::LeftButton);
    const auto messages = TestUi().Texts("message");
    if (c.message) {
      // Fatal because messages[0] is read next; a failure here also ends the remaining rows.
      ASSERT_EQ(messages.size(), 1u) << c.what;
      EXPECT_EQ(messages[0], c.message) << c.what;
    } else {
      EXPECT_TRUE(messages.empty()) << c.what;
    }
    EXPECT_EQ(d->isVisible(), c.result == 0) << c.what;
    // A refusal can still close the window: mrRetry comes with a message. With 0 the window stays
    // open and its result isn't looked at.
    if (c.result) {
      EXPECT_EQ(d->result(), c.result) << c.what;
    }
    if (c.result == mrOk) {
      const TOutdirOptions stored = ReadOutdirSection(c.page.Page);
      EXPECT_EQ(stored.Rabdir, c.rabdir) << c.what;
      EXPECT_EQ(stored.RegWorkInd, c.regWork) << c.what;
      // Working mode stores the typed directory twice: "/w/" becomes both Outdir and Rabdir.
      // Source mode keeps the input as Outdir, so "copy beside input" stores "/in/" and "/in2/".
      EXPECT_EQ(stored.Outdir, c.regWork == RegWorkToWorkDir ? c.rabdir : c.page.Input) << c.what;
      // Working mode hands the page only its output directory.
      EXPECT_EQ(d->edRabdir->text().isEmpty(), c.regWork == RegWorkToWorkDir) << c.what;
    }
    // Rows with result 0 leave the window open; it is hidden so that the next row shows it anew.
    d->hide();
  }
}

TEST_F(EditOutdirWindow, LeaveRestoresTheStoredValues) {
  // SaveOutdirOptions takes no page number, so page 1 is made active first. The values must be
  // stored before the window is shown, as its field is expected to start from them.
  ActivateOutdirPage(1);
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.Outdir = OutdirOptions.Rabdir = "/stored/";
  SaveOutdirOptions(false);
  TFormEditOutdir* d = Shown({1, "/in/", 0, 1, false});
  EXPECT_EQ(FromQt(d->edRabdir->text()), "/stored/");
  Type(d->edRabdir, "/changed/");
  QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  EXPECT_EQ(d->result(), mrCancel);
  EXPECT_EQ(FromQt(d->edRabdir->text()), "/stored/");
  EXPECT_EQ(ReadOutdirSection(1).Rabdir, "/stored/");
}

TEST_F(EditOutdirWindow, ATreeIsRefusedForAListInput) {
  TFormEditOutdir* d = Shown({0, "LeftList", InputFromLeftList, RegimeByFileList, false});
  Choose(d->cmbRegWork, RegWorkToWorkDir);
  // The box starts unticked so that the click is an attempt to switch the option on. From a ticked
  // box the click would simply clear it, and the next check would pass without any refusal.
  d->cbStructDir->setChecked(false);
  QTest::mouseClick(d->cbStructDir, Qt::LeftButton);
  EXPECT_FALSE(d->cbStructDir->isChecked());
  EXPECT_EQ(d->StatusText(), "Опция не может быть включена для входного текста из списков или буфера обмена");
}

}  // namespace

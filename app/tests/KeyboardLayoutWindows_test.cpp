// F12 in every window with edit lines: the keyboard layout switches between English and Russian,
// the focused "ed" line is retyped on the other layout and its window hears of the change as of
// typed keys; while the Russian map is on, keys typed into the line give Cyrillic letters, and
// the window shows the state in its title and in each of its status bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "compare/FormUpdateFile2.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "editor/FormCalend.h"
#include "editor/FormContextFormat.h"
#include "editor/FormEditHexcon.h"
#include "editor/FormFileEditOptions.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "editor/FormSentEMail.h"
#include "editor/FormThesaurus.h"
#include "editor/FormTranslateText.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormOptions.h"
#include "foundation/InputHelpers.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "lists/DirManager.h"
#include "lists/FormAbstractList.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormCallWinExec.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectList.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormUpdateArch.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormMathFormulEdit.h"

namespace {

std::string CellText(const QTableWidget* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? FromQt(item->text()) : std::string();
}

// The Russian map's mark of each status bar of the window: "" where a bar shows none.
std::vector<std::string> StatusMarks(QWidget* window) {
  std::vector<std::string> marks;
  for (QStatusBar* bar : window->findChildren<QStatusBar*>()) {
    if (bar->window() != window) continue;
    auto* mark = bar->findChild<QLabel*>(QStringLiteral("lbLayoutState"), Qt::FindDirectChildrenOnly);
    marks.push_back(mark && !mark->isHidden() ? FromQt(mark->text()) : std::string());
  }
  return marks;
}

// The pages that hold the line are brought forward, so it can take the focus.
void ShowPageOf(QWidget* control) {
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
    if (auto* pages = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
        pages && pages->indexOf(w) >= 0)
      pages->setCurrentWidget(w);
}

struct Case {
  const char* window;
  // Opens the window as its command does and gives it.
  std::function<QWidget*()> open;
  const char* edit;
  // The line takes letters from the keyboard; a number field gets its text as a paste would put
  // it there, and only its retyping is looked at.
  bool typed = true;
  // Where the window keeps what the line holds, when it keeps it elsewhere too.
  std::function<std::string()> kept = nullptr;
  // How the program frees the window, when not by closing it with Abort.
  std::function<void()> free = nullptr;
};

template <auto Accessor>
QWidget* Opened() {
  return static_cast<QWidget*>(Accessor());
}

class KeyboardLayoutWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitKorvixResources();
    InitSharedState();
    KeyboardLayoutEnglish = true;
    // Windows write their fields into the settings when they are freed.
    settingsKept_ = ReadWholeFile(ProgramFile("Korvix.ini"), settings_);
  }
  void TearDown() override {
    KeyboardLayoutEnglish = true;
    // A window a failed case left open.
    for (const auto& [window, free] : opened_) Free(window, free);
    std::error_code ec;
    if (settingsKept_)
      WriteFileAtomic(ProgramFile("Korvix.ini"), settings_);
    else
      std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
  }

  // A window freed as the program frees it, so that its form variable is cleared: by its own
  // free function, else a dialog closed with Abort; what is left goes with its destructor.
  static void Free(const QPointer<QWidget>& window, const std::function<void()>& free) {
    if (!window) return;
    if (free)
      free();
    else if (auto* dialog = qobject_cast<QDialog*>(window.data()))
      dialog->done(mrAbort);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window.data();
  }

  // One window: the line typed in the wrong layout, F12, a key typed on the Russian map, F12
  // again. The layout is English before and after, and the line gets its text back.
  void Check(const Case& c) {
    KeyboardLayoutEnglish = true;
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr);
    opened_.emplace_back(window, c.free);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* edit = window->findChild<QLineEdit*>(QLatin1String(c.edit));
    ASSERT_NE(edit, nullptr) << c.edit;
    ShowPageOf(edit);
    ASSERT_TRUE(edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) << c.edit;
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus()) << c.edit;
    const QString before = edit->text();
    edit->selectAll();
    if (c.typed) {
      QTest::keyClicks(edit, QStringLiteral("ghbdtn"));
    } else {
      edit->clear();
      edit->insert(QStringLiteral("ghbdtn"));
    }
    ASSERT_EQ(FromQt(edit->text()), "ghbdtn");
    const QString title = window->windowTitle();
    const std::vector<std::string> none = StatusMarks(window);

    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_FALSE(KeyboardLayoutEnglish);
    EXPECT_EQ(FromQt(edit->text()), "привет");
    EXPECT_EQ(window->windowTitle(), title + LayoutStateMark());
    for (const std::string& mark : StatusMarks(window)) EXPECT_EQ(mark, "[F12: русская раскладка]");
    if (c.typed) {
      QTest::keyClicks(edit, QStringLiteral("f"));
      EXPECT_EQ(FromQt(edit->text()), "привета");
    }
    if (c.kept) {
      EXPECT_EQ(c.kept(), FromQt(edit->text()));
    }

    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_TRUE(KeyboardLayoutEnglish);
    EXPECT_EQ(FromQt(edit->text()), c.typed ? "ghbdtnf" : "ghbdtn");
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(StatusMarks(window), none);
    if (c.kept) {
      EXPECT_EQ(c.kept(), FromQt(edit->text()));
    }
    edit->setText(before);
    Free(window, c.free);
    opened_.pop_back();
  }

 private:
  std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> opened_;
  bool settingsKept_ = false;
  std::string settings_;
};

TEST_F(KeyboardLayoutWindows, F12RetypesTheFocusedLineAndShowsTheState) {
  const Case cases[] = {
      {"search and replacement", Opened<GetFormUpdateFile2>, "edTcnt_0", true,
       [] { return CellText(FormUpdateFile2->sgTcnt[0], 1, 1); }},
      {"page block, context table",
       [] {
         TFormComplexEdit* w = GetFormComplexEdit();
         w->show();
         QTableWidget* grid = w->sgTask_0;
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
         return static_cast<QWidget*>(w);
       },
       "edTask_0", true, [] { return CellText(FormComplexEdit->sgTask_0, 1, 1); }},
      {"directory manager, file mask", Opened<GetFormDirFileOper>, "edFile1", true,
       [] { return DirManager.Pane[0].MaskText; }},
      {"auto-replacement", Opened<GetFormAutoEditOptions>, "edReplFrom"},
      {"autotext", Opened<GetFormAutoText>, "edElemAutoText"},
      {"calendar, date delimiter",
       [] {
         TFormCalend* w = GetFormCalend();
         w->cbDat2->click();  // the month in digits: the delimiter is shown
         return static_cast<QWidget*>(w);
       },
       "edDelim"},
      {"context format", Opened<GetFormContextFormat>, "edSrchContext"},
      {"HEX constant", Opened<GetFormEditHexcon>, "edOutcon", false},
      {"editor options", Opened<GetFormFileEditOptions>, "edOffset", false},
      {"go to", Opened<GetFormGotoNum>, "edLineNum", false},
      {"byte range", Opened<GetFormSelectBinFrag>, "edBegRange", false},
      {"e-mail", Opened<GetFormSentEMail>, "edSubject"},
      {"thesaurus", Opened<GetFormThesaurus>, "edCurntWord"},
      {"translation", Opened<GetFormTranslateText>, "edInpFile"},
      {"program options", Opened<GetFormOptions>, "edLDir"},
      {"abstract list", Opened<GetFormAbstractList>, "edNameFile"},
      {"archiver", Opened<GetFormArchFileOper>, "edArhName"},
      {"external process", Opened<GetFormCallWinExec>, "edComParams"},
      {"merge list lines, own delimiter",
       [] {
         TFormMergeListLines* w = GetFormMergeListLines();
         TFormMergeListLines::Item(w->rgDelim, 4)->click();
         return static_cast<QWidget*>(w);
       },
       "edDelim"},
      {"list splitting", Opened<GetFormPartListFiles>, "edNamefile"},
      {"work protocol", Opened<GetFormProtWork>, "edProtfile"},
      {"list row", Opened<GetFormSelectList>, "edListItem"},
      {"cell size", Opened<GetFormTabCellSize>, "edCellWidths", false},
      {"table loading", Opened<GetFormLoadTblOptions>, "edFile"},
      {"chart options", Opened<GetFormGrafExlOptions>, "edDgrTitle"},
      {"special symbols", Opened<GetFormDemoSSHBrowser>, "edSSH"},
      {"output directory, working directory", Opened<GetFormEditOutdir>, "edRabdir", true,
       [] { return FromQt(FormEditOutdir->edOutdir->text()); }},
      {"archive of cells", Opened<GetFormUpdateArch>, "edNumRow", false},
      {"PDF merge", Opened<GetFormFileMerge>, "edInpdir", true, nullptr, FreeFormFileMerge},
      {"formula editor", Opened<EnsureFormMathFormulEdit>, "edTxtFormul"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Check(c);
  }
}

}  // namespace

// The editor's search window as the user opens, closes and reopens it: a replacement run that the
// user ends in the run-step dialog ("Закончить", at the first find, after a replacement, at the
// last find) is not answered by "... больше не найден!", the end of a run stays in the status
// panel when the editor is activated again, and the window's tables stay as they were typed
// whichever way it was closed or refused a command (a run started, "Выйти", its close box, F3
// with the caret below the text); only opening a file empties them.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "compare/EditorSearch.h"
#include "compare/FormUpdateFile2.h"
#include "support/SearchDialogTesting.h"
#include "support/TestFiles.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormEditControl2.h"

namespace {

using Lines = std::vector<std::string>;

std::string CellText(QTableWidget* grid, int row, int col) {
  return grid->item(row, col) ? FromQt(grid->item(row, col)->text()) : std::string();
}

class SearchWindowRules : public EditorSearchWindowTest {
 protected:
  void Open(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(w->ShowFile(CanonicalFilePath(WriteProgramFile(name, bytes))));
  }
  // What the window does while it is shown modally.
  static void WhenShown(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }
  // Another window comes in front, then the editor is activated again as a window manager does
  // it after a dialog.
  void ActivatedAgain() {
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
};

// How the user leaves the run-step dialog at the offers of "кот" in "кот и кот\r\nкот\r\n".
struct TUserEnd {
  const char* name;
  std::function<void(TFormEditControl2*, int offer)> act;  // one action per offer
  const char* text;                                        // the text the run leaves
};

TEST_F(SearchWindowRules, AReplacementTheUserEndsIsNotAnsweredByNotFound) {
  const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
  const TUserEnd ends[] = {
      {"Закончить at the first find", [&](TFormEditControl2* d, int) { click(d->bbCancel); }, "кот и кот\r\nкот\r\n"},
      {"Единичная замена, then Закончить",
       [&](TFormEditControl2* d, int n) { click(n == 0 ? static_cast<QAbstractButton*>(d->sbRun1) : d->bbCancel); }, "пёс и кот\r\nкот\r\n"},
      {"Пропустить, then Закончить at the last find",
       [&](TFormEditControl2* d, int n) { click(n < 2 ? static_cast<QAbstractButton*>(d->sbIgn1) : d->bbCancel); },
       "кот и кот\r\nкот\r\n"},
  };
  int file = 0;
  for (const TUserEnd& end : ends) {
    SCOPED_TRACE(end.name);
    Open("ended" + std::to_string(file++) + ".txt", "кот и кот\r\nкот\r\n");
    TestUi().Clear();
    bool offered = false;
    WhenShown([&] {
      TFormUpdateFile2* d = FormUpdateFile2;
      ASSERT_TRUE(d && d->isVisible());
      d->SetTable(1, ContextTable::OneRow("кот", "\"пёс\""));
      d->cmbDrc[1]->setCurrentIndex(SearchFromStart);
      WhenShown([&] {
        TFormEditControl2* step = FormEditControl2;
        ASSERT_TRUE(step && step->isVisible());
        offered = true;
        for (int n = 0; step->isVisible() && n < 5; ++n) end.act(step, n);
      });
      QTest::mouseClick(d->bbBegin, Qt::LeftButton);
    });
    w->Action("hmSrch_2")->trigger();
    ASSERT_TRUE(offered);
    EXPECT_FALSE(FormEditControl2 && FormEditControl2->isVisible());
    EXPECT_EQ(Text(), end.text);
    // Nothing claims that the context was not found: the user ended the run.
    EXPECT_EQ(TestUi().Texts("message"), Lines{});
    // The end is told in the status panel, and stays there when the editor is activated again.
    EXPECT_EQ(w->PanelText(4), "Процесс поиска/замены контекстов закончен");
    ActivatedAgain();
    EXPECT_EQ(w->PanelText(4), "Процесс поиска/замены контекстов закончен");
    EXPECT_FALSE(ReplaceTableReady);
    // The run is over: a new one starts from "Начать" and goes to the end as before.
    TestUi().Clear();
    WhenShown([&] {
      TFormUpdateFile2* d = FormUpdateFile2;
      ASSERT_TRUE(d && d->isVisible());
      EXPECT_FALSE(d->bbNext->isEnabled());
      WhenShown([&] { QTest::mouseClick(FormEditControl2->sbRun2, Qt::LeftButton); });
      QTest::mouseClick(d->bbBegin, Qt::LeftButton);
    });
    w->Action("hmSrch_2")->trigger();
    EXPECT_EQ(Text(), "пёс и пёс\r\nпёс\r\n");
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Контекст \"кот\"\r\nбольше не найден!"});
    ActivatedAgain();
    EXPECT_EQ(w->PanelText(4), "Процесс поиска/замены контекстов закончен");
  }
}

// The tables are the user's until a file is opened: whichever way the window went (a run started
// from it, "Выйти", its close box, or freed after F3 was refused with the caret below the text),
// it comes back with both tables as they were typed, and "Дальше" goes on with the run.
TEST_F(SearchWindowRules, TheTablesStayUntilAFileIsOpened) {
  Open("kept.txt", "cat\r\ndog\r\ncat\r\nhouse\r\ncat\r\n");
  const auto reopened = [&](int page, const std::function<void(TFormUpdateFile2*)>& then) {
    std::string search, replace;
    WhenShown([&] {
      TFormUpdateFile2* d = FormUpdateFile2;
      ASSERT_TRUE(d && d->isVisible());
      search = CellText(d->sgTcnt[0], 1, 1);
      replace = CellText(d->sgTcnt[1], 1, 2);
      then(d);
    });
    w->Action(page == 0 ? "aFind" : "hmSrch_2")->trigger();
    return search + "|" + replace;
  };
  // Typed into both pages, then "Выйти".
  reopened(0, [](TFormUpdateFile2* d) {
    d->SetPage(1);
    d->SetTable(1, ContextTable::OneRow("house", "\"hut\""));
    d->SetPage(0);
    QTest::keyClicks(d->edTcnt[0], QStringLiteral("cat"));
    d->cmbDrc[0]->setCurrentIndex(SearchFromStart);
    QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  });
  EXPECT_EQ(reopened(1, [](TFormUpdateFile2* d) { d->close(); }), "cat|\"hut\"");
  EXPECT_EQ(reopened(0, [](TFormUpdateFile2* d) { QTest::mouseClick(d->bbBegin, Qt::LeftButton); }), "cat|\"hut\"");
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  // F3 with the caret below the text is refused, and the window, not on the screen, is freed.
  QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
  TestUi().Clear();
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Курсор находится вне файла"});
  QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
  bool goesOn = false;
  EXPECT_EQ(reopened(0,
                     [&](TFormUpdateFile2* d) {
                       goesOn = d->bbNext->isEnabled();
                       QTest::mouseClick(d->bbNext, Qt::LeftButton);
                     }),
            "cat|\"hut\"");
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(StrucRec.SelFirstLine, 1);  // from the caret at the text's start
  w->Action("hmSrch_3")->trigger();
  EXPECT_EQ(StrucRec.SelFirstLine, 3);
  // Another file: both tables are empty.
  Open("other.txt", "house\r\n");
  EXPECT_EQ(reopened(0, [](TFormUpdateFile2* d) { QTest::mouseClick(d->bbCancel, Qt::LeftButton); }), "|");
}

}  // namespace

// The pick-a-symbol windows of the context language, driven with the mouse and keys: the rows
// they list, a double click that copies the symbol and closes with OK, the insertion into the
// edit line that asked, the help topic of the group-expression window and its dragging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>

#include "context/FormContextGexp.h"
#include "context/FormContextRepl.h"
#include "context/FormContextSrch.h"
#include "foundation/ControlKeys.h"
#include "foundation/HelpViewer.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"

namespace {

// The three windows share this base class, so the steps can use one cast; for another kind of
// window it gives null.
TFormContextSymbols* Symbols(QWidget* w) { return qobject_cast<TFormContextSymbols*>(w); }

class ContextSymbolsTest : public ::testing::Test {
 protected:
  // A known text on the clipboard lets a test tell a copied symbol from something left there
  // earlier.
  void SetUp() override { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    // The pointers have three different types, and the casts give the list one element type. A
    // window that was never created is null and is skipped; the others are closed with mrAbort,
    // which frees them.
    for (TFormContextSymbols* f : {static_cast<TFormContextSymbols*>(FormContextSrch),
                                   static_cast<TFormContextSymbols*>(FormContextRepl),
                                   static_cast<TFormContextSymbols*>(FormContextGexp)})
      if (f) f->done(mrAbort);
    QApplication::processEvents();
    // The hook outlives the test, so it is cleared to keep one test's registration from affecting
    // the next.
    ShowSpecialSymbolWindow = nullptr;
  }
  ModalDriver driver;
};

TEST_F(ContextSymbolsTest, RowsOfTheThreeWindows) {
  struct Row {
    int row;
    const char* symbol;
    const char* description;
  };
  struct Case {
    TFormContextSymbols* form;
    const char* grid;
    int rows;
    std::vector<Row> some;
  };
  // Building this table creates the windows, as each row calls the function that returns its form.
  // Rows are counted from 0, and only a sample of them is compared, chosen from the start, the
  // middle and the end.
  const Case cases[] = {
      {GetFormContextSrch(), "sgCntS", 14,
       {{0, "%", "поиск в начале строки"},
        {9, "|", "операция альтернативы в выражении"},
        {11, "%%", "начало блока редактирования"},
        {13, "\\", "начало 16-го представления контекста"}}},
      {GetFormContextRepl(), "sgCntR", 6,
       {{1, "#", "вставка контекста определенной группы"},
        {2, "#*", "вставка контекста любой группы"},
        {5, "\\", "признак 16-го представления контекста"}}},
      {GetFormContextGexp(), "sgExpG", 21,
       {{1, "#[]/", "групповое выражение (с указанием места замены)"},
        {3, "{}|..", "контекст группы (выборка по заданному диапазону)"},
        {15, "min", "функция: минимальное значение из двух аргументов"},
        {16, "abs", "функция: абсолютная величина аргумента ( | X | )"},
        {18, "frac", "функция: дробная часть аргумента ( X - [ X ] )"},
        {20, "sqrt", "функция: квадратный корень ( X ** 1/2 )"}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.form->Grid->objectName(), QString::fromLatin1(c.grid));
    // Assertions, because the checks below index the grid and the edits by row and would leave
    // their bounds if a count were too small.
    ASSERT_EQ(c.form->Grid->rowCount(), c.rows);
    ASSERT_EQ(c.form->SymbolEdits.size(), static_cast<size_t>(c.rows));
    EXPECT_EQ(c.form->StatusBar1->currentMessage(), ToQt("Выбор спецсимволов из таблицы - DblClick"));
    for (const Row& r : c.some) {
      EXPECT_EQ(c.form->Symbol(r.row), r.symbol);
      // The edits are read-only, so the symbol that a double click copies cannot have been typed
      // over.
      EXPECT_TRUE(c.form->SymbolEdits[static_cast<size_t>(r.row)]->isReadOnly());
      EXPECT_EQ(FromQt(c.form->Grid->item(r.row, 0)->text()), r.description);
    }
  }
  // Each symbol edit stands beside its grid row.
  TFormContextSymbols* gexp = GetFormContextGexp();
  gexp->show();
  // Positions are only meaningful after the layout has run, so pending events are handled between
  // show and the comparison. The rows 0, 10 and 20 are the first, the middle and the last of 21.
  QApplication::processEvents();
  for (int r : {0, 10, 20})
    EXPECT_EQ(gexp->SymbolEdits[static_cast<size_t>(r)]->y(), gexp->Grid->rowViewportPosition(r));
  gexp->hide();
}

TEST_F(ContextSymbolsTest, ADoubleClickCopiesTheSymbolAndClosesWithOk) {
  struct Case {
    int kind;
    int row;
    const char* symbol;
  };
  for (const Case& c : {Case{0, 12, "$$"}, Case{1, 4, "$"}, Case{2, 3, "{}|.."}}) {
    // Capturing the case by reference is fine because the step runs inside the
    // ShowContextSymbolWindow call below, before the loop moves on.
    driver.Then([&](QWidget* w) {
      QLineEdit* edit = Symbols(w)->SymbolEdits[static_cast<size_t>(c.row)];
      QTest::mouseDClick(edit, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowContextSymbolWindow(c.kind));
    EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), c.symbol);
  }
  // Closed windows are kept, hidden, for the next use.
  ASSERT_NE(FormContextSrch, nullptr);
  EXPECT_FALSE(FormContextSrch->isVisible());

  // A click does not pick; Esc closes without a symbol.
  driver.Then([](QWidget* w) {
    QTest::mouseClick(Symbols(w)->SymbolEdits[0], Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(ShowContextSymbolWindow(0));
  // The last pass of the loop copied "{}|..", and it is still there, so neither the single click
  // nor Esc touched the clipboard.
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "{}|..");
  // An unknown kind is refused without opening a window. No step is queued for it, so a window
  // that did open would be counted as unexpected in TearDown.
  EXPECT_FALSE(ShowContextSymbolWindow(7));
}

TEST_F(ContextSymbolsTest, TheChosenSymbolIsInsertedAtTheCaretOfTheAskingLine) {
  RegisterContextReferenceWindows();
  QLineEdit edTask;
  edTask.setText(QStringLiteral("ab"));
  // The caret stands between a and b. The two characters of "%%" go in there and move it from 1 to
  // 3, which is where the next symbol, "div", is inserted.
  edTask.setCursorPosition(1);
  driver.Then([](QWidget* w) { QTest::mouseDClick(Symbols(w)->SymbolEdits[11], Qt::LeftButton); });
  InsertSearchContext(&edTask);
  EXPECT_EQ(edTask.text(), QStringLiteral("a%%b"));
  EXPECT_EQ(edTask.cursorPosition(), 3);

  driver.Then([](QWidget* w) { QTest::mouseDClick(Symbols(w)->SymbolEdits[12], Qt::LeftButton); });
  InsertGroupExpression(&edTask);
  EXPECT_EQ(edTask.text(), QStringLiteral("a%%divb"));

  // Closed by its title bar: nothing is inserted.
  driver.Then([](QWidget* w) { w->close(); });
  // This line is reached with the text from the insertion before, so an unchanged text shows that
  // a window closed without a choice adds nothing.
  InsertReplaceContext(&edTask);
  EXPECT_EQ(edTask.text(), QStringLiteral("a%%divb"));
}

TEST_F(ContextSymbolsTest, AbortFreesTheWindowAndTheEnglishInterfaceTranslatesIt) {
  TFormContextRepl* first = GetFormContextRepl();
  first->done(mrAbort);
  // The global pointer is already null before events are processed, so the next request creates a
  // new window instead of returning the one that is going away.
  EXPECT_EQ(FormContextRepl, nullptr);
  QApplication::processEvents();

  // Language and glossary are filled in before the new window is created, because its texts are
  // translated while it is built. Only two texts get an entry; the row checked last has none and
  // keeps its Russian text.
  InterfaceLang = "EN";
  InterfaceGlossary.Add("удаление найденного контекста=deletes the found context");
  InterfaceGlossary.Add("Выбор спецсимволов из таблицы - DblClick=Choose a special character - DblClick");
  TFormContextRepl* form = GetFormContextRepl();
  EXPECT_EQ(FromQt(form->sgCntR->item(3, 0)->text()), "deletes the found context");
  EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Choose a special character - DblClick"));
  EXPECT_EQ(FromQt(form->sgCntR->item(4, 0)->text()), "возврат каретки (новая строка)");
}

TEST_F(ContextSymbolsTest, TheGroupExpressionWindowOpensItsHelpTopicAndFollowsTheMouse) {
  namespace fs = std::filesystem;
  // The old folder is removed first, so the viewer works on a fresh copy of the help pages. The
  // help file is named with the extension hlp, yet the page shown is the HTML file in the help
  // folder.
  fs::remove_all(ToFsPath(ProgramDir() + "help"));
  fs::copy(fs::path(KORVIX_DATA_DIR) / "help", ToFsPath(ProgramDir() + "help"), fs::copy_options::recursive);
  ApplicationHelpFile = ProgramDir() + "Korvix.hlp";

  TFormContextGexp* form = GetFormContextGexp();
  form->show();
  QTest::mouseClick(form->bbHelp, Qt::LeftButton);
  THelpViewer* viewer = HelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->tbHelp->source().toLocalFile().endsWith(QStringLiteral("help/Korvix.html")));
  EXPECT_TRUE(viewer->tbHelp->toHtml().contains(ToQt("Группы и групповые выражения в контекстах поиска и замены")));
  // A scroll position above 0 shows that the viewer jumped to the topic, since the page contains
  // the heading wherever it is scrolled.
  EXPECT_GT(viewer->tbHelp->verticalScrollBar()->value(), 0);
  viewer->close();

  // Pressing the left button on the window starts following the mouse; releasing it stops.
  QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Following is done by a timer that ticks every 50 milliseconds while the button is held, so its
  // active state tells whether dragging is on.
  EXPECT_TRUE(form->Drag->Timer1->isActive());
  EXPECT_EQ(form->Drag->Timer1->interval(), 50);
  QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(form->Drag->Timer1->isActive());

  QTest::mouseClick(form->bbExit, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), mrCancel);
  // The name is shared by the whole program and is emptied so that later tests do not find this
  // help file.
  ApplicationHelpFile.clear();
}

}  // namespace

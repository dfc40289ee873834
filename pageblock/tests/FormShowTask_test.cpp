// The enlarged context-table window driven with the mouse and keys: the table given back when the
// window is closed by its title bar, the line editor over its cell or docked, the row keys and the
// menu commands, Ctrl+V of text or of a copied row in the line editor, the page block's mismatch
// indicator, the editor's file and the hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "context/FormDescrBlockFunc.h"
#include "context/FormTreeViewBlockFunc.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ControlsOutside.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "pageblock/FormShowTask.h"

namespace {

TFormShowTask* Task(QWidget* w) { return qobject_cast<TFormShowTask*>(w); }

ContextTable Sample() {
  ContextTable t;
  t.Titles = {"NN", "КОНТЕКСТ ПОИСКА", "КОНТЕКСТ ЗАМЕНЫ", "КОММЕНТАРИЙ"};
  t.Rows = {{"1", "abc", "x", "first"}, {"2", "d::e", "y", "second"}, {"3", "f", "z", ""}, {}};
  return t;
}

std::string Cell(TFormShowTask* f, int r, int c) {
  const QTableWidgetItem* item = f->sgTask->item(r, c);
  return item ? FromQt(item->text()) : std::string();
}

void ClickCell(TFormShowTask* f, int r, int c) {
  const QRect rect = f->sgTask->visualRect(f->sgTask->model()->index(r, c));
  QTest::mouseClick(f->sgTask->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

class ShowTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskEditPlacement = -1;
    SavedContextRow.clear();
    ShowTableMismatch = [this](bool v) { mismatch.push_back(v); };
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    if (FormShowTask) FormShowTask->done(mrAbort);
    QApplication::processEvents();
    ShowTableMismatch = nullptr;
    OpenTaskFileInEditor = nullptr;
    ShowSpecialSymbolWindow = nullptr;
  }
  ModalDriver driver;
  std::vector<bool> mismatch;
};

TEST_F(ShowTaskTest, TheTableEditedOverItsCellComesBackWhenTheWindowIsClosed) {
  ContextTable table = Sample();
  driver.Then([this](QWidget* w) {
    TFormShowTask* f = Task(w);
    EXPECT_EQ(f->windowTitle(), ToQt("Таблица контекстов (укрупненный вид)"));
    EXPECT_EQ(Cell(f, 0, 1), "КОНТЕКСТ ПОИСКА");
    EXPECT_FALSE(f->edTask->isVisible());
    // A replacement cell: the editor lies over it with its text and the focus.
    ClickCell(f, 2, 2);
    ASSERT_TRUE(f->edTask->isVisible());
    EXPECT_EQ(f->edTask->text(), QStringLiteral("y"));
    EXPECT_TRUE(f->edTask->hasFocus());
    const QRect cell = f->sgTask->visualRect(f->sgTask->model()->index(2, 2));
    EXPECT_EQ(f->edTask->geometry().topLeft(), f->sgTask->viewport()->mapTo(f->sgTask, cell.topLeft()) + QPoint(1, 1));
    QTest::keyClick(f->edTask, Qt::Key_End);
    QTest::keyClicks(f->edTask, QStringLiteral("yy"));
    EXPECT_EQ(Cell(f, 2, 2), "yyy");
    EXPECT_EQ(mismatch, (std::vector<bool>{true, true}));
    // Typing a special character without "@" warns in the status bar; the key stays.
    QTest::keyClicks(f->edTask, QStringLiteral("$"));
    EXPECT_EQ(Cell(f, 2, 2), "yyy$");
    EXPECT_NE(FromQt(f->sbMesg->currentMessage()).find("спецсимвол"), std::string::npos);
    // Column 3 is edited in the grid itself: the editor goes.
    ClickCell(f, 1, 3);
    EXPECT_FALSE(f->edTask->isVisible());
    QTest::keyClicks(f->sgTask, QStringLiteral("N"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(f, 1, 3), "N");
    w->close();  // the title bar: Cancel
  });
  EXPECT_TRUE(OpenEnlargedContextTable(table));
  EXPECT_EQ(FormShowTask, nullptr);  // freed
  ASSERT_EQ(table.Rows.size(), 4u);
  EXPECT_EQ(table.Titles[2], "КОНТЕКСТ ЗАМЕНЫ");
  EXPECT_EQ(table.Rows[1].Replace, "yyy$");
  EXPECT_EQ(table.Rows[0].Name, "N");
  EXPECT_EQ(table.Rows[0].Search, "abc");

  // Any other ending leaves the opener's table as it was.
  driver.Then([](QWidget* w) {
    ClickCell(Task(w), 1, 1);
    QTest::keyClicks(Task(w)->edTask, QStringLiteral("zz"));
    Task(w)->done(mrOk);
  });
  EXPECT_FALSE(OpenEnlargedContextTable(table));
  EXPECT_EQ(table.Rows[0].Search, "abc");
}

TEST_F(ShowTaskTest, TheEditorDocksAtTheBottomAndComesBack) {
  TFormShowTask* f = GetFormShowTask();
  EXPECT_EQ(TaskEditPlacement, 0);  // the first window starts over the cell
  f->SetTable(Sample());
  f->show();
  QApplication::processEvents();
  ClickCell(f, 1, 1);
  const QRect overCell = f->edTask->geometry();
  QTest::mouseDClick(f->edTask, Qt::LeftButton);
  EXPECT_EQ(TaskEditPlacement, 1);
  EXPECT_EQ(f->edTask->geometry(), QRect(0, f->sgTask->height() - 22, f->sgTask->width(), 22));
  EXPECT_TRUE(f->edTask->font().bold());
  // Docked, the editor still edits the chosen cell, and the next cell chosen.
  QTest::keyClick(f->edTask, Qt::Key_End);
  QTest::keyClicks(f->edTask, QStringLiteral("!"));
  EXPECT_EQ(Cell(f, 1, 1), "abc!");
  ClickCell(f, 3, 2);
  EXPECT_EQ(f->edTask->text(), QStringLiteral("z"));
  EXPECT_EQ(f->edTask->geometry().top(), f->sgTask->height() - 22);
  // Resizing docks it again at the new bottom.
  f->resize(f->width() + 40, f->height() + 30);
  QApplication::processEvents();
  EXPECT_EQ(f->edTask->geometry(), QRect(0, f->sgTask->height() - 22, f->sgTask->width(), 22));
  QTest::mouseDClick(f->edTask, Qt::LeftButton);
  EXPECT_EQ(TaskEditPlacement, 0);
  EXPECT_FALSE(f->edTask->font().bold());
  const QRect cell = f->sgTask->visualRect(f->sgTask->model()->index(3, 2));
  EXPECT_EQ(f->edTask->geometry().topLeft(), f->sgTask->viewport()->mapTo(f->sgTask, cell.topLeft()) + QPoint(1, 1));
  EXPECT_NE(f->edTask->geometry(), overCell);
  f->done(mrAbort);
  QApplication::processEvents();
  // The placement outlives the window: the next window starts docked, then undocked.
  GetFormShowTask()->done(mrAbort);
  EXPECT_EQ(TaskEditPlacement, 1);
  GetFormShowTask();
  EXPECT_EQ(TaskEditPlacement, 0);
}

TEST_F(ShowTaskTest, RowKeysOfTheEditorAndTheGrid) {
  TFormShowTask* f = GetFormShowTask();
  f->SetTable(Sample());
  f->show();
  QApplication::processEvents();
  // Enter in the editor: the editor hidden; the last row is empty already, so no row is added.
  ClickCell(f, 1, 1);
  QTest::keyClick(f->edTask, Qt::Key_Return);
  EXPECT_FALSE(f->edTask->isVisible());
  EXPECT_EQ(f->sgTask->rowCount(), 5);
  // Alt+Del in the editor removes its row and hides it.
  ClickCell(f, 2, 1);
  QTest::keyClick(f->edTask, Qt::Key_Delete, Qt::AltModifier);
  EXPECT_FALSE(f->edTask->isVisible());
  EXPECT_EQ(Cell(f, 2, 1), "f");
  EXPECT_EQ(Cell(f, 2, 0), "2");
  // Alt+Ins in the editor: an empty row under it, which it now shows.
  ClickCell(f, 2, 1);
  QTest::keyClick(f->edTask, Qt::Key_Insert, Qt::AltModifier);
  EXPECT_TRUE(f->edTask->isVisible());
  EXPECT_EQ(Cell(f, 2, 1), "");
  EXPECT_EQ(f->edTask->text(), QString());
  EXPECT_EQ(Cell(f, 3, 1), "f");
  // Ctrl+C and Ctrl+V in the grid copy a row and write it over another.
  f->HideTaskLineEdit();
  f->sgTask->setCurrentCell(1, 3);
  QTest::keyClick(f->sgTask, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "\r\nabc\r\nx\r\nfirst\r\n");
  f->sgTask->setCurrentCell(2, 3);
  QGuiApplication::clipboard()->setText(QStringLiteral("\r\nq\r\nr\r\ns"));
  QTest::keyClick(f->sgTask, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(f, 2, 0), "2");
  EXPECT_EQ(Cell(f, 2, 1), "q");
  EXPECT_EQ(Cell(f, 2, 3), "s");
  EXPECT_FALSE(mismatch.empty());
  f->done(mrAbort);
}

// What is typed while the grid has the keyboard goes into the grid's current cell: the row Enter
// goes to takes it in its search cell, a row whose number was clicked too; a letter or a digit
// never moves the grid to another row.
TEST_F(ShowTaskTest, TypingInTheGridGoesIntoItsCurrentCell) {
  TFormShowTask* f = GetFormShowTask();
  f->SetTable(Sample());
  f->show();
  QApplication::setActiveWindow(f);
  QApplication::processEvents();
  const auto press = [](Qt::Key key) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
  };
  ClickCell(f, 3, 2);
  press(Qt::Key_Return);
  EXPECT_EQ(f->sgTask->currentRow(), 4);
  EXPECT_EQ(f->sgTask->currentColumn(), 1);
  TypeAtFocus("gh");
  press(Qt::Key_Return);
  ClickCell(f, 2, 0);
  TypeAtFocus("1k");  // "1" begins the first row's number
  press(Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Cell(f, 1, 1), "abc");
  EXPECT_EQ(Cell(f, 2, 1), "1k");
  EXPECT_EQ(Cell(f, 4, 0), "4");
  EXPECT_EQ(Cell(f, 4, 1), "gh");
  f->done(mrAbort);
}

// The window shown with a table of three rows (no empty row for new entries), the keyboard in it.
TFormShowTask* ShownWithThreeRows() {
  ContextTable t = Sample();
  t.Rows.pop_back();
  TFormShowTask* f = GetFormShowTask();
  f->SetTable(t);
  f->show();
  QApplication::setActiveWindow(f);
  QApplication::processEvents();
  return f;
}

// Search, replacement and comment of each row as the grid shows them (a cell being edited in the
// table's own editor shows that editor's text), the empty rows at the end left out.
std::vector<std::string> Rows(TFormShowTask* f) {
  const auto shown = [f](int r, int c) {
    if (auto* editor = qobject_cast<QLineEdit*>(f->sgTask->indexWidget(f->sgTask->model()->index(r, c))))
      return FromQt(editor->text());
    return Cell(f, r, c);
  };
  std::vector<std::string> rows;
  for (int r = 1; r < f->sgTask->rowCount(); ++r) rows.push_back(shown(r, 1) + "|" + shown(r, 2) + "|" + shown(r, 3));
  while (!rows.empty() && rows.back() == "||") rows.pop_back();
  return rows;
}

void Press(Qt::Key key) {
  ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing has the keyboard";
  QTest::keyClick(QApplication::focusWidget(), key);
}

// Tab goes through the search, replacement and comment cells row after row; past the last
// comment (typed into or not) it opens a new row, which takes what is typed: the keyboard never
// reaches the titles, a number or the first row again.
TEST_F(ShowTaskTest, TabGoesThroughTheCellsAndPastTheLastOpensARow) {
  const struct {
    const char* What;
    int Row, Col;
    const char* Before;
    int Tabs;
    const char* LastComment;
  } cases[] = {
      {"from the first search through every cell", 1, 1, "", 9, ""},
      {"from the last comment typed into", 3, 3, "note", 1, "note"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFormShowTask* f = ShownWithThreeRows();
    ClickCell(f, c.Row, c.Col);
    TypeAtFocus(c.Before);
    for (int k = 0; k < c.Tabs; ++k) {
      Press(Qt::Key_Tab);
      EXPECT_GE(f->sgTask->currentRow(), 1) << "Tab " << k + 1;
      EXPECT_GE(f->sgTask->currentColumn(), 1) << "Tab " << k + 1;
    }
    TypeAtFocus("ёж");
    EXPECT_EQ(Rows(f), (std::vector<std::string>{"abc|x|first", "d::e|y|second", std::string("f|z|") + c.LastComment, "ёж||"}));
    f->done(mrAbort);
    QApplication::processEvents();
  }
}

// The keys people press in the table, the word typed where the keys leave it: the word goes into
// the row the keys chose and every other row stays as it was. Enter on any row makes the row it
// adds current, and Ins inserts a row as Alt+Ins does: the word goes into that row, never over the
// row below. After Alt+Del the row moved up into the deleted one's place is shown current, in the
// column the key was pressed in (a number's row in its search), and the word goes after its text:
// it never writes over a row the user did not choose, in a search through the editor over the
// cell as in a comment through the table's own editor (a click on the cell chooses it, and the
// word replaces its text then). Esc takes back what was typed into a cell, the keyboard staying
// in the table.
TEST_F(ShowTaskTest, AfterEachKeyTheWordGoesIntoTheRowTheKeysChose) {
  const std::vector<std::string> added{"abc|x|first", "d::e|y|second", "f|z|", "ёж||"};
  // A key with its shift keys; no key: the word typed, or a click on the cell clicked first.
  struct Step {
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
    bool Click = false;
  };
  const Step word;
  const Step click{Qt::Key_unknown, Qt::NoModifier, true};
  const Step altDel{Qt::Key_Delete, Qt::AltModifier};
  const struct {
    const char* What;
    int Row, Col;
    std::vector<Step> Steps;
    std::vector<std::string> Rows;
  } cases[] = {
      {"Enter on the first row", 1, 1, {{Qt::Key_Return}, word}, added},
      {"Enter on a middle row", 2, 1, {{Qt::Key_Return}, word}, added},
      {"Ins on a middle row", 2, 1, {{Qt::Key_Insert}, word}, {"abc|x|first", "ёж||", "d::e|y|second", "f|z|"}},
      {"Alt+Del on a middle row's search", 2, 1, {altDel, word}, {"abc|x|first", "fёж|z|"}},
      {"Alt+Del on the first row's replacement", 1, 2, {altDel, word}, {"d::e|yёж|second", "f|z|"}},
      {"Alt+Del on the first row's comment", 1, 3, {altDel, word}, {"d::e|y|secondёж", "f|z|"}},
      {"Alt+Del on a middle row's number", 2, 0, {altDel, word}, {"abc|x|first", "fёж|z|"}},
      // A click chooses the cell: the word replaces its text.
      {"Alt+Del on the first row's comment, then a click on it", 1, 3, {altDel, click, word}, {"d::e|y|ёж", "f|z|"}},
      {"Esc in a search", 2, 1, {word, {Qt::Key_Escape}}, {"abc|x|first", "d::e|y|second", "f|z|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFormShowTask* f = ShownWithThreeRows();
    ClickCell(f, c.Row, c.Col);
    for (const Step& s : c.Steps) {
      if (s.Click) {
        ClickCell(f, c.Row, c.Col);
        continue;
      }
      if (s.Key == Qt::Key_unknown) {
        TypeAtFocus("ёж");
        continue;
      }
      ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing has the keyboard";
      QTest::keyClick(QApplication::focusWidget(), s.Key, s.Mods);
      // The cell shown as chosen is the current one, where the keys go: no cell of another row is.
      for (const QModelIndex& chosen : f->sgTask->selectionModel()->selectedIndexes())
        EXPECT_EQ(chosen.row(), f->sgTask->currentRow()) << "row " << chosen.row() << " shown as chosen";
    }
    EXPECT_EQ(Rows(f), c.Rows);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(KeyboardInTable({f->sgTask}));
    f->done(mrAbort);
    QApplication::processEvents();
  }
}

// Each cell Tab reaches is typed into through the one editor shown over it: what is typed shows
// in the cell as it is typed and takes the cell's place (typed again, a text is never doubled).
TEST_F(ShowTaskTest, TheCellTabReachesShowsWhatIsTypedOverIt) {
  TFormShowTask* f = ShownWithThreeRows();
  ClickCell(f, 2, 0);  // the row's number: what is typed goes into its search
  const char* const words[] = {"жз", "ий", "кл"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(words[k]);
    TypeAtFocus(words[k]);
    QWidget* typed = QApplication::focusWidget();
    const QRect cell = f->sgTask->visualRect(f->sgTask->model()->index(2, k + 1));
    QWidget* shown = f->sgTask->childAt(f->sgTask->viewport()->mapTo(f->sgTask, cell.center()));
    EXPECT_TRUE(shown && (shown == typed || typed->isAncestorOf(shown))) << "another widget covers the one typed into";
    auto* edit = qobject_cast<QLineEdit*>(typed);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(FromQt(edit->text()), words[k]);
    Press(Qt::Key_Tab);
  }
  EXPECT_EQ(Rows(f), (std::vector<std::string>{"abc|x|first", "жз|ий|кл", "f|z|"}));
  f->done(mrAbort);
}

// Opened from a grid's cell, the window has that cell current: what is typed goes there, a
// comment into the comment column.
TEST_F(ShowTaskTest, TheWindowOpensAtTheCellItWasOpenedFrom) {
  ContextTable table = Sample();
  driver.Then([](QWidget* w) {
    TFormShowTask* f = Task(w);
    EXPECT_EQ(f->sgTask->currentRow(), 2);
    EXPECT_EQ(f->sgTask->currentColumn(), 3);
    TypeAtFocus("note");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    w->close();
  });
  EXPECT_TRUE(OpenEnlargedContextTable(table, 2, 3));
  driver.Then([](QWidget* w) {
    TFormShowTask* f = Task(w);
    EXPECT_EQ(f->edTask->text(), QStringLiteral("z"));
    EXPECT_TRUE(f->edTask->hasFocus());
    // Chosen whole, as a cell just chosen is: typing replaces it.
    QTest::keyClicks(f->edTask, QStringLiteral("q"));
    w->close();
  });
  EXPECT_TRUE(OpenEnlargedContextTable(table, 3, 2));
  ASSERT_EQ(table.Rows.size(), 4u);
  EXPECT_EQ(table.Rows[0].Name, "first");
  EXPECT_EQ(table.Rows[1].Name, "note");
  EXPECT_EQ(table.Rows[1].Search, "d::e");
  EXPECT_EQ(table.Rows[2].Replace, "q");
}

// Ctrl+V in the line editor over a cell pastes the clipboard's text into that cell at the caret;
// only a row copied with Ctrl+C is written over the editor's row, and the editor then shows what
// its cell holds.
TEST_F(ShowTaskTest, CtrlVInTheEditorPastesTextIntoTheCellAndACopiedRowOverTheRow) {
  TFormShowTask* f = GetFormShowTask();
  f->SetTable(Sample());
  f->show();
  QApplication::processEvents();
  QGuiApplication::clipboard()->setText(ToQt("собака"));
  ClickCell(f, 1, 2);
  ASSERT_TRUE(f->edTask->isVisible());
  f->edTask->setCursorPosition(0);
  QTest::keyClick(f->edTask, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FromQt(f->edTask->text()), "собакаx");
  EXPECT_EQ(Cell(f, 1, 0) + "|" + Cell(f, 1, 1) + "|" + Cell(f, 1, 2) + "|" + Cell(f, 1, 3), "1|abc|собакаx|first");
  EXPECT_EQ(mismatch, std::vector<bool>{true});
  ClickCell(f, 2, 1);
  QTest::keyClick(f->edTask, Qt::Key_C, Qt::ControlModifier);
  ClickCell(f, 1, 1);
  QTest::keyClick(f->edTask, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(f, 1, 0) + "|" + Cell(f, 1, 1) + "|" + Cell(f, 1, 2) + "|" + Cell(f, 1, 3), "1|d::e|y|second");
  EXPECT_EQ(FromQt(f->edTask->text()), "d::e");
  f->done(mrAbort);
}

TEST_F(ShowTaskTest, MenuCommands) {
  TFormShowTask* f = GetFormShowTask();
  f->SetTable(Sample());
  f->show();
  QApplication::processEvents();
  const std::vector<std::string> captions = {"Просмотреть в редакторе", "Спецсимволы контекста поиска",
                                             "Спецсимволы контекста замены",
                                             "Групповые выражения в контексте замены",
                                             "Блок-функции для Таблицы контекстов", "Очистить таблицу",
                                             "Добавить строку в таблицу", "Удалить строку из таблицы",
                                             "Вставить строку в таблицу", "Копировать строку в буфер",
                                             "Записать строку из буфера", "Восстановить текущую строку"};
  std::vector<std::string> shown;
  for (QAction* a : f->pmTask->actions())
    if (!a->isSeparator()) shown.push_back(FromQt(a->text()));
  EXPECT_EQ(shown, captions);

  // The menu opens on the grid; its first item saves the table for the editor.
  std::string opened;
  OpenTaskFileInEditor = [&opened](const std::string& file) {
    opened = file;
    return true;
  };
  emit f->sgTask->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(f->pmTask->isVisible());
  QTest::keyClick(f->pmTask, Qt::Key_Down);
  QTest::keyClick(f->pmTask, Qt::Key_Return);
  EXPECT_EQ(opened, ProgramFile("_tmp.txt"));
  EXPECT_TRUE(ProtocolShowing);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(opened, saved));
  EXPECT_NE(saved.find("\r\nd:2:e\r\n"), std::string::npos);  // condition marks numbered

  // Special characters go to the caret of the editor.
  ShowSpecialSymbolWindow = [](int kind) {
    QGuiApplication::clipboard()->setText(kind == 0 ? QStringLiteral("%%") : QStringLiteral("#*"));
    return true;
  };
  ClickCell(f, 1, 1);
  f->edTask->setCursorPosition(1);
  mismatch.clear();
  f->pmTask_2->trigger();
  EXPECT_EQ(Cell(f, 1, 1), "a%%bc");
  EXPECT_EQ(mismatch, std::vector<bool>{true});
  f->pmTask_3->trigger();
  EXPECT_EQ(Cell(f, 1, 1), "a%%#*bc");

  // "Восстановить текущую строку": the row as it was when clicked.
  EXPECT_TRUE(f->pmTask_14->isEnabled());
  EXPECT_EQ(SavedContextRow, "abc\r\nx\r\nfirst");  // the row when it was clicked
  ClickCell(f, 2, 2);
  EXPECT_EQ(SavedContextRow, "d::e\r\ny\r\nsecond");
  QTest::keyClicks(f->edTask, QStringLiteral("123"));
  f->pmTask_14->trigger();
  EXPECT_EQ(Cell(f, 2, 2), "y");
  EXPECT_EQ(f->edTask->text(), QStringLiteral("y"));
  EXPECT_FALSE(f->pmTask_14->isEnabled());

  // Row commands.
  f->sgTask->setCurrentCell(1, 3);
  f->pmTask_8->trigger();  // insert before row 1
  EXPECT_EQ(Cell(f, 1, 1), "");
  EXPECT_EQ(Cell(f, 2, 1), "a%%#*bc");
  f->pmTask_7->trigger();  // and delete it again
  EXPECT_EQ(Cell(f, 1, 1), "a%%#*bc");
  // A row at the end, unless the last row is empty already.
  const int rows = f->sgTask->rowCount();
  f->pm_Task_6->trigger();
  EXPECT_EQ(f->sgTask->rowCount(), rows);
  f->sgTask->setCurrentCell(2, 3);
  f->pmTask_10->trigger();
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "\r\nd::e\r\ny\r\nsecond\r\n");
  f->sgTask->setCurrentCell(3, 3);
  f->pmTask_11->trigger();
  EXPECT_EQ(Cell(f, 3, 1), "d::e");
  EXPECT_EQ(Cell(f, 3, 3), "second");

  // Clearing leaves the titles and one empty row, and hides the indicator.
  mismatch.clear();
  f->pmTask_1->trigger();
  EXPECT_EQ(f->sgTask->rowCount(), 2);
  EXPECT_EQ(Cell(f, 0, 2), "КОНТЕКСТ ЗАМЕНЫ");
  EXPECT_FALSE(f->edTask->isVisible());
  EXPECT_TRUE(f->edTask->text().isEmpty());
  EXPECT_EQ(mismatch, std::vector<bool>{false});
  f->done(mrAbort);
}

TEST_F(ShowTaskTest, TheBlockFunctionReferenceOpensFromTheMenu) {
  TFormShowTask* f = GetFormShowTask();
  f->SetTable(Sample());
  driver
      .Then([](QWidget* w) {
        auto* c = qobject_cast<TFormDescrBlockFunc*>(w);
        ASSERT_NE(c, nullptr);
        c->cmbBlockFunc->setCurrentIndex(9);
        QTest::mouseClick(c->bbOk, Qt::LeftButton);
      })
      .Then([](QWidget* w) {
        auto* r = qobject_cast<TFormTreeViewBlockFunc*>(w);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->windowTitle(), ToQt("Блок-функция:  BlockNumb"));
        w->close();
      });
  f->hmTask_15->trigger();
  EXPECT_EQ(BlockFuncGroup, 9);
  EXPECT_EQ(FormDescrBlockFunc, nullptr);
  if (FormTreeViewBlockFunc) FormTreeViewBlockFunc->done(mrAbort);
  f->done(mrAbort);
}

TEST_F(ShowTaskTest, ColumnsWheelAndHints) {
  TFormShowTask* f = GetFormShowTask();
  ContextTable t = Sample();
  for (int i = 0; i < 60; ++i) t.Rows.insert(t.Rows.end() - 1, {"", "row" + std::to_string(i), "", ""});
  f->SetTable(t);
  f->show();
  f->resize(803, 400);
  QApplication::processEvents();
  // Columns 1 and 2 take three eighths each of the width beside column 0, column 3 the rest.
  const int free = f->sgTask->viewport()->width() - f->sgTask->columnWidth(0) - 24;
  EXPECT_EQ(f->sgTask->columnWidth(1), 3 * (free / 8));
  EXPECT_EQ(f->sgTask->columnWidth(2), 3 * (free / 8));
  EXPECT_EQ(f->sgTask->columnWidth(3), 2 * (free / 8) + free % 8);

  // One line per notch of the wheel.
  QScrollBar* bar = f->sgTask->verticalScrollBar();
  const int before = bar->value();
  const QPoint at(20, 20);
  QWheelEvent wheel(at, f->sgTask->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f->sgTask->viewport(), &wheel);
  EXPECT_EQ(bar->value(), before + 2);

  // Hints in the status bar: the title row, a context cell, anything else.
  bar->setValue(0);
  QApplication::processEvents();
  auto moveTo = [f](int r, int c) {
    QTest::mouseMove(f->sgTask->viewport(), f->sgTask->visualRect(f->sgTask->model()->index(r, c)).center());
    QApplication::processEvents();
    return FromQt(f->sbMesg->currentMessage());
  };
  EXPECT_EQ(moveTo(0, 2),
            "Для реструктурирования таблицы используйте системное меню; строка набора контекста - DblClick");
  EXPECT_EQ(moveTo(2, 1), "d::e");
  EXPECT_EQ(moveTo(2, 3), "");
  f->done(mrAbort);
}

}  // namespace

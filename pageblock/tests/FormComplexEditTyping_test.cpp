// Typing into the context page's table as the keyboard does, each key going to the control that
// has the keyboard then: after Alt+Del, after Enter, after a click on a number or a comment, and
// in the enlarged view opened with a double click. Every key lands in the cell the table shows as
// current, in the row shown; a letter never moves the table to another row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>

#include "foundation/TextBoundary.h"
#include "foundation/testing/ControlsOutside.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TypeText.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormShowTask.h"
#include "support/PageBlockTesting.h"

namespace {

using ContextTableTyping = PageBlockTest;

// The data rows as shown: number, search, replacement and comment of each.
std::vector<std::string> Rows(QTableWidget* grid) {
  std::vector<std::string> rows;
  for (int r = 1; r < grid->rowCount(); ++r)
    rows.push_back(Cell(grid, r, 0) + "|" + Cell(grid, r, 1) + "|" + Cell(grid, r, 2) + "|" + Cell(grid, r, 3));
  return rows;
}

void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr) << "nothing has the keyboard";
  QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
}

void Click(QTableWidget* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, col));
}

// The table of two rows the checks start from.
TFormComplexEdit* WithAnimals(TFormComplexEdit* w) {
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "крыса", "кролик", ""}, {"2", "корова", "коза", ""}};
  w->SetTaskTable(t);
  return w;
}

// Alt+Del on the last row, then a row typed: it goes into the emptied row, with Russian letters
// (which begin the rows above) as with Latin ones, and the rows above stay as they were.
TEST_F(ContextTableTyping, ARowTypedAfterAltDelGoesIntoTheEmptiedRow) {
  const struct {
    const char* Search;
    const char* Replace;
  } typed[] = {{"кот и", "КОТ И"}, {"cat", "CAT"}};
  for (const auto& c : typed) {
    SCOPED_TRACE(c.Search);
    TFormComplexEdit* w = WithAnimals(Shown());
    QTableWidget* grid = w->sgTask_0;
    Click(grid, 2, 1);
    Press(Qt::Key_Delete, Qt::AltModifier);
    // The emptied row is current, in its search column.
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1);
    TypeAtFocus(c.Search);
    Press(Qt::Key_Tab);
    TypeAtFocus(c.Replace);
    Press(Qt::Key_Return);
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|", std::string("2|") + c.Search + "|" + c.Replace + "|",
                                                    "3|||"}));
    EXPECT_EQ(w->TaskTable().Rows.at(0).Search, "крыса");
  }
}

// Enter numbers a new row and makes its search cell current: the text typed next goes there and
// Tab takes the next into its replacement, row after row; a delete inside the table leaves the
// row moved up current in the column it was in, what is typed added to its text.
TEST_F(ContextTableTyping, TheRowEnterOpensTakesTheTypingInItsSearchColumn) {
  TFormComplexEdit* w = WithAnimals(Shown());
  QTableWidget* grid = w->sgTask_0;
  Click(grid, 2, 2);
  Press(Qt::Key_Return);
  EXPECT_EQ(grid->currentRow(), 3);
  EXPECT_EQ(grid->currentColumn(), 1);
  TypeAtFocus("кит");
  Press(Qt::Key_Tab);
  TypeAtFocus("кот");
  Press(Qt::Key_Return);
  TypeAtFocus("кулик");
  Press(Qt::Key_Tab);
  TypeAtFocus("кукушка");
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|", "2|корова|коза|", "3|кит|кот|",
                                                  "4|кулик|кукушка|"}));
  // Alt+Del on the replacement of row 1: row 2 moves up into it and its replacement is current,
  // the caret after its text.
  Click(grid, 1, 2);
  Press(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 2);
  TypeAtFocus(" и козёл");
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|корова|коза и козёл|", "2|кит|кот|", "3|кулик|кукушка|", "|||"}));
}

// The keys people press in a table, each followed by a word typed: the word goes into the row the
// keys chose and every other row stays as it was. Enter on any row makes the row it adds current
// (never the row below, which the word would write over), Ins inserts a row as Alt+Ins does (the
// row typed into takes its number), and Up and Down in the cell editor go to the row above and
// below, never to the titles.
TEST_F(ContextTableTyping, AfterEachKeyTheWordGoesIntoTheRowTheKeysChose) {
  const std::vector<std::string> added{"1|крыса|кролик|", "2|корова|коза|", "3|ёж||"};
  const struct {
    const char* What;
    int Row;
    std::vector<Qt::Key> Keys;
    std::vector<std::string> Rows;
  } cases[] = {
      {"Enter on the first row", 1, {Qt::Key_Return}, added},
      {"Enter on the last row", 2, {Qt::Key_Return}, added},
      {"Ins on the last row", 2, {Qt::Key_Insert}, {"1|крыса|кролик|", "2|ёж||", "3|корова|коза|", "|||"}},
      {"Down", 1, {Qt::Key_Down}, {"1|крыса|кролик|", "2|ёж|коза|"}},
      {"Down past the last row, and Up", 1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, {"1|ёж|кролик|", "2|корова|коза|"}},
      {"Up on the first row", 1, {Qt::Key_Up}, {"1|ёж|кролик|", "2|корова|коза|"}},
      {"Page Up on the first row", 1, {Qt::Key_PageUp}, {"1|ёж|кролик|", "2|корова|коза|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFormComplexEdit* w = WithAnimals(Shown());
    Click(w->sgTask_0, c.Row, 1);
    for (Qt::Key key : c.Keys) Press(key);
    // The cell shown as chosen is the one typed into: no cell of another row (the titles) is.
    for (const QModelIndex& chosen : w->sgTask_0->selectionModel()->selectedIndexes())
      EXPECT_EQ(chosen.row(), w->sgTask_0->currentRow()) << "row " << chosen.row() << " shown as chosen";
    TypeAtFocus("ёж");
    EXPECT_EQ(Rows(w->sgTask_0), c.Rows);
  }
}

// Alt+Del on a row in the middle of a table: the row below moves up into its place and its cell
// is shown chosen, the editor over it and the caret after its text, so that what is typed next
// adds to it: it never writes over the search text of a row the user did not choose.
TEST_F(ContextTableTyping, TypingAfterAltDelNeverWritesOverTheRowThatMovedUp) {
  TFormComplexEdit* w = Shown();
  ContextTable t = w->TaskTable();
  t.Rows = {{"1", "крыса", "кролик", ""}, {"2", "корова", "коза", ""}, {"3", "утро", "вечер", ""}, {"4", "лиса", "заяц", ""}};
  w->SetTaskTable(t);
  QTableWidget* grid = w->sgTask_0;
  Click(grid, 3, 1);
  Press(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(grid->currentRow(), 3);
  EXPECT_TRUE(w->edTask_0->isVisible()) << "the current cell is not shown";
  const QRect cell = grid->visualRect(grid->model()->index(3, 1));
  EXPECT_TRUE(QRect(grid->viewport()->mapTo(w->tsConvCntx, cell.topLeft()), cell.size()).contains(w->edTask_0->geometry().center()))
      << "the editor stands over another cell";
  TypeAtFocus("волк");
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|", "2|корова|коза|", "3|лисаволк|заяц|", "|||"}));
}

// Esc takes back what was typed into a cell since it was chosen, the keyboard staying in the
// table; a pasted line that holds a tab goes into the search text whole unless it is cells
// copied from a table (a spreadsheet's), which fill the row's cells.
TEST_F(ContextTableTyping, EscTakesAnEditBackAndAPastedTabPartsCellsOnlyOfATable) {
  TFormComplexEdit* w = WithAnimals(Shown());
  QTableWidget* grid = w->sgTask_0;
  Click(grid, 2, 1);
  TypeAtFocus("волк");
  Press(Qt::Key_Escape);
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|", "2|корова|коза|"}));
  EXPECT_TRUE(KeyboardInTable({grid, w->edTask_0}));
  EXPECT_TRUE(w->isVisible());
  struct Paste {
    const char* what;
    bool table;
    const char* row;
  };
  for (const Paste& p : {Paste{"a line of text", false, "1|колонка1\tколонка2ёж||"},
                         Paste{"cells of a spreadsheet", true, "1|колонка1ёж|колонка2|"}}) {
    SCOPED_TRACE(p.what);
    w->pmTask_1->trigger();  // "Очистить таблицу"
    auto* data = new QMimeData;
    data->setText(ToQt("колонка1\tколонка2"));
    if (p.table) data->setHtml(QStringLiteral("<table><tr><td>колонка1</td><td>колонка2</td></tr></table>"));
    QGuiApplication::clipboard()->setMimeData(data);
    Click(grid, 1, 1);
    Press(Qt::Key_V, Qt::ControlModifier);
    TypeAtFocus("ёж");
    EXPECT_EQ(Rows(grid).front(), p.row);
  }
}

// A click as the window system gives it: to the widget under the pointer at that moment (the
// cell editor once it lies over the cell), not always to the grid behind it; twice, a double
// click.
void ClickRouted(QTableWidget* grid, int row, int col, bool twice = false) {
  QWidget* window = grid->window();
  const QPoint point = grid->viewport()->mapTo(window, CellCenter(grid, row, col));
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    QWidget* at = window->childAt(point);
    if (!at) at = window;
    const QPoint local = at->mapFrom(window, point);
    if (i == 0)
      QTest::mouseClick(at, Qt::LeftButton, {}, local);
    else
      QTest::mouseDClick(at, Qt::LeftButton, {}, local);
  }
}

// A click on a row's number makes the row's search cell current, and a click on a comment cell
// that cell: the typing goes there, a double click on a comment too. "Развернуть таблицу" opens
// the enlarged view at the comment current here, and what is typed there is that comment, which
// the page's table takes back.
TEST_F(ContextTableTyping, ACommentIsTypedIntoTheCommentColumnHereAndInTheEnlargedView) {
  // A window a click opens over the page without being asked for is closed after a while and
  // counted.
  ModalDriver driver;
  TFormComplexEdit* w = WithAnimals(Shown());
  QTableWidget* grid = w->sgTask_0;
  ClickRouted(grid, 2, 0);
  TypeAtFocus("конь");
  ClickRouted(grid, 1, 3);
  TypeAtFocus("грызун");
  ClickRouted(grid, 2, 3, true);
  EXPECT_EQ(driver.Unexpected(), 0) << "the double click on a comment opened a window";
  TypeAtFocus("копытное");
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|грызун", "2|конь|коза|копытное"}));
  EXPECT_TRUE(w->shCol_0->isVisible());

  driver.Then([](QWidget* window) {
    auto* big = qobject_cast<TFormShowTask*>(window);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->sgTask->currentRow(), 1);
    EXPECT_EQ(big->sgTask->currentColumn(), 3);
    TypeAtFocus("мышь");
    // Enter ends the comment and goes on into the row for new entries, as from any cell.
    Press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(big->sgTask->currentRow(), 3);
    EXPECT_EQ(big->sgTask->currentColumn(), 1);
    big->close();  // its title bar: the table goes back to the page
  });
  ClickRouted(grid, 1, 3);
  w->pmTask_0->trigger();  // "Развернуть таблицу"
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|мышь", "2|конь|коза|копытное", "3|||"}));
}

// A query typed row by row as people type it: search, Tab, replacement, Tab, comment, Enter, the
// next row. Every value stands in the cell it was typed into, Tab from a row's last cell goes on
// into a new row, and nothing outside the table changes (a key that left the table ticked "В
// диапазоне строк", pressed "Помощь" or typed into the query box); the keyboard stays with it.
TEST_F(ContextTableTyping, AQueryTypedRowByRowStaysInTheTable) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  w->pmTask_1->trigger();  // "Очистить таблицу"
  const std::vector<QWidget*> table{grid, w->edTask_0};
  Click(grid, 1, 1);
  const std::string before = ControlsOutside(w, table);
  TypeTableAtFocus("кошка\tкрот\tк1\nутро\tвечер\tк2\tсова\tфилин\tк3\t крыса");
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|кошка|крот|к1", "2|утро|вечер|к2", "3|сова|филин|к3", "4| крыса||"}));
  EXPECT_EQ(ControlsOutside(w, table), before) << ChangedControls(before, ControlsOutside(w, table));
  EXPECT_TRUE(KeyboardInTable(table));
  EXPECT_FALSE(w->cbDiap_0->isChecked());
}

// Text of several lines pasted into a cell is rows, a tab parting a line's search from its
// replacement: into the empty row of a cleared table, and with "Записать строку из буфера" on a
// row chosen by its number (written over that row, the further lines inserted below it).
TEST_F(ContextTableTyping, LinesPastedIntoTheTableAreRows) {
  TFormComplexEdit* w = Shown();
  QTableWidget* grid = w->sgTask_0;
  w->pmTask_1->trigger();
  QGuiApplication::clipboard()->setText(ToQt("строка один\r\nстрока два\tДВА\r\n"));
  Click(grid, 1, 1);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|строка один||", "2|строка два|ДВА|", "|||"}));
  WithAnimals(w);
  ClickRouted(grid, 2, 0);
  QGuiApplication::clipboard()->setText(ToQt("сова\tфилин\r\nутро\tвечер"));
  w->pmTask_11->trigger();  // "Записать строку из буфера"
  EXPECT_EQ(Rows(grid), (std::vector<std::string>{"1|крыса|кролик|", "2|сова|филин|", "3|утро|вечер|", "|||"}));
  // A cell reached by Tab takes a pasted line as typed, at the caret.
  Click(grid, 1, 1);
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  QGuiApplication::clipboard()->setText(ToQt("грызун"));
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Rows(grid).front(), "1|крыса|кролик|грызун");
  // The cell editor's menu is the table's own.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), QCursor::pos());
  QApplication::sendEvent(w->edTask_0, &menu);
  EXPECT_TRUE(w->ppmTask_0->isVisible());
  w->ppmTask_0->close();
}

}  // namespace

// The editor's search window's replacement table typed into from the keyboard, each key going to
// the control that has the keyboard then: what is typed lands in the cell the table shows as
// current, in the row shown, after a row added from the table's menu, a click on a row's number
// and a click on a comment.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "compare/FormUpdateFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ControlsOutside.h"
#include "foundation/testing/TypeText.h"
#include "support/SearchDialogTesting.h"
#include "support/TestFiles.h"

namespace {

using SearchTableTyping = EditorSearchWindowTest;

std::string CellText(QTableWidget* grid, int row, int col) {
  return grid->item(row, col) ? FromQt(grid->item(row, col)->text()) : std::string();
}

void ClickCell(QTableWidget* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, col)).center());
}

QAction* MenuItem(QMenu* menu, const char* caption) {
  for (QAction* a : menu->actions())
    if (a->text() == ToQt(caption)) return a;
  return nullptr;
}

// The search window shown over the editor, given the keyboard as the window manager gives it;
// null when it is not shown or does not take the keyboard.
TFormUpdateFile2* DialogInFront() {
  TFormUpdateFile2* d = FormUpdateFile2;
  if (!d || !d->isVisible()) return nullptr;
  d->activateWindow();
  return QTest::qWaitForWindowActive(d) ? d : nullptr;
}

// The replacement table of the search window opened over a file from the editor's menu, typed
// into from its first search cell; its rows (search, replacement and comment) once "Выйти" closed
// it.
std::vector<std::string> Typed(TFormShowFile2* w, const std::function<void(TFormUpdateFile2*, QTableWidget*)>& keys) {
  EXPECT_TRUE(w->ShowFile(CanonicalFilePath(WriteProgramFile("pets.txt", "кот\r\n"))));
  std::vector<std::string> rows;
  QTimer::singleShot(0, [&] {
    TFormUpdateFile2* d = DialogInFront();
    ASSERT_NE(d, nullptr);
    QTableWidget* grid = d->sgTcnt[1];
    ClickCell(grid, 1, 1);
    keys(d, grid);
    for (int r = 1; r < grid->rowCount(); ++r)
      rows.push_back(CellText(grid, r, 1) + "|" + CellText(grid, r, 2) + "|" + CellText(grid, r, 3));
    QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  });
  w->Action("hmSrch_2")->trigger();
  return rows;
}

// Esc in a cell takes back what was typed into it since it was chosen; the window stays, the
// keyboard with the cell, and what is typed next goes into it.
TEST_F(SearchTableTyping, EscTakesBackWhatWasTypedIntoACell) {
  const std::vector<std::string> rows = Typed(w, [](TFormUpdateFile2* d, QTableWidget* grid) {
    TypeAtFocus("кот");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(CellText(grid, 1, 1), "");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(KeyboardInTable({grid}));
    TypeAtFocus("пёс");
  });
  EXPECT_EQ(rows.front(), "пёс||");
}

TEST_F(SearchTableTyping, TheTypingGoesIntoTheCellShownAsCurrent) {
  const std::vector<std::string> rows = Typed(w, [](TFormUpdateFile2* d, QTableWidget* grid) {
    TypeAtFocus("кот");
    ClickCell(grid, 1, 2);
    TypeAtFocus("пёс");
    // A row added: its search cell is current and takes the next text.
    QAction* add = MenuItem(d->PopupMenu[1], "Добавить строку в таблицу");
    ASSERT_NE(add, nullptr);
    add->trigger();
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1);
    TypeAtFocus("мышь");
    // A click on the row's number: what is typed takes the place of the row's search.
    ClickCell(grid, 2, 0);
    TypeAtFocus("кошка");
    // A click on a comment: the comment is typed there.
    ClickCell(grid, 1, 3);
    TypeAtFocus("домашние");
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"кот|пёс|домашние", "кошка||"}));
}

// The rows of a table as it shows them: search, replacement and comment of each, the empty rows
// at its end left out.
std::vector<std::string> Rows(QTableWidget* grid) {
  std::vector<std::string> rows;
  for (int r = 1; r < grid->rowCount(); ++r)
    rows.push_back(CellText(grid, r, 1) + "|" + CellText(grid, r, 2) + "|" + CellText(grid, r, 3));
  while (!rows.empty() && rows.back() == "||") rows.pop_back();
  return rows;
}

// The row keys of the replacement table as the page block's table takes them, each followed by a
// word typed: Enter adds a row and the word goes there, Alt+Del deletes the row (the row moved
// into its place, shown current with the caret after its search text, takes the word after it,
// never over it), Alt+Ins and Ins insert a row for the word. No key starts the run: "Начать" does.
TEST_F(SearchTableTyping, TheTableTakesTheRowKeysAndOnlyTheStartButtonRunsIt) {
  ASSERT_TRUE(w->ShowFile(CanonicalFilePath(WriteProgramFile("pets.txt", "кот\r\n"))));
  const std::vector<std::string> inserted{"строка|Первая|", "ёж||", "вторая|Вторая|"};
  const struct {
    const char* What;
    int Row;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    std::vector<std::string> Rows;
  } cases[] = {
      {"Enter on the first row", 1, Qt::Key_Return, Qt::NoModifier, {"строка|Первая|", "вторая|Вторая|", "ёж||"}},
      {"Alt+Del on the first row", 1, Qt::Key_Delete, Qt::AltModifier, {"втораяёж|Вторая|"}},
      {"Alt+Del on the last row", 2, Qt::Key_Delete, Qt::AltModifier, {"строка|Первая|", "ёж||"}},
      {"Alt+Ins on the last row", 2, Qt::Key_Insert, Qt::AltModifier, inserted},
      {"Ins on the last row", 2, Qt::Key_Insert, Qt::NoModifier, inserted},
  };
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> toldBeforeTheStart;
  QTimer::singleShot(0, [&] {
    TFormUpdateFile2* d = DialogInFront();
    ASSERT_NE(d, nullptr);
    QTableWidget* grid = d->sgTcnt[1];
    for (const auto& c : cases) {
      ContextTable table;
      table.Rows = {{"1", "строка", "Первая", ""}, {"2", "вторая", "Вторая", ""}};
      d->SetTable(1, table);
      ClickCell(grid, c.Row, 1);
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      QTest::keyClick(QApplication::focusWidget(), c.Key, c.Mods);
      TypeAtFocus("ёж");
      rows.push_back(Rows(grid));
    }
    toldBeforeTheStart = TestUi().Texts("message");
    QTest::mouseClick(d->bbBegin, Qt::LeftButton);
  });
  w->Action("hmSrch_2")->trigger();
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k], cases[k].Rows) << cases[k].What;
  EXPECT_EQ(toldBeforeTheStart, std::vector<std::string>{});
  // "Начать" ran the table left by the last keys: its first row is not in the file.
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Контекст \"строка\"\r\nбольше не найден!"});
}

// A table typed row by row as people type it: search, Tab, replacement, Tab, comment, Enter, the
// next row, and Tab from the last comment into a new row. Every value stands in its cell, the
// window's other controls ("Файл запроса", the check boxes, the direction) stay as they were and
// the keyboard stays with the table: no run starts.
TEST_F(SearchTableTyping, RowsTypedWithTabAndEnterStayInTheTable) {
  const std::vector<std::string> rows = Typed(w, [](TFormUpdateFile2* d, QTableWidget* grid) {
    const std::vector<QWidget*> table{grid};
    const std::string before = ControlsOutside(d, table);
    TypeTableAtFocus("кошка\tкрот\tк1\nутро\tвечер\tк2\tсова");
    EXPECT_EQ(ControlsOutside(d, table), before) << ChangedControls(before, ControlsOutside(d, table));
    EXPECT_TRUE(KeyboardInTable(table));
    EXPECT_FALSE(d->bbNext->isEnabled());
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"кошка|крот|к1", "утро|вечер|к2", "сова||"}));
}

}  // namespace

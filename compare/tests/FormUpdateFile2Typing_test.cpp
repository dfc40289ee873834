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

#include "compare/FormUpdateFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/TextBoundary.h"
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

TEST_F(SearchTableTyping, TheTypingGoesIntoTheCellShownAsCurrent) {
  ASSERT_TRUE(w->ShowFile(CanonicalFilePath(WriteProgramFile("pets.txt", "кот\r\n"))));
  std::vector<std::string> rows;
  QTimer::singleShot(0, [&] {
    TFormUpdateFile2* d = FormUpdateFile2;
    ASSERT_TRUE(d && d->isVisible());
    // The window manager gives the window over the editor the keyboard.
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    QTableWidget* grid = d->sgTcnt[1];
    ClickCell(grid, 1, 1);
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
    // A click on the row's number: the text goes on in the row's search cell.
    ClickCell(grid, 2, 0);
    TypeAtFocus("ка");
    // A click on a comment: the comment is typed there.
    ClickCell(grid, 1, 3);
    TypeAtFocus("домашние");
    for (int r = 1; r < grid->rowCount(); ++r)
      rows.push_back(CellText(grid, r, 1) + "|" + CellText(grid, r, 2) + "|" + CellText(grid, r, 3));
    QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  });
  w->Action("hmSrch_2")->trigger();
  EXPECT_EQ(rows, (std::vector<std::string>{"кот|пёс|домашние", "мышька||"}));
}

}  // namespace

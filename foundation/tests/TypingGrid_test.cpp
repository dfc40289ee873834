// The rules every table typed into follows, on a table of their own driven with the keys: Tab
// through the cells typed into and past the last into the row for entries, Enter into that row
// or down as in a spreadsheet, text of several lines pasted as rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/TextBoundary.h"
#include "foundation/TypingGrid.h"
#include "foundation/testing/TypeText.h"

namespace {

using Rows = std::vector<std::string>;

// A window of a table beside a field: the field is where a Tab that left the table would go.
struct TableWindow {
  QWidget window;
  TTypingGrid<QTableWidget>* grid;
  QLineEdit* field;
  int added = 0;  // rows the row for entries added

  explicit TableWindow(const Rows& rows, int cols = 3) {
    TestsOwnWindow(&window);
    grid = new TTypingGrid<QTableWidget>(static_cast<int>(rows.size()), cols, &window);
    field = new QLineEdit(&window);
    auto* lay = new QHBoxLayout(&window);
    lay->addWidget(grid);
    lay->addWidget(field);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const std::vector<std::string> cells = SplitLinesAt(rows[static_cast<size_t>(r)], "|");
      for (int c = 0; c < cols; ++c)
        grid->setItem(r, c, new QTableWidgetItem(c < static_cast<int>(cells.size()) ? ToQt(cells[static_cast<size_t>(c)]) : QString()));
    }
    // Column 0 holds the numbers: no typing there.
    grid->TabStop = [](const QModelIndex& at) { return at.column() >= 1; };
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->RowForEntries = [this] {
      grid->insertRow(grid->rowCount());
      ++added;
      return grid->rowCount() - 1;
    };
    window.show();
    window.activateWindow();
    QApplication::processEvents();
  }

  Rows Shown() const {
    Rows rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
      std::string row;
      for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(r, c);
        row += (c ? "|" : "") + (item ? FromQt(item->text()) : std::string());
      }
      rows.push_back(row);
    }
    return rows;
  }

  void Choose(int row, int col) {
    grid->setFocus();
    grid->setCurrentCell(row, col);
    QApplication::processEvents();
  }
  std::pair<int, int> At() const { return {grid->currentRow(), grid->currentColumn()}; }
};

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
  QApplication::processEvents();
}

// Tab goes through the typed cells row after row, the table's own editor open or not; past the
// last cell it opens a row and stays in the table; Shift+Tab goes back.
TEST(TypingGrid, TabGoesThroughTheTypedCellsAndPastTheLastIntoANewRow) {
  TableWindow t({"1|a|b", "2|c|d"});
  t.Choose(0, 1);
  const std::vector<std::pair<int, int>> path = {{0, 2}, {1, 1}, {1, 2}, {2, 1}};
  for (const auto& at : path) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(t.At(), at);
  }
  EXPECT_EQ(t.added, 1);
  EXPECT_TRUE(t.grid->hasFocus() || t.grid->isAncestorOf(QApplication::focusWidget()));
  // From an item editor the same: typed, Tab, typed; Shift+Tab goes back cell by cell.
  t.Choose(1, 2);
  TypeTableAtFocus("dd\tee");
  for (int k = 0; k < 4; ++k) Key(Qt::Key_Backtab);
  EXPECT_EQ(t.At(), (std::pair<int, int>{0, 1}));
  EXPECT_EQ(t.Shown(), (Rows{"1|a|b", "2|c|dd", "|ee|"}));
  EXPECT_EQ(t.added, 1);
}

// Enter goes into the row for entries at its first typed cell, from any row and from an item
// editor; in a spreadsheet-like table it goes down, to the column where the row's Tabs began, and
// past the last row into a new row. Choosing another row while a cell is edited is no Enter.
TEST(TypingGrid, EnterGoesIntoTheRowForEntriesOrDownAsInASpreadsheet) {
  {
    TableWindow t({"1|a|b", "2|c|d", "3|e|f"});
    t.Choose(1, 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(t.At(), (std::pair<int, int>{3, 1}));
    t.Choose(0, 2);
    TypeTableAtFocus("x\n");
    EXPECT_EQ(t.At(), (std::pair<int, int>{4, 1}));
    EXPECT_EQ(t.Shown().at(0), "1|a|x");
    // A click on another row while a cell is edited commits it and goes there, nowhere else.
    t.Choose(1, 1);
    TypeAtFocus("y");
    t.grid->setCurrentCell(2, 2);
    QApplication::processEvents();
    EXPECT_EQ(t.At(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(t.Shown().at(1), "2|y|d");
    EXPECT_EQ(t.added, 2);
  }
  {
    TableWindow t({"a|b|c", "d|e|f"});
    t.grid->TabStop = nullptr;
    t.grid->EnterGoesDown = true;
    t.Choose(0, 0);
    TypeTableAtFocus("р1к1\tр1к2\tр1к3\nр2к1\tр2к2\tр2к3\nр3к1\tр3к2\tр3к3\n");
    EXPECT_EQ(t.Shown(), (Rows{"р1к1|р1к2|р1к3", "р2к1|р2к2|р2к3", "р3к1|р3к2|р3к3", "||"}));
    EXPECT_EQ(t.At(), (std::pair<int, int>{3, 0}));
    // Without Tabs Enter keeps the column.
    t.Choose(0, 2);
    TypeTableAtFocus("ааа\nббб\n");
    EXPECT_EQ(t.Shown().at(0), "р1к1|р1к2|ааа");
    EXPECT_EQ(t.Shown().at(1), "р2к1|р2к2|ббб");
  }
}

// Text of several lines pasted into a cell: the first line at the caret, each further line a row
// inserted below, the cells of a line parted by tabs going into the cells Tab reaches; nothing of
// it is dropped. A table whose cells hold line breaks keeps the text whole in the cell.
TEST(TypingGrid, LinesPastedIntoACellBecomeRows) {
  {
    TableWindow t({"1|кот|пёс", "2|мышь|сыр"});
    t.Choose(0, 1);
    TypeAtFocus("к");
    QGuiApplication::clipboard()->setText(ToQt("ошка\tКОШКА\r\nутро\tвечер\tвремя\tсуток\r\nсова\r\n"));
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Return);
    EXPECT_EQ(t.Shown(), (Rows{"1|кошка|КОШКА", "|утро|вечер\tвремя\tсуток", "|сова|", "2|мышь|сыр", "||"}));
    // One line is typed at the caret as it is.
    t.Choose(3, 2);
    Key(Qt::Key_F2);
    Key(Qt::Key_End);
    QGuiApplication::clipboard()->setText(ToQt("камамбер"));
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Tab);
    EXPECT_EQ(t.Shown().at(3), "2|мышь|сыркамамбер");
    // The editor's own menu pastes the same way.
    t.Choose(4, 1);
    TypeAtFocus("ё");
    QGuiApplication::clipboard()->setText(ToQt("ж\nуж"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), QCursor::pos());
    QApplication::sendEvent(QApplication::focusWidget(), &menu);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : popup->actions())
      if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    popup->close();
    Key(Qt::Key_Tab);
    EXPECT_EQ(t.Shown().at(4), "|ёж|");
    EXPECT_EQ(t.Shown().at(5), "|уж|");
  }
  {
    TableWindow t({"a|b|c"});
    t.grid->TakesLineBreaks = true;
    t.Choose(0, 1);
    TypeAtFocus("x");
    QGuiApplication::clipboard()->setText(ToQt("один\r\nдва\r\n"));
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Tab);
    EXPECT_EQ(t.Shown(), (Rows{"a|xодин\nдва\n|c"}));
  }
}

}  // namespace

#pragma once
// A table widget or view whose Tab and Shift+Tab go through the cells a user types into, row after
// row in the order the table shows them, and never wrap around: Tab from a table's last cell does
// not take the next keys into its first row (nor into its titles or a row's number), whether the
// table itself, its own cell editor or an editor a window lays over a cell has the keyboard (the
// view's own Tab handling asks this class where the cursor goes next).
#include <QAbstractItemView>
#include <QHeaderView>
#include <QSignalBlocker>
#include <functional>

template <class View>
class TTypingGrid : public View {
 public:
  using View::View;

  // The cells Tab stops at; every cell when unset.
  std::function<bool(const QModelIndex&)> TabStop;
  // Tab past the last cell: the cell to go to, in a row the window adds for it; unset (or an
  // invalid index) stays at the last cell, and the keyboard leaves the table as Tab leaves any
  // control. The table's current cell is put back where it was once the window has added its row,
  // so that the view moves to the cell given as to any other.
  std::function<QModelIndex()> PastLastCell;

 protected:
  QModelIndex moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers mods) override {
    const bool next = action == QAbstractItemView::MoveNext;
    if (!next && action != QAbstractItemView::MovePrevious) return View::moveCursor(action, mods);
    QAbstractItemModel* m = this->model();
    const QModelIndex now = this->currentIndex();
    if (!m || !now.isValid()) return View::moveCursor(action, mods);
    QHeaderView* rows = this->verticalHeader();
    QHeaderView* cols = this->horizontalHeader();
    int r = rows->visualIndex(now.row());
    int c = cols->visualIndex(now.column());
    for (;;) {
      if (next && ++c >= m->columnCount()) c = 0, ++r;
      if (!next && --c < 0) c = m->columnCount() - 1, --r;
      if (r < 0) return now;
      if (r >= m->rowCount()) return next ? PastLast(now) : now;
      const QModelIndex at = m->index(rows->logicalIndex(r), cols->logicalIndex(c));
      if (this->isRowHidden(at.row()) || this->isColumnHidden(at.column())) continue;
      if (!TabStop || TabStop(at)) return at;
    }
  }

 private:
  QModelIndex PastLast(const QModelIndex& now) {
    if (!PastLastCell) return now;
    const QPersistentModelIndex was(now);
    const QModelIndex to = PastLastCell();
    if (!to.isValid()) return now;
    if (this->currentIndex() != was) {
      const QSignalBlocker block(this);
      this->selectionModel()->setCurrentIndex(was, QItemSelectionModel::NoUpdate);
    }
    return to;
  }
};

#pragma once
// The tables a user types into keep the keys typed into them: whatever a user types goes into the
// cell the table shows as current, and no key takes the next ones into another control or into a
// row the user did not choose. One set of rules serves every such table (the context tables, the
// file lists, the PDF merge list, the table editor, the extension patterns), whether the table
// itself, its own cell editor or an editor a window lays over a cell has the keyboard:
// - Tab and Shift+Tab go through the cells typed into (TabStop), row after row in the order the
//   table shows them, never wrapping to the first row, the titles or a row's number; Tab past the
//   last cell goes on into the row for entries (RowForEntries), so that what is typed next is a new
//   row, never a check box or a button of the window. Shift+Tab from the first cell stays in it
//   (an edit going on as it was): the keyboard never leaves for a control the table does not show.
// - Enter ends what is typed into a cell and goes on: into the row for entries, at its first cell
//   (a row below is never typed over); or, in a table that grows as a spreadsheet does
//   (EnterGoesDown), to the cell below in the column where the row's run of Tabs began, the row
//   for entries after the last row.
// - Text pasted into a cell that holds several lines becomes several rows: the first line goes
//   where the caret stands, each further line into a row inserted below, the cells of a line parted
//   by tab characters going into the cells Tab reaches from there; a row a grid copied (Ctrl+C)
//   stays one row. One line of text goes into the cell as it is, tabs and all, unless it is cells
//   copied from a table (a spreadsheet's), whether the cell is open or only chosen: a chosen cell
//   opens and takes it in place of its text, as typing over it does, so that Ctrl+Z takes the paste
//   back. A table whose cells hold line breaks (TakesLineBreaks) takes the whole text into the
//   cell. Nothing pasted is dropped unseen.
// - Alt+Ins (Ins alike) puts an empty row before the current one, Alt+Del takes the current row
//   out, in every table: where the window gives these keys no handling of its own, the table's
//   InsertRowKey and DeleteRowKey do it.
// - The arrows never go onto a row that takes no typing (the titles).
// - Esc in an editor a window lays over a cell takes back what was typed into it since the cell
//   was chosen, as a table's own editor does.
// - After a row is deleted (RowMovedUp) the row that moved up into its place is current and shown
//   so, but it is no cell the user chose: what is typed or pasted into it next goes after its
//   text, in the table's own editor as in an editor a window lays over the cell, never over it.
// The window's own editor over a cell asks the rules where its keys go (Tab, Enter, PasteInto);
// the view's own keys and its item editors go through them by themselves.
#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TTypingRules {
 public:
  explicit TTypingRules(QTableView* view) : view_(view) {}
  virtual ~TTypingRules() = default;
  TTypingRules(const TTypingRules&) = delete;
  TTypingRules& operator=(const TTypingRules&) = delete;

  // The cells Tab stops at and text is typed into; every cell when unset.
  std::function<bool(const QModelIndex&)> TabStop;
  // The row new entries are typed into, made ready by the window: the empty row at the end, added
  // (with its number, in the window's lists) when the last row holds something. Its row; -1, or
  // unset, for a table that takes no new rows (Tab past its last cell then leaves the table).
  std::function<int()> RowForEntries;
  // Enter goes down, as in a spreadsheet, instead of into the row for entries.
  bool EnterGoesDown = false;
  // The cells hold line breaks: text pasted into a cell keeps its lines there.
  bool TakesLineBreaks = false;
  // How pasted rows reach the table. InsertRow puts an empty row before the row given (the model's
  // insertRow when unset); SetCell writes a cell (the model's setData when unset); RowsPut tells
  // the window the rows from first to last were written (their numbers, its indicator).
  std::function<void(int before)> InsertRow;
  std::function<void(int row, int col, const std::string& text)> SetCell;
  std::function<void(int first, int last)> RowsPut;
  // The row keys of a table whose window does not take them itself: an empty row put before the
  // row given (Alt+Ins, Ins), the row given taken out, the rows below it moving up (Alt+Del); each
  // true when the table changed. Unset: the keys do nothing here.
  std::function<bool(int row)> InsertRowKey;
  std::function<bool(int row)> DeleteRowKey;
  // The table's own step back (Ctrl+Z), for a table that keeps a history of its edits: an item
  // editor open with nothing typed into it to take back closes and gives the key to it, so that
  // Ctrl+Z after a cell was taken (by Tab, which opens the next cell) takes that cell back.
  std::function<void()> TableUndo;

  // Where Tab (back: Shift+Tab) goes from the current cell; past the last cell, into the row for
  // entries (which the window adds by then). Invalid: Tab stays (before the first cell, or past the
  // last of a table that takes no new rows).
  QModelIndex TabTarget(bool back);
  // Where Enter goes from the current cell; invalid when it goes nowhere.
  QModelIndex EnterTarget();
  // Shift+Tab has no cell before the current one to go to: the keyboard stays where it is.
  bool BackTabStays() const;
  // The key for an editor a window lays over a cell: the table's current cell moved where the key
  // goes (the window opens its editor there as for any other cell); false when it stays.
  bool Tab(bool back);
  bool Enter();
  bool EnterMoves() const { return EnterGoesDown || static_cast<bool>(RowForEntries); }
  // The column where the current row's run of Tabs began (a Tab into the next row begins one
  // there); -1 when the cell was not reached by Tab.
  int TabRunColumn() const { return runCol_; }

  // The clipboard holds one line of text, which a cell takes whole (not a row a grid copied, nor
  // cells copied from a table).
  static bool OneLineOnClipboard();
  // The clipboard's text pasted into the editor of a cell, as above.
  enum class Pasted {
    Nothing,    // the clipboard holds no text
    Typed,      // into the cell at the caret, as typed
    Rows,       // several rows: the first at the caret, the others written below it
    CopiedRow,  // a row a grid copied: the window writes it over the cell's row (nothing done here)
  };
  Pasted PasteInto(QLineEdit* editor, const QModelIndex& cell);
  // A row a grid copied, pasted into the editor of a cell that is no row's own (an item editor):
  // its cells go into the cell and the cells Tab reaches after it.
  void PasteCopiedRow(QLineEdit* editor, const QModelIndex& cell);
  // The rows written from (row, col): the first over the cells of row from col on, each further
  // one into a row inserted below the one before, each row's cells into the cells Tab stops at
  // from col on (more cells than the row takes go whole into its last, tabs and all). skipFirst:
  // the first cell of the first row is in the cell already (typed at the caret).
  void PutRows(int row, int col, const std::vector<std::vector<std::string>>& rows, bool skipFirst);
  // An editor a window lays over the cells: its pasting (Ctrl+V, and Shift+Ins unless the window
  // gives that key a paste of its own) goes through PasteInto, cell naming the cell it edits.
  // Installed after the window's own key filter of the editor, it acts before it; a row a grid
  // copied is left to the window.
  void TakeCellEditor(QLineEdit* editor, std::function<QModelIndex()> cell, bool shiftInsert = true);
  // The first cell Tab stops at in a row (the row's first cell when none does).
  QModelIndex FirstStop(int row) const;
  // Whether a cell of the row takes typing (a title row takes none).
  bool RowTakesTyping(int row) const;
  // Where an arrow key (or Page Up, Page Down, Home, End) that would go to `to` goes: never onto a
  // row that takes no typing, such as the titles, which the view would show as chosen while what is
  // typed went elsewhere; the nearest row on the way that does, else the current cell stays.
  QModelIndex ArrowTarget(const QModelIndex& to) const;
  // The window deleted a row (its key or command) and the cells below moved up: the current cell
  // now holds what the user never chose, and what is typed into it next goes after its text. A
  // click, a key that moves the current cell or an editor opened on it otherwise ends that; a move
  // the window makes from a cell that takes no typing to its row's typed cell keeps it.
  void RowMovedUp();
  // Alt+Ins or Alt+Del through InsertRowKey or DeleteRowKey (an item editor open over the current
  // cell first closed, what it holds kept): the row inserted current at its first typed cell, or
  // the row moved up shown as after RowMovedUp. False when the table has no such key.
  bool RowKey(bool insert);
  static bool IsRowKey(const QKeyEvent* e, bool& insert);
  // An editor a window has just laid over the current cell to take what is typed (its text chosen
  // whole, as for a cell the user chose): after RowMovedUp, its text no longer chosen and the caret
  // after it. Either way what RowMovedUp set ends here.
  void KeepMovedUpText(QLineEdit* editor);

 protected:
  // The view's current cell changed: a run of Tabs goes on only through the cells Tab chose.
  void NoteCurrent(const QModelIndex& now);
  // An item editor of the view opened: its pasting goes through PasteInto.
  void TakeItemEditor(QWidget* editor, const QModelIndex& index);
  // An item editor closed: true when Enter closed it (the view closes an editor the same way when
  // another row is chosen, which is no Enter).
  bool ItemEditorClosedByEnter(QAbstractItemDelegate::EndEditHint hint);
  // The current cell took a moved-up row's text (RowMovedUp) that typing into index goes after.
  bool TypesAfterMovedUpText(const QModelIndex& index) const { return movedUp_.isValid() && movedUp_ == index; }
  // The user chose where the keys go (a click, an arrow, Tab): what RowMovedUp set ends.
  void EndMovedUp() { movedUp_ = QPersistentModelIndex(); }

 public:
  static bool IsPlainEnter(const QKeyEvent* e);
  static bool IsPasteKey(const QKeyEvent* e);
  void EnterPressedInItemEditor() { enterInItemEditor_ = true; }
  // The table's own editor of the current cell, opened (null when the table types into its cells
  // through an editor its window lays over them, or the cell takes no typing); and closed, what it
  // holds given to the cell.
  virtual QLineEdit* OpenCurrentCell() { return nullptr; }
  virtual void CloseCurrentEditor() {}
  // A paste on the current cell, chosen and not open: one line of text into its own editor, in
  // place of its text; false when the table's own editor does not take the cell.
  bool PasteIntoChosenCell();

 private:
  QModelIndex NextStop(const QModelIndex& from, bool back) const;
  // The row for entries made ready, the current cell put back where it was (so that the view then
  // moves to the cell given as to any other); -1 when there is none.
  int ReadyRowForEntries();
  bool MoveTo(const QModelIndex& to);

  QTableView* view_;
  int runCol_ = -1;              // the column the row's run of Tabs began in
  QModelIndex tabFrom_;          // the cell the last Tab went from
  QPersistentModelIndex tabTo_;  // and the cell it went to
  bool readying_ = false;        // the window is making the row for entries ready
  QPersistentModelIndex movedUp_;  // the current cell after a row was deleted (RowMovedUp)
  bool enterInItemEditor_ = false;
};

// The rules of a table, when it has them.
TTypingRules* TypingRulesOf(QAbstractItemView* view);

template <class View>
class TTypingGrid : public View, public TTypingRules {
 public:
  template <class... Args>
  explicit TTypingGrid(Args&&... args) : View(std::forward<Args>(args)...), TTypingRules(this) {}

 protected:
  QModelIndex moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers mods) override {
    EndMovedUp();
    const bool next = action == QAbstractItemView::MoveNext;
    if (!this->currentIndex().isValid()) return View::moveCursor(action, mods);
    if (!next && action != QAbstractItemView::MovePrevious) return ArrowTarget(View::moveCursor(action, mods));
    const QModelIndex to = TabTarget(!next);
    return to.isValid() ? to : this->currentIndex();
  }
  void currentChanged(const QModelIndex& now, const QModelIndex& before) override {
    View::currentChanged(now, before);
    NoteCurrent(now);
  }
  // Enter in an item editor ends the edit, then goes on as Enter does.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    View::closeEditor(editor, hint);
    if (ItemEditorClosedByEnter(hint) && EnterMoves()) Enter();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (IsPlainEnter(e) && this->state() != QAbstractItemView::EditingState && EnterMoves()) {
      Enter();
      e->accept();
      return;
    }
    bool insert = false;
    if (this->state() != QAbstractItemView::EditingState && IsRowKey(e, insert) && RowKey(insert)) {
      e->accept();
      return;
    }
    // A paste on a chosen cell: the cell opens and takes it, as typing over it does.
    if (this->state() != QAbstractItemView::EditingState && IsPasteKey(e) && PasteIntoChosenCell()) {
      e->accept();
      return;
    }
    View::keyPressEvent(e);
  }
  // Tab from the table or from an editor over it: the cell the rules choose; where Tab stays (the
  // row for entries is the current row), the keyboard stays with the table.
  bool focusNextPrevChild(bool next) override {
    EndMovedUp();
    if (this->tabKeyNavigation() && this->currentIndex().isValid() && !next && BackTabStays()) return true;
    if (this->tabKeyNavigation() && this->currentIndex().isValid()) {
      const QModelIndex to = TabTarget(!next);
      if (to.isValid()) {
        if (to != this->currentIndex()) {
          this->setCurrentIndex(to);
          this->scrollTo(to);
        }
        return true;
      }
    }
    return View::focusNextPrevChild(next);
  }
  void mousePressEvent(QMouseEvent* e) override {
    EndMovedUp();
    View::mousePressEvent(e);
  }
  bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override {
    // A key typed into a cell that took a moved-up row's text, or the cell opened for it: the
    // editor opens with the caret after that text before it takes the key (the view would choose
    // the text whole first).
    const bool key = trigger == QAbstractItemView::AnyKeyPressed && event && event->type() == QEvent::KeyPress;
    const bool after = (key || trigger == QAbstractItemView::AllEditTriggers) && TypesAfterMovedUpText(index);
    if (!View::edit(index, trigger, after ? nullptr : event)) return false;
    QWidget* editor = this->indexWidget(index);
    TakeItemEditor(editor, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (after && line) KeepMovedUpText(line);
    EndMovedUp();
    if (after && key && editor) QCoreApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, event);
    return true;
  }
  QLineEdit* OpenCurrentCell() override {
    const QModelIndex at = this->currentIndex();
    if (!at.isValid() || !(this->editTriggers() & QAbstractItemView::AnyKeyPressed)) return nullptr;
    if (this->state() != QAbstractItemView::EditingState && !edit(at, QAbstractItemView::AllEditTriggers, nullptr))
      return nullptr;
    auto* editor = qobject_cast<QLineEdit*>(this->indexWidget(at));
    if (editor) editor->setFocus();
    return editor;
  }
  void CloseCurrentEditor() override {
    QWidget* editor = this->indexWidget(this->currentIndex());
    if (!editor || this->state() != QAbstractItemView::EditingState) return;
    this->commitData(editor);
    this->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
};

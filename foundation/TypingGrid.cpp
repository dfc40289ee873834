#include "foundation/TypingGrid.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>

#include "foundation/ControlKeys.h"
#include "foundation/InputHelpers.h"
#include "foundation/TextBoundary.h"

namespace {

// What the clipboard holds as the program's text.
std::string ClipboardText() { return FromQt(QGuiApplication::clipboard()->text()); }

// Text handed to an editor as typed, so that its own signals and undo take it as typing.
void TypeInto(QLineEdit* editor, const QString& text) {
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QCoreApplication::sendEvent(editor, &typed);
}

// The key that bears V bears М on a Russian keyboard: with a Russian layout alone, Ctrl+V comes as
// Ctrl and that letter (Qt names a letter key by its capital).
constexpr int kRussianKeyOfV = 0x041C;

// And the key that bears Z bears Я: Ctrl+Z there, which a line editor takes for no undo of its own.
constexpr int kRussianKeyOfZ = 0x042F;

bool IsRussianUndo(const QKeyEvent* key) {
  return key->key() == kRussianKeyOfZ && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsUndo(const QKeyEvent* key) { return key->matches(QKeySequence::Undo) || IsRussianUndo(key); }

bool IsPaste(const QKeyEvent* key, bool shiftInsert) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  return ((key->key() == Qt::Key_V || key->key() == kRussianKeyOfV) && mods == Qt::ControlModifier) ||
         (shiftInsert && key->key() == Qt::Key_Insert && mods == Qt::ShiftModifier);
}

// The clipboard holds cells copied from a table (a spreadsheet or a word processor puts the
// table beside its text: as HTML with cells, or as tab-separated values), whose tabs part cells;
// a tab in a line of plain text is a character of that text.
bool TableCellsOnClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return false;
  for (const char* format : {"text/tab-separated-values", "text/csv", "application/x-qt-windows-mime;value=\"Csv\""})
    if (data->hasFormat(QLatin1String(format))) return true;
  return data->hasHtml() && data->html().contains(QLatin1String("<td"), Qt::CaseInsensitive);
}

// The item "Paste" of a line's own menu (named so from Qt 6.5 on; by Qt's own text before).
bool IsPasteItem(const QAction* item) {
  if (item->objectName() == QLatin1String("edit-paste")) return true;
  return item->objectName().isEmpty() && item->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
}

// A cell editor's paste (its keys, its own menu's "Paste", text dropped on it) goes through the
// table's rules. A row a grid copied is left to the window of an editor laid over a cell (its
// row command writes it over the row); an item editor writes it from its cell on. Enter in an
// item editor is noted, so that the close it makes goes on as Enter does.
class TCellEditorKeys : public QObject {
 public:
  TCellEditorKeys(TTypingRules* rules, QLineEdit* editor, std::function<QModelIndex()> cell, bool itemEditor,
                   bool shiftInsert)
      : QObject(editor),
        rules_(rules),
        editor_(editor),
        cell_(std::move(cell)),
        itemEditor_(itemEditor),
        shiftInsert_(shiftInsert) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        if (IsPaste(static_cast<QKeyEvent*>(event), shiftInsert_) || TakesEditBack(static_cast<QKeyEvent*>(event)) ||
            GivesUndoToTable(static_cast<QKeyEvent*>(event)) || TakesRussianUndo(static_cast<QKeyEvent*>(event))) {
          event->accept();
          return true;
        }
        return false;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (itemEditor_ && TTypingRules::IsPlainEnter(key)) rules_->EnterPressedInItemEditor();
        if (GivesUndoToTable(key)) {
          // (Nothing typed to take back: the editor gives its cell nothing new as it closes.)
          rules_->CloseCurrentEditor();
          rules_->TableUndo();
          return true;
        }
        if (TakesRussianUndo(key)) {
          editor_->undo();
          return true;
        }
        // Shift+Tab from the first cell: the edit goes on where it is.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) &&
            (mods & ~Qt::ShiftModifier) == Qt::NoModifier && rules_->BackTabStays())
          return true;
        // The row keys of a table whose window does not take them (a window's own editor over the
        // cells is the window's).
        bool insert = false;
        if (itemEditor_ && TTypingRules::IsRowKey(key, insert) && rules_->RowKey(insert)) return true;
        if (TakesEditBack(key)) {
          // Esc takes back what was typed into the cell since it was chosen, as a table's own
          // editor does; the cell stays chosen, and a second Esc is the window's.
          while (editor_->isUndoAvailable()) editor_->undo();
          return true;
        }
        if (!IsPaste(key, shiftInsert_)) return false;
        return Paste();
      }
      case QEvent::ContextMenu: {
        // A window's own menu of its editor is the window's.
        if (editor_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        QMenu* menu = editor_->createStandardContextMenu();
        for (QAction* a : menu->actions())
          if (IsPasteItem(a)) {
            a->disconnect();
            connect(a, &QAction::triggered, this, [this] { Paste(); });
          }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasText()) return false;
        const QString text = drop->mimeData()->text();
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return false;
        // Text of several lines dropped on a cell is refused: pasted, it becomes rows.
        drop->ignore();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Esc in an editor a window lays over a cell, with typing to take back (the window puts each
  // cell's text into it anew, which starts its history there). An item editor takes Esc itself.
  bool TakesEditBack(const QKeyEvent* key) const {
    return !itemEditor_ && key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           editor_->isUndoAvailable() && !editor_->isReadOnly();
  }

  // Ctrl+Z in an item editor with nothing typed to take back, in a table with a history of its own.
  bool GivesUndoToTable(const QKeyEvent* key) const {
    return itemEditor_ && rules_->TableUndo && IsUndo(key) && !editor_->isUndoAvailable();
  }
  // Ctrl+Z on a Russian keyboard layout alone is the editor's undo, as on any other.
  bool TakesRussianUndo(const QKeyEvent* key) const { return IsRussianUndo(key) && !editor_->isReadOnly(); }

  // False when the window's own key takes it (a row a grid copied, over an editor of the window's).
  bool Paste() {
    const QModelIndex cell = cell_();
    if (!cell.isValid()) return true;
    if (rules_->PasteInto(editor_, cell) != TTypingRules::Pasted::CopiedRow) return true;
    if (!itemEditor_) return false;
    rules_->PasteCopiedRow(editor_, cell);
    return true;
  }

  TTypingRules* rules_;
  QLineEdit* editor_;
  std::function<QModelIndex()> cell_;
  bool itemEditor_;
  bool shiftInsert_;
};

}  // namespace

TTypingRules* TypingRulesOf(QAbstractItemView* view) { return dynamic_cast<TTypingRules*>(view); }

bool TTypingRules::IsPasteKey(const QKeyEvent* e) { return IsPaste(e, true); }

bool TTypingRules::OneLineOnClipboard() {
  const QString text = QGuiApplication::clipboard()->text();
  return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
         !GridRowOnClipboard() && !ClipboardRows(FromQt(text), 1).CopiedRow && !TableCellsOnClipboard();
}

bool TTypingRules::IsRowKey(const QKeyEvent* e, bool& insert) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  insert = e->key() == Qt::Key_Insert;
  return (insert && (mods == Qt::AltModifier || mods == Qt::NoModifier)) || (e->key() == Qt::Key_Delete && mods == Qt::AltModifier);
}

bool TTypingRules::BackTabStays() const {
  const QModelIndex now = view_->currentIndex();
  return now.isValid() && (!TabStop || TabStop(now)) && !NextStop(now, true).isValid();
}

bool TTypingRules::RowKey(bool insert) {
  const std::function<bool(int)>& key = insert ? InsertRowKey : DeleteRowKey;
  const QModelIndex now = view_->currentIndex();
  if (!key || !now.isValid()) return false;
  // An item editor open over the cell gives the cell what it holds first.
  CloseCurrentEditor();
  view_->setFocus();
  EndMovedUp();
  const int row = now.row(), col = now.column();
  if (!key(row)) return true;
  QAbstractItemModel* m = view_->model();
  if (insert) {
    MoveTo(FirstStop(std::min(row, m->rowCount() - 1)));
    return true;
  }
  const QModelIndex at = m->index(std::min(row, m->rowCount() - 1), col);
  if (at.isValid()) {
    view_->setCurrentIndex(at);
    view_->scrollTo(at);
  }
  RowMovedUp();
  return true;
}

bool TTypingRules::PasteIntoChosenCell() {
  const QModelIndex cell = view_->currentIndex();
  if (!cell.isValid() || (TabStop && !TabStop(cell)) || QGuiApplication::clipboard()->text().isEmpty()) return false;
  // (The text of a row moved up is kept, the paste going after it as typing does.)
  const bool after = TypesAfterMovedUpText(cell);
  QLineEdit* editor = OpenCurrentCell();
  if (!editor) return false;
  EndMovedUp();
  if (!after) editor->selectAll();
  if (PasteInto(editor, cell) == Pasted::CopiedRow) PasteCopiedRow(editor, cell);
  return true;
}

bool TTypingRules::IsPlainEnter(const QKeyEvent* e) {
  return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
         (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QModelIndex TTypingRules::NextStop(const QModelIndex& from, bool back) const {
  QAbstractItemModel* m = view_->model();
  QHeaderView* rows = view_->verticalHeader();
  QHeaderView* cols = view_->horizontalHeader();
  int r = rows->visualIndex(from.row());
  int c = cols->visualIndex(from.column());
  for (;;) {
    if (!back && ++c >= m->columnCount()) c = 0, ++r;
    if (back && --c < 0) c = m->columnCount() - 1, --r;
    if (r < 0 || r >= m->rowCount()) return {};
    const QModelIndex at = m->index(rows->logicalIndex(r), cols->logicalIndex(c));
    if (view_->isRowHidden(at.row()) || view_->isColumnHidden(at.column())) continue;
    if (!TabStop || TabStop(at)) return at;
  }
}

bool TTypingRules::RowTakesTyping(int row) const {
  if (!TabStop) return true;
  QAbstractItemModel* m = view_->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (TabStop(m->index(row, c))) return true;
  return false;
}

QModelIndex TTypingRules::ArrowTarget(const QModelIndex& to) const {
  const QModelIndex now = view_->currentIndex();
  if (!to.isValid() || !now.isValid() || to.row() == now.row() || RowTakesTyping(to.row())) return to;
  // A title row is no row to go to: the nearest row on the way that takes typing, else none.
  QHeaderView* rows = view_->verticalHeader();
  const int from = rows->visualIndex(now.row()), target = rows->visualIndex(to.row());
  const int step = target < from ? 1 : -1;
  for (int r = target + step; r != from; r += step) {
    const int row = rows->logicalIndex(r);
    if (!view_->isRowHidden(row) && RowTakesTyping(row)) return view_->model()->index(row, to.column());
  }
  return now;
}

QModelIndex TTypingRules::FirstStop(int row) const {
  QAbstractItemModel* m = view_->model();
  QHeaderView* cols = view_->horizontalHeader();
  for (int c = 0; c < m->columnCount(); ++c) {
    const QModelIndex at = m->index(row, cols->logicalIndex(c));
    if (view_->isColumnHidden(at.column())) continue;
    if (!TabStop || TabStop(at)) return at;
  }
  return m->index(row, 0);
}

int TTypingRules::ReadyRowForEntries() {
  if (!RowForEntries) return -1;
  const QPersistentModelIndex was(view_->currentIndex());
  // The window may move the current cell while it adds its row: no move of the user's.
  readying_ = true;
  const int row = RowForEntries();
  if (was.isValid() && view_->currentIndex() != was) {
    const QSignalBlocker block(view_);
    view_->selectionModel()->setCurrentIndex(was, QItemSelectionModel::NoUpdate);
  }
  readying_ = false;
  return row < 0 || row >= view_->model()->rowCount() ? -1 : row;
}

QModelIndex TTypingRules::TabTarget(bool back) {
  const QModelIndex now = view_->currentIndex();
  if (!now.isValid()) return {};
  QModelIndex to = NextStop(now, back);
  if (!to.isValid() && !back) {
    const int row = ReadyRowForEntries();
    if (row >= 0) to = FirstStop(row);
  }
  // The cell the view moves to next goes on with the row's run of Tabs.
  if (to.isValid()) {
    tabFrom_ = view_->currentIndex();
    tabTo_ = to;
  }
  return to;
}

QModelIndex TTypingRules::EnterTarget() {
  const QModelIndex now = view_->currentIndex();
  if (!EnterGoesDown) {
    const int row = ReadyRowForEntries();
    return row < 0 ? QModelIndex() : FirstStop(row);
  }
  if (!now.isValid()) return {};
  const int col = runCol_ >= 0 ? runCol_ : now.column();
  QHeaderView* rows = view_->verticalHeader();
  for (int r = rows->visualIndex(now.row()) + 1; r < view_->model()->rowCount(); ++r) {
    const int row = rows->logicalIndex(r);
    if (!view_->isRowHidden(row)) return view_->model()->index(row, col);
  }
  const int row = ReadyRowForEntries();
  return row < 0 ? QModelIndex() : view_->model()->index(row, col);
}

bool TTypingRules::MoveTo(const QModelIndex& to) {
  if (!to.isValid()) return false;
  view_->setCurrentIndex(to);
  view_->scrollTo(to);
  return true;
}

bool TTypingRules::Tab(bool back) { return MoveTo(TabTarget(back)); }

bool TTypingRules::Enter() {
  const QModelIndex to = EnterTarget();
  runCol_ = -1;
  tabTo_ = QPersistentModelIndex();
  return MoveTo(to);
}

bool TTypingRules::ItemEditorClosedByEnter(QAbstractItemDelegate::EndEditHint hint) {
  const bool enter = enterInItemEditor_ && hint == QAbstractItemDelegate::SubmitModelCache;
  enterInItemEditor_ = false;
  return enter;
}

void TTypingRules::NoteCurrent(const QModelIndex& now) {
  if (movedUp_.isValid() && now != movedUp_) {
    // The window takes typing from a cell that takes none (a number, a mark) to its row's typed
    // cell: that cell holds the moved-up text too.
    const bool typed = !TabStop || TabStop(movedUp_);
    if (now.isValid() && now.row() == movedUp_.row() && !typed)
      movedUp_ = now;
    else
      EndMovedUp();
  }
  if (readying_) return;
  if (now.isValid() && now == tabTo_) {
    // A run goes on in its row; Tab into the next row begins the next row's run there.
    if (now.row() != tabFrom_.row())
      runCol_ = now.column();
    else if (runCol_ < 0)
      runCol_ = tabFrom_.column();
  } else {
    runCol_ = -1;
  }
  tabTo_ = QPersistentModelIndex();
}

void TTypingRules::RowMovedUp() { movedUp_ = view_->currentIndex(); }

void TTypingRules::KeepMovedUpText(QLineEdit* editor) {
  if (TypesAfterMovedUpText(view_->currentIndex())) {
    editor->deselect();
    editor->end(false);
  }
  EndMovedUp();
}

void TTypingRules::TakeItemEditor(QWidget* editor, const QModelIndex& index) {
  enterInItemEditor_ = false;
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line || line->property("typingRules").toBool()) return;
  line->setProperty("typingRules", true);
  const QPersistentModelIndex cell(index);
  line->installEventFilter(new TCellEditorKeys(this, line, [cell] { return QModelIndex(cell); }, true, true));
}

void TTypingRules::TakeCellEditor(QLineEdit* editor, std::function<QModelIndex()> cell, bool shiftInsert) {
  editor->installEventFilter(new TCellEditorKeys(this, editor, std::move(cell), false, shiftInsert));
}

TTypingRules::Pasted TTypingRules::PasteInto(QLineEdit* editor, const QModelIndex& cell) {
  QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return Pasted::Nothing;
  if (TakesLineBreaks) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TypeInto(editor, text);
    return Pasted::Typed;
  }
  const TClipboardRows clip = ClipboardRows(FromQt(text), view_->model()->columnCount());
  if (clip.CopiedRow || GridRowOnClipboard()) return Pasted::CopiedRow;
  if (clip.Rows.empty()) return Pasted::Nothing;
  // One line of text goes into the cell as it is, its tabs too: only cells copied from a table
  // part it into cells.
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !TableCellsOnClipboard()) {
    TypeInto(editor, text);
    return Pasted::Typed;
  }
  TypeInto(editor, ToQt(clip.Rows[0][0]));
  if (clip.Rows.size() == 1 && clip.Rows[0].size() == 1) return Pasted::Typed;
  PutRows(cell.row(), cell.column(), clip.Rows, true);
  return Pasted::Rows;
}

void TTypingRules::PasteCopiedRow(QLineEdit* editor, const QModelIndex& cell) {
  const TClipboardRows clip = ClipboardRows(ClipboardText(), view_->model()->columnCount());
  if (clip.Rows.empty()) return;
  editor->selectAll();
  TypeInto(editor, ToQt(clip.Rows[0].empty() ? std::string() : clip.Rows[0][0]));
  PutRows(cell.row(), cell.column(), clip.Rows, true);
}

void TTypingRules::PutRows(int row, int col, const std::vector<std::vector<std::string>>& rows, bool skipFirst) {
  QAbstractItemModel* m = view_->model();
  if (rows.empty() || row < 0 || row >= m->rowCount()) return;
  QHeaderView* cols = view_->horizontalHeader();
  for (size_t k = 0; k < rows.size(); ++k) {
    const int r = row + static_cast<int>(k);
    if (k > 0) {
      if (InsertRow)
        InsertRow(r);
      else
        m->insertRow(r);
    }
    // The cells Tab stops at in the row, from the column pasted into on.
    std::vector<int> stops;
    for (int c = cols->visualIndex(col); c < m->columnCount(); ++c) {
      const QModelIndex at = m->index(r, cols->logicalIndex(c));
      if (at.column() == col || !TabStop || TabStop(at)) stops.push_back(at.column());
    }
    const std::vector<std::string> cells = FitCells(rows[k], static_cast<int>(stops.size()));
    for (size_t j = (k == 0 && skipFirst) ? 1 : 0; j < cells.size() && j < stops.size(); ++j) {
      if (SetCell)
        SetCell(r, stops[j], cells[j]);
      else
        m->setData(m->index(r, stops[j]), ToQt(cells[j]));
    }
  }
  if (RowsPut) RowsPut(row, row + static_cast<int>(rows.size()) - 1);
}

/*
 * Edits a context table in a modal window and hands the edited rows back to the opener.
 * OpenEnlargedContextTable copies the table into the grid, runs the window and reads the grid
 * again once it closes. The grid's items hold the text; edTask is a second editor tied to one
 * search or replacement cell by editRow_ and editCol_, and while editorActive_ is true its text is
 * written through to that item. Row keys and row menu commands meet in RowCommand, after which the
 * editor may have to be hidden or reloaded, since its cell can hold another text.
 */
#include "pageblock/FormShowTask.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "context/ContextTableFile.h"
#include "context/FormTreeViewBlockFunc.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/TypingGrid.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowScale.h"

int TaskEditPlacement = -1;
std::string SavedContextRow;
std::function<void(bool)> ShowTableMismatch;
std::function<bool(const std::string&)> OpenTaskFileInEditor;
const TKeptStartState kKeptForTests(ShowTableMismatch, OpenTaskFileInEditor);
TFormShowTask* FormShowTask = nullptr;

namespace {

// Column 0 holds the row number, 1 the search text, 2 the replacement and 3 the comment. Reading,
// writing and the column widths below rely on this order.
constexpr int kCols = 4;

// The keypad flag is masked out because Qt sets it on the keypad's own Enter, which must count as
// unmodified here; Shift, Ctrl or Alt still make the test fail.
bool PlainKey(const QKeyEvent* e, int key) {
  return e->key() == key && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
bool IsEnter(const QKeyEvent* e) { return PlainKey(e, Qt::Key_Return) || PlainKey(e, Qt::Key_Enter); }

// The grid's own cell editor serves the comments alone: the search and replacement cells are
// typed into through the line editor laid over them (one editor a cell, so that what is typed
// shows where it goes), and the title row and the number column are not edited.
class TaskCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A null editor makes the view refuse to edit the cell, so the edit triggers set on the grid
    // have an effect only in column 3 below the title row.
    if (index.row() == 0 || index.column() != 3) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
};

}  // namespace

// Row 0 becomes the titles and the rows below it the entries. The table counts as search-only when
// the title of the replacement column is empty, so that title has to survive each trip through the
// grid.
ContextTable ReadContextGrid(const QTableWidget* grid) {
  const TGridCells g = ReadGridCells(grid);
  ContextTable t;
  // A row may hold fewer cells than there are columns; a missing cell reads as an empty string
  // instead of running past the end of the row.
  auto cell = [&](int r, int c) {
    const auto& row = g.Cells[static_cast<size_t>(r)];
    return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : std::string();
  };
  // A grid without rows has no title row to read, so the default table is returned before cell(0,
  // c) could index an empty vector.
  if (g.RowCount() == 0) return t;
  for (int c = 0; c < kCols; ++c) t.Titles[static_cast<size_t>(c)] = cell(0, c);
  for (int r = 1; r < g.RowCount(); ++r) t.Rows.push_back({cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3)});
  t.SearchOnly = t.Titles[2].empty();
  return t;
}

// Builds the rows as text first and hands them to the grid in one go, titles first, with the cell
// at row 1, column 1 as the chosen one.
void WriteContextGrid(QTableWidget* grid, const ContextTable& table) {
  TGridCells g;
  g.Cells.push_back({table.Titles[0], table.Titles[1], table.Titles[2], table.Titles[3]});
  for (const ContextRow& r : table.Rows) g.Cells.push_back({r.Number, r.Search, r.Replace, r.Name});
  // A table without entries still gets one blank row: the titles alone give a count of 1, so a
  // second row is added. Otherwise there would be no cell below the titles to type into.
  if (g.RowCount() < 2) g.Cells.emplace_back(static_cast<size_t>(kCols));
  g.Row = 1;
  g.Col = 1;
  if (grid->columnCount() != kCols) grid->setColumnCount(kCols);
  WriteGridCells(grid, g);
}

TFormShowTask::TFormShowTask(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormShowTask"));
  setWindowTitle(ToQt("Таблица контекстов (укрупненный вид)"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  auto* grid = new TTypingGrid<QTableWidget>(2, kCols, this);
  sgTask = grid;
  // Tab goes through the search, replacement and comment cells, row after row; past the last
  // comment (and with Enter in a comment) into the row Enter opens.
  TypeAsContextGrid(grid, [](int col) { return col >= 1; }, [this] { TableChanged(); });
  // Called when typing needs another row: it goes the same way as the Enter key, then reports the
  // row that is current afterwards as the one to continue in.
  grid->RowForEntries = [this] {
    RowCommand(Qt::Key_Return, Qt::NoModifier);
    return sgTask->currentRow();
  };
  sgTask->setObjectName(QStringLiteral("sgTask"));
  sgTask->horizontalHeader()->hide();
  sgTask->verticalHeader()->hide();
  sgTask->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out of the triggers because it docks the line editor instead; see the
  // cellDoubleClicked handler below.
  sgTask->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  sgTask->setItemDelegate(new TaskCellDelegate(sgTask));
  sgTask->setColumnWidth(0, 36);
  // Without tracking, mouse moves arrive only while a button is held, and ShowHint could not
  // follow the pointer.
  sgTask->viewport()->setMouseTracking(true);
  TypeIntoCurrentCell(sgTask, [this] { return TypeIntoGrid(); });
  // Two filters are needed: key presses go to the grid itself, while mouse moves and the wheel go
  // to its viewport. eventFilter tells them apart by the watched object.
  sgTask->installEventFilter(this);
  sgTask->viewport()->installEventFilter(this);
  sgTask->setContextMenuPolicy(Qt::CustomContextMenu);

  // The editor is a child of the grid, not of its viewport. Positions from visualRect must
  // therefore be mapped before use, and eventFilter can tell it from the grid's own cell editors,
  // which live in the viewport.
  edTask = new QLineEdit(sgTask);
  edTask->setObjectName(QStringLiteral("edTask"));
  edTask->setFrame(false);
  edTask->hide();
  edTask->installEventFilter(this);
  // The index is worked out at each call, so it follows editRow_ and editCol_ as the editor moves
  // from cell to cell.
  grid->TakeCellEditor(edTask, [this] { return sgTask->model()->index(editRow_, editCol_); });
  edTask->setContextMenuPolicy(Qt::CustomContextMenu);

  pmTask = new QMenu(this);
  pmTask->setObjectName(QStringLiteral("pmTask"));
  // The action is passed by reference so that the member pointer itself is filled in, along with
  // the object name and the connection to its slot.
  auto add = [this](QAction*& action, const char* name, const char* text, void (TFormShowTask::*slot)()) {
    action = pmTask->addAction(ToQt(text));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
  };
  add(pmTask_12, "pmTask_12", "Просмотреть в редакторе", &TFormShowTask::pmTask_12Click);
  pmTask->addSeparator();
  add(pmTask_2, "pmTask_2", "Спецсимволы контекста поиска", &TFormShowTask::pmTask_2Click);
  add(pmTask_3, "pmTask_3", "Спецсимволы контекста замены", &TFormShowTask::pmTask_3Click);
  add(pmTask_4, "pmTask_4", "Групповые выражения в контексте замены", &TFormShowTask::pmTask_4Click);
  add(hmTask_15, "hmTask_15", "Блок-функции для Таблицы контекстов", &TFormShowTask::hmTask_15Click);
  pmTask->addSeparator();
  add(pmTask_1, "pmTask_1", "Очистить таблицу", &TFormShowTask::pmTask_1Click);
  add(pm_Task_6, "pm_Task_6", "Добавить строку в таблицу", &TFormShowTask::pm_Task_6Click);
  add(pmTask_7, "pmTask_7", "Удалить строку из таблицы", &TFormShowTask::pmTask_7Click);
  add(pmTask_8, "pmTask_8", "Вставить строку в таблицу", &TFormShowTask::pmTask_8Click);
  add(pmTask_10, "pmTask_10", "Копировать строку в буфер", &TFormShowTask::pmTask_10Click);
  add(pmTask_11, "pmTask_11", "Записать строку из буфера", &TFormShowTask::pmTask_11Click);
  add(pmTask_14, "pmTask_14", "Восстановить текущую строку", &TFormShowTask::pmTask_14Click);
  // There is nothing to restore yet; GridClick enables the item once it has saved a row.
  pmTask_14->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(sgTask), static_cast<QWidget*>(edTask)})
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { pmTask->popup(w->mapToGlobal(p)); });

  connect(sgTask, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { SelectCell(row, col); });
  // A click on the cell that is already current raises no currentCellChanged, so clicks are
  // handled as well. GridClick also saves the row's texts for pmTask_14.
  connect(sgTask, &QTableWidget::cellClicked, this, &TFormShowTask::GridClick);
  connect(sgTask, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
    if (col != 1 && col != 2) return;
    // Setting 0 first makes the toggle below always take the docking branch, whatever the
    // placement was. A double click on the line editor itself toggles both ways.
    TaskEditPlacement = 0;
    ToggleEditPlacement();
  });
  // Writes the editor's text through to the grid item at each change, so the grid is up to date
  // without a separate commit. The editorActive_ test keeps texts loaded by SelectCell and
  // ReloadEditor from coming back here as edits, and an unchanged text stops before the row is
  // numbered.
  connect(edTask, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!editorActive_) return;
    QTableWidgetItem* item = sgTask->item(editRow_, editCol_);
    if (!item) sgTask->setItem(editRow_, editCol_, item = new QTableWidgetItem);
    if (item->text() == text) return;
    item->setText(text);
    NumberTypedGridRow(sgTask, editRow_);
  });
  connect(edTask, &QLineEdit::textEdited, this, [this] { TableChanged(); });
  // Over its cell, the editor follows the grid when it scrolls.
  for (QScrollBar* bar : {sgTask->verticalScrollBar(), sgTask->horizontalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      // A docked editor lies at the grid's lower edge and does not depend on the scroll position
      // or the column widths, so only the one over a cell is placed again.
      if (TaskEditPlacement != 1) PlaceEditor();
    });
  connect(sgTask->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (TaskEditPlacement != 1) PlaceEditor();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(sgTask, 1);
  layout->addWidget(sbMesg);
  InstallLayoutKeys(this);
  resize(820, 480);

  // FormCreate
  if (ScaleWindows) {
    ScaleForm(this, ScaleLarge);
    // Each width grows by a fifth in whole pixels: 36 becomes 36 + 7 = 43. The result lasts for
    // the number column; SizeColumns shares out the remaining width among the other three.
    for (int c = 0; c < kCols; ++c) sgTask->setColumnWidth(c, sgTask->columnWidth(c) + sgTask->columnWidth(c) / 5);
  }
  // The undocking branch of ToggleEditPlacement restores this rectangle, and TaskEditPlacement
  // outlives a single window, so a value must be in place before the call below.
  savedEditorPlace_ = edTask->geometry();
  ToggleEditPlacement();
}

TFormShowTask::~TFormShowTask() {
  // The pointer is cleared only if it still names this window. After done(mrAbort) the deletion is
  // deferred, and a newer window may already be registered by then.
  if (FormShowTask == this) FormShowTask = nullptr;
}

// The editor is hidden first, so that it does not stay bound to a cell of the former table while
// the rows are replaced; its remembered cell then returns to the first entry.
void TFormShowTask::SetTable(const ContextTable& table) {
  HideTaskLineEdit();
  WriteContextGrid(sgTask, table);
  editRow_ = 1;
  editCol_ = 1;
  SizeColumns();
}

// The line editor needs no flushing beforehand, as its text reaches the item at each change.
ContextTable TFormShowTask::Table() const { return ReadContextGrid(sgTask); }

void TFormShowTask::ChooseCell(int row, int col) {
  // The row is kept within 1 and the last row, the column within 1 and 3. With a title and three
  // entries, (0, 0) becomes (1, 1) and (9, 7) becomes (3, 3). The inner max keeps the upper bound
  // from falling below the lower one when only the title row is left.
  row = std::clamp(row, 1, std::max(sgTask->rowCount() - 1, 1));
  col = std::clamp(col, 1, kCols - 1);
  // Setting the cell that is already current raises no signal, so the editor would not open;
  // SelectCell is then called directly. Otherwise currentCellChanged leads there.
  if (sgTask->currentRow() == row && sgTask->currentColumn() == col)
    SelectCell(row, col);
  else
    sgTask->setCurrentCell(row, col);
}

QWidget* TFormShowTask::TypeIntoGrid() {
  // A number or a title takes no typing: the row's search cell does. A search or replacement cell
  // takes it in the line editor laid over it, a comment in the grid's own editor of the cell.
  const int row = std::max(sgTask->currentRow(), 1);
  // Only the title row exists: no cell can take the key, and null says so.
  if (row >= sgTask->rowCount()) return nullptr;
  const int col = sgTask->currentColumn() >= 1 ? sgTask->currentColumn() : 1;
  if (col == 3) {
    HideTaskLineEdit();
    if (sgTask->currentRow() != row) sgTask->setCurrentCell(row, col);
    return sgTask;
  }
  ChooseCell(row, col);
  // ChooseCell has opened the editor through SelectCell; the key is passed on only if the editor
  // really shows, as it cannot while the window is hidden.
  return edTask->isVisible() ? edTask : nullptr;
}

void TFormShowTask::TableChanged() {
  if (ShowTableMismatch) ShowTableMismatch(true);
}

// ---- The line editor ----

void TFormShowTask::SelectCell(int row, int col) {
  // Titles, numbers and comments have no line editor. This also covers row -1, which Qt reports
  // when no cell is current.
  if (row < 1 || (col != 1 && col != 2)) {
    HideTaskLineEdit();
    return;
  }
  editRow_ = row;
  editCol_ = col;
  // While this is false the textChanged handler returns at once, so loading the new cell's text
  // writes nothing to the grid.
  editorActive_ = false;
  const QTableWidgetItem* item = sgTask->item(row, col);
  edTask->setText(item ? item->text() : QString());
  editorActive_ = true;
  PlaceEditor();
  edTask->show();
  edTask->raise();
  edTask->setFocus();
  // Typing into a cell just chosen (by a click, Tab, an arrow) replaces its text, as in any grid:
  // a text typed again over a cell is never doubled.
  edTask->selectAll();
}

// Needed after a row command or a restore has changed the items under an open editor; without it,
// the next key typed would write the old text back over the new one.
void TFormShowTask::ReloadEditor() {
  if (!editorActive_) return;
  editorActive_ = false;
  const QTableWidgetItem* item = sgTask->item(editRow_, editCol_);
  edTask->setText(item ? item->text() : QString());
  editorActive_ = true;
}

void TFormShowTask::PlaceEditor() {
  if (TaskEditPlacement == 1) {
    // Docked, the editor is a strip 22 pixels high across the full width of the grid, in the
    // grid's own coordinates.
    edTask->setGeometry(0, sgTask->height() - 22, sgTask->width(), 22);
    return;
  }
  QFont font = edTask->font();
  font.setBold(false);
  font.setPointSize(9);
  edTask->setFont(font);
  // The font is already back to normal by now, but without an active cell there is no rectangle to
  // lie over.
  if (!editorActive_) return;
  const QRect cell = sgTask->visualRect(sgTask->model()->index(editRow_, editCol_));
  // visualRect answers in viewport coordinates while the editor is placed in the grid's. The
  // rectangle is then drawn in by one pixel on each side, so a cell of 285 by 30 gets an editor of
  // 283 by 28.
  const QPoint at = sgTask->viewport()->mapTo(sgTask, cell.topLeft());
  edTask->setGeometry(QRect(at, cell.size()).adjusted(1, 1, -1, -1));
}

void TFormShowTask::HideTaskLineEdit() {
  editorActive_ = false;
  // The focus goes first: a focused editor that hides would pass it on as Tab does, moving the
  // grid's current cell.
  sgTask->setFocus();
  edTask->hide();
  if (TaskEditPlacement != 1) edTask->move(0, 0);
}

void TFormShowTask::ToggleEditPlacement() {
  if (TaskEditPlacement == -1) {
    TaskEditPlacement = 0;
    return;
  }
  QPalette pal = edTask->palette();
  QFont font = edTask->font();
  if (TaskEditPlacement == 0) {
    // The place over the cell is kept for the way back: the other branch restores it, and
    // PlaceEditor then improves on it only if a cell is active.
    savedEditorPlace_ = edTask->geometry();
    TaskEditPlacement = 1;
    pal.setColor(QPalette::Base, palette().color(QPalette::Light));
    font.setBold(true);
    font.setPointSize(10);
    edTask->setFont(font);
    edTask->setPalette(pal);
    PlaceEditor();
    edTask->raise();
  } else {
    TaskEditPlacement = 0;
    pal.setColor(QPalette::Base, palette().color(QPalette::Base));
    edTask->setPalette(pal);
    edTask->setGeometry(savedEditorPlace_);
    PlaceEditor();
  }
}

// ---- Grid ----

void TFormShowTask::GridClick(int row, int col) {
  if (col == 1 || col == 2) SelectCell(row, col);
  if (row < 1) return;
  auto text = [&](int c) {
    const QTableWidgetItem* item = sgTask->item(row, c);
    return item ? FromQt(item->text()) : std::string();
  };
  // The texts are those at the moment of the click, so a later restore brings back the row as it
  // stood before the typing that followed. Cells without an item count as empty.
  SavedContextRow = text(1) + "\r\n" + text(2) + "\r\n" + text(3);
  pmTask_14->setEnabled(true);
}

// Shares the width left beside the number column in the ratio 3 : 3 : 2, keeping 24 pixels free.
// With a viewport of 825 and a number column of 36, 765 remains: w is 95, rest is 5, and the
// columns become 285, 285 and 195. The comment column takes the rest, so no pixel is lost to the
// division.
void TFormShowTask::SizeColumns() {
  const int w = (sgTask->viewport()->width() - sgTask->columnWidth(0) - 24) / 8;
  const int rest = (sgTask->viewport()->width() - sgTask->columnWidth(0) - 24) % 8;
  // Too narrow to share out, as can happen before the window has its real size; the widths stay as
  // they are.
  if (w <= 0) return;
  sgTask->setColumnWidth(1, 3 * w);
  sgTask->setColumnWidth(2, 3 * w);
  sgTask->setColumnWidth(3, 2 * w + rest);
  PlaceEditor();
}

void TFormShowTask::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SizeColumns();
}

void TFormShowTask::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SizeColumns();
}

void TFormShowTask::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormShowTask::RowCommand(int key, Qt::KeyboardModifiers mods, bool byMenu) {
  if (editorActive_) {
    // The grid's current cell is the editor's, whatever the grid shows as current.
    const QSignalBlocker block(sgTask);
    // The signals are blocked because currentCellChanged would run SelectCell, which reloads the
    // editor, selects its text and takes the focus in the middle of the command.
    sgTask->setCurrentCell(editRow_, editCol_);
  }
  const bool changed = HandleGridRowKey(sgTask, key, mods, kCols, byMenu);
  const bool copy = key == Qt::Key_C;
  // Alt+Del: what is typed next goes after the text of the row moved up, never over it.
  if (changed && key == Qt::Key_Delete) TypingRulesOf(sgTask)->RowMovedUp();
  // Copying a row counts as handled, so the caller swallows the key, but it leaves the table as it
  // was and must not raise the mismatch indicator.
  if (changed && !copy) TableChanged();
  return changed;
}

void TFormShowTask::ShowHint(const QPoint& pos) {
  const QModelIndex index = sgTask->indexAt(pos);
  std::string hint;
  // Over the titles the hint explains the grid; over a search or replacement cell it is the cell's
  // full text, which the column may cut off. Elsewhere the status line is cleared.
  if (index.isValid() && index.row() == 0)
    hint = TranslateStr("Для реструктурирования таблицы используйте системное меню; строка набора контекста - DblClick");
  else if (index.isValid() && (index.column() == 1 || index.column() == 2))
    hint = FromQt(index.data().toString());
  if (hint.empty())
    sbMesg->clearMessage();
  else
    sbMesg->showMessage(ToQt(hint));
}

bool TFormShowTask::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edTask) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      ToggleEditPlacement();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      auto* e = static_cast<QKeyEvent*>(event);
      // Text of the clipboard goes into the cell at the caret; only a row copied from a grid is
      // written over the row.
      if (PasteIntoCellEditor(edTask, e->key(), e->modifiers())) return true;
      const bool hides = IsEnter(e) || (e->key() == Qt::Key_Delete && e->modifiers() == Qt::AltModifier);
      // RowCommand stands first so that it always runs. Enter and Alt+Del are swallowed even when
      // it changed nothing; otherwise they would go on to the line editor or the dialog.
      if (RowCommand(e->key(), e->modifiers()) || hides) {
        if (hides) {
          HideTaskLineEdit();
        } else {
          ReloadEditor();  // a row inserted or pasted under the editor
        }
        return true;
      }
      // The last argument tells the search column (0) from the replacement column (1). The key is
      // not consumed here and goes on to the editor.
      CheckContextSpecialChar(edTask, sbMesg, e, editCol_ == 1 ? 0 : 1);
    }
    return QDialog::eventFilter(watched, event);
  }
  if (watched == sgTask && event->type() == QEvent::KeyPress) {
    // A cell edited in place takes its own keys (Enter ends the editing).
    if (QWidget* focus = QApplication::focusWidget(); focus && sgTask->viewport()->isAncestorOf(focus)) return false;
    auto* e = static_cast<QKeyEvent*>(event);
    // These commands move or overwrite rows, so an editor left open could show the text of another
    // row. It is hidden only if the command did something.
    const bool hides = e->key() == Qt::Key_Insert || e->key() == Qt::Key_Delete || e->key() == Qt::Key_V;
    if (RowCommand(e->key(), e->modifiers())) {
      if (hides) HideTaskLineEdit();
      return true;
    }
    return false;
  }
  if (watched == sgTask->viewport()) {
    if (event->type() == QEvent::MouseMove) ShowHint(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (event->type() == QEvent::Wheel) {
      // One line per notch of the wheel.
      const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
      QScrollBar* bar = sgTask->verticalScrollBar();
      // A notch is 120 units of angleDelta: 240 gives 2 and moves the bar up by two, -120 moves it
      // down by one. Returning true keeps the grid from scrolling a second time.
      bar->setValue(bar->value() - notches);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Menu commands ----

void TFormShowTask::pmTask_12Click() {
  ProtocolShowing = true;
  const std::string file = ProgramFile(kContextExchangeFile);
  // The table goes to the exchange file first, and the viewer or editor then reads it from there;
  // if the save fails, nothing is opened.
  if (!Raise(SaveContextTable(Table(), file, true))) return;
  if (OpenTaskFileInEditor)
    OpenTaskFileInEditor(file);
  else
    ShowTextFile(file, "", true);
}

namespace {
// Compares the text before and after, so an insertion that is called off does not mark the table
// as changed.
void InsertInto(QLineEdit* edit, void (*insert)(QLineEdit*), const std::function<void()>& changed) {
  const QString before = edit->text();
  insert(edit);
  if (edit->text() != before) changed();
}
}  // namespace

void TFormShowTask::pmTask_2Click() { InsertInto(edTask, InsertSearchContext, [this] { TableChanged(); }); }
void TFormShowTask::pmTask_3Click() { InsertInto(edTask, InsertReplaceContext, [this] { TableChanged(); }); }
void TFormShowTask::pmTask_4Click() { InsertInto(edTask, InsertGroupExpression, [this] { TableChanged(); }); }

void TFormShowTask::hmTask_15Click() { ShowBlockFuncReference(); }

void TFormShowTask::pmTask_1Click() {
  ClearGridRows(sgTask);
  // Hiding comes before clear() because it ends editorActive_; otherwise the emptied text would be
  // passed on to the grid as an edit.
  HideTaskLineEdit();
  edTask->clear();
  // A cleared table takes the indicator away, so TableChanged, which shows it, is not used here.
  if (ShowTableMismatch) ShowTableMismatch(false);
}

void TFormShowTask::pm_Task_6Click() { RowCommand(Qt::Key_Return, Qt::NoModifier); }

void TFormShowTask::pmTask_7Click() {
  RowCommand(Qt::Key_Delete, Qt::AltModifier);
  HideTaskLineEdit();
}

void TFormShowTask::pmTask_8Click() {
  RowCommand(Qt::Key_Insert, Qt::AltModifier);
  HideTaskLineEdit();
}

void TFormShowTask::pmTask_10Click() { RowCommand(Qt::Key_C, Qt::ControlModifier); }

void TFormShowTask::pmTask_11Click() {
  RowCommand(Qt::Key_V, Qt::ControlModifier, true);
  HideTaskLineEdit();
}

void TFormShowTask::pmTask_14Click() {
  // The open editor decides the row; without one it is the grid's current row. Titles are never
  // overwritten, as row 0 fails the test below.
  const int row = editorActive_ ? editRow_ : sgTask->currentRow();
  if (row >= 1) {
    const std::vector<std::string> lines = SplitLines(SavedContextRow);
    for (int c = 1; c <= 3; ++c) {
      // The saved text may split into fewer than three lines. With two of them, c = 3 asks for
      // index 2 and gets an empty string, so the comment is blanked instead of read past the end.
      const std::string text = c - 1 < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(c - 1)] : "";
      QTableWidgetItem* item = sgTask->item(row, c);
      if (!item) sgTask->setItem(row, c, item = new QTableWidgetItem);
      item->setText(ToQt(text));
    }
    ReloadEditor();
  }
  // One restore for each saved row: the item stays off until the next click in the grid saves
  // another.
  pmTask_14->setEnabled(false);
}

// ---- Life ----

void TFormShowTask::reject() { done(mrCancel); }

void TFormShowTask::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  // The pointer is cleared at once while the object lives on until the event loop deletes it, so
  // GetFormShowTask can already build a new window in between.
  if (FormShowTask == this) FormShowTask = nullptr;
  deleteLater();
}

TFormShowTask* GetFormShowTask() {
  if (!FormShowTask) FormShowTask = new TFormShowTask;
  return FormShowTask;
}

bool OpenEnlargedContextTable(ContextTable& table, int row, int col,
                              const std::function<void(const ContextTable&)>& takeBack) {
  TFormShowTask* form = GetFormShowTask();
  form->SetTable(table);
  if (row > 0) form->ChooseCell(row, col);
  // Its own close gives the rows back; the program's end by a signal gives them back first.
  const TUnsavedWorkEntry rows(TUnsavedWork{form, [takeBack] { return static_cast<bool>(takeBack); }, nullptr,
                                            [form, takeBack] { takeBack(form->Table()); }});
  // Blocks until the window closes. The entry declared above lives until this function returns, so
  // it covers the whole time the window is open.
  const int result = form->exec();
  if (result == mrCancel) table = form->Table();
  // Comes after Table(), since Abort schedules the window's deletion and the form must not be used
  // afterwards.
  form->done(mrAbort);
  return result == mrCancel;
}

#include "foundation/ControlKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

#include "foundation/FormSelectFile.h"
#include "foundation/ModalResult.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TypingGrid.h"
#include "foundation/UiPort.h"

std::function<bool(int kind)> ShowSpecialSymbolWindow;
const TKeptStartState kKeptForTests(ShowSpecialSymbolWindow);

// ---- History boxes ----

namespace {

// The box's completion matches the letter case exactly: the box's own matching of a typed text
// against its list follows its completion's case rule.
void MatchCaseExactly(QComboBox* box) {
  if (box && box->isEditable() && box->completer() && box->completer()->caseSensitivity() != Qt::CaseSensitive)
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
}

class TypedTextKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  // A box is polished before it is first shown, its edit line when it is shown (also when the box
  // is made editable later), and the box takes the focus before anything is typed into it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::FocusIn) return false;
    if (auto* box = qobject_cast<QComboBox*>(watched)) MatchCaseExactly(box);
    else if (qobject_cast<QLineEdit*>(watched)) MatchCaseExactly(qobject_cast<QComboBox*>(watched->parent()));
    return false;
  }
};

}  // namespace

void KeepTypedTextOfDropDowns() {
  static QPointer<TypedTextKeeper> keeper;
  if (keeper || !qApp) return;
  keeper = new TypedTextKeeper(qApp);
  qApp->installEventFilter(keeper);
}

HistoryKey HistoryKeyOf(int key, Qt::KeyboardModifiers shift) {
  shift &= ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier) return HistoryKey::Enter;
  if (key == Qt::Key_Delete && shift == Qt::AltModifier) return HistoryKey::AltDel;
  return HistoryKey::Other;
}

THistoryBox ReadHistoryBox(const QComboBox* box) {
  THistoryBox h;
  for (int i = 0; i < box->count(); ++i) h.Items.push_back(FromQt(box->itemText(i)));
  h.Index = box->currentIndex();
  h.Text = FromQt(box->currentText());
  return h;
}

void FillHistoryBox(QComboBox* box, const THistoryBox& h) {
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& item : h.Items) box->addItem(ToQt(item));
  box->setCurrentIndex(h.Index < box->count() ? h.Index : -1);
  if (box->isEditable()) box->setEditText(ToQt(h.Text));
}

void WriteHistoryBox(QComboBox* box, const THistoryBox& h) { FillHistoryBox(box, h); }

void HandleHistoryComboKey(QComboBox* box, int key, Qt::KeyboardModifiers shift, int fixedCount) {
  THistoryBox h = ReadHistoryBox(box);
  if (HistoryComboKey(h, HistoryKeyOf(key, shift), fixedCount)) WriteHistoryBox(box, h);
}

void HandleSourceComboKey(QComboBox* box, int key, Qt::KeyboardModifiers shift) {
  THistoryBox h = ReadHistoryBox(box);
  if (SourceComboKey(h, HistoryKeyOf(key, shift))) WriteHistoryBox(box, h);
}

bool HandleAppendComboKey(QComboBox* box, int key, Qt::KeyboardModifiers shift) {
  THistoryBox h = ReadHistoryBox(box);
  if (!AppendComboKey(h, HistoryKeyOf(key, shift))) return false;
  WriteHistoryBox(box, h);
  return true;
}

bool PickFileForCombo(QComboBox* box) {
  if (!IsPickInDialogEntry(FromQt(box->currentText()))) return false;
  TFormSelectFile* picker = GetSelectFileForm();
  bool chosen = false;
  if (picker->exec() == mrOk) {
    const std::string name = picker->GetSelectedFileName(false);
    if (!name.empty()) {
      box->setEditText(ToQt(name));
      chosen = true;
    }
  }
  CloseSelectFileForm();
  return chosen;
}

// ---- Numbered grids ----

namespace {

void PaintFixedCells(QTableWidget* grid) {
  const QBrush hint = QToolTip::palette().brush(QPalette::ToolTipBase);
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c) {
      if (r != 0 && c != 0) continue;
      QTableWidgetItem* item = grid->item(r, c);
      if (!item) grid->setItem(r, c, item = new QTableWidgetItem);
      item->setBackground(hint);
    }
}

}  // namespace

TGridCells ReadGridCells(const QTableWidget* grid) {
  TGridCells g;
  for (int r = 0; r < grid->rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QTableWidgetItem* item = grid->item(r, c);
      row.push_back(item ? FromQt(item->text()) : std::string());
    }
    g.Cells.push_back(std::move(row));
  }
  g.Row = grid->currentRow();
  g.Col = grid->currentColumn();
  return g;
}

void WriteGridCells(QTableWidget* grid, const TGridCells& g) {
  const QSignalBlocker block(grid);
  grid->setRowCount(g.RowCount());
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c) {
      const auto& row = g.Cells[static_cast<size_t>(r)];
      const QString text = c < static_cast<int>(row.size()) ? ToQt(row[static_cast<size_t>(c)]) : QString();
      QTableWidgetItem* item = grid->item(r, c);
      if (!item)
        grid->setItem(r, c, new QTableWidgetItem(text));
      else if (item->text() != text)
        item->setText(text);
    }
  PaintFixedCells(grid);
  grid->setCurrentCell(std::clamp(g.Row, 0, g.RowCount() - 1), std::max(g.Col, 0));
}

namespace {
// The clipboard's mark of a row copied from a grid: plain text of other programs is never taken
// for a row.
const QString kGridRowFormat = QStringLiteral("application/x-korvix-grid-row");
}  // namespace

bool GridRowOnClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(kGridRowFormat) && QString::fromUtf8(data->data(kGridRowFormat)) == data->text();
}

bool PasteIntoCellEditor(QLineEdit* editor, int key, Qt::KeyboardModifiers shift) {
  shift &= ~Qt::KeypadModifier;
  if (key != Qt::Key_V || shift != Qt::ControlModifier || GridRowOnClipboard()) return false;
  // A row a grid copied, whose mark another program left behind, is written over the row too.
  if (ClipboardRows(FromQt(QGuiApplication::clipboard()->text()), 3).CopiedRow) return false;
  // A cell holds one line: a context with a line end in it would break the query file's rows.
  QString text = QGuiApplication::clipboard()->text();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
      text.truncate(i);
      break;
    }
  // Handed over as typed text, so that the editor's own signals and undo take it as typing.
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QCoreApplication::sendEvent(editor, &typed);
  return true;
}

bool HandleGridRowKey(QTableWidget* grid, int key, Qt::KeyboardModifiers shift, int cols, bool byMenu) {
  shift &= ~Qt::KeypadModifier;
  GridKey k = GridKey::Other;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier)
    k = GridKey::Enter;
  else if (key == Qt::Key_Insert && (shift == Qt::AltModifier || shift == Qt::NoModifier))
    k = GridKey::AltIns;
  else if (key == Qt::Key_Delete && shift == Qt::AltModifier)
    k = GridKey::AltDel;
  else if (key == Qt::Key_C && shift == Qt::ControlModifier)
    k = GridKey::CtrlC;
  else if (key == Qt::Key_V && shift == Qt::ControlModifier)
    k = GridKey::CtrlV;
  if (k == GridKey::Other) return false;
  // One line of text pasted on a chosen cell of a table with typing rules goes into that cell, as
  // typed (TypingGrid.h): never over the row's cells.
  if (k == GridKey::CtrlV && !byMenu && TypingRulesOf(grid) && TTypingRules::OneLineOnClipboard()) return false;
  TGridCells g = ReadGridCells(grid);
  std::string clip = k == GridKey::CtrlV ? FromQt(QGuiApplication::clipboard()->text()) : std::string();
  if (!GridRowKey(g, k, cols, clip)) return false;
  if (k == GridKey::CtrlC) {
    auto* row = new QMimeData;
    row->setText(ToQt(clip));
    row->setData(kGridRowFormat, row->text().toUtf8());
    QGuiApplication::clipboard()->setMimeData(row);
    return true;
  }
  WriteGridCells(grid, g);
  return true;
}

CellEditorKey HandleCellEditorKey(QTableWidget* grid, QLineEdit* editor, int key, Qt::KeyboardModifiers shift, int cols) {
  shift &= ~Qt::KeypadModifier;
  if (PasteIntoCellEditor(editor, key, shift)) return CellEditorKey::Taken;
  const bool rowKey = ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier) ||
                      (key == Qt::Key_Insert && (shift == Qt::AltModifier || shift == Qt::NoModifier)) ||
                      (key == Qt::Key_Delete && shift == Qt::AltModifier) ||
                      (key == Qt::Key_V && shift == Qt::ControlModifier);
  if (!HandleGridRowKey(grid, key, shift, cols) && !rowKey) return CellEditorKey::None;
  if (!rowKey) return CellEditorKey::Taken;
  // The grid takes the keyboard before the editor goes: a focused editor hidden would hand it on
  // as Tab does, moving the grid's current cell.
  grid->setFocus();
  return CellEditorKey::RowsMoved;
}

void NumberTypedGridRow(QTableWidget* grid, int row) {
  TGridCells g = ReadGridCells(grid);
  if (NumberTypedGridRow(g, row, grid->columnCount())) WriteGridCells(grid, g);
}

void TypeAsContextGrid(QTableWidget* grid, std::function<bool(int col)> typed, std::function<void()> changed) {
  TTypingRules* rules = TypingRulesOf(grid);
  if (!rules) return;
  rules->TabStop = [typed](const QModelIndex& at) { return at.row() >= 1 && typed(at.column()); };
  rules->RowForEntries = [grid, changed] {
    HandleGridRowKey(grid, Qt::Key_Return, Qt::NoModifier, 4);
    if (changed) changed();
    return grid->currentRow();
  };
  rules->RowsPut = [grid, changed](int first, int) {
    TGridCells g = ReadGridCells(grid);
    RenumberGridRows(g, first, 4);
    // The table still ends with its empty row for new entries.
    const std::vector<std::string>& last = g.Cells.back();
    if (std::any_of(last.begin() + 1, last.end(), [](const std::string& cell) { return !cell.empty(); }))
      g.Cells.emplace_back(4);
    WriteGridCells(grid, g);
    if (changed) changed();
  };
}

void AddGridRowAtEnd(QTableWidget* grid) {
  TGridCells g = ReadGridCells(grid);
  if (AddGridRowAtEnd(g, grid->columnCount())) WriteGridCells(grid, g);
}

void ClearGridRows(QTableWidget* grid) {
  TGridCells g = ReadGridCells(grid);
  ClearGridRows(g, grid->columnCount());
  WriteGridCells(grid, g);
}

bool TypesIntoCell(const QKeyEvent* key) {
  const QString text = key->text();
  return !text.isEmpty() && text[0].isPrint() &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

namespace {

class GridTyping : public QObject {
 public:
  GridTyping(QAbstractItemView* grid, std::function<QWidget*()> openEditor)
      : QObject(grid), grid_(grid), openEditor_(std::move(openEditor)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != grid_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool paste = TTypingRules::IsPasteKey(key) && TTypingRules::OneLineOnClipboard();
    if (!TypesIntoCell(key) && !paste) return false;
    // A key an open cell editor passed on is no typing into the grid.
    if (QWidget* focus = QApplication::focusWidget(); focus && grid_->viewport()->isAncestorOf(focus)) return false;
    QWidget* editor = openEditor_();
    if (editor == grid_) return false;
    if (paste) {
      // One line pasted on the chosen cell: the cell's editor takes it in place of its text, as
      // typing over the cell does (after the text of a row moved up, as typing goes there), and
      // its own Ctrl+Z takes it back.
      auto* line = qobject_cast<QLineEdit*>(editor);
      TTypingRules* rules = TypingRulesOf(grid_);
      if (!line || !rules) return false;
      line->selectAll();
      rules->KeepMovedUpText(line);
      rules->PasteInto(line, grid_->currentIndex());
      return true;
    }
    if (editor) {
      // After a row was deleted, what is typed goes after the text of the row moved up.
      TTypingRules* rules = TypingRulesOf(grid_);
      if (auto* line = qobject_cast<QLineEdit*>(editor); rules && line) rules->KeepMovedUpText(line);
      QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
      QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
  }

 private:
  QAbstractItemView* grid_;
  std::function<QWidget*()> openEditor_;
};

}  // namespace

QWidget* CurrentItemTakesTyping(QTableWidget* grid) {
  const int row = grid->currentRow();
  if (row < 0 || !(grid->editTriggers() & QAbstractItemView::AnyKeyPressed)) return nullptr;
  const auto typed = [grid, row](int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item && (item->flags() & Qt::ItemIsEditable) && (item->flags() & Qt::ItemIsEnabled);
  };
  if (typed(grid->currentColumn())) return grid;
  for (int col = 0; col < grid->columnCount(); ++col)
    if (typed(col)) {
      grid->setCurrentCell(row, col);
      return grid;
    }
  return nullptr;
}

void TypeIntoCurrentCell(QAbstractItemView* grid, std::function<QWidget*()> openEditor) {
  grid->installEventFilter(new GridTyping(grid, std::move(openEditor)));
}

// ---- Key filters ----

namespace {

// The typed character as a Windows-1251 byte; 0 for keys without one (arrows, F-keys).
char TypedChar(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace) return 8;
  const QString t = e->text();
  if (t.size() != 1 || t[0].unicode() < 32 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return 0;
  const std::string s = FromQt(t);
  return s.size() == 1 ? s[0] : 0;
}

QLineEdit* LineEditOf(QWidget* control) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) return e;
  if (auto* box = qobject_cast<QComboBox*>(control)) return box->lineEdit();
  return nullptr;
}

// A Backspace into a field whose whole text is still selected empties the field.
bool BackspaceClearsSelection(QLineEdit* edit, char c) {
  if (c != 8 || !edit || !edit->hasSelectedText() || edit->selectedText() != edit->text()) return false;
  edit->clear();
  return true;
}

bool Refuse(bool accepted) {
  if (accepted) return false;
  Ui().Beep();
  return true;
}

class KeyFilter : public QObject {
 public:
  KeyFilter(QObject* parent, std::function<bool(QKeyEvent*)> refuse) : QObject(parent), refuse_(std::move(refuse)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && refuse_(static_cast<QKeyEvent*>(event))) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QKeyEvent*)> refuse_;
};

}  // namespace

bool FilterDigitKey(QLineEdit* edit, QKeyEvent* key, bool minusAnywhere, bool semicolon) {
  const char c = TypedChar(key);
  if (c == 0 || BackspaceClearsSelection(edit, c)) return c != 0;
  return Refuse(AcceptDigitKey(FromQt(edit->text()), c, minusAnywhere, semicolon));
}

bool FilterSpinDigitKey(QSpinBox* spin, QKeyEvent* key) {
  const char c = TypedChar(key);
  if (c == 0) return false;
  (void)spin;
  return Refuse(AcceptSpinDigitKey(c));
}

bool FilterHexKey(QLineEdit* edit, QKeyEvent* key, bool semicolon) {
  const char c = TypedChar(key);
  if (c == 0 || BackspaceClearsSelection(edit, c)) return c != 0;
  const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  return Refuse(AcceptHexKey(caret, c, semicolon));
}

bool FilterNameKey(QWidget* control, QKeyEvent* key, bool widen, bool minus) {
  const char c = TypedChar(key);
  QLineEdit* edit = LineEditOf(control);
  if (c == 0 || BackspaceClearsSelection(edit, c)) return c != 0;
  if (Refuse(AcceptNameKey(c, minus))) return true;
  if (widen && edit && control->width() / 8 < edit->text().size() + 2) control->resize(control->width() + 8, control->height());
  return false;
}

bool FilterAlnumKey(QWidget* control, QKeyEvent* key, bool star) {
  const char c = TypedChar(key);
  if (c == 0 || BackspaceClearsSelection(LineEditOf(control), c)) return c != 0;
  return Refuse(AcceptAlnumKey(c, star));
}

void InstallKeyFilter(QWidget* field, std::function<bool(QKeyEvent*)> refuse) {
  QWidget* target = field;
  if (auto* box = qobject_cast<QComboBox*>(field); box && box->lineEdit()) target = box->lineEdit();
  target->installEventFilter(new KeyFilter(target, std::move(refuse)));
}

void CheckContextSpecialChar(QLineEdit* edit, QStatusBar* statusBar, QKeyEvent* key, int mode) {
  if (mode != 0 && mode != 1) return;
  const char c = TypedChar(key);
  const std::string warning = ContextSpecialCharWarning(FromQt(edit->text()), c, mode);
  if (!warning.empty()) Ui().Beep();
  if (!statusBar) return;
  if (warning.empty())
    statusBar->clearMessage();
  else
    statusBar->showMessage(ToQt(warning));
}

// ---- Edit helpers ----

void CopyEditToClipboard(QLineEdit* edit) {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  clip->setText(edit->text().trimmed());
}

void InsertClipboardAtCaret(QLineEdit* edit) {
  const std::string insert = ClipboardInsertText(FromQt(QGuiApplication::clipboard()->text()));
  const int caret = edit->cursorPosition();
  edit->setText(ToQt(InsertAtCaret(FromQt(edit->text()), caret, insert)));
  edit->setCursorPosition(caret + static_cast<int>(insert.size()));
}

void DeleteCharAtCaret(QLineEdit* edit) {
  const int caret = edit->cursorPosition();
  QString t = edit->text();
  if (caret >= t.size()) return;
  t.remove(caret, 1);
  edit->setText(t);
  edit->setCursorPosition(caret);
}

namespace {
void InsertSpecialSymbol(QLineEdit* edit, int kind) {
  if (ShowSpecialSymbolWindow && ShowSpecialSymbolWindow(kind)) InsertClipboardAtCaret(edit);
}
}  // namespace

void InsertSearchContext(QLineEdit* edit) { InsertSpecialSymbol(edit, 0); }
void InsertReplaceContext(QLineEdit* edit) { InsertSpecialSymbol(edit, 1); }
void InsertGroupExpression(QLineEdit* edit) { InsertSpecialSymbol(edit, 2); }

std::string ShowTruncatedTextHint(const QWidget* control) {
  QString text;
  if (auto* e = qobject_cast<const QLineEdit*>(control))
    text = e->text();
  else if (auto* b = qobject_cast<const QComboBox*>(control))
    text = b->currentText();
  else
    return {};
  const QFont f = control->font();
  const bool bold = f.bold() && !f.italic() && !f.underline() && !f.strikeOut();
  return TruncatedTextHint(FromQt(text), control->width(), bold);
}

bool ShowTruncatedTextTip(QWidget* control, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  const std::string full = ShowTruncatedTextHint(control);
  if (full.empty()) return false;
  QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToQt(full), control);
  return true;
}

// ---- Keyboard layout ----

void RecodeFocusedEdit(QWidget* window, bool toEnglish) {
  if (!window) return;
  // The window's own focus child counts even while the window itself is not the active one.
  QWidget* focus = window->focusWidget() ? window->focusWidget() : QApplication::focusWidget();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->objectName().startsWith(QLatin1StringView("ed"))) continue;
    if (w != focus) continue;
    auto* e = qobject_cast<QLineEdit*>(w);
    // A read-only line shows what the window put there; the user cannot retype it.
    if (!e || e->isReadOnly()) return;
    const QString retyped = ToQt(RecodeLayoutText(FromQt(e->text()), toEnglish));
    if (retyped == e->text()) return;
    // Retyped as the user's own edit: the window hears of it as of typed keys (textEdited), and
    // Ctrl+Z gives the text back.
    e->selectAll();
    e->insert(retyped);
    return;
  }
}

namespace {

class LayoutKeys : public QObject {
 public:
  explicit LayoutKeys(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate))
      ShowKeyboardLayoutState(window_);
    if (event->type() != QEvent::KeyPress || remapping_) return QObject::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    if (e->key() == Qt::Key_F12 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      RecodeFocusedEdit(window_, ToggleKeyboardLayout());
      ShowKeyboardLayoutState(window_);
      return true;
    }
    if (KeyboardLayoutEnglish || e->text().size() != 1 ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
      return QObject::eventFilter(watched, event);
    const QString mapped = ToQt(RecodeLayoutText(FromQt(e->text()), false));
    if (mapped == e->text()) return QObject::eventFilter(watched, event);
    QKeyEvent retyped(QEvent::KeyPress, e->key(), e->modifiers(), mapped, e->isAutoRepeat(), e->count());
    remapping_ = true;
    QApplication::sendEvent(watched, &retyped);
    remapping_ = false;
    return true;
  }

 private:
  QWidget* window_;
  bool remapping_ = false;
};

}  // namespace

const QString& LayoutStateMark() {
  static const QString mark = ToQt("  [F12: русская раскладка]");
  return mark;
}

namespace {

// A narrow window's title is cut before its end: the state also stands at the right of the
// window's status bars, where nothing cuts it. A window with a status bar on each page shows it
// on every one, so it is seen whichever page is shown; a dialog the window owns has its own.
void ShowLayoutStateInStatusBar(QWidget* window) {
  for (QStatusBar* bar : window->findChildren<QStatusBar*>()) {
    if (bar->window() != window) continue;
    auto* mark = bar->findChild<QLabel*>(QStringLiteral("lbLayoutState"), Qt::FindDirectChildrenOnly);
    if (!mark) {
      if (KeyboardLayoutEnglish) continue;
      mark = new QLabel(LayoutStateMark().trimmed(), bar);
      mark->setObjectName(QStringLiteral("lbLayoutState"));
      bar->addPermanentWidget(mark);
    }
    mark->setVisible(!KeyboardLayoutEnglish);
  }
}

}  // namespace

void ShowKeyboardLayoutState(QWidget* window) {
  if (!window) return;
  // The status bar first: a window that fits itself to its status bar does so when its title
  // changes.
  ShowLayoutStateInStatusBar(window);
  QString title = window->windowTitle();
  if (title.endsWith(LayoutStateMark())) title.chop(LayoutStateMark().size());
  if (!KeyboardLayoutEnglish) title += LayoutStateMark();
  if (title != window->windowTitle()) window->setWindowTitle(title);
}

void InstallLayoutKeys(QWidget* window) {
  if (!window) return;
  auto* keys = new LayoutKeys(window);
  window->installEventFilter(keys);
  for (QLineEdit* e : window->findChildren<QLineEdit*>()) e->installEventFilter(keys);
}

// ---- Desktop ----

bool IsHourglassCursor() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

void PlaceOverActiveWindow(QWidget* window) {
  QWidget* active = QApplication::activeWindow();
  if (!window || !active || active == window) return;
  window->move(active->geometry().center() - window->rect().center());
}

void ActivateAndRestore(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

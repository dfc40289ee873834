/*
 * Collects rules for changing the extensions of listed files and reports through the modal result
 * which kind of rule was chosen; the change itself is left to the caller. Params and SetParams
 * copy between the widgets and TChangeExtnParams, which showEvent loads from the settings and done
 * stores on closing. Both tables are built by MakeGrid, and their keys are checked by GridKey on
 * the table and by TExtnCellDelegate in an open cell editor, with AcceptsChar as the common rule.
 * The dialog is a shared object that ordinary closes only hide and done(mrAbort) frees.
 */
#include "lists/FormChangeListExtn.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "context/FormContextSymbols.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/TypingGrid.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormChangeListExtn* FormChangeListExtn = nullptr;

namespace {

// Written as plain ranges rather than isalpha, so the locale has no say and bytes above 127 are
// refused.
bool Latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The cell editor of a table takes only the characters of its column.
class TExtnCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // An editor is made for the cell being edited, so the column can be captured once for its whole
  // life. The filter returns true to drop a key and false to let the editor have it.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The parent of the delegate is the table, as MakeGrid passes it. With another kind of parent
    // the cast gives null, and AcceptsChar would apply the pattern rules.
    auto* grid = qobject_cast<const QTableWidget*>(this->parent());
    const int column = index.column();
    InstallKeyFilter(editor, [grid, column](QKeyEvent* k) {
      // (A key with Ctrl or Alt, Ctrl+Z among them, types nothing.)
      if (!TypesIntoCell(k)) return false;
      const QString t = k->text();
      // A key passes only if its text converts to a single byte that the column takes. In the
      // first column of sgExtSize "7" passes, while "a" gives a beep and is dropped.
      const std::string c = FromQt(t);
      if (c.size() == 1 && TFormChangeListExtn::AcceptsChar(grid, column, c[0])) return false;
      Ui().Beep();
      return true;
    });
    return editor;
  }
};

// A cell that was never given an item has a null one and reads as empty text.
std::string CellText(const QTableWidget* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? FromQt(item->text()) : std::string();
}

void SetCellText(QTableWidget* grid, int row, int col, const std::string& text) {
  // The table owns the new item and deletes the one it replaces, so pointers to items must not be
  // kept across this call.
  grid->setItem(row, col, new QTableWidgetItem(ToQt(text)));
}

// The empty last row, where new entries are typed: added when the last row holds something.
int RowForEntries(QTableWidget* grid) {
  // In a table without rows last is -1, so the result of the test is false and row 0 is inserted.
  // With three rows and text in the last one, last is 2, and row 3 is added and returned.
  const int last = grid->rowCount() - 1;
  bool empty = last >= 0;
  for (int c = 0; empty && c < grid->columnCount(); ++c) empty = CellText(grid, last, c).empty();
  if (empty) return last;
  grid->insertRow(last + 1);
  for (int c = 0; c < grid->columnCount(); ++c) SetCellText(grid, last + 1, c, {});
  return last + 1;
}

QTableWidget* MakeGrid(QWidget* parent, const char* name, const char* const* headers, int cols) {
  // Tab goes from cell to cell, never back to the first row; past the last cell, and with Enter
  // wherever it is pressed, into the empty row at the end (added when there is none).
  auto* grid = Named(new TTypingGrid<QTableWidget>(1, cols, parent), name);
  // The grid holds this function itself, so the captured pointer cannot outlive it.
  grid->RowForEntries = [grid] { return RowForEntries(grid); };
  QStringList titles;
  // The array of headers must have at least cols entries; nothing here checks it.
  for (int c = 0; c < cols; ++c) titles << ToQt(TranslateStr(headers[c]));
  grid->setHorizontalHeaderLabels(titles);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  // Passing the grid as parent gives it ownership and is also how createEditor finds its table.
  grid->setItemDelegate(new TExtnCellDelegate(grid));
  return grid;
}

// Every column of a grid as wide as its title at least; the grid as wide as the columns together,
// so the last column, which takes the rest, is never narrower than its title either.
void FitColumnsToTitles(QTableWidget* grid) {
  QHeaderView* header = grid->horizontalHeader();
  int total = 0;
  for (int c = 0; c < grid->columnCount(); ++c) {
    const int need = header->sectionSizeHint(c);
    // The last column starts from its title's width and takes the rest of the grid from there.
    const bool last = c + 1 == grid->columnCount();
    // With titles needing 80, 120 and 90 and all columns 100 wide, the first stays 100, the second
    // grows to 120 and the last is set to 90, a total of 310.
    if (last || grid->columnWidth(c) < need) grid->setColumnWidth(c, need);
    total += last ? need : grid->columnWidth(c);
  }
  // The frame and the vertical scroll bar take room from the columns, so they are added: 310 with
  // a frame of 1 and a bar of 16 gives 328.
  grid->setMinimumWidth(total + 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width());
}

// N is the number of columns to read. Blank rows are returned too, the one kept for new entries
// among them, so the receiver has to expect them.
template <size_t N>
std::vector<std::array<std::string, N>> ReadRows(const QTableWidget* grid) {
  std::vector<std::array<std::string, N>> rows(static_cast<size_t>(grid->rowCount()));
  for (int r = 0; r < grid->rowCount(); ++r)
    for (size_t c = 0; c < N; ++c) rows[static_cast<size_t>(r)][c] = CellText(grid, r, static_cast<int>(c));
  return rows;
}

template <size_t N>
void WriteRows(QTableWidget* grid, const std::vector<std::array<std::string, N>>& rows) {
  // No rows still gives one blank row, so there is always a cell to type in. Surplus rows from
  // earlier contents are removed by the smaller count.
  grid->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
  for (int r = 0; r < grid->rowCount(); ++r)
    for (size_t c = 0; c < N; ++c)
      SetCellText(grid, r, static_cast<int>(c), static_cast<size_t>(r) < rows.size() ? rows[static_cast<size_t>(r)][c] : "");
}

}  // namespace

TFormChangeListExtn::TFormChangeListExtn(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormChangeListExtn"));
  setWindowTitle(ToQt(TranslateStr("Изменение расширения файлов списка")));
  gbExtAll = Named(new QGroupBox(ToQt(" Для всех файлов "), this), "gbExtAll");
  edExtAll = Named(new QLineEdit(gbExtAll), "edExtAll");
  bbRunExtAll = Named(new QPushButton(ToQt("Изменить"), gbExtAll), "bbRunExtAll");
  auto* ga = new QHBoxLayout(gbExtAll);
  ga->addWidget(edExtAll, 1);
  ga->addWidget(bbRunExtAll);

  gbExtType = Named(new QGroupBox(ToQt(" По типу файлов "), this), "gbExtType");
  edExtTxt = Named(new QLineEdit(gbExtType), "edExtTxt");
  edExtBin = Named(new QLineEdit(gbExtType), "edExtBin");
  bbRunExtType = Named(new QPushButton(ToQt("Изменить"), gbExtType), "bbRunExtType");
  auto* gt = new QHBoxLayout(gbExtType);
  gt->addWidget(edExtTxt, 1);
  gt->addWidget(edExtBin, 1);
  gt->addWidget(bbRunExtType);

  gbExtSize = Named(new QGroupBox(ToQt(" По размеру файлов "), this), "gbExtSize");
  sgExtSize = MakeGrid(gbExtSize, "sgExtSize", ExtSizeHeaders, 3);
  bbRunExtSize = Named(new QPushButton(ToQt("Изменить"), gbExtSize), "bbRunExtSize");
  auto* gs = new QVBoxLayout(gbExtSize);
  gs->addWidget(sgExtSize);
  gs->addWidget(bbRunExtSize);

  gbExtPatt = Named(new QGroupBox(ToQt(" По шаблону расширений "), this), "gbExtPatt");
  sgExtPatt = MakeGrid(gbExtPatt, "sgExtPatt", ExtPattHeaders, 2);
  bbRunExtPatt = Named(new QPushButton(ToQt("Изменить"), gbExtPatt), "bbRunExtPatt");
  auto* gq = new QVBoxLayout(gbExtPatt);
  gq->addWidget(sgExtPatt);
  gq->addWidget(bbRunExtPatt);

  bbClear = Named(new QPushButton(ToQt("Очистить форму"), this), "bbClear");
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");
  auto* grid = new QGridLayout(this);
  grid->addWidget(gbExtAll, 0, 0);
  grid->addWidget(gbExtType, 0, 1);
  grid->addWidget(gbExtSize, 1, 0);
  grid->addWidget(gbExtPatt, 1, 1);
  grid->addWidget(bbClear, 2, 0);
  grid->addWidget(bbCancel, 2, 1);

  // These filters see typed keys only; text that SetParams puts into the fields does not pass
  // through them.
  for (QLineEdit* e : {edExtAll, edExtTxt, edExtBin})
    InstallKeyFilter(e, [e](QKeyEvent* k) { return FilterAlnumKey(e, k, false); });
  // An event filter runs before the table's own key handling, which lets GridKey take Alt+Del, Ins
  // and Backspace first.
  sgExtSize->installEventFilter(this);
  sgExtPatt->installEventFilter(this);
  InstallLayoutKeys(this);

  // Each run button ends the dialog with its own code, and exec returns that code as the kind of
  // change to make.
  connect(bbRunExtAll, &QPushButton::clicked, this, [this] { done(ExtnAll); });
  connect(bbRunExtType, &QPushButton::clicked, this, [this] { done(ExtnByType); });
  connect(bbRunExtSize, &QPushButton::clicked, this, [this] { done(ExtnBySize); });
  connect(bbRunExtPatt, &QPushButton::clicked, this, [this] { done(ExtnByPattern); });
  connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  Drag = new TWindowDragTimer(this);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormChangeListExtn::~TFormChangeListExtn() {
  // After done(mrAbort) the pointer may already name a newer dialog, which must not be lost when
  // this one is deleted.
  if (FormChangeListExtn == this) FormChangeListExtn = nullptr;
}

// The tables are read from their items, so text in a cell editor that is not yet committed is not
// included.
TChangeExtnParams TFormChangeListExtn::Params() const {
  TChangeExtnParams p;
  p.ExtAll = FromQt(edExtAll->text());
  p.ExtTxt = FromQt(edExtTxt->text());
  p.ExtBin = FromQt(edExtBin->text());
  p.SizeRows = ReadRows<3>(sgExtSize);
  p.PattRows = ReadRows<2>(sgExtPatt);
  return p;
}

void TFormChangeListExtn::SetParams(const TChangeExtnParams& p) {
  edExtAll->setText(ToQt(p.ExtAll));
  edExtTxt->setText(ToQt(p.ExtTxt));
  edExtBin->setText(ToQt(p.ExtBin));
  WriteRows(sgExtSize, p.SizeRows);
  WriteRows(sgExtPatt, p.PattRows);
}

void TFormChangeListExtn::bbClearClick() {
  TChangeExtnParams p = Params();
  // What counts as cleared is decided by ClearChangeExtnParams; SetParams then rebuilds both
  // tables from its result.
  ClearChangeExtnParams(p);
  SetParams(p);
}

bool TFormChangeListExtn::AcceptsChar(const QTableWidget* grid, int column, char c) {
  // The table is recognised by its object name, so the name given in MakeGrid and this one must
  // stay equal. Any other table, or null, follows the pattern rules.
  const bool size = grid && grid->objectName() == QLatin1String("sgExtSize");
  // Columns 0 and 1 hold the sizes and take digits; column 2 holds the extension.
  if (size) return column < 2 ? (c >= '0' && c <= '9') : Latin(c);
  if (column == 0) return Latin(c) || c == '*' || c == '?';
  return Latin(c) || c == '*' || c == '?' || c == '~';
}

// Returning true keeps the key from the table; returning false lets the table go on with it, for
// instance to begin editing.
bool TFormChangeListExtn::GridKey(QTableWidget* grid, QKeyEvent* key) {
  // Without a current cell currentRow is -1, and the first row is used instead.
  const int row = std::max(grid->currentRow(), 0);
  // Other modifiers are masked out, so the keypad flag does not stop the Del or Ins of the numeric
  // keypad from matching.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (key->key()) {
    case Qt::Key_Delete:
      if (mods != Qt::AltModifier) return false;
      if (grid->rowCount() > 1) {
        const int col = std::max(grid->currentColumn(), 0);
        // Of four rows, deleting row 1 leaves row 1 current, now holding the former row 2.
        // Deleting row 3 leaves three rows, and min(3, 2) selects row 2.
        grid->removeRow(row);
        // The row moved up into its place is current (the grid would take the row above), in the
        // column that was: what is typed next goes where the deleted row stood.
        grid->setCurrentCell(std::min(row, grid->rowCount() - 1), col);
        // What is typed next goes after the text of the row there, never over it.
        TypingRulesOf(grid)->RowMovedUp();
      } else {
        // The only row is emptied rather than removed, so this key never leaves a table without
        // rows.
        for (int c = 0; c < grid->columnCount(); ++c) SetCellText(grid, 0, c, {});
      }
      return true;
    case Qt::Key_Insert:
      // Ins inserts as Alt+Ins does.
      if (mods != Qt::AltModifier && mods != Qt::NoModifier) return false;
      grid->insertRow(row);
      // insertRow creates no items, so the new cells are given empty ones.
      for (int c = 0; c < grid->columnCount(); ++c) SetCellText(grid, row, c, {});
      grid->setCurrentCell(row, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
      return true;
    case Qt::Key_Backspace:
      // The whole cell is emptied, not one character. Without a current column nothing changes,
      // but the key is still used up.
      if (grid->currentColumn() >= 0) SetCellText(grid, row, grid->currentColumn(), {});
      return true;
    default:
      break;
  }
  const QString t = key->text();
  // Keys without text, control characters such as Enter and Tab, and combinations with Ctrl or Alt
  // are left to the table.
  if (t.isEmpty() || t[0].unicode() < 32 || (mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const std::string c = FromQt(t);
  if (c.size() == 1 && AcceptsChar(grid, grid->currentColumn(), c[0])) return false;
  Ui().Beep();
  return true;
}

bool TFormChangeListExtn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == sgExtSize || watched == sgExtPatt))
    if (GridKey(static_cast<QTableWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TFormChangeListExtn::showEvent(QShowEvent* event) {
  // Every show loads the stored settings over the fields, so values given through SetParams before
  // showing do not last.
  SetParams(ReadChangeExtnSettings());
  // In the window's own face and size of letters, whatever scaling gave it.
  for (QTableWidget* grid : {sgExtSize, sgExtPatt}) FitColumnsToTitles(grid);
  QDialog::showEvent(event);
}

void TFormChangeListExtn::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Only gaining activation counts, although the event also comes when the window loses it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormChangeListExtn::done(int result) {
  // mrAbort is for freeing the dialog. It may never have been shown and loaded, and saving then
  // would replace the stored settings with blank fields.
  if (result != mrAbort) WriteChangeExtnSettings(Params());
  QDialog::done(result);
  if (result == mrAbort) {
    // Cleared at once, because deleteLater deletes the object only later and GetFormChangeListExtn
    // must not return it in between.
    if (FormChangeListExtn == this) FormChangeListExtn = nullptr;
    deleteLater();
  }
}

// The dialog has no parent, so it lives until done(mrAbort). After any other close the same hidden
// object is returned again.
TFormChangeListExtn* GetFormChangeListExtn() {
  if (!FormChangeListExtn) FormChangeListExtn = new TFormChangeListExtn;
  return FormChangeListExtn;
}

/*
 * Shows the 256 one-byte characters of a chosen font in a grid of 8 rows by 32 columns, lets the
 * user gather some of them in an edit line and puts the gathered text on the clipboard. A cell's
 * code is 32 * row + column, and the grid, the preview and the collector all get their text from
 * that code. The window runs modally: copying ends it with mrOk and leaving with mrCancel, which
 * only hide it. Its opener then calls done with mrAbort, which disposes of it, so the next opening
 * starts from a new window.
 */
#include "editor/FormTabSymbFonts.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

// The one live window, or null. GetFormTabSymbFonts sets it, and both done(mrAbort) and the
// destructor clear it, so a caller can compare it with its own pointer after exec before touching
// the window again.
TFormTabSymbFonts* FormTabSymbFonts = nullptr;

namespace {

// kRows * kColumns must stay 256 for the grid to cover each byte value once; kCell is the unscaled
// cell side in pixels.
constexpr int kColumns = 32, kRows = 8, kCell = 16;

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  return Named(new QPushButton(ToQt(TranslateStr(text)), parent), name);
}

}  // namespace

// Code 10 gives U+240A and code 65 gives "A". From 32 up the code is taken as a single byte and
// goes through ToQt like the program's other strings.
QString TFormTabSymbFonts::CellText(int code) {
  // The control codes show their pictures (U+2400 ...), which the collector does not take.
  if (code < 32) return QString(QChar(0x2400 + code));
  return ToQt(std::string(1, static_cast<char>(code)));
}

TFormTabSymbFonts::TFormTabSymbFonts(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormTabSymbFonts"));
  setWindowTitle(ToQt(TranslateStr("Таблицы символов шрифтов")));
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  FontCB = Named(new QComboBox(this), "FontCB");
  QStringList families = QFontDatabase::families();
  families.sort();
  FontCB->addItems(families);
  SetHint(FontCB, "|Выбранный шрифт");
  FontCB->installEventFilter(this);
  top->addWidget(FontCB, 1);
  lbChar = Named(new QLabel(this), "lbChar");
  lbChar->setFixedSize(48, 48);
  lbChar->setAlignment(Qt::AlignCenter);
  lbChar->setFrameShape(QFrame::Panel);
  top->addWidget(lbChar);
  column->addLayout(top);

  sgTabSymb = Named(new QTableWidget(kRows, kColumns, this), "sgTabSymb");
  sgTabSymb->horizontalHeader()->hide();
  sgTabSymb->verticalHeader()->hide();
  sgTabSymb->horizontalHeader()->setMinimumSectionSize(kCell);
  sgTabSymb->verticalHeader()->setMinimumSectionSize(kCell);
  // Only the width grows with scaling: 16 + 18 / 5 makes 19 pixels, while the rows stay at 16. The
  // fixed size set below follows from it, 19 * 32 + 4 = 612 wide, which matters because both
  // scroll bars are off.
  const int cell = ScaleWindows ? kCell + (kCell + 2) / 5 : kCell;
  for (int c = 0; c < kColumns; ++c) sgTabSymb->setColumnWidth(c, cell);
  for (int r = 0; r < kRows; ++r) sgTabSymb->setRowHeight(r, kCell);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // Row 2, column 1 holds code 65, the letter "A".
      auto* item = new QTableWidgetItem(CellText(kColumns * r + c));
      item->setTextAlignment(Qt::AlignCenter);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      sgTabSymb->setItem(r, c, item);
    }
  sgTabSymb->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgTabSymb->setSelectionMode(QAbstractItemView::SingleSelection);
  sgTabSymb->setFixedSize(cell * kColumns + 4, kCell * kRows + 4);
  sgTabSymb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgTabSymb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetHint(sgTabSymb, "|Выборка символа - Click; Запись символа в накопитель - DblClick или Enter");
  sgTabSymb->installEventFilter(this);
  column->addWidget(sgTabSymb);
  // Done before the signals are connected, so FontCBChange cannot run while CopyEdit does not
  // exist yet.
  FontCB->setCurrentText(sgTabSymb->font().family());

  auto* collector = new QHBoxLayout;
  collector->addWidget(NamedLabel(this, "lbCopyEdit", "Накопитель:"));
  CopyEdit = Named(new QLineEdit(this), "CopyEdit");
  SetHint(CopyEdit, "|Символы для копирования");
  CopyEdit->installEventFilter(this);
  collector->addWidget(CopyEdit, 1);
  column->addLayout(collector);
  auto* buttons = new QHBoxLayout;
  bbClear = Button(this, "bbClear", "Очистить накопитель");
  bbCopy = Button(this, "bbCopy", "Копировать в буфер");
  bbCancel = Button(this, "bbCancel", "Выйти");
  for (QPushButton* b : {bbClear, bbCopy, bbCancel}) {
    // A dialog's auto-default button would be pressed by Enter, which here collects a character
    // from the grid.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  // The long hints of the controls show here: the editor's hint handler puts them in, or the
  // window itself when no handler takes them.
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  ShowStatusTipsIn(this, sbMesg);
  column->addWidget(sbMesg);

  connect(FontCB, &QComboBox::currentTextChanged, this, &TFormTabSymbFonts::FontCBChange);
  connect(sgTabSymb, &QTableWidget::currentCellChanged, this,
          [this](int row, int col) { sgTabSymbSelectCell(row, col); });
  connect(sgTabSymb, &QTableWidget::cellDoubleClicked, this, [this] { sgTabSymbDblClick(); });
  connect(bbClear, &QPushButton::clicked, this, &TFormTabSymbFonts::bbClearClick);
  connect(bbCopy, &QPushButton::clicked, this, &TFormTabSymbFonts::bbCopyClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  QFont large = sgTabSymb->font();
  large.setPixelSize(32);
  lbChar->setFont(large);
  // Starts at code 33, in the second row, because the first row holds the control codes, which
  // can't be collected.
  sgTabSymb->setCurrentCell(1, 1);
  sgTabSymbSelectCell(1, 1);
  // Comes last, when all the controls to be scaled exist.
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormTabSymbFonts::~TFormTabSymbFonts() {
  // The check keeps a late deletion from clearing the pointer to a newer window.
  if (FormTabSymbFonts == this) FormTabSymbFonts = nullptr;
}

void TFormTabSymbFonts::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// Any result but mrAbort leaves the window alive and hidden. On mrAbort the pointer is cleared at
// once, since deleteLater frees the object only when control returns to the event loop; until then
// GetFormTabSymbFonts must not hand it out.
void TFormTabSymbFonts::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  if (FormTabSymbFonts == this) FormTabSymbFonts = nullptr;
  deleteLater();
}

bool TFormTabSymbFonts::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sgTabSymb && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true keeps these keys from the table and the dialog, so they act just as a double
    // click does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      sgTabSymbDblClick();
      return true;
    }
  }
  // The font list and the collector show their whole text as the hint when it does not fit.
  if ((watched == FontCB || watched == CopyEdit) && ShowTruncatedTextTip(static_cast<QWidget*>(watched), event))
    return true;
  return QDialog::eventFilter(watched, event);
}

// A change of font empties the collector, so what was gathered in the previous font is lost. The
// preview takes the same family at 32 pixels.
void TFormTabSymbFonts::FontCBChange() {
  QFont font = sgTabSymb->font();
  font.setFamily(FontCB->currentText());
  sgTabSymb->setFont(font);
  CopyEdit->clear();
  CopyEdit->setFont(font);
  QFont large = font;
  large.setPixelSize(32);
  lbChar->setFont(large);
}

void TFormTabSymbFonts::sgTabSymbSelectCell(int row, int column) {
  // The table reports -1 when no cell is current.
  if (row < 0 || column < 0) return;
  const QString text = CellText(kColumns * row + column);
  lbChar->setText(text == QLatin1String("&") ? QStringLiteral("&&") : text);
}

void TFormTabSymbFonts::sgTabSymbDblClick() {
  const int code = kColumns * sgTabSymb->currentRow() + sgTabSymb->currentColumn();
  // Stops the whole first row, and also a missing current cell, where 32 * -1 - 1 gives -33.
  if (code < 32) return;
  // Goes in at the collector's cursor and replaces any text selected there.
  CopyEdit->insert(CellText(code));
}

void TFormTabSymbFonts::bbClearClick() { CopyEdit->clear(); }

void TFormTabSymbFonts::bbCopyClick() {
  // A part selected by the user is copied alone; otherwise the whole collector is.
  if (!CopyEdit->hasSelectedText()) CopyEdit->selectAll();
  Ui().SetClipboardText(FromQt(CopyEdit->selectedText()));
  done(mrOk);
}

TFormTabSymbFonts* GetFormTabSymbFonts() {
  if (!FormTabSymbFonts) FormTabSymbFonts = new TFormTabSymbFonts;
  return FormTabSymbFonts;
}
